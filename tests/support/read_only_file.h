#pragma once
// Makes an existing file read-only while it lives, so that writes to it fail.
//
// The write bits go; where the file would still be writable (the super-user
// ignores the mode) it is also marked immutable, which nobody may replace or
// change. holds() says whether the file really refuses writes now.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qor::test {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(QString path) : path_(std::move(path)) {
    const QByteArray native = QFile::encodeName(path_);
    permissions_ = QFile::permissions(path_);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadUser);
    if (::access(native.constData(), W_OK) == 0) immutable_ = setImmutable(native, true);
    holds_ = ::access(native.constData(), W_OK) != 0;
  }
  ~ReadOnlyFile() {
    const QByteArray native = QFile::encodeName(path_);
    if (immutable_) setImmutable(native, false);
    QFile::setPermissions(path_, permissions_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool holds() const { return holds_; }

 private:
  static bool setImmutable(const QByteArray& path, bool on) {
#if !defined(__linux__)
    (void)path;
    (void)on;
    return false;
#else
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#endif
  }

  QString path_;
  QFile::Permissions permissions_;
  bool immutable_ = false;
  bool holds_ = false;
};

}  // namespace qor::test
