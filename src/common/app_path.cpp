/*
 * Builds every path under one home folder, which is the override while one is set and otherwise
 * the platform's folder, cached on first use. home() takes gMutex, which is not recursive, so
 * nothing may call it while holding that lock. Ids pass checkedId before they become file names,
 * so "../x" throws instead of leaving its folder.
 */
#include "common/app_path.h"

#include <mutex>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace qor {

namespace {

std::mutex gMutex;
std::optional<QString> gHome;
std::optional<QString> gTestHome;

QString checkedId(const QString& id) {
  if (!isSafeFileId(id)) throw UnsafePathError("not a safe file id: " + id.left(80).toStdString());
  return id;
}

}  // namespace

bool isSafeFileId(const QString& id) {
  if (id.isEmpty() || id.size() > 64) return false;
  for (const QChar c : id) {
    const bool ok =
        (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
    if (!ok) return false;
  }
  return true;
}

QString AppPath::home() {
  std::lock_guard lock(gMutex);
  if (gTestHome) return *gTestHome;
  if (!gHome) gHome = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return *gHome;
}

QCoro::Task<QString> AppPath::homeDirPath() { co_return home(); }

bool AppPath::prepareHome() {
  const QString dir = home();
#if defined(Q_OS_UNIX)
  ::umask(S_IRWXG | S_IRWXO);
#endif
  // mkpath also succeeds for a folder that already exists and leaves its mode alone, so the
  // permissions are set below in either case.
  if (!QDir().mkpath(dir)) return false;
  return QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QCoro::Task<QString> AppPath::databasePath() { co_return QDir(home()).filePath(QStringLiteral("database.sqlite")); }

QString AppPath::profilesPath() { return QDir(home()).filePath(QStringLiteral("profiles")); }

QString AppPath::getProfilePath(const QString& profileId) {
  return QDir(profilesPath()).filePath(checkedId(profileId) + QStringLiteral(".yaml"));
}

QString AppPath::scriptPath(const QString& scriptId) {
  return QDir(QDir(home()).filePath(QStringLiteral("scripts"))).filePath(checkedId(scriptId) + QStringLiteral(".js"));
}

// The id is taken by value so that it lives in the coroutine's frame. An unsafe id throws when the
// task is awaited, not at the call.
QCoro::Task<QString> AppPath::getScriptPath(QString scriptId) { co_return scriptPath(scriptId); }

void AppPath::setHomeForTests(const std::optional<QString>& dir) {
  std::lock_guard lock(gMutex);
  gTestHome = dir;
}

}  // namespace qor
