#pragma once
// The external controller: an HTTP endpoint that answers only requests carrying
// the configured secret as a bearer token (every request when no secret is set,
// as the real engine does). It listens while the configuration names an address.

#include <QString>
#include <QTcpServer>

namespace standin {

class ExternalController : public QTcpServer {
  Q_OBJECT
 public:
  explicit ExternalController(QObject* parent = nullptr);
  // An empty address closes it; gives the error text, or "" when it listens.
  // QOR_STANDIN_CONTROLLER_PORT, when set, replaces the address's port (tests).
  QString configure(const QString& address, const QString& secret);

 private:
  void answer(QTcpSocket* socket);
  QString address_;
  QString secret_;
};

}  // namespace standin
