#pragma once
// Log lines of the panel client. Addresses are logged by host only: panel links
// carry tokens in their paths and queries.

#include <QString>
#include <QUrl>

namespace qor::panel {

void panelLog(const QString& line);
void panelWarn(const QString& line);
// The part of an address that may be logged: scheme, host and port.
QString loggableAddress(const QUrl& url);

}  // namespace qor::panel
