#pragma once
// TUN mode needs the engine to run as root: the executable is given to root with
// the set-user-id bit, through the administrator prompt. That happens only when
// the file's SHA-256 is the one fixed at build time and its folder belongs to
// root and is not writable by group or others; anything else is refused.

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

#include "base/enums.h"
#include "engine/system/command_runner.h"

namespace qor::engine {

class CoreAuthorizer {
 public:
  static inline const QString kStat = QStringLiteral("/usr/bin/stat");
  static inline const QString kOsascript = QStringLiteral("/usr/bin/osascript");

  // expectedSha256: lower-case hex; empty refuses every authorisation.
  CoreAuthorizer(CommandRunner& runner, QString corePath, QString expectedSha256);

  // none: already root's with the set-user-id bit; success: done now; error: refused or failed.
  QCoro::Task<AuthorizeCode> authorizeCore();

  // The SHA-256 of a file as lower-case hex; empty when it cannot be read.
  static QString fileSha256(const QString& path);

  // The fixed AppleScript and the path as its only argument.
  static QStringList elevationArguments(const QString& corePath);

 private:
  struct Owner {
    bool known = false;
    uint uid = 0;
    uint mode = 0;
  };
  QCoro::Task<Owner> ownerOf(QString path);

  CommandRunner& runner_;
  QString corePath_;
  QString expected_;
};

}  // namespace qor::engine
