#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include "common/app_path.h"
#include "common/print.h"

namespace qor::shell {

SingleInstance::SingleInstance(QString home, QObject* parent) : QObject(parent), home_(std::move(home)) {
  if (home_.isEmpty()) home_ = AppPath::home();
}

SingleInstance::~SingleInstance() {
  if (server_) {
    server_->close();
    QLocalServer::removeServer(serverName());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::serverName() const { return QDir(home_).filePath(QStringLiteral("qor.instance")); }

SingleInstance::Outcome SingleInstance::tryAcquire() {
  if (lockFd_ >= 0) return Outcome::acquired;
  if (!QDir().mkpath(home_)) {
    CommonPrint::log(QStringLiteral("cannot make the application home %1").arg(home_), LogLevel::error);
    return Outcome::unavailable;
  }
  // The lock is on the folder itself: it needs no file written (a read-only home is
  // still guarded) and goes with the process however it ends.
  const QByteArray path = QFile::encodeName(home_);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    CommonPrint::log(QStringLiteral("cannot open the application home %1").arg(home_), LogLevel::error);
    return Outcome::unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why != EWOULDBLOCK) {
      CommonPrint::log(QStringLiteral("cannot lock the application home %1").arg(home_), LogLevel::error);
      return Outcome::unavailable;
    }
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(1000)) {
      socket.write("show\n");
      raised_ = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
    }
    CommonPrint::log(raised_ ? QStringLiteral("another instance runs on this home; it was asked to show itself")
                             : QStringLiteral("another instance runs on this home and did not answer"));
    return Outcome::alreadyRunning;
  }
  lockFd_ = fd;
  listen();
  return Outcome::acquired;
}

void SingleInstance::listen() {
  // A socket path longer than the system takes cannot be listened on: this instance
  // still runs alone, a later start just cannot raise it.
  if (QFile::encodeName(serverName()).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
    CommonPrint::log(QStringLiteral("the home path is too long for the instance socket"), LogLevel::warning);
    return;
  }
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Whatever is at the path was left by an instance that no longer holds the lock.
  QLocalServer::removeServer(serverName());
  if (!server_->listen(serverName())) {
    CommonPrint::log(QStringLiteral("instance socket not listening: %1").arg(server_->errorString()),
                     LogLevel::warning);
    server_.reset();
    return;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().startsWith("show")) emit activationRequested();
      });
    }
  });
}

}  // namespace qor::shell
