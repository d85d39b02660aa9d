#include "panel/panel_cells.h"

#include "base/clock.h"
#include "base/hooks.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_log.h"
#include "panel/session.h"
#include "storage/secure_preferences.h"

namespace qor::panel {

namespace {

const QString kUserCacheKey = QStringLiteral("cached_user_info");
const QString kSubscribeCacheKey = QStringLiteral("cached_subscribe_info");

struct Times {
  std::optional<qint64> userFetchedAt;
  std::optional<qint64> subscribeFetchedAt;  // when the last fetch ended
  std::optional<qint64> lastRefreshAt;       // last non-forced refresh that completed
  std::optional<qint64> lastStatisticsAt;
  std::shared_ptr<async::Shared<void>> userFetch;
  std::shared_ptr<async::Shared<void>> subscribeFetch;
  std::shared_ptr<async::Shared<void>> refresh;
};
Times& times() {
  static Times t;
  return t;
}

bool signedIn() {
  const auto t = ApiService::instance().token();
  return t && !t->isEmpty();
}

bool running(const std::shared_ptr<async::Shared<void>>& s) { return s && !s->isSettled(); }

QCoro::Task<> awaitShared(std::shared_ptr<async::Shared<void>> s) { co_await *s; }

// The cells hold the record already; a cache that cannot follow is logged, since
// the next start would show what it still holds.
void cacheJson(const QString& key, const Json& j) {
  async::spawn([key, text = QString::fromStdString(j.dump())]() -> QCoro::Task<> {
    bool stored = false;
    try {
      stored = co_await SecurePreferences::instance().setString(key, text);
    } catch (...) {
    }
    if (!stored) panelWarn(QStringLiteral("caching %1 failed").arg(key));
  });
}

void dropCache(const QString& key) {
  async::spawn([key]() -> QCoro::Task<> {
    bool removed = false;
    try {
      removed = co_await SecurePreferences::instance().remove(key);
    } catch (...) {
    }
    if (!removed) panelWarn(QStringLiteral("removing the cached %1 failed").arg(key));
  });
}

QCoro::Task<std::optional<Json>> readCache(QString key) {
  std::optional<QString> text;
  try {
    text = co_await SecurePreferences::instance().getString(key);
  } catch (...) {
  }
  if (!text || text->isEmpty()) co_return std::nullopt;
  auto j = Json::parse(text->toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) co_return std::nullopt;
  co_return j;
}

// A record cell kept in the encrypted preferences: setting it caches the record,
// clearing it drops the cache and the time of its last fetch.
template <class R>
struct CachedRecordCell {
  const state::StateDef<std::optional<R>>& cell;
  const QString& cacheKey;
  std::optional<qint64> Times::*fetchedAt;

  void put(state::Container& c, const R& record) const {
    c.set(cell, record);
    cacheJson(cacheKey, toJson(record));
  }
  void clear(state::Container& c) const {
    c.set(cell, std::nullopt);
    (times().*fetchedAt).reset();
    dropCache(cacheKey);
  }
};

const CachedRecordCell<UserInfo> kUserCell{userInfoProvider, kUserCacheKey, &Times::userFetchedAt};
const CachedRecordCell<SubscribeInfo> kSubscribeCell{subscribeInfoProvider, kSubscribeCacheKey,
                                                     &Times::subscribeFetchedAt};

// The cached record back into its cell; an unreadable one leaves the cell as it is.
template <class R>
QCoro::Task<> restoreCell(state::Container& c, const CachedRecordCell<R>& d) {
  auto cached = co_await readCache(d.cacheKey);
  if (!cached) co_return;
  try {
    c.set(d.cell, R::fromJson(*cached));
  } catch (...) {
  }
}

// A fetch failure of a state object: an expired session goes to the sign-in page,
// anything else leaves the cell as it was.
QCoro::Task<> absorb(std::exception_ptr failure) {
  if (isSessionInvalidApiError(failure)) co_await navigateToLoginAfterSessionExpired();
}

// Runs fetch unless one is running (then joins it), recording it in slot.
template <class Fetch>
QCoro::Task<> singleRun(std::shared_ptr<async::Shared<void>>& slot, Fetch fetch) {
  if (running(slot)) co_return co_await awaitShared(slot);
  auto mine = std::make_shared<async::Shared<void>>();
  slot = mine;
  co_await fetch();
  mine->resolve();
  if (slot == mine) slot.reset();
}

}  // namespace

SubscriptionStatus subscriptionStatusFromInfo(const SubscribeInfo& info, const QString& noPlan,
                                              const QString& planExpired) {
  SubscriptionStatus s;
  const bool expired = info.isExpired();
  s.valid = info.plan.id != 0 && !expired;
  if (!s.valid) s.message = expired ? planExpired : noPlan;
  return s;
}

void syncSubscriptionStatus(state::Container& c, const SubscribeInfo& info) {
  c.set(subscriptionStatusProvider, subscriptionStatusFromInfo(info, l10n().noPlan(), l10n().planExpired()));
}

namespace PanelRefreshSignals {
namespace {
void raise(state::Container& c, PanelRefreshKind kind) {
  c.update(panelRefreshSignalProvider, [kind](const PanelRefreshSignal& s) {
    PanelRefreshSignal next = s;
    next.kind = kind;
    ++next.tick;
    return next;
  });
}
}  // namespace
void notifyLoginSuccess(state::Container& c) { raise(c, PanelRefreshKind::login); }
void notifyPaymentSuccess(state::Container& c) { raise(c, PanelRefreshKind::payment); }
void notifyStartupSessionReady(state::Container& c) { raise(c, PanelRefreshKind::startup); }
}  // namespace PanelRefreshSignals

// --- The user --------------------------------------------------------------------

namespace UserInfoState {

QCoro::Task<> fetchUserInfo(state::Container& c) {
  if (!signedIn()) co_return;
  co_await singleRun(times().userFetch, [&c]() -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      const UserInfoResponse r = co_await ApiService::instance().fetchUserInfo();
      if (signedIn()) {
        times().userFetchedAt = clock().nowMillis();
        updateUserInfo(c, r.data);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) co_await absorb(failure);
  });
}

bool isFetching() { return running(times().userFetch); }
std::optional<qint64> lastFetchAt() { return times().userFetchedAt; }

void updateUserInfo(state::Container& c, const UserInfo& info) { kUserCell.put(c, info); }
void clearUserInfo(state::Container& c) { kUserCell.clear(c); }
QCoro::Task<> restoreUserInfoFromCache(state::Container& c) { co_await restoreCell(c, kUserCell); }

}  // namespace UserInfoState

// --- The subscription ------------------------------------------------------------

namespace SubscribeInfoState {

QCoro::Task<> fetchSubscribeInfo(state::Container& c, bool forceRefresh) {
  if (!signedIn()) co_return;
  auto mine = std::make_shared<async::Shared<void>>();
  times().subscribeFetch = mine;
  std::exception_ptr failure;
  try {
    const SubscribeResponse r = co_await ApiService::instance().fetchSubscribeInfoResolvingUrl(forceRefresh);
    if (signedIn()) updateSubscribeInfo(c, r.data);
  } catch (...) {
    failure = std::current_exception();
  }
  times().subscribeFetchedAt = clock().nowMillis();
  mine->resolve();
  if (times().subscribeFetch == mine) times().subscribeFetch.reset();
  if (failure) co_await absorb(failure);
}

QCoro::Task<> fetchSubscribeInfoIfNeeded(state::Container& c, bool force) {
  const qint64 now = clock().nowMillis();
  if (force) {
    if (running(times().subscribeFetch)) co_await awaitShared(times().subscribeFetch);
    const auto last = times().subscribeFetchedAt;
    if (last && clock().nowMillis() - *last <= 2000) co_return;
    co_return co_await fetchSubscribeInfo(c, true);
  }
  if (running(times().subscribeFetch)) co_return;
  const auto last = times().subscribeFetchedAt;
  if (last && now - *last <= PanelAction::kRecordRefreshMs) co_return;
  co_await fetchSubscribeInfo(c, false);
}

std::optional<qint64> lastFetchAt() { return times().subscribeFetchedAt; }

void updateSubscribeInfo(state::Container& c, const SubscribeInfo& info) { kSubscribeCell.put(c, info); }
void clearSubscribeInfo(state::Container& c) { kSubscribeCell.clear(c); }
QCoro::Task<> restoreSubscribeInfoFromCache(state::Container& c) { co_await restoreCell(c, kSubscribeCell); }

}  // namespace SubscribeInfoState

namespace ClientNotices {
void clear(state::Container& c) { c.set(clientNoticesProvider, state::AsyncValue<std::vector<Json>>::data({})); }
}  // namespace ClientNotices

PanelRefreshHooks& panelRefreshHooks() { return installedHooks<PanelRefreshHooks>(); }

// --- The silent refresh ----------------------------------------------------------

namespace PanelAction {

namespace {

QCoro::Task<> refreshRun(state::Container& c, bool force, bool includeSubscription, bool includeCurrency) {
  auto& api = ApiService::instance();
  const qint64 sessionWaitMs = force ? 10000 : 4000;
  co_await api.awaitStartupSessionReady(sessionWaitMs);
  std::vector<QCoro::Task<>> parallel;
  const auto userAt = UserInfoState::lastFetchAt();
  const bool userDue = !UserInfoState::isFetching() && (!userAt || clock().nowMillis() - *userAt > kRecordRefreshMs);
  if (force || userDue) parallel.push_back(UserInfoState::fetchUserInfo(c));
  auto& hooks = panelRefreshHooks();
  if (includeCurrency && hooks.refreshCurrency) parallel.push_back(hooks.refreshCurrency());
  for (auto& t : parallel) co_await t;
  if (includeSubscription) co_await SubscribeInfoState::fetchSubscribeInfoIfNeeded(c, force);
  const auto statsAt = times().lastStatisticsAt;
  if (hooks.refreshUserStatistics && (force || !statsAt || clock().nowMillis() - *statsAt >= kRecordRefreshMs)) {
    times().lastStatisticsAt = clock().nowMillis();
    co_await hooks.refreshUserStatistics();
  }
}

}  // namespace

QCoro::Task<> refreshPanelDataSilently(state::Container& c, bool force, bool includeSubscription, bool includeCurrency,
                                       bool swallowErrors) {
  auto& api = ApiService::instance();
  if (!signedIn() || api.apiBaseUrl().value_or(QString()).trimmed().isEmpty()) co_return;
  auto& t = times();
  if (!force && t.lastRefreshAt && clock().nowMillis() - *t.lastRefreshAt < kRefreshThrottleMs) co_return;
  if (running(t.refresh)) {
    co_await awaitShared(t.refresh);
    if (!force) co_return;
    // A forced caller runs its own refresh after the one it found.
    while (running(t.refresh)) co_await awaitShared(t.refresh);
  }
  auto mine = std::make_shared<async::Shared<void>>();
  t.refresh = mine;
  std::exception_ptr failure;
  try {
    co_await refreshRun(c, force, includeSubscription, includeCurrency);
    if (!force) times().lastRefreshAt = clock().nowMillis();
  } catch (...) {
    failure = std::current_exception();
  }
  mine->resolve();
  if (times().refresh == mine) times().refresh.reset();
  if (!failure) co_return;
  if (isSessionInvalidApiError(failure)) {
    co_await navigateToLoginAfterSessionExpired();
    co_return;
  }
  if (!swallowErrors) std::rethrow_exception(failure);
}

void resetRefreshThrottle() {
  times().lastRefreshAt.reset();
  times().lastStatisticsAt.reset();
}

QCoro::Task<> restorePanelCache(state::Container& c) {
  co_await UserInfoState::restoreUserInfoFromCache(c);
  co_await SubscribeInfoState::restoreSubscribeInfoFromCache(c);
  std::exception_ptr failure;
  try {
    if (panelRefreshHooks().restoreCurrencyFromCache) co_await panelRefreshHooks().restoreCurrencyFromCache();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      panelWarn(QStringLiteral("restorePanelCache failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
      panelWarn(QStringLiteral("restorePanelCache failed"));
    }
  }
}

}  // namespace PanelAction

void installPanelSessionHooks(state::Container& c) {
  auto& h = sessionHooks();
  h.clearUserInfo = [&c] { UserInfoState::clearUserInfo(c); };
  h.clearSubscribeInfo = [&c] { SubscribeInfoState::clearSubscribeInfo(c); };
  h.clearNotices = [&c] { ClientNotices::clear(c); };
  h.resetRefreshThrottle = [] { PanelAction::resetRefreshThrottle(); };
}

void resetPanelStateForTests() { times() = Times{}; }

}  // namespace qor::panel
