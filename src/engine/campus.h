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
// removed, the new hosts laid over (an entry already present keeps its place),
// `use-hosts` on when enabled, else on only while any host remains.
ClashConfig withCampusHosts(const ClashConfig& config, const QStringList& oldManaged, const OrderedMap<QString>& hosts,
                            bool enabled);

// What campus mode reads and restarts. The application's actions provide it.
class CampusSources {
 public:
  virtual ~CampusSources() = default;
  // The remote configuration's campus host lines; empty when it lists none.
  virtual QCoro::Task<QStringList> remoteHostLines() = 0;
  // The current profile as the engine reads it; an empty object without one.
  virtual QCoro::Task<Json> currentProfile() = 0;
  virtual QCoro::Task<> restartEngine() = 0;
};

// One name to its IPv4 address; none when no resolver answered.
using CampusResolver = std::function<QCoro::Task<std::optional<QString>>(QString)>;

class CampusNetwork {
 public:
  // The resolver defaults to the deployment's JSON DNS-over-HTTPS resolvers.
  CampusNetwork(state::Container& container, CampusSources& sources, CampusResolver resolve = dohResolver());

  QCoro::Task<bool> isEnabled();
  // Turns the mode on and lays its hosts over; gives whether the settings changed.
  QCoro::Task<bool> enable();
  // Removes exactly the hosts the mode laid over; nothing when the mode is off.
  // Gives whether the settings changed.
  QCoro::Task<bool> disable();
  // When the mode is on: re-reads the hosts, lays them over and restarts the engine
  // when they changed. Gives whether anything changed.
  QCoro::Task<bool> refreshHostsIfEnabled();

  // The hosts: the remote lines when there are any, else resolved names.
  QCoro::Task<OrderedMap<QString>> campusHosts();

  // A resolver over the deployment's JSON DNS-over-HTTPS resolvers, tried in turn.
  static CampusResolver dohResolver();

 private:
  QCoro::Task<bool> apply(OrderedMap<QString> hosts, bool enabled);
  state::Container& container_;
  CampusSources& sources_;
  CampusResolver resolve_;
};

}  // namespace qor::engine
