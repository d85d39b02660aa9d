#pragma once
// A file system of a few kilobytes of its own (tmpfs), mounted over a temporary
// folder while it lives, so that a test can fill it up and see a real ENOSPC from
// the write or the flush of the code under test. Mounting needs the super-user:
// mounted() says whether it worked, and why not in reason().

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qor::test {

class TinyFileSystem {
 public:
  explicit TinyFileSystem(int kilobytes) {
    if (!dir_.isValid()) {
      reason_ = QStringLiteral("no temporary folder");
      return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
      reason_ = QStringLiteral("cannot mount a tmpfs (needs the super-user): ") +
                QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    mounted_ = true;
  }
  ~TinyFileSystem() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  TinyFileSystem(const TinyFileSystem&) = delete;
  TinyFileSystem& operator=(const TinyFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  QString reason() const { return reason_; }
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Takes every free byte with one file; true when the disk is full afterwards.
  bool fill() {
    QFile filler(path(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(1024, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block: byte by byte until nothing more goes.
    while (filler.write("f", 1) == 1) {
    }
    return true;
  }
  void release() { QFile::remove(path(QStringLiteral(".filler"))); }

  // The names in the folder other than the filler.
  QStringList entries() const {
    QStringList out = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    out.removeAll(QStringLiteral(".filler"));
    return out;
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  QString reason_;
};

}  // namespace qor::test
