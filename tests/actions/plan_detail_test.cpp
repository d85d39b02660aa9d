// Fetching a plan's detail before its page opens: the limit, the plan the panel no
// longer has, and the words a failure is told in.

#include <gtest/gtest.h>

#include "actions/plan_detail.h"
#include "base/async.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/http_client.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::actions;
using qor::test::runTask;

namespace {
// Builds a fetch that fails with the given exception, whatever id it is asked for.
PlanDetailFetch failingWith(std::exception_ptr failure) {
  return [failure](qint64) -> QCoro::Task<PlanDetail> {
    std::rethrow_exception(failure);
    // Never reached, but the co_return makes the lambda a coroutine. The exception is then kept in
    // the task and surfaces when it is awaited; without this line it would be thrown straight out
    // of the call.
    co_return PlanDetail{};
  };
}

// The status and the text "refused" are the same for each error, so differing outcomes can come
// only from the kind or the body.
panel::HttpError httpError(panel::HttpErrorKind kind, Json body = {}, bool socket = false) {
  panel::HttpResponse r;
  r.status = 400;
  r.body = std::move(body);
  return panel::HttpError(kind, QStringLiteral("refused"), r, socket);
}
}  // namespace

// The outcome carries just the kind; the detail itself is read from the container. The stub copies
// the requested id into its answer, so finding 7 there also shows that the id was passed through.
TEST(PlanDetailFetch, AFetchedDetailWaitsInItsCell) {
  state::Container c;
  const auto outcome = runTask(fetchPlanDetailForPage(c, 7, [](qint64 id) -> QCoro::Task<PlanDetail> {
    PlanDetail d;
    d.id = id;
    d.name = QStringLiteral("Pro");
    co_return d;
  }));
  EXPECT_EQ(outcome.kind, PlanDetailOutcome::Kind::fetched);
  ASSERT_TRUE(c.read(openedPlanDetailProvider).has_value());
  EXPECT_EQ(c.read(openedPlanDetailProvider)->id, 7);
}

// Time is virtual, so the wait costs nothing. The stub sleeps for ten times the limit, which
// leaves the limit as the only thing that can end the fetch.
TEST(PlanDetailFetch, ThirtySecondsWithoutAnAnswerIsARequestTimeout) {
  ScopedVirtualClock clock;
  state::Container c;
  std::optional<PlanDetailOutcome> outcome;
  async::spawn([&]() -> QCoro::Task<> {
    outcome = co_await fetchPlanDetailForPage(c, 7, [](qint64) -> QCoro::Task<PlanDetail> {
      co_await async::sleep(10 * kPlanDetailLimitMs);
      co_return PlanDetail{};
    });
  });
  // One millisecond short of the limit the fetch must still be pending; the next millisecond ends
  // it. The two steps together pin the exact boundary.
  clock->advance(kPlanDetailLimitMs - 1);
  EXPECT_FALSE(outcome.has_value());
  clock->advance(1);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->kind, PlanDetailOutcome::Kind::failed);
  const auto& t = AppLocalizations::current();
  EXPECT_EQ(outcome->message, t.gettingPlanInfoFailed() + QStringLiteral(": ") + t.requestTimeout());
  EXPECT_FALSE(c.read(openedPlanDetailProvider).has_value());
}

// The fetches are held open on one shared answer, so the set of loading plans can be examined
// while they are in flight.
TEST(PlanDetailFetch, OneFetchPerPlanAtATime) {
  state::Container c;
  async::Shared<PlanDetail> answer;
  int fetches = 0;
  const PlanDetailFetch held = [&](qint64 id) -> QCoro::Task<PlanDetail> {
    ++fetches;
    PlanDetail d = co_await answer;
    // Both plans receive the same resolved value, so each fetch stamps its own id on its copy.
    d.id = id;
    co_return d;
  };
  std::optional<PlanDetailOutcome> first;
  async::spawn([&]() -> QCoro::Task<> { first = co_await fetchPlanDetailForPage(c, 7, held); });
  // Read straight after the spawn: the id has to be in the set before the fetch first suspends, or
  // a quick second press would get through.
  EXPECT_EQ(c.read(planDetailLoadingProvider), std::set<qint64>{7});

  // The same plan again while its answer is awaited sends nothing.
  const auto second = runTask(fetchPlanDetailForPage(c, 7, held));
  EXPECT_EQ(second.kind, PlanDetailOutcome::Kind::busy);
  EXPECT_EQ(fetches, 1);
  // Another plan is fetched beside it.
  async::spawn([&]() -> QCoro::Task<> { co_await fetchPlanDetailForPage(c, 8, held); });
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(c.read(planDetailLoadingProvider), (std::set<qint64>{7, 8}));

  // One resolve releases both waiting fetches. Their results are checked immediately afterwards,
  // with no further waiting, and the set must have lost 7 and 8 alike.
  answer.resolve(PlanDetail{});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->kind, PlanDetailOutcome::Kind::fetched);
  EXPECT_TRUE(c.read(planDetailLoadingProvider).empty());
  // A failed fetch leaves the set too, so the plan's Buy is usable again.
  runTask(fetchPlanDetailForPage(c, 7, failingWith(std::make_exception_ptr(std::runtime_error("down")))));
  EXPECT_TRUE(c.read(planDetailLoadingProvider).empty());
}

TEST(PlanDetailFetch, FailuresAreToldOrRedirected) {
  const auto& t = AppLocalizations::current();
  // Only failures that are told carry this prefix; a plan that is gone or a session that has ended
  // comes back with an empty message.
  const QString prefix = t.gettingPlanInfoFailed() + QStringLiteral(": ");
  struct Case {
    const char* name;
    std::exception_ptr failure;
    PlanDetailOutcome::Kind kind;
    QString message;
  };
  // The plan-gone text is recognised both as a panel failure and in the "message" field of a bad
  // response. Connection errors are worded by their kind, so "refused" does not appear, while
  // unrecognised panel text is passed on unchanged after the prefix.
  const Case cases[] = {
      {"the panel's text says the plan is gone",
       std::make_exception_ptr(panel::PanelFailure(QStringLiteral("订阅计划不存在"))),
       PlanDetailOutcome::Kind::planGone,
       {}},
      {"the answer's message says the plan is gone",
       std::make_exception_ptr(httpError(panel::HttpErrorKind::badResponse, Json{{"message", "订阅计划不存在"}})),
       PlanDetailOutcome::Kind::planGone,
       {}},
      {"a receive time-out", std::make_exception_ptr(httpError(panel::HttpErrorKind::receiveTimeout)),
       PlanDetailOutcome::Kind::failed, prefix + t.networkConnectionTimeout()},
      {"a refused connection", std::make_exception_ptr(httpError(panel::HttpErrorKind::connectionError)),
       PlanDetailOutcome::Kind::failed, prefix + t.networkConnectionFailed()},
      {"a signed-out answer",
       std::make_exception_ptr(panel::PanelFailure(QStringLiteral("未登录或登陆已过期"))),
       PlanDetailOutcome::Kind::sessionEnded,
       {}},

      {"any other panel text", std::make_exception_ptr(panel::PanelFailure(QStringLiteral("Plan is closed"))),
       PlanDetailOutcome::Kind::failed, prefix + QStringLiteral("Plan is closed")},
  };
  for (const auto& k : cases) {
    // A fresh container for each row keeps the loading set and the opened detail of one case out
    // of the next.
    state::Container c;
    const auto outcome = runTask(fetchPlanDetailForPage(c, 3, failingWith(k.failure)));
    EXPECT_EQ(outcome.kind, k.kind) << k.name;
    EXPECT_EQ(outcome.message, k.message) << k.name;
  }
}
