#pragma once
// Fetching a plan's detail before its page opens, as the subscription card, the
// plans tab and the account page's renew do: at most 30 s, a plan the panel no
// longer has sends the user to the plans tab, any other failure is told in words
// the user can act on. The fetched detail waits in a cell for the page to read.

#include <exception>
#include <functional>
#include <optional>
#include <set>

#include <QCoro/QCoroTask>
#include <QString>

#include "models/panel/shop.h"
#include "state/container.h"

namespace qor::actions {

// The detail last fetched for the plan detail page.
extern const state::StateDef<std::optional<PlanDetail>> openedPlanDetailProvider;
// The plans whose detail is being fetched for their page. The value is replaced,
// never changed in place, so a watcher sees each plan come and go; a Buy button
// shows its wait and takes no press while its plan is in it.
extern const state::StateDef<std::set<qint64>> planDetailLoadingProvider;

struct PlanDetailOutcome {
  // busy: a fetch for the plan already runs, so this one sent nothing.
  // sessionEnded: the panel no longer knows the session; the caller sends the user to sign-in.
  enum class Kind { fetched, planGone, sessionEnded, busy, failed };
  Kind kind = Kind::failed;
  QString message;  // failed: the whole text to show
};

inline constexpr std::int64_t kPlanDetailLimitMs = 30000;

using PlanDetailFetch = std::function<QCoro::Task<PlanDetail>(qint64 planId)>;

// Fetches within the limit (on qor::clock()), one fetch per plan at a time; the plan
// is in planDetailLoadingProvider until the answer arrives. A fetched detail is
// stored in openedPlanDetailProvider.
QCoro::Task<PlanDetailOutcome> fetchPlanDetailForPage(state::Container& c, qint64 planId, PlanDetailFetch fetch);

// The failure a plan detail fetch met, as the user reads it.
QString planDetailFailureText(std::exception_ptr failure);
// The panel says the plan no longer exists (in its text or its answer's message).
bool isPlanGone(std::exception_ptr failure);

}  // namespace qor::actions
