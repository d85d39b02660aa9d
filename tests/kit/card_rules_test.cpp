/*
 * Checks the card colour and shape rules, the drag and delete phases of an editable grid, and a
 * spring animation on a virtual clock. The card tests query a fresh CardRules and read the
 * QVariantMaps it returns by key. The grid tests follow one operation from its start through
 * drop() or remove() to finish(), since the state refuses new work in between. The spring test
 * installs its own clock as the application's, moves time by hand and takes the clock out again at
 * the end.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "kit/qml/kit_items.h"

using qor::kit::CardRules;
using qor::kit::EditableGridState;

namespace {
// A missing key reads as an empty string here and as 0 in alpha(), so the "" and 0 expectations
// also match a map without those keys.
QString role(const QVariantMap& m) { return m.value("role").toString(); }
int alpha(const QVariantMap& m) { return m.value("alpha").toInt(); }
}  // namespace

TEST(CardRules, BorderPerState) {
  CardRules r;
  struct Case {
    bool filled, selected, error, active;
    const char* role;
    int alpha;
  } cases[] = {
      {false, false, false, false, "surfaceContainerHighest", 255},
      {false, false, false, true, "primary", 153},
      {false, true, false, false, "primary", 255},
      {false, true, false, true, "primary", 204},
      {true, false, false, true, "", 0},
      {true, true, true, false, "error", 255},
      {false, true, true, true, "error", 204},
      {false, true, true, false, "error", 153},
      {false, false, true, true, "error", 97},
      {false, false, true, false, "error", 77},
  };
  // An error takes the role over from a selection, and an active card that is filled but not
  // selected has no border. The alphas are rounded fractions of 255: 204 is 0.8, 153 is 0.6, 97 is
  // 0.38 and 77 is 0.3.
  for (const auto& c : cases) {
    const auto b = r.border(c.filled, c.selected, c.error, c.active);
    EXPECT_EQ(role(b), c.role);
    EXPECT_EQ(alpha(b), c.alpha);
  }
  EXPECT_EQ(role(r.background(false, true, true)), "secondaryContainer");
  EXPECT_EQ(alpha(r.background(true, true, true)), 204);
  EXPECT_EQ(role(r.background(false, false, false)), "");
  EXPECT_EQ(role(r.foreground(true, true, true)), "error");
}

TEST(CardRules, RowShapeByPosition) {
  CardRules r;
  EXPECT_EQ(r.rowShape(3, false).value("top").toInt(), 24);
  EXPECT_FALSE(r.rowShape(3, false).value("divider").toBool());
  EXPECT_EQ(r.rowShape(1, false).value("top").toInt(), 0);
  EXPECT_TRUE(r.rowShape(1, false).value("divider").toBool());
  EXPECT_FALSE(r.rowShape(0, true).value("divider").toBool());
  // One row is alone; of three, the first starts, the second is a middle, the third ends.
  EXPECT_EQ(r.sectionPosition(0, 1), 3);
  EXPECT_EQ(r.sectionPosition(0, 3), 0);
  EXPECT_EQ(r.sectionPosition(1, 3), 1);
  EXPECT_EQ(r.sectionPosition(2, 3), 2);
}

TEST(CardRules, ThemedSvgReplacesOnlyExactPlaceholders) {
  CardRules r;
  const QString svg = "<a fill=\"#E8DEF8\"/><b fill=\"#6750A4\"/><c fill=\"#fdf7ff\"/><d stroke=\"#C4C7C5\"/>";
  // The white passed third appears nowhere in the result, because the lower-case #fdf7ff is left
  // alone. Replacements are written in lower case, so 0xAA, 0xBB, 0xCC becomes #aabbcc.
  EXPECT_EQ(r.themedSvg(svg, QColor(0x11, 0x22, 0x33), QColor(0xAA, 0xBB, 0xCC), Qt::white, Qt::black),
            "<a fill=\"#112233\"/><b fill=\"#aabbcc\"/><c fill=\"#fdf7ff\"/><d stroke=\"#000000\"/>");
}

TEST(EditableGrid, DragTheFirstOntoTheThirdAndDrop) {
  EditableGridState s;
  s.setCount(4);
  ASSERT_TRUE(s.dragStarted(0));
  // Item 0 is taken out, leaving 1 2 3, and put back at slot 2, which gives 1 2 0 3.
  s.previewOver(2);
  EXPECT_EQ(s.order(), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(s.targetIndex(), 2);
  const auto committed = s.drop();
  EXPECT_EQ(committed, (QVariantList{1, 2, 0, 3}));
  EXPECT_TRUE(s.busy());
  EXPECT_FALSE(s.dragStarted(1));  // nothing starts while the drop flies in
  // finish() puts the order back to identity, so the new arrangement has to be taken from what
  // drop() returned.
  s.finish();
  EXPECT_FALSE(s.busy());
  EXPECT_EQ(s.order(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(EditableGrid, ADeleteInFlightRefusesASecondDeleteAndADrag) {
  EditableGridState s;
  s.setCount(3);
  EXPECT_EQ(s.remove(2), (QVariantList{0, 1}));
  // An empty list is the refusal; the accepted remove(2) above returned the remaining indexes in
  // order.
  EXPECT_TRUE(s.remove(0).isEmpty());
  EXPECT_FALSE(s.dragStarted(0));
  s.finish();
  s.setCount(2);
  EXPECT_TRUE(s.dragStarted(1));
  EXPECT_EQ(s.drop(), (QVariantList{0, 1}));  // no preview: back in its own slot, still committed
}

TEST(SpringProgress, SettlesOnceOnTheApplicationClock) {
  qor::VirtualClock clock;
  qor::Clock::install(&clock);
  qor::kit::SpringProgress spring;
  int finished = 0;
  double peak = 0;
  QObject::connect(&spring, &qor::kit::SpringProgress::finished, [&] { ++finished; });
  QObject::connect(&spring, &qor::kit::SpringProgress::valueChanged, [&] { peak = std::max(peak, spring.value()); });
  spring.start();
  clock.advance(300);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(spring.running());
  clock.advance(1000);
  EXPECT_EQ(finished, 1);
  EXPECT_DOUBLE_EQ(spring.value(), 1);
  EXPECT_GT(peak, 1);  // it overshoots the slot a little
  clock.advance(1000);
  EXPECT_EQ(finished, 1);
  // Stopped half-way: no finish.
  spring.start();
  clock.advance(100);
  spring.stop();
  clock.advance(2000);
  EXPECT_EQ(finished, 1);
  // The installed clock is a local, so it is taken out before it leaves scope and before later
  // tests ask for the application clock.
  qor::Clock::install(nullptr);
}
