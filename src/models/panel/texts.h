#pragma once
// The localised texts the panel records show, in the current language.

#include <QString>

namespace qor::panel {

QString unknownPlanName();
QString orderStatusText(qint64 status);
QString ticketStatusText(qint64 status);
QString ticketLevelText(qint64 level);

}  // namespace qor::panel
