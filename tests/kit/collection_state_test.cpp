// The collections' state objects: the bar chart's texts, the carousel's clock on a
// virtual clock, the pull-to-refresh gesture, and the panel list base against a
// fake page fetcher whose answers the test gives in any order.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <stdexcept>

#include "base/async.h"
#include "base/clock.h"
#include "kit/collection/collection_qml.h"
#include "kit/collection/panel_list_model.h"
#include "l10n/app_localizations.h"

using namespace qor::kit;

namespace {

QVariantMap bar(const QString& label, double value) { return {{"label", label}, {"value", value}}; }

}  // namespace

TEST(BarChartState, BarsAreFractionsOfTheRoundTopWithTheirTexts) {
  BarChartState chart;
  chart.setUnit(BarChartState::Bytes);
  const double MB = 1024.0 * 1024;
  chart.setValues({bar("06-01", 300 * MB), bar("06-02", 700 * MB), bar("06-03", -4)});
  // The largest bar, 700MB, gives a rough step of 175MB, rounded up to 200MB, and so a top of
  // 800MB. The fractions below are measured against that top and not against the largest bar.
  EXPECT_DOUBLE_EQ(chart.max(), 800 * MB);
  ASSERT_EQ(chart.count(), 3);
  const QVariantMap second = chart.bars()[1].toMap();
  EXPECT_DOUBLE_EQ(second["fraction"].toDouble(), 700.0 / 800);
  EXPECT_EQ(second["text"].toString(), "700MB");
  EXPECT_DOUBLE_EQ(chart.bars()[2].toMap()["fraction"].toDouble(), 0) << "a negative value draws nothing";
  QStringList ticks;
  for (const QVariant& t : chart.ticks()) ticks << t.toMap()["text"].toString();
  EXPECT_EQ(ticks, QStringList({"0B", "200MB", "400MB", "600MB", "800MB"}));
  // The sum stays below 1024MB and so keeps the MB unit. The -4 is four bytes, too little to show
  // in this text.
  EXPECT_EQ(chart.totalText(), "1000MB");
}

TEST(BarChartState, TheSummaryNamesTitleTotalAndEveryBar) {
  BarChartState chart;
  chart.setTitle("Traffic");
  chart.setTotalLabel("Total");
  // Without values the total is left out although its label is set, so the summary does not
  // announce a total of nothing.
  EXPECT_EQ(chart.summary(), "Traffic");  // nothing to sum yet
  chart.setValues({bar("Mon", 2), bar("Tue", 3.5)});
  EXPECT_EQ(chart.summary(), "Traffic, Total 5.5, Mon 2, Tue 3.5");
  EXPECT_EQ(chart.barText(1), "Tue 3.5");
  EXPECT_EQ(chart.barText(7), "");
}

class CarouselStateTest : public ::testing::Test {
 protected:
  // As a fixture member the clock exists before the test body runs and outlives the carousels made
  // there, so their timing stays on virtual time until they are destroyed.
  qor::ScopedVirtualClock clock;
};

TEST_F(CarouselStateTest, StepsWrapAround) {
  struct Case {
    int index, count, delta, expected;
  };
  // The remainder operator in C++ keeps the sign, so a step back needs care: 0 - 1 must become 2,
  // and 1 - 7 = -6 must become 0 with three pages. A count of 0 returns 0 instead of dividing by
  // zero.
  for (const Case& c :
       {Case{0, 3, 1, 1}, Case{2, 3, 1, 0}, Case{0, 3, -1, 2}, Case{1, 3, -7, 0}, Case{0, 1, 1, 0}, Case{4, 0, 1, 0}})
    EXPECT_EQ(CarouselState::stepIndex(c.index, c.count, c.delta), c.expected) << c.index << "+" << c.delta;
}

TEST_F(CarouselStateTest, AdvancesEveryIntervalAndLoops) {
  CarouselState s;
  s.setInterval(1000);
  s.setCount(3);
  QSignalSpy advanced(&s, &CarouselState::advanced);
  EXPECT_TRUE(s.running());
  clock->advance(999);
  EXPECT_EQ(s.currentIndex(), 0);
  clock->advance(1);
  EXPECT_EQ(s.currentIndex(), 1);
  // Two more intervals pass in a single advance, and both must take effect: 1 to 2, then 2 to 0.
  // With the first step that makes three signals, the wrap included.
  clock->advance(2000);
  EXPECT_EQ(s.currentIndex(), 0) << "past the last page it starts again";
  EXPECT_EQ(advanced.count(), 3);
}

TEST_F(CarouselStateTest, PausesWhileHoveredFocusedOrHiddenAndThenWaitsAWholeInterval) {
  using Setter = void (CarouselState::*)(bool);
  struct Case {
    const char* what;
    Setter set;
    // The argument that pauses: hovering and focus pause on true, while setShown() pauses on
    // false. The loop passes its negation to resume.
    bool pausedWhen;
  };
  for (const Case& c :
       {Case{"hovered", &CarouselState::setHovered, true}, Case{"focused", &CarouselState::setFocused, true},
        Case{"hidden", &CarouselState::setShown, false}}) {
    CarouselState s;
    s.setInterval(1000);
    s.setCount(3);
    // With 600 of the 1000 already gone, a timer that merely resumed would step 400 after the
    // pause ends, and the check at 999 below would catch it.
    clock->advance(600);
    (s.*c.set)(c.pausedWhen);
    EXPECT_TRUE(s.paused()) << c.what;
    EXPECT_FALSE(s.running()) << c.what;
    clock->advance(5000);
    EXPECT_EQ(s.currentIndex(), 0) << c.what;
    (s.*c.set)(!c.pausedWhen);
    clock->advance(999);
    EXPECT_EQ(s.currentIndex(), 0) << c.what << ": the interval starts again, it does not resume";
    clock->advance(1);
    EXPECT_EQ(s.currentIndex(), 1) << c.what;
  }
}

TEST_F(CarouselStateTest, AUserChoiceStartsTheIntervalAgain) {
  CarouselState s;
  s.setInterval(1000);
  s.setCount(4);
  clock->advance(800);
  // Selecting at 800 moves the next step from 1000 to 1800. At 1600 page 2 still shows, and the
  // 200 after that bring page 3.
  s.select(2);
  clock->advance(800);
  EXPECT_EQ(s.currentIndex(), 2);
  clock->advance(200);
  EXPECT_EQ(s.currentIndex(), 3);
  clock->advance(700);
  // This setter restarts the interval as select() does. Without that, the 700 already waited would
  // leave 300 and the page would change during the 999 below.
  s.setCurrentIndex(1);  // a swipe that settled
  clock->advance(999);
  EXPECT_EQ(s.currentIndex(), 1);
  s.previous();
  EXPECT_EQ(s.currentIndex(), 0);
  s.previous();
  EXPECT_EQ(s.currentIndex(), 3);
}

TEST_F(CarouselStateTest, OnePageNeitherLoopsNorAdvances) {
  CarouselState s;
  s.setInterval(1000);
  s.setCount(1);
  EXPECT_FALSE(s.looping());
  EXPECT_FALSE(s.running());
  s.next();
  s.previous();
  clock->advance(10000);
  EXPECT_EQ(s.currentIndex(), 0);
  s.setCount(2);  // a second page arrives: now it moves
  EXPECT_TRUE(s.running());
  clock->advance(1000);
  EXPECT_EQ(s.currentIndex(), 1);
  // The index was 1 and would point past the end, so shrinking the count has to pull it back to 0
  // as well as stop the timer.
  s.setCount(1);  // and goes: back on the only page, still
  EXPECT_EQ(s.currentIndex(), 0);
  EXPECT_FALSE(s.running());
  // The application clock is the fixture's virtual one: 10000 and 1000 were advanced, and no real
  // time was added.
  EXPECT_EQ(qor::clock().elapsedMillis(), 11000);
}

TEST_F(CarouselStateTest, NoIntervalNoSteps) {
  CarouselState s;
  s.setCount(3);
  // An interval of 0 switches the automatic steps off even with three pages. dotName() below does
  // not depend on the timer; it counts from one, so index 1 of 3 reads 2/3.
  s.setInterval(0);
  EXPECT_FALSE(s.running());
  clock->advance(60000);
  EXPECT_EQ(s.currentIndex(), 0);
  EXPECT_EQ(s.dotName(1), "2/3");
}

namespace {

// Runs a pull: press, pull to each distance in turn, let go.
int pull(PullRefreshState& s, std::initializer_list<double> distances, bool resetBeforeRelease = false) {
  // The spy lives for one pull, so the result counts the refreshes of this pull alone even when a
  // test runs several on the same state.
  QSignalSpy refreshes(&s, &PullRefreshState::refresh);
  s.setDragging(true);
  for (const double d : distances) s.setDistance(d);
  // Here the distance falls to 0 while the drag is still reported as active, the order of events
  // when the content snaps back before the release arrives.
  if (resetBeforeRelease) s.setDistance(0);
  s.setDragging(false);
  // Brings the content to rest, so that the next pull on the same state starts from 0.
  s.setDistance(0);
  return static_cast<int>(refreshes.count());
}

}  // namespace

TEST(PullRefreshState, LettingGoPastTheThresholdRefreshesOnce) {
  PullRefreshState s;
  s.setThreshold(64);
  EXPECT_EQ(pull(s, {10, 40, 70}), 1);
  EXPECT_EQ(pull(s, {10, 40, 63}), 0) << "short of the threshold";
  EXPECT_EQ(pull(s, {30, 90, 40}), 0) << "pulled back before letting go";
  // The state has to tell two falls apart: 90 to 40 is the user pulling back and cancels, while 90
  // straight to 0 is the view snapping back and still refreshes.
  EXPECT_EQ(pull(s, {30, 90}, true), 1) << "the view put the content back before it reported the release";
  EXPECT_FALSE(s.armed());
}

TEST(PullRefreshState, ProgressAndArmingFollowThePull) {
  PullRefreshState s;
  s.setThreshold(80);
  s.setDragging(true);
  s.setDistance(40);
  EXPECT_DOUBLE_EQ(s.progress(), 0.5);
  EXPECT_FALSE(s.armed());
  s.setDistance(200);
  // 200 / 80 would be 2.5; progress is capped at 1 however far the pull goes.
  EXPECT_DOUBLE_EQ(s.progress(), 1);
  EXPECT_TRUE(s.armed());
  s.setDistance(-30);  // content scrolled the other way: no pull
  EXPECT_DOUBLE_EQ(s.distance(), 0);
}

TEST(PullRefreshState, NoSecondRefreshWhileOneRuns) {
  PullRefreshState s;
  QSignalSpy refreshes(&s, &PullRefreshState::refresh);
  // request() asks for a refresh without a pull, and its result says whether it was accepted. The
  // refreshing flag is then set from outside, here by the test in the role of the owner.
  EXPECT_TRUE(s.request());
  s.setRefreshing(true);
  EXPECT_FALSE(s.request());
  EXPECT_EQ(pull(s, {100}), 0);
  // The distance is back at 0 by now; progress stays full because a refresh is running.
  EXPECT_DOUBLE_EQ(s.progress(), 1);
  s.setRefreshing(false);
  EXPECT_EQ(pull(s, {100}), 1);
  // One signal came from the accepted request() and one from the last pull. The refused request
  // and the pull during the refresh added none.
  EXPECT_EQ(refreshes.count(), 2);
}

// ---------------------------------------------------------------------------
// The panel list base.

namespace {

struct Answer {
  std::vector<QString> rows;
  bool hasMore = false;
};

// Every fetch waits until the test answers or fails it, in any order.
class FakeList : public PanelListModel {
 public:
  using PanelListModel::Page;
  struct Pending {
    int page;
    qor::async::Shared<Page> reply;
  };
  // One entry for each fetch in the order asked, kept after it is answered, so a test can address
  // an old fetch by its index even when newer ones exist.
  std::vector<Pending> asked;

  void answer(std::size_t which, Answer a) {
    Page p;
    // The key has to equal the name in roleNames(), since data() finds a row's value through the
    // role's name.
    for (const QString& text : a.rows) p.rows.push_back({{"text", text}});
    p.hasMore = a.hasMore;
    asked.at(which).reply.resolve(std::move(p));
  }
  void fail(std::size_t which, std::exception_ptr e) { asked.at(which).reply.reject(std::move(e)); }
  // Reads through data() as a view would, so the checks on rows also cover the role lookup.
  QStringList texts() const {
    QStringList out;
    for (int i = 0; i < rowCount(); ++i) out << data(index(i), Qt::UserRole + 1).toString();
    return out;
  }
  QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "text"}}; }

 protected:
  QCoro::Task<Page> fetchPage(int page) override {
    qor::async::Shared<Page> reply;
    // The handle is a shared one: resolving the copy stored here wakes the co_await on the local
    // below. It is stored before the coroutine suspends, and a QCoro task runs at once up to its
    // first suspension, so tests can look at the list right after refresh().
    asked.push_back({page, reply});
    co_return co_await reply;
  }
};

std::exception_ptr failure(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

}  // namespace

class PanelListTest : public ::testing::Test {
 protected:
  // The message for a failure without a text of its own comes from l10n(), so a language is loaded
  // before each test.
  void SetUp() override { qor::AppLocalizations::load(u"en"); }
};

TEST_F(PanelListTest, ARefreshDropsTheAnswerOfTheOneBeforeIt) {
  FakeList list;
  list.refresh();
  list.refresh();
  ASSERT_EQ(list.asked.size(), 2u);
  // The newer fetch is answered first. Its rows are in place as soon as the reply resolves, so the
  // checks need no event loop.
  list.answer(1, {{"new"}, true});
  EXPECT_FALSE(list.loading());
  list.answer(0, {{"old", "older"}, false});  // late, and stale
  EXPECT_EQ(list.texts(), QStringList({"new"}));
  EXPECT_TRUE(list.canLoadMore()) << "the current answer's page count holds";

  list.refresh();
  list.fail(2, failure("late failure"));  // nothing newer: this one counts
  EXPECT_EQ(list.error(), "late failure");
  list.refresh();
  list.refresh();
  // Fetch 4 is still waiting, so the failure of fetch 3 must neither end the loading state nor
  // replace the older message.
  list.fail(3, failure("stale failure"));
  EXPECT_TRUE(list.loading());
  EXPECT_EQ(list.error(), "late failure") << "a stale failure changes nothing";
}

TEST_F(PanelListTest, AFailureKeepsTheRowsAndRetryRunsItAgain) {
  FakeList list;
  list.refresh();
  list.answer(0, {{"a", "b"}, true});
  list.loadMore();
  list.fail(1, failure("Network request failed"));
  EXPECT_EQ(list.error(), "Network request failed");
  EXPECT_EQ(list.texts(), QStringList({"a", "b"}));
  // The phase stays on the rows because there is something to show; a failure takes the phase over
  // when there are no rows, as in the next test.
  EXPECT_EQ(list.phase(), PanelListModel::Rows);

  list.loadMore();  // held at the end: no new ask until a retry
  EXPECT_EQ(list.asked.size(), 2u);
  // retry() repeats what failed: the load of page 2 here, but a refresh from the first page when
  // the first load failed.
  list.retry();
  ASSERT_EQ(list.asked.size(), 3u);
  EXPECT_EQ(list.asked[2].page, 2) << "the retry asks for the page that failed";
  EXPECT_EQ(list.error(), "Network request failed") << "the error stands until an answer";
  list.answer(2, {{"c"}, false});
  EXPECT_EQ(list.error(), "");
  EXPECT_EQ(list.texts(), QStringList({"a", "b", "c"}));
  EXPECT_FALSE(list.canLoadMore());
}

TEST_F(PanelListTest, AFirstLoadThatFailsShowsTheErrorAndRetryRefreshes) {
  FakeList list;
  EXPECT_EQ(list.phase(), PanelListModel::Idle);
  list.refresh();
  EXPECT_EQ(list.phase(), PanelListModel::Loading);
  // The thrown value is an int and not a std::exception, so there is no what() to show and the
  // localized text takes its place.
  list.fail(0, std::make_exception_ptr(42));  // no text of its own
  EXPECT_EQ(list.phase(), PanelListModel::Failed);
  EXPECT_EQ(list.error(), qor::l10n().loadingFailed());
  // No rows is not the same as empty: an empty list means an answer came and held nothing, which
  // is checked after the retry below.
  EXPECT_FALSE(list.empty());
  list.retry();
  ASSERT_EQ(list.asked.size(), 2u);
  EXPECT_EQ(list.asked[1].page, PanelListModel::kFirstPage);
  list.retry();  // pressed twice: the refresh in flight is enough
  EXPECT_EQ(list.asked.size(), 2u);
  list.answer(1, {{}, false});
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.phase(), PanelListModel::Empty);
}

TEST_F(PanelListTest, OneLoadMoreAtATimeAndOnlyWhileMoreFollows) {
  FakeList list;
  list.loadMore();  // nothing loaded yet
  EXPECT_TRUE(list.asked.empty());
  list.refresh();
  list.loadMore();  // the refresh is in flight
  EXPECT_EQ(list.asked.size(), 1u);
  list.answer(0, {{"1"}, true});
  // The first argument is what is left to scroll and the second the viewport's size. With the same
  // 400, a remainder of 500 asks for nothing and 150 does.
  list.loadMoreNearEnd(500, 400);  // far from the end
  EXPECT_EQ(list.asked.size(), 1u);
  list.loadMoreNearEnd(150, 400);
  list.loadMoreNearEnd(100, 400);
  list.loadMore();
  ASSERT_EQ(list.asked.size(), 2u) << "the end reached three times, one ask";
  EXPECT_TRUE(list.loadingMore());
  EXPECT_EQ(list.asked[1].page, 2);
  list.answer(1, {{"2"}, false});
  list.loadMore();
  EXPECT_EQ(list.asked.size(), 2u) << "the last page came";
  EXPECT_EQ(list.texts(), QStringList({"1", "2"}));
}

TEST_F(PanelListTest, ALoadMoreOvertakenByARefreshIsDropped) {
  FakeList list;
  list.refresh();
  list.answer(0, {{"a"}, true});
  list.loadMore();
  list.refresh();
  // The refresh cancels the pending page at once, without waiting for its answer. Fetch 1 is that
  // page and fetch 2 the refresh, so answering 1 must not append its row to a list about to be
  // replaced.
  EXPECT_FALSE(list.loadingMore());
  list.answer(1, {{"stale page 2"}, true});
  EXPECT_EQ(list.texts(), QStringList({"a"}));
  list.answer(2, {{"b", "c"}, true});
  EXPECT_EQ(list.texts(), QStringList({"b", "c"}));
  list.loadMore();
  ASSERT_EQ(list.asked.size(), 4u);
  EXPECT_EQ(list.asked[3].page, 2) << "page numbers start again with the refresh";
}

TEST_F(PanelListTest, ResetAndAppendTellTheViews) {
  FakeList list;
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
  QSignalSpy counts(&list, &PanelListModel::countChanged);
  list.refresh();
  list.answer(0, {{"a", "b"}, true});
  list.loadMore();
  list.answer(1, {{"c"}, true});
  // The first page arrives as a model reset, while a further page is announced as an insertion,
  // which lets a view keep its scroll position and delegates.
  EXPECT_EQ(resets.count(), 1);
  ASSERT_EQ(inserts.count(), 1);
  // The signal's arguments are parent, first and last; one row appended after two gives first and
  // last both 2.
  EXPECT_EQ(inserts[0][1].toInt(), 2);
  EXPECT_EQ(inserts[0][2].toInt(), 2);
  EXPECT_EQ(counts.count(), 2);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.data(list.index(2), Qt::UserRole + 1).toString(), "c");
  EXPECT_FALSE(list.data(list.index(2), Qt::DisplayRole).isValid()) << "a role the list does not name";
  EXPECT_FALSE(list.data(list.index(3), Qt::UserRole + 1).isValid());
}

TEST_F(PanelListTest, AnAnswerAfterTheListIsGoneIsIgnored) {
  auto list = std::make_unique<FakeList>();
  list->refresh();
  // The handle is copied out because the list of pending fetches is destroyed together with the
  // model.
  auto reply = list->asked[0].reply;
  list.reset();
  FakeList::Page page;
  page.rows = {{{"text", "late"}}};
  // Resolving now would resume a fetch whose model is gone. There is no object left to inspect, so
  // the test passes by getting through this call without a crash.
  reply.resolve(std::move(page));  // must not touch the deleted list
  SUCCEED();
}
