#include "engine/system/authorize_core.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "common/print.h"

namespace qor::engine {

namespace {
constexpr uint kSetUid = 04000;
constexpr uint kGroupOrOtherWrite = 00022;
}  // namespace

CoreAuthorizer::CoreAuthorizer(CommandRunner& runner, QString corePath, QString expectedSha256)
    : runner_(runner), corePath_(std::move(corePath)), expected_(expectedSha256.trimmed().toLower()) {}

QString CoreAuthorizer::fileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return {};
  return QString::fromLatin1(hash.result().toHex());
}

QStringList CoreAuthorizer::elevationArguments(const QString& corePath) {
  return {// osascript's arguments: an AppleScript program, not user text.
          QStringLiteral("-e"),
          QStringLiteral("on run argv"),
          QStringLiteral("-e"),
          QStringLiteral("set p to quoted form of (item 1 of argv)"),
          QStringLiteral("-e"),
          QStringLiteral("do shell script \"/usr/sbin/chown root:admin \" & p & \" && /bin/chmod +sx \" & p "
                         "with administrator privileges"),
          QStringLiteral("-e"),
          QStringLiteral("end run"),
          corePath};
}

QCoro::Task<CoreAuthorizer::Owner> CoreAuthorizer::ownerOf(QString path) {
  // "uid octal-mode", e.g. "0 104755".
  const auto r = co_await runner_.run(kStat, argv(QStringLiteral("-f"), QStringLiteral("%u %p"), path));
  Owner o;
  const QStringList parts = r.text().trimmed().split(u' ', Qt::SkipEmptyParts);
  if (!r.ok() || parts.size() != 2) co_return o;
  bool a = false, b = false;
  o.uid = parts[0].toUInt(&a);
  o.mode = parts[1].toUInt(&b, 8);
  o.known = a && b;
  co_return o;
}

QCoro::Task<AuthorizeCode> CoreAuthorizer::authorizeCore() {
  const Owner core = co_await ownerOf(corePath_);
  if (!core.known) co_return AuthorizeCode::error;
  if (core.uid == 0 && (core.mode & kSetUid)) co_return AuthorizeCode::none;

  const QString actual = fileSha256(corePath_);
  if (expected_.isEmpty() || actual != expected_) {
    CommonPrint::log(QStringLiteral("authorize core refused: the engine's checksum does not match"), LogLevel::warning);
    co_return AuthorizeCode::error;
  }
  const Owner folder = co_await ownerOf(QFileInfo(corePath_).absolutePath());
  if (!folder.known || folder.uid != 0 || (folder.mode & kGroupOrOtherWrite) || (core.mode & kGroupOrOtherWrite)) {
    CommonPrint::log(QStringLiteral("authorize core refused: the engine's folder is not root's alone"),
                     LogLevel::warning);
    co_return AuthorizeCode::error;
  }
  const auto r = co_await runner_.run(kOsascript, elevationArguments(corePath_));
  co_return r.ok() ? AuthorizeCode::success : AuthorizeCode::error;
}

}  // namespace qor::engine
