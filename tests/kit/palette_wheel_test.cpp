/*
 * Checks the colour wheel's geometry, its hit zones and how a drag turns into hue, saturation and
 * value. The wheel is a hue ring around a saturation and value square, both centred in the given
 * area. A gesture picks its zone at start and keeps it through each update until end, while hsv()
 * carries over from one gesture to the next.
 */
#include "kit/color/palette_wheel.h"

#include <gtest/gtest.h>

using namespace qor::kit;

namespace {
const QSizeF kArea(250, 250);
const QPointF kCentre(125, 125);
}  // namespace

// The half side is about 68.59, so the square's corners lie 97 from the centre, 8 short of the
// ring's inner edge at 105.
TEST(PaletteWheel, GeometryOfA250Area) {
  const auto g = paletteGeometry(kArea);
  EXPECT_DOUBLE_EQ(g.ringInner, 105);
  EXPECT_NEAR(2 * g.halfSide, 137.18, 0.01);
}

TEST(PaletteWheel, HueGrowsClockwiseFromTheRight) {
  struct Case {
    QPointF v;
    double hue;
  } cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, 1}, 45}};
  // The y axis points down as on screen, so (0, 1) lies below the centre and gives 90.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(vectorToHue(c.v), c.hue);
  PaletteGesture g;
  const double onRing = 115;
  const QPointF presses[] = {{kCentre.x() + onRing, 125},
                             {125, kCentre.y() + onRing},
                             {kCentre.x() - onRing, 125},
                             {125, kCentre.y() - onRing}};
  const double hues[] = {0, 90, 180, 270};
  for (int i = 0; i < 4; ++i) {
    g.start(kArea, presses[i]);
    EXPECT_EQ(g.zone(), PaletteGesture::Zone::ring);
    EXPECT_DOUBLE_EQ(g.hsv().hue, hues[i]);
    g.end();
  }
}

TEST(PaletteWheel, HitTests) {
  using Z = PaletteGesture::Zone;
  const auto q = paletteGeometry(kArea).halfSide;
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre), Z::square);
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre + QPointF(q + 1e-9, 0)), Z::none);  // the edge is outside
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre + QPointF(q - 0.01, q - 0.01)), Z::square);
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre + QPointF(100, 0)), Z::none);  // between square and ring
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre + QPointF(105, 0)), Z::ring);
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre + QPointF(125, 0)), Z::ring);
  EXPECT_EQ(PaletteGesture::hit(kArea, kCentre + QPointF(125.5, 0)), Z::none);
}

// From the square's centre at 0.5, 0.5, the drag leads past the lower right corner: saturation
// grows to the right, value falls downwards, and both stop at their limits.
TEST(PaletteWheel, AGestureStaysInThePartItStartedIn) {
  PaletteGesture g(Hsv{200, 0.2, 0.2});
  EXPECT_TRUE(g.start(kArea, kCentre));
  EXPECT_DOUBLE_EQ(g.hsv().saturation, 0.5);
  EXPECT_DOUBLE_EQ(g.hsv().value, 0.5);
  g.update(kArea, {400, 400});  // far right and below: clamped
  EXPECT_DOUBLE_EQ(g.hsv().saturation, 1);
  EXPECT_DOUBLE_EQ(g.hsv().value, 0);
  EXPECT_DOUBLE_EQ(g.hsv().hue, 200);
  g.end();
  g.start(kArea, kCentre + QPointF(115, 0));
  g.update(kArea, kCentre + QPointF(0, 3));  // into the square: still the hue
  EXPECT_DOUBLE_EQ(g.hsv().hue, 90);
  EXPECT_DOUBLE_EQ(g.hsv().saturation, 1);
  g.end();
  // A start between the two parts changes nothing, nor does the rest of that drag.
  EXPECT_FALSE(g.start(kArea, kCentre + QPointF(100, 0)));
  // The centre would set saturation to 0.5 if this drag counted.
  EXPECT_FALSE(g.update(kArea, kCentre));
  EXPECT_DOUBLE_EQ(g.hsv().saturation, 1);
}

TEST(PaletteWheel, TheCallersAlphaIsKept) {
  const QColor half = paletteColor(0.5, Hsv{120, 1, 1});
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(half.alpha(), 128);
  EXPECT_EQ(half.green(), 255);
  EXPECT_EQ(half.red(), 0);
  EXPECT_EQ(paletteColor(1, Hsv{0, 1, 1}), QColor(255, 0, 0));
  const auto grey = toHsv(QColor(128, 128, 128));
  // Grey has no hue of its own; the conversion gives 0, where QColor itself reports -1.
  EXPECT_DOUBLE_EQ(grey.hue, 0);
  EXPECT_DOUBLE_EQ(grey.saturation, 0);
}
