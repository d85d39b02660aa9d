#include "common/system.h"

#include <stdexcept>

#include <QRegularExpression>
#include <QSysInfo>

#include "common/print.h"

namespace qor {

namespace {

int readDeviceMajorVersion() {
  const QString version = QSysInfo::productVersion();
  bool ok = false;
  const int major = version.section(u'.', 0, 0).toInt(&ok);
  if (!ok) throw std::runtime_error("unreadable product version: " + version.toStdString());
  return major;
}

// The platform's own version text; on macOS it reads "Version 14.2.1 (Build 23C71)".
QString platformVersionText() {
  if (currentPlatform() == SupportPlatform::MacOS) {
    return QStringLiteral("Version ") + QSysInfo::productVersion() + QStringLiteral(" (Build ") +
           QSysInfo::kernelVersion() + u')';
  }
  return QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
}

}  // namespace

int System::versionFromText(const QString& osVersionText) {
  static const QRegularExpression kVersion(QStringLiteral(R"(Version\s*(\d+))"));
  const auto m = kVersion.match(osVersionText);
  if (!m.hasMatch()) return 0;
  bool ok = false;
  const int v = m.captured(1).toInt(&ok);
  return ok ? v : 0;
}

int System::init() {
  if (version_) return *version_;
  try {
    version_ = reader_ ? reader_() : readDeviceMajorVersion();
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("system.init fallback: ") + QString::fromUtf8(e.what()));
    version_ = versionFromText(osVersionText_ ? *osVersionText_ : platformVersionText());
  } catch (...) {
    CommonPrint::log(QStringLiteral("system.init fallback: unknown error"));
    version_ = versionFromText(osVersionText_ ? *osVersionText_ : platformVersionText());
  }
  return *version_;
}

void System::initPlatformKind() { init(); }

int System::version() const { return version_.value_or(0); }

void System::setSourcesForTests(VersionReader reader, QString osVersionText) {
  reader_ = std::move(reader);
  osVersionText_ = std::move(osVersionText);
  version_.reset();
}

System& system() {
  static System instance;
  return instance;
}

}  // namespace qor
