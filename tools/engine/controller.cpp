/*
 * Serves a small HTTP endpoint on top of QTcpServer. configure stores the secret and opens, keeps
 * or closes the listener. Each accepted socket then feeds answer, which collects the request head,
 * compares the bearer token with the current secret, replies once the head is complete and starts
 * closing the connection.
 */
#include "controller.h"

#include <QTcpSocket>

namespace standin {

ExternalController::ExternalController(QObject* parent) : QTcpServer(parent) {
  connect(this, &QTcpServer::newConnection, this, [this] {
    // One signal can stand for several queued connections, so the loop drains them all.
    while (QTcpSocket* s = nextPendingConnection()) {
      connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

QString ExternalController::configure(const QString& address, const QString& secret) {
  secret_ = secret;
  // The secret is already replaced here, so a new secret takes effect without reopening the port.
  if (address == address_ && (address.isEmpty() || isListening())) return {};
  close();
  address_ = address;
  if (address.isEmpty()) return {};
  const int colon = address.lastIndexOf(u':');
  QString host = colon > 0 ? address.left(colon) : QStringLiteral("127.0.0.1");
  quint16 port = colon >= 0 ? address.mid(colon + 1).toUShort() : 9090;
  if (qEnvironmentVariableIsSet("QOR_STANDIN_CONTROLLER_PORT"))
    port = quint16(qEnvironmentVariableIntValue("QOR_STANDIN_CONTROLLER_PORT"));
  if (host.isEmpty() || host == QLatin1String("0.0.0.0")) host = QStringLiteral("127.0.0.1");
  if (!listen(QHostAddress(host), port)) return errorString();
  return {};
}

void ExternalController::answer(QTcpSocket* s) {
  // A request may arrive in pieces, so the bytes so far travel with the socket as a property.
  QByteArray head = s->property("head").toByteArray() + s->readAll();
  s->setProperty("head", head);
  if (!head.contains("\r\n\r\n")) return;
  QByteArray authorization;
  for (const QByteArray& line : head.left(head.indexOf("\r\n\r\n")).split('\n')) {
    const int colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization")
      authorization = line.mid(colon + 1).trimmed();
  }
  const bool allowed = secret_.isEmpty() || authorization == "Bearer " + secret_.toUtf8();
  const QByteArray body =
      allowed ? QByteArray(R"({"version":"stand-in"})") : QByteArray(R"({"message":"Unauthorized"})");
  s->write((allowed ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 401 Unauthorized\r\n") +
           QByteArray("Content-Type: application/json\r\nConnection: close\r\nContent-Length: ") +
           QByteArray::number(body.size()) + "\r\n\r\n" + body);
  s->disconnectFromHost();
}

}  // namespace standin
