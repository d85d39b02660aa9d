#include "kit/shapes/star_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor::kit {

namespace {

constexpr int kSamples = 240;

// Radius profile of one point as a function of the phase p in 0..1 (0 at a tip,
// 0.5 in a valley): a raised cosine whose top and bottom are flattened by the two
// roundings, so tips and valleys are rounded rather than sharp.
double profile(double p, const StarShape& s) {
  const double v = (1.0 + std::cos(2.0 * std::numbers::pi * p)) / 2.0;  // 1 at tips, 0 in valleys
  // Point rounding fills the shoulders of each tip, valley rounding narrows the
  // valleys a little; squash blends between the plain raised cosine and that shape.
  double shaped = 1.0 - std::pow(1.0 - v, 1.0 + std::clamp(s.pointRounding, 0.0, 1.0));
  shaped = std::pow(shaped, 1.0 + std::clamp(s.valleyRounding, 0.0, 1.0));
  const double sq = std::clamp(s.squash, 0.0, 1.0);
  return std::clamp((1.0 - sq) * v + sq * shaped, 0.0, 1.0);
}

template <class Emit>
void sample(const StarShape& s, QSizeF size, Emit out) {
  const double outer = std::max(0.0, std::min(size.width(), size.height()) / 2.0);
  const double inner = outer * std::clamp(s.innerRadiusRatio, 0.0, 1.0);
  const double cx = size.width() / 2.0, cy = size.height() / 2.0;
  const double n = std::max(1.0, s.points);
  const double rot = s.rotation * std::numbers::pi / 180.0;
  for (int i = 0; i < kSamples; ++i) {
    const double theta = 2.0 * std::numbers::pi * i / kSamples;
    // Mirror the second half so a fractional count still closes without a jump.
    const double mirrored = theta <= std::numbers::pi ? theta : 2.0 * std::numbers::pi - theta;
    const double phase = mirrored * n / (2.0 * std::numbers::pi);
    const double r = inner + (outer - inner) * profile(phase - std::floor(phase), s);
    const double a = theta + rot - std::numbers::pi / 2.0;  // first tip at the top
    out(cx + r * std::cos(a), cy + r * std::sin(a), i == 0);
  }
}

}  // namespace

QPainterPath starPath(const StarShape& shape, QSizeF size) {
  QPainterPath path;
  sample(shape, size, [&](double x, double y, bool first) {
    if (first)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  });
  path.closeSubpath();
  return path;
}

QString starSvgPath(const StarShape& shape, QSizeF size) {
  QString out;
  out.reserve(kSamples * 16);
  sample(shape, size, [&](double x, double y, bool first) {
    out += first ? QStringLiteral("M") : QStringLiteral(" L");
    out += QString::number(x, 'f', 2) + QLatin1Char(' ') + QString::number(y, 'f', 2);
  });
  out += QStringLiteral(" Z");
  return out;
}

}  // namespace qor::kit
