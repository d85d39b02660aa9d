/*
 * Forwards QML calls to the free functions of the account rules, and builds the footer line from a
 * year read once.
 */
#include "account/auth_kit.h"

#include <QDateTime>

#include "account/auth_rules.h"
#include "base/clock.h"

namespace qor::account {

QColor AuthKit::headerBackground(const QColor& seed, bool dark) const { return account::headerBackground(seed, dark); }

bool AuthKit::needsLightForeground(const QColor& c) const { return account::needsLightForeground(c); }

qreal AuthKit::suffixSlotWidth(const QStringList& suffixes, const QString& fontFamily) const {
  return whitelistSuffixSlotWidth(suffixes, fontFamily);
}

int AuthKit::year() const {
  // Kept for the life of the process, as the CONSTANT property requires.
  static const int y = QDateTime::fromMSecsSinceEpoch(clock().nowMillis()).date().year();
  return y;
}

// The brand goes in last, so a "%1" inside it stays as text.
QString AuthKit::footer(const QString& brand) const { return QStringLiteral("%1 © %2").arg(year()).arg(brand); }

}  // namespace qor::account
