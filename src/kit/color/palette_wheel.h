#pragma once
// The colour wheel's geometry and gestures: a hue ring around a saturation/value
// square. A gesture stays in the part it started in; the caller's alpha is kept.

#include <QColor>
#include <QPointF>
#include <QSizeF>

namespace qor::kit {

inline constexpr double kPaletteTrackWidth = 20;
inline constexpr double kPaletteSquareGap = 8;

struct PaletteGeometry {
  QPointF centre;
  double ringInner = 0;  // inner radius of the ring
  double halfSide = 0;   // half the square's side
  double ringCentre() const { return ringInner + kPaletteTrackWidth / 2; }
};
PaletteGeometry paletteGeometry(QSizeF size);

// Degrees in [0, 360): 0 right, 90 down, 180 left, 270 up (y grows downward).
double vectorToHue(QPointF v);
QPointF hueToVector(QPointF centre, double radians, double radius);

struct Hsv {
  double hue = 0, saturation = 0, value = 0;
  bool operator==(const Hsv&) const = default;
};

// The colour of `hsv` with `alpha`, each channel rounded to 8 bits.
QColor paletteColor(double alpha, Hsv hsv);
Hsv toHsv(const QColor& c);

class PaletteGesture {
 public:
  enum class Zone { none, square, ring };
  explicit PaletteGesture(Hsv start = {}) : hsv_(start) {}
  // Each returns whether the state changed, so the caller writes the colour.
  bool start(QSizeF size, QPointF local);
  bool update(QSizeF size, QPointF local);
  void end() { zone_ = Zone::none; }
  Zone zone() const { return zone_; }
  Hsv hsv() const { return hsv_; }
  static Zone hit(QSizeF size, QPointF local);

 private:
  bool apply(QSizeF size, QPointF local);
  Hsv hsv_;
  Zone zone_ = Zone::none;
};

}  // namespace qor::kit
