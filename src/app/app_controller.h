#pragma once
// What the root QML reaches of the shell: the navigator, the presenter, the Back and
// close handling and window geometry.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "shell/global_state.h"
#include "shell/system_action.h"
#include "shell/window_manager.h"

namespace qor::app {

class AppController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* navigator READ navigator CONSTANT)
  Q_PROPERTY(QObject* presenter READ presenter CONSTANT)
  Q_PROPERTY(QString startupError READ startupError CONSTANT)
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  AppController(shell::GlobalState& global, shell::QmlPresenter& presenter, QString startupError,
                QObject* parent = nullptr);

  void setSystem(shell::SystemAction* system, shell::WindowManager* windows) {
    system_ = system;
    windows_ = windows;
  }
  void setWindow(QQuickWindow* window) { window_ = window; }

  QObject* navigator() { return &global_.navigator(); }
  QObject* presenter() { return &presenter_; }
  QString startupError() const { return startupError_; }
  QString version() const { return global_.packageInfo().version; }

  // The outermost Back: pops the navigator when it can, else closes like the window.
  Q_INVOKABLE void handleBack();
  Q_INVOKABLE void handleClose();
  Q_INVOKABLE void windowGeometryChanged(int x, int y, int width, int height);
  Q_INVOKABLE void windowActiveChanged(bool visibleAndForeground);

  void showWindow();

 private:
  shell::GlobalState& global_;
  shell::QmlPresenter& presenter_;
  QString startupError_;
  shell::SystemAction* system_ = nullptr;
  shell::WindowManager* windows_ = nullptr;
  QPointer<QQuickWindow> window_;
};

}  // namespace qor::app
