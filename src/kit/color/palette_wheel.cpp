/*
 * Turns a pointer position into a hue or into saturation and value. start picks the zone under the
 * press, and update keeps applying to that zone, wherever the pointer goes, until end clears it.
 * Hit test and mapping both take their sizes from paletteGeometry, so they agree on one layout.
 */
#include "kit/color/palette_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor::kit {

PaletteGeometry paletteGeometry(QSizeF size) {
  const double m = std::min(size.width(), size.height());
  PaletteGeometry g;
  g.centre = QPointF(size.width() / 2, size.height() / 2);
  g.ringInner = m / 2 - kPaletteTrackWidth;
  // In a 200 by 200 area ringInner is 80 and halfSide is 72 / 1.414, about 50.9, which puts the
  // square's corners 8 short of the ring. Below 56 across the difference is negative and the
  // square shrinks to nothing.
  g.halfSide = std::max(0.0, (g.ringInner - kPaletteSquareGap) / std::numbers::sqrt2);
  return g;
}

double vectorToHue(QPointF v) {
  const double deg = std::atan2(v.y(), v.x()) * 180 / std::numbers::pi;
  // atan2 gives -180 to 180; straight up is -90 and becomes 270.
  return std::fmod(deg + 360, 360);
}

QPointF hueToVector(QPointF c, double radians, double radius) {
  return c + QPointF(std::cos(radians) * radius, std::sin(radians) * radius);
}

QColor paletteColor(double alpha, Hsv hsv) {
  return QColor::fromHsvF(static_cast<float>(std::fmod(hsv.hue, 360) / 360), static_cast<float>(hsv.saturation),
                          static_cast<float>(hsv.value), static_cast<float>(alpha))
      .toRgb();
}

Hsv toHsv(const QColor& c) {
  float h = 0, s = 0, v = 0;
  c.toHsv().getHsvF(&h, &s, &v);
  return Hsv{h < 0 ? 0.0 : h * 360.0, s, v};  // a grey has no hue: 0
}

PaletteGesture::Zone PaletteGesture::hit(QSizeF size, QPointF local) {
  const auto g = paletteGeometry(size);
  const QPointF v = local - g.centre;
  if (std::abs(v.x()) < g.halfSide && std::abs(v.y()) < g.halfSide) return Zone::square;
  const double len = std::hypot(v.x(), v.y());
  if (len >= g.ringInner && len <= g.ringInner + kPaletteTrackWidth) return Zone::ring;
  return Zone::none;
}

bool PaletteGesture::apply(QSizeF size, QPointF local) {
  const auto g = paletteGeometry(size);
  const QPointF v = local - g.centre;
  const Hsv before = hsv_;
  if (zone_ == Zone::square) {
    const double q = g.halfSide > 0 ? g.halfSide : 1;
    // Saturation runs from 0 at the left edge to 1 at the right, value from 1 at the top to 0 at
    // the bottom. The clamp holds a drag that leaves the square.
    hsv_.saturation = std::clamp(v.x() * 0.5 / q + 0.5, 0.0, 1.0);
    hsv_.value = std::clamp(0.5 - v.y() * 0.5 / q, 0.0, 1.0);
  } else if (zone_ == Zone::ring) {
    hsv_.hue = vectorToHue(v);
  }
  return !(before == hsv_);
}

bool PaletteGesture::start(QSizeF size, QPointF local) {
  zone_ = hit(size, local);
  return zone_ != Zone::none && apply(size, local);
}

bool PaletteGesture::update(QSizeF size, QPointF local) { return zone_ != Zone::none && apply(size, local); }

}  // namespace qor::kit
