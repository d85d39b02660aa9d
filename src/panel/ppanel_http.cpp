#include "panel/ppanel_http.h"

#include "l10n/app_localizations.h"
#include "models/panel/lenient.h"
#include "panel/api_service.h"

namespace qor::panel {

namespace answers {

std::optional<QString> messageOf(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  for (const char* k : {"message", "msg"}) {
    auto it = body.find(k);
    if (it != body.end() && !it->is_null()) return textForm(*it);
  }
  return std::nullopt;
}

void judgeRecordAnswer(const HttpResponse& resp, const QString& serverError) {
  const Json& body = resp.body;
  if (body.is_object()) {
    const QString message = messageOf(body).value_or(QString());
    auto data = body.find("data");
    const bool unusable = data == body.end() || data->is_null() || (data->is_boolean() && !data->get<bool>());
    if (!message.isEmpty() && unusable) throw PanelFailure(message);
  }
  if (resp.status != 200 || resp.raw.isEmpty() || body.is_null()) throw PanelFailure(serverError);
}

void failWithStatusMessage(const HttpResponse& resp) {
  if (auto m = messageOf(resp.body)) throw PanelFailure(*m);
  throw PanelFailure(l10n().serverErrorWithStatus(resp.status));
}

}  // namespace answers

namespace {

bool okWithData(const Json& body) {
  if (!body.is_object() || !PpanelAdapters::isOkEnvelope(body)) return false;
  auto data = body.find("data");
  return data != body.end() && !data->is_null();
}

void putIfGiven(Json& body, const char* key, const std::optional<QString>& v) {
  if (v && !v->isEmpty()) body[key] = toStd(*v);
}

}  // namespace

HttpRequest PpanelHttp::jsonRequest(QByteArray method, QString path, const Json& body) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.setHeader("Content-Type", "application/json");
  if (!body.is_null()) r.body = QByteArray::fromStdString(body.dump());
  r.acceptAnyStatus = true;
  return r;
}

HttpRequest PpanelHttp::mutatingJsonRequest(QByteArray method, QString path, const Json& body) {
  HttpRequest r = jsonRequest(std::move(method), std::move(path), body);
  r.extras["noRetry"] = true;
  return r;
}

// --- Site configuration ----------------------------------------------------------

QCoro::Task<Json> PpanelHttp::loadSiteConfigForWithdraw() {
  const QString base = api_.client().options().baseUrl;
  if (siteData_ && siteDataBase_ == base) {
    // A copy: `co_return` of the member itself would move the cache away.
    Json cached = *siteData_;
    co_return cached;
  }
  HttpRequest r;
  r.path = QStringLiteral("common/site/config");
  r.acceptAnyStatus = true;
  const HttpResponse resp = co_await api_.send(std::move(r));
  if (resp.status == 200)
    if (auto data = PpanelAdapters::mapFromEnvelope(resp.body)) {
      siteData_ = *data;
      siteDataBase_ = base;
      co_return *data;
    }
  throw PanelFailure(l10n().getWithdrawConfigFailedServerError());
}

QCoro::Task<std::optional<Json>> PpanelHttp::tryLoadSiteData() {
  std::optional<Json> data;
  try {
    data = co_await loadSiteConfigForWithdraw();
  } catch (...) {
  }
  co_return data;
}

void PpanelHttp::clearCaches() {
  siteData_.reset();
  siteDataBase_.clear();
  PpanelAdapters::forgetLastUserSubscribe();
}

QCoro::Task<Json> PpanelHttp::fetchSiteConfigAsCommConfig(std::shared_ptr<CancelToken> cancel) {
  HttpRequest r;
  r.path = QStringLiteral("common/site/config");
  r.acceptAnyStatus = true;
  r.cancelToken = std::move(cancel);
  const HttpResponse resp = co_await api_.send(std::move(r));
  if (resp.status == 200 && resp.body.is_object()) {
    if (PpanelAdapters::isOkEnvelope(resp.body)) {
      auto data = resp.body.find("data");
      if (data != resp.body.end() && data->is_object())
        co_return PpanelAdapters::siteConfigDataToLegacyCommConfig(*data);
    } else if (auto m = PpanelAdapters::failureMessage(resp.body)) {
      throw PanelFailure(*m);
    }
  }
  throw PanelFailure(l10n().fetchEmailWhitelistConfigFailed());
}

// --- Registration and password ---------------------------------------------------

QCoro::Task<PpanelAdapters::Captcha> PpanelHttp::captchaGenerate() {
  const HttpResponse resp =
      co_await api_.send(jsonRequest("POST", QStringLiteral("auth/captcha/generate"), Json::object()));
  const Json& body = resp.body;
  if (resp.status == 200) {
    if (body.is_object() && PpanelAdapters::isOkEnvelope(body)) {
      auto data = body.find("data");
      if (data != body.end() && data->is_object()) {
        auto captcha = PpanelAdapters::parseCaptchaGenerateData(*data);
        if (captcha.id.isEmpty()) throw PanelFailure(l10n().captchaLoadFailed());
        co_return captcha;
      }
    } else if (auto m = PpanelAdapters::failureMessage(body)) {
      throw PanelFailure(*m);
    }
    throw PanelFailure(l10n().captchaLoadFailed());
  }
  if (auto m = PpanelAdapters::failureMessage(body)) throw PanelFailure(*m);
  if (body.is_object() && body.contains("message") && !body["message"].is_null())
    throw PanelFailure(textForm(body["message"]));
  throw PanelFailure(l10n().captchaLoadFailedWithStatus(resp.status));
}

QCoro::Task<> PpanelHttp::sendEmailVerify(QString email, bool forPasswordReset) {
  const Json body = {{"email", toStd(email)}, {"type", forPasswordReset ? 2 : 1}};
  const HttpResponse resp = co_await api_.send(mutatingJsonRequest("POST", QStringLiteral("common/send_code"), body));
  if (resp.status != 200) answers::failWithStatusMessage(resp);
  if (okWithData(resp.body)) co_return;
  throw PanelFailure(PpanelAdapters::failureMessage(resp.body).value_or(l10n().sendEmailCodeFailed()));
}

QCoro::Task<Json> PpanelHttp::registerAccount(RegistrationForm form) {
  Json body = {{"identifier", toStd(form.email)}, {"email", toStd(form.email)}, {"password", toStd(form.password)}};
  putIfGiven(body, "invite", form.inviteCode);
  putIfGiven(body, "code", form.emailCode);
  putIfGiven(body, "cf_token", form.turnstile);
  if (form.captchaId && !form.captchaId->isEmpty()) {
    body["captcha_id"] = toStd(*form.captchaId);
    putIfGiven(body, "captcha", form.captcha);
    putIfGiven(body, "captcha_code", form.captcha);
  }
  const HttpResponse resp = co_await api_.send(jsonRequest("POST", QStringLiteral("auth/register"), body));
  if (!resp.body.is_object()) throw PanelFailure(l10n().registerFailed());
  if (okWithData(resp.body)) co_return resp.body;
  throw PanelFailure(PpanelAdapters::failureMessage(resp.body).value_or(l10n().registerFailedRetryLater()));
}

QCoro::Task<> PpanelHttp::resetPassword(QString email, QString emailCode, QString newPassword) {
  Json body = {{"identifier", toStd(email)}, {"email", toStd(email)}, {"password", toStd(newPassword)}};
  putIfGiven(body, "code", emailCode);
  const HttpResponse resp = co_await api_.send(jsonRequest("POST", QStringLiteral("auth/reset"), body));
  if (!resp.body.is_object()) throw PanelFailure(l10n().resetPasswordFailed());
  if (okWithData(resp.body)) co_return;
  throw PanelFailure(PpanelAdapters::failureMessage(resp.body).value_or(l10n().resetPasswordFailedRetryLater()));
}

QCoro::Task<bool> PpanelHttp::changePassword(QString oldPassword, QString newPassword) {
  const Json body = {{"old_password", toStd(oldPassword)}, {"new_password", toStd(newPassword)}};
  const HttpResponse resp = co_await api_.send(jsonRequest("POST", QStringLiteral("public/user/changePassword"), body));
  const Json& b = resp.body;
  if (b.is_object()) {
    if (b.contains("data") && b["data"].is_boolean() && b["data"].get<bool>()) co_return true;
    // The panel words its refusal in `msg`; a `message` is read first.
    if (auto m = answers::messageOf(b)) throw PanelFailure(*m);
  }
  throw PanelFailure(l10n().changePasswordFailed());
}

// --- Subscription and user -------------------------------------------------------

QCoro::Task<SubscribeResponse> PpanelHttp::fetchSubscribeInfo(std::optional<Json> siteData) {
  if (!siteData) siteData = co_await tryLoadSiteData();
  HttpRequest r;
  r.path = QStringLiteral("public/user/subscribe");
  r.acceptAnyStatus = true;
  const HttpResponse resp = co_await api_.send(std::move(r));
  answers::judgeRecordAnswer(resp, l10n().getSubscribeInfoFailedServerError());
  const QString base = PpanelAdapters::normalizePpanelApiBase(api_.client().options().baseUrl);
  SubscribeResponse first = PpanelAdapters::userSubscribeListToSubscribeResponse(resp.body, base, siteData);
  const bool noLink = first.data.subscribeUrl.value_or(QString()).trimmed().isEmpty();
  if (noLink && !siteData) {
    if (auto loaded = co_await tryLoadSiteData())
      co_return PpanelAdapters::userSubscribeListToSubscribeResponse(resp.body, base, loaded);
  }
  co_return first;
}

QCoro::Task<UserInfoResponse> PpanelHttp::fetchUserInfo() {
  HttpRequest r;
  r.path = QStringLiteral("public/user/info");
  r.acceptAnyStatus = true;
  const HttpResponse resp = co_await api_.send(std::move(r));
  answers::judgeRecordAnswer(resp, l10n().getUserInfoFailedServerError());
  co_return PpanelAdapters::userToUserInfoResponse(resp.body);
}

}  // namespace qor::panel
