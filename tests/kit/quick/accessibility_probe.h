#pragma once
// What assistive technology sees of a scene, read through Qt's accessibility interfaces
// (the layer the AT-SPI bridge serves), and its actions run the way a screen reader runs
// them. For the kit's Qt Quick tests.

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class AccessibilityProbe : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Stateless: each engine gets its own, which it owns.
  static AccessibilityProbe* create(QQmlEngine*, QJSEngine*) { return new AccessibilityProbe; }

  // Turns the accessibility layer on as a screen reader does (the controls then set
  // their roles and states), or off again.
  Q_INVOKABLE void setActive(bool active);
  // Whether the item is a node of the tree under its window, as the bridge walks it.
  Q_INVOKABLE bool inTree(QQuickItem* item) const;
  Q_INVOKABLE int role(QQuickItem* item) const;
  Q_INVOKABLE QString name(QQuickItem* item) const;
  Q_INVOKABLE QString description(QQuickItem* item) const;
  // checked, checkable, selected, focusable, disabled, invisible, passwordEdit.
  Q_INVOKABLE QVariantMap state(QQuickItem* item) const;
  Q_INVOKABLE QStringList actions(QQuickItem* item) const;
  // Runs the named action; false when the item offers no such action.
  Q_INVOKABLE bool doAction(QQuickItem* item, const QString& action) const;
  // The press action, what a screen reader's activation does.
  Q_INVOKABLE bool press(QQuickItem* item) const;
  // The names of every node under the item's window, in tree order.
  Q_INVOKABLE QStringList names(QQuickItem* item) const;
  // The nodes under the item's window as "role 'name'" lines, for failure messages.
  Q_INVOKABLE QString dump(QQuickItem* item) const;
};
