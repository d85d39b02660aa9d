#include "common/file_ext.h"

#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/clock.h"

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  // A link in the file's place is replaced, never written through: QSaveFile would
  // write the link's target, which may lie anywhere outside the application's home.
  if (QFileInfo(path).isSymLink() && !QFile::remove(path)) fail(QStringLiteral("cannot replace link"), path, QString());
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
  // Any failure from here on drops the temporary file and leaves the target as it
  // was: commit() ignores a failed flush and a failed sync and renames all the same,
  // so a full disk would replace a good file with a short or empty one.
  auto abandon = [&file, &path](const QString& what, const QString& reason) {
    file.cancelWriting();
    fail(what, path, reason);
  };
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + written, std::min(kChunk, bytes.size() - written));
    if (n <= 0 || file.error() != QFileDevice::NoError) abandon(QStringLiteral("cannot write"), file.errorString());
    written += n;
    if (hook) hook(written);
  }
  // Qt's buffer is written out now, so that a full disk shows here and not after the rename.
  if (!file.flush() || file.error() != QFileDevice::NoError)
    abandon(QStringLiteral("cannot write"), file.errorString());
#if defined(Q_OS_UNIX)
  // The bytes are on the disk before the rename makes them the file: a failed sync
  // (EIO, a full disk on a delayed allocation) keeps the old content.
  if (::fsync(file.handle()) != 0) abandon(QStringLiteral("cannot sync"), QString::fromLocal8Bit(std::strerror(errno)));
#endif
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

bool isInside(const QString& home, const QString& path) {
  const QString root = QDir::cleanPath(QFileInfo(home).canonicalFilePath());
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return !root.isEmpty() && p.startsWith(root + u'/');
}

namespace {
// A link is removed as a link; a real folder is emptied first.
int removeEntry(const QFileInfo& info) {
  if (info.isSymLink() || !info.isDir()) return QFile::remove(info.absoluteFilePath()) ? 1 : 0;
  int n = 0;
  for (const QFileInfo& child :
       QDir(info.absoluteFilePath())
           .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    n += removeEntry(child);
  return n + (QDir().rmdir(info.absoluteFilePath()) ? 1 : 0);
}
}  // namespace

int removeTreeInside(const QString& home, const QString& dir) {
  const QFileInfo info(dir);
  if (!info.exists() || info.isSymLink() || !info.isDir()) return 0;
  // The folder must really lie in the home: a linked parent could point anywhere.
  if (!isInside(home, info.canonicalFilePath())) return 0;
  int n = 0;
  for (const QFileInfo& child :
       QDir(dir).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    n += removeEntry(child);
  return n;
}

}  // namespace qor
