/*
 * Checks the grid packing, the prediction of item positions from sizes alone, the slot order while
 * dragging, and the drop spring. Packing puts each child in the lowest place that has enough
 * adjacent columns, and the prediction has to agree with it, or dragged items would move to places
 * the grid does not give them.
 */
#include "kit/layout/grid_packing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qor::kit;

namespace {
struct Child {
  int span = 1;
  std::optional<int> rows;
  double height = 0;
};
// Children carry their own fixed height, so the measuring callback ignores the width it is
// offered.
GridLayout pack(const std::vector<Child>& children, double w, int n, double cs, double ms) {
  std::vector<GridCell> cells;
  for (const auto& c : children) cells.push_back(GridCell{c.span, c.rows});
  return packGrid(cells, w, n, cs, ms, [&](std::size_t i, double) { return children[i].height; });
}
void expectCell(const GridPlacement& p, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.width, w);
  EXPECT_DOUBLE_EQ(p.height, h);
}
}  // namespace

// Column width is (400 - 3 * 8) / 4 = 94 and the stride 94 + 8 = 102. The fifth child sits at 50 +
// 8 = 58, and the total is 58 + 50 = 108 without a trailing gap.
TEST(GridPacking, FiveChildrenInFourColumnsWrapToTheSecondRow) {
  const auto g = pack(std::vector<Child>(5, Child{1, std::nullopt, 50}), 400, 4, 8, 8);
  const double xs[] = {0, 102, 204, 306};
  for (int i = 0; i < 4; ++i) expectCell(g.cells[static_cast<std::size_t>(i)], xs[i], 0, 94, 50);
  expectCell(g.cells[4], 0, 58, 94, 50);
  EXPECT_DOUBLE_EQ(g.width, 400);
  EXPECT_DOUBLE_EQ(g.height, 108);
}

// A fixed row count replaces measuring: with a stride of 72 / 2 = 36, two rows are 72 high
// although the child reports 0.
TEST(GridPacking, SwatchRowsUseTheColumnStride) {
  const auto g = pack({{1, 2, 0}, {1, 1, 0}, {1, 1, 0}}, 72, 2, 0, 0);
  expectCell(g.cells[0], 0, 0, 36, 72);
  expectCell(g.cells[1], 36, 0, 36, 36);
  expectCell(g.cells[2], 36, 36, 36, 36);
}

// After three children the columns are filled to 108 and 96, gaps included. The wide one needs
// both, so it starts at the higher value, 108.
TEST(GridPacking, ShortChildrenFillTheGapBesideATallOne) {
  const auto g = pack({{1, {}, 100}, {1, {}, 50}, {1, {}, 30}, {2, {}, 20}}, 200, 2, 8, 8);
  expectCell(g.cells[0], 0, 0, 96, 100);
  expectCell(g.cells[1], 104, 0, 96, 50);
  expectCell(g.cells[2], 104, 58, 96, 30);
  expectCell(g.cells[3], 0, 108, 200, 20);
  EXPECT_DOUBLE_EQ(g.height, 128);
}

TEST(GridPacking, BottomsWithinTheToleranceKeepTheColumnTriedFirst) {
  const auto g = pack({{1, {}, 100.5}, {1, {}, 100}, {1, {}, 10}}, 200, 2, 0, 0);
  // The bottoms 100.5 and 100 count as equal, so column 0 wins and small rounding differences do
  // not make children swap columns.
  expectCell(g.cells[2], 0, 100.5, 100, 10);
  // One tolerance further apart, the lower column wins.
  const auto h = pack({{1, {}, 102}, {1, {}, 100}, {1, {}, 10}}, 200, 2, 0, 0);
  expectCell(h.cells[2], 100, 100, 100, 10);
}

// Either pair of columns contains one that is filled to 50, so both pairs offer 50 and the first
// is taken.
TEST(GridPacking, OriginNeedsAdjacentFreeColumns) {
  // A low column between two high ones has no room for a two-column child.
  const auto o = gridOrigin({50, 0, 50}, 2);
  EXPECT_EQ(o.crossAxisIndex, 0);
  EXPECT_DOUBLE_EQ(o.mainAxisOffset, 50);
}

TEST(GridPacking, SpansAndRowCountsOutOfRange) {
  // A span wider than the grid takes every column; a fixed row is square.
  const auto g = pack({{6, {}, 10}, {1, 1, 0}}, 400, 4, 8, 8);
  expectCell(g.cells[0], 0, 0, 400, 10);
  // The height is the stride less the row gap: 102 - 8 = 94, equal to the column width.
  expectCell(g.cells[1], 0, 18, 94, 94);
  // Zero columns, a zero span and a zero row count are laid out as one, one and
  // the child's own height instead of dividing by zero or placing at infinity.
  const auto z = pack({{0, 0, 30}, {-3, {}, 20}}, 100, 0, 0, 0);
  expectCell(z.cells[0], 0, 0, 100, 30);
  expectCell(z.cells[1], 0, 30, 100, 20);
  EXPECT_TRUE(std::isfinite(z.height));
  // An unbounded width lays out at width 0.
  const auto u = pack({{1, {}, 5}}, std::numeric_limits<double>::infinity(), 2, 0, 0);
  EXPECT_DOUBLE_EQ(u.width, 0);
  EXPECT_TRUE(std::isfinite(u.cells[0].x));
}

TEST(GridPacking, OverflowWhenTheComputedSizeDoesNotFit) {
  const auto empty = pack({}, 100, 2, 8, 8);
  // One row gap is subtracted even with no children: 0 - 8. This is below the minimum height of 0
  // and so counts as overflow.
  EXPECT_DOUBLE_EQ(empty.height, -8);
  EXPECT_TRUE(clampGridSize({100, empty.height}, {0, 0}, {100, 500}).overflow);
  const auto tall = pack({{1, {}, 900}}, 100, 2, 0, 0);
  const auto clamped = clampGridSize({tall.width, tall.height}, {0, 0}, {100, 500});
  EXPECT_TRUE(clamped.overflow);
  EXPECT_DOUBLE_EQ(clamped.size.height(), 500);
  EXPECT_FALSE(clampGridSize({100, 300}, {0, 0}, {100, 500}).overflow);
}

// The prediction gets pixel sizes, not spans, and must find the same places. Here the third item
// goes below the 50 high one, at (100, 50).
TEST(GridPrediction, MatchesThePackingOfTheSameOrder) {
  const auto p = predictGridPositions(200, 1000, 0, 0, {{100, 100}, {100, 50}, {100, 30}});
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], QPointF(0, 0));
  EXPECT_EQ(p[1], QPointF(100, 0));
  EXPECT_EQ(p[2], QPointF(100, 50));
  // With spacings and a wide item, against the grid itself.
  const auto g = pack({{1, {}, 100}, {1, {}, 50}, {1, {}, 30}, {2, {}, 20}}, 200, 2, 8, 8);
  std::vector<QSizeF> sizes;
  for (const auto& c : g.cells) sizes.emplace_back(c.width, c.height);
  const auto q = predictGridPositions(200, g.height, 8, 8, sizes);
  for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(q[i], QPointF(g.cells[i].x, g.cells[i].y)) << i;
}

TEST(GridPrediction, NearlyEqualBottomsAndTheHeightCap) {
  const auto p = predictGridPositions(200, 1000, 0, 0, {{100, 100.5}, {100, 100}, {100, 10}});
  EXPECT_EQ(p[2], QPointF(0, 100.5));
  // Taller than the grid was: the lowest items sit at its bottom edge.
  const auto q = predictGridPositions(100, 150, 0, 0, {{100, 100}, {100, 100}, {100, 10}});
  EXPECT_EQ(q[1], QPointF(0, 100));
  EXPECT_EQ(q[2], QPointF(0, 150));
}

// The arguments after the order are the old slot, the new slot and the item. The second call
// undoes the first.
TEST(GridReorder, DraggingTheFirstOntoTheThirdPreviewsBCAD) {
  EXPECT_EQ(moveInSlotOrder({0, 1, 2, 3}, 0, 2, 0), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(moveInSlotOrder({1, 2, 0, 3}, 2, 0, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(moveInSlotOrder({0, 1, 2, 3}, 3, 1, 3), (std::vector<int>{0, 3, 1, 2}));
}

TEST(GridSpring, OvershootsThenSettlesWithinItsTolerance) {
  const auto spring = dropSpring();
  double peak = 0;
  double settled = -1;
  for (int ms = 0; ms <= 3000; ++ms) {
    const double t = ms / 1000.0;
    peak = std::max(peak, spring.x(t));
    // Takes the first millisecond at which the spring reports done. The loop further down proves
    // that it was not merely passing its target then.
    if (settled < 0 && spring.isDone(t)) settled = t;
  }
  EXPECT_GT(peak, 1.0);  // damping ratio about 0.67
  EXPECT_LT(peak, 1.1);
  ASSERT_GT(settled, 0.3);
  EXPECT_LT(settled, 1.0);
  for (double t = settled; t < 3; t += 0.01) EXPECT_NEAR(spring.x(t), 1, 0.001);
  EXPECT_DOUBLE_EQ(spring.x(0), 0);
  EXPECT_DOUBLE_EQ(spring.dx(0), 0);
}
