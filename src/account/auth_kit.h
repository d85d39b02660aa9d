#pragma once
// The sign-in pages' colour helpers for QML: the header colour from the seed and
// whether text on a colour must be light.

#include <algorithm>

#include <QColor>
#include <QObject>
#include <QStringList>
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
  // The light foreground on the header band at an opacity: the tints of its round
  // frames and the footer line take it, so they read on every header colour.
  Q_INVOKABLE QColor onHeader(qreal opacity) const {
    QColor c(Qt::white);
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
  }
  // The width of the registration address's suffix slot (see whitelistSuffixSlotWidth).
  Q_INVOKABLE qreal suffixSlotWidth(const QStringList& suffixes, const QString& fontFamily) const;
  // The current local year, for the footer line.
  int year() const;
  // The footer line: the year and the brand ("2026 © QOR"); it holds no words to translate.
  Q_INVOKABLE QString footer(const QString& brand) const;
};

}  // namespace qor::account
