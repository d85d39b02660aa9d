/*
 * Turns the system's reachability reports into state cells. A source signals a change without a
 * value; ConnectivityWatch then asks it again, compares the answer with networkOnlineProvider, and
 * on a difference refreshes the local address and moves checkIpNumProvider. The cell doubles as
 * the watch's memory of the last answer.
 */
#include "actions/connectivity.h"

#include <QNetworkInformation>

#include "actions/action_cells.h"
#include "common/print.h"
#include "state/cells/app_state_cells.h"

namespace qor::actions {

const state::StateDef<std::optional<bool>> networkOnlineProvider{"networkOnlineProvider",
                                                                 [] { return std::optional<bool>{}; }};

namespace {

class SystemReachability final : public ReachabilitySource {
 public:
  bool start() override {
    // A backend that is already loaded is used as it is. Otherwise networkmanager is tried by name
    // first, and the wider search by feature runs only when that load fails.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadBackendByName(QStringLiteral("networkmanager")) &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
      return false;
    auto* info = QNetworkInformation::instance();
    if (!info) return false;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &ReachabilitySource::changed);
    CommonPrint::log(QStringLiteral("connectivity: following ") + info->backendName());
    return true;
  }
  std::optional<bool> online() const override {
    const auto* info = QNetworkInformation::instance();
    if (!info) return std::nullopt;
    switch (info->reachability()) {
      case QNetworkInformation::Reachability::Online:
        return true;
      case QNetworkInformation::Reachability::Disconnected:
        return false;
      // Site or local reach is not the network the proxy needs, but the machine has one.
      case QNetworkInformation::Reachability::Local:
      case QNetworkInformation::Reachability::Site:
        return true;
      case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<ReachabilitySource> systemReachability() { return std::make_unique<SystemReachability>(); }

ConnectivityWatch::ConnectivityWatch(state::Container& c, std::unique_ptr<ReachabilitySource> source,
                                     std::function<QString()> localIp, QObject* parent)
    : QObject(parent), container_(c), source_(std::move(source)), localIp_(std::move(localIp)) {}

bool ConnectivityWatch::start() {
  if (started_) return true;
  if (!source_ || !source_->start()) return false;
  started_ = true;
  connect(source_.get(), &ReachabilitySource::changed, this, &ConnectivityWatch::apply);
  // The first answer is stored here without going through apply(), so starting to follow the
  // source moves no check counter.
  container_.set(networkOnlineProvider, source_->online());
  return true;
}

void ConnectivityWatch::apply() {
  const std::optional<bool> online = source_->online();
  // Several system states map to one answer: going from Online to Site gives true both times, so
  // the check counter stays put. Going from true to none does count as a change.
  if (online == container_.read(networkOnlineProvider)) return;
  container_.set(networkOnlineProvider, online);
  CommonPrint::log(
      QStringLiteral("connectivity: ") +
      (online ? (*online ? QStringLiteral("online") : QStringLiteral("offline")) : QStringLiteral("unknown")));
  // A new network may bring a new local address and a new exit address.
  if (localIp_) container_.set(state::localIpProvider, localIp_());
  container_.update(checkIpNumProvider, [](int n) { return n + 1; });
}

}  // namespace qor::actions
