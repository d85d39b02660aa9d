/*
 * Turns the panel's numeric codes into display text. Each call asks l10n() again instead of
 * keeping a text, and a code without a case gets an unknown text, so no value fails.
 */
#include "models/panel/texts.h"

#include "l10n/app_localizations.h"

namespace qor::panel {

QString unknownPlanName() { return l10n().unknownPlanName(); }

QString orderStatusText(qint64 status) {
  const AppLocalizations& t = l10n();
  switch (status) {
    case 0:
      return t.waitingPayment();
    case 1:
      return t.openingService();
    case 2:
      return t.canceled();
    case 3:
      return t.completed();
    case 4:
      return t.deduction();
    default:
      return t.unknownStatus();
  }
}

// Codes 0 to 2 have texts; 3 or -1 gives the general unknown text that ticketLevelText also falls
// back to, while orders have their own.
QString ticketStatusText(qint64 status) {
  const AppLocalizations& t = l10n();
  switch (status) {
    case 0:
      return t.ticketStatusPending();
    case 1:
      return t.ticketStatusClosed();
    case 2:
      return t.ticketStatusProcessed();
    default:
      return t.unknown();
  }
}

QString ticketLevelText(qint64 level) {
  const AppLocalizations& t = l10n();
  switch (level) {
    case 0:
      return t.low();
    case 1:
      return t.medium();
    case 2:
      return t.high();
    default:
      return t.unknown();
  }
}

}  // namespace qor::panel
