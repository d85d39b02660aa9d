#pragma once
// The ppanel dialect of the panel operations. Requests go through the one panel
// client and its recovery chain (ApiService::send); answers come back in the
// v2board shape. It keeps the dialect's caches: the site configuration per API
// base and the remembered user subscription.

#include <optional>

#include <QCoro/QCoroTask>

#include "models/panel/user.h"
#include "panel/http_client.h"
#include "panel/ppanel_adapters.h"

namespace qor::panel {

class ApiService;
struct RegistrationForm;

class PpanelHttp {
 public:
  explicit PpanelHttp(ApiService& api) : api_(api) {}

  // JSON body, every status an answer; the mutating form is never replayed.
  static HttpRequest jsonRequest(QByteArray method, QString path, const Json& body = Json());
  static HttpRequest mutatingJsonRequest(QByteArray method, QString path, const Json& body);

  // The site configuration's `data`, cached per API base; fails with
  // getWithdrawConfigFailedServerError.
  QCoro::Task<Json> loadSiteConfigForWithdraw();
  void clearCaches();
  std::optional<Json> cachedSiteData() const { return siteData_; }

  QCoro::Task<Json> fetchSiteConfigAsCommConfig(std::shared_ptr<CancelToken> cancel);
  QCoro::Task<PpanelAdapters::Captcha> captchaGenerate();
  QCoro::Task<> sendEmailVerify(QString email, bool forPasswordReset);
  QCoro::Task<Json> registerAccount(RegistrationForm form);
  QCoro::Task<> resetPassword(QString email, QString emailCode, QString newPassword);
  QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword);

  QCoro::Task<SubscribeResponse> fetchSubscribeInfo(std::optional<Json> siteData = std::nullopt);
  QCoro::Task<UserInfoResponse> fetchUserInfo();

 private:
  QCoro::Task<std::optional<Json>> tryLoadSiteData();
  ApiService& api_;
  std::optional<Json> siteData_;
  QString siteDataBase_;
};

// Shared answer readers of both dialects.
namespace answers {
// `message`, else `msg`, as text (none when both are missing or null).
std::optional<QString> messageOf(const Json& body);
// The subscription and user answer rule: a panel message without usable `data`
// fails with that message; a status other than 200, or no body, fails with
// serverError.
void judgeRecordAnswer(const HttpResponse& resp, const QString& serverError);
// A status answer of the e-mail code requests: `message`, `msg`, else "Server error (status)".
[[noreturn]] void failWithStatusMessage(const HttpResponse& resp);
}  // namespace answers

}  // namespace qor::panel
