#pragma once
// How the views reach the action objects: one QML singleton (`Actions` in Qor.App)
// whose methods hand each request to the composition root's actions. Views hold
// layout only; every rule stays in the actions.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qor::app {

class AppRoot;

class ActionObjects : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Actions)
  QML_SINGLETON

 public:
  static ActionObjects* create(QQmlEngine*, QJSEngine*);
  static void setRoot(AppRoot* root);

  // SetupAction
  Q_INVOKABLE void updateStatus(bool start);
  Q_INVOKABLE void changeMode(const QString& mode);
  Q_INVOKABLE void applyProfile();
  // SystemAction
  Q_INVOKABLE void updateSystemProxy();
  Q_INVOKABLE void handleClose();
  // ProxiesAction
  Q_INVOKABLE void changeProxy(const QString& group, const QString& proxy);
  // NavigationAction and the home shell's items
  Q_INVOKABLE void toPage(const QString& pageLabel);
  Q_INVOKABLE QVariantList navigationItems();
  // LogsAction, CommonAction, PanelAction
  Q_INVOKABLE void exportLogs();
  Q_INVOKABLE void checkUpdate();

 private:
  explicit ActionObjects(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace qor::app
