#include "shell/auto_launch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "common/file_ext.h"

namespace qor::shell {

namespace {
QString xmlEscaped(QString s) { return s.toHtmlEscaped(); }
// Exec= takes a quoted argument; inside quotes \, ", ` and $ are escaped.
QString desktopQuoted(const QString& s) {
  QString out;
  for (QChar ch : s) {
    if (ch == u'\\' || ch == u'"' || ch == u'`' || ch == u'$') out += u'\\';
    out += ch;
  }
  return u'"' + out + u'"';
}
}  // namespace

AutoLaunch::AutoLaunch(SupportPlatform platform, QString entryDir, QString program)
    : platform_(platform), entryDir_(std::move(entryDir)), program_(std::move(program)) {}

AutoLaunch AutoLaunch::forThisProcess() {
  const auto platform = currentPlatform();
  const QString home = QDir::homePath();
  const QString dir =
      platform == SupportPlatform::MacOS
          ? home + QStringLiteral("/Library/LaunchAgents")
          : QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart");
  return AutoLaunch(platform, dir, QCoreApplication::applicationFilePath());
}

QString AutoLaunch::entryPath() const {
  const QString name = platform_ == SupportPlatform::MacOS ? QString(kAgentLabel) + QStringLiteral(".plist")
                                                           : QStringLiteral("qor.desktop");
  return QDir(entryDir_).filePath(name);
}

QString AutoLaunch::entryText() const {
  if (platform_ == SupportPlatform::MacOS) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n"
               "  <key>Label</key>\n  <string>%1</string>\n"
               "  <key>ProgramArguments</key>\n  <array>\n    <string>%2</string>\n  </array>\n"
               "  <key>RunAtLoad</key>\n  <true/>\n"
               "</dict>\n</plist>\n")
        .arg(xmlEscaped(QString(kAgentLabel)), xmlEscaped(program_));
  }
  return QStringLiteral(
             "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n"
             "X-GNOME-Autostart-enabled=true\n")
      .arg(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("qor") : QCoreApplication::applicationName(),
           desktopQuoted(program_));
}

bool AutoLaunch::updateStatus(bool enable) const {
  const QString path = entryPath();
  if (!enable) return !QFile::exists(path) || QFile::remove(path);
  try {
    FileExt::safeWriteAsString(path, entryText());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool AutoLaunch::isEnabled() const { return QFile::exists(entryPath()); }

}  // namespace qor::shell
