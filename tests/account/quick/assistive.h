#pragma once
// What a screen reader does to an item, for the scenes: the press action through the
// item's accessibility interface, as assistive technology sends it.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class Assistive : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static Assistive* create(QQmlEngine*, QJSEngine*) { return new Assistive; }

  // Runs the item's press action; false when it offers none.
  Q_INVOKABLE bool press(QQuickItem* item) const {
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
};
