#pragma once
// The state cells the panel client reads and writes, and the small state objects
// that keep them: the signed-in user, the subscription and its status, the panel
// refresh signal, the client notices and the silent panel refresh with its
// throttles. Cached records live in the encrypted preferences.

#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "base/enum.h"
#include "models/clash_config.h"
#include "models/config.h"
#include "models/panel/user.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

namespace qor::panel {

// The engine and settings cells the panel reads are the application's own.
using state::appSettingProvider;
using state::initProvider;
using state::isStartProvider;
using state::patchClashConfigProvider;
using state::suspendProvider;

// --- Records ---------------------------------------------------------------------

struct SubscriptionStatus {
  QOR_RECORD(SubscriptionStatus)
  bool valid = false;
  QString message;  // shown while not valid (or as a notice while valid)
  static constexpr auto fields() { return std::tuple{QOR_FIELD(valid, "valid"), QOR_FIELD(message, "message")}; }
};

enum class PanelRefreshKind { login, payment, startup };

struct PanelRefreshSignal {
  QOR_RECORD(PanelRefreshSignal)
  PanelRefreshKind kind = PanelRefreshKind::login;
  qint64 tick = 0;  // 0: nothing raised yet
  static constexpr auto fields() { return std::tuple{QOR_FIELD(kind, "kind"), QOR_FIELD(tick, "tick")}; }
};

}  // namespace qor::panel

namespace qor {
QOR_ENUM(panel::PanelRefreshKind, {panel::PanelRefreshKind::login, "login"},
         {panel::PanelRefreshKind::payment, "payment"}, {panel::PanelRefreshKind::startup, "startup"});
}

namespace qor::panel {

// --- Cells -----------------------------------------------------------------------

inline const state::StateDef<std::optional<UserInfo>> userInfoProvider{"userInfoProvider",
                                                                       [] { return std::optional<UserInfo>{}; }};
inline const state::StateDef<std::optional<SubscribeInfo>> subscribeInfoProvider{
    "subscribeInfoProvider", [] { return std::optional<SubscribeInfo>{}; }};
inline const state::StateDef<SubscriptionStatus> subscriptionStatusProvider{"subscriptionStatusProvider",
                                                                            [] { return SubscriptionStatus{}; }};
inline const state::StateDef<PanelRefreshSignal> panelRefreshSignalProvider{"panelRefreshSignalProvider",
                                                                            [] { return PanelRefreshSignal{}; }};
// The panel notices meant for this client (`title`, `content`), newest first.
inline const state::StateDef<state::AsyncValue<std::vector<Json>>> clientNoticesProvider{
    "clientNoticesProvider", [] { return state::AsyncValue<std::vector<Json>>::data({}); }};

// --- Subscription status ---------------------------------------------------------

// Valid when the plan is known and the subscription has not expired; otherwise
// the expiry text when expired, else the no-plan text.
SubscriptionStatus subscriptionStatusFromInfo(const SubscribeInfo& info, const QString& noPlan,
                                              const QString& planExpired);
void syncSubscriptionStatus(state::Container& c, const SubscribeInfo& info);

namespace PanelRefreshSignals {
void notifyLoginSuccess(state::Container& c);
void notifyPaymentSuccess(state::Container& c);
void notifyStartupSessionReady(state::Container& c);
}  // namespace PanelRefreshSignals

// --- State objects ---------------------------------------------------------------

namespace UserInfoState {
// Never fails: an expired session leads to the sign-in page, anything else is dropped.
QCoro::Task<> fetchUserInfo(state::Container& c);
bool isFetching();
std::optional<qint64> lastFetchAt();
void updateUserInfo(state::Container& c, const UserInfo& info);
void clearUserInfo(state::Container& c);
QCoro::Task<> restoreUserInfoFromCache(state::Container& c);
}  // namespace UserInfoState

namespace SubscribeInfoState {
QCoro::Task<> fetchSubscribeInfo(state::Container& c, bool forceRefresh = false);
// Forced: waits for a running fetch and skips when one ended at most 2 s ago.
// Otherwise: only when none runs and the last is more than 300 s old.
QCoro::Task<> fetchSubscribeInfoIfNeeded(state::Container& c, bool force);
std::optional<qint64> lastFetchAt();
void updateSubscribeInfo(state::Container& c, const SubscribeInfo& info);
void clearSubscribeInfo(state::Container& c);
QCoro::Task<> restoreSubscribeInfoFromCache(state::Container& c);
}  // namespace SubscribeInfoState

namespace ClientNotices {
void clear(state::Container& c);
}

// What the silent refresh reaches in other subsystems; each left empty is skipped.
struct PanelRefreshHooks {
  std::function<QCoro::Task<>()> refreshCurrency;
  std::function<QCoro::Task<>()> restoreCurrencyFromCache;
  // The user statistics (unpaid orders, open tickets).
  std::function<QCoro::Task<>()> refreshUserStatistics;
};
PanelRefreshHooks& panelRefreshHooks();

namespace PanelAction {
inline constexpr qint64 kRefreshThrottleMs = 30000;
inline constexpr qint64 kRecordRefreshMs = 300000;
QCoro::Task<> refreshPanelDataSilently(state::Container& c, bool force, bool includeSubscription,
                                       bool includeCurrency = false, bool swallowErrors = true);
void resetRefreshThrottle();
QCoro::Task<> restorePanelCache(state::Container& c);
}  // namespace PanelAction

// Points the session clean-up at these cells of the container.
void installPanelSessionHooks(state::Container& c);
// Forgets fetch times, running fetches and throttles (tests).
void resetPanelStateForTests();

}  // namespace qor::panel
