#include "shell/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace qor::shell {

SingleInstance::SingleInstance(QString dir, QObject* parent) : QObject(parent), dir_(std::move(dir)) {
  if (dir_.isEmpty()) dir_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir_.isEmpty()) dir_ = QDir::tempPath();
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::lockPath() const { return QDir(dir_).filePath(QStringLiteral("qor.lock")); }
QString SingleInstance::serverName() const { return QDir(dir_).filePath(QStringLiteral("qor.instance")); }

bool SingleInstance::acquire() {
  QDir().mkpath(dir_);
  lock_ = std::make_unique<QLockFile>(lockPath());
  lock_->setStaleLockTime(0);  // a lock whose owner died is taken over
  if (!lock_->tryLock(100)) {
    lock_.reset();
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(500)) {
      socket.write("show\n");
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
    }
    return false;
  }
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(serverName());
  if (server_->listen(serverName())) {
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* peer = server_->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
          if (peer->readAll().startsWith("show")) emit activationRequested();
        });
      }
    });
  }
  return true;
}

}  // namespace qor::shell
