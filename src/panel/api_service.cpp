#include "panel/api_service.h"

#include <QUrlQuery>

#include "common/user_agent.h"
#include "l10n/app_localizations.h"
#include "panel/config_service.h"
#include "panel/http_overrides.h"
#include "panel/panel_log.h"
#include "panel/ppanel_adapters.h"
#include "panel/ppanel_http.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"

namespace qor::panel {

namespace {

const QString kTokenKey = QStringLiteral("auth_token");
const QString kBaseKey = QStringLiteral("api_base_url");

std::unique_ptr<ApiService>& slot() {
  static std::unique_ptr<ApiService> s;
  return s;
}

QString stripSlash(const QString& s) { return withoutTrailingSlashes(s); }

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

std::optional<QString> textMember(const Json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  return textForm(*it);
}

// Judges a sign-in answer of either dialect; the `data` object on success.
Json judgeLoginAnswer(const HttpResponse& resp) {
  const Json& body = resp.body;
  if (resp.raw.isEmpty() || body.is_null()) throw PanelFailure(l10n().loginFailedEmptyData());
  if (!body.is_object())
    throw PanelFailure(l10n().loginFailedFormatError() + QStringLiteral("（%1）").arg(resp.status));
  auto data = body.find("data");
  if (data != body.end() && data->is_object()) {
    // The first key that holds a value decides: an empty auth_data means no token.
    std::optional<QString> token = textMember(*data, "auth_data");
    if (!token) token = textMember(*data, "token");
    if (!token) token = textMember(*data, "access_token");
    if (token && !token->isEmpty()) return *data;
  }
  if (auto m = PpanelAdapters::failureMessage(body)) throw PanelFailure(*m);
  throw PanelFailure(l10n().loginFailedRetry());
}

QString tokenOf(const Json& data) {
  for (const char* key : {"auth_data", "token", "access_token"})
    if (auto t = textMember(data, key)) return *t;
  return {};
}

template <class T>
void withInteractiveTimeout(T& r) {
  r.connectTimeoutMs = 15000;
  r.sendTimeoutMs = 15000;
  r.receiveTimeoutMs = 20000;
}

}  // namespace

QCoro::Task<> ensureConfigLoadedForLimiter() { co_await ConfigService::instance().ensureOssConfigLoaded(); }

bool apiAllowsAutoReplay(const Json& extras, const QByteArray& method) {
  auto flag = [&](const char* k) {
    return extras.is_object() && extras.contains(k) && extras[k].is_boolean() && extras[k].get<bool>();
  };
  if (flag("noRetry")) return false;
  if (flag("allowRetry")) return true;
  const QByteArray m = method.toUpper();
  return m == "GET" || m == "HEAD";
}

ApiService::ApiService() {
  HttpClientOptions o;
  o.connectTimeoutMs = 30000;
  o.sendTimeoutMs = 30000;
  o.receiveTimeoutMs = 35000;
  o.maxRedirects = 3;
  o.maxDeclaredLength = kMaxDeclaredLength;
  o.declaredLengthMessage = [] { return l10n().responseDataTooLarge(); };
  // An answer that declares no length (chunked) is held to the same cap as it arrives.
  o.maxBodyBytes = kMaxDeclaredLength;
  o.bodyTooLargeMessage = [] { return l10n().responseDataTooLarge(); };
  o.proxyFinder = [](const QUrl& url) { return embeddedProxyService().findProxy(url); };
  client_ = std::make_unique<HttpClient>(o);
  applyBaseUrlToClient();
  client_->onRequest = [this](HttpRequest& r) {
    // The token goes only to the panel's own host, never to a full address elsewhere,
    // and never with a request marked anonymous (documents of other parties).
    const QUrl target = client_->resolve(r);
    const QUrl base(r.baseUrl.value_or(client_->options().baseUrl));
    if (token_ && !token_->isEmpty() && !base.isEmpty() && sameOrigin(target, base) && !r.extraFlag("anonymous"))
      r.setHeader("Authorization", token_->toUtf8());
    r.setHeader("User-Agent", browserUserAgent(std::nullopt).toUtf8());
    if (!r.cancelToken) r.cancelToken = cancelToken_;
  };
  cancelToken_ = std::make_shared<CancelToken>();
}

ApiService::~ApiService() = default;

PpanelHttp& ApiService::ppanelHttp() {
  if (!ppanelHttp_) ppanelHttp_ = std::make_unique<PpanelHttp>(*this);
  return *ppanelHttp_;
}

ApiService& ApiService::instance() {
  if (!slot()) slot() = std::make_unique<ApiService>();
  return *slot();
}

void ApiService::resetInstanceForTests() { slot() = std::make_unique<ApiService>(); }

bool ApiService::isPpanel() const { return ConfigService::instance().apiUsesPpanelRoutes(); }

void ApiService::applyBaseUrlToClient() {
  QString base = apiBaseUrl_.value_or(QString()).trimmed();
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  client_->options().baseUrl = base;
  client_->options().defaultHeaders = {{"Content-Type", "application/json"},
                                       {"Accept", "application/json"},
                                       {"User-Agent", browserUserAgent(std::nullopt).toUtf8()}};
}

// --- The chain -------------------------------------------------------------------

// A ppanel panel refuses a session inside its envelope with HTTP 200; such an
// answer fails like a refused session of the other dialect, so that every caller
// sees an expired session whatever it would read from the body.
HttpResponse ApiService::refuseEndedSession(HttpResponse response) const {
  if (isPpanel() && PpanelAdapters::isSessionRefusal(response.body))
    throw PanelFailure(l10n().loginStatusExpired(), FailureKind::sessionEnded);
  return response;
}

QCoro::Task<HttpResponse> ApiService::send(HttpRequest request) {
  std::optional<HttpError> failure;
  try {
    co_return refuseEndedSession(co_await client_->send(request));
  } catch (const HttpError& e) {
    failure = e;
  }
  // A request the user waits for that timed out is reported at once: the panel
  // took it and did not answer, and every replay and the failover would wait as
  // long again (minutes of spinner behind one press).
  const bool timedOut = failure->kind == HttpErrorKind::connectTimeout || failure->kind == HttpErrorKind::sendTimeout ||
                        failure->kind == HttpErrorKind::receiveTimeout;
  if (failure->kind == HttpErrorKind::cancel || !isTransientNetworkError(*failure) ||
      !apiAllowsAutoReplay(request.extras, request.method) || (timedOut && request.extraFlag("noReplayOnTimeout")))
    throw *failure;
  if (timedOut) request.extras["timedOut"] = true;
  co_return refuseEndedSession(co_await recover(std::move(request)));
}

// Replays, the failed-over copy and the proxied copy go straight to the client,
// so that one request never recovers twice: at most three replays, one failover
// and one proxied copy per original request.
QCoro::Task<HttpResponse> ApiService::recover(HttpRequest request) {
  int n = request.extras.value("retryCount", 0);
  const std::weak_ptr<int> life = life_;
  while (n < kMaxReplays) {
    const int m = n + 1;
    request.extras["retryCount"] = m;
    co_await async::sleep(qint64(m) * 1000);
    if (life.expired()) throw HttpError(HttpErrorKind::cancel, QStringLiteral("cancelled"));
    std::optional<HttpError> failure;
    try {
      co_return co_await client_->send(request);
    } catch (const HttpError& e) {
      failure = e;
    }
    if (isTransientNetworkError(*failure) && apiAllowsAutoReplay(request.extras, request.method) && m < kMaxReplays) {
      n = m;
      continue;
    }
    break;
  }
  co_return co_await failoverViaOss(std::move(request));
}

namespace {

// Every way of recovering a request that could not reach the panel was tried: it
// fails as the request did, a time-out or a connection that failed.
HttpError retriesFailed(const HttpRequest& request) {
  const QString text = l10n().requestFailedRetries();
  const FailureKind kind = request.extraFlag("timedOut") ? FailureKind::timeout : FailureKind::connection;
  return HttpError(HttpErrorKind::unknown, text).withUserText(text, kind);
}

}  // namespace

QCoro::Task<HttpResponse> ApiService::failoverViaOss(HttpRequest request) {
  if (!apiAllowsAutoReplay(request.extras, request.method))
    throw HttpError(HttpErrorKind::connectionError, l10n().networkRequestFailed());
  if (request.extraFlag("embeddedProxyRetried")) throw retriesFailed(request);
  if (failoverInProgress_) co_return co_await retryWithEmbeddedProxyOrFail(std::move(request));

  failoverInProgress_ = true;
  const QString oldBase = apiBaseUrl_.value_or(QString());
  bool sendCopy = false;
  try {
    auto& config = ConfigService::instance();
    co_await config.resetApiUrl();
    const bool available = co_await config.checkAvailability(true);
    const QString now = apiBaseUrl_.value_or(QString());
    if (available && !now.isEmpty()) {
      sendCopy = true;
      if (!oldBase.isEmpty() && stripSlash(now) == stripSlash(oldBase)) {
        auto next = co_await config.findNextAvailableHost(oldBase);
        if (!next || stripSlash(*next) == stripSlash(oldBase)) sendCopy = false;
      }
      if (sendCopy) {
        applyBaseUrlToClient();
        co_await persistApiBaseUrl();
      }
    }
  } catch (...) {
    sendCopy = false;
  }
  if (sendCopy) {
    HttpRequest copy = request;
    copy.baseUrl = client_->options().baseUrl;
    std::optional<HttpResponse> answer;
    try {
      answer = co_await client_->send(copy);
    } catch (...) {
    }
    failoverInProgress_ = false;
    if (answer) co_return std::move(*answer);
  }
  failoverInProgress_ = false;
  co_return co_await retryWithEmbeddedProxyOrFail(std::move(request));
}

QCoro::Task<HttpResponse> ApiService::retryWithEmbeddedProxyOrFail(HttpRequest request) {
  if (request.extraFlag("embeddedProxyRetried")) throw retriesFailed(request);
  const QString base = stripSlash(apiBaseUrl_.value_or(QString()));
  QString probe;
  if (!base.isEmpty())
    probe = isPpanel() ? PpanelAdapters::siteConfigUrl(base) : base + QStringLiteral("/guest/comm/config");
  const bool on =
      co_await embeddedProxyService().enableFromRemoteConfig(probe, ConfigService::instance().currentConfig().get());
  if (!on) throw retriesFailed(request);
  HttpRequest copy = request;
  copy.extras["embeddedProxyRetried"] = true;
  std::optional<HttpResponse> answer;
  try {
    answer = co_await client_->send(copy);
  } catch (...) {
  }
  if (!answer) throw retriesFailed(request);
  co_return std::move(*answer);
}

// --- The limiter -----------------------------------------------------------------

QCoro::Task<> ApiService::waitForRequestSlot() {
  while (inFlight_ >= kMaxInFlight) {
    auto wake = std::make_shared<async::Shared<void>>();
    waiting_.push_back(wake);
    co_await *wake;
  }
  ++inFlight_;
}

void ApiService::releaseRequestSlot() {
  inFlight_ = std::max(0, inFlight_ - 1);
  while (!waiting_.empty()) {
    auto head = waiting_.front();
    waiting_.pop_front();
    if (!head->isSettled()) {
      head->resolve();
      break;
    }
  }
}

// --- Failure messages ------------------------------------------------------------

std::exception_ptr ApiService::handleError(std::exception_ptr failure, const QString& fallback) const {
  try {
    std::rethrow_exception(failure);
  } catch (const PanelFailure& f) {
    const QString t = f.message.trimmed();
    return std::make_exception_ptr(PanelFailure(t.isEmpty() ? fallback : t, f.failureKind(), f.statusCode()));
  } catch (const HttpError& e) {
    // The kind goes on: a time-out and a connection that failed read the
    // catalogue's network texts, a refused session ends it, a failing status keeps
    // its code with the panel's message or the operation's own text.
    const int status = e.statusCode();
    if (status == 401 || status == 403)
      return std::make_exception_ptr(PanelFailure(l10n().loginStatusExpired(), FailureKind::sessionEnded, status));
    if (e.response && e.response->body.is_object()) {
      const Json& body = e.response->body;
      // `msg` stands in only for a missing or null `message`, not for a blank one.
      std::optional<QString> value = textMember(body, "message");
      if (!value) value = textMember(body, "msg");
      if (value && !value->trimmed().isEmpty())
        return std::make_exception_ptr(PanelFailure(*value, e.failureKind(), status));
    }
    return std::make_exception_ptr(PanelFailure(failureText(failure, fallback), e.failureKind(), status));
  } catch (const std::exception&) {
    return failure;
  } catch (...) {
    return std::make_exception_ptr(PanelFailure(fallback, FailureKind::other));
  }
}

// --- Token and API base ----------------------------------------------------------

QCoro::Task<> ApiService::saveToken(QString token) {
  // Held before the write, so that requests started meanwhile carry it.
  token_ = token;
  bool stored = false;
  try {
    stored = co_await SecurePreferences::instance().setString(kTokenKey, token);
  } catch (...) {
  }
  if (stored) co_return;
  // The panel accepted the sign-in: the session holds for this run, and only the
  // next start will ask for it again.
  panelWarn(
      QStringLiteral("storing the session token (%1) failed; the session lasts for this run only").arg(kTokenKey));
}

QCoro::Task<> ApiService::loadSavedToken() {
  try {
    auto t = co_await SecurePreferences::instance().getString(kTokenKey);
    if (t && !t->isEmpty()) token_ = *t;
  } catch (...) {
  }
}

QCoro::Task<> ApiService::clearSavedToken() {
  clearPpanelCaches();
  token_.reset();
  bool removed = false;
  try {
    removed = co_await SecurePreferences::instance().remove(kTokenKey);
  } catch (...) {
  }
  if (removed) co_return;
  panelWarn(QStringLiteral("removing the stored session token (%1) failed").arg(kTokenKey));
  throw PanelFailure(QStringLiteral("the stored session token (%1) could not be removed").arg(kTokenKey));
}

void ApiService::clearPpanelCaches() {
  ppanelHttp().clearCaches();
  clearNoticesCache();
  for (const auto& fn : onClearPpanelCaches)
    if (fn) fn();
}

void ApiService::updateBaseUrl(std::optional<QString> url) {
  if (url && !url->trimmed().isEmpty() && ConfigService::instance().apiUsesPpanelRoutes())
    url = PpanelAdapters::normalizePpanelApiBase(*url);
  const bool changed = url != apiBaseUrl_;
  apiBaseUrl_ = url;
  if (changed) clearPpanelCaches();
  applyBaseUrlToClient();
  if (url && !url->isEmpty())
    async::spawn([v = *url]() -> QCoro::Task<> { co_await SecurePreferences::instance().setString(kBaseKey, v); });
}

QCoro::Task<> ApiService::persistApiBaseUrl() {
  if (!apiBaseUrl_ || apiBaseUrl_->isEmpty()) co_return;
  try {
    co_await SecurePreferences::instance().setString(kBaseKey, *apiBaseUrl_);
  } catch (...) {
  }
}

QCoro::Task<> ApiService::loadSavedApiBaseUrl() {
  try {
    auto& config = ConfigService::instance();
    co_await config.loadCachedOssPanelKind();
    auto stored = co_await SecurePreferences::instance().getString(kBaseKey);
    if (!stored || stored->isEmpty()) co_return;
    apiBaseUrl_ = config.cachedUsesPpanelRoutes() ? PpanelAdapters::normalizePpanelApiBase(*stored) : *stored;
    applyBaseUrlToClient();
  } catch (...) {
  }
}

// --- Session ---------------------------------------------------------------------

QCoro::Task<Json> ApiService::login(QString email, QString password, std::optional<QString> cfToken) {
  co_return co_await loginImpl(std::move(email), std::move(password), std::move(cfToken), false);
}

QCoro::Task<Json> ApiService::loginImpl(QString email, QString password, std::optional<QString> cfToken,
                                        bool forStartupRelogin) {
  email = email.trimmed();
  password = password.trimmed();
  if (email.isEmpty()) throw PanelFailure(l10n().pleaseInputEmail());
  if (password.isEmpty()) throw PanelFailure(l10n().pleaseInputPassword());
  if (password.size() < 6) throw PanelFailure(l10n().passwordTooShort());

  std::exception_ptr failure;
  Json data;
  try {
    co_await ConfigService::instance().ensureOssConfigLoaded();
    if (isPpanel()) {
      data = co_await ppanelLogin(email, password, cfToken);
    } else {
      auto enc = [](const QString& v) { return QUrl::toPercentEncoding(v); };
      QByteArray form = "email=" + enc(email) + "&password=" + enc(password);
      if (cfToken && !cfToken->isEmpty()) form += "&cf_token=" + enc(*cfToken);
      HttpRequest r;
      r.method = "POST";
      r.path = QStringLiteral("/passport/auth/login");
      r.setHeader("Content-Type", "application/x-www-form-urlencoded");
      r.body = form;
      r.extras["allowRetry"] = true;
      r.extras["noReplayOnTimeout"] = true;
      r.acceptAnyStatus = true;
      withInteractiveTimeout(r);
      data = judgeLoginAnswer(co_await send(std::move(r)));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const PanelFailure&) {
      throw;
    } catch (const HttpError& e) {
      if (e.failureKind() == FailureKind::timeout)
        throw PanelFailure(l10n().networkConnectionTimeout(), FailureKind::timeout);
      if (e.kind == HttpErrorKind::connectionError)
        throw PanelFailure(l10n().cannotConnectToServer(), FailureKind::connection);
      std::rethrow_exception(handleError(failure, l10n().loginFailed()));
    } catch (...) {
      std::rethrow_exception(handleError(failure, l10n().loginFailed()));
    }
  }
  const QString token = tokenOf(data);
  co_await saveToken(token);
  co_await prepareSession(!forStartupRelogin);
  co_return data;
}

QCoro::Task<Json> ApiService::ppanelLogin(const QString& email, const QString& password,
                                          const std::optional<QString>& cfToken) {
  Json body = {{"identifier", toStd(email)}, {"email", toStd(email)}, {"password", toStd(password)}};
  if (cfToken && !cfToken->isEmpty()) body["cf_token"] = toStd(*cfToken);
  HttpRequest r;
  r.method = "POST";
  r.path = QStringLiteral("auth/login");
  r.setHeader("Content-Type", "application/json");
  r.body = QByteArray::fromStdString(body.dump());
  r.extras["allowRetry"] = true;
  r.extras["noReplayOnTimeout"] = true;
  r.acceptAnyStatus = true;
  withInteractiveTimeout(r);
  co_return judgeLoginAnswer(co_await send(std::move(r)));
}

QCoro::Task<bool> ApiService::refreshTokenOnAppStartup() {
  if (startupRelogin_ && !startupRelogin_->isSettled()) {
    auto running = startupRelogin_;
    co_return co_await *running;
  }
  auto mine = std::make_shared<async::Shared<bool>>();
  startupRelogin_ = mine;
  const bool ok = co_await refreshTokenImpl();
  mine->resolve(ok);
  if (startupRelogin_ == mine) startupRelogin_.reset();
  co_return ok;
}

QCoro::Task<bool> ApiService::refreshTokenImpl() {
  if (!token_ || token_->isEmpty() || apiBaseUrl_.value_or(QString()).isEmpty()) co_return false;
  try {
    co_await ConfigService::instance().ensureOssConfigLoaded();
    const QString email =
        (co_await SecurePreferences::instance().getString(QStringLiteral("email"))).value_or(QString()).trimmed();
    const QString password =
        (co_await SecurePreferences::instance().getString(QStringLiteral("password"))).value_or(QString()).trimmed();
    if (email.isEmpty() || password.isEmpty()) co_return false;
    std::exception_ptr failure;
    try {
      co_await loginImpl(email, password, std::nullopt, true);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) co_return false;
  } catch (...) {
    co_return false;
  }
  // A failed timestamp write does not undo a renewed session.
  try {
    co_await Preferences::instance().setInt(QStringLiteral("last_token_refresh_at"), clock().nowMillis());
  } catch (...) {
  }
  co_return true;
}

QCoro::Task<> ApiService::awaitStartupSessionReady(qint64 timeoutMs) {
  if (!startupRelogin_ || startupRelogin_->isSettled()) co_return;
  auto running = startupRelogin_;
  auto wait = [](std::shared_ptr<async::Shared<bool>> s) -> QCoro::Task<bool> { co_return co_await *s; };
  try {
    co_await async::withTimeout(wait(running), timeoutMs);
  } catch (...) {
  }
}

QCoro::Task<> ApiService::prepareSubscribeSession() { co_await prepareSession(true); }

QCoro::Task<> ApiService::prepareSession(bool waitForStartupRelogin) {
  auto& config = ConfigService::instance();
  try {
    co_await config.awaitAvailabilityCheckIfInFlight();
    if (waitForStartupRelogin) co_await awaitStartupSessionReady(8000);
    const auto doc = config.currentConfig();
    if (!doc || doc->subscribeUa.trimmed().isEmpty() || apiBaseUrl_.value_or(QString()).isEmpty() ||
        !config.isHostReady())
      co_await async::withTimeout(config.checkAvailability(), 20000);
  } catch (...) {
  }
  if (isPpanel()) co_await loadPpanelSiteDataIfNeeded();
}

QCoro::Task<std::optional<Json>> ApiService::loadPpanelSiteDataIfNeeded() {
  auto& config = ConfigService::instance();
  if (auto data = config.ppanelSiteData()) co_return data;
  std::optional<Json> data;
  try {
    data = co_await ppanelHttp().loadSiteConfigForWithdraw();
  } catch (...) {
  }
  if (data) config.cachePpanelSiteData(*data);
  co_return data;
}

}  // namespace qor::panel
