#include "engine/campus.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QCoro/QCoroNetworkReply>

#include "base/app_lifetime.h"
#include "base/async.h"
#include "base/deployment.h"
#include "common/print.h"
#include "state/cells/settings_cells.h"
#include "storage/preferences.h"

namespace qor::engine {

namespace {
constexpr std::int64_t kResolveLimitMs = 5000;

bool isDomain(const QString& s) {
  static const QRegularExpression re(
      QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9_-]{1,63}\\.)+[A-Za-z][A-Za-z0-9-]{0,62}$"));
  return re.match(s).hasMatch();
}

QStringList managedKeysFrom(const std::optional<QString>& text) {
  QStringList keys;
  if (!text) return keys;
  try {
    const Json doc = Json::parse(text->toStdString());
    if (doc.is_array())
      for (const auto& k : doc)
        if (k.is_string()) keys << toQString(k.get<std::string>());
  } catch (const nlohmann::json::exception&) {
  }
  return keys;
}
}  // namespace

OrderedMap<QString> parseCampusHostLines(const QStringList& lines) {
  OrderedMap<QString> hosts;
  for (const QString& line : lines) {
    const QStringList parts = line.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() != 2) continue;
    QHostAddress address;
    if (!address.setAddress(parts[0]) || !isDomain(parts[1])) continue;
    hosts.insert(parts[1], parts[0]);
  }
  return hosts;
}

QStringList proxyServerDomains(const Json& profile) {
  QStringList out;
  const auto proxies = profile.find("proxies");
  if (proxies == profile.end() || !proxies->is_array()) return out;
  for (const auto& p : *proxies) {
    if (!p.is_object() || !p.contains("server") || !p["server"].is_string()) continue;
    const QString server = toQString(p["server"].get<std::string>());
    if (isDomain(server) && !out.contains(server)) out << server;
  }
  return out;
}

std::optional<QString> firstAddressOfDnsAnswer(const Json& answer) {
  const auto list = answer.find("Answer");
  if (list == answer.end() || !list->is_array()) return std::nullopt;
  for (const auto& a : *list)
    if (a.is_object() && a.value("type", 0) == 1 && a.contains("data") && a["data"].is_string()) {
      const QString data = toQString(a["data"].get<std::string>());
      if (QHostAddress(data).protocol() == QAbstractSocket::IPv4Protocol) return data;
    }
  return std::nullopt;
}

ClashConfig withCampusHosts(const ClashConfig& config, const QStringList& oldManaged, const OrderedMap<QString>& hosts,
                            bool enabled) {
  ClashConfig next = config;
  for (const QString& k : oldManaged)
    if (!hosts.contains(k)) next.hosts.remove(k);
  for (const auto& [k, v] : hosts) next.hosts.insert(k, v);
  next.dns.useHosts = enabled || !next.hosts.empty();
  return next;
}

CampusNetwork::CampusNetwork(state::Container& container, CampusSources& sources, CampusResolver resolve)
    : container_(container), sources_(sources), resolve_(std::move(resolve)) {}

QCoro::Task<bool> CampusNetwork::isEnabled() {
  co_return (co_await Preferences::instance().getBool(kCampusEnabledKey)).value_or(false);
}

QCoro::Task<OrderedMap<QString>> CampusNetwork::campusHosts() {
  const QStringList lines = co_await sources_.remoteHostLines();
  OrderedMap<QString> hosts = parseCampusHostLines(lines);
  if (!hosts.empty() || !resolve_) co_return hosts;
  const Json profile = co_await sources_.currentProfile();
  const QStringList domains = proxyServerDomains(profile);
  for (const QString& domain : domains) {
    const std::optional<QString> address = co_await resolve_(domain);
    if (address) hosts.insert(domain, *address);
  }
  co_return hosts;
}

QCoro::Task<bool> CampusNetwork::apply(OrderedMap<QString> hosts, bool enabled) {
  Preferences& prefs = Preferences::instance();
  const std::optional<QString> stored = co_await prefs.getString(kCampusManagedKeysKey);
  const QStringList oldManaged = managedKeysFrom(stored);
  const ClashConfig before = container_.read(state::patchClashConfigProvider);
  const ClashConfig after = withCampusHosts(before, oldManaged, hosts, enabled);
  Json keys = Json::array();
  for (const auto& [k, v] : hosts) keys.push_back(toStd(k));
  co_await prefs.setString(kCampusManagedKeysKey, QString::fromStdString(keys.dump()));
  co_await prefs.setBool(kCampusEnabledKey, enabled);
  container_.update(state::patchClashConfigProvider, [&](const ClashConfig&) { return after; });
  co_return !(before == after);
}

QCoro::Task<bool> CampusNetwork::enable() {
  OrderedMap<QString> hosts = co_await campusHosts();
  co_return co_await apply(std::move(hosts), true);
}

QCoro::Task<bool> CampusNetwork::disable() {
  // Turning off a mode that is off must not touch the user's `use-hosts`.
  // Named before it is tested (a coroutine pitfall of this compiler).
  const bool enabled = co_await isEnabled();
  if (!enabled) co_return false;
  // The DNS override is the user's: turning campus mode off leaves it as it is.
  co_return co_await apply(OrderedMap<QString>(), false);
}

QCoro::Task<bool> CampusNetwork::refreshHostsIfEnabled() {
  if (!co_await isEnabled()) co_return false;
  OrderedMap<QString> hosts = co_await campusHosts();
  const bool changed = co_await apply(std::move(hosts), true);
  if (changed) co_await sources_.restartEngine();
  co_return changed;
}

CampusResolver CampusNetwork::dohResolver() {
  return [](QString domain) -> QCoro::Task<std::optional<QString>> {
    // Made on first use and gone with the application object (its thread must stop
    // first); made again if asked after that.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
      manager = new QNetworkAccessManager;
      manager->setProxy(QNetworkProxy::NoProxy);
      deleteWithApplication(manager);
    }
    const QStringList resolvers = deploymentTexts("engineSystem.campusDohResolvers");
    for (const QString& resolver : resolvers) {
      if (!manager) break;  // the application is closing
      QUrl url(resolver);
      QUrlQuery query;
      query.addQueryItem(QStringLiteral("name"), domain);
      query.addQueryItem(QStringLiteral("type"), QStringLiteral("A"));
      url.setQuery(query);
      QNetworkRequest request(url);
      request.setRawHeader("Accept", "application/dns-json");
      request.setTransferTimeout(int(kResolveLimitMs));
      QNetworkReply* reply = manager->get(request);
      co_await qCoro(reply).waitForFinished();
      const QByteArray body = reply->readAll();
      const bool ok = reply->error() == QNetworkReply::NoError;
      reply->deleteLater();
      if (!ok) continue;
      try {
        if (auto address = firstAddressOfDnsAnswer(Json::parse(body.toStdString()))) co_return address;
      } catch (const nlohmann::json::exception&) {
      }
    }
    CommonPrint::log(QStringLiteral("campus host not resolved"), LogLevel::warning);
    co_return std::nullopt;
  };
}

}  // namespace qor::engine
