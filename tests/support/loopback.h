#pragma once
// Loopback helpers for tests that send real traffic: a free port and a tiny origin
// server that answers every request with "hello" and keeps the connection open.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace qor::test {

inline quint16 freePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

class Origin : public QObject {
 public:
  Origin() {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* c = server.nextPendingConnection()) {
        QObject::connect(c, &QTcpSocket::readyRead, c, [c] {
          if (c->readAll().contains("\r\n\r\n")) c->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        });
      }
    });
  }
  QTcpServer server;
};

}  // namespace qor::test
