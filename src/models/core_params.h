#pragma once
// Records on both sides of the engine boundary: the arguments the application
// sends (init, setup, update, change proxy) and what the engine answers or pushes.
// The JSON keys are the engine's own.

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "base/enums.h"
#include "base/ordered_map.h"
#include "base/record.h"
#include "models/clash_config.h"
#include "models/json_fields.h"
#include "models/profile.h"

namespace qor {

struct InitParams {
  QOR_RECORD(InitParams)
  QString homeDir;
  int version = 0;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(homeDir, "home-dir"), QOR_FIELD(version, "version")}; }
};

struct SetupParams {
  QOR_RECORD(SetupParams)
  OrderedMap<QString> selectedMap;
  QString testUrl;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(selectedMap, "selected-map"), QOR_FIELD(testUrl, "test-url")};
  }
};

struct UpdateParams {
  QOR_RECORD(UpdateParams)
  Tun tun;
  int mixedPort = 0;
  bool allowLan = false;
  FindProcessMode findProcessMode = FindProcessMode::always;
  Mode mode = Mode::rule;
  LogLevel logLevel = LogLevel::error;
  bool ipv6 = true;
  bool tcpConcurrent = true;
  ExternalControllerStatus externalController = ExternalControllerStatus::close;
  bool unifiedDelay = true;
  bool geoAutoUpdate = false;
  int geoUpdateInterval = 24;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(tun, "tun"),
                      QOR_FIELD(mixedPort, "mixed-port"),
                      QOR_FIELD(allowLan, "allow-lan"),
                      QOR_FIELD(findProcessMode, "find-process-mode"),
                      QOR_FIELD(mode, "mode"),
                      QOR_FIELD(logLevel, "log-level"),
                      QOR_FIELD(ipv6, "ipv6"),
                      QOR_FIELD(tcpConcurrent, "tcp-concurrent"),
                      QOR_FIELD(externalController, "external-controller"),
                      QOR_FIELD(unifiedDelay, "unified-delay"),
                      QOR_FIELD(geoAutoUpdate, "geo-auto-update"),
                      QOR_FIELD(geoUpdateInterval, "geo-update-interval")};
  }

  // The engine settings that can change while it runs, taken from the patched
  // settings; the TUN section as the engine gets it.
  static UpdateParams fromClashConfig(const ClashConfig& config, RouteMode routeMode);
};

struct ChangeProxyParams {
  QOR_RECORD(ChangeProxyParams)
  QString groupName;
  QString proxyName;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(groupName, "group-name"), QOR_FIELD(proxyName, "proxy-name")};
  }
};

struct CoreEvent {
  QOR_RECORD(CoreEvent)
  CoreEventType type = CoreEventType::log;
  Json data;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(type, "type").defaultsTo(&requiredKey<CoreEventType>), QOR_FIELD(data, "data")};
  }
};

struct Delay {
  QOR_RECORD(Delay)
  QString name;
  QString url;
  std::optional<int> value;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(url, "url").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(value, "value").with<OptIntField>()};
  }
};

// The engine's subscription figures of a provider ("Upload", "Download", "Total",
// "Expire"); none for none. Throws JsonReadError on a figure that is not a number.
std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& map);

// Read in the engine's capitalised form, written in the application's own.
struct CoreSubscriptionInfoField {
  static std::optional<SubscriptionInfo> read(const Json& j) { return subscriptionInfoFormCore(j); }
  static Json write(const std::optional<SubscriptionInfo>& v) {
    return JsonCodec<std::optional<SubscriptionInfo>>::write(v);
  }
};

struct ExternalProvider {
  QOR_RECORD(ExternalProvider)
  QString name;
  QString type;
  std::optional<QString> path;
  int count = 0;
  std::optional<SubscriptionInfo> subscriptionInfo;
  QString vehicleType;
  QDateTime updateAt;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(type, "type").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(path, "path"),
                      QOR_FIELD(count, "count").with<IntField>().defaultsTo(&requiredKey<int>),
                      QOR_FIELD(subscriptionInfo, "subscription-info").with<CoreSubscriptionInfoField>(),
                      QOR_FIELD(vehicleType, "vehicle-type").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(updateAt, "update-at").defaultsTo(&requiredKey<QDateTime>)};
  }
};

struct ProxiesData {
  QOR_RECORD(ProxiesData)
  OrderedMap<Json> proxies;
  std::vector<QString> all;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(proxies, "proxies"), QOR_FIELD(all, "all")}; }
};

}  // namespace qor
