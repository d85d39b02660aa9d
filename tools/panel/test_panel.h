#pragma once
// The local test panel: one HTTP server on 127.0.0.1 that plays the operator's
// panel in both dialects and the outside services around it (object storage for
// the remote configuration, a DNS-over-HTTPS resolver, the subscription file
// server, an IP-information service). Tests steer it through "/_control/..." and
// read back every request it received.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include "base/record.h"
#include "content_store.h"

namespace qor::testpanel {

struct Incoming {
  QString method;  // upper case
  QString path;
  QUrlQuery query;
  std::map<QString, QString> headers;  // names in lower case
  QByteArray body;
  QString header(const QString& name) const {
    auto it = headers.find(name.toLower());
    return it == headers.end() ? QString() : it->second;
  }
  Json jsonBody() const;
  // Fields of a form-encoded or JSON body.
  QString field(const QString& name) const;
};

struct Reply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  static Reply json(const Json& body, int status = 200);
  static Reply text(const QByteArray& body, QByteArray contentType = "text/plain; charset=utf-8", int status = 200);
};

// A switch that changes how matching requests are answered.
struct Fault {
  QString method;   // empty: any
  QString path;     // exact, or a prefix when it ends in "*"
  int delayMs = 0;  // answer late
  std::optional<int> status;
  std::optional<QByteArray> body;  // replaces the body (non-JSON bodies included)
  std::optional<QByteArray> contentType;
  std::optional<qint64> declaredLength;  // a Content-Length that differs from the body
  bool hang = false;                     // never answer
  bool close = false;                    // drop the connection in the middle of the answer
  int remaining = -1;                    // how many requests it applies to; -1 for all
  bool matches(const Incoming& in) const;
  static Fault fromJson(const Json& j);
};

// The subscription the panel reports for an account.
struct AccountSubscription {
  qint64 used = 3145728;              // bytes up and down together
  qint64 total = 107374182400LL;      // bytes of the plan
  qint64 expiredAtSecs = 1893456000;  // Unix seconds
  std::optional<qint64> deviceLimit;  // 0: unlimited
  std::optional<qint64> aliveIp;
  qint64 resetDay = 12;
  // The plan the subscription is on; a paid plan order moves it to the plan bought.
  qint64 planId = 1;
  QString planName = QStringLiteral("Local plan");
};

struct Account {
  QString email;
  QString password;
  QString uuid;
  qint64 balance = 0;
  AccountSubscription subscription;
};

class TestPanel;
struct ShopState;
using Handler = std::function<Reply(TestPanel&, const Incoming&)>;
// Routes of one dialect or service: "METHOD path" (path relative to its prefix) to handler.
using RouteTable = std::map<QString, Handler>;

RouteTable v2boardRoutes();
RouteTable ppanelRoutes();
RouteTable satelliteRoutes();
RouteTable controlRoutes();
// Support and content routes of both dialects and their services, by prefix.
std::vector<std::pair<QString, RouteTable>> contentRouteTables();
RouteTable turnstileRoutes();    // the security challenge service
RouteTable chatRoutes();         // the customer-service chat services
RouteTable paymentPageRoutes();  // the payment pages that checkout links point at

class TestPanel : public QAbstractHttpServer {
 public:
  explicit TestPanel(QString defaultDialect);
  quint16 start(quint16 port);
  quint16 port() const { return port_; }
  QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  // State the routes share.
  std::vector<Account> accounts;
  std::map<QString, QString> tokens;                   // token -> e-mail
  std::set<QString> revokedTokens;                     // issued once, no longer valid (expired or signed out elsewhere)
  std::map<QString, QByteArray> objects;               // object-storage path -> stored body
  std::map<QString, std::vector<QString>> txtRecords;  // DNS name -> TXT data strings
  std::vector<Fault> faults;
  Json requestLog = Json::array();
  Json siteConfig;                              // the ppanel site configuration data
  Json commConfig;                              // the v2board guest configuration data
  std::map<QString, QString> emailCodes;        // e-mail -> the last code sent to it
  std::map<QString, qint64> emailCodeSentAtMs;  // e-mail -> when its last code was sent
  Json subscribeRowExtra = Json::object();      // merged into the ppanel subscription row
  QByteArray subscriptionProfile;               // the Clash profile of every subscription
  QString defaultDialect;
  ContentStore content;
  std::shared_ptr<ShopState> shop;  // plans, orders, gift cards, invitations

  void reset();
  QString issueToken(const QString& email);
  const Account* accountFor(const Incoming& in) const;  // by the Authorization header
  const Account* findAccount(const QString& email) const;
  Account* findAccount(const QString& email);
  QString sendEmailCode(const QString& email);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  Reply route(const Incoming& in);
  void send(QHttpServerResponder& responder, const Reply& reply, std::optional<qint64> declaredLength);
  std::vector<std::pair<QString, RouteTable>> tables_;
  std::vector<std::shared_ptr<QHttpServerResponder>> hanging_;
  quint16 port_ = 0;
};

// Payload forms of the remote-configuration document, as the operator produces them.
QByteArray encodeDocument(const QByteArray& json, const QString& form);

}  // namespace qor::testpanel
