#pragma once
// Campus-network mode: hosts that let a campus network reach the service, either
// listed by the remote configuration or resolved over DNS-over-HTTPS from the
// server names of the current profile, laid over the engine's static hosts with
// `use-hosts` on. The mode remembers which host entries it manages so that turning
// it off removes exactly those.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "base/ordered_map.h"
#include "models/clash_config.h"

namespace qor::state {
class Container;
}

namespace qor::engine {

inline const QString kCampusEnabledKey = QStringLiteral("campus_network_enabled");
inline const QString kCampusManagedKeysKey = QStringLiteral("campus_managed_hosts_keys");

// "address domain" lines to domain → address; malformed lines are skipped.
OrderedMap<QString> parseCampusHostLines(const QStringList& lines);
// The server names of a profile's proxies that are domains, not addresses, once each.
QStringList proxyServerDomains(const Json& profile);
// The first IPv4 address of a JSON DNS answer ({"Answer": [{"type": 1, "data": ...}]}).
std::optional<QString> firstAddressOfDnsAnswer(const Json& answer);

// The patched settings with the managed entries replaced: the old managed keys
// removed, the new hosts laid over, `use-hosts` on when enabled, else on only
// while any host remains.
ClashConfig withCampusHosts(const ClashConfig& config, const QStringList& oldManaged, const OrderedMap<QString>& hosts,
                            bool enabled);

class CampusNetwork {
 public:
  struct Sources {
    // The remote configuration's campus host lines.
    std::function<QCoro::Task<QStringList>()> remoteHostLines;
    // The current profile as the engine reads it.
    std::function<QCoro::Task<Json>()> currentProfile;
    // One name over DNS-over-HTTPS; none when no resolver answered.
    std::function<QCoro::Task<std::optional<QString>>(QString)> resolve;
    std::function<QCoro::Task<>()> restartEngine;
  };

  CampusNetwork(state::Container& container, Sources sources);

  QCoro::Task<bool> isEnabled();
  // Gives whether the hosts changed.
  QCoro::Task<bool> enable();
  QCoro::Task<bool> disable();
  // When the mode is on: re-reads the hosts, lays them over and restarts the engine
  // when they changed. Gives whether anything changed.
  QCoro::Task<bool> refreshHostsIfEnabled();

  // The hosts: the remote lines when there are any, else resolved names.
  QCoro::Task<OrderedMap<QString>> campusHosts();

  // A resolver over the deployment's JSON DNS-over-HTTPS resolvers.
  static std::function<QCoro::Task<std::optional<QString>>(QString)> dohResolver();

 private:
  QCoro::Task<bool> apply(OrderedMap<QString> hosts, bool enabled);
  state::Container& container_;
  Sources sources_;
};

}  // namespace qor::engine
