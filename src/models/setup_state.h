#pragma once
// Records that decide whether the engine must be set up again, and those that carry
// work to background workers and from the storage migration to the database.

#include <optional>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "base/ordered_map.h"
#include "base/record.h"
#include "models/clash_config.h"
#include "models/core_params.h"
#include "models/delay_map.h"
#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/runtime.h"

namespace qor {

struct SetupState {
  QOR_RECORD(SetupState)
  std::optional<qint64> profileId;
  std::optional<qint64> profileLastUpdateDate;
  OverwriteType overwriteType = OverwriteType::standard;
  std::vector<Rule> rules;
  std::vector<ProxyGroup> proxyGroups;
  std::vector<Rule> addedRules;
  std::optional<Script> script;
  bool overrideDns = false;
  Dns dns;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(profileId, "profileId"),
                      QOR_FIELD(profileLastUpdateDate, "profileLastUpdateDate"),
                      QOR_FIELD(overwriteType, "overwriteType"),
                      QOR_FIELD(rules, "rules"),
                      QOR_FIELD(proxyGroups, "proxyGroups"),
                      QOR_FIELD(addedRules, "addedRules"),
                      QOR_FIELD(script, "script"),
                      QOR_FIELD(overrideDns, "overrideDns"),
                      QOR_FIELD(dns, "dns")};
  }

  // Whether this fresh state needs a new engine setup after `last`; false while
  // no setup has been recorded.
  bool needSetup(const std::optional<SetupState>& last) const;
};

struct MakeRealProfileState {
  QOR_RECORD(MakeRealProfileState)
  QString profilesPath;
  qint64 profileId = 0;
  OrderedMap<Json> rawConfig;
  ClashConfig realPatchConfig;
  bool overrideDns = false;
  bool appendSystemDns = false;
  std::vector<ProxyGroup> proxyGroups;
  std::vector<Rule> rules;
  std::vector<Rule> addedRules;
  QString defaultUA;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(profilesPath, "profilesPath"), QOR_FIELD(profileId, "profileId"),
                      QOR_FIELD(rawConfig, "rawConfig"),       QOR_FIELD(realPatchConfig, "realPatchConfig"),
                      QOR_FIELD(overrideDns, "overrideDns"),   QOR_FIELD(appendSystemDns, "appendSystemDns"),
                      QOR_FIELD(proxyGroups, "proxyGroups"),   QOR_FIELD(rules, "rules"),
                      QOR_FIELD(addedRules, "addedRules"),     QOR_FIELD(defaultUA, "defaultUA")};
  }
};

struct ComputeGroupsState {
  QOR_RECORD(ComputeGroupsState)
  ProxiesData proxiesData;
  ProxiesSortType sortType = ProxiesSortType::none;
  DelayMap delayMap;
  OrderedMap<QString> selectedMap;
  QString defaultTestUrl;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(proxiesData, "proxiesData"), QOR_FIELD(sortType, "sortType"),
                      QOR_FIELD(delayMap, "delayMap"), QOR_FIELD(selectedMap, "selectedMap"),
                      QOR_FIELD(defaultTestUrl, "defaultTestUrl")};
  }
};

struct SelectedProxyState {
  QOR_RECORD(SelectedProxyState)
  QString proxyName;
  bool group = false;
  std::optional<QString> testUrl;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(proxyName, "proxyName"), QOR_FIELD(group, "group"), QOR_FIELD(testUrl, "testUrl")};
  }
};

struct ProxyState {
  QOR_RECORD(ProxyState)
  bool isStart = false;
  bool systemProxy = false;
  std::vector<QString> bypassDomain;
  int port = 0;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(isStart, "isStart"), QOR_FIELD(systemProxy, "systemProxy"),
                      QOR_FIELD(bypassDomain, "bypassDomain"), QOR_FIELD(port, "port")};
  }
};

class ProxyGuardParams {
 public:
  static constexpr int kMinDuration = 5;
  static constexpr int kMaxDuration = 600;

  // The guard interval is held within 5..600 seconds.
  ProxyGuardParams(int port, std::vector<QString> bypassDomain, int duration);

  int port() const { return port_; }
  const std::vector<QString>& bypassDomain() const { return bypassDomain_; }
  int duration() const { return duration_; }
  std::size_t hash() const;

  friend bool operator==(const ProxyGuardParams&, const ProxyGuardParams&) = default;

 private:
  int port_;
  std::vector<QString> bypassDomain_;
  int duration_;
};

struct MigrationData {
  QOR_RECORD(MigrationData)
  std::optional<Json> configMap;
  std::vector<Rule> rules;
  std::vector<Script> scripts;
  std::vector<Profile> profiles;
  std::vector<ProfileRuleLink> links;
  std::vector<ProxyGroup> proxyGroups;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(configMap, "configMap"), QOR_FIELD(rules, "rules"),
                      QOR_FIELD(scripts, "scripts"),     QOR_FIELD(profiles, "profiles"),
                      QOR_FIELD(links, "links"),         QOR_FIELD(proxyGroups, "proxyGroups")};
  }
};

}  // namespace qor
