/*
 * Declares a stateless QML singleton, ControlRules, whose invokable methods give bindings access
 * to the control rules. Its enums stand in for the C++ scoped ones and cross the boundary as plain
 * ints.
 */
#pragma once
// The rules of the kit's small controls as QML sees them (see control_rules.h).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qor::kit {

class ControlRulesQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ControlRules)
  QML_SINGLETON
 public:
  // The .cpp maps these to the C++ enums by name, not by value, so a new entry needs its own case
  // there.
  enum Move { PreviousTab, NextTab, FirstTab, LastTab };
  Q_ENUM(Move)
  enum Form { NoBadge, DotBadge, CountBadge };
  Q_ENUM(Form)
  using QObject::QObject;

  Q_INVOKABLE int badgeForm(int count, bool dot) const;
  Q_INVOKABLE QString badgeText(int count) const;
  Q_INVOKABLE QString badgeDescription(int count, bool dot, const QString& label) const;
  Q_INVOKABLE QString withBadgeDescription(const QString& own, const QString& badge) const;
  Q_INVOKABLE int moveTab(int index, int count, int move) const;
  Q_INVOKABLE qreal revealOffset(qreal offset, qreal viewWidth, qreal contentWidth, qreal itemStart, qreal itemWidth,
                                 qreal margin) const;
  Q_INVOKABLE bool marqueeScrolls(qreal textWidth, qreal boxWidth, bool shown, bool animated) const;
  Q_INVOKABLE int marqueePassMs(qreal distance, qreal pixelsPerSecond) const;
};

}  // namespace qor::kit
