/*
 * Makes the main window, or the error screen when start-up failed, and ties it to the tray, the
 * window manager, the render pause and the container. The constructor begins loading the QML,
 * open() waits for it and creates the window, and wireWindow() connects its signals before the
 * first show. The global state attaches after the first frame, or from the event loop when the
 * window starts hidden. close() takes everything down in dependency order.
 */
#include "app/window/app_window.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "shell/exit_coordinator.h"
#include "app/app_root.h"
#include "app/window/first_page_probe.h"
#include "base/async.h"
#include "common/debouncer.h"
#include "kit/frame/render_pause.h"
#include "shell/tray.h"
#include "shell/window_manager.h"
#include "state/cells/settings_cells.h"
#include "view/view_context.h"

// The modules the window's QML imports, linked in with it.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)
Q_IMPORT_QML_PLUGIN(Qor_WebPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ShopPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Qor_SupportPlugin)

namespace qor::app {

namespace {

const QUrl kMainWindow(QStringLiteral("qrc:/qt/qml/Qor/App/window/Main.qml"));
const QUrl kErrorScreen(QStringLiteral("qrc:/qt/qml/Qor/App/window/ErrorScreen.qml"));

// The value comes from the platform, so one outside the four cases gives none instead of a guessed
// state.
std::optional<actions::AppLifecycleState> lifecycleOf(Qt::ApplicationState s) {
  switch (s) {
    case Qt::ApplicationActive:
      return actions::AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
      return actions::AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
      return actions::AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
      return actions::AppLifecycleState::paused;
  }
  return std::nullopt;
}

}  // namespace

AppWindow::AppWindow(QObject* parent) : QObject(parent), engine_(std::make_unique<QQmlApplicationEngine>()) {
  // The import path has to be in place before the component starts to load, or its imports could
  // not be resolved there.
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  component_ = std::make_unique<QQmlComponent>(engine_.get(), kMainWindow, QQmlComponent::Asynchronous);
}

AppWindow::~AppWindow() { close(); }

// Runs once from main, while the root still exists, and again from the destructor, so every step
// must bear repeating. The shared view context and the global render pointer are cleared before
// the objects they refer to are destroyed. The triggers refer to the render object, and that to
// the frame gate, hence the order of the resets.
void AppWindow::close() {
  window_ = nullptr;
  auto& context = view::ViewContext::instance();
  context.window()->setWindow(nullptr);
  context.window()->attach({});
  kit::setRender(nullptr);
  renderTriggers_.reset();
  render_.reset();
  frameGate_.reset();
  // The window and the engine go before what they show (the tray, the window manager).
  windowObject_.reset();
  component_.reset();
  engine_.reset();
  tray_.reset();
  windows_.reset();
}

void AppWindow::showWindow() { view::ViewContext::instance().window()->showWindow(); }

// The root may call this, or the tray functions below, before open() has made the objects or after
// close() has dropped them; the null checks turn such calls into no-ops.
void AppWindow::hideWindow() {
  if (window_) window_->hide();
}

void AppWindow::updateTray() {
  if (tray_) tray_->updateTray();
}

void AppWindow::disposeTray() {
  if (tray_) tray_->dispose();
}

bool AppWindow::open(AppRoot& root, std::optional<QString> startupError, Options options) {
  options_ = std::move(options);
  auto& global = root.global();
  auto& host = *view::ViewContext::instance().window();
  // Queued because QCoreApplication::exit has no effect until the event loop runs. This signal
  // covers engine_->load only; a failure of component_ is dealt with further down.
  connect(
      engine_.get(), &QQmlApplicationEngine::objectCreationFailed, this, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);

  if (startupError) {
    // The error screen: the failure and nothing else.
    host.attach({&global, nullptr, nullptr, *startupError});
    // The main window is not going to be made, so its load is dropped. window_, windows_ and tray_
    // stay null on this path, and main ends with code 1 if the error screen gives no root object.
    component_.reset();
    engine_->load(kErrorScreen);
    return !engine_->rootObjects().isEmpty();
  }

  auto& container = global.container();
  auto autoLaunch = options_.autoLaunch;
  windows_ = std::make_unique<shell::WindowManager>(container, global, [autoLaunch](bool on) {
    if (autoLaunch) autoLaunch(on);
  });
  host.attach({&global, &root.system(), windows_.get(), {}});
  if (options_.tray) {
    // The tray exists before wireWindow makes renderTriggers_, and events are processed in
    // between, so an entry can be chosen while the triggers are still null.
    tray_ = std::make_unique<shell::TrayManager>(container, [this, &root](const QString& id) {
      root.handleTrayEntry(id);
      if (renderTriggers_) renderTriggers_->trayEntryChosen();
    });
    connect(tray_.get(), &shell::TrayManager::activated, this, [this] {
      if (renderTriggers_) renderTriggers_->trayPressed();
      showWindow();
    });
  }
  root.setShowWindow([this](bool visible) {
    if (visible)
      showWindow();
    else
      hideWindow();
  });

  // Nothing from the network or the engine is handled before the window exists, as
  // when it was made at once.
  while (component_->isLoading())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeSocketNotifiers);
  // The wait ends on success or on error. A component in error skips create(), leaves
  // windowObject_ null and so reaches the same warning as a failed creation.
  if (component_->isReady()) windowObject_.reset(component_->create());
  if (!windowObject_) {
    qWarning().noquote() << "the window could not be made:" << component_->errorString();
    return false;
  }
  // windowObject_ owns the object; window_ is only a typed view of it, null if the QML root is not
  // a window.
  window_ = qobject_cast<QQuickWindow*>(windowObject_.get());
  if (!window_) return false;
  host.setWindow(window_);
  wireWindow(root);
  return true;
}

void AppWindow::wireWindow(AppRoot& root) {
  auto& global = root.global();
  auto& container = global.container();
  auto focusChanged = [this, &container](bool focused) {
    view::ViewContext::instance().window()->windowActiveChanged(focused);
    container.set(actions::windowFocusedProvider, focused);
  };
  // Rendering pauses while the window is hidden, minimised or in the background.
  frameGate_ = std::make_unique<kit::WindowFrameGate>(window_);
  render_ = std::make_unique<kit::Render>(*frameGate_, throttler());
  kit::setRender(render_.get());
  auto& exit = root.exit();
  renderTriggers_ = std::make_unique<kit::RenderTriggers>(*render_, [&exit] { return exit.isExiting(); });
  renderTriggers_->follow(window_);
  if (const auto pos = global.windowPosition()) window_->setPosition(pos->toPoint());
  // Focus here means visible and in an active application. Either half can change alone, so both
  // signals work out the whole condition: a window hidden while the application stays active
  // counts as unfocused.
  connect(window_, &QQuickWindow::visibleChanged, this, [focusChanged](bool visible) {
    focusChanged(visible && QGuiApplication::applicationState() == Qt::ApplicationActive);
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this, &container, focusChanged](Qt::ApplicationState s) {
            container.set(actions::appLifecycleStateProvider, lifecycleOf(s));
            // This connection lasts as long as the AppWindow, so it can fire after close() has set
            // window_ to null.
            focusChanged(window_ && window_->isVisible() && s == Qt::ApplicationActive);
          });

  // After the first frame the global state attaches; a silent launch keeps the
  // window hidden and attaches at once.
  auto attach = [this, &root] {
    // The window may be destroyed while the root attaches, so the coroutine holds a QPointer and
    // tests it after the wait. The root is held by reference and must outlive the wait.
    async::spawn([self = QPointer<AppWindow>(this), &root]() -> QCoro::Task<> {
      co_await root.attach();
      if (!self) co_return;
      self->attached_ = true;
      emit self->attachedChanged();
    });
  };
  if (!options_.show || container.read(state::appSettingProvider).silentLaunch) {
    // Never shown yet: as hidden as a window that was.
    renderTriggers_->windowHidden();
    // A hidden window swaps no frames, so waiting for frameSwapped would leave the global state
    // unattached.
    QMetaObject::invokeMethod(this, attach, Qt::QueuedConnection);
    return;
  }
  // The start-up benchmark times a launch to the first frame of the first page.
  if (qEnvironmentVariableIsSet("QOR_EXIT_AFTER_FIRST_FRAME")) {
    exitAfterFirstPageFrame(window_);
  } else {
    // The handler needs the handle that connect returns only after the handler has been made, so
    // both share it through a pointer. Disconnecting keeps later frames from attaching again.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(window_, &QQuickWindow::frameSwapped, this, [attach, once] {
      QObject::disconnect(*once);
      attach();
    });
  }
  // Shown last, so that the first frame finds its handler connected.
  window_->show();
}

}  // namespace qor::app
