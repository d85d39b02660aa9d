#include "panel/session.h"

#include <QRegularExpression>

#include "base/hooks.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/http_client.h"
#include "panel/panel_log.h"
#include "storage/secure_preferences.h"

namespace qor::panel {

namespace {
bool gExpiryRunning = false;
}  // namespace

SessionHooks& sessionHooks() { return installedHooks<SessionHooks>(); }

bool isSessionInvalidApiError(const QString& t) {
  static const QRegularExpression tokenIsExpired(QStringLiteral("token\\s+is\\s+expired"),
                                                 QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tokenExpired(QStringLiteral("token\\s+expired"),
                                               QRegularExpression::CaseInsensitiveOption);
  for (const char* s : {"未登录", "登陆已过期", "登录已过期"})
    if (t.contains(QString::fromUtf8(s))) return true;
  if (tokenIsExpired.match(t).hasMatch() || tokenExpired.match(t).hasMatch()) return true;
  if (t.contains(QLatin1String("Unauthenticated")) || t.contains(QLatin1String("Unauthorized"))) return true;
  // The ppanel panel's text for a revoked or kicked session.
  if (t.contains(QLatin1String("Invalid access"))) return true;
  for (const char* s : {"status: 401", "HTTP 401", "statusCode: 401", "status: 403", "HTTP 403", "statusCode: 403"})
    if (t.contains(QLatin1String(s))) return true;
  const auto& l = l10n();
  for (const QString& s : {l.loginStatusExpired(), l.notLoggedInCannotGetUserInfo(), l.notLoggedInCannotGetSubscribe(),
                           l.notLoggedInCannotGetAuth()})
    if (!s.isEmpty() && t.contains(s)) return true;
  return false;
}

bool isSessionInvalidApiError(std::exception_ptr failure) {
  if (!failure) return false;
  if (kindOf(failure) == FailureKind::sessionEnded) return true;
  const int status = statusOf(failure);
  if (status == 401 || status == 403) return true;
  // The panel also tells an ended session in its own words, inside an answer.
  return isSessionInvalidApiError(failureText(failure));
}

bool isAppInForeground() {
  const auto& hooks = sessionHooks();
  if (!hooks.isResumed) return true;
  return hooks.isResumed().value_or(true);
}

QCoro::Task<> clearLocalPanelSession() {
  // The stored secrets that could not be removed; the caller hears of them once
  // every other step has run.
  QStringList leftBehind;
  try {
    co_await ApiService::instance().clearSavedToken();
  } catch (...) {
    leftBehind << QStringLiteral("auth_token");
  }
  // The account password kept for the start-up re-login leaves with the session.
  bool passwordRemoved = false;
  try {
    passwordRemoved = co_await SecurePreferences::instance().remove(QStringLiteral("password"));
  } catch (...) {
  }
  if (!passwordRemoved) {
    panelWarn(QStringLiteral("clearLocalPanelSession could not remove the stored account password"));
    leftBehind << QStringLiteral("password");
  }
  auto& h = sessionHooks();
  // Every step runs even when one before it failed: a sign-out must not leave the
  // previous account's records behind.
  auto report = [](const char* step, std::exception_ptr e) {
    panelWarn(QStringLiteral("clearLocalPanelSession provider cleanup failed: %1 (%2)")
                  .arg(failureLogText(e), QLatin1String(step)));
  };
  const std::pair<const char*, std::function<QCoro::Task<>()>*> waited[] = {{"currency symbol", &h.clearCurrencySymbol},
                                                                            {"chat state", &h.clearChatState}};
  for (const auto& [name, fn] : waited) {
    if (!*fn) continue;
    std::exception_ptr failure;
    try {
      co_await (*fn)();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) report(name, failure);
  }
  const std::pair<const char*, std::function<void()>*> steps[] = {{"user info", &h.clearUserInfo},
                                                                  {"subscribe info", &h.clearSubscribeInfo},
                                                                  {"notices", &h.clearNotices},
                                                                  {"refresh throttle", &h.resetRefreshThrottle},
                                                                  {"web data", &h.clearWebData}};
  for (const auto& [name, fn] : steps) {
    if (!*fn) continue;
    try {
      (*fn)();
    } catch (...) {
      report(name, std::current_exception());
    }
  }
  if (h.resetDashboardFlags) h.resetDashboardFlags();
  if (!leftBehind.isEmpty())
    throw PanelFailure(QStringLiteral("the session ended, but these stay stored: ") +
                       leftBehind.join(QStringLiteral(", ")));
}

QCoro::Task<> clearSubscriptionProfile() {
  auto& h = sessionHooks();
  if (!h.profileIds || !h.deleteProfile) co_return;
  std::exception_ptr failure;
  try {
    for (const auto& id : h.profileIds()) {
      if (id != kSubscriptionProfileId) continue;
      co_await h.deleteProfile(id);
      panelLog(QStringLiteral("已清除订阅配置文件"));
      break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) panelWarn(QStringLiteral("clearSubscriptionProfile failed: ") + failureLogText(failure));
}

QCoro::Task<> navigateToLoginAfterSessionExpired() {
  if (gExpiryRunning || !isAppInForeground()) co_return;
  gExpiryRunning = true;
  std::exception_ptr failure;
  try {
    // An expired session ends whatever stays stored; that is logged.
    std::exception_ptr cleanup;
    try {
      co_await clearLocalPanelSession();
    } catch (...) {
      cleanup = std::current_exception();
    }
    if (cleanup) panelWarn(QStringLiteral("clearLocalPanelSession: ") + failureLogText(cleanup));
    // The subscription profile stays: a connection running on it goes on, and the
    // next sign-in replaces it (completePanelLogin drops it before the new account's
    // data loads, so another account never sees these nodes).
    if (sessionHooks().tellSessionEnded) sessionHooks().tellSessionEnded(l10n().loginStatusExpired());
    if (sessionHooks().showLogin) sessionHooks().showLogin();
  } catch (...) {
    failure = std::current_exception();
  }
  gExpiryRunning = false;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qor::panel
