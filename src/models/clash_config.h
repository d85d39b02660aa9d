#pragma once
// The engine settings the application lays over every profile, with the engine's
// own kebab-case keys: TUN device, DNS resolver, geo-data links, extra groups and rules.

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "base/ordered_map.h"
#include "base/record.h"
#include "models/defaults.h"
#include "models/json_fields.h"
#include "models/proxy_group.h"

namespace qor {

struct Tun {
  QOR_RECORD(Tun)
  bool enable = false;
  QString device = QString::fromLatin1("qor.apps");
  bool autoRoute = false;
  TunStack stack = TunStack::mixed;
  std::vector<QString> dnsHijack = std::vector<QString>(1, QString::fromLatin1("any:53"));
  std::vector<QString> routeAddress;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(enable, "enable"),        QOR_FIELD(device, "device"),
                      QOR_FIELD(autoRoute, "auto-route"), QOR_FIELD(stack, "stack"),
                      QOR_FIELD(dnsHijack, "dns-hijack"), QOR_FIELD(routeAddress, "route-address")};
  }

  // Never fails: null, or an object that cannot be read, gives the default section.
  static Tun safeFormJson(const Json& json);
  // The section as the engine gets it: routes always set by the engine, no route list.
  Tun getRealTun(RouteMode routeMode) const;
};

struct FallbackFilter {
  QOR_RECORD(FallbackFilter)
  bool geoip = true;
  QString geoipCode = QString::fromLatin1("CN");
  std::vector<QString> geosite;
  std::vector<QString> ipcidr = std::vector<QString>(1, QString::fromLatin1("240.0.0.0/4"));
  std::vector<QString> domain = ModelDefaults::fallbackFilterDomain();

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(geoip, "geoip"), QOR_FIELD(geoipCode, "geoip-code"), QOR_FIELD(geosite, "geosite"),
                      QOR_FIELD(ipcidr, "ipcidr"), QOR_FIELD(domain, "domain")};
  }
};

struct Dns {
  QOR_RECORD(Dns)
  bool enable = true;
  QString listen = QString::fromLatin1("0.0.0.0:1053");
  bool preferH3 = false;
  bool useHosts = true;
  bool useSystemHosts = true;
  bool respectRules = false;
  bool ipv6 = true;
  std::vector<QString> defaultNameserver = ModelDefaults::defaultNameserver();
  DnsMode enhancedMode = DnsMode::fakeIp;
  QString fakeIpRange = QString::fromLatin1("198.18.0.1/16");
  std::vector<QString> fakeIpFilter = ModelDefaults::fakeIpFilter();
  OrderedMap<QString> nameserverPolicy = ModelDefaults::nameserverPolicy();
  std::vector<QString> nameserver = ModelDefaults::nameserver();
  std::vector<QString> fallback = ModelDefaults::fallback();
  std::vector<QString> proxyServerNameserver = ModelDefaults::proxyServerNameserver();
  std::vector<QString> directNameserver;
  bool directNameserverFollowPolicy = false;
  FallbackFilter fallbackFilter;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(enable, "enable"),
                      QOR_FIELD(listen, "listen"),
                      QOR_FIELD(preferH3, "prefer-h3"),
                      QOR_FIELD(useHosts, "use-hosts"),
                      QOR_FIELD(useSystemHosts, "use-system-hosts"),
                      QOR_FIELD(respectRules, "respect-rules"),
                      QOR_FIELD(ipv6, "ipv6"),
                      QOR_FIELD(defaultNameserver, "default-nameserver"),
                      QOR_FIELD(enhancedMode, "enhanced-mode"),
                      QOR_FIELD(fakeIpRange, "fake-ip-range"),
                      QOR_FIELD(fakeIpFilter, "fake-ip-filter"),
                      QOR_FIELD(nameserverPolicy, "nameserver-policy"),
                      QOR_FIELD(nameserver, "nameserver"),
                      QOR_FIELD(fallback, "fallback"),
                      QOR_FIELD(proxyServerNameserver, "proxy-server-nameserver"),
                      QOR_FIELD(directNameserver, "direct-nameserver"),
                      QOR_FIELD(directNameserverFollowPolicy, "direct-nameserver-follow-policy"),
                      QOR_FIELD(fallbackFilter, "fallback-filter")};
  }

  // Never fails: anything that cannot be read, also inside the fallback filter,
  // gives the whole default section.
  static Dns safeDnsFromJson(const Json& json);
};

// The download link of each geo-data file, in a stable order. Equality ignores order.
class GeoXUrlMap {
 public:
  using Entry = std::pair<GeoResource, QString>;

  // MMDB, ASN, GEOIP, GEOSITE with the deployment's links.
  static GeoXUrlMap defaults();

  std::optional<QString> value(GeoResource resource) const;
  const std::vector<Entry>& entries() const { return entries_; }
  // Keys as the engine names them ("mmdb", "asn", "geoip", "geosite"), in this map's order.
  OrderedMap<QString> raw() const;
  // A copy with one link set; an existing entry keeps its place, a new one goes last.
  GeoXUrlMap copyWithResource(GeoResource resource, const QString& url) const;

  friend bool operator==(const GeoXUrlMap& a, const GeoXUrlMap& b);

 private:
  std::vector<Entry> entries_;
};

// Never fails: null gives the defaults; usable entries are laid over them one by one.
GeoXUrlMap geoXUrlFromJson(const Json& json);

// The engine's key of a geo-data file.
QString geoResourceEngineKey(GeoResource resource);

namespace GeoResourceExt {
// Throws JsonReadError("Invalid geo resource") for anything but the engine keys
// and the spellings "geo-ip" and "geo-site".
GeoResource fromJson(const QString& text);
// "geo_resource_GEOIP": the key of the resource's "updating" flag.
QString updatingKey(GeoResource resource);
}  // namespace GeoResourceExt

template <>
struct TextForm<GeoXUrlMap> {
  static QString text(const GeoXUrlMap& m);
};
template <>
struct HashOf<GeoXUrlMap> {
  static std::size_t hash(const GeoXUrlMap& m);
};

// A section value that must be an object (or null) and reads through its own guard.
struct TunSectionField {
  static Tun read(const Json& j);
  static Json write(const Tun& v) { return toJson(v); }
};
struct DnsSectionField {
  static Dns read(const Json& j);
  static Json write(const Dns& v) { return toJson(v); }
};
struct GeoXUrlField {
  static GeoXUrlMap read(const Json& j);
  static Json write(const GeoXUrlMap& v);
};
// Unrecognised texts read as `off`.
struct LenientFindProcessModeField {
  static FindProcessMode read(const Json& j);
  static Json write(FindProcessMode v) { return JsonCodec<FindProcessMode>::write(v); }
};
// A text, or none for anything else.
struct TextOrNoneField {
  static std::optional<QString> read(const Json& j) {
    return j.is_string() ? std::optional<QString>(toQString(j.get<std::string>())) : std::nullopt;
  }
  static Json write(const std::optional<QString>& v) { return JsonCodec<std::optional<QString>>::write(v); }
};

struct ClashConfig {
  QOR_RECORD(ClashConfig)
  int mixedPort = 7892;
  int socksPort = 0;
  int port = 0;
  int redirPort = 0;
  int tproxyPort = 0;
  Mode mode = Mode::rule;
  bool allowLan = false;
  LogLevel logLevel = LogLevel::error;
  bool ipv6 = true;
  FindProcessMode findProcessMode = FindProcessMode::always;
  int keepAliveInterval = 30;
  bool unifiedDelay = true;
  bool tcpConcurrent = true;
  Tun tun;
  Dns dns;
  GeoXUrlMap geoXUrl = GeoXUrlMap::defaults();
  GeodataLoader geodataLoader = GeodataLoader::memconservative;
  bool geoAutoUpdate = false;
  int geoUpdateInterval = 24;
  std::vector<ProxyGroup> proxyGroups;
  std::vector<QString> rule;
  std::optional<QString> globalUa;
  ExternalControllerStatus externalController = ExternalControllerStatus::close;
  OrderedMap<QString> hosts;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(mixedPort, "mixed-port").with<IntField>(),
                      QOR_FIELD(socksPort, "socks-port").with<IntField>(),
                      QOR_FIELD(port, "port").with<IntField>(),
                      QOR_FIELD(redirPort, "redir-port").with<IntField>(),
                      QOR_FIELD(tproxyPort, "tproxy-port").with<IntField>(),
                      QOR_FIELD(mode, "mode"),
                      QOR_FIELD(allowLan, "allow-lan"),
                      QOR_FIELD(logLevel, "log-level"),
                      QOR_FIELD(ipv6, "ipv6"),
                      QOR_FIELD(findProcessMode, "find-process-mode").with<LenientFindProcessModeField>(),
                      QOR_FIELD(keepAliveInterval, "keep-alive-interval").with<IntField>(),
                      QOR_FIELD(unifiedDelay, "unified-delay"),
                      QOR_FIELD(tcpConcurrent, "tcp-concurrent"),
                      QOR_FIELD(tun, "tun").with<TunSectionField>(),
                      QOR_FIELD(dns, "dns").with<DnsSectionField>(),
                      QOR_FIELD(geoXUrl, "geox-url").with<GeoXUrlField>(),
                      QOR_FIELD(geodataLoader, "geodata-loader"),
                      QOR_FIELD(geoAutoUpdate, "geo-auto-update"),
                      QOR_FIELD(geoUpdateInterval, "geo-update-interval").with<IntField>(),
                      QOR_FIELD(proxyGroups, "proxy-groups"),
                      QOR_FIELD(rule, "rule"),
                      QOR_FIELD(globalUa, "global-ua").with<TextOrNoneField>(),
                      QOR_FIELD(externalController, "external-controller"),
                      QOR_FIELD(hosts, "hosts")};
  }
};

}  // namespace qor
