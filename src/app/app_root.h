#pragma once
// The composition root: the one place that builds the application's services and
// connects them. The executable makes one with the platform's pieces and puts its
// window and tray around it; the integration tests make one with a temporary home,
// the stand-in engine and the local test panel, so that they drive the wiring the
// application really runs.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

#include "actions/app_actions_install.h"
#include "base/async.h"
#include "shell/global_state.h"
#include "state/container.h"
#include "view/file_picker.h"

namespace qor {
class Database;
}
namespace qor::engine {
class CampusNetwork;
class ControllerEmbeddedEngine;
class EngineEmbeddedProxy;
}  // namespace qor::engine
namespace qor::shell {
class ExitCoordinator;
class QmlPresenter;
class SystemAction;
}  // namespace qor::shell
namespace qor::state {
class AppStateManager;
class StoreAction;
}  // namespace qor::state
namespace qor::actions {
class AppActions;
class UpdateCheck;
class WifiSsidManager;
}  // namespace qor::actions

namespace qor::app {

class AppRoot : public QObject {
  Q_OBJECT
 public:
  struct Options {
    // What start-up reads of the platform; empty entries take the platform's own.
    shell::StartupEnvironment startup;
    // The global state; none: the root makes its own (tests), main passes the process's.
    shell::GlobalState* global = nullptr;
    // What shows notices, messages and dialogs: the window's; none when there is no window.
    shell::QmlPresenter* presenter = nullptr;
    // The exit coordinator; none: the root makes its own that calls `quit`.
    shell::ExitCoordinator* exit = nullptr;
    std::function<void()> quit;
    // The database; none: the process's.
    Database* database = nullptr;
    QString coreExecutable;  // empty: QorCore beside the application
    QString socketBaseDir;   // empty: the user's runtime directory
    // The window and the tray, when there are any.
    std::function<void()> hideWindow;
    std::function<void(bool visible)> showWindow;
    std::function<void()> updateTray;
    std::function<void()> disposeTray;
    std::function<void(bool enable)> autoLaunch;
    // The platform's save dialog opened at the suggested path; the chosen path, or
    // none when the user cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedPath)> pickSavePath;
    // The platform's open dialog for one file, offering the given extensions (none:
    // any file); the chosen path, or none when the user cancelled. The views read the
    // file through the open-file picker.
    std::function<QCoro::Task<std::optional<QString>>(QStringList extensions)> pickOpenPath;
  };

  explicit AppRoot(Options options, QObject* parent = nullptr);
  ~AppRoot() override;

  // Start-up: the global state's init, then every service built and connected and
  // the panel session restored. The text of the failure when start-up failed (the
  // error screen shows it); none when the root view can be shown.
  QCoro::Task<std::optional<QString>> start();
  // After the first frame (the global state's attach).
  QCoro::Task<> attach();
  // The background part of the panel client's start order (availability check,
  // then the start-up re-login); start() runs it, tests may await it.
  QCoro::Task<> panelStartupChecks();
  // Settles when the background part that start() began has ended.
  QCoro::Task<> startupChecksDone();

  // The window's show and hide, once the window exists.
  void setShowWindow(std::function<void(bool visible)> fn) { options_.showWindow = std::move(fn); }

  // What a tray menu entry does.
  void handleTrayEntry(const QString& id);

  shell::GlobalState& global() { return *global_; }
  state::Container& container() { return global_->container(); }
  shell::ExitCoordinator& exit() { return *exit_; }
  actions::AppActions& actions() { return *actions_; }
  state::StoreAction& store() { return *store_; }
  shell::SystemAction& system() { return *system_; }
  engine::EngineEmbeddedProxy& embeddedProxy() { return *embeddedProxy_; }
  engine::CampusNetwork& campus() { return *campus_; }
  actions::UpdateCheck& updateCheck() { return *updateCheck_; }

  // The root of the running process, for the views' bridges; none before start.
  static AppRoot* current();

 private:
  class Campus;
  struct Hooks;
  void wireServices();
  void wirePanelSession();
  void wireViews();
  void wireEngine();
  // Tells the user that a store found damaged at start was kept aside.
  void reportDamagedStores();
  QCoro::Task<> restorePanelSession();
  QCoro::Task<bool> saveFile(QByteArray bytes, QString suggestedName);
  // The platform's save dialog, offering `suggestedName` in the download folder.
  QCoro::Task<std::optional<QString>> askSavePath(QString suggestedName);
  static QString defaultSaveFolder();

  Options options_;
  // The registries through which the lower layers call up into the application,
  // owned here and installed for the root's life.
  std::unique_ptr<Hooks> hooks_;
  std::unique_ptr<shell::GlobalState> ownGlobal_;
  shell::GlobalState* global_ = nullptr;
  std::unique_ptr<shell::ExitCoordinator> ownExit_;
  shell::ExitCoordinator* exit_ = nullptr;
  std::unique_ptr<state::StoreAction> store_;
  std::unique_ptr<state::AppStateManager> appStateManager_;
  std::unique_ptr<shell::SystemAction> system_;
  std::unique_ptr<actions::AppActions> actions_;
  std::unique_ptr<engine::ControllerEmbeddedEngine> embeddedEngine_;
  std::unique_ptr<engine::EngineEmbeddedProxy> embeddedProxy_;
  std::unique_ptr<Campus> campusSources_;
  std::unique_ptr<engine::CampusNetwork> campus_;
  std::unique_ptr<actions::UpdateCheck> updateCheck_;
  std::unique_ptr<actions::WifiSsidManager> wifiSsid_;
  std::unique_ptr<view::FilePicker> filePicker_;
  std::vector<state::Subscription> watches_;
  std::optional<async::Shared<void>> startupChecks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::app
