#pragma once
// The stand-in's mixed-port listener: HTTP CONNECT, plain HTTP proxy requests and
// SOCKS5 CONNECT on one port. A connection goes out directly, through the chosen
// SOCKS5 or HTTP node, or is refused (REJECT). It keeps the open connections and
// the byte counts that the engine methods report.

#include <functional>
#include <map>

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace standin {

// The node a connection leaves through.
struct Node {
  enum class Kind { direct, socks5, http, reject } kind = Kind::direct;
  QString server;
  quint16 port = 0;
  QString username, password;
};

struct Route {
  QString rule;
  QString payload;
  QStringList chains;
  Node node;
  bool direct() const { return chains.isEmpty() || chains.first() == QStringLiteral("DIRECT"); }
};

struct Connection {
  QString id;
  QString kind;  // "HTTP", "HTTPS" (CONNECT) or "Socks5"
  QString host;
  quint16 port = 0;
  QString sourceIp;
  quint16 sourcePort = 0;
  QString destinationIp;
  qint64 upload = 0;
  qint64 download = 0;
  QDateTime start;
  Route route;
};

struct Counters {
  qint64 up = 0, down = 0;            // everything
  qint64 proxyUp = 0, proxyDown = 0;  // connections not routed DIRECT
};

class MixedPort : public QObject {
  Q_OBJECT
 public:
  using Router = std::function<Route(const QString& host, quint16 port)>;
  explicit MixedPort(Router router, QObject* parent = nullptr) : QObject(parent), router_(std::move(router)) {}

  bool listen(quint16 port, bool allowLan);
  // Stops accepting and closes every open connection.
  void stop();
  void resetCounters() { totals_ = {}; }
  quint16 port() const { return server_.isListening() ? server_.serverPort() : 0; }
  QString errorString() const { return server_.errorString(); }

  std::vector<Connection> connections() const;
  bool close(const QString& id);
  void closeAll();
  const Counters& totals() const { return totals_; }

 signals:
  void opened(const standin::Connection& c);
  void closed(const standin::Connection& c);

 private:
  struct Session;
  void accept();
  void onClientData(Session* s);
  void startUpstream(Session* s, const QString& host, quint16 port);
  // The upstream is connected (and through its node): the client gets its answer.
  void established(Session* s);
  void refuseClient(Session* s);
  // The node's handshake for the target; returns false when the node refused.
  void beginNodeHandshake(Session* s);
  bool continueNodeHandshake(Session* s);
  void finish(Session* s);
  void count(Session* s, qint64 up, qint64 down);

  Router router_;
  QTcpServer server_;
  std::map<QString, Session*> sessions_;
  Counters totals_;
};

}  // namespace standin
