#include "common/file_ext.h"

#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/clock.h"

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace qor {

namespace {

constexpr qint64 kChunk = 64 * 1024;

std::mutex gHookMutex;
std::function<void(qint64)> gWriteHook;

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason) {
  throw FileError((what + QStringLiteral(" ") + path + QStringLiteral(": ") + reason).toStdString());
}

void makeParent(const QString& path) {
  const QString dir = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(dir)) fail(QStringLiteral("cannot create folder for"), path, QStringLiteral("mkpath failed"));
}

}  // namespace

namespace FileExt {

QString safeWriteBytes(const QString& path, const QByteArray& bytes, FileAccess access) {
  makeParent(path);
  std::function<void(qint64)> hook;
  {
    std::lock_guard lock(gHookMutex);
    hook = gWriteHook;
  }
  // QSaveFile writes a temporary file beside the target and renames it over the
  // target on commit; destroyed without commit, it removes the temporary file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot open"), path, file.errorString());
#if defined(Q_OS_UNIX)
  // Set on the temporary file before any byte is written, so a secret is never
  // readable by others, not even for a moment.
  if (access == FileAccess::ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
    fail(QStringLiteral("cannot restrict"), path, QStringLiteral("fchmod failed"));
#else
  if (access == FileAccess::ownerOnly) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + written, std::min(kChunk, bytes.size() - written));
    if (n < 0) fail(QStringLiteral("cannot write"), path, file.errorString());
    written += n;
    if (hook) hook(written);
  }
  if (!file.commit()) fail(QStringLiteral("cannot replace"), path, file.errorString());
  return path;
}

QString safeWriteAsString(const QString& path, const QString& text, FileAccess access) {
  return safeWriteBytes(path, text.toUtf8(), access);
}

void safeCopy(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.exists()) {
    makeParent(source);
    if (!in.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot create"), source, in.errorString());
    return;
  }
  if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read"), source, in.errorString());
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) fail(QStringLiteral("cannot read"), source, in.errorString());
  safeWriteBytes(target, bytes);
}

void setWriteHookForTests(std::function<void(qint64)> hook) {
  std::lock_guard lock(gHookMutex);
  gWriteHook = std::move(hook);
}

}  // namespace FileExt

void safeDelete(const QString& path) {
  if (QFileInfo::exists(path)) QFile::remove(path);
}

std::optional<QString> keepDamagedFileAside(const QString& path) {
  if (!QFileInfo::exists(path)) return std::nullopt;
  const QString aside = path + QStringLiteral(".corrupt-") + QString::number(clock().nowMillis());
  if (!QFile::rename(path, aside)) return std::nullopt;
  return aside;
}

}  // namespace qor
