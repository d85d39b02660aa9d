#include "engine/ipc_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include <optional>
#include <set>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include "engine/engine_log.h"

namespace qor::engine {

long peerUid(qintptr fd) {
#if defined(SO_PEERCRED)
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return long(cred.uid);
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(int(fd), &uid, &gid) != 0) return -1;
  return long(uid);
#endif
}

bool IpcServer::defaultPeerFilter(long uid) { return uid == 0 || uid == long(::getuid()); }

IpcServer::IpcServer(QObject* parent) : QObject(parent) {}
IpcServer::~IpcServer() { stopIpcServer(); }

namespace {
// The directory must be ours, a real directory (not a link) and closed to others.
bool makePrivateDir(const QString& dir) {
  const QByteArray p = QFile::encodeName(dir);
  if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(p.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 0077) != 0 && ::chmod(p.constData(), 0700) != 0) return false;
  return true;
}

// The files (device and inode) that some process's socket is bound to now, from the
// system's table of local sockets; none when the table cannot be read.
std::optional<std::set<std::pair<dev_t, ino_t>>> boundSocketFiles() {
  QFile table(QStringLiteral("/proc/net/unix"));
  if (!table.open(QIODevice::ReadOnly)) return std::nullopt;
  std::set<std::pair<dev_t, ino_t>> bound;
  table.readLine();  // the column names
  while (!table.atEnd()) {
    // Num RefCount Protocol Flags Type St Inode Path: only bound sockets have a path.
    const QList<QByteArray> fields = table.readLine().trimmed().split(' ');
    QList<QByteArray> parts;
    for (const QByteArray& f : fields)
      if (!f.isEmpty()) parts << f;
    if (parts.size() < 8 || !parts[7].startsWith('/') || !parts[7].contains("QorSocket_")) continue;
    struct stat st {};
    if (::stat(parts.mid(7).join(' ').constData(), &st) == 0) bound.emplace(st.st_dev, st.st_ino);
  }
  return bound;
}

// Removes the socket files of earlier runs that died without closing them: only our
// user's sockets with our name pattern, only those no process is bound to, never a
// link or what it points at.
void removeStaleSockets(const QString& dir) {
  const auto bound = boundSocketFiles();
  if (!bound) return;  // no way to tell a live socket from a dead one
  static const QRegularExpression name(QStringLiteral("^QorSocket_\\d+\\.sock$"));
  int removed = 0;
  const QStringList entries = QDir(dir).entryList(QDir::System | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    if (!name.match(entry).hasMatch()) continue;
    const QByteArray path = QFile::encodeName(dir + u'/' + entry);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (bound->count({st.st_dev, st.st_ino}) != 0) continue;
    if (::unlink(path.constData()) == 0) ++removed;
  }
  if (removed > 0) log(LogLevel::info, QStringLiteral("[engine] removed %1 stale socket files").arg(removed));
}
}  // namespace

bool IpcServer::initApp(const QString& baseDir) {
  QString base = baseDir;
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  const QString dir = base + QStringLiteral("/qor-ipc-%1").arg(::getuid());
  if (!makePrivateDir(dir)) {
    log(LogLevel::error, QStringLiteral("[engine] cannot make a private socket directory in %1").arg(base));
    return false;
  }
  removeStaleSockets(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int n = int(QRandomGenerator::system()->bounded(10000));
    const QString candidate = dir + QStringLiteral("/QorSocket_%1.sock").arg(n);
    if (!QFileInfo::exists(candidate)) {
      path_ = candidate;
      return true;
    }
  }
  return false;
}

bool IpcServer::isListening() const { return server_ && server_->isListening(); }

bool IpcServer::restartIpcServer() {
  stopIpcServer();
  if (path_.isEmpty() && !initApp()) return false;
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(path_);
  connect(server_, &QLocalServer::newConnection, this, &IpcServer::onNewConnection);
  if (!server_->listen(path_)) {
    const QString why = server_->errorString();
    delete server_;
    server_ = nullptr;
    emit frame(FrameType::error, why.toUtf8());
    return false;
  }
  emit frame(FrameType::ready, {});
  return true;
}

void IpcServer::stopIpcServer() {
  dropPeer(true);
  if (server_) {
    server_->close();
    delete server_;
    server_ = nullptr;
    if (!path_.isEmpty()) QFile::remove(path_);
  }
}

bool IpcServer::sendIpcMessage(const QByteArray& payload) {
  const QByteArray bytes = encodeFrame(FrameType::data, payload);
  return sendIpcFrame(bytes.constData(), bytes.size());
}

bool IpcServer::sendIpcFrame(const char* bytes, qsizetype size) {
  if (!peer_) return false;
#if defined(MSG_NOSIGNAL)
  // Straight into the socket when nothing of ours waits in its buffer: the buffered
  // write switches the socket's write notifier on and off again for every frame.
  // What the socket does not take now, or cannot take (it then reports why), goes
  // through the buffer as before.
  if (peer_->bytesToWrite() == 0 && peer_->socketDescriptor() >= 0) {
    ssize_t sent = 0;
    do {
      sent = ::send(int(peer_->socketDescriptor()), bytes, std::size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent == size) return true;
    if (sent > 0) {
      bytes += sent;
      size -= qsizetype(sent);
    }
  }
#endif
  if (peer_->write(bytes, size) != size) {
    emit frame(FrameType::error, peer_->errorString().toUtf8());
    return false;
  }
  peer_->flush();
  return true;
}

void IpcServer::onNewConnection() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    const long uid = peerUid(s->socketDescriptor());
    if (uid < 0 || !peerFilter_(uid)) {
      log(LogLevel::warning, QStringLiteral("[engine] refused a connection from user id %1").arg(uid));
      s->abort();
      s->deleteLater();
      continue;
    }
    // A newer engine connection replaces the old one (a restarted engine may
    // connect before the old socket's end has been read).
    dropPeer(true);
    peer_ = s;
    decoder_ = FrameDecoder{};
    connect(s, &QLocalSocket::readyRead, this, &IpcServer::onReadyRead);
    connect(s, &QLocalSocket::disconnected, this, [this, s] {
      if (peer_ == s) dropPeer(true);
    });
    connect(s, &QLocalSocket::errorOccurred, this, [this, s](QLocalSocket::LocalSocketError e) {
      if (peer_ != s || e == QLocalSocket::PeerClosedError) return;
      emit frame(FrameType::error, s->errorString().toUtf8());
    });
    emit frame(FrameType::connected, {});
  }
}

void IpcServer::onReadyRead() {
  if (!peer_) return;
  decoder_.feedFrom(*peer_);
  while (peer_) {
    auto f = decoder_.next();
    if (!f) break;
    if (f->type == FrameType::data) emit frame(FrameType::data, f->payload);
  }
  if (peer_ && decoder_.failed()) {
    emit frame(FrameType::error, QByteArrayLiteral("malformed frame from the engine"));
    dropPeer(true);
  }
}

void IpcServer::dropPeer(bool report) {
  if (!peer_) return;
  QLocalSocket* s = peer_;
  peer_ = nullptr;
  s->disconnect(this);
  s->abort();
  s->deleteLater();
  if (report) emit frame(FrameType::disconnected, {});
}

}  // namespace qor::engine
