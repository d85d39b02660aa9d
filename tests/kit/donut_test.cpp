#include "kit/chart/donut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace qor::kit;

namespace {
std::vector<DonutSegment> segs(std::initializer_list<double> values) {
  std::vector<DonutSegment> out;
  for (double v : values) out.push_back(DonutSegment{v, Qt::red});
  return out;
}
double share(const DonutRing& r, std::size_t i) {
  double total = 0;
  for (const auto& a : r.arcs) total += a.sweepRadians;
  return r.arcs[i].sweepRadians / total;
}
}  // namespace

TEST(Donut, LogarithmicInterpolationPassesTheGeometricMean) {
  // Weights 10 to 1000 pass 100 at half time.
  const auto w = donutWeights(segs({9}), segs({999}), 0.5);
  EXPECT_NEAR(w[0], 100, 1e-9);
  EXPECT_NEAR(donutWeights(segs({9}), segs({999}), 0)[0], 10, 1e-9);
  EXPECT_DOUBLE_EQ(donutWeights(segs({9}), segs({999}), 1)[0], 1000);
  EXPECT_DOUBLE_EQ(donutLogScale(0.05), 0);
  EXPECT_DOUBLE_EQ(donutExpTransform(0), 0);
}

TEST(Donut, EachSegmentWeighsItsValuePlusOneOnce) {
  const std::vector<QColor> c{Qt::red, Qt::blue};
  const auto halves = donutRing({100, 100}, 10, donutWeights(segs({0, 0}), segs({0, 0}), 1), c);
  EXPECT_NEAR(share(halves, 0), 0.5, 1e-12);
  const auto tenth = donutRing({100, 100}, 10, donutWeights(segs({0, 8}), segs({0, 8}), 1), c);
  EXPECT_NEAR(share(tenth, 0), 0.1, 1e-12);
  // Lists of other lengths are drawn at once with the same weights.
  EXPECT_EQ(donutWeights(segs({5}), segs({0, 8}), 0.2), (std::vector<double>{1, 9}));
}

TEST(Donut, GapsAndAnglesAroundTheRing) {
  const auto r = donutRing({100, 60}, 10, {1, 1, 2}, {Qt::red, Qt::green, Qt::blue});
  EXPECT_DOUBLE_EQ(r.diameter, 50);  // the outer edge touches the shorter side
  const double gap = 2 * std::asin(10.0 / 50) * 1.2;
  EXPECT_DOUBLE_EQ(r.gap, gap);
  ASSERT_EQ(r.arcs.size(), 3u);
  EXPECT_DOUBLE_EQ(r.arcs[0].startRadians, -std::numbers::pi / 2 + gap / 2);
  const double room = 2 * std::numbers::pi - 3 * gap;
  EXPECT_NEAR(r.arcs[2].sweepRadians, room / 2, 1e-12);
  EXPECT_NEAR(r.arcs[1].startRadians, r.arcs[0].startRadians + r.arcs[0].sweepRadians + gap, 1e-12);
  EXPECT_EQ(r.arcs[2].color, QColor(Qt::blue));
  // One segment: one arc of a full turn less one gap.
  const auto one = donutRing({100, 100}, 10, {3}, {Qt::red});
  EXPECT_NEAR(one.arcs[0].sweepRadians, 2 * std::numbers::pi - one.gap, 1e-12);
}

TEST(Donut, NothingToDraw) {
  EXPECT_TRUE(donutRing({100, 100}, 10, {}, {}).arcs.empty());
  EXPECT_TRUE(donutRing({100, 100}, 10, {0, -1}, {Qt::red, Qt::red}).arcs.empty());
  // Too small for the stroke: no NaN angles, nothing drawn.
  for (double side : {0.0, 10.0, 19.0, 20.0}) {
    const auto tiny = donutRing({side, side}, 10, {1, 1}, {Qt::red, Qt::red});
    EXPECT_TRUE(tiny.arcs.empty()) << side;
    EXPECT_FALSE(std::isnan(tiny.gap));
  }
  // A zero segment leaves its gap: the others share less than the full room.
  const auto r = donutRing({100, 100}, 10, {0, 1, 1}, {Qt::red, Qt::red, Qt::red});
  ASSERT_EQ(r.arcs.size(), 2u);
  EXPECT_NEAR(r.arcs[0].sweepRadians * 2, 2 * std::numbers::pi - 3 * r.gap, 1e-12);
}
