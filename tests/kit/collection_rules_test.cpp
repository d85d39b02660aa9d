// The window-free rules of the collections: grid columns and key moves, the reveal
// position of a scrolling page, and the bar chart's axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/chart/bar_scale.h"
#include "kit/layout/grid_rules.h"
#include "kit/scroll/scroll_rules.h"

using namespace qor::kit;

TEST(GridRules, ColumnsFollowTheWidth) {
  struct Case {
    double width, min;
    int max, columns;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The count is floor(width / min), at least 1, and a max of 0 means no cap: 959 / 160 is 5.99
  // and gives 5, while 1000 / 160 gives 6 unless a max of 4 holds it back. Widths that are zero,
  // negative, NaN or infinite, and a minimum of 0, all fall back to one column.
  for (const Case& c : {Case{1000, 160, 0, 6}, Case{959, 160, 0, 5}, Case{960, 160, 0, 6}, Case{100, 160, 0, 1},
                        Case{1000, 160, 4, 4}, Case{0, 160, 0, 1}, Case{-5, 160, 0, 1}, Case{1000, 0, 0, 1},
                        Case{std::nan(""), 160, 0, 1}, Case{inf, 160, 0, 1}, Case{420, 140, 0, 3}}) {
    EXPECT_EQ(gridColumns(c.width, c.min, c.max), c.columns) << c.width << " / " << c.min << " max " << c.max;
  }
}

TEST(GridRules, CellWidthGivesTheViewTheSameColumnCount) {
  // The view counts columns as floor(width / cellWidth): a cell width that were a
  // hair too wide would lose a column.
  for (double width = 120; width < 2000; width += 7.3) {
    // At a width of 368.2, for example, 368.2 / 120 gives 3 columns and a cell of about 122.7, and
    // dividing the width by that cell must floor to 3 again.
    const int columns = gridColumns(width, 120, 0);
    const double cell = gridCellWidth(width, columns);
    EXPECT_EQ(static_cast<int>(std::floor(width / cell)), columns) << width;
    EXPECT_GE(cell, 120) << width;  // (one column narrower than the minimum only below it)
  }
  // A view without width still gets a cell of 1, so dividing by the cell width stays defined. Zero
  // columns are treated as one, which takes the whole width.
  EXPECT_EQ(gridCellWidth(0, 3), 1);
  EXPECT_EQ(gridCellWidth(300, 0), 300);
}

TEST(GridRules, KeysMoveWithinTheGridAndLeaveAtItsEdges) {
  // 10 cells in rows of 4:   0 1 2 3 / 4 5 6 7 / 8 9
  struct Case {
    int index;
    GridKey key;
    int expected;  // -1: the key leaves the grid
  };
  // Left and right stop at the row's ends. Down from 6 would land on 10, which does not exist, so
  // it goes to the last cell, 9; from 8, already in the last row, it leaves. The row keys go to
  // the first cell of the neighbouring row, as 6 to 0 and 2 to 4. An index outside the grid starts
  // at 0 whatever the key.
  const Case cases[] = {
      {5, GridKey::left, 4},         {4, GridKey::left, -1},       {5, GridKey::right, 6},
      {7, GridKey::right, -1},       {9, GridKey::right, -1},      {5, GridKey::up, 1},
      {2, GridKey::up, -1},          {1, GridKey::down, 5},        {6, GridKey::down, 9},
      {8, GridKey::down, -1},        {2, GridKey::nextRow, 4},     {7, GridKey::nextRow, 8},
      {9, GridKey::nextRow, -1},     {6, GridKey::previousRow, 0}, {9, GridKey::previousRow, 4},
      {3, GridKey::previousRow, -1}, {-1, GridKey::down, 0},       {42, GridKey::up, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gridMove(c.index, 10, 4, c.key).value_or(-1), c.expected)
        << "from " << c.index << " key " << static_cast<int>(c.key);
  }
  // With no cells there is nowhere to land, so the result is empty even for index 0, which an
  // out-of-range index would otherwise be sent to.
  EXPECT_FALSE(gridMove(0, 0, 4, GridKey::down));
}

TEST(GridRules, AListIsAGridOfOneColumn) {
  EXPECT_EQ(gridMove(3, 5, 1, GridKey::nextRow), 4);
  EXPECT_EQ(gridMove(3, 5, 1, GridKey::previousRow), 2);
  EXPECT_FALSE(gridMove(4, 5, 1, GridKey::nextRow));
  EXPECT_FALSE(gridMove(0, 5, 1, GridKey::previousRow));
  EXPECT_FALSE(gridMove(2, 5, 1, GridKey::left));
  EXPECT_FALSE(gridMove(2, 5, 1, GridKey::right));
  EXPECT_EQ(gridMove(2, 5, 0, GridKey::down), 3);  // no column count counts as one
}

TEST(RevealOffset, ScrollsJustEnoughToShowTheItemWithItsMargin) {
  // A viewport 300 high over content that scrolls from 0 to 1000.
  struct Case {
    double current, start, end, expected;
    const char* what;
  };
  // The margin is 16. An item at 110 to 150 needs the offset 110 - 16 = 94, and one ending at 420
  // needs 420 + 16 - 300 = 136. The clamp comes last: 1300 + 16 - 300 = 1016 is cut to 1000. An
  // item longer than the viewport is not moved while the viewport lies inside it, so reading
  // through it does not jump back to its top.
  const Case cases[] = {
      {100, 150, 200, 100, "shown with its margins: no move"},
      {100, 110, 150, 94, "under the top margin: its top 16 below the top"},
      {100, 380, 420, 136, "below: its bottom 16 above the bottom"},
      {100, 0, 40, 0, "at the content's top: clamped to the start"},
      {900, 1280, 1300, 1000, "beyond the end: clamped to the end"},
      {100, 500, 1000, 484, "longer than the viewport: its top"},
      {600, 500, 1000, 600, "longer, and the viewport already inside it: no move"},
      {100, 40, 20, 4, "reversed ends are the same stretch"},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(revealOffset(c.current, 300, c.start, c.end, 16, 0, 1000), c.expected) << c.what;
  // The upper limit, -20, lies below the lower one, a case in which std::clamp is undefined. The
  // lower limit has to win.
  EXPECT_DOUBLE_EQ(revealOffset(50, 300, 400, 420, 16, 0, -20), 0) << "content shorter than the view";
  EXPECT_DOUBLE_EQ(revealOffset(50, 300, std::nan(""), 420, 16, 0, 1000), 50) << "nothing to go by";
}

TEST(BarScale, NiceStepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double rough, step;
  };
  // The rough step is rounded up to the next 1, 2 or 5 times a power of ten, so 1.01 becomes 2 and
  // 240 becomes 500, while an exact 2 stays. Zero and negative input give 1.
  for (const Case& c : {Case{0.7, 1}, Case{1, 1}, Case{1.01, 2}, Case{2, 2}, Case{3.2, 5}, Case{7, 10},
                        Case{0.03, 0.05}, Case{240, 500}, Case{0, 1}, Case{-3, 1}})
    EXPECT_DOUBLE_EQ(niceStep(c.rough), c.step) << c.rough;
}

TEST(BarScale, TheTopIsARoundNumberAtOrJustAboveTheLargestBar) {
  // The last argument sets the rough step: 37 / 4 is 9.25, which rounds up to 10, and four steps
  // of 10 are needed to cover 37.
  const BarScale s = barScale(37, BarUnit::number, 4);
  EXPECT_DOUBLE_EQ(s.step, 10);
  EXPECT_DOUBLE_EQ(s.max, 40);
  EXPECT_EQ(s.ticks, (std::vector<double>{0, 10, 20, 30, 40}));

  const BarScale exact = barScale(40, BarUnit::number, 4);
  EXPECT_DOUBLE_EQ(exact.max, 40);  // an exact multiple is its own top

  const BarScale small = barScale(0.3, BarUnit::number, 4);
  EXPECT_DOUBLE_EQ(small.step, 0.1);
  // Three steps of 0.1 are not exactly 0.3 in binary floating point, hence the tolerance. The tick
  // count below shows that this rounding adds no fifth tick.
  EXPECT_NEAR(small.max, 0.3, 1e-12);
  EXPECT_EQ(small.ticks.size(), 4u);
}

TEST(BarScale, ByteStepsAreRoundInTheirOwnUnit) {
  const double GB = 1024.0 * 1024 * 1024;
  // The unit follows the largest value, not the step: 1.45 / 4 is 0.3625 GB, which rounds up to
  // 0.5 GB. Counted in MB the same rough step would be 371.2 and round to 500 MB, which is not a
  // round part of a GB.
  const BarScale s = barScale(1.45 * GB, BarUnit::bytes, 4);
  EXPECT_DOUBLE_EQ(s.step, 0.5 * GB);
  EXPECT_DOUBLE_EQ(s.max, 1.5 * GB);
  EXPECT_EQ(s.ticks.size(), 4u);

  const BarScale mb = barScale(700.0 * 1024 * 1024, BarUnit::bytes, 4);
  EXPECT_DOUBLE_EQ(mb.step, 200.0 * 1024 * 1024);
  EXPECT_DOUBLE_EQ(mb.max, 800.0 * 1024 * 1024);

  const BarScale tiny = barScale(3, BarUnit::bytes, 4);  // never a fraction of a byte
  EXPECT_DOUBLE_EQ(tiny.step, 1);
  EXPECT_DOUBLE_EQ(tiny.max, 3);
}

TEST(BarScale, NothingToShowGivesAnAxisOfOneUnit) {
  // The top must stay above zero because bars are divided by it. Plain numbers fall back to 1 and
  // bytes to 1024.
  for (const double nothing : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_DOUBLE_EQ(barScale(nothing, BarUnit::number).max, 1) << nothing;
    EXPECT_DOUBLE_EQ(barScale(nothing, BarUnit::bytes).max, 1024) << nothing;
  }
}

TEST(BarScale, FractionsStayWithinThePlot) {
  EXPECT_DOUBLE_EQ(barFraction(30, 40), 0.75);
  EXPECT_DOUBLE_EQ(barFraction(50, 40), 1);
  EXPECT_DOUBLE_EQ(barFraction(-1, 40), 0);
  // NaN fails ordinary range comparisons, so it needs its own way to 0, as does a top of 0, which
  // would be a division by zero.
  EXPECT_DOUBLE_EQ(barFraction(std::nan(""), 40), 0);
  EXPECT_DOUBLE_EQ(barFraction(10, 0), 0);
}
