/*
 * Paints the round connect button with its glow, moving rings and disk. connectPalette derives
 * colours and strengths from the look and theme; paint caches the glow and disk as images, since
 * they do not depend on progress_, and draws only the rings afresh each frame. The order is glow,
 * rings, disk, so the disk covers whatever reaches under it. Progress drives the pulse and the
 * rotation, and only while animating_ is set.
 */
#include "dashboard/connect_painter.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "kit/qml/kit_helpers.h"

namespace qor::dashboard {

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

// Scales the colour's own alpha instead of replacing it: alpha 0.5 with opacity 0.4 gives 0.2.
QColor withOpacity(const QColor& c, double opacity) {
  QColor out = c;
  out.setAlphaF(float(c.alphaF() * opacity));
  return out;
}

ConnectPalette connectPalette(ConnectLook look, bool dark, const PaletteRoles& r) {
  ConnectPalette p;
  switch (look) {
    case ConnectLook::running:
      p.accent = r.tertiary;
      if (dark) {
        p.gradientStart = withOpacity(p.accent, 0.78);
        p.gradientEnd = withOpacity(kit::mixColors(p.accent, r.primaryContainer, 0.45), 0.58);
        // The glow swings between glowBase and glowBase + glowPulse, here 0.24 to 0.32.
        p.glowBase = 0.24, p.glowPulse = 0.08, p.rippleStrength = 0.48;
      } else {
        p.gradientStart = p.accent;
        p.gradientEnd = kit::mixColors(p.accent, r.primaryContainer, 0.45);
        p.glowBase = 0.14, p.glowPulse = 0.05, p.rippleStrength = 0.34;
      }
      break;
    case ConnectLook::ready:
      p.accent = r.primary;
      if (dark) {
        p.gradientStart = withOpacity(r.primary, 0.68);
        p.gradientEnd = withOpacity(kit::mixColors(r.primary, r.tertiary, 0.32), 0.48);
        p.glowBase = 0.20, p.glowPulse = 0.07, p.rippleStrength = 0.38;
      } else {
        p.gradientStart = r.primary;
        p.gradientEnd = kit::mixColors(r.primary, r.primaryContainer, 0.38);
        p.glowBase = 0.10, p.glowPulse = 0.04, p.rippleStrength = 0.28;
      }
      break;
    // Glow and ripple strengths keep the ConnectPalette defaults, and the gradient uses neutral
    // surface roles instead of the accent.
    case ConnectLook::unavailable:
      p.accent = r.outline;
      p.gradientStart = r.surfaceContainerHigh;
      p.gradientEnd = r.surfaceContainerHighest;
      break;
  }
  return p;
}

ConnectPainter::ConnectPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

QString ConnectPainter::look() const {
  switch (look_) {
    case ConnectLook::running:
      return QStringLiteral("running");
    case ConnectLook::ready:
      return QStringLiteral("ready");
    case ConnectLook::unavailable:
      break;
  }
  return QStringLiteral("unavailable");
}

void ConnectPainter::setLook(const QString& look) {
  // Any text other than "running" or "ready" selects unavailable, the same fallback that look()
  // returns.
  const ConnectLook next = look == QLatin1String("running") ? ConnectLook::running
                           : look == QLatin1String("ready") ? ConnectLook::ready
                                                            : ConnectLook::unavailable;
  assign(look_, next);
}

void ConnectPainter::setProgress(double v) {
  if (v == progress_) return;
  progress_ = v;
  // Listeners hear of each change even when no repaint follows.
  emit progressChanged();
  // Between state changes only the turning aura needs a new frame.
  if (animating_) update();
}

ConnectPalette ConnectPainter::palette() const {
  return connectPalette(look_, dark_,
                        {primary_, tertiary_, primaryContainer_, outline_, outlineVariant_, surfaceContainerHigh_,
                         surfaceContainerHighest_});
}

QImage ConnectPainter::layer(const QSize& pixels, double ratio, const std::function<void(QPainter*)>& draw) const {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter is opened, so the draw callbacks work in item units while the image
  // holds device pixels.
  image.setDevicePixelRatio(ratio);
  // A new QImage has undefined contents; without the fill, stray pixels would show around the
  // shapes.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(&p);
  return image;
}

void ConnectPainter::paint(QPainter* p) {
  const ConnectPalette pal = palette();
  const bool running = look_ == ConnectLook::running;
  // The layers are drawn at the pixels the item's painter draws to (its scale
  // includes the screen's pixel ratio), so that they are put on it one to one.
  const double scale = p->deviceTransform().m11();
  const double ratio = scale > 0 ? scale : 1.0;
  const QSize pixels = (QSizeF(width(), height()) * ratio).toSize();
  // An item without area has nothing to draw, and a painter cannot open on an empty image.
  if (pixels.isEmpty()) return;
  // Only the pixel size is compared here, so a change of look, colours or diameter must reset
  // layers_ to become visible in the cached images.
  if (layers_.pixels != pixels) {
    layers_.pixels = pixels;
    // The glow is kept at full strength and blended at the strength of the moment.
    layers_.hasGlow = pal.glowBase + (animating_ ? pal.glowPulse : 0.0) > 0.008;
    layers_.glow = layers_.hasGlow ? layer(pixels, ratio, [&](QPainter* q) { paintGlow(q, pal); }) : QImage();
    layers_.disk = layer(pixels, ratio, [&](QPainter* q) { paintDisk(q, pal, running); });
  }
  // Maps the sine from -1..1 to 0..1: progress 0 gives 0.5, 0.25 gives 1 and 0.75 gives 0.
  const double pulse = animating_ ? std::sin(2 * kPi * progress_) * 0.5 + 0.5 : 0.0;
  const double glow = pal.glowBase + (animating_ ? pulse * pal.glowPulse : 0.0);
  if (layers_.hasGlow && glow > 0.008) {
    p->setOpacity(glow);
    p->drawImage(QPointF(0, 0), layers_.glow);
    // Restored because the rings and the disk are drawn with the same painter and must not inherit
    // the glow's opacity.
    p->setOpacity(1);
  }
  p->setRenderHint(QPainter::Antialiasing);
  paintRings(p, pal, running);
  p->drawImage(QPointF(0, 0), layers_.disk);
}

namespace {

void ring(QPainter* p, QPointF centre, double radius, const QColor& color, double width) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawEllipse(centre, radius, radius);
}

// Two rings half a cycle apart, growing from start × max to max and fading in and out.
void ripples(QPainter* p, QPointF centre, const QColor& accent, double maxRadius, double startFactor, double strength,
             double phase, double width) {
  for (int k = 0; k < 2; ++k) {
    // Dividing by 2.0 keeps the half; integer division would put both rings at the same place. At
    // phase 0.25 the rings stand at 0.25 and 0.75, so with startFactor 0.6 their radii are 0.7 and
    // 0.9 of maxRadius.
    const double progress = std::fmod(k / 2.0 + phase, 1.0);
    const double fade = std::sin(kPi * progress);
    // The sine is near 0 at both ends of the cycle, so a ring is invisible when it jumps from
    // maxRadius back to its start. Rings this faint are not drawn.
    if (fade < 0.02) continue;
    const double radius = startFactor * maxRadius + (maxRadius - startFactor * maxRadius) * progress;
    const double opacity = fade * strength;
    if (opacity < 0.02) continue;
    ring(p, centre, radius, withOpacity(accent, opacity), width);
  }
}
}  // namespace

// Reaches 32 units beyond the disk's edge and fades to nothing there. The colours are at full
// strength because paint applies the current glow strength when it blends the layer.
void ConnectPainter::paintGlow(QPainter* p, const ConnectPalette& pal) const {
  const QPointF centre(width() / 2, height() / 2);
  const double outer = (diameter_ + 64) / 2;
  QRadialGradient g(centre, outer);
  g.setColorAt(0, pal.accent);
  g.setColorAt(0.52, withOpacity(pal.accent, 0.4));
  g.setColorAt(1, withOpacity(pal.accent, 0));
  p->setPen(Qt::NoPen);
  p->setBrush(g);
  p->drawEllipse(centre, outer, outer);
}

void ConnectPainter::paintRings(QPainter* p, const ConnectPalette& pal, bool running) const {
  if (!animating_) return;
  const QPointF centre(width() / 2, height() / 2);
  const double outer = (diameter_ + 64) / 2;
  const double inner = (diameter_ + 28) / 2;
  const double t = progress_;
  if (!running) {
    // When not running, a single ring of fixed radius breathes between opacity 0.12 and 0.24.
    const double opacity = (std::sin(2 * kPi * t) * 0.5 + 0.5) * 0.12 + 0.12;
    ring(p, centre, 0.88 * inner, withOpacity(pal.accent, opacity), 1.8);
    return;
  }
  const double phase = std::fmod(1.15 * t, 1.0);
  ripples(p, centre, pal.accent, 0.95 * outer, 0.6, 0.8 * pal.rippleStrength, phase, 1.6);
  ripples(p, centre, pal.accent, 0.93 * inner, 0.52, pal.rippleStrength, phase, 2.2);
  const double arcRadius = 0.9 * inner;
  const QRectF box(centre.x() - arcRadius, centre.y() - arcRadius, 2 * arcRadius, 2 * arcRadius);
  for (int i = 0; i < 3; ++i) {
    // Three arcs stand 120 degrees apart and make one full turn as progress_ goes from 0 to 1.
    // Each spans 360/11, about 33 degrees, and the middle one is fainter.
    const double start = i * 2 * kPi / 3 + 2 * kPi * t;
    const double sweep = 2 * kPi / 11;
    QPen pen(withOpacity(pal.accent, i == 1 ? 0.22 : 0.36), 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // Clockwise from the right: the painter counts angles the other way, in 1/16 degrees.
    p->drawArc(box, int(-start * 180 / kPi * 16), int(-sweep * 180 / kPi * 16));
  }
}

// Drawn into a cached layer, so nothing here may depend on progress_; a moving part would freeze
// at the frame in which the layer was built.
void ConnectPainter::paintDisk(QPainter* p, const ConnectPalette& pal, bool running) const {
  const QPointF centre(width() / 2, height() / 2);
  const double r = diameter_ / 2;
  const bool available = look_ != ConnectLook::unavailable;
  if (available) {
    // The shadow below the disk (light) or around it (dark, with a wider halo).
    auto shadow = [&](QPointF at, double radius, double blur, double opacity) {
      QRadialGradient g(at, radius + blur);
      g.setColorAt(0, withOpacity(pal.accent, opacity));
      // This stop falls on the given radius: with radius 50 and blur 22 it is at 50/72, about
      // 0.69. The shadow there still has 60 % of its opacity and fades out across the blur.
      g.setColorAt(radius / (radius + blur), withOpacity(pal.accent, opacity * 0.6));
      g.setColorAt(1, withOpacity(pal.accent, 0));
      p->setPen(Qt::NoPen);
      p->setBrush(g);
      p->drawEllipse(at, radius + blur, radius + blur);
    };
    const double blur = running ? 28 : 22;
    if (dark_) {
      // The wide, faint halo goes first so that the tighter, stronger one lies on top of it.
      shadow(centre, r + 4, 40, running ? 0.18 : 0.12);
      shadow(centre, r + 2, blur, running ? 0.45 : 0.34);
    } else {
      shadow(centre + QPointF(0, 8), r, blur, running ? 0.36 : 0.26);
    }
  }
  // Runs from the top left to the bottom right corner of the square around the disk; the sheen
  // below uses the same diagonal.
  QLinearGradient fill(centre - QPointF(r, r), centre + QPointF(r, r));
  fill.setColorAt(0, pal.gradientStart);
  fill.setColorAt(1, pal.gradientEnd);
  // The accent border is stronger while running and in the dark theme; an unavailable button gets
  // a thin neutral outline instead.
  QPen border = available ? QPen(withOpacity(pal.accent, running ? (dark_ ? 0.72 : 0.35) : (dark_ ? 0.58 : 0.22)),
                                 dark_ ? 2.0 : 1.5)
                          : QPen(withOpacity(outlineVariant_, 0.35), 1.0);
  p->setPen(border);
  p->setBrush(fill);
  p->drawEllipse(centre, r, r);
  // An unavailable button stays flat: it has neither the shadow above nor the sheen that follows.
  if (!available) return;
  QLinearGradient sheen(centre - QPointF(r, r), centre + QPointF(r, r));
  // The white highlight is strongest at the top left and gone by 70 % of the diagonal, leaving the
  // lower right of the fill unchanged.
  sheen.setColorAt(0, withOpacity(Qt::white, dark_ ? 0.26 : 0.32));
  sheen.setColorAt(0.32, withOpacity(Qt::white, 0.04));
  sheen.setColorAt(0.70, withOpacity(Qt::white, 0));
  sheen.setColorAt(1, withOpacity(Qt::white, 0));
  p->setPen(Qt::NoPen);
  p->setBrush(sheen);
  p->drawEllipse(centre, r, r);
}

}  // namespace qor::dashboard
