#pragma once
// The machine's network as the system reports it, followed for the life of the
// application rather than read once at start: whether it reaches the network, the
// local address, and a new exit-address check after every change.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "state/container.h"

namespace qor::actions {

// Reachability from a source: true online, false offline, none when the system
// cannot tell.
class ReachabilitySource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Connects to the system's service; false when none is available.
  virtual bool start() = 0;
  virtual std::optional<bool> online() const = 0;
 signals:
  void changed();
};

// The system's service through QNetworkInformation: NetworkManager on Linux when it
// runs, else whichever backend reports reachability.
std::unique_ptr<ReachabilitySource> systemReachability();

// Whether the machine reaches the network; none while unknown.
extern const state::StateDef<std::optional<bool>> networkOnlineProvider;

class ConnectivityWatch : public QObject {
  Q_OBJECT
 public:
  // localIp gives the machine's local address, empty when it has none.
  ConnectivityWatch(state::Container& c, std::unique_ptr<ReachabilitySource> source, std::function<QString()> localIp,
                    QObject* parent = nullptr);
  // Starts following the source (once); false when the system offers no reachability.
  bool start();

 private:
  void apply();

  state::Container& container_;
  std::unique_ptr<ReachabilitySource> source_;
  std::function<QString()> localIp_;
  bool started_ = false;
};

}  // namespace qor::actions
