#pragma once
// Loopback helpers for tests that send real traffic: a free port and a tiny origin
// server that answers every request with "hello", keeps the connection open and
// records the address each connection came from.

#include <QHostAddress>
#include <QObject>
#include <QStringList>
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
        peers << c->peerAddress().toString();
        QObject::connect(c, &QTcpSocket::readyRead, c, [c] {
          if (c->readAll().contains("\r\n\r\n")) c->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        });
      }
    });
  }
  QTcpServer server;
  QStringList peers;  // the source address of every connection, in order
};

}  // namespace qor::test
