#pragma once
// The application's window around a started composition root: the root QML (loaded
// on the engine's loader thread while the services start), the view context attached
// to the root's parts, window geometry and focus, the tray, the render pause, and the
// steps after the first frame. The executable and the window tests both make one, so
// a test drives the window the application shows.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QQmlApplicationEngine>
#include <QString>

class QQuickWindow;
class QQmlComponent;

namespace qor::shell {
class TrayManager;
class WindowManager;
}  // namespace qor::shell
namespace qor::kit {
class Render;
class RenderTriggers;
class WindowFrameGate;
}  // namespace qor::kit

namespace qor::app {

class AppRoot;

class AppWindow : public QObject {
  Q_OBJECT
 public:
  struct Options {
    // The tray icon and its menu (none in tests).
    bool tray = true;
    // Shown at once unless the settings ask for a silent launch; false keeps it hidden.
    bool show = true;
    // Launch at login switched with the settings.
    std::function<void(bool enable)> autoLaunch;
  };

  // Begins loading the window's QML at once, before the services start.
  explicit AppWindow(QObject* parent = nullptr);
  ~AppWindow() override;

  // Makes the window around the started root (its start-up failure: the error screen
  // instead). False when the window could not be made.
  bool open(AppRoot& root, std::optional<QString> startupError, Options options);

  QQuickWindow* window() const { return window_; }
  QQmlApplicationEngine& engine() { return *engine_; }
  // Settles once the steps after the first frame (the global state's attach) ran.
  bool attached() const { return attached_; }
  // Releases the window and everything made around it; the root it was opened on
  // must outlive this (the executable closes the window before its root goes).
  void close();
  void showWindow();
  void hideWindow();
  void updateTray();
  void disposeTray();

 signals:
  void attachedChanged();

 private:
  void wireWindow(AppRoot& root);

  std::unique_ptr<QQmlApplicationEngine> engine_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QObject> windowObject_;
  QQuickWindow* window_ = nullptr;
  Options options_;
  std::unique_ptr<shell::WindowManager> windows_;
  std::unique_ptr<shell::TrayManager> tray_;
  std::unique_ptr<kit::WindowFrameGate> frameGate_;
  std::unique_ptr<kit::Render> render_;
  std::unique_ptr<kit::RenderTriggers> renderTriggers_;
  bool attached_ = false;
};

}  // namespace qor::app
