// Registration settings, the image captcha, e-mail codes, registration and the
// password operations, in both dialects.

#include <QUrlQuery>

#include "l10n/app_localizations.h"
#include "models/panel/lenient.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/panel_log.h"
#include "panel/panel_requests.h"
#include "panel/ppanel_http.h"
#include "storage/secure_preferences.h"

namespace qor::panel {

using namespace requests;

Json ApiService::processCommConfig(Json settings) {
  if (!settings.is_object()) return settings;
  auto it = settings.find("email_whitelist_suffix");
  if (it == settings.end() || !it->is_array()) return settings;
  Json list = Json::array();
  for (const auto& e : *it) {
    QString t = e.is_null() ? QString() : textForm(e);
    if (t.isEmpty()) continue;
    if (!t.startsWith(QLatin1Char('@'))) t.prepend(QLatin1Char('@'));
    list.push_back(toStd(t));
  }
  *it = list;
  return settings;
}

QCoro::Task<> ApiService::ensureApiReadyForCommConfig() {
  auto& config = ConfigService::instance();
  co_await config.ensureOssConfigLoaded();
  if (!apiBaseUrl_.value_or(QString()).isEmpty()) co_return;
  const bool available = co_await config.checkAvailability();
  if (!available) throw PanelFailure(l10n().cannotConnectApiHost());
}

QCoro::Task<Json> ApiService::fetchEmailWhitelistConfig() {
  co_await ensureApiReadyForCommConfig();
  const bool ppanel = isPpanel();
  auto& config = ConfigService::instance();
  if (auto cached = config.commConfig(); cached && config.commConfigFromPpanel() == ppanel)
    co_return processCommConfig(*cached);
  co_return co_await executeRequest<Json>([this, ppanel](std::shared_ptr<CancelToken> cancel) -> QCoro::Task<Json> {
    auto& config = ConfigService::instance();
    if (ppanel) {
      Json settings = processCommConfig(co_await ppanelHttp().fetchSiteConfigAsCommConfig(cancel));
      config.cacheCommConfig(settings, true);
      try {
        config.cachePpanelSiteData(co_await ppanelHttp().loadSiteConfigForWithdraw());
      } catch (...) {
      }
      co_return settings;
    }
    HttpRequest r;
    r.path = QStringLiteral("/guest/comm/config");
    r.cancelToken = cancel;
    r.connectTimeoutMs = 15000;
    r.sendTimeoutMs = 15000;
    r.receiveTimeoutMs = 20000;
    const HttpResponse resp = co_await send(std::move(r));
    const Json& body = resp.body;
    if (body.is_object() && hasData(body) && body["data"].is_object()) {
      Json settings = processCommConfig(body["data"]);
      config.cacheCommConfig(settings, false);
      co_return settings;
    }
    throw PanelFailure(l10n().fetchEmailWhitelistConfigFailed());
  });
}

QCoro::Task<PpanelAdapters::Captcha> ApiService::fetchPpanelCaptchaGenerate() {
  co_return co_await ppanelHttp().captchaGenerate();
}

QCoro::Task<> ApiService::sendEmailVerify(QString email, bool forPasswordReset) {
  if (isPpanel()) co_return co_await ppanelHttp().sendEmailVerify(email, forPasswordReset);
  HttpRequest request = formPost(QStringLiteral("/passport/comm/sendEmailVerify"),
                                 formOf({{"email", email}, {"recaptcha_data", QString()}}));
  request.extras["noRetry"] = true;
  co_await mapped<void>(*this, l10n().sendEmailCodeFailed(), [this, &request]() -> QCoro::Task<> {
    const HttpResponse resp = co_await send(request);
    if (resp.status != 200) answers::failWithStatusMessage(resp);
    if (!resp.body.is_object()) throw PanelFailure(l10n().sendEmailCodeFailed());
    if (hasData(resp.body)) co_return;
    throw PanelFailure(messageMember(resp.body).value_or(l10n().sendEmailCodeFailed()));
  });
}

QCoro::Task<Json> ApiService::registerAccount(QString email, QString password, QString inviteCode,
                                              std::optional<QString> emailCode, std::optional<QString> captcha,
                                              std::optional<QString> captchaId, std::optional<QString> turnstile) {
  RegistrationForm registration;
  registration.email = std::move(email);
  registration.password = std::move(password);
  registration.inviteCode = std::move(inviteCode);
  registration.emailCode = std::move(emailCode);
  registration.captcha = std::move(captcha);
  registration.captchaId = std::move(captchaId);
  registration.turnstile = std::move(turnstile);
  co_return co_await registerAccount(std::move(registration));
}

// Passwords are trimmed as sign-in trims them, so that a password set here can be
// used to sign in.
QCoro::Task<Json> ApiService::registerAccount(RegistrationForm registration) {
  registration.password = registration.password.trimmed();
  if (isPpanel()) co_return co_await ppanelHttp().registerAccount(std::move(registration));
  const RegistrationForm& r = registration;
  QByteArray form = formOf({{"email", r.email},
                            {"password", r.password},
                            {"invite_code", r.inviteCode},
                            {"email_code", r.emailCode.value_or(QString())}});
  auto add = [&form](const char* key, const std::optional<QString>& v) {
    if (v && !v->isEmpty()) form += '&' + QByteArray(key) + '=' + QUrl::toPercentEncoding(*v);
  };
  add("captcha_id", r.captchaId);
  add("captcha", r.captcha);
  add("cf_token", r.turnstile);
  const HttpRequest request = formPost(QStringLiteral("/passport/auth/register"), form);
  co_return co_await mapped<Json>(*this, l10n().registerFailed(), [this, &request]() -> QCoro::Task<Json> {
    const HttpResponse resp = co_await send(request);
    if (!resp.body.is_object()) throw PanelFailure(l10n().registerFailed());
    if (hasData(resp.body)) co_return resp.body;
    throw PanelFailure(messageMember(resp.body).value_or(l10n().registerFailedRetryLater()));
  });
}

QCoro::Task<> ApiService::resetPassword(QString email, QString emailCode, QString newPassword) {
  newPassword = newPassword.trimmed();
  if (isPpanel()) co_return co_await ppanelHttp().resetPassword(email, emailCode, newPassword);
  const HttpRequest request =
      formPost(QStringLiteral("/passport/auth/forget"),
               formOf({{"email", email}, {"password", newPassword}, {"email_code", emailCode}}));
  co_await mapped<void>(*this, l10n().resetPasswordFailed(), [this, &request]() -> QCoro::Task<> {
    const HttpResponse resp = co_await send(request);
    if (!resp.body.is_object()) throw PanelFailure(l10n().resetPasswordFailed());
    if (hasData(resp.body)) co_return;
    const QString message = messageMember(resp.body).value_or(l10n().resetPasswordFailedRetryLater());
    panelWarn(l10n().resetPasswordFailed() + QStringLiteral(": ") + message);
    throw PanelFailure(message);
  });
}

QCoro::Task<bool> ApiService::changePassword(QString oldPassword, QString newPassword) {
  if (!token_ || token_->isEmpty()) throw PanelFailure(l10n().notLoggedInCannotChangePassword());
  oldPassword = oldPassword.trimmed();
  newPassword = newPassword.trimmed();
  bool changed = false;
  if (isPpanel()) {
    changed = co_await ppanelHttp().changePassword(oldPassword, newPassword);
  } else {
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/user/changePassword");
    request.body = QByteArray::fromStdString(
        Json{{"old_password", toStd(oldPassword)}, {"new_password", toStd(newPassword)}}.dump());
    request.acceptAnyStatus = true;
    changed = co_await mapped<bool>(*this, l10n().changePasswordFailed(), [this, &request]() -> QCoro::Task<bool> {
      const HttpResponse resp = co_await send(request);
      const Json& b = resp.body;
      if (!b.is_object()) throw PanelFailure(l10n().changePasswordFailed());
      if (b.contains("data") && b["data"].is_boolean() && b["data"].get<bool>()) co_return true;
      throw PanelFailure(messageMember(b).value_or(l10n().changePasswordFailed()));
    });
  }
  // A stored password (kept for the start-up re-login) follows the change. One
  // that cannot must not stay either: the next start would sign in with it.
  auto& prefs = SecurePreferences::instance();
  const QString key = QStringLiteral("password");
  bool follows = true;
  try {
    const auto stored = co_await prefs.getString(key);
    if (stored && !stored->isEmpty()) follows = co_await prefs.setString(key, newPassword);
  } catch (...) {
    follows = false;
  }
  if (!follows) {
    panelWarn(QStringLiteral("changePassword could not store the new account password"));
    bool removed = false;
    try {
      removed = co_await prefs.remove(key);
    } catch (...) {
    }
    if (!removed) throw PanelFailure(l10n().passwordChangedButNotStored());
  }
  co_return changed;
}

}  // namespace qor::panel
