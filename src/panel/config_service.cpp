#include "panel/config_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include "base/deployment.h"
#include "common/json_ext.h"
#include "common/user_agent.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/http_overrides.h"
#include "panel/oss_codec.h"
#include "panel/panel_log.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"

namespace qor::panel {

namespace {

constexpr int kBestSentinel = 1048576;
constexpr qint64 kSourceZeroGraceMs = 4000;
constexpr qint64 kRefreshWaitMs = 15000;
const QString kCacheKey = QStringLiteral("cached_remote_config");
const QString kPanelKindKey = QStringLiteral("api_uses_ppanel_routes");

std::unique_ptr<ConfigService>& slot() {
  static std::unique_ptr<ConfigService> s;
  return s;
}

QString cacheText(const RemoteConfig& c) { return toQString(c.toOssCacheJson().dump()); }

bool sameHosts(const RemoteConfig& a, const RemoteConfig& b) {
  if (a.hosts.size() != b.hosts.size()) return false;
  for (std::size_t i = 0; i < a.hosts.size(); ++i)
    if (a.hosts[i].trimmed() != b.hosts[i].trimmed()) return false;
  return true;
}

PanelKind kindOf(const RemoteConfig& c) { return panelKindFromOssType(c.type); }

QString cacheBustedOssUrl(const QString& entry) {
  QUrl url(entry);
  QUrlQuery q(url);
  q.removeAllQueryItems(QStringLiteral("_oss"));
  q.addQueryItem(QStringLiteral("_oss"), QString::number(clock().nowMillis()));
  url.setQuery(q);
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace

QString dioErrorMessage(const HttpError& e) {
  switch (e.kind) {
    case HttpErrorKind::connectTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
      return QStringLiteral("连接超时");
    case HttpErrorKind::badResponse:
      if (e.response) return QStringLiteral("HTTP %1").arg(e.response->status);
      return e.message.isEmpty() ? httpErrorKindName(e.kind) : e.message;
    case HttpErrorKind::cancel:
      return QStringLiteral("请求已取消");
    case HttpErrorKind::connectionError:
      return QStringLiteral("无法连接");
    default:
      return e.message.isEmpty() ? httpErrorKindName(e.kind) : e.message;
  }
}

ConfigService::ConfigService() : requestCancelToken_(std::make_shared<CancelToken>()) {
  HttpClientOptions o;
  o.defaultHeaders = {{"content-type", "application/json"},
                      {"accept", "application/json"},
                      {"User-Agent", browserUserAgent(std::nullopt).toUtf8()}};
  o.connectTimeoutMs = 15000;
  o.sendTimeoutMs = 15000;
  o.receiveTimeoutMs = 20000;
  o.maxBodyBytes = kMaxBodyBytes;
  o.bodyTooLargeMessage = [] { return l10n().configDataTooLarge(); };
  o.proxyFinder = [](const QUrl& url) { return embeddedProxyService().findProxy(url); };
  client_ = std::make_unique<HttpClient>(o);
  client_->onRequest = [this](HttpRequest& r) {
    r.setHeader("User-Agent", browserUserAgent(std::nullopt).toUtf8());
    if (!r.extraFlag("hostProbe") && !r.cancelToken) r.cancelToken = requestCancelToken_;
  };
}

ConfigService::~ConfigService() = default;

ConfigService& ConfigService::instance() {
  if (!slot()) slot() = std::make_unique<ConfigService>();
  return *slot();
}

void ConfigService::resetInstanceForTests() { slot() = std::make_unique<ConfigService>(); }

// --- The document --------------------------------------------------------------

QCoro::Task<ConfigPtr> ConfigService::fetchConfig(bool forceRefresh) {
  if (!forceRefresh && current_ && !fetchInFlight_) co_return current_;
  if (fetchInFlight_) {
    if (!forceRefresh || fetchInFlightForced_) {
      auto running = fetchInFlight_;
      co_return co_await *running;
    }
    auto running = fetchInFlight_;
    try {
      co_await *running;
    } catch (...) {
    }
  }
  auto mine = std::make_shared<async::Shared<ConfigPtr>>(async::share(fetchConfigImpl()));
  if (!mine->isSettled()) {
    fetchInFlight_ = mine;
    fetchInFlightForced_ = forceRefresh;
  }
  std::exception_ptr failure;
  ConfigPtr result;
  try {
    result = co_await *mine;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure && result && fetchInFlight_ == mine) lastNetworkFetchAt_ = clock().elapsedMillis();
  if (fetchInFlight_ == mine) {
    fetchInFlight_.reset();
    fetchInFlightForced_ = false;
  }
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

struct ConfigService::Race {
  std::map<int, std::pair<ConfigPtr, QString>> validated;
  std::map<int, ConfigPtr> documentOnly;
  int finished = 0;
  int total = 0;
  int best = kBestSentinel;
  async::Shared<void> firstValidatedOrAll;
  async::Shared<void> zeroValidatedOrAll;
};

QCoro::Task<ConfigPtr> ConfigService::fetchConfigImpl() {
  const QStringList sources = deploymentTexts("panel.configSources");
  if (sources.isEmpty()) throw std::runtime_error(l10n().cannotGetConfig().toStdString());
  auto race = std::make_shared<Race>();
  race->total = int(sources.size());
  QPointer<ConfigService> self(this);
  for (int i = 0; i < sources.size(); ++i) {
    async::spawn([self, race, i, entry = sources[i]]() -> QCoro::Task<> {
      ConfigPtr doc;
      if (self) doc = co_await self->fetchFromUrl(entry);
      if (doc && self) {
        std::optional<QString> host;
        try {
          host = co_await self->firstAvailableHostUrl(doc, std::set<QString>());
        } catch (...) {
        }
        if (host && self) {
          race->validated[i] = {doc, *host};
          if (i < race->best) {
            race->best = i;
            self->applyRemoteConfig(doc, host);
          }
          race->firstValidatedOrAll.resolve();
          if (i == 0) race->zeroValidatedOrAll.resolve();
        } else {
          race->documentOnly[i] = doc;
        }
      }
      if (++race->finished == race->total) {
        race->firstValidatedOrAll.resolve();
        race->zeroValidatedOrAll.resolve();
      }
    });
  }
  co_await race->firstValidatedOrAll;
  if (race->finished < race->total && !race->validated.count(0)) {
    auto grace = race->zeroValidatedOrAll;
    const TimerId t = clock().schedule(kSourceZeroGraceMs, [grace]() mutable { grace.resolve(); });
    co_await race->zeroValidatedOrAll;
    clock().cancel(t);
  }
  int chosen = -1;
  ConfigPtr doc;
  std::optional<QString> host;
  if (!race->validated.empty()) {
    chosen = race->validated.begin()->first;
    doc = race->validated.begin()->second.first;
    host = race->validated.begin()->second.second;
  } else if (!race->documentOnly.empty()) {
    chosen = race->documentOnly.begin()->first;
    doc = race->documentOnly.begin()->second;
  } else {
    throw std::runtime_error("所有配置源都失败");
  }
  if (chosen < race->best) {
    race->best = chosen;
    applyRemoteConfig(doc, host);
  }
  persistRemoteConfigCache(*doc);
  co_return doc;
}

ConfigPtr ConfigService::readDocument(const Json& body, const QString& failureLog) {
  auto map = parseOssRemoteJson(body);
  if (!map) {
    panelLog(failureLog);
    return nullptr;
  }
  try {
    return std::make_shared<const RemoteConfig>(RemoteConfig::fromJson(*map));
  } catch (const std::exception&) {
    return nullptr;
  }
}

QCoro::Task<ConfigPtr> ConfigService::fetchFromUrl(QString entry) {
  if (!entry.startsWith(QLatin1String("http://")) && !entry.startsWith(QLatin1String("https://")))
    co_return co_await fetchFromDnsTxtRecord(entry);
  HttpRequest r;
  r.path = cacheBustedOssUrl(entry);
  r.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
  r.acceptAnyStatus = true;
  try {
    HttpResponse resp = co_await client_->send(std::move(r));
    if (resp.status != 200) co_return ConfigPtr();
    co_return readDocument(Json(toStd(QString::fromUtf8(resp.raw))),
                           QStringLiteral("OSS payload decode failed: ") + loggableAddress(QUrl(entry)));
  } catch (...) {
    co_return ConfigPtr();
  }
}

QCoro::Task<ConfigPtr> ConfigService::fetchFromDnsTxtRecord(QString name) {
  try {
    std::vector<QCoro::Task<ConfigPtr>> domestic;
    domestic.push_back(fetchFromDnsProvider(name, QStringLiteral("aliDns"), 6000));
    domestic.push_back(fetchFromDnsProvider(name, QStringLiteral("dohPub"), 6000));
    auto won = co_await async::firstWhere(std::move(domestic), [](const ConfigPtr& c) { return c != nullptr; });
    if (won && *won) co_return *won;
    co_return co_await fetchFromDnsProvider(name, QStringLiteral("cloudflare"), 12000);
  } catch (...) {
    co_return ConfigPtr();
  }
}

QCoro::Task<ConfigPtr> ConfigService::fetchFromDnsProvider(QString name, QString provider, int timeoutMs) {
  const QString origin = withoutTrailingSlashes(deploymentText(("panel.dohResolvers." + provider).toStdString()));
  if (origin.isEmpty()) co_return ConfigPtr();
  HttpRequest r;
  r.path =
      origin +
      (provider == QLatin1String("aliDns") ? QStringLiteral("/resolve?name=") : QStringLiteral("/dns-query?name=")) +
      QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral("&type=TXT");
  r.headers = {{"accept", "application/dns-json"}};
  r.connectTimeoutMs = r.sendTimeoutMs = r.receiveTimeoutMs = timeoutMs;
  r.acceptAnyStatus = true;
  try {
    HttpResponse resp = co_await client_->send(std::move(r));
    if (resp.status != 200) co_return ConfigPtr();
    const auto joined = txtTextOfDnsAnswer(parseOutsideJson(resp.raw));
    if (!joined) co_return ConfigPtr();
    co_return readDocument(Json(toStd(*joined)), QStringLiteral("OSS DNS TXT payload decode failed"));
  } catch (...) {
    co_return ConfigPtr();
  }
}

void ConfigService::applyRemoteConfig(ConfigPtr config, std::optional<QString> availableHost, bool persistCache) {
  ConfigPtr previous = current_;
  current_ = config;
  emit configNotifier(config);
  cachedUsesPpanelRoutes_ = kindOf(*config) == PanelKind::ppanel;
  async::spawn(
      [v = cachedUsesPpanelRoutes_]() -> QCoro::Task<> { co_await Preferences::instance().setBool(kPanelKindKey, v); });
  if (availableHost) markHostValidated(canonicalApiBaseUrl(*availableHost, kindOf(*config)));
  if (persistCache) {
    persistRemoteConfigCache(*config);
    onRemoteConfigFetchedFromNetwork(previous, config);
  }
}

void ConfigService::persistRemoteConfigCache(const RemoteConfig& config) {
  async::spawn([text = cacheText(config)]() -> QCoro::Task<> {
    co_await SecurePreferences::instance().setString(kCacheKey, text);
  });
}

void ConfigService::onRemoteConfigFetchedFromNetwork(ConfigPtr previous, ConfigPtr next) {
  if (previous && cacheText(*previous) == cacheText(*next)) return;
  commConfig_.reset();
  commConfigFromPpanel_ = false;
  ppanelSiteData_.reset();
  if (previous && sameHosts(*previous, *next) && kindOf(*previous) == kindOf(*next)) return;
  if (validatedHostUrl_) {
    for (const auto& entry : next->hosts)
      if (*validatedHostUrl_ == canonicalApiBaseUrl(apiRootForHostEntry(entry, kindOf(*next)), kindOf(*next))) {
        availableHostUrl_ = validatedHostUrl_;
        return;
      }
  }
  clearHostValidation();
  availableHostUrl_.reset();
  QPointer<ConfigService> self(this);
  async::spawn([self]() -> QCoro::Task<> {
    if (self) co_await self->findAvailableHost(true);
  });
}

QCoro::Task<bool> ConfigService::loadCachedRemoteConfig() {
  if (current_) co_return true;
  try {
    const auto text = co_await SecurePreferences::instance().getString(kCacheKey);
    if (!text || text->isEmpty()) co_return false;
    const Json j = Json::parse(text->toStdString(), nullptr, false);
    if (!j.is_object()) co_return false;
    applyRemoteConfig(std::make_shared<const RemoteConfig>(RemoteConfig::fromJson(j)), std::nullopt, false);
    co_return true;
  } catch (const std::exception& e) {
    panelLog(QStringLiteral("loadCachedRemoteConfig failed: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

bool ConfigService::isDocumentFresh() const {
  return current_ && lastNetworkFetchAt_ && clock().elapsedMillis() - *lastNetworkFetchAt_ < kDocumentFreshMs;
}

QCoro::Task<> ConfigService::refreshRemoteConfigSilently() {
  const bool running = silentRefreshInFlight_ && !silentRefreshInFlight_->isSettled();
  // A document the network gave within its validity is the one a refresh would
  // bring again: every caller of that time shares it instead of asking all sources.
  if (!running && isDocumentFresh()) co_return;
  if (!running) {
    QPointer<ConfigService> self(this);
    auto mine = std::make_shared<async::Shared<void>>();
    silentRefreshInFlight_ = mine;
    async::spawn([self, mine]() -> QCoro::Task<> {
      try {
        if (self) co_await self->fetchConfig(true);
      } catch (...) {
      }
      if (self && self->silentRefreshInFlight_ == mine) self->silentRefreshInFlight_.reset();
      mine->resolve();
    });
  }
  auto inFlight = silentRefreshInFlight_;
  if (inFlight) co_await *inFlight;
}

QCoro::Task<> ConfigService::awaitRefreshUnderWay() {
  if (silentRefreshInFlight_ && !silentRefreshInFlight_->isSettled()) {
    auto silent = silentRefreshInFlight_;
    co_await *silent;
    co_return;
  }
  if (!fetchInFlight_) co_return;
  auto running = fetchInFlight_;
  try {
    co_await *running;
  } catch (...) {
  }
}

QCoro::Task<> ConfigService::ensureOssConfigLoaded() {
  if (!current_) co_await loadCachedRemoteConfig();
  if (!current_) {
    try {
      co_await fetchConfig(true);
    } catch (...) {
    }
    co_return;
  }
  // With a document held, only a refresh already under way is waited for: every
  // panel request comes through here, and starting a fetch of every source (and a
  // probe of every host) for each of them multiplied the requests.
  co_await async::withTimeout(awaitRefreshUnderWay(), kRefreshWaitMs);
}

// --- The host --------------------------------------------------------------------

bool ConfigService::apiUsesPpanelRoutes() const { return current_ && kindOf(*current_) == PanelKind::ppanel; }

QCoro::Task<> ConfigService::loadCachedOssPanelKind() {
  try {
    cachedUsesPpanelRoutes_ = (co_await Preferences::instance().getBool(kPanelKindKey)).value_or(false);
  } catch (...) {
    cachedUsesPpanelRoutes_ = false;
  }
}

void ConfigService::markHostValidated(const QString& base) {
  hostValidatedAt_ = clock().elapsedMillis();
  validatedHostUrl_ = base;
  availableHostUrl_ = base;
}

void ConfigService::clearHostValidation() {
  hostValidatedAt_.reset();
  validatedHostUrl_.reset();
}

bool ConfigService::isHostValidationFresh(const QString& base) const {
  return hostValidatedAt_ && validatedHostUrl_ && *validatedHostUrl_ == base &&
         clock().elapsedMillis() - *hostValidatedAt_ < kHostValidationMs;
}

bool ConfigService::isHostReady() const {
  const QString base = ApiService::instance().apiBaseUrl().value_or(QString());
  if (base.isEmpty() || availabilityError_) return false;
  if (current_) return isHostValidationFresh(canonicalApiBaseUrl(base, panelKind()));
  return validatedHostUrl_ && isHostValidationFresh(*validatedHostUrl_);
}

void ConfigService::applyHostProbeResult(const HostProbeResult& r) {
  if (r.commConfig) cacheCommConfig(*r.commConfig, r.fromPpanel);
  if (r.siteData) ppanelSiteData_ = r.siteData;
}

QCoro::Task<HostCheck> ConfigService::probeApiRoot(QString root, PanelKind kind, bool quick) {
  HttpRequest r;
  r.path = preferredTestUrlForApiRoot(root, kind);
  r.sendTimeoutMs = r.receiveTimeoutMs = quick ? 4000 : 8000;
  r.extras["hostProbe"] = true;
  r.acceptAnyStatus = true;
  try {
    HttpResponse resp = co_await client_->send(std::move(r));
    HostProbeResult out;
    out.apiRoot = withoutTrailingSlashes(root);
    const Json& body = resp.body;
    const bool dataIsObject = body.is_object() && body.contains("data") && body["data"].is_object();
    if (kind == PanelKind::v2board) {
      if (resp.status != 200) co_return HostCheck{QStringLiteral("HTTP %1").arg(resp.status), std::nullopt};
      if (dataIsObject) out.commConfig = body["data"];
      co_return HostCheck{std::nullopt, out};
    }
    // An invalid site configuration is reported by its status, like any other refused answer.
    if (resp.status != 200 || !dataIsObject || !PpanelAdapters::isOkEnvelope(body))
      co_return HostCheck{QStringLiteral("HTTP %1").arg(resp.status), std::nullopt};
    out.fromPpanel = true;
    out.siteData = body["data"];
    out.commConfig = PpanelAdapters::siteConfigDataToLegacyCommConfig(body["data"]);
    co_return HostCheck{std::nullopt, out};
  } catch (const HttpError& e) {
    co_return HostCheck{dioErrorMessage(e), std::nullopt};
  } catch (const std::exception& e) {
    co_return HostCheck{QString::fromUtf8(e.what()), std::nullopt};
  }
}

QCoro::Task<HostCheck> ConfigService::checkHost(QString entry, int generation, ConfigPtr config) {
  if (entry.trimmed().isEmpty() || generation != hostGeneration_) co_return HostCheck{};
  const PanelKind kind = kindOf(*config);
  const QString root = apiRootForHostEntry(withoutTrailingSlashes(entry.trimmed()), kind);
  HostCheck first = co_await probeApiRoot(root, kind, false);
  if (first.result) co_return first;
  QPointer<ConfigService> self(this);
  const bool on =
      co_await embeddedProxyService().enableFromRemoteConfig(preferredTestUrlForApiRoot(root, kind), config.get());
  if (!self) co_return HostCheck{};
  if (!on) co_return first;
  if (generation != hostGeneration_) co_return HostCheck{};
  co_return co_await probeApiRoot(root, kind, false);
}

QCoro::Task<std::optional<QString>> ConfigService::firstAvailableHostUrl(ConfigPtr config,
                                                                         std::set<QString> excludeUrls) {
  if (!config || config->hosts.empty()) co_return std::nullopt;
  const int generation = hostGeneration_;
  const PanelKind kind = kindOf(*config);
  std::set<QString> excluded;
  for (const auto& e : excludeUrls) excluded.insert(canonicalApiBaseUrl(e, kind));
  std::vector<QString> candidates;
  for (const auto& entry : config->hosts) {
    if (entry.trimmed().isEmpty()) continue;
    if (excluded.count(canonicalApiBaseUrl(apiRootForHostEntry(entry, kind), kind))) continue;
    candidates.push_back(entry);
  }
  if (candidates.empty()) co_return std::nullopt;

  struct Search {
    async::Shared<std::optional<QString>> outcome;
    std::vector<QString> errors;
    std::size_t reported = 0;
  };
  auto search = std::make_shared<Search>();
  const std::size_t total = candidates.size();
  QPointer<ConfigService> self(this);
  for (const auto& entry : candidates) {
    async::spawn([self, search, entry, generation, config, kind, total]() -> QCoro::Task<> {
      HostCheck check;
      try {
        if (self) check = co_await self->checkHost(entry, generation, config);
      } catch (...) {
        check.error = QStringLiteral("探测异常");
      }
      ++search->reported;
      if (search->outcome.isSettled() || !self) co_return;
      if (self->hostGeneration_ != generation) {
        search->outcome.resolve(std::nullopt);
        co_return;
      }
      if (check.result) {
        self->applyHostProbeResult(*check.result);
        const QString base = canonicalApiBaseUrl(check.result->apiRoot, kind);
        self->markHostValidated(base);
        search->outcome.resolve(base);
        co_return;
      }
      if (check.error) search->errors.push_back(*check.error);
      if (search->reported == total) {
        if (search->errors.size() == 1)
          self->lastHostError_ = search->errors.front();
        else if (!search->errors.empty())
          self->lastHostError_ =
              QStringLiteral("已尝试 %1 个地址均失败，最近：%2").arg(total).arg(search->errors.back());
        search->outcome.resolve(std::nullopt);
      }
    });
  }
  co_return co_await search->outcome;
}

QCoro::Task<std::optional<QString>> ConfigService::findAvailableHost(bool force, std::set<QString> excludeUrls) {
  // A search that resetApiUrl overtook yields none: its document and hosts are forgotten.
  const int startGeneration = hostGeneration_;
  try {
    if (!current_) co_await loadCachedRemoteConfig();
    if (!current_) co_await fetchConfig(false);
    ConfigPtr config = current_;
    if (!config || config->hosts.empty() || startGeneration != hostGeneration_) co_return std::nullopt;
    const PanelKind kind = kindOf(*config);
    std::set<QString> excluded;
    for (const auto& e : excludeUrls) excluded.insert(canonicalApiBaseUrl(e, kind));
    if (!force) {
      std::optional<QString> candidate = availableHostUrl_;
      if (!candidate) {
        const QString base = ApiService::instance().apiBaseUrl().value_or(QString()).trimmed();
        if (!base.isEmpty()) candidate = base;
      }
      if (candidate) candidate = canonicalApiBaseUrl(*candidate, kind);
      if (candidate && !excluded.count(*candidate)) {
        if (isHostValidationFresh(*candidate)) {
          ApiService::instance().updateBaseUrl(*candidate);
          co_return candidate;
        }
        HostCheck quick = co_await probeApiRoot(*candidate, kind, true);
        if (startGeneration != hostGeneration_) co_return std::nullopt;
        if (quick.result) {
          applyHostProbeResult(*quick.result);
          markHostValidated(*candidate);
          ApiService::instance().updateBaseUrl(*candidate);
          co_return candidate;
        }
        availableHostUrl_.reset();
        clearHostValidation();
        excluded.insert(*candidate);
      }
    }
    auto found = co_await firstAvailableHostUrl(config, excluded);
    if (!found || startGeneration != hostGeneration_) co_return std::nullopt;
    ApiService::instance().updateBaseUrl(*found);
    co_return found;
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> ConfigService::findNextAvailableHost(QString avoid) {
  if (!current_) co_await loadCachedRemoteConfig();
  if (!current_) co_return std::nullopt;
  availableHostUrl_.reset();
  clearHostValidation();
  std::set<QString> exclude;
  exclude.insert(avoid);
  co_return co_await findAvailableHost(true, std::move(exclude));
}

QCoro::Task<bool> ConfigService::checkAvailability(bool forceRefresh) {
  if (availabilityCheckInFlight_ && !availabilityCheckInFlight_->isSettled()) {
    auto running = availabilityCheckInFlight_;
    co_return co_await *running;
  }
  auto mine = std::make_shared<async::Shared<bool>>(async::share(checkAvailabilityImpl(forceRefresh)));
  if (!mine->isSettled()) availabilityCheckInFlight_ = mine;
  std::exception_ptr failure;
  bool ok = false;
  try {
    ok = co_await *mine;
  } catch (...) {
    failure = std::current_exception();
  }
  if (availabilityCheckInFlight_ == mine) availabilityCheckInFlight_.reset();
  if (failure) std::rethrow_exception(failure);
  co_return ok;
}

QCoro::Task<bool> ConfigService::checkAvailabilityImpl(bool forceRefresh) {
  if (!current_) {
    try {
      co_await loadCachedRemoteConfig();
    } catch (...) {
      availabilityError_ = QStringLiteral("UNKNOWN_ERROR");
      co_return false;
    }
  }
  bool failed = false;
  try {
    if (forceRefresh) {
      availableHostUrl_.reset();
      clearHostValidation();
      co_await fetchConfig(true);
    } else if (!current_) {
      co_await fetchConfig(true);
    } else {
      co_await async::withTimeout(refreshRemoteConfigSilently(), kRefreshWaitMs);
    }
  } catch (...) {
    failed = true;
  }
  if (failed && !current_) {
    availabilityError_ = QStringLiteral("CONFIG_ERROR");
    co_return false;
  }
  try {
    auto base = co_await findAvailableHost(forceRefresh);
    if (base) {
      availabilityError_.reset();
      lastHostError_.reset();
      co_return true;
    }
    availabilityError_ = QStringLiteral("API_HOST_ERROR");
  } catch (...) {
    availabilityError_ = QStringLiteral("UNKNOWN_ERROR");
  }
  co_return false;
}

QCoro::Task<> ConfigService::awaitAvailabilityCheckIfInFlight() {
  if (!availabilityCheckInFlight_) co_return;
  auto running = availabilityCheckInFlight_;
  try {
    co_await *running;
  } catch (...) {
  }
}

QCoro::Task<> ConfigService::resetApiUrl() {
  ++hostGeneration_;
  requestCancelToken_->cancel(QStringLiteral("resetApiUrl"));
  requestCancelToken_ = std::make_shared<CancelToken>();
  ApiService::instance().updateBaseUrl(std::nullopt);
  current_.reset();
  emit configNotifier(nullptr);
  availableHostUrl_.reset();
  clearHostValidation();
  silentRefreshInFlight_.reset();
  availabilityError_.reset();
  lastHostError_.reset();
  commConfig_.reset();
  commConfigFromPpanel_ = false;
  ppanelSiteData_.reset();
  cachedUsesPpanelRoutes_ = false;
  fetchInFlight_.reset();
  fetchInFlightForced_ = false;
  lastNetworkFetchAt_.reset();
  availabilityCheckInFlight_.reset();
  embeddedProxyService().disable();
  co_await SecurePreferences::instance().remove(kCacheKey);
  co_await Preferences::instance().setBool(kPanelKindKey, false);
}

}  // namespace qor::panel
