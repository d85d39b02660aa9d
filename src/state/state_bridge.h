#pragma once
// The state container as QML sees it: `State.cell("coreStatusProvider").value`
// binds to a cell and follows its changes.

#include <QObject>
#include <QString>

namespace qor::state {

class Container;

class StateBridge : public QObject {
  Q_OBJECT

 public:
  explicit StateBridge(Container& container, QObject* parent = nullptr) : QObject(parent), container_(container) {}
  Q_INVOKABLE QObject* cell(const QString& name);

 private:
  Container& container_;
};

}  // namespace qor::state
