#pragma once
// The panel session outside the request pipeline: recognising an expired session
// in a failure, and clearing everything local when it expired (the subscription
// profile excepted: the next sign-in replaces it).

#include <exception>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

namespace qor::panel {

// Whether a failure (its text form) says the session is no longer valid.
bool isSessionInvalidApiError(const QString& failureText);
bool isSessionInvalidApiError(std::exception_ptr failure);

// What the session clean-up reaches in the layers above the panel client. The
// application sets these at start; each left empty is skipped.
struct SessionHooks {
  std::function<QCoro::Task<>()> clearCurrencySymbol;
  std::function<void()> clearUserInfo;
  std::function<void()> clearSubscribeInfo;
  std::function<void()> clearNotices;
  std::function<void()> resetRefreshThrottle;
  std::function<void()> resetDashboardFlags;
  // Removes the cookies, storage and cache of the embedded web views
  // (qor::web::clearWebData), so that the next account's pages do not see this one's.
  std::function<void()> clearWebData;
  // Removes what the customer-service chats keep between visits.
  std::function<QCoro::Task<>()> clearChatState;
  // Whether the application is in the foreground: none while its state is not yet known.
  std::function<std::optional<bool>()> isResumed;
  // Ids of stored profiles, and deleting one.
  std::function<std::vector<QString>()> profileIds;
  std::function<QCoro::Task<>(QString)> deleteProfile;
  // Tells the user why the sign-in page opens (the session-expired text).
  std::function<void(const QString&)> tellSessionEnded;
  // Replaces every route by "/login" when a navigator is mounted.
  std::function<void()> showLogin;
};
SessionHooks& sessionHooks();

inline const QString kSubscriptionProfileId = QStringLiteral("999999");

bool isAppInForeground();
QCoro::Task<> clearLocalPanelSession();
QCoro::Task<> clearSubscriptionProfile();
QCoro::Task<> navigateToLoginAfterSessionExpired();

}  // namespace qor::panel
