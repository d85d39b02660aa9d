#pragma once
// The application's action objects wired to the engine, the stores, the panel
// client and the shell: the engine manager and its event adapter, the proxy
// manager following the cells, the profile sink the panel client uses, the
// listeners (running settings, test URL, sorting, remote configuration, engine
// log), the profile auto-update timer, and the shell's start-up and exit steps.

#include <memory>
#include <vector>

#include <QObject>
#include <QCoro/QCoroTask>

#include "actions/action_env.h"
#include "actions/app_actions.h"
#include "actions/connectivity.h"
#include "actions/core_action.h"
#include "actions/network_detection.h"
#include "actions/profiles_action.h"
#include "actions/proxies_action.h"
#include "actions/setup_action.h"
#include "base/clock.h"

namespace qor::engine {
class CoreManager;
class CoreStateAdapter;
class ProxyManager;
class ControllerConfigEngine;
class ConfigSetup;
class CampusNetwork;
}  // namespace qor::engine
namespace qor::shell {
class GlobalState;
class ExitCoordinator;
class SystemAction;
}  // namespace qor::shell
namespace qor::state {
class StoreAction;
}

namespace qor::actions {

class AppActions : public QObject {
  Q_OBJECT
 public:
  static constexpr std::int64_t kProfileAutoUpdateMs = 1200 * 1000;

  struct Options {
    QString coreExecutable;  // empty: QorCore beside the application
    QString socketBaseDir;   // empty: the user's runtime directory
    Database* database = nullptr;
    shell::SystemAction* system = nullptr;
    state::StoreAction* store = nullptr;
    LogsAction::SaveDialog saveLogs;
    // The operating system's major version, handed to the engine at init.
    std::function<int()> systemVersion;
    // The exit-address check; none: the deployment's IP-information service.
    NetworkDetection::IpCheck ipCheck;
    // The system's reachability; none: QNetworkInformation's.
    std::function<std::unique_ptr<ReachabilitySource>()> reachability;
  };

  AppActions(state::Container& container, Options options, QObject* parent = nullptr);
  ~AppActions() override;

  // Clears what an earlier run left on (the marker), then makes the proxy manager
  // follow the cells.
  QCoro::Task<> start();
  // Starts the engine when it is not running, else makes sure it is initialised.
  QCoro::Task<> connectEngine();
  // Runs the profile auto-update now; re-arms the timer afterwards.
  QCoro::Task<> autoUpdateProfiles();
  void scheduleProfileAutoUpdate(std::int64_t delayMs);
  // Whether an engine the lifecycle brought back is still being given its profile.
  bool isRestoringEngine() const { return restoring_ > 0; }
  // Shuts the engine down (the last exit step).
  QCoro::Task<> closeEngine();

  // Campus mode, refreshed after the panel subscription's nodes change.
  void setCampus(engine::CampusNetwork* campus) { campus_ = campus; }
  // The dashboard's campus card turns it on and off; none before the root sets it.
  engine::CampusNetwork* campus() const { return campus_; }

  // Fills the global state's attach steps, reporting and update tasks, and the exit steps.
  void installInto(shell::GlobalState& global, shell::ExitCoordinator& exit);

  ActionEnv& env() { return env_; }
  engine::CoreManager& manager() { return *manager_; }
  engine::ProxyManager& proxyManager() { return *proxyManager_; }
  CoreAction& core() { return *core_; }
  SetupAction& setup() { return *setup_; }
  ProfilesAction& profiles() { return *profiles_; }
  ProxiesAction& proxies() { return *proxies_; }
  CommonAction& common() { return *common_; }
  SystemAction& system() { return *system_; }
  StoreAction& store() { return *store_; }
  LogsAction& logs() { return *logs_; }
  GeoResourceAction& geo() { return *geo_; }
  NetworkDetection& networkDetection() { return *networkDetection_; }
  ConnectivityWatch& connectivity() { return *connectivity_; }

 private:
  void watchCells();
  void followEngine();
  void applyOpenLogs();
  class Sink;

  ActionEnv env_;
  Options options_;
  std::unique_ptr<engine::CoreManager> manager_;
  std::unique_ptr<ManagedEngineProcess> process_;
  std::unique_ptr<engine::ControllerConfigEngine> configEngine_;
  std::unique_ptr<engine::ConfigSetup> configSetup_;
  std::unique_ptr<ProfilesAction> profiles_;
  std::unique_ptr<ProxiesAction> proxies_;
  std::unique_ptr<CoreAction> core_;
  std::unique_ptr<CommonAction> common_;
  std::unique_ptr<SetupAction> setup_;
  std::unique_ptr<SystemAction> system_;
  std::unique_ptr<StoreAction> store_;
  std::unique_ptr<LogsAction> logs_;
  std::unique_ptr<GeoResourceAction> geo_;
  std::unique_ptr<NetworkDetection> networkDetection_;
  std::unique_ptr<ConnectivityWatch> connectivity_;
  std::unique_ptr<engine::CoreStateAdapter> adapter_;
  std::unique_ptr<engine::ProxyManager> proxyManager_;
  std::unique_ptr<Sink> sink_;
  std::vector<state::Subscription> watches_;
  std::vector<std::unique_ptr<QueryWatch>> storeWatches_;
  ClockTimer autoUpdate_;
  engine::CampusNetwork* campus_ = nullptr;
  bool closing_ = false;
  int restoring_ = 0;
};

}  // namespace qor::actions
