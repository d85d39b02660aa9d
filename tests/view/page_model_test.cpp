// The page-model base and the panel-data loader, on the virtual clock: work that
// outlives its page, busy, failures shown as notices, stale answers, silent
// refreshes, polling bound to the loader's life, and rows that change in place.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <QSignalSpy>

#include "base/async.h"
#include "base/clock.h"
#include "base/failure.h"
#include "base/record.h"
#include "kit/collection/panel_list_model.h"
#include "l10n/app_localizations.h"
#include "support/fake_presenter.h"
#include "view/page_model.h"

namespace qor::view {
namespace {

using kit::PanelListModel;
using kit::PanelLoader;

// A page model whose work waits until the test answers it.
class WaitingPage : public PageModel {
 public:
  using PageModel::PageModel;
  // Copies share one answer: the work waits on its own copy while the test resolves this one. A
  // resolved reply stays answered, so tests assign a fresh one before a run that has to wait.
  async::Shared<int> reply;
  int written = 0;  // what the work wrote on the page
  // Counted outside the page: it must be readable once the page is gone.
  std::shared_ptr<int> resumedAt = std::make_shared<int>(0);
  // Hands back what run() says: true when the work started, false when another run was in flight.
  bool start(QString failedText = {}) {
    return run(
        [this, reply = reply, resumed = resumedAt](Alive alive) -> QCoro::Task<> {
          // The reply and the counter are captured by value, so the work can finish its wait and
          // count itself after the page is destroyed. Only `this` depends on the page.
          const int value = co_await reply;
          ++*resumed;
          // The order matters: the counter lives outside the page and may be touched first, while
          // `written` is reached through `this` and must stay behind this check.
          if (!alive) co_return;
          written = value;
        },
        std::move(failedText));
  }
  // The same work, awaited.
  QCoro::Task<bool> startAndWait() {
    Work work = [this, reply = reply, resumed = resumedAt](Alive alive) -> QCoro::Task<> {
      const int value = co_await reply;
      ++*resumed;
      if (!alive) co_return;
      written = value;
    };
    // This function is no coroutine, so its local `work` ends when it returns. Moving it into the
    // call hands it over to the run, which outlasts this frame.
    return runAndWait(std::move(work));
  }
};

class PageModelTest : public ::testing::Test {
 protected:
  // The expected notices and loader errors come from l10n(), so a language is loaded before each
  // test of this fixture.
  void SetUp() override { AppLocalizations::load(u"en"); }
  test::FakePresenter presenter;
};

TEST_F(PageModelTest, RunIsBusyUntilItsWorkEndsAndRefusesASecondMeanwhile) {
  WaitingPage page(nullptr, &presenter);
  // Two signals are expected further down: one when the run starts and one when it ends. The
  // refused start adds none, and the count is read before the last start could add a third.
  QSignalSpy busy(&page, &PageModel::busyChanged);
  EXPECT_TRUE(page.start());
  EXPECT_TRUE(page.busy());
  EXPECT_FALSE(page.start()) << "a second run while one is in flight";
  // Resolving resumes the waiting work within this call, so the next lines can check the result
  // without spinning an event loop.
  page.reply.resolve(7);
  EXPECT_FALSE(page.busy());
  EXPECT_EQ(page.written, 7);
  EXPECT_EQ(busy.count(), 2);
  page.reply = async::Shared<int>();
  EXPECT_TRUE(page.start()) << "free again once the first ended";
}

// The awaited run is the same run: busy while it works, refused while another runs,
// and its caller resumes only once the work has ended, the page gone or not.
TEST_F(PageModelTest, AnAwaitedRunEndsWithItsWorkAndIsTheOneRunOfThePage) {
  // Held by pointer so that the last part of the test can destroy the page while its run is still
  // waiting.
  auto page = std::make_unique<WaitingPage>(nullptr, &presenter);
  // Three states are told apart: empty while the caller is still suspended, true when the run
  // started and ended, false when it was refused.
  std::optional<bool> started;
  auto waiting = async::spawn([&]() -> QCoro::Task<> { started = co_await page->startAndWait(); });
  EXPECT_TRUE(page->busy());
  EXPECT_FALSE(started.has_value()) << "the caller waits for the work";
  EXPECT_FALSE(page->start()) << "a run while the awaited one is in flight";
  page->reply.resolve(5);
  EXPECT_EQ(started, std::optional<bool>(true));
  EXPECT_EQ(page->written, 5);
  EXPECT_FALSE(page->busy());

  page->reply = async::Shared<int>();
  EXPECT_TRUE(page->start());
  std::optional<bool> refused;
  // The refused await completes at once with false, although the reply of the running work is
  // still open.
  auto second = async::spawn([&]() -> QCoro::Task<> { refused = co_await page->startAndWait(); });
  EXPECT_EQ(refused, std::optional<bool>(false)) << "nothing started while a run is in flight";
  // Ends the plain run, so the page is free for the third part. Without it that await would be
  // refused as well.
  page->reply.resolve(1);

  page->reply = async::Shared<int>();
  // Taken before the page is destroyed, because the page's own handle goes with it and the test
  // still has to answer the work.
  auto reply = page->reply;
  // Clears the true left by the first part. Otherwise the final check would pass even if the
  // caller never resumed.
  started.reset();
  auto third = async::spawn([&]() -> QCoro::Task<> { started = co_await page->startAndWait(); });
  page.reset();
  reply.resolve(2);
  EXPECT_EQ(started, std::optional<bool>(true)) << "the caller resumes after the page went";
}

TEST_F(PageModelTest, WorkThatComesBackAfterThePageWentWritesNothing) {
  auto page = std::make_unique<WaitingPage>(nullptr, &presenter);
  auto reply = page->reply;
  // The shared counter is copied out for the same reason as the reply: it is read after the page
  // is gone.
  auto resumed = page->resumedAt;
  page->start();
  page.reset();
  reply.resolve(3);  // must neither touch the page nor crash
  // `written` cannot be read any more, so the counter shows that the work resumed at all. A work
  // that was simply dropped would leave it at 0.
  EXPECT_EQ(*resumed, 1) << "the work did come back, and stopped at its check";
  EXPECT_TRUE(presenter.notices.empty());
}

TEST_F(PageModelTest, AFailureThatEscapesTheWorkIsAnErrorNoticeOfItsOwnTextOrTheGivenOne) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    // The whole list of notices is compared, so an empty list means that the failure must show
    // nothing.
    std::vector<QString> shown;
  };
  const QString fallback = l10n().loadingFailed();
  // A failure's own text wins over the fallback, an empty text or a read error takes the fallback,
  // and a cancelled failure stays silent even though it carries the text "x".
  const Case cases[] = {
      {"own text",
       std::make_exception_ptr(Failure(FailureKind::refused, QStringLiteral("Plan sold out"))),
       {QStringLiteral("Plan sold out")}},
      {"no text of its own", std::make_exception_ptr(Failure(FailureKind::status, QString(), 502)), {fallback}},
      {"a read that failed", std::make_exception_ptr(JsonReadError("$.data: expected an object")), {fallback}},
      {"given up on purpose", std::make_exception_ptr(Failure(FailureKind::cancelled, QStringLiteral("x"))), {}},
  };
  for (const auto& k : cases) {
    // The presenter is shared by the cases and gathers notices, so the previous case's notice has
    // to go before the next comparison.
    presenter.notices.clear();
    WaitingPage page(nullptr, &presenter);
    page.start(fallback);
    // The failure is thrown at the co_await inside the work, which does not catch it. It therefore
    // reaches run(), which has to show the notice and also clear busy.
    page.reply.reject(k.failure);
    EXPECT_EQ(presenter.notices, k.shown) << k.name;
    EXPECT_FALSE(page.busy()) << k.name;
  }
}

// A page that follows its loader: failures read as a failed panel load reads.
class FollowingPage : public PageModel {
 public:
  // The page gets no presenter here; the text under test is read from the loader's error().
  explicit FollowingPage(kit::PanelLoader* loader) : PageModel(nullptr, nullptr) { follow(loader); }
};

TEST_F(PageModelTest, AFollowedLoaderReadsATimeOutAndAFailedConnectionAsTheNetworkTexts) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    QString error;
  };
  // For connection and time-out failures the kind decides: the retry text of the first case is
  // replaced by the localized one. A refused failure keeps its own words.
  const Case cases[] = {
      {"recovery that could not reach the panel",
       std::make_exception_ptr(Failure(FailureKind::connection, QStringLiteral("Request failed, retried 3 times"))),
       l10n().networkConnectionFailed()},
      {"a time-out", std::make_exception_ptr(Failure(FailureKind::timeout, QString())),
       l10n().networkConnectionTimeout()},
      {"the panel's words", std::make_exception_ptr(Failure(FailureKind::refused, QStringLiteral("Plan sold out"))),
       QStringLiteral("Plan sold out")},
  };
  for (const auto& k : cases) {
    async::Shared<int> reply;
    kit::PanelLoader loader;
    loader.setSource<int>(
        [reply] { return [](async::Shared<int> r) -> QCoro::Task<int> { co_return co_await r; }(reply); }, [](int) {});
    // Declared after the loader, so the page that follows it is destroyed first.
    FollowingPage page(&loader);
    loader.load();
    reply.reject(k.failure);
    EXPECT_EQ(loader.error(), k.error) << k.name;
  }
}

// --- The loader of one value -------------------------------------------------------

// The values a loader was asked for, each answered or failed by the test in any order.
struct Asked {
  // Kept in the order of the fetches: index 0 is the first one asked for. The size therefore
  // counts the fetches the loader has started.
  std::vector<async::Shared<QString>> replies;
  QCoro::Task<QString> next() {
    async::Shared<QString> reply;
    replies.push_back(reply);
    // The reply is passed as a parameter because a coroutine copies its parameters into its frame.
    // A capture would be read through the lambda object, which is gone once this statement ends.
    return [](async::Shared<QString> r) -> QCoro::Task<QString> { co_return co_await r; }(reply);
  }
};

struct ValuePage {
  Asked asked;
  std::optional<QString> shown;
  // Counts the answers that were placed, so an answer that should have been dropped is noticed
  // even when a later one overwrites its text.
  int places = 0;
  // Declared last, so it is destroyed before the members its callbacks write to. The pointer also
  // lets a test drop the loader alone and keep the replies.
  std::unique_ptr<PanelLoader> loader = std::make_unique<PanelLoader>();
  ValuePage() {
    loader->setFallbackText(QStringLiteral("Could not load"));
    // The callbacks fetch a value, place it, and tell whether it counts as empty. They capture
    // `this`, so a ValuePage has to stay where it was built.
    loader->setSource<QString>([this] { return asked.next(); },
                               [this](QString v) {
                                 shown = std::move(v);
                                 ++places;
                               },
                               [](const QString& v) { return v.isEmpty(); });
  }
};

std::exception_ptr refusedConnection() {
  return std::make_exception_ptr(Failure(FailureKind::connection, QStringLiteral("Network connection failed")));
}

TEST(PanelLoaderTest, TheNewestLoadDecidesAndAnAnswerAfterTheLoaderWentIsDropped) {
  ValuePage page;
  page.loader->load();
  page.loader->load();
  ASSERT_EQ(page.asked.replies.size(), 2u);
  // The answers come in reverse order: the second load is answered first and placed, then the
  // first load's answer must be dropped, which leaves `places` at 1.
  page.asked.replies[1].resolve(QStringLiteral("new"));
  page.asked.replies[0].resolve(QStringLiteral("old"));  // late and stale
  EXPECT_EQ(page.shown, QStringLiteral("new"));
  EXPECT_EQ(page.places, 1);
  EXPECT_EQ(page.loader->phase(), PanelLoader::Content);

  page.loader->load();
  // The third fetch is still open when the loader goes. Its answer comes back afterwards and must
  // not reach the page, which still exists.
  page.loader.reset();
  page.asked.replies[2].resolve(QStringLiteral("after"));
  EXPECT_EQ(page.shown, QStringLiteral("new"));
}

TEST(PanelLoaderTest, AFailedLoadKeepsWhatShowsAndRetryLoadsAgain) {
  ValuePage page;
  page.loader->load();
  page.asked.replies[0].reject(refusedConnection());
  // With nothing loaded yet, the failure becomes the phase. Further down a failure after "v1"
  // leaves the phase at Content and only sets the error.
  EXPECT_EQ(page.loader->phase(), PanelLoader::Failed);
  EXPECT_EQ(page.loader->error(), QStringLiteral("Network connection failed"));
  EXPECT_EQ(page.loader->failureKind(), FailureKind::connection);
  page.loader->retry();
  ASSERT_EQ(page.asked.replies.size(), 2u);
  EXPECT_TRUE(page.loader->loading());
  EXPECT_FALSE(page.loader->refreshing()) << "nothing shows yet";
  page.asked.replies[1].resolve(QStringLiteral("v1"));
  EXPECT_EQ(page.loader->error(), QString());

  page.loader->load();
  EXPECT_TRUE(page.loader->refreshing());
  page.asked.replies[2].reject(std::make_exception_ptr(Failure(FailureKind::status, QString(), 500)));
  EXPECT_EQ(page.loader->error(), QStringLiteral("Could not load")) << "no text of its own: the loader's";
  EXPECT_EQ(page.shown, QStringLiteral("v1"));
  EXPECT_EQ(page.loader->phase(), PanelLoader::Content);

  page.loader->load();
  // An empty string passes the third callback of the source, so this successful load ends in Empty
  // instead of Content.
  page.asked.replies[3].resolve(QString());
  EXPECT_TRUE(page.loader->empty());
  EXPECT_EQ(page.loader->phase(), PanelLoader::Empty);
}

TEST(PanelLoaderTest, ASilentRefreshShowsNoFlagGivesWayAndHidesItsFailureOverContent) {
  ValuePage page;
  page.loader->refreshSilently();
  page.asked.replies[0].reject(refusedConnection());
  EXPECT_EQ(page.loader->phase(), PanelLoader::Failed) << "nothing loaded yet: its failure shows";

  page.loader->load();
  page.asked.replies[1].resolve(QStringLiteral("v1"));
  page.loader->refreshSilently();
  EXPECT_FALSE(page.loader->loading());
  page.loader->refreshSilently();
  // The three are the first silent refresh, the load and the second silent refresh. The call just
  // above found one in flight and asked for nothing.
  EXPECT_EQ(page.asked.replies.size(), 3u) << "one fetch at a time";
  page.asked.replies[2].reject(refusedConnection());
  EXPECT_EQ(page.loader->error(), QString());
  EXPECT_EQ(page.shown, QStringLiteral("v1"));

  page.loader->refreshSilently();
  // A silent refresh gives way to a running fetch, but an explicit load does not wait: it starts
  // reply 4 and makes reply 3 stale.
  page.loader->load();  // the silent one is stale now
  page.asked.replies[3].resolve(QStringLiteral("silent"));
  page.asked.replies[4].resolve(QStringLiteral("loaded"));
  EXPECT_EQ(page.shown, QStringLiteral("loaded"));
  // Placed were "v1" and "loaded"; the "silent" answer was dropped although it came first.
  EXPECT_EQ(page.places, 2);
}

TEST(PanelLoaderTest, PollingTicksOnTheClockWhileActiveAndEndsWithTheLoader) {
  // Declared before the page, so the virtual clock is still in place when the loader and its timer
  // are destroyed.
  ScopedVirtualClock clock;
  ValuePage page;
  page.loader->load();
  page.asked.replies[0].resolve(QStringLiteral("v1"));
  page.loader->poll(15000);
  // One millisecond short of the interval nothing is fetched; the next millisecond brings the
  // first poll. Starting the poll does not fetch at once.
  clock->advance(14999);
  EXPECT_EQ(page.asked.replies.size(), 1u);
  clock->advance(1);
  ASSERT_EQ(page.asked.replies.size(), 2u);
  clock->advance(15000);
  EXPECT_EQ(page.asked.replies.size(), 2u) << "no second poll while one is out";
  page.asked.replies[1].resolve(QStringLiteral("v2"));

  page.loader->setActive(false);
  // Three intervals pass without a fetch. Once the loader is active again, one interval brings
  // exactly one fetch, so missed ticks are not made up.
  clock->advance(45000);
  EXPECT_EQ(page.asked.replies.size(), 2u) << "an inactive page is not polled";
  page.loader->setActive(true);
  clock->advance(15000);
  EXPECT_EQ(page.asked.replies.size(), 3u);
  page.asked.replies[2].resolve(QStringLiteral("v3"));

  // The count is compared as a difference: the loader must take exactly one timer with it,
  // whatever else is waiting on the clock.
  const std::size_t timers = clock->pendingTimers();
  page.loader.reset();
  EXPECT_EQ(clock->pendingTimers(), timers - 1);
  clock->advance(60000);
  EXPECT_EQ(page.asked.replies.size(), 3u);
}

// --- Rows that change in place -----------------------------------------------------

struct Row {
  int id;
  const char* text;
};

std::vector<QVariantMap> rowsOf(std::initializer_list<Row> rows) {
  std::vector<QVariantMap> out;
  for (const Row& r : rows) out.push_back({{"id", r.id}, {"text", QString::fromLatin1(r.text)}});
  return out;
}

struct KeyedList {
  std::vector<async::Shared<PanelListModel::Page>> replies;
  PanelListModel list;
  KeyedList() {
    // The order sets the role numbers: "text" comes second and is read below as Qt::UserRole + 2.
    list.setRoles({"id", "text"});
    list.setKeyRole("id");
    list.setPageSource([this](int) {
      async::Shared<PanelListModel::Page> reply;
      replies.push_back(reply);
      return [](async::Shared<PanelListModel::Page> r) -> QCoro::Task<PanelListModel::Page> {
        co_return co_await r;
      }(reply);
    });
  }
  void answer(std::vector<QVariantMap> rows) {
    // The refresh calls the page source, which appends a reply, so replies.back() is the fetch
    // just started. No other fetch may be open, since a silent refresh would then start nothing.
    list.loader()->refreshSilently();
    PanelListModel::Page page;
    page.rows = std::move(rows);
    replies.back().resolve(std::move(page));
  }
  QStringList texts() const {
    QStringList out;
    for (const auto& r : list.rows()) out << r.value("text").toString();
    return out;
  }
};

TEST(PanelListInPlace, ARefreshUpdatesMovesInsertsAndRemovesRowsByKeyWithoutAReset) {
  struct Case {
    const char* name;
    std::vector<QVariantMap> next;
    QStringList texts;
    // These count signals, not rows. Each case here either touches single rows or, as in "all
    // new", removes three rows in three signals.
    int changed, moved, inserted, removed;
  };
  // Moving the last row to the front has to be one move of row 3, not two moves of rows 1 and 2.
  // In "all new" no key survives, and still no reset is allowed.
  const Case cases[] = {
      {"the same rows", rowsOf({{1, "a"}, {2, "b"}, {3, "c"}}), {"a", "b", "c"}, 0, 0, 0, 0},
      {"one text changed", rowsOf({{1, "a"}, {2, "B"}, {3, "c"}}), {"a", "B", "c"}, 1, 0, 0, 0},
      {"a new row on top", rowsOf({{4, "d"}, {1, "a"}, {2, "b"}, {3, "c"}}), {"d", "a", "b", "c"}, 0, 0, 1, 0},
      {"one row gone", rowsOf({{1, "a"}, {3, "c"}}), {"a", "c"}, 0, 0, 0, 1},
      {"the last row first", rowsOf({{3, "c"}, {1, "a"}, {2, "b"}}), {"c", "a", "b"}, 0, 1, 0, 0},
      {"all new", rowsOf({{7, "x"}}), {"x"}, 0, 0, 1, 3},
  };
  for (const auto& k : cases) {
    KeyedList keyed;
    // Filled before the spies exist, so the signals of the first fill are not counted.
    keyed.answer(rowsOf({{1, "a"}, {2, "b"}, {3, "c"}}));
    QSignalSpy resets(&keyed.list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&keyed.list, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&keyed.list, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&keyed.list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&keyed.list, &QAbstractItemModel::rowsRemoved);
    keyed.answer(k.next);
    EXPECT_EQ(keyed.texts(), k.texts) << k.name;
    EXPECT_EQ(resets.count(), 0) << k.name;
    EXPECT_EQ(changed.count(), k.changed) << k.name;
    EXPECT_EQ(moved.count(), k.moved) << k.name;
    EXPECT_EQ(inserted.count(), k.inserted) << k.name;
    EXPECT_EQ(removed.count(), k.removed) << k.name;
    for (int i = 0; i < keyed.list.rowCount(); ++i)
      EXPECT_EQ(keyed.list.data(keyed.list.index(i), Qt::UserRole + 2).toString(), k.texts[i]) << k.name;
  }
}

TEST(PanelListInPlace, OneRowsValuesChangeWhereItStands) {
  KeyedList keyed;
  keyed.answer(rowsOf({{1, "a"}, {2, "b"}}));
  QSignalSpy changed(&keyed.list, &QAbstractItemModel::dataChanged);
  const int row = keyed.list.rowOf(2);
  ASSERT_EQ(row, 1);
  // The row is addressed by its index, which rowOf() found from the key: id 2 stands in row 1. The
  // map names only the role that changes.
  keyed.list.updateRow(row, {{"text", "b2"}});
  keyed.list.updateRow(row, {{"text", "b2"}});  // no change, no signal
  // Row 5 lies outside the two rows, so the call changes nothing and sends no signal.
  keyed.list.updateRow(5, {{"text", "nowhere"}});
  EXPECT_EQ(keyed.texts(), QStringList({"a", "b2"}));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(keyed.list.rowOf(9), -1);
}

}  // namespace
}  // namespace qor::view
