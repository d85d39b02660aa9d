#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>

#include "account/turnstile.h"
#include "action_objects.h"
#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "app/app_root.h"
#include "app/first_page_probe.h"
#include "app/font_warm_up.h"
#include "app_controller.h"
#include "common/app_path.h"
#include "common/debouncer.h"
#include "common/print.h"
#include "kit/frame/render_pause.h"
#include "kit/qml/theme.h"
#include "l10n/l10n_qml.h"
#include "shell/auto_launch.h"
#include "shell/exit_coordinator.h"
#include "shell/global_state.h"
#include "shell/single_instance.h"
#include "shell/tray.h"
#include "shell/window_manager.h"
#include "state/cells/settings_cells.h"
#include "state/state_bridge.h"
#include "storage/database.h"
#include "storage/preferences.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)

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

std::optional<actions::AppLifecycleState> lifecycleOf(Qt::ApplicationState s) {
  switch (s) {
    case Qt::ApplicationActive: return actions::AppLifecycleState::resumed;
    case Qt::ApplicationInactive: return actions::AppLifecycleState::inactive;
    case Qt::ApplicationHidden: return actions::AppLifecycleState::hidden;
    case Qt::ApplicationSuspended: return actions::AppLifecycleState::paused;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The environment is written here and nowhere later: the font warm-up starts
  // after it, and reading the environment while it is written can crash.
  const app::FontWarmUp fontWarmUp([] {
    // The security challenge's web view: set up before the application object; the
    // web engine itself loads with the first challenge.
    account::prepareWebViews();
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

  shell::SingleInstance instance;
  if (!instance.acquire()) return 0;

  // The home folder holds the preference file and the database; the stores open
  // their files in it but do not make it.
  if (!AppPath::prepareHome()) CommonPrint::log(QStringLiteral("cannot prepare the application home"), LogLevel::warning);
  installDatabaseOptions();
  auto& exit = shell::ExitCoordinator::instance();
  shell::installExitSignalHandlers(exit);
  lang::registerL10nQml();

  auto& global = shell::GlobalState::instance();
  shell::QmlPresenter presenter;
  global.setPresenter(&presenter);

  QQuickWindow* window = nullptr;
  std::unique_ptr<shell::TrayManager> tray;
  const auto autoLaunch = shell::AutoLaunch::forThisProcess();

  app::AppRoot::Options options;
  options.startup = shell::StartupEnvironment::platform();
  options.global = &global;
  options.exit = &exit;
  options.hideWindow = [&] {
    if (window) window->hide();
  };
  options.updateTray = [&] {
    if (tray) tray->updateTray();
  };
  options.disposeTray = [&] {
    if (tray) tray->dispose();
  };
  options.autoLaunch = [autoLaunch](bool on) { autoLaunch.updateStatus(on); };
  options.pickSavePath = [](QString suggested) -> QCoro::Task<std::optional<QString>> {
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(), suggested);
    if (path.isEmpty()) co_return std::nullopt;
    co_return path;
  };
  // The window's QML (its imports, their plugins and the types of its tree) is
  // loaded on the engine's loader thread while the services start; the window is
  // made from it once they have.
  std::optional<QQmlApplicationEngine> qml(std::in_place);
  qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
  auto mainWindow = std::make_unique<QQmlComponent>(&*qml, QUrl(QStringLiteral("qrc:/Qor/App/qml/Main.qml")),
                                                    QQmlComponent::Asynchronous);
  std::unique_ptr<QObject> mainWindowObject;

  app::AppRoot root(std::move(options));
  const std::optional<QString> startupError = QCoro::waitFor(root.start());

  app::AppController controller(global, presenter, startupError.value_or(QString()));
  // The window and the engine go here, before what they use (the controller above)
  // and after everything made below, which may still hold the window.
  const auto releaseQml = qScopeGuard([&] {
    mainWindowObject.reset();
    mainWindow.reset();
    qml.reset();
  });
  QQmlApplicationEngine& engine = *qml;
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, []() { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.rootContext()->setContextProperty(QStringLiteral("App"), &controller);
  engine.rootContext()->setContextProperty(QStringLiteral("initialWidth"), global.windowSize().width());
  engine.rootContext()->setContextProperty(QStringLiteral("initialHeight"), global.windowSize().height());

  if (startupError) {
    // The error screen: the failure and nothing else.
    mainWindow.reset();
    engine.load(QUrl(QStringLiteral("qrc:/Qor/App/qml/ErrorScreen.qml")));
    return QApplication::exec();
  }

  auto& container = global.container();
  kit::Theme::instance()->attach(container);
  state::StateBridge bridge(container);
  engine.rootContext()->setContextProperty(QStringLiteral("State"), &bridge);
  app::ActionObjects::setRoot(&root);

  shell::WindowManager windows(container, global, [autoLaunch](bool on) { autoLaunch.updateStatus(on); });
  std::function<void()> afterTrayEntry;
  tray = std::make_unique<shell::TrayManager>(container, [&](const QString& id) {
    root.handleTrayEntry(id);
    if (afterTrayEntry) afterTrayEntry();
  });
  // Rendering pauses while the window is hidden, minimised or in the background.
  std::unique_ptr<kit::WindowFrameGate> frameGate;
  std::unique_ptr<kit::Render> render;
  std::unique_ptr<kit::RenderTriggers> renderTriggers;
  QObject::connect(tray.get(), &shell::TrayManager::activated, &controller, [&] {
    if (renderTriggers) renderTriggers->trayPressed();
    controller.showWindow();
  });
  QObject::connect(&instance, &shell::SingleInstance::activationRequested, &controller,
                   [&] { controller.showWindow(); });
  root.setShowWindow([&](bool visible) {
    if (visible)
      controller.showWindow();
    else if (window)
      window->hide();
  });
  controller.setSystem(&root.system(), &windows);

  // Nothing from the network or the engine is handled before the window exists, as
  // when it was made at once.
  while (mainWindow->isLoading())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeSocketNotifiers);
  if (mainWindow->isReady()) mainWindowObject.reset(mainWindow->create());
  if (!mainWindowObject) {
    qWarning().noquote() << "the window could not be made:" << mainWindow->errorString();
    return 1;
  }
  window = qobject_cast<QQuickWindow*>(mainWindowObject.get());
  controller.setWindow(window);
  auto focusChanged = [&](bool focused) {
    controller.windowActiveChanged(focused);
    container.set(actions::windowFocusedProvider, focused);
  };
  if (window) {
    frameGate = std::make_unique<kit::WindowFrameGate>(window);
    render = std::make_unique<kit::Render>(*frameGate, throttler());
    kit::setRender(render.get());
    renderTriggers = std::make_unique<kit::RenderTriggers>(*render, [&exit] { return exit.isExiting(); });
    renderTriggers->follow(window);
    afterTrayEntry = [&] { renderTriggers->trayEntryChosen(); };
    if (const auto pos = global.windowPosition()) window->setPosition(pos->toPoint());
    QObject::connect(window, &QQuickWindow::visibleChanged, &controller, [&, focusChanged](bool visible) {
      focusChanged(visible && QGuiApplication::applicationState() == Qt::ApplicationActive);
    });
    // After the first frame the global state attaches; a silent launch keeps the
    // window hidden and attaches at once.
    auto attach = [&root] { async::spawn([&root]() -> QCoro::Task<> { co_await root.attach(); }); };
    if (container.read(state::appSettingProvider).silentLaunch) {
      // Never shown yet: as hidden as a window that was.
      renderTriggers->windowHidden();
      QMetaObject::invokeMethod(&controller, attach, Qt::QueuedConnection);
    } else {
      // The start-up benchmark times a launch to the first frame of the first page.
      if (qEnvironmentVariableIsSet("QOR_EXIT_AFTER_FIRST_FRAME")) {
        app::exitAfterFirstPageFrame(window);
      } else {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(window, &QQuickWindow::frameSwapped, &controller, [attach, once] {
          QObject::disconnect(*once);
          attach();
        });
      }
      window->show();
    }
  }
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &controller, [&, focusChanged](Qt::ApplicationState s) {
    container.set(actions::appLifecycleStateProvider, lifecycleOf(s));
    focusChanged(window && window->isVisible() && s == Qt::ApplicationActive);
  });
  const int code = QApplication::exec();
  app::ActionObjects::setRoot(nullptr);
  afterTrayEntry = nullptr;
  kit::setRender(nullptr);
  global.setPresenter(nullptr);
  return code;
}
