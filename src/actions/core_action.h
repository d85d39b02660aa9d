#pragma once
// Starting, restarting and initialising the engine process.

#include <cstdint>
#include <functional>

#include <QCoro/QCoroTask>

#include "actions/action_env.h"
#include "base/async.h"
#include "models/core_params.h"

namespace qor::engine {
class CoreProcess;
}

namespace qor::actions {

// What the actions need of the engine process.
class EngineProcess {
 public:
  virtual ~EngineProcess() = default;
  virtual bool isRunning() const = 0;
  // Counts the processes started so far (a new one is not initialised yet).
  virtual int revision() const = 0;
  virtual QCoro::Task<> restart() = 0;
};

// The real process.
class ManagedEngineProcess final : public EngineProcess {
 public:
  explicit ManagedEngineProcess(engine::CoreProcess& process) : process_(process) {}
  bool isRunning() const override;
  int revision() const override;
  QCoro::Task<> restart() override;

 private:
  engine::CoreProcess& process_;
};

class ProxiesAction;

class CoreAction {
 public:
  static constexpr std::int64_t kStartIntervalMs = 4000;

  CoreAction(ActionEnv& env, EngineProcess& process, std::function<InitParams()> initArguments);
  void setProxies(ProxiesAction* proxies) { proxies_ = proxies; }
  // Runs after each successful initialisation of a new engine process.
  void setOnInitialized(std::function<void()> fn) { onInitialized_ = std::move(fn); }

  // Restarts the engine when it is not running and no restart is in progress, at most
  // once every 4 s. True when this call restarted it.
  QCoro::Task<bool> tryStartCore();
  // Counts the request and joins a restart in progress, else restarts. True when the
  // engine runs initialised afterwards; failures are reported here.
  QCoro::Task<bool> restartCore(bool force = false);
  // When the running engine is initialised, reloads the groups; otherwise initialises it.
  QCoro::Task<> initCore();

  bool isInitialized() const;
  bool isRestarting() const { return restartFlight_.inFlight(); }
  int restartRequests() const { return restartRequests_; }

 private:
  QCoro::Task<bool> doRestart();
  QCoro::Task<void> doInit();

  ActionEnv& env_;
  EngineProcess& process_;
  std::function<InitParams()> initArguments_;
  ProxiesAction* proxies_ = nullptr;
  std::function<void()> onInitialized_;
  async::SingleFlight<bool> restartFlight_;
  // Callers that meet while an initialisation is under way share it.
  async::SingleFlight<void> initFlight_;
  std::optional<std::int64_t> lastStartAt_;
  int restartRequests_ = 0;
  int initializedRevision_ = -1;
};

}  // namespace qor::actions
