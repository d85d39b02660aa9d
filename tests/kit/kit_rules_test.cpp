#include <gtest/gtest.h>

#include "kit/focus/traversal.h"
#include "kit/icons/icon_table.h"
#include "kit/motion/curves.h"
#include "kit/scroll/scroll_rules.h"
#include "kit/shapes/star_path.h"

using namespace qor::kit;

TEST(Curves, EndpointsOvershootAndFirst30) {
  for (auto c : {Curve::linear, Curve::easeOut, Curve::easeInOut, Curve::easeInBack, Curve::easeOutBack,
                 Curve::fastOutSlowIn, Curve::linearOutSlowIn, Curve::first30}) {
    EXPECT_DOUBLE_EQ(curveAt(c, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(curveAt(c, 1.0), 1.0);
  }
  EXPECT_LT(curveAt(Curve::easeInBack, 0.15), 0.0);  // dips below 0 at the start
  EXPECT_GT(curveAt(Curve::easeOutBack, 0.8), 1.0);  // overshoots before the end
  EXPECT_NEAR(curveAt(Curve::easeInOut, 0.5), 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(curveAt(Curve::first30, 0.15), 0.5);
  EXPECT_DOUBLE_EQ(curveAt(Curve::first30, 0.3), 1.0);
  EXPECT_DOUBLE_EQ(curveAt(QStringLiteral("first30"), 0.6), 1.0);
}

TEST(StarPath, StaysInsideItsBoundsForEveryPointCount) {
  for (double points : {3.0, 3.5, 5.0, 7.25, 9.0})
    for (QSizeF size : {QSizeF(48, 48), QSizeF(100, 40), QSizeF(20, 80)}) {
      StarShape shape;
      shape.points = points;
      const QRectF box = starPath(shape, size).boundingRect();
      EXPECT_GE(box.left(), -1e-6);
      EXPECT_GE(box.top(), -1e-6);
      EXPECT_LE(box.right(), size.width() + 1e-6);
      EXPECT_LE(box.bottom(), size.height() + 1e-6);
      // It fills the smaller side: the tips reach the edge.
      EXPECT_GT(std::min(box.width(), box.height()), 0.9 * std::min(size.width(), size.height()));
    }
  EXPECT_TRUE(starSvgPath(StarShape{}, QSizeF(10, 10)).startsWith('M'));
}

TEST(StarPath, ValleysSitAtTheInnerRatio) {
  StarShape shape;
  shape.points = 4;
  const QPainterPath p = starPath(shape, QSizeF(100, 100));
  double nearest = 1e9;
  for (int i = 0; i < p.elementCount(); ++i)
    nearest = std::min(nearest, QLineF(QPointF(50, 50), QPointF(p.elementAt(i).x, p.elementAt(i).y)).length());
  EXPECT_NEAR(nearest, 40.0, 0.5);
}

// A shell (scope under the root) with a side bar button, a footer button and a page
// scope holding a 2 x 2 grid:
//
//   side   [a] [b]
//          [c] [d]
//   footer
namespace {
std::vector<TraversalNode> shellTree() {
  return {
      {-1, true, {0, 0, 500, 500}},     // 0 root
      {0, true, {0, 0, 500, 500}},      // 1 shell scope
      {1, false, {0, 0, 80, 40}},       // 2 side
      {1, true, {100, 0, 400, 300}},    // 3 page scope
      {3, false, {100, 0, 100, 40}},    // 4 a
      {3, false, {300, 0, 100, 40}},    // 5 b
      {3, false, {100, 100, 100, 40}},  // 6 c
      {3, false, {300, 100, 100, 40}},  // 7 d
      {1, false, {0, 400, 80, 40}},     // 8 footer
  };
}
}  // namespace

TEST(PageTraversalPolicy, ReadingOrderKeepsThePageTogether) {
  const PageTraversalPolicy policy(shellTree());
  EXPECT_EQ(policy.readingOrder(3), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(policy.readingOrder(1), (std::vector<int>{2, 4, 5, 6, 7, 8}));
}

TEST(PageTraversalPolicy, DirectionalMoves) {
  const PageTraversalPolicy policy(shellTree());
  using D = TraversalDirection;
  const struct {
    int from;
    D direction;
    std::optional<int> to;
  } table[] = {
      {4, D::right, 5},
      {5, D::left, 4},
      {4, D::down, 6},
      {6, D::up, 4},
      {5, D::down, 7},
      {7, D::left, 6},
      // Nothing further inside the page: on to the target after or before the page.
      {7, D::down, 8},
      {7, D::right, 8},
      {4, D::up, 2},
      {4, D::left, 2},
      // The shell sits directly in the root: its own edges keep focus.
      {8, D::down, std::nullopt},
      {2, D::up, std::nullopt},
  };
  for (const auto& row : table)
    EXPECT_EQ(policy.directionalMove(row.from, row.direction), row.to) << row.from << " " << int(row.direction);
}

TEST(PageTraversalPolicy, AScopeIsItsOwnStartAndTheRootRefuses) {
  const PageTraversalPolicy policy(shellTree());
  // Focus on the page scope itself: its own targets are searched from its rect.
  EXPECT_TRUE(policy.directionalMove(3, TraversalDirection::down).has_value());
  // A page directly in the root: nothing around it to move to.
  const PageTraversalPolicy flat(
      {{-1, true, {0, 0, 100, 100}}, {0, true, {0, 0, 100, 100}}, {1, false, {0, 0, 50, 20}}});
  EXPECT_EQ(flat.directionalMove(2, TraversalDirection::down), std::nullopt);
}

TEST(ClampingRelease, Table) {
  using K = ReleaseSimulation::Kind;
  // Beyond the end (the content shrank): a spring that starts on the edge itself.
  auto s = clampingRelease({500, 0, 300}, 800);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, K::springToEdge);
  EXPECT_DOUBLE_EQ(s->start, 300);
  EXPECT_DOUBLE_EQ(s->end, 300);
  EXPECT_DOUBLE_EQ(s->velocity, 0);
  s = clampingRelease({-20, 0, 300}, -50);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->start, 0);
  EXPECT_DOUBLE_EQ(s->velocity, -50);
  EXPECT_FALSE(clampingRelease({100, 0, 300}, 0.1));  // resting
  EXPECT_FALSE(clampingRelease({300, 0, 300}, 500));  // at the end, pushing on
  EXPECT_FALSE(clampingRelease({0, 0, 300}, -500));   // at the start, pushing back
  s = clampingRelease({100, 0, 300}, 500);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, K::fling);
}

TEST(ScrollToEnd, MovesByConfigurationChange) {
  EXPECT_EQ(endMoveFor(false, false, false), EndMove::none);
  EXPECT_EQ(endMoveFor(true, false, false), EndMove::none);
  EXPECT_EQ(endMoveFor(false, true, true), EndMove::fastToEnd);  // even with the same list
  EXPECT_EQ(endMoveFor(true, true, false), EndMove::tryToEnd);
  EXPECT_EQ(endMoveFor(true, true, true), EndMove::none);
  EXPECT_TRUE(sameItems({1, 2, 3}, {1, 2, 3}));
  EXPECT_FALSE(sameItems({1, 2, 3}, {1, 2}));
  EXPECT_FALSE(sameItems({1, 2, 3}, {1, 2, 4}));
}

TEST(Icons, PictureNamesMapToGlyphs) {
  EXPECT_EQ(iconCodepoint("bolt"), char32_t(0xea0b));
  EXPECT_EQ(iconCodepoint("expand_more"), char32_t(0xe5cf));
  for (const char* name : {"bolt", "rocket", "globe", "shield", "person", "store", "check", "refresh"})
    EXPECT_TRUE(iconCodepoint(name).has_value()) << name;
  EXPECT_EQ(iconCodepoint("globe"), iconCodepoint("public"));
  EXPECT_FALSE(iconCodepoint("no_such_picture").has_value());
}
