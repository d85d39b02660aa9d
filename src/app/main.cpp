#include <QApplication>
#include <QFileDialog>
#include <QtQml/qqmlextensionplugin.h>

#include "web/web_setup.h"
#include "app/app_root.h"
#include "app/font_warm_up.h"
#include "app/scene_graph.h"
#include "app/window/app_window.h"
#include "common/app_path.h"
#include "common/print.h"
#include "shell/auto_launch.h"
#include "shell/exit_coordinator.h"
#include "shell/global_state.h"
#include "shell/presenter.h"
#include "shell/single_instance.h"
#include "storage/database.h"
#include "storage/preferences.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

using namespace qor;

namespace {

void installDatabaseOptions() {
  DatabaseOptions o;
  o.path = [] { return AppPath::databasePath(); };
  o.legacyRulesSanitized = []() -> QCoro::Task<bool> {
    co_return (co_await Preferences::instance().getBool(QStringLiteral("db_legacy_rule_sanitized_v4"))).value_or(false);
  };
  o.markLegacyRulesSanitized = []() -> QCoro::Task<void> {
    co_await Preferences::instance().setBool(QStringLiteral("db_legacy_rule_sanitized_v4"), true);
  };
  Database::setDefaultOptions(std::move(o));
}

}  // namespace

int main(int argc, char* argv[]) {
  // The environment is written here and nowhere later: the font warm-up starts
  // after it, and reading the environment while it is written can crash.
  const app::FontWarmUp fontWarmUp([] {
    // The security challenge's web view: set up before the application object; the
    // web engine itself loads with the first challenge.
    web::prepareWebViews();
    // The kit draws its own controls from the templates and takes its tooltips from
    // the basic style; naming that style keeps the platform's default style (two
    // more plugins and their types) out of the start. Named through the environment,
    // which the controls read when a style is first asked for, so the executable
    // does not link the controls library only to name it.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
  });
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qor"));
  QApplication::setOrganizationName(QStringLiteral("qor"));
  QApplication::setQuitOnLastWindowClosed(false);

  // One instance per home, decided before anything of the home or the system is
  // touched; a home that cannot be locked is reported by the start that follows.
  shell::SingleInstance instance;
  if (instance.tryAcquire() == shell::SingleInstance::Outcome::alreadyRunning) return 0;
  // Before the first window: without a GPU, the scene graph that redraws only what
  // changed.
  app::chooseSceneGraph();

  // The home folder holds the preference file and the database; the stores open
  // their files in it but do not make it.
  if (!AppPath::prepareHome())
    CommonPrint::log(QStringLiteral("cannot prepare the application home"), LogLevel::warning);
  installDatabaseOptions();
  auto& exit = shell::ExitCoordinator::instance();
  shell::installExitSignalHandlers(exit);

  auto& global = shell::GlobalState::instance();
  shell::QmlPresenter presenter;
  const auto autoLaunch = shell::AutoLaunch::forThisProcess();

  // The window's QML (its imports, their plugins and the types of its tree) is
  // loaded on the engine's loader thread while the services start; the window is
  // made from it once they have.
  app::AppWindow window;

  app::AppRoot::Options options;
  options.startup = shell::StartupEnvironment::platform();
  options.global = &global;
  options.presenter = &presenter;
  options.exit = &exit;
  options.hideWindow = [&window] { window.hideWindow(); };
  options.updateTray = [&window] { window.updateTray(); };
  options.disposeTray = [&window] { window.disposeTray(); };
  options.autoLaunch = [autoLaunch](bool on) { autoLaunch.updateStatus(on); };
  options.pickSavePath = [](QString suggested) -> QCoro::Task<std::optional<QString>> {
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(), suggested);
    if (path.isEmpty()) co_return std::nullopt;
    co_return path;
  };
  options.pickOpenPath = [](QStringList extensions) -> QCoro::Task<std::optional<QString>> {
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    const QString path = QFileDialog::getOpenFileName(nullptr, QString(), QString(), patterns.join(u' '));
    if (path.isEmpty()) co_return std::nullopt;
    co_return path;
  };
  app::AppRoot root(std::move(options));
  const std::optional<QString> startupError = QCoro::waitFor(root.start());

  app::AppWindow::Options windowOptions;
  windowOptions.autoLaunch = [autoLaunch](bool on) { autoLaunch.updateStatus(on); };
  if (!window.open(root, startupError, std::move(windowOptions))) return 1;
  QObject::connect(&instance, &shell::SingleInstance::activationRequested, &window, [&window] { window.showWindow(); });
  const int code = QApplication::exec();
  window.close();
  return code;
}
