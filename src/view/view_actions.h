#pragma once
// The application's actions as the views call them (`AppContext.actions.<name>`):
// each call hands the request to the action objects; views hold layout only and
// every rule stays in the actions.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qor::actions {
class AppActions;
class UpdateCheck;
}  // namespace qor::actions
namespace qor::state {
class Container;
}

namespace qor::view {

class ViewActions : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit ViewActions(QObject* parent = nullptr) : QObject(parent) {}
  // What the calls reach; none while the application is not started (calls do nothing).
  void attach(state::Container* container, actions::AppActions* actions, actions::UpdateCheck* updateCheck);

  // SetupAction: starts (true) or stops the run at once; the connect button's
  // debounce is the dashboard's own.
  Q_INVOKABLE void updateStatus(bool start);
  Q_INVOKABLE void changeMode(const QString& mode);
  Q_INVOKABLE void applyProfile();
  // CoreAction: a restart of the engine, which reports its own progress.
  Q_INVOKABLE void restartCore();
  // SystemAction
  Q_INVOKABLE void updateSystemProxy();
  Q_INVOKABLE void handleClose();
  // ProxiesAction
  Q_INVOKABLE void changeProxy(const QString& group, const QString& proxy);
  // NavigationAction
  Q_INVOKABLE void toPage(const QString& pageLabel);
  // LogsAction, CommonAction, PanelAction
  Q_INVOKABLE void exportLogs();
  Q_INVOKABLE void checkUpdate();

 private:
  state::Container* container_ = nullptr;
  actions::AppActions* actions_ = nullptr;
  actions::UpdateCheck* updateCheck_ = nullptr;
};

}  // namespace qor::view
