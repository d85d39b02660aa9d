/*
 * Checks the rules behind badges, tab rows and scrolling labels as functions from plain values to
 * plain values, without creating a control. Tables list the inputs beside the expected result, and
 * SCOPED_TRACE names the failing row. The edge cases are the point: counts at and below zero,
 * indexes out of range, content that just fits and a speed of zero.
 */
#include <gtest/gtest.h>

#include "kit/controls/control_rules.h"

using namespace qor::kit;

TEST(Badge, FormAndTextFollowTheCount) {
  struct Case {
    int count;
    bool dot;
    BadgeForm form;
    const char* text;
  };
  const Case cases[] = {
      {0, false, BadgeForm::none, ""},         {-4, false, BadgeForm::none, ""},
      {0, true, BadgeForm::dot, ""},           {-1, true, BadgeForm::dot, ""},
      {1, false, BadgeForm::count, "1"},       {7, true, BadgeForm::count, "7"},
      {99, false, BadgeForm::count, "99"},     {100, false, BadgeForm::count, "99+"},
      {123456, true, BadgeForm::count, "99+"},
  };
  // A positive count wins over the dot flag, which matters at zero and below. badgeText() does not
  // know the flag, so it returns nothing for a dot.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << (c.dot ? " dot" : ""));
    EXPECT_EQ(badgeForm(c.count, c.dot), c.form);
    EXPECT_EQ(badgeText(c.count), QString::fromLatin1(c.text));
  }
}

TEST(Badge, DescriptionSaysTheWholeCountOrTheOwnersWordsOnlyWhenShown) {
  EXPECT_EQ(badgeDescription(150, false, {}), "150");  // not "99+"
  EXPECT_EQ(badgeDescription(3, false, "3 entries"), "3 entries");
  EXPECT_EQ(badgeDescription(0, true, "New version available"), "New version available");
  EXPECT_EQ(badgeDescription(0, true, {}), "");
  // A hidden badge says nothing, whatever its words.
  EXPECT_EQ(badgeDescription(0, false, "3 entries"), "");

  // The separator appears when both parts are present, so a missing name or badge leaves no stray
  // comma.
  EXPECT_EQ(withBadgeDescription("Settings", "3"), "Settings, 3");
  EXPECT_EQ(withBadgeDescription({}, "3"), "3");
  EXPECT_EQ(withBadgeDescription("Settings", {}), "Settings");
}

TEST(TabRow, KeysMoveTheSelectionWithoutWrapping) {
  struct Case {
    int index, count;
    TabMove move;
    int expected;
  };
  const Case cases[] = {
      {2, 5, TabMove::next, 3},  {4, 5, TabMove::next, 4},  {0, 5, TabMove::previous, 0}, {3, 5, TabMove::previous, 2},
      {3, 5, TabMove::first, 0}, {1, 5, TabMove::last, 4},  {9, 5, TabMove::previous, 3},  // clamped to 4 first
      {-2, 5, TabMove::next, 1}, {0, 0, TabMove::next, -1}, {0, 1, TabMove::next, 0},
  };
  // The index is brought into range before the move: -2 becomes 0 and then 1. Without tabs the
  // result is -1, as there is nothing to select.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " of " << c.count << " move " << static_cast<int>(c.move));
    EXPECT_EQ(moveTab(c.index, c.count, c.move), c.expected);
  }
}

TEST(TabRow, RevealScrollsTheLeastThatShowsTheTabWithItsMargin) {
  // A 300-wide view over 1000 of tabs, 40 kept beside the tab.
  struct Case {
    const char* what;
    double offset, itemStart, itemWidth, expected;
  };
  // The offset may run from 0 to 1000 - 300 = 700. A tab at 500 to 600 needs 600 + 40 - 300 = 340,
  // one starting at 300 needs 300 - 40 = 260, and the last tab would need 740 and is held at 700.
  const Case cases[] = {
      {"already shown: stays", 100, 200, 100, 100},
      {"right of the view: its end and margin at the right edge", 0, 500, 100, 340},
      {"left of the view: its start less the margin at the left edge", 600, 300, 100, 260},
      {"first tab: no scrolling before the start", 200, 0, 100, 0},
      {"last tab: no scrolling past the end", 0, 900, 100, 700},
      {"wider than the view: its start shows", 0, 400, 500, 360},
      {"offset left out of range by a shrink: back in range", 900, 800, 50, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This overload takes the content width and one margin and works out the scroll limit itself;
    // the arguments are offset, view, content, start, width and margin.
    EXPECT_DOUBLE_EQ(revealOffset(c.offset, 300, 1000, c.itemStart, c.itemWidth, 40), c.expected);
  }
  // Content narrower than the view never scrolls.
  EXPECT_DOUBLE_EQ(revealOffset(0, 300, 200, 150, 50, 40), 0);
}

TEST(Marquee, MovesOnlyWhenTooWideShownAndAllowed) {
  EXPECT_TRUE(marqueeScrolls(301, 300, true, true));
  EXPECT_FALSE(marqueeScrolls(300, 300, true, true));   // fits exactly
  EXPECT_FALSE(marqueeScrolls(500, 300, false, true));  // hidden
  EXPECT_FALSE(marqueeScrolls(500, 300, true, false));  // movement turned off
  EXPECT_FALSE(marqueeScrolls(500, 0, true, true));     // no box yet

  // The time is distance over speed in milliseconds: 300 / 30 is 10 seconds. The result does not
  // fall below 1, so a zero distance or speed still gives a usable duration and no division by
  // zero.
  EXPECT_EQ(marqueePassMs(300, 30), 10000);
  EXPECT_EQ(marqueePassMs(10, 30), 333);
  EXPECT_EQ(marqueePassMs(0, 30), 1);
  EXPECT_EQ(marqueePassMs(100, 0), 1);
}
