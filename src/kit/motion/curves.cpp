/*
 * Maps a time fraction to an animation value. A curve name is resolved to a Curve, which either
 * runs a clamped linear ramp or solves a cubic Bezier: first for the parameter whose x equals the
 * time, then for y at that parameter. Nothing is cached, so each call solves afresh.
 */
#include "kit/motion/curves.h"

#include <algorithm>
#include <cmath>

namespace qor::kit {

namespace {
double bezier(double a, double b, double u) {
  // One coordinate of a cubic from (0,0) through a, b to (1,1).
  const double v = 1.0 - u;
  return 3.0 * v * v * u * a + 3.0 * v * u * u * b + u * u * u;
}
// The derivative of bezier() by u, which the Newton steps divide by.
double slope(double a, double b, double u) {
  const double v = 1.0 - u;
  return 3.0 * v * v * a + 6.0 * v * u * (b - a) + 3.0 * u * u * (1.0 - b);
}
}  // namespace

// The ends are returned exactly, even for curves whose y leaves 0..1 on the way. The solver needs
// x to rise with u, which holds while x1 and x2 lie in 0..1.
double CubicBezier::at(double t) const {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  // Find the parameter whose x is t: Newton steps, then bisection if they stall.
  double u = t;
  for (int i = 0; i < 8; ++i) {
    const double dx = bezier(x1, x2, u) - t;
    if (std::abs(dx) < 1e-7) return bezier(y1, y2, u);
    const double d = slope(x1, x2, u);
    // Dividing by a nearly flat slope would throw u far away, so bisection takes over.
    if (std::abs(d) < 1e-6) break;
    u -= dx / d;
  }
  double lo = 0.0, hi = 1.0;
  // Newton may have left u outside 0..1, so the search restarts from t with the full bracket.
  u = t;
  for (int i = 0; i < 60; ++i) {
    const double x = bezier(x1, x2, u);
    if (std::abs(x - t) < 1e-7) break;
    (x < t ? lo : hi) = u;
    u = (lo + hi) / 2.0;
  }
  return bezier(y1, y2, u);
}

double curveAt(Curve curve, double t) {
  switch (curve) {
    case Curve::linear:
      return std::clamp(t, 0.0, 1.0);
    case Curve::easeOut:
      return kEaseOut.at(t);
    case Curve::easeInOut:
      return kEaseInOut.at(t);
    case Curve::easeInBack:
      return kEaseInBack.at(t);
    case Curve::easeOutBack:
      return kEaseOutBack.at(t);
    case Curve::fastOutSlowIn:
      return kFastOutSlowIn.at(t);
    case Curve::linearOutSlowIn:
      return kLinearOutSlowIn.at(t);
    case Curve::first30:
      // Runs the whole way in the first 30 % of the time: t = 0.15 gives 0.5, and from 0.3 on it
      // stays at 1.
      return std::clamp(t / 0.3, 0.0, 1.0);
  }
  return t;
}

double curveAt(const QString& name, double t) {
  static const std::pair<const char*, Curve> names[] = {{"linear", Curve::linear},
                                                        {"easeOut", Curve::easeOut},
                                                        {"easeInOut", Curve::easeInOut},
                                                        {"easeInBack", Curve::easeInBack},
                                                        {"easeOutBack", Curve::easeOutBack},
                                                        {"fastOutSlowIn", Curve::fastOutSlowIn},
                                                        {"linearOutSlowIn", Curve::linearOutSlowIn},
                                                        {"first30", Curve::first30}};
  // The match is case-sensitive.
  for (const auto& [n, c] : names)
    if (name == QLatin1String(n)) return curveAt(c, t);
  return curveAt(Curve::linear, t);
}

}  // namespace qor::kit
