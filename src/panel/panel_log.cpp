#include "panel/panel_log.h"

#include "common/print.h"

namespace qor::panel {

void panelLog(const QString& line) { CommonPrint::log(line); }
void panelWarn(const QString& line) { CommonPrint::log(line, LogLevel::warning); }
QString loggableAddress(const QUrl& url) {
  return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

}  // namespace qor::panel
