/*
 * Fetches one plan's detail into openedPlanDetailProvider and sorts the result into a
 * PlanDetailOutcome. fetchPlanDetailForPage() marks the plan as loading, runs the fetch under a
 * time limit, clears the mark, and then classifies a stored failure. Failures travel as
 * exception_ptr, which the helpers here rethrow to learn their type.
 */
#include "actions/plan_detail.h"

#include "base/async.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/http_client.h"
#include "panel/profile_sync.h"
#include "panel/session.h"

namespace qor::actions {

const state::StateDef<std::optional<PlanDetail>> openedPlanDetailProvider{"openedPlanDetailProvider",
                                                                          [] { return std::optional<PlanDetail>{}; }};

const state::StateDef<std::set<qint64>> planDetailLoadingProvider{"planDetailLoadingProvider",
                                                                  [] { return std::set<qint64>{}; }};

namespace {
void markLoading(state::Container& c, qint64 planId, bool on) {
  auto ids = c.read(planDetailLoadingProvider);
  // Inserting an id already there, or erasing one that is absent, leaves the set as it was, so the
  // cell is not set again.
  if (on ? !ids.insert(planId).second : ids.erase(planId) == 0) return;
  c.set(planDetailLoadingProvider, std::move(ids));
}

// The failure of a fetch that ran out of time.
struct PlanDetailTimeout : std::exception {
  const char* what() const noexcept override { return "plan detail time-out"; }
};
}  // namespace

bool isPlanGone(std::exception_ptr failure) {
  static const QString kGone = QStringLiteral("订阅计划不存在");
  try {
    std::rethrow_exception(failure);
  } catch (const panel::HttpError& e) {
    if (e.response && e.response->body.is_object()) {
      const auto it = e.response->body.find("message");
      if (it != e.response->body.end() && it->is_string() && QString::fromStdString(it->get<std::string>()) == kGone)
        return true;
    }
  } catch (...) {
  }
  // Other exception types, and HTTP errors whose body lacks that exact message, are judged by
  // their text.
  return isSubscriptionPlanNotExistError(panel::failureTextOf(failure));
}

QString planDetailFailureText(std::exception_ptr failure) {
  const auto& t = l10n();
  QString text;
  try {
    std::rethrow_exception(failure);
  } catch (const PlanDetailTimeout&) {
    text = t.requestTimeout();
  } catch (...) {
    text = panel::loadFailureText(failure, t.unknownNetworkError());
  }
  return lang::labelWithDetail(t.gettingPlanInfoFailed(), text);
}

QCoro::Task<PlanDetailOutcome> fetchPlanDetailForPage(state::Container& c, qint64 planId, PlanDetailFetch fetch) {
  // No await lies between this test and the mark, so a second call on the same thread cannot slip
  // in between.
  if (c.read(planDetailLoadingProvider).count(planId)) co_return PlanDetailOutcome{PlanDetailOutcome::Kind::busy, {}};
  markLoading(c, planId, true);
  std::exception_ptr failure;
  try {
    auto got = co_await async::withTimeout(fetch(planId), kPlanDetailLimitMs);
    // A time-out comes back as an empty result; thrown here, it joins the path of the other
    // failures and still gets its own wording.
    if (!got) throw PlanDetailTimeout{};
    c.set(openedPlanDetailProvider, std::optional<PlanDetail>(std::move(*got)));
  } catch (...) {
    // The failure is kept rather than handled here, so the loading mark is cleared in one place
    // for success and failure alike.
    failure = std::current_exception();
  }
  markLoading(c, planId, false);
  if (!failure) co_return PlanDetailOutcome{PlanDetailOutcome::Kind::fetched, {}};
  if (isPlanGone(failure)) co_return PlanDetailOutcome{PlanDetailOutcome::Kind::planGone, {}};
  if (panel::isSessionInvalidApiError(failure)) co_return PlanDetailOutcome{PlanDetailOutcome::Kind::sessionEnded, {}};
  co_return PlanDetailOutcome{PlanDetailOutcome::Kind::failed, planDetailFailureText(failure)};
}

}  // namespace qor::actions
