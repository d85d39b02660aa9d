/*
 * Works on packed ARGB values by bit masks, by a round trip through Qt's HSL floats, or by a step
 * per channel towards black or white.
 */
#include "kit/color/color_ext.h"

#include <algorithm>
#include <cmath>

#include <QColor>

namespace qor::kit::ColorExt {

Argb withAlpha(Argb color, int alpha) { return (color & 0x00FFFFFFu) | (Argb(std::clamp(alpha, 0, 255)) << 24); }

Argb darken(Argb color, int amount) {
  if (amount < 1) return color;
  if (amount > 100) return 0xFF000000u;
  const QColor c = QColor::fromRgba(color);
  float h = 0, s = 0, l = 0, a = 0;
  c.getHslF(&h, &s, &l, &a);
  l = std::clamp(l - float(amount) / 100.0f, 0.0f, 1.0f);
  // Qt reports hue -1 for a grey; its saturation is 0, so hue 0 gives the same grey.
  const QColor out = QColor::fromHslF(h < 0 ? 0 : h, s, l, a);
  // Keep the alpha exactly: only the lightness is asked to change.
  return withAlpha(out.rgba(), colorspace::alpha(color));
}

Argb blendDarken(Argb color, double amount, bool darkScheme) {
  const Argb target = darkScheme ? 0xFFFFFFFFu : 0xFF000000u;
  const auto lerp = [amount](int from, int to) {
    return std::clamp(int(std::lround(from + (to - from) * amount)), 0, 255);
  };
  // Both targets have alpha 255, so a translucent colour grows more opaque. With amount 0.5 a red
  // of 201 goes to 100.5 towards black and rounds to 101.
  const int a = lerp(colorspace::alpha(color), colorspace::alpha(target));
  const int r = lerp(colorspace::red(color), colorspace::red(target));
  const int g = lerp(colorspace::green(color), colorspace::green(target));
  const int b = lerp(colorspace::blue(color), colorspace::blue(target));
  return (Argb(a) << 24) | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}

QString hex(Argb color) { return QStringLiteral("#%1").arg(color & 0x00FFFFFFu, 6, 16, QLatin1Char('0')).toUpper(); }

}  // namespace qor::kit::ColorExt
