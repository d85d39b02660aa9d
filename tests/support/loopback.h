#pragma once
// Loopback helpers for tests that send real traffic: a free port and a tiny origin
// server that answers every request with "hello", keeps the connection open and
// records the address each connection came from.

#include <QHostAddress>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace qor::test {

// A port a test hands to another process to listen on. It is taken below the
// system's range of ephemeral ports (32768 and up on Linux): a port from that range,
// free when asked, can be taken by any outgoing connection of the machine before the
// other process binds it.
inline quint16 freePort() {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
    QTcpServer s;
    if (s.listen(QHostAddress::LocalHost, port)) return port;
  }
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
