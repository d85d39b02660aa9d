/*
 * Builds the User-Agent that subscription servers see and owns the three HTTP clients that use it
 * or go without it. The agent is put together from the remote configuration, the package version
 * and an extra tag, all read at the time of each request, so a change takes effect without new
 * clients. A profile download goes through getFileResponseForUrl, which calls fetchOnce up to
 * twice and turns what is left of the failure into the types that the synchronisation tells apart.
 * The version and the tag are process-wide and should be set before the first download.
 */
#include "panel/request.h"

#include <QRegularExpression>

#include "common/user_agent.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/http_overrides.h"
#include "panel/panel_cells.h"
#include "panel/panel_log.h"
#include "panel/profile_sync.h"
#include "state/container.h"

namespace qor::panel {

namespace {

QString gPackageVersion;
QString gExtraTag;

std::unique_ptr<Request>& slot() {
  static std::unique_ptr<Request> s;
  return s;
}

QString profileTooLargeText() { return l10n().profileTooLarge(int(kMaxProfileBytes / (1024 * 1024))); }

QString remoteSubscribeUa() {
  const auto doc = ConfigService::instance().currentConfig();
  return doc ? doc->subscribeUa : QString();
}

}  // namespace

// The tag is looked for as plain text anywhere in the agent, so adding it twice changes nothing,
// and a tag v1 counts as present in x/v1.2. An empty agent becomes the tag alone, without a
// leading space.
QString appendUaTag(const QString& agent, const std::optional<QString>& tag) {
  const QString t = tag.value_or(QString()).trimmed();
  if (t.isEmpty()) return agent;
  if (agent.isEmpty()) return t;
  if (agent.contains(t)) return agent;
  return agent + QLatin1Char(' ') + t;
}

bool isCompleteSubscriptionUserAgent(const QString& agent) {
  static const QRegularExpression versionPattern(QStringLiteral("/v\\d"), QRegularExpression::CaseInsensitiveOption);
  return agent.contains(QLatin1String("Platform/")) || versionPattern.match(agent).hasMatch();
}

QString buildOssSubscriptionUserAgent(const QString& remoteAgent, const QString& version,
                                      const std::optional<QString>& tag) {
  QString agent = remoteAgent.trimmed();
  const QString v = version.trimmed();
  // Remote agent clash with version 1.4.0 becomes clash/v1.4.0, while clash/v2 already has a
  // version and stays. A blank agent gets no version, as it would begin with a slash.
  if (!agent.isEmpty() && !isCompleteSubscriptionUserAgent(agent) && !v.isEmpty()) agent += QStringLiteral("/v") + v;
  return appendUaTag(agent, tag);
}

// The platform part is fixed text, the same on each system. Version 1.4.0 and tag t give the
// lower-cased product word followed by "/v1.4.0 clash-verge Platform/macos t".
QString buildDefaultWorkflowSubscriptionUserAgent(const QString& version, const std::optional<QString>& tag) {
  QString word = QString::fromLatin1(kSubscriptionProductWord).trimmed().toLower();
  const QString v = version.trimmed();
  if (!v.isEmpty()) word += QStringLiteral("/v") + v;
  return appendUaTag(word + QStringLiteral(" clash-verge Platform/macos"), tag);
}

QString resolveSubscriptionUserAgent(const QString& version, const std::optional<QString>& remoteAgent,
                                     const std::optional<QString>& extraTag) {
  const QString remote = remoteAgent.value_or(QString()).trimmed();
  if (!remote.isEmpty()) return buildOssSubscriptionUserAgent(remote, version, extraTag);
  return buildDefaultWorkflowSubscriptionUserAgent(version, extraTag);
}

QString packageVersion() { return gPackageVersion; }
void setPackageVersion(const QString& version) { gPackageVersion = version; }
QString extraUserAgentTag() { return gExtraTag; }
void setExtraUserAgentTag(const QString& tag) { gExtraTag = tag; }

QString globalUserAgent() {
  state::Container* c = state::Container::global();
  // Without a global container the provider's initial value stands in. An agent set by the user is
  // sent as it is, with neither version nor tag added.
  const ClashConfig patch = c ? c->read(patchClashConfigProvider) : patchClashConfigProvider.initial();
  const QString user = patch.globalUa.value_or(QString()).trimmed();
  if (!user.isEmpty()) return user;
  return resolveSubscriptionUserAgent(packageVersion(), remoteSubscribeUa(), extraUserAgentTag());
}

Request::Request() {
  HttpClientOptions general;
  general.defaultHeaders = {{"User-Agent", browserUserAgent(std::nullopt).toUtf8()}};
  general_ = std::make_unique<HttpClient>(general);

  // A document by address comes from whatever server the user named: with the direct
  // client's limits, a server that never answers ends the download instead of holding it.
  HttpClientOptions proxied;
  proxied.connectTimeoutMs = kSubscriptionConnectTimeoutMs;
  proxied.sendTimeoutMs = 0;
  proxied.receiveTimeoutMs = kSubscriptionReceiveTimeoutMs;
  proxied.certificates = CertificateScope::userContent;
  proxied.proxyFinder = [](const QUrl& url) { return KorvelHttpOverrides::handleFindProxy(url); };
  proxied_ = std::make_unique<HttpClient>(proxied);
  // The agent is filled in as each request goes out, so a new global-ua applies from the next one;
  // an agent the caller has set is kept.
  proxied_->onRequest = [](HttpRequest& r) {
    if (r.header("User-Agent").isEmpty()) r.setHeader("User-Agent", globalUserAgent().toUtf8());
  };

  HttpClientOptions subscription;
  subscription.connectTimeoutMs = kSubscriptionConnectTimeoutMs;
  subscription.sendTimeoutMs = 0;
  subscription.receiveTimeoutMs = kSubscriptionReceiveTimeoutMs;
  subscription.certificates = CertificateScope::userContent;
  // A profile past the cap is refused as soon as its length is declared or its body
  // passes the cap: the rest is never read, and the engine never sees it.
  subscription.maxDeclaredLength = kMaxProfileBytes;
  subscription.maxBodyBytes = kMaxProfileBytes;
  // The text is made when a refusal happens, so it is in the language in use then, not the one at
  // construction.
  subscription.declaredLengthMessage = [] { return profileTooLargeText(); };
  subscription.bodyTooLargeMessage = [] { return profileTooLargeText(); };
  // Subscription files never pass through the engine, whether it runs or not.
  subscription.proxyFinder = [](const QUrl&) { return QStringLiteral("DIRECT"); };
  subscription_ = std::make_unique<HttpClient>(subscription);
}

Request::~Request() = default;

Request& Request::instance() {
  if (!slot()) slot() = std::make_unique<Request>();
  return *slot();
}

// The old instance is destroyed here, and references obtained from instance() or its clients end
// with it.
void Request::resetInstanceForTests() { slot() = std::make_unique<Request>(); }

QString Request::subscriptionUserAgent() const {
  return resolveSubscriptionUserAgent(packageVersion(), remoteSubscribeUa(), extraUserAgentTag());
}

QCoro::Task<void> Request::ensureSubscriptionUserAgent() {
  const auto doc = ConfigService::instance().currentConfig();
  if (!doc || doc->subscribeUa.trimmed().isEmpty()) co_await ConfigService::instance().ensureOssConfigLoaded();
}

// The url is held by reference across the await, so the caller must keep the string alive;
// getFileResponseForUrl does so in its own frame.
QCoro::Task<HttpResponse> Request::fetchOnce(const QString& url) {
  HttpRequest r;
  r.path = url;
  r.setHeader("User-Agent", subscriptionUserAgent().toUtf8());
  co_return co_await subscription_->send(std::move(r));
}

// Ends in one of two ways: a response with the raw body and its headers, or an exception sorted by
// cause at the end.
QCoro::Task<FileResponse> Request::getFileResponseForUrl(QString url) {
  std::exception_ptr failure;
  std::optional<HttpResponse> answer;
  try {
    answer = co_await fetchOnce(url);
  } catch (const HttpError& e) {
    // A time-out or connection error is logged but not stored. Having neither answer nor failure
    // is what lets the second attempt run; another error, such as a bad response, ends the
    // download at once.
    if (isTimeoutOrConnectionError(e)) panelWarn(QStringLiteral("订阅下载瞬时失败，重试一次: ") + e.text());
    if (!isTimeoutOrConnectionError(e)) failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!answer && !failure) {
    try {
      answer = co_await fetchOnce(url);
    } catch (...) {
      // The second failure is final whatever its kind, so there are never more than two requests.
      failure = std::current_exception();
    }
  }
  if (answer) {
    FileResponse out;
    out.body = answer->raw;
    for (const auto& [k, v] : answer->headers) out.headers.append({k, v});
    co_return out;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const HttpError& e) {
    panelWarn(QStringLiteral("getFileResponseForUrl error ") + e.text());
    // This comes before the kinds, so that an oversized profile stays a ProfileRefusal with its
    // own text, which the synchronisation shows instead of a general download error.
    if (e.overSizeCap) throw ProfileRefusal(e.message);
    if (e.kind == HttpErrorKind::unknown) throw PanelFailure(l10n().unknownNetworkError());
    if (e.kind == HttpErrorKind::badResponse) throw PanelFailure(l10n().networkException());
    // The remaining kinds, time-outs and connection errors among them, leave as the original
    // HttpError, so callers can still read the kind.
    throw;
  } catch (const std::exception& e) {
    panelWarn(QStringLiteral("getFileResponseForUrl error ") + QString::fromUtf8(e.what()));
  } catch (...) {
    panelWarn(QStringLiteral("getFileResponseForUrl error"));
  }
  throw PanelFailure(l10n().unknownNetworkError());
}

}  // namespace qor::panel
