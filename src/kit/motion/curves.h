#pragma once
// The motion curves of the kit's animations: value at time fraction t (0..1).

#include <QString>

namespace qor::kit {

struct CubicBezier {
  double x1, y1, x2, y2;
  double at(double t) const;
};

enum class Curve { linear, easeOut, easeInOut, easeInBack, easeOutBack, fastOutSlowIn, linearOutSlowIn, first30 };

inline constexpr CubicBezier kEaseOut{0.0, 0.0, 0.58, 1.0};
inline constexpr CubicBezier kEaseInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr CubicBezier kEaseInBack{0.6, -0.28, 0.735, 0.045};
inline constexpr CubicBezier kEaseOutBack{0.175, 0.885, 0.32, 1.275};
inline constexpr CubicBezier kFastOutSlowIn{0.4, 0.0, 0.2, 1.0};
inline constexpr CubicBezier kLinearOutSlowIn{0.0, 0.0, 0.2, 1.0};

double curveAt(Curve curve, double t);
// By name as QML uses it ("easeOut", "first30", ...); an unknown name is linear.
double curveAt(const QString& name, double t);

}  // namespace qor::kit
