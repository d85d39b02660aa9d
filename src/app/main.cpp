#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "actions/app_actions_install.h"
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
#include "state/cells/config_save.h"
#include "state/cells/settings_cells.h"
#include "state/state_bridge.h"
#include "storage/database.h"
#include "storage/preferences.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)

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

// What the tray's entries do.
void onTrayEntry(state::Container& c, app::AppController& controller, const QString& id) {
  if (id == QStringLiteral("show")) {
    controller.showWindow();
  } else if (id == QStringLiteral("exit")) {
    shell::ExitCoordinator::instance().requestExit();
  } else if (id.startsWith(QStringLiteral("mode:"))) {
    const auto mode = enumFromName<Mode>(id.mid(5).toStdString());
    if (mode)
      c.update(state::patchClashConfigProvider, [&](ClashConfig p) {
        p.mode = *mode;
        return p;
      });
  } else if (id == QStringLiteral("systemProxy")) {
    c.update(state::networkSettingProvider, [](NetworkProps p) {
      p.systemProxy = !p.systemProxy;
      return p;
    });
  } else if (id == QStringLiteral("tun")) {
    c.update(state::patchClashConfigProvider, [](ClashConfig p) {
      p.tun.enable = !p.tun.enable;
      return p;
    });
  } else if (id == QStringLiteral("autoLaunch")) {
    c.update(state::appSettingProvider, [](AppSettingProps p) {
      p.autoLaunch = !p.autoLaunch;
      return p;
    });
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qor"));
  QApplication::setOrganizationName(QStringLiteral("qor"));
  QApplication::setQuitOnLastWindowClosed(false);

  shell::SingleInstance instance;
  if (!instance.acquire()) return 0;

  // The home folder holds the preference file and the database; the stores open
  // their files in it but do not make it.
  QDir().mkpath(AppPath::home());
  installDatabaseOptions();
  auto& exit = shell::ExitCoordinator::instance();
  shell::installExitSignalHandlers(exit);
  lang::registerL10nQml();

  auto& global = shell::GlobalState::instance();
  shell::QmlPresenter presenter;
  global.setPresenter(&presenter);
  const std::optional<QString> startupError =
      QCoro::waitFor(shell::startUp(global, shell::StartupEnvironment::platform()));

  app::AppController controller(global, presenter, startupError.value_or(QString()));
  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, []() { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.rootContext()->setContextProperty(QStringLiteral("App"), &controller);
  engine.rootContext()->setContextProperty(QStringLiteral("initialWidth"), global.windowSize().width());
  engine.rootContext()->setContextProperty(QStringLiteral("initialHeight"), global.windowSize().height());

  if (startupError) {
    // The error screen: the failure and nothing else.
    engine.load(QUrl(QStringLiteral("qrc:/Qor/App/qml/ErrorScreen.qml")));
    return QApplication::exec();
  }

  auto& container = global.container();
  kit::Theme::instance()->attach(container);
  state::StateBridge bridge(container);
  engine.rootContext()->setContextProperty(QStringLiteral("State"), &bridge);

  state::StoreAction store(container);
  store.setLastSaved(container.read(state::configProvider));
  state::AppStateManager appStateManager(container, store);
  const auto autoLaunch = shell::AutoLaunch::forThisProcess();
  shell::WindowManager windows(container, global, [autoLaunch](bool on) { autoLaunch.updateStatus(on); });
  std::function<void()> afterTrayEntry;
  shell::TrayManager tray(container, [&](const QString& id) {
    onTrayEntry(container, controller, id);
    if (afterTrayEntry) afterTrayEntry();
  });
  // Rendering pauses while the window is hidden, minimised or in the background.
  std::unique_ptr<kit::WindowFrameGate> frameGate;
  std::unique_ptr<kit::Render> render;
  std::unique_ptr<kit::RenderTriggers> renderTriggers;
  QObject::connect(&tray, &shell::TrayManager::activated, &controller, [&] {
    if (renderTriggers) renderTriggers->trayPressed();
    controller.showWindow();
  });
  QObject::connect(&instance, &shell::SingleInstance::activationRequested, &controller,
                   [&] { controller.showWindow(); });

  QQuickWindow* window = nullptr;
  shell::SystemAction system(container, store, exit, [&] { if (window) window->hide(); },
                             [&] { tray.updateTray(); });
  controller.setSystem(&system, &windows);

  exit.setSteps({[&]() -> QCoro::Task<> {
                   tray.dispose();
                   co_return;
                 },
                 {},
                 {},
                 [&]() -> QCoro::Task<> { co_await store.savePreferences(); }});

  auto& hooks = global.hooks();
  hooks.updateTray = [&] { tray.updateTray(); };
  hooks.autoLaunch = [autoLaunch](bool on) { autoLaunch.updateStatus(on); };
  hooks.showWindow = [&](bool visible) {
    if (visible)
      controller.showWindow();
    else if (window)
      window->hide();
  };
  hooks.exitApp = [&] { exit.requestExit(); };
  actions::installAppActions(global, exit, system, store);

  engine.load(QUrl(QStringLiteral("qrc:/Qor/App/qml/Main.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  controller.setWindow(window);
  if (window) {
    frameGate = std::make_unique<kit::WindowFrameGate>(window);
    render = std::make_unique<kit::Render>(*frameGate, throttler());
    kit::setRender(render.get());
    renderTriggers = std::make_unique<kit::RenderTriggers>(*render, [&exit] { return exit.isExiting(); });
    renderTriggers->follow(window);
    afterTrayEntry = [&] { renderTriggers->trayEntryChosen(); };
    if (const auto pos = global.windowPosition()) window->setPosition(pos->toPoint());
    QObject::connect(window, &QQuickWindow::visibleChanged, &controller, [&](bool visible) {
      controller.windowActiveChanged(visible && QGuiApplication::applicationState() == Qt::ApplicationActive);
    });
    // After the first frame the global state attaches; a silent launch keeps the
    // window hidden and attaches at once.
    auto attach = [&global] { async::spawn([&global]() -> QCoro::Task<> { co_await global.attach(); }); };
    if (container.read(state::appSettingProvider).silentLaunch) {
      QMetaObject::invokeMethod(&controller, attach, Qt::QueuedConnection);
    } else {
      // The start-up benchmark times a launch to the first frame.
      const bool exitAfterFirstFrame = qEnvironmentVariableIsSet("QOR_EXIT_AFTER_FIRST_FRAME");
      auto once = std::make_shared<QMetaObject::Connection>();
      *once = QObject::connect(window, &QQuickWindow::frameSwapped, &controller, [attach, once, exitAfterFirstFrame] {
        QObject::disconnect(*once);
        if (exitAfterFirstFrame) {
          QCoreApplication::exit(0);
          return;
        }
        attach();
      });
      window->show();
    }
  }
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &controller, [&](Qt::ApplicationState s) {
    controller.windowActiveChanged(window && window->isVisible() && s == Qt::ApplicationActive);
  });
  const int code = QApplication::exec();
  afterTrayEntry = nullptr;
  kit::setRender(nullptr);
  global.setPresenter(nullptr);
  return code;
}
