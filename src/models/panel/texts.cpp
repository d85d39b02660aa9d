#include "models/panel/texts.h"

namespace qor::panel {

QString unknownPlanName() { return QStringLiteral("Unknown plan"); }

QString orderStatusText(qint64 status) {
  switch (status) {
    case 0: return QStringLiteral("Waiting payment");
    case 1: return QStringLiteral("Opening service");
    case 2: return QStringLiteral("Canceled");
    case 3: return QStringLiteral("Completed");
    case 4: return QStringLiteral("Deduction");
    default: return QStringLiteral("Unknown");
  }
}

QString ticketStatusText(qint64 status) {
  switch (status) {
    case 0: return QStringLiteral("Pending");
    case 1: return QStringLiteral("Closed");
    case 2: return QStringLiteral("Processed");
    default: return QStringLiteral("Unknown");
  }
}

QString ticketLevelText(qint64 level) {
  switch (level) {
    case 0: return QStringLiteral("Low");
    case 1: return QStringLiteral("Medium");
    case 2: return QStringLiteral("High");
    default: return QStringLiteral("Unknown");
  }
}

}  // namespace qor::panel
