#pragma once
// Connecting and disconnecting, and applying the current profile to the engine.
// Start and stop requests take a request token each; a newer request supersedes
// the steps of an older one still in progress. Setups run one at a time.

#include <cstdint>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "actions/action_env.h"
#include "base/async.h"
#include "base/enums.h"
#include "models/setup_state.h"

namespace qor::engine {
class ConfigSetup;
struct ProfileSetupInput;
}  // namespace qor::engine

namespace qor::actions {

class CoreAction;
class ProxiesAction;
class CommonAction;

class SetupAction {
 public:
  SetupAction(ActionEnv& env, CoreAction& core, ProxiesAction& proxies, CommonAction& common,
              engine::ConfigSetup* setup);
  // Its pending debounced calls go with it.
  ~SetupAction();

  // Asks the system to let the engine run TUN (an AuthorizeCode).
  void setAuthorizeCore(std::function<QCoro::Task<AuthorizeCode>()> fn) { authorizeCore_ = std::move(fn); }
  void setDefaultUserAgent(std::function<QString()> fn) { defaultUA_ = std::move(fn); }
  // Downloads and stores a profile again when its file is missing and it has a URL;
  // whether it did. Failures are passed on.
  void setMissingProfileUpdate(std::function<QCoro::Task<bool>(Profile)> fn) { missingProfileUpdate_ = std::move(fn); }

  QCoro::Task<> updateStatus(bool start);

  // True at once when no new setup is needed (unless forced), false without a current
  // profile, else whether the setup completed. Failures are logged and shown as a notice.
  QCoro::Task<bool> applyProfile(bool force = false, bool silence = false);
  // The same, with failures passed on.
  QCoro::Task<bool> applyProfileOrThrow(bool force, bool silence);
  void applyProfileDebounce(bool force = false);

  QCoro::Task<> changeMode(Mode mode);

  void updateConfigDebounce();
  // Sends the running engine the settings it can take while running; throws with the
  // engine's text when it refused them.
  QCoro::Task<> updateConfig();
  // Whether an update with this TUN flag goes on.
  QCoro::Task<bool> requestAdmin(bool tun);

  QCoro::Task<> initStatus();
  // The engine process was lost: the run ends (run state off, so the system proxy is
  // cleared) and the user is told. Nothing happens when no run was on.
  void endRunAfterEngineLoss(const QString& cause);
  void tryCheckIp();

  // The setup this profile would need now.
  QCoro::Task<SetupState> currentSetupState();
  bool isStarted() const;
  std::optional<std::int64_t> startTime() const { return startTime_; }

 private:
  QCoro::Task<bool> runSetup(bool silence);
  QCoro::Task<engine::ProfileSetupInput> setupInput(const Profile& profile);
  // The engine's listener opened and the mixed port seen to accept a connection,
  // then the run state and the update tasks. An engine that holds no configuration
  // opens nothing: with `applyWhenClosed` the profile is applied and the port looked
  // at once more. Throws with the text the user reads when the port stays closed.
  QCoro::Task<> startListener(bool applyWhenClosed);
  // The run state ended and the engine's listener closed.
  QCoro::Task<> stopListener();
  void clearRunState();
  void bumpCheckIp();

  ActionEnv& env_;
  CoreAction& core_;
  ProxiesAction& proxies_;
  CommonAction& common_;
  engine::ConfigSetup* setup_;
  std::function<QCoro::Task<AuthorizeCode>()> authorizeCore_;
  std::function<QString()> defaultUA_;
  std::function<QCoro::Task<bool>(Profile)> missingProfileUpdate_;
  async::SerialScheduler statusSerial_;
  async::SerialScheduler setupSerial_;
  std::uint64_t statusToken_ = 0;
  std::optional<std::int64_t> startTime_;
};

}  // namespace qor::actions
