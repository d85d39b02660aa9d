#include "models/color.h"

#include <algorithm>
#include <cmath>

namespace qor {

namespace {
constexpr Argb kGrey400 = 0xFFBDBDBD;
constexpr Argb kGrey700 = 0xFF616161;
constexpr Argb kOrangeAccent = 0xFFFFAB40;
constexpr Argb kRedAccent = 0xFFFF5252;

struct Hsl {
  double alpha, hue, saturation, lightness;
};

Hsl toHsl(Argb c) {
  const double a = double((c >> 24) & 0xFF) / 255.0;
  const double r = double((c >> 16) & 0xFF) / 255.0;
  const double g = double((c >> 8) & 0xFF) / 255.0;
  const double b = double(c & 0xFF) / 255.0;
  const double maxC = std::max({r, g, b});
  const double minC = std::min({r, g, b});
  const double delta = maxC - minC;
  double hue = 0.0;
  if (delta != 0.0) {
    if (maxC == r)
      hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    else if (maxC == g)
      hue = 60.0 * ((b - r) / delta + 2.0);
    else
      hue = 60.0 * ((r - g) / delta + 4.0);
  }
  if (hue < 0) hue += 360.0;
  const double lightness = (maxC + minC) / 2.0;
  const double saturation =
      lightness == 1.0 ? 0.0 : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
  return {a, hue, saturation, lightness};
}

Argb fromHsl(const Hsl& h) {
  const double chroma = (1.0 - std::abs(2.0 * h.lightness - 1.0)) * h.saturation;
  const double secondary = chroma * (1.0 - std::abs(std::fmod(h.hue / 60.0, 2.0) - 1.0));
  const double match = h.lightness - chroma / 2.0;
  double r = 0, g = 0, b = 0;
  if (h.hue < 60) {
    r = chroma, g = secondary;
  } else if (h.hue < 120) {
    r = secondary, g = chroma;
  } else if (h.hue < 180) {
    g = chroma, b = secondary;
  } else if (h.hue < 240) {
    g = secondary, b = chroma;
  } else if (h.hue < 300) {
    r = secondary, b = chroma;
  } else {
    r = chroma, b = secondary;
  }
  auto channel = [](double v) { return Argb(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return (channel(h.alpha) << 24) | (channel(r + match) << 16) | (channel(g + match) << 8) | channel(b + match);
}
}  // namespace

Argb darken(Argb color, int amount) {
  if (amount < 1) return color;
  if (amount > 100) return 0xFF000000;
  Hsl hsl = toHsl(color);
  hsl.lightness = std::clamp(hsl.lightness - double(amount) / 100.0, 0.0, 1.0);
  return fromHsl(hsl);
}

std::optional<Argb> logLevelColor(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return kGrey400;
    case LogLevel::info:
      return std::nullopt;
    case LogLevel::warning:
      return darken(kOrangeAccent, 10);
    case LogLevel::error:
      return kRedAccent;
    case LogLevel::silent:
      return kGrey700;
  }
  return std::nullopt;
}

}  // namespace qor
