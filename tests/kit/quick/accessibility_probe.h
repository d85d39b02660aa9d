#pragma once
// What a screen reader sees of an item and does with it, for the kit's scenes: the
// role, name and description of its accessible interface, and its press action run
// the way assistive technology runs it.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QObject>
#include <QString>

class AccessibilityProbe : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Runs the item's press action; false when the item offers none.
  Q_INVOKABLE bool press(QObject* item) const {
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  Q_INVOKABLE QString name(QObject* item) const { return text(item, QAccessible::Name); }
  Q_INVOKABLE QString description(QObject* item) const { return text(item, QAccessible::Description); }
  Q_INVOKABLE int role(QObject* item) const {
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? static_cast<int>(iface->role()) : -1;
  }

 private:
  static QString text(QObject* item, QAccessible::Text which) {
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(which) : QString();
  }
};
