// The operator's documents that are not panel operations: the application update
// description and the links of the More page, published at an address or in DNS
// TXT records, and the absolute form of a panel asset path.

#include "base/deployment.h"
#include "common/json_ext.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "models/panel/lenient.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/oss_codec.h"
#include "panel/panel_log.h"
#include "panel/request.h"

namespace qor::panel {

namespace {

bool isHttpAddress(const QString& s) {
  return s.startsWith(QLatin1String("http://")) || s.startsWith(QLatin1String("https://"));
}

// The trimmed text of a present, non-null member; none when that is empty.
std::optional<QString> memberText(const Json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  const QString t = textForm(*it).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// An integer as it is, a text holding a decimal integer, anything else 0.
qint64 forceUpdateOf(const Json& obj) {
  if (!obj.is_object() || !obj.contains("forceUpdate")) return 0;
  const Json& v = obj["forceUpdate"];
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_null() || v.is_boolean()) return 0;
  bool ok = false;
  const qint64 n = textForm(v).toLongLong(&ok);
  return ok ? n : 0;
}

// --- DNS TXT lookups -----------------------------------------------------------------

// The resolver's query address for a TXT name; empty when the deployment has none.
QString txtQueryUrl(bool resolverB, const QString& name) {
  const QString origin =
      withoutTrailingSlashes(deploymentText(resolverB ? "panel.dohResolvers.cloudflare" : "panel.dohResolvers.aliDns"));
  if (origin.isEmpty()) return {};
  return origin + (resolverB ? QStringLiteral("/dns-query?name=") : QStringLiteral("/resolve?name=")) +
         QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral("&type=TXT");
}

// The document object a DNS answer carries, or none.
std::optional<Json> documentOfDnsAnswer(const HttpResponse& resp) {
  if (resp.status != 200) return std::nullopt;
  const Json body = resp.body.is_string() ? parseOutsideJson(resp.body.get_ref<const std::string&>()) : resp.body;
  const auto joined = txtTextOfDnsAnswer(body);
  if (!joined) return std::nullopt;
  auto doc = parseOssRemoteJson(Json(toStd(*joined)));
  if (!doc || !doc->is_object()) return std::nullopt;
  return doc;
}

// Both resolvers at once; the first that yields a document decides.
using TxtQuery = QCoro::Task<std::optional<Json>> (*)(QString url, bool resolverB);
QCoro::Task<std::optional<Json>> raceTxtResolvers(QString name, TxtQuery query) {
  if (name.startsWith(QLatin1String("http://")))
    name = name.mid(7);
  else if (name.startsWith(QLatin1String("https://")))
    name = name.mid(8);
  std::vector<QCoro::Task<std::optional<Json>>> queries;
  for (int i = 0; i < 2; ++i) {
    const bool resolverB = i == 1;
    const QString url = txtQueryUrl(resolverB, name);
    if (!url.isEmpty()) queries.push_back(query(url, resolverB));
  }
  if (queries.empty()) co_return std::nullopt;
  auto won = co_await async::firstWhere(std::move(queries), [](const std::optional<Json>& d) { return d.has_value(); });
  if (won) co_return *won;
  co_return std::nullopt;
}

// On the panel client and its failure chain, but never with the session token.
QCoro::Task<std::optional<Json>> updateTxtQuery(QString url, bool) {
  HttpRequest r;
  r.path = url;
  r.setHeader("accept", "application/dns-json");
  r.acceptAnyStatus = true;
  r.extras["anonymous"] = true;
  try {
    const HttpResponse resp = co_await ApiService::instance().send(std::move(r));
    co_return documentOfDnsAnswer(resp);
  } catch (...) {
  }
  co_return std::nullopt;
}

HttpClientOptions moreLinkClientOptions() {
  HttpClientOptions o;
  o.connectTimeoutMs = 8000;
  o.receiveTimeoutMs = 10000;
  o.sendTimeoutMs = 8000;
  return o;
}

// A fresh client per query, without the panel's headers; only resolver B asks for the JSON form.
QCoro::Task<std::optional<Json>> moreLinkTxtQuery(QString url, bool resolverB) {
  HttpClient client(moreLinkClientOptions());
  HttpRequest r;
  r.path = url;
  if (resolverB) r.setHeader("accept", "application/dns-json");
  r.acceptAnyStatus = true;
  try {
    const HttpResponse resp = co_await client.send(std::move(r));
    auto doc = documentOfDnsAnswer(resp);
    if (doc && tryFromJson<MoreLinkConfig>(*doc)) co_return doc;
  } catch (...) {
  }
  co_return std::nullopt;
}

}  // namespace

// --- Update document -------------------------------------------------------------------

Json ApiService::extractPlatformSpecificUpdateInfo(const Json& document) {
  QString version = memberText(document, "version").value_or(QStringLiteral("1.0.0"));
  const qint64 forceUpdate = forceUpdateOf(document);
  QString body = memberText(document, "body").value_or(l10n().newVersionReleased());
  std::optional<QString> downloadUrl = memberText(document, "download_url");
  if (document.is_object() && document.contains("platforms") && document["platforms"].is_object()) {
    const Json& platforms = document["platforms"];
    auto mac = platforms.find("macos");
    if (mac != platforms.end() && mac->is_object()) {
      if (auto v = memberText(*mac, "download_url")) downloadUrl = v;
      if (auto v = memberText(*mac, "body")) body = *v;
      if (auto v = memberText(*mac, "version")) version = *v;
    }
  }
  return {{"version", toStd(version)},
          {"forceUpdate", forceUpdate},
          {"body", toStd(body)},
          {"download_url", downloadUrl ? Json(toStd(*downloadUrl)) : Json(nullptr)}};
}

// A request that fails throws; an unreadable document or a DNS lookup without one gives none.
QCoro::Task<std::optional<Json>> ApiService::fetchUpdateJsonFromUrl(QString source) {
  if (source.isEmpty()) co_return std::nullopt;
  if (!isHttpAddress(source)) co_return co_await raceTxtResolvers(source, &updateTxtQuery);
  HttpRequest r;
  r.path = source;
  r.setHeader("accept", "application/json");
  r.extras["anonymous"] = true;
  const HttpResponse resp = co_await send(std::move(r));
  if (resp.raw.isEmpty()) co_return std::nullopt;
  auto doc = parseOssRemoteJson(Json(toStd(QString::fromUtf8(resp.raw))));
  if (doc && doc->is_object()) co_return doc;
  co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> ApiService::checkAppUpdate() {
  auto& config = ConfigService::instance();
  if (!config.currentConfig()) {
    try {
      co_await config.fetchConfig();
    } catch (...) {
    }
  }
  std::optional<Json> info;
  try {
    const ConfigPtr doc = config.currentConfig();
    std::optional<Json> inlineUpdate;
    if (doc && doc->appUpdate && !doc->appUpdate->empty()) inlineUpdate = normalizeStringKeyMap(*doc->appUpdate);
    const QString address = doc ? doc->updateUrl.trimmed() : QString();
    std::optional<Json> fetched;
    if (!address.isEmpty()) fetched = co_await fetchUpdateJsonFromUrl(address);
    if (fetched) {
      info = extractPlatformSpecificUpdateInfo(*fetched);
    } else if (inlineUpdate) {
      info = extractPlatformSpecificUpdateInfo(*inlineUpdate);
    } else {
      const QStringList sources = deploymentTexts("panel.configSources");
      if (!sources.isEmpty()) fetched = co_await fetchUpdateJsonFromUrl(sources.front());
      if (fetched) info = extractPlatformSpecificUpdateInfo(*fetched);
    }
  } catch (...) {
    info.reset();
  }
  co_return info;
}

QCoro::Task<std::optional<Json>> Request::checkForUpdate() {
  std::optional<Json> info;
  try {
    info = co_await ApiService::instance().checkAppUpdate();
  } catch (...) {
  }
  if (!info) co_return std::nullopt;
  try {
    const QString remote = textForm((*info)["version"]);
    const Json body = (*info)["body"];
    const Json downloadUrl = (*info)["download_url"];
    auto bare = [](QString v) { return v.remove(QLatin1Char('v')).trimmed(); };
    const bool mandatory = forceUpdateOf(*info) == 1;
    if (Utils::compareVersions(bare(remote), bare(packageVersion())) < 1) co_return std::nullopt;
    Json result = {{"tag_name", toStd(remote)},
                   {"name", toStd(remote)},
                   {"body", body},
                   {"html_url", downloadUrl.is_null() ? Json("") : downloadUrl},
                   {"download_url", downloadUrl},
                   {"version", toStd(remote)},
                   {"forceUpdate", mandatory ? 1 : 0}};
    co_return result;
  } catch (...) {
  }
  co_return std::nullopt;
}

// --- More links --------------------------------------------------------------------------

QCoro::Task<std::optional<MoreLinkConfig>> ApiService::fetchMoreLinkConfig(QString source) {
  if (source.isEmpty()) co_return std::nullopt;
  QString failure;
  try {
    if (!isHttpAddress(source)) {
      auto doc = co_await raceTxtResolvers(source, &moreLinkTxtQuery);
      if (!doc) co_return std::nullopt;
      co_return MoreLinkConfig::fromJson(*doc);
    }
    HttpClient client(moreLinkClientOptions());
    HttpRequest r;
    r.path = source;
    r.acceptAnyStatus = true;
    const HttpResponse resp = co_await client.send(std::move(r));
    if (resp.status != 200)
      throw PanelFailure(l10n().serverReturnedError() + QStringLiteral(": ") + QString::number(resp.status));
    auto doc = parseOssRemoteJson(Json(toStd(QString::fromUtf8(resp.raw))));
    if (!doc) throw PanelFailure(l10n().configParseFailed());
    co_return MoreLinkConfig::fromJson(*doc);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown");
  }
  panelLog(QStringLiteral("获取更多链接配置失败: ") + failure);
  co_return std::nullopt;
}

// --- Panel assets ------------------------------------------------------------------------

std::optional<QString> resolvePanelStaticAssetUrl(const std::optional<QString>& path) {
  const QString p = path.value_or(QString()).trimmed();
  if (p.isEmpty()) return std::nullopt;
  const QString lower = p.toLower();
  if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
      lower.startsWith(QLatin1String("data:")))
    return p;
  const QString base = ApiService::instance().apiBaseUrl().value_or(QString());
  if (base.isEmpty()) return std::nullopt;
  const QUrl url(base);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  QString origin = url.scheme() + QStringLiteral("://") + url.host();
  const int defaultPort = url.scheme() == QLatin1String("https")  ? 443
                          : url.scheme() == QLatin1String("http") ? 80
                                                                  : -1;
  if (url.port() != -1 && url.port() != defaultPort) origin += QLatin1Char(':') + QString::number(url.port());
  return origin + (p.startsWith(QLatin1Char('/')) ? p : QLatin1Char('/') + p);
}

}  // namespace qor::panel
