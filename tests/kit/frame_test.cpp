// The page frame's rules: sizes and placement, routes and back entries, page-bound
// polling on a virtual clock, and the render pause.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickWindow>

#include "base/async.h"
#include "base/clock.h"
#include "common/debouncer.h"
#include "common/print.h"
#include "kit/frame/active_polling.h"
#include "kit/frame/frame_rules.h"
#include "kit/frame/render_pause.h"
#include "kit/frame/route_stack.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::kit;

namespace {

// Catches log lines for the lifetime of the object. The hooks are static and so shared by the
// whole test program, which is why one capture at a time may exist and why the destructor has to
// clear them.
struct LogCapture {
  std::vector<std::pair<LogLevel, QString>> lines;
  LogCapture() {
    CommonPrint::setPrinterForTests([](const QString&) {});
    // The sink keeps a pointer to this object, so a capture must stay where it was built and must
    // not be moved or copied while it is in use.
    CommonPrint::setSink([this](LogLevel level, const QString& line) { lines.emplace_back(level, line); });
  }
  ~LogCapture() {
    // Unhook the sink before the members go, or a later log line would be appended to a destroyed
    // vector.
    CommonPrint::setSink({});
    CommonPrint::setPrinterForTests({});
  }
  std::vector<QString> texts() const {
    std::vector<QString> out;
    for (const auto& l : lines) out.push_back(l.second);
    return out;
  }
};

// Runs the events already posted to this thread, so that deferred calls and resumed coroutines
// have taken effect before the next check.
void settle() { QCoreApplication::processEvents(); }

}  // namespace

// ---- sizes and placement

TEST(FrameRules, ViewWidthPicksMobileUpTo600) {
  // The limit itself belongs to the narrower class: 600 is still mobile and 601 is not. The same
  // holds at 840, which is laptop, and 841, which is desktop.
  EXPECT_TRUE(isMobileWidth(600));
  EXPECT_FALSE(isMobileWidth(601));
  EXPECT_EQ(viewModeOf(600), ViewMode::mobile);
  EXPECT_EQ(viewModeOf(840), ViewMode::laptop);
  EXPECT_EQ(viewModeOf(841), ViewMode::desktop);
}

// Both sides follow one rule: the window side less 40, at least 0, capped at 300 for the width and
// 500 for the height. So 339 wide gives 299, 1000 wide gives 300, 400 high gives 360, and a 20 by
// 20 window gives 0 by 0 instead of a negative size.
TEST(FrameRules, DialogContentSizeRule) {
  struct Case {
    double w, h, width, maxHeight;
  } cases[] = {{1000, 900, 300, 500}, {340, 400, 300, 360}, {339, 700, 299, 500},
               {300, 540, 260, 500},  {380, 400, 300, 360}, {20, 20, 0, 0}};
  for (const auto& c : cases) {
    const DialogBox box = dialogBox(c.w, c.h);
    EXPECT_DOUBLE_EQ(box.contentWidth, c.width) << c.w;
    EXPECT_DOUBLE_EQ(box.maxContentHeight, c.maxHeight) << c.h;
  }
}

// The popup's right edge starts at the anchor, so x is the anchor's x less the popup's width,
// limited to the area less 16 less the width, then raised to 0. The raise has to come last: a
// popup cut to 700 high in a 700 high window has the limit 700 - 16 - 700 = -16 and must still
// land at 0.
TEST(FrameRules, PopupKeepsInsideTheWindow) {
  const QSizeF area(1000, 700);
  struct Case {
    const char* where;
    QSizeF popup;
    QPointF anchor;
    PopupPlacement expected;
  } cases[] = {
      // Opens to the left of and below the anchor.
      {"middle", {200, 150}, {500, 300}, {300, 300, 200, 150}},
      // Near the right edge: the right edge stays 16 inside.
      {"right edge", {200, 150}, {1000, 100}, {784, 100, 200, 150}},
      // Near the bottom: the bottom edge stays 16 above it.
      {"bottom edge", {200, 150}, {500, 650}, {300, 534, 200, 150}},
      // Near the left edge: never past 0.
      {"left edge", {200, 150}, {40, 100}, {0, 100, 200, 150}},
      // Above the top (anchor raised by 8): never past 0.
      {"top edge", {200, 150}, {500, -8}, {300, 0, 200, 150}},
      // Taller than the window: cut to it, placed at the top.
      {"too tall", {200, 900}, {500, 300}, {300, 0, 200, 700}},
      // Wider than the window: cut to it, placed at the left.
      {"too wide", {1200, 150}, {1000, 300}, {0, 300, 1000, 150}},
  };
  // The label in the failure message names the row, since the loop reports the same source line
  // for every case.
  for (const auto& c : cases) {
    const PopupPlacement p = placePopup(area, c.popup, c.anchor);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.where;
    EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.where;
    EXPECT_DOUBLE_EQ(p.width, c.expected.width) << c.where;
    EXPECT_DOUBLE_EQ(p.height, c.expected.height) << c.where;
  }
}

TEST(FrameRules, PopupAnchorIsTheTriggerCornerMovedRightAndUp) {
  // With no offsets the corner moves 48 right and 8 up, so (100, 50) becomes (148, 42). The other
  // arguments are added on top: 148 + 10 - 5 = 153 and 42 + 20 + 7 = 69.
  EXPECT_EQ(popupAnchor(QPointF(100, 50), 0, 0, QPointF()), QPointF(148, 42));
  EXPECT_EQ(popupAnchor(QPointF(100, 50), 10, 20, QPointF(-5, 7)), QPointF(153, 69));
}

TEST(FrameRules, TabIndexIsClampedToTheItems) {
  // With no items there is no valid index, so the result is -1 and not 0. Callers must be ready
  // for it before they index a list.
  EXPECT_EQ(clampTabIndex(0, 0), -1);
  EXPECT_EQ(clampTabIndex(7, 4), 3);
  EXPECT_EQ(clampTabIndex(-2, 4), 0);
  EXPECT_EQ(clampTabIndex(2, 4), 2);
  // 400 wide, 4 slots of 100: the 44 px circle centred in slot 3.
  EXPECT_DOUBLE_EQ(tabIndicatorLeft(3, 4, 400), 328);
  // The index is clamped here too, so 9 lands in slot 3: 3 * 100 + 50 - 22 = 328.
  EXPECT_DOUBLE_EQ(tabIndicatorLeft(9, 4, 400), 328);
  // Zero slots must be caught before the width is divided by the count.
  EXPECT_DOUBLE_EQ(tabIndicatorLeft(0, 0, 400), 0);
}

// The sheet travels from x = 1000, fully outside, to 1000 - 360 = 640. Linear motion would be at
// 820 at half time, so a value below 820 shows that most of the way is covered early.
TEST(FrameRules, SideSheetSlidesInFromTheRightEdge) {
  EXPECT_DOUBLE_EQ(sideSheetX(1000, 360, 0), 1000);
  EXPECT_DOUBLE_EQ(sideSheetX(1000, 360, 1), 640);
  // Decelerating: past the halfway point at half time.
  const double mid = sideSheetX(1000, 360, 0.5);
  EXPECT_LT(mid, 820);
  EXPECT_GT(mid, 640);
  EXPECT_EQ(sideSheetBarrierAlpha(0), 0);
  EXPECT_EQ(sideSheetBarrierAlpha(1), 138);
}

TEST(FrameRules, OpenContainerTimeline) {
  // Opening (300 ms): hidden for 60 ms, fading over 60 ms, shown for 180 ms.
  EXPECT_DOUBLE_EQ(containerOpenOpacity(0.1, false, false), 0);
  // 0.3 of 300 ms is 90 ms, the middle of the fade that runs from 60 to 120 ms, hence one half.
  EXPECT_NEAR(containerOpenOpacity(0.3, false, false), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(containerOpenOpacity(0.5, false, false), 1);
  // Closing, t running back: shown for the first 60 ms, fading, then hidden.
  EXPECT_DOUBLE_EQ(containerOpenOpacity(0.9, true, false), 1);
  // Closing counts from t = 1 downwards: t = 0.7 is 90 ms after the start, again the middle of a
  // fade, now between t = 0.8 and t = 0.6.
  EXPECT_NEAR(containerOpenOpacity(0.7, true, false), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(containerOpenOpacity(0.5, true, false), 0);
  // Turned back in mid-opening: the opening sequence and curve stay, nothing jumps.
  EXPECT_DOUBLE_EQ(containerOpenOpacity(0.3, true, true), containerOpenOpacity(0.3, false, false));
  // The last flag marks a closing that began before the opening had finished. Switching to the
  // closing curve there would change the value at the same t and make the container jump, so both
  // functions have to honour the flag.
  EXPECT_DOUBLE_EQ(containerCurve(0.3, true, true), containerCurve(0.3, false, false));
  // The mirrored curve: y = 1 - f(1 - x), equal at both ends.
  EXPECT_NEAR(containerCurve(0.3, true, false), 1 - containerCurve(0.7, false, false), 1e-9);
  EXPECT_DOUBLE_EQ(containerCurve(0, true, false), 0);
  EXPECT_DOUBLE_EQ(containerCurve(1, true, false), 1);
}

// Both functions return a new list and leave their argument alone, which is why k can be reused in
// the later checks. Comparison is case-sensitive, so "A" is added beside "a". Adding a present
// word or deleting an absent one gives back an equal list.
TEST(FrameRules, KeywordsAreAddedOnceAndDeletedByFirstMatch) {
  QStringList k = addKeyword({}, "a");
  k = addKeyword(k, "b");
  EXPECT_EQ(k, (QStringList{"a", "b"}));
  EXPECT_EQ(addKeyword(k, "a"), k);
  EXPECT_EQ(addKeyword(k, "A"), (QStringList{"a", "b", "A"}));
  EXPECT_EQ(deleteKeyword(k, "a"), QStringList{"b"});
  // Only the first "x" goes. A list that already holds duplicates is not cleared of them by one
  // deletion.
  EXPECT_EQ(deleteKeyword(QStringList{"x", "y", "x"}, "x"), (QStringList{"y", "x"}));
  EXPECT_EQ(deleteKeyword(k, "zz"), k);
}

// The cap counts grapheme clusters, not bytes or UTF-16 units: the 18 bytes of the joined sequence
// count as 1, and a letter with its combining mark also counts as 1. A cut at a plain string index
// could split either of them.
TEST(FrameRules, LengthCapCountsUserPerceivedCharacters) {
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  const QString accented = QString::fromUtf8("e\xCC\x81");  // e + combining acute
  EXPECT_EQ(graphemeCount(family), 1);
  EXPECT_EQ(graphemeCount(accented + "ab"), 3);
  // Cut to the cap, never in the middle of a character.
  EXPECT_EQ(limitEdit("", "ab" + family + "cd", 3), "ab" + family);
  // The text before the edit has 2 characters and the new one 3, so the edit fits the cap of 3
  // although the string holds 4 UTF-16 units.
  EXPECT_EQ(limitEdit("ab", "ab" + accented, 3), "ab" + accented);
  // Already full: the edit that would make it longer is refused.
  EXPECT_EQ(limitEdit("abc", "abXc", 3), "abc");
  // Shorter or equal edits pass.
  EXPECT_EQ(limitEdit("abc", "abd", 3), "abd");
  EXPECT_EQ(cutToGraphemes(QString(300, u'x'), 256).size(), 256);
}

// ---- routes and back entries

TEST(RouteStack, PageKindFollowsTheWidthAtPush) {
  // The kind is fixed when the page is pushed and not recomputed. It is read here after all three
  // pushes, and the first page stays a desktop page although a 600 wide one followed.
  RouteStack s;
  const RouteId first = s.pushPage(1000);
  const RouteId mobile = s.pushPage(600);
  const RouteId desktop = s.pushPage(601);
  EXPECT_EQ(s.kindOf(first), RouteKind::desktopPage);
  EXPECT_EQ(s.kindOf(mobile), RouteKind::mobilePage);
  EXPECT_EQ(s.kindOf(desktop), RouteKind::desktopPage);
}

// Each result is requested while its route is open and then completed by the closing. An empty
// optional means closed without an answer, so callers can tell Back from a real value.
TEST(RouteStack, ResultIsTheValueOrNone) {
  RouteStack s;
  s.pushPage(1000);
  const RouteId withValue = s.pushPage(1000);
  auto valued = s.result(withValue);
  s.close(withValue, QVariant(5));
  // Drives the task until it is finished and hands back what it returned.
  const auto got = test::runTask(std::move(valued));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->toInt(), 5);

  const RouteId byBack = s.pushPage(1000);
  auto backed = s.result(byBack);
  EXPECT_EQ(s.back(), BackOutcome::closedRoute);
  EXPECT_FALSE(test::runTask(std::move(backed)).has_value());

  // A value that is itself null is still a value.
  const RouteId nullValue = s.open(RouteKind::dialog);
  // The outer optional, not QVariant::isNull, says whether an answer was given. Testing the
  // variant instead would turn a deliberate null answer into a cancel.
  auto nulled = s.result(nullValue);
  s.close(nullValue, QVariant());
  EXPECT_TRUE(test::runTask(std::move(nulled)).has_value());
}

// Closing a route in the middle takes everything above it along, from the top down, so no dialog
// is left over a page that is gone. The value goes only to the route that was named; those above
// end with none.
TEST(RouteStack, ClosingARouteClosesTheRoutesAboveWithoutValue) {
  RouteStack s;
  std::vector<std::pair<RouteId, bool>> closed;
  s.onClosed = [&](RouteId id, const std::optional<QVariant>& v) { closed.emplace_back(id, v.has_value()); };
  s.pushPage(1000);
  const RouteId page = s.pushPage(1000);
  const RouteId sheet = s.open(RouteKind::sideSheet);
  const RouteId dialog = s.open(RouteKind::dialog);
  s.close(page, QVariant("done"));
  EXPECT_EQ(closed, (std::vector<std::pair<RouteId, bool>>{{dialog, false}, {sheet, false}, {page, true}}));
  EXPECT_EQ(s.depth(), 1);
}

// Layer entries belong to a page, so the routes above that page are closed before its entries are
// used. Within the page the newest entry goes first. Each call to back does exactly one step, and
// the page itself goes only when no entry is left.
TEST(RouteStack, BackClosesDialogThenSheetThenLayersThenPage) {
  RouteStack s;
  s.pushPage(1000);
  const RouteId page = s.pushPage(1000);
  std::vector<QString> removed;
  s.addBackEntry(page, [&] { removed.push_back("first layer"); });
  s.addBackEntry(page, [&] { removed.push_back("second layer"); });
  const RouteId sheet = s.open(RouteKind::sideSheet);
  const RouteId dialog = s.open(RouteKind::dialog);

  EXPECT_EQ(s.back(), BackOutcome::closedRoute);
  EXPECT_FALSE(s.isOpen(dialog));
  EXPECT_EQ(s.back(), BackOutcome::closedRoute);
  EXPECT_FALSE(s.isOpen(sheet));
  EXPECT_EQ(s.back(), BackOutcome::closedLayer);
  EXPECT_EQ(s.back(), BackOutcome::closedLayer);
  EXPECT_EQ(removed, (std::vector<QString>{"second layer", "first layer"}));
  EXPECT_TRUE(s.isOpen(page));
  EXPECT_EQ(s.back(), BackOutcome::closedRoute);
  EXPECT_FALSE(s.isOpen(page));
  // The first page stays: Back there is the window's.
  EXPECT_EQ(s.back(), BackOutcome::nothing);
  EXPECT_EQ(s.depth(), 1);
}

// Swaps the page under an open dialog. The new page is inserted above the first page but below the
// dialog, giving first, replacement, dialog.
TEST(RouteStack, PageInsertedByTheShellGoesBelowOpenLayers) {
  RouteStack s;
  const RouteId first = s.insertPage(1000);
  const RouteId dialog = s.open(RouteKind::dialog);
  std::vector<RouteId> closed;
  s.onClosed = [&](RouteId id, const std::optional<QVariant>&) { closed.push_back(id); };
  const RouteId replacement = s.insertPage(1000);
  // Unlike close, remove takes out just the named route and leaves those above it open. With
  // close, the replacement and the dialog would have gone too, and closed would list three routes.
  EXPECT_TRUE(s.remove(first));
  EXPECT_EQ(closed, std::vector<RouteId>{first});
  EXPECT_EQ(s.top(), dialog);
  EXPECT_EQ(s.topPage(), replacement);
  EXPECT_EQ(s.back(), BackOutcome::closedRoute);
  EXPECT_FALSE(s.isOpen(dialog));
}

// The first Back is used up by the layer, so the guard is not reached. The second reaches the
// guarded page and answers askedPage without closing it; leaving is then up to the page.
TEST(RouteStack, PopGuardIsAskedOnlyWithoutOpenLayers) {
  RouteStack s;
  s.pushPage(1000);
  const RouteId page = s.pushPage(1000);
  s.setPopGuard(page, true);
  bool layerClosed = false;
  s.addBackEntry(page, [&] { layerClosed = true; });
  EXPECT_EQ(s.back(), BackOutcome::closedLayer);
  EXPECT_TRUE(layerClosed);
  EXPECT_EQ(s.back(), BackOutcome::askedPage);
  EXPECT_TRUE(s.isOpen(page));
}

TEST(RouteStack, DialogThatMustBeAnsweredIgnoresBackAndOutsideTaps) {
  RouteStack s;
  s.pushPage(1000);
  const RouteId dialog = s.open(RouteKind::dialog, /*dismissible=*/false);
  // The route is there but refuses, so Back reports nothing, the same outcome as on the last page.
  // A caller cannot tell the two apart by the outcome alone.
  EXPECT_EQ(s.back(), BackOutcome::nothing);
  EXPECT_FALSE(s.dismissTop());
  EXPECT_TRUE(s.isOpen(dialog));
  const RouteId other = s.open(RouteKind::dialog);
  // Only the topmost route is asked, so the ordinary dialog above the stubborn one can be
  // dismissed.
  EXPECT_TRUE(s.dismissTop());
  EXPECT_FALSE(s.isOpen(other));
}

namespace {
// Steps queued "after the frame", run when the test says the frame ended.
struct Frames {
  std::vector<std::function<void()>> queued;
  // The returned function holds a pointer to this object, so the Frames must outlive every layer
  // that may still schedule a step.
  BackLayer::AfterFrame schedule() {
    return [this](std::function<void()> f) { queued.push_back(std::move(f)); };
  }
  void end() {
    // The queue is emptied before the steps run. A step that schedules another one then adds it to
    // the next frame, and does not grow the vector that is being walked.
    auto steps = std::move(queued);
    queued.clear();
    for (auto& f : steps) f();
  }
};

// A page above the first one, and the frames after which layers register.
class BackLayerTest : public ::testing::Test {
 protected:
  // Back never closes the first page, so the tests need a second one that can be closed.
  void SetUp() override {
    s.pushPage(1000);
    page = s.pushPage(1000);
  }
  RouteStack s;
  RouteId page = 0;
  Frames frames;
  int removed = 0;
};
}  // namespace

// Registration waits for the end of the frame, so the count is 0 right after update. Back then
// removes the entry and calls the owner once; the page stays because that Back was spent on the
// layer.
TEST_F(BackLayerTest, RegistersAfterTheFrameAndBackCallsItsOwner) {
  BackLayer layer([&] { ++removed; }, frames.schedule());
  layer.update(&s, page, true);
  EXPECT_EQ(s.backEntryCount(page), 0);
  frames.end();
  EXPECT_EQ(s.backEntryCount(page), 1);
  EXPECT_EQ(s.back(), BackOutcome::closedLayer);
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(layer.hasEntry());
  EXPECT_TRUE(s.isOpen(page));
}

// The queued step outlives the layer here. When it runs it must notice that its layer is gone,
// without touching it, calling the owner or leaving an entry behind.
TEST_F(BackLayerTest, PlacedAndDroppedInOneFrameRegistersNothing) {
  {
    BackLayer layer([&] { ++removed; }, frames.schedule());
    layer.update(&s, page, true);
  }
  frames.end();
  EXPECT_EQ(s.backEntryCount(page), 0);
  EXPECT_EQ(removed, 0);
}

// The callback tells an owner that something else closed the layer. When the owner drops the layer
// itself there is nothing to tell, so the destructor takes the entry out at once and removed stays
// 0. A leftover entry would swallow the next Back.
TEST_F(BackLayerTest, OwnerDroppingTheLayerRemovesItsEntrySilently) {
  auto layer = std::make_unique<BackLayer>([&] { ++removed; }, frames.schedule());
  layer->update(&s, page, true);
  frames.end();
  ASSERT_EQ(s.backEntryCount(page), 1);
  layer.reset();
  EXPECT_EQ(s.backEntryCount(page), 0);
  EXPECT_EQ(removed, 0);
  // Back now closes the page itself.
  EXPECT_EQ(s.back(), BackOutcome::closedRoute);
}

// An inactive page may not hold an open layer. The owner is told only after the frame, because
// update may run while the owner is being built. Both layers share the counter, so it reads 1
// after the first and 2 after the second.
TEST_F(BackLayerTest, InactivePageClosesTheLayerAfterTheFrame) {
  BackLayer layer([&] { ++removed; }, frames.schedule());
  layer.update(&s, page, false);
  EXPECT_EQ(removed, 0);
  frames.end();
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(s.backEntryCount(page), 0);

  // Registered, then the page is no longer selected: the entry goes at once, the
  // owner hears after the frame; selected again, a new entry comes after the frame.
  BackLayer other([&] { ++removed; }, frames.schedule());
  other.update(&s, page, true);
  frames.end();
  ASSERT_EQ(s.backEntryCount(page), 1);
  other.update(&s, page, false);
  EXPECT_EQ(s.backEntryCount(page), 0);
  frames.end();
  EXPECT_EQ(removed, 2);
  other.update(&s, page, true);
  frames.end();
  EXPECT_EQ(s.backEntryCount(page), 1);
}

// A layer used outside any route has no stack to register with. This is allowed and has no effect,
// and the owner is not asked to close it either.
TEST(BackLayer, OutsideAnyRouteNeverRegisters) {
  Frames frames;
  int removed = 0;
  BackLayer layer([&] { ++removed; }, frames.schedule());
  layer.update(nullptr, std::nullopt, true);
  frames.end();
  EXPECT_FALSE(layer.hasEntry());
  EXPECT_EQ(removed, 0);
}

// ---- page-bound polling

namespace {
// A poll whose runs end only when the test says so. Each run stores a handle to its own answer and
// waits on it, so answers[i] belongs to the run started as number i, counted from 0. Two runs can
// wait at the same time and be finished in either order.
struct PollHost {
  int started = 0;
  int applied = 0;
  int dropped = 0;
  bool throwNext = false;
  std::vector<async::Shared<void>> answers;
  // The callback captures this, so the host must not be moved. Being declared last, polling is
  // destroyed first, while the counters and answers it refers to still exist.
  ActivePolling polling{QStringLiteral("ConnectionsView"), [this](ActivePolling::IsCurrent isCurrent) -> QCoro::Task<> {
                          ++started;
                          async::Shared<void> answer;
                          answers.push_back(answer);
                          co_await answer;
                          if (throwNext) {
                            // Cleared before the throw so that just one run fails and the next can
                            // succeed.
                            throwNext = false;
                            throw std::runtime_error("engine gone");
                          }
                          // Asked after the wait, not before it: the page may have been left in
                          // between, and a run that is no longer current must not apply its data.
                          if (isCurrent())
                            ++applied;
                          else
                            ++dropped;
                        }};
  // Resolving alone may not resume the waiting run yet; settle lets it get to its end before the
  // counters are read.
  void answer(std::size_t i) {
    answers.at(i).resolve();
    settle();
  }
};
// A host placed in the foreground whose first run has started.
struct RunningPoll {
  // The clock stands before the host so that it is installed when polling sets its first timer and
  // is still there when polling is destroyed.
  ScopedVirtualClock clock;
  PollHost host;
  RunningPoll() {
    host.polling.inserted(true);
    clock->advance(1);
  }
};
}  // namespace

// The second is measured from the end of a run, not from its start. The 5000 ms spent waiting do
// not count: after the answer, 999 ms start nothing and the next 1 ms starts run 2. A slow poll
// therefore never overlaps itself.
TEST(ActivePolling, NextRunStartsOneSecondAfterTheLastEnded) {
  ScopedVirtualClock clock;
  PollHost host;
  host.polling.inserted(true);
  EXPECT_EQ(host.started, 0);  // after the frame
  clock->advance(1);
  EXPECT_EQ(host.started, 1);
  clock->advance(5000);  // the run is still waiting: nothing overlaps it
  EXPECT_EQ(host.started, 1);
  host.answer(0);
  EXPECT_EQ(host.applied, 1);
  clock->advance(999);
  EXPECT_EQ(host.started, 1);
  clock->advance(1);
  EXPECT_EQ(host.started, 2);
}

// The run cannot be stopped while it waits, so going inactive raises the generation instead. When
// the answer comes, isCurrent is false, the data is dropped and no timer is left to wake an
// inactive page.
TEST(ActivePolling, InactivePageDropsTheRunInFlightAndSchedulesNothing) {
  RunningPoll running;
  auto& clock = running.clock;
  auto& host = running.host;
  const auto generation = host.polling.generation();
  host.polling.setPageActive(false);
  EXPECT_FALSE(host.polling.isPolling());
  EXPECT_GT(host.polling.generation(), generation);
  host.answer(0);
  EXPECT_EQ(host.applied, 0);
  EXPECT_EQ(host.dropped, 1);
  clock->advance(10000);
  EXPECT_EQ(host.started, 1);
  EXPECT_EQ(clock->pendingTimers(), 0u);
}

// Two runs wait at once here. Only the one with the newest generation may apply its data and
// schedule the next; if the stale one did so too, two polling chains would go on side by side.
TEST(ActivePolling, InactiveAndActiveAgainWithinOneRunStartsAFreshRun) {
  RunningPoll running;
  auto& clock = running.clock;
  auto& host = running.host;
  host.polling.setPageActive(false);
  host.polling.setPageActive(true);
  EXPECT_EQ(host.started, 2);  // at once, while the stale run still waits
  host.answer(0);
  EXPECT_EQ(host.dropped, 1);
  EXPECT_EQ(clock->pendingTimers(), 0u);  // the stale run schedules no successor
  host.answer(1);
  EXPECT_EQ(host.applied, 1);
  clock->advance(1000);
  EXPECT_EQ(host.started, 3);
}

// Coming back does not wait for the rest of the cancelled second. Run 2 starts within the call,
// without the clock being advanced.
TEST(ActivePolling, BackgroundCancelsThePendingTimerAndForegroundRunsAtOnce) {
  RunningPoll running;
  auto& clock = running.clock;
  auto& host = running.host;
  host.answer(0);
  EXPECT_EQ(clock->pendingTimers(), 1u);
  host.polling.setAppResumed(false);
  EXPECT_EQ(clock->pendingTimers(), 0u);
  clock->advance(5000);
  EXPECT_EQ(host.started, 1);
  host.polling.setAppResumed(true);
  EXPECT_EQ(host.started, 2);
}

// Being mounted is not enough: with the application in the background the start after the frame is
// skipped, and resuming makes up for it.
TEST(ActivePolling, StartsInTheBackgroundOnlyWhenResumed) {
  ScopedVirtualClock clock;
  PollHost host;
  host.polling.inserted(false);
  clock->advance(1);
  EXPECT_EQ(host.started, 0);
  host.polling.setAppResumed(true);
  EXPECT_EQ(host.started, 1);
}

TEST(ActivePolling, FailedPollIsLoggedAndPollingGoesOn) {
  ScopedVirtualClock clock;
  LogCapture log;
  PollHost host;
  host.polling.inserted(true);
  clock->advance(1);
  // Set while run 1 is waiting, since the flag is read only after the answer arrives.
  host.throwNext = true;
  host.answer(0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogLevel::warning);
  EXPECT_EQ(log.lines[0].second, "[APP] ConnectionsView poll error: engine gone");
  clock->advance(1000);
  EXPECT_EQ(host.started, 2);
}

// Removal is final for this host: its waiting run is dropped as on an inactive page, and a later
// startPolling does nothing. The count of 1 is the run from before the removal.
TEST(ActivePolling, RemovedHostStopsAndItsRunInFlightAppliesNothing) {
  RunningPoll running;
  auto& clock = running.clock;
  auto& host = running.host;
  host.polling.removed();
  host.answer(0);
  EXPECT_EQ(host.applied, 0);
  EXPECT_EQ(clock->pendingTimers(), 0u);
  host.polling.startPolling();  // no longer mounted
  EXPECT_EQ(host.started, 1);
}

// A deferred change is tied to its owner's lifetime: deleting the owner before the event loop runs
// drops the change. An immediate one runs inside the call, and a null owner makes even that one do
// nothing.
TEST(SafeUpdate, DeferredChangeOfAGoneOwnerDoesNothing) {
  int applied = 0;
  auto owner = std::make_unique<QObject>();
  safeUpdate(owner.get(), [&] { ++applied; });
  owner.reset();
  settle();
  EXPECT_EQ(applied, 0);
  QObject alive;
  safeUpdate(
      &alive, [&] { ++applied; }, /*immediate=*/true);
  EXPECT_EQ(applied, 1);
  safeUpdate(&alive, [&] { ++applied; });
  EXPECT_EQ(applied, 1);
  settle();
  EXPECT_EQ(applied, 2);
  safeUpdate(
      nullptr, [&] { ++applied; }, true);
  EXPECT_EQ(applied, 2);
}

// ---- render pause

namespace {
// Stands in for the window: it keeps the last on or off state and counts the frames asked for, so
// the pause logic can be checked without drawing.
struct FakeGate : FrameGate {
  bool enabled = true;
  int frames = 0;
  void setFramesEnabled(bool e) override { enabled = e; }
  void scheduleFrame() override { ++frames; }
};
}  // namespace

TEST(Render, StateTable) {
  // Each row: what happens, the time it takes, then the expected state.
  enum Op { pause, resume, forceResume, active, wait };
  struct Row {
    // The fields paused and frames are the state expected after the step. The frame count is a
    // running total for the case, and ms is used by wait alone.
    Op op;
    std::int64_t ms;
    bool paused;
    int frames;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    // The complete list of log lines for the case, compared once at the end, so a repeated or
    // missing line fails too.
    std::vector<QString> log;
  } cases[] = {
      {"minimised and restored within 5 s never pauses",
       {{pause, 0, false, 0}, {wait, 4000, false, 0}, {resume, 0, false, 0}, {wait, 10000, false, 0}},
       {}},
      {"many pauses pause once, 5 s after the first",
       {{pause, 0, false, 0},
        {wait, 3000, false, 0},
        {pause, 0, false, 0},
        {wait, 1999, false, 0},
        {wait, 1, true, 0},
        {pause, 0, true, 0},
        {wait, 6000, true, 0}},
       {"[APP] pause"}},
      {"resume while running only cancels", {{resume, 0, false, 0}, {resume, 0, false, 0}}, {}},
      {"force resume while running asks for one frame", {{forceResume, 0, false, 1}}, {}},
      {"resume brings back frames and logs once",
       {{pause, 0, false, 0}, {wait, 5000, true, 0}, {resume, 0, false, 1}, {resume, 0, false, 1}},
       {"[APP] pause", "[APP] resume"}},
      {"force resume while paused resumes",
       {{pause, 0, false, 0}, {wait, 5000, true, 0}, {forceResume, 0, false, 1}},
       {"[APP] pause", "[APP] resume"}},
      {"active while paused renders and pauses again 5 s later",
       {{pause, 0, false, 0}, {wait, 5000, true, 0}, {active, 0, false, 1}, {wait, 4999, false, 1}, {wait, 1, true, 1}},
       {"[APP] pause", "[APP] resume", "[APP] pause"}},
      {"active keeps the deadline of a pending pause",
       {{pause, 0, false, 0}, {wait, 3000, false, 0}, {active, 0, false, 0}, {wait, 2000, true, 0}},
       {"[APP] pause"}},
  };
  for (const auto& c : cases) {
    // Every case gets its own clock, log and throttler, so no pending pause or running total leaks
    // into the next one. The clock comes first because the pause timers depend on it.
    ScopedVirtualClock clock;
    LogCapture log;
    Throttler throttler;
    FakeGate gate;
    Render render(gate, throttler);
    for (const auto& row : c.rows) {
      switch (row.op) {
        case pause:
          render.pause();
          break;
        case resume:
          render.resume();
          break;
        case forceResume:
          render.forceResume();
          break;
        case active:
          render.active();
          break;
        case wait:
          // The 5 s run from the first pause: 3000 + 1999 ms is one short, and the next 1 ms
          // pauses. In the last case the call to active at 3000 leaves the deadline alone, so 2000
          // more are enough.
          clock->advance(row.ms);
          break;
      }
      EXPECT_EQ(render.isPaused(), row.paused) << c.name;
      EXPECT_EQ(gate.enabled, !row.paused) << c.name;
      EXPECT_EQ(gate.frames, row.frames) << c.name;
    }
    EXPECT_EQ(log.texts(), c.log) << c.name;
  }
}

TEST(Render, TriggersFollowTheWindowAndTray) {
  ScopedVirtualClock clock;
  LogCapture log;
  Throttler throttler;
  FakeGate gate;
  Render render(gate, throttler);
  bool exiting = false;
  // The exit state is asked through a callback, so changing the local flag later takes effect
  // without rebuilding the triggers.
  RenderTriggers triggers(render, [&] { return exiting; });

  triggers.windowHidden();
  clock->advance(5000);
  EXPECT_TRUE(render.isPaused());
  triggers.windowShown();
  EXPECT_FALSE(render.isPaused());

  // Focus lost pauses, unless the application is exiting.
  triggers.windowFocusChanged(false);
  clock->advance(5000);
  EXPECT_TRUE(render.isPaused());
  exiting = true;
  // While exiting, a focus change is ignored in both directions: gaining focus does not resume
  // either, and the pause from before stays.
  triggers.windowFocusChanged(true);
  EXPECT_TRUE(render.isPaused());
  exiting = false;

  // Hover resumes at most once per 200 ms.
  triggers.pointerHovered();
  EXPECT_FALSE(render.isPaused());
  triggers.windowMinimized();
  clock->advance(5000);
  ASSERT_TRUE(render.isPaused());
  triggers.pointerHovered();  // 5000 ms later: resumes
  EXPECT_FALSE(render.isPaused());
  triggers.windowMinimized();
  clock->advance(5000);
  ASSERT_TRUE(render.isPaused());

  // A tray entry renders now and pauses again later.
  triggers.trayEntryChosen();
  EXPECT_FALSE(render.isPaused());
  // Choosing a tray entry also arms a new pause. No other trigger follows, yet 5000 ms later
  // rendering is off again.
  clock->advance(5000);
  EXPECT_TRUE(render.isPaused());
  triggers.trayPressed();
  EXPECT_FALSE(render.isPaused());
}

TEST(Render, HoverWithin200MsIsIgnored) {
  ScopedVirtualClock clock;
  LogCapture log;
  Throttler throttler;
  FakeGate gate;
  Render render(gate, throttler);
  RenderTriggers triggers(render, {});
  // The first hover passes and starts the 200 ms window, although there is nothing to resume. The
  // hover at 100 ms falls inside it; if it were handled it would cancel the pause, which is due
  // 100 + 4900 = 5000 ms after minimising.
  triggers.pointerHovered();
  triggers.windowMinimized();
  clock->advance(100);
  triggers.pointerHovered();  // ignored: the pending pause stays
  clock->advance(4900);
  EXPECT_TRUE(render.isPaused());
}

TEST(Render, WindowGateHoldsUpdateRequestsWhileFramesAreOff) {
  QQuickWindow window;
  WindowFrameGate gate(&window);
  QEvent update(QEvent::UpdateRequest);
  QEvent other(QEvent::Expose);
  EXPECT_FALSE(gate.eventFilter(&window, &update));
  gate.setFramesEnabled(false);
  // A true result tells Qt that the event is dealt with, so the window does not get it and draws
  // nothing. Only update requests are held; expose and other window events must pass for the
  // window to keep its state.
  EXPECT_TRUE(gate.eventFilter(&window, &update));
  EXPECT_FALSE(gate.eventFilter(&window, &other));
  gate.setFramesEnabled(true);
  EXPECT_FALSE(gate.eventFilter(&window, &update));
}
