#pragma once
// The sign-in pages' colour helpers for QML: the header colour from the seed and
// whether text on a colour must be light.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qor::account {

class AuthKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int year READ year CONSTANT)

 public:
  explicit AuthKit(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE QColor headerBackground(const QColor& seed, bool dark) const;
  Q_INVOKABLE bool needsLightForeground(const QColor& c) const;
  // The current local year, for the footer line.
  int year() const;
};

}  // namespace qor::account
