#pragma once
// What the root window reaches of the shell: its first size, the start-up failure
// it shows instead of the pages, the version, the outermost Back, closing, and its
// geometry and focus.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qor::shell {
class GlobalState;
class SystemAction;
class WindowManager;
}  // namespace qor::shell

namespace qor::view {

class WindowHost : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int initialWidth READ initialWidth NOTIFY changed)
  Q_PROPERTY(int initialHeight READ initialHeight NOTIFY changed)
  Q_PROPERTY(QString startupError READ startupError NOTIFY changed)
  Q_PROPERTY(QString version READ version NOTIFY changed)

 public:
  explicit WindowHost(QObject* parent = nullptr) : QObject(parent) {}

  struct Parts {
    shell::GlobalState* global = nullptr;
    shell::SystemAction* system = nullptr;
    shell::WindowManager* windows = nullptr;
    QString startupError;
  };
  void attach(Parts parts);
  void setWindow(QQuickWindow* window) { window_ = window; }

  int initialWidth() const;
  int initialHeight() const;
  QString startupError() const { return parts_.startupError; }
  QString version() const;

  // The outermost Back: pops the root navigator when it can, else closes like the window.
  Q_INVOKABLE void handleBack();
  Q_INVOKABLE void handleClose();
  Q_INVOKABLE void windowGeometryChanged(int x, int y, int width, int height);
  void windowActiveChanged(bool visibleAndForeground);
  void showWindow();

 signals:
  void changed();

 private:
  Parts parts_;
  QPointer<QQuickWindow> window_;
};

}  // namespace qor::view
