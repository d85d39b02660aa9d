/*
 * Answers HTTP requests on the loopback address from in-memory state, so that a client can be
 * tested against a panel that tests can steer. A request is turned into an Incoming, logged,
 * compared with the list of faults, and then passed through ordered route tables to a handler that
 * gets the whole panel and returns a Reply. Handlers share the public members of TestPanel, which
 * reset() fills with known accounts, configuration and documents. start() has to succeed before
 * that seeding is useful, because many seeded values contain the port. Small helpers at the top
 * encode documents and build the seeded subscription profile.
 */
#include "test_panel.h"

#include <QDateTime>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <openssl/evp.h>

#include "base/deployment.h"
#include "shop_routes.h"

namespace qor::testpanel {

namespace {

// The upper-case result is the first half of the "METHOD path" keys that route() looks up, so the
// spelling must match the tables. Methods without a case become "OTHER".
QString methodName(QHttpServerRequest::Method m) {
  switch (m) {
    case QHttpServerRequest::Method::Get:
      return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
      return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
      return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
      return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
      return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
      return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
      return QStringLiteral("PATCH");
    default:
      return QStringLiteral("OTHER");
  }
}

// AES-128 in CBC mode; the cipher reads 16 bytes of key and 16 of IV, so both deployment texts
// must supply that many Latin-1 characters.
QByteArray aesEncrypt(const QByteArray& plain) {
  const QByteArray key = deploymentText("panel.ossAesKey").toLatin1();
  const QByteArray iv = deploymentText("panel.ossAesIv").toLatin1();
  // CBC with the cipher's own pad adds 1 to 16 bytes, so 32 spare bytes are enough. For 20 bytes
  // of input, the update writes 16, the final step writes 16 more behind them, and the resize
  // trims the buffer to 32.
  QByteArray out(plain.size() + 32, '\0');
  int n = 0, m = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                     reinterpret_cast<const unsigned char*>(iv.constData()));
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(n + m);
  return out;
}

QByteArray pkcs7(QByteArray data) {
  // The pad is 1 to 16 bytes, each holding the pad's length: 20 bytes get 12 bytes of value 12,
  // and 32 bytes get a full block of 16, so the pad can be recognised in every case.
  const int pad = 16 - int(data.size() % 16);
  data.append(QByteArray(pad, char(pad)));
  return data;
}

// The seeded subscription: the nodes of the deployment's local services (the run
// command starts them on these ports), behind DIRECT in one group so that the default
// choice reaches out when they are not running. Tests that need other nodes, or nodes
// where nothing listens, put their own profile.
QByteArray seededProfile() {
  QByteArray proxies;
  QByteArray names;
  for (const auto& [name, node] : deploymentValue("localServices.nodes").items()) {
    // A node without a text type or an unsigned port is left out of both the proxy list and the
    // group, so the two stay in step.
    if (!node.is_object() || !node.value("type", Json()).is_string() ||
        !node.value("port", Json()).is_number_unsigned())
      continue;
    proxies += "  - {name: " + QByteArray::fromStdString(name) +
               ", type: " + QByteArray::fromStdString(node["type"].get<std::string>()) +
               ", server: 127.0.0.1, port: " + QByteArray::number(node["port"].get<unsigned>()) + "}\n";
    // Each name brings its own leading comma because it follows DIRECT in the group: one node n1
    // gives [DIRECT, n1], and no nodes give [DIRECT].
    names += ", " + QByteArray::fromStdString(name);
  }
  // With no nodes the profile says "proxies: []", since a bare "proxies:" key would be read as
  // null and not as an empty list.
  return "mixed-port: 7890\n"
         "mode: rule\n" +
         (proxies.isEmpty() ? QByteArray("proxies: []\n") : "proxies:\n" + proxies) +
         "proxy-groups:\n"
         "  - {name: PROXY, type: select, proxies: [DIRECT" +
         names +
         "]}\n"
         "rules:\n"
         "  - MATCH,PROXY\n";
}

}  // namespace

QByteArray encodeDocument(const QByteArray& json, const QString& form) {
  if (form == QLatin1String("base64")) return json.toBase64();
  // The operator's form pads the Base64 text itself and then lets the cipher pad again.
  if (form == QLatin1String("aes")) return aesEncrypt(pkcs7(json.toBase64())).toBase64();
  // A producer that forgot its own pad: only the cipher's pad, which clients refuse.
  if (form == QLatin1String("aes-single")) return aesEncrypt(json.toBase64()).toBase64();
  // Any other form name, the empty one included, returns the JSON as it came.
  return json;
}

Json Incoming::jsonBody() const {
  // Parsing runs with exceptions off. A malformed or empty body comes back as discarded and is
  // turned into null, so callers can go straight to is_object().
  auto j = Json::parse(body.toStdString(), nullptr, false);
  return j.is_discarded() ? Json() : j;
}

QString Incoming::field(const QString& name) const {
  if (header("content-type").contains(QLatin1String("json"))) {
    const Json j = jsonBody();
    // A missing field and one that is not a string, such as a number, both give an empty QString.
    if (j.is_object() && j.contains(toStd(name)) && j[toStd(name)].is_string())
      return toQString(j[toStd(name)].get<std::string>());
    return {};
  }
  // Every content type that does not mention json, and a missing one, is read as a form.
  QUrlQuery form(QString::fromUtf8(body));
  return form.queryItemValue(name, QUrl::FullyDecoded);
}

Reply Reply::json(const Json& body, int status) {
  Reply r;
  r.status = status;
  r.body = QByteArray::fromStdString(body.dump());
  return r;
}

Reply Reply::text(const QByteArray& body, QByteArray contentType, int status) {
  Reply r;
  r.status = status;
  r.body = body;
  r.contentType = std::move(contentType);
  return r;
}

// All conditions must hold. A count of 0 means used up, while -1 passes this test and is not
// counted down by handleRequest().
bool Fault::matches(const Incoming& in) const {
  if (remaining == 0) return false;
  if (!method.isEmpty() && method.compare(in.method, Qt::CaseInsensitive) != 0) return false;
  if (path.endsWith(QLatin1Char('*'))) return in.path.startsWith(path.chopped(1));
  return in.path == path;
}

// The optional members are set when their key is present, because an unset one tells
// handleRequest() to keep what the handler answered. A "body" that is not a string therefore
// replaces the answer with an empty body.
Fault Fault::fromJson(const Json& j) {
  Fault f;
  auto text = [&](const char* k) {
    return j.contains(k) && j[k].is_string() ? toQString(j[k].get<std::string>()) : QString();
  };
  f.method = text("method");
  f.path = text("path");
  f.delayMs = j.value("delayMs", 0);
  if (j.contains("status")) f.status = j["status"].get<int>();
  if (j.contains("body")) f.body = text("body").toUtf8();
  if (j.contains("contentType")) f.contentType = text("contentType").toUtf8();
  if (j.contains("declaredLength")) f.declaredLength = j["declaredLength"].get<qint64>();
  f.hang = j.value("hang", false);
  f.close = j.value("close", false);
  // "times": 2 affects two matching requests; without the key the fault stays until the list is
  // changed.
  f.remaining = j.value("times", -1);
  return f;
}

// The order of the tables is part of the behaviour: route() takes the first match. The shop tables
// stand before the dialect tables with the same prefix, so a shop route wins over an equal key
// there and a miss falls through. Tables with an empty prefix hold full paths and come last.
TestPanel::TestPanel(QString dialect) : defaultDialect(std::move(dialect)) {
  tables_.emplace_back(QStringLiteral("/_control"), controlRoutes());
  for (auto& table : contentRouteTables()) tables_.push_back(std::move(table));
  tables_.emplace_back(QStringLiteral("/_control/shop"), shopControlRoutes());
  tables_.emplace_back(QStringLiteral("/api/v1"), shopV2boardRoutes());
  tables_.emplace_back(QStringLiteral("/v1"), shopPpanelRoutes());
  tables_.emplace_back(QStringLiteral("/api/v1"), v2boardRoutes());
  tables_.emplace_back(QStringLiteral("/v1"), ppanelRoutes());
  tables_.emplace_back(QString(), turnstileRoutes());
  tables_.emplace_back(QString(), chatRoutes());
  tables_.emplace_back(QString(), paymentPageRoutes());
  tables_.emplace_back(QString(), satelliteRoutes());
}

quint16 TestPanel::start(quint16 port) {
  // The port must be stored before reset(), which builds addresses with origin(). A failed listen
  // gives 0 and leaves the state unseeded.
  port_ = listen(QHostAddress::LocalHost, port);
  if (port_ != 0) reset();
  return port_;
}

// Puts the shared state back to its seeded start. The route tables, the dialect and the responders
// held in hanging_ are left alone. Account pointers obtained earlier are invalid afterwards,
// because the vector is refilled.
void TestPanel::reset() {
  accounts = {{QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"),
               QStringLiteral("6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70"), 1250},
              {QStringLiteral("second@qor.test"), QStringLiteral("second123456"),
               QStringLiteral("0b8e4f2d-1a6c-4e3b-8d77-5c9a0f1e2d34"), 0}};
  // Accounts whose subscriptions the account page shows in its other states: most of
  // the traffic used, and the plan ending in three days, in twelve hours or two days
  // ago (counted from now, so that a long run keeps the same day counts).
  const qint64 nowSecs = QDateTime::currentSecsSinceEpoch();
  const qint64 hour = 3600;
  const qint64 total = 107374182400LL;
  const auto used = [total](double ratio) { return qint64(double(total) * ratio); };
  // The expiry is 73 hours ahead, not 72, so the whole days left, rounded down, stay at 3 for the
  // first hour after a reset.
  accounts.push_back({QStringLiteral("soon@qor.test"),
                      QStringLiteral("soon123456"),
                      QStringLiteral("3c5d7e9f-2a4b-4c6d-8e0f-1a2b3c4d5e6f"),
                      4200,
                      {used(0.72), total, nowSecs + 72 * hour + hour, 3, 1, 9}});
  // A device limit of 0 means unlimited, here with 2 addresses in use.
  accounts.push_back({QStringLiteral("today@qor.test"),
                      QStringLiteral("today123456"),
                      QStringLiteral("7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d"),
                      0,
                      {used(0.91), total, nowSecs + 12 * hour, 0, 2, 5}});
  accounts.push_back({QStringLiteral("expired@qor.test"),
                      QStringLiteral("expired123456"),
                      QStringLiteral("9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b"),
                      99,
                      {used(0.86), total, nowSecs - 48 * hour, std::nullopt, std::nullopt, 3}});
  tokens.clear();
  revokedTokens.clear();
  emailCodes.clear();
  emailCodeSentAtMs.clear();
  subscribeRowExtra = Json::object();
  subscriptionProfile = seededProfile();
  faults.clear();
  txtRecords.clear();
  requestLog = Json::array();
  commConfig = {{"is_email_verify", 0},          {"is_invite_force", 0},
                {"email_whitelist_suffix", 0},   {"is_recaptcha", 0},
                {"recaptcha_site_key", nullptr}, {"app_description", "QOR local panel"},
                {"app_url", toStd(origin())},    {"logo", nullptr}};
  siteConfig = {
      {"site", {{"site_name", "QOR local panel"}, {"host", toStd(origin())}}},
      {"verify", {{"enable_register_verify", false}, {"turnstile_site_key", ""}}},
      {"auth",
       {{"email",
         {{"enable", true}, {"enable_verify", false}, {"enable_domain_suffix", false}, {"domain_suffix_list", ""}}}}},
      {"invite", {{"forced_invite", false}, {"referral_percentage", 10}}},
      {"subscribe", {{"pan_domain", false}, {"subscribe_path", "/v1/client/subscribe"}}}};
  // The document the run command uses: this panel is its only API host.
  const Json doc = {{"host_source", "local"},
                    {"type", toStd(defaultDialect)},
                    {"hosts", {toStd(origin())}},
                    {"Customer", ""},
                    {"crisp", ""},
                    {"InviteLink", ""},
                    {"UpdateUrl", ""},
                    {"Carousel", Json::array()},
                    {"More", toStd(origin() + QStringLiteral("/oss/more/links.json"))},
                    {"proxies", Json::array()}};
  // Must come before the inserts below, which rebuild the store from nothing.
  objects.clear();
  objects[QStringLiteral("/oss/config/qor.json")] = QByteArray::fromStdString(doc.dump());
  // Has to run before the loop over the articles, which expects their picture links to start with
  // "/oss/" again.
  content.reset(QDateTime::currentSecsSinceEpoch());
  for (const auto& [path, published] : seededDocuments(origin()))
    objects[path] = QByteArray::fromStdString(published.dump());
  // Pictures in articles point at this server's object storage.
  for (auto& a : content.articles) {
    const QString body = toQString(a["body"].get<std::string>());
    a["body"] = toStd(QString(body).replace(QStringLiteral("src=\"/oss/"),
                                            QStringLiteral("src=\"") + origin() + QStringLiteral("/oss/")));
  }
  // A one-pixel picture.
  objects[QStringLiteral("/oss/pages/route-map.png")] = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
  // Comes last, when accounts, configuration, content and stored objects are in place.
  seedShop(*this);
}

// Two random 64-bit numbers in hex, up to 32 digits since leading zeros are dropped. Earlier
// tokens of the same account stay valid.
QString TestPanel::issueToken(const QString& email) {
  const QString token = QString::number(QRandomGenerator::system()->generate64(), 16) +
                        QString::number(QRandomGenerator::system()->generate64(), 16);
  tokens[token] = email;
  return token;
}

// Ignores case. The pointer refers into the accounts vector and lasts until that vector is
// refilled or grows.
const Account* TestPanel::findAccount(const QString& email) const {
  for (const auto& a : accounts)
    if (a.email.compare(email, Qt::CaseInsensitive) == 0) return &a;
  return nullptr;
}

Account* TestPanel::findAccount(const QString& email) {
  for (auto& a : accounts)
    if (a.email.compare(email, Qt::CaseInsensitive) == 0) return &a;
  return nullptr;
}

QString TestPanel::sendEmailCode(const QString& email) {
  // bounded() gives 0 to 899999, so the code runs from 100000 to 999999 and has six digits in
  // every case.
  const QString code = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
  // Keyed by the lower-case address, so a lookup must lower it too; a new code replaces the
  // previous one.
  emailCodes[email.toLower()] = code;
  emailCodeSentAtMs[email.toLower()] = QDateTime::currentMSecsSinceEpoch();
  return code;
}

// The whole header value is the token, with no scheme word removed. The token leads to an e-mail
// and that to an account; null means that either step failed.
const Account* TestPanel::accountFor(const Incoming& in) const {
  auto it = tokens.find(in.header(QStringLiteral("authorization")));
  return it == tokens.end() ? nullptr : findAccount(it->second);
}

Reply TestPanel::route(const Incoming& in) {
  for (auto& [prefix, table] : tables_) {
    // The prefix must end at a path segment: "/v1" takes "/v1/x" but not "/v10/x".
    if (!prefix.isEmpty() && in.path != prefix && !in.path.startsWith(prefix + QLatin1Char('/'))) continue;
    // For the prefix "/api/v1", "/api/v1/user/info" leaves "/user/info", and the key becomes "GET
    // /user/info".
    const QString rest = in.path.mid(prefix.size());
    auto it = table.find(in.method + QLatin1Char(' ') + rest);
    if (it == table.end()) {
      // Routes ending in "/*" take every path below them.
      for (auto w = table.begin(); w != table.end(); ++w) {
        const QString& key = w->first;
        if (key.endsWith(QLatin1String("/*")) && (in.method + QLatin1Char(' ') + rest).startsWith(key.chopped(1))) {
          it = w;
          break;
        }
      }
    }
    if (it != table.end()) return it->second(*this, in);
  }
  return Reply::json({{"message", "not found"}}, 404);
}

void TestPanel::send(QHttpServerResponder& responder, const Reply& reply, std::optional<qint64> declaredLength) {
  responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
  responder.writeHeader("Content-Type", reply.contentType);
  for (const auto& [k, v] : reply.headers) responder.writeHeader(k, v);
  // A declared length larger than the body leaves the client waiting for bytes that do not come.
  responder.writeHeader("Content-Length", QByteArray::number(declaredLength.value_or(reply.body.size())));
  responder.writeHeader("Connection", "keep-alive");
  responder.writeBody(reply.body);
}

bool TestPanel::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  Incoming in;
  in.method = methodName(request.method());
  in.path = request.url().path();
  in.query = request.query();
  // Names are lowered because Incoming::header() looks them up that way; of repeated headers the
  // last value stays.
  for (const auto& [k, v] : request.headers()) in.headers[QString::fromLatin1(k).toLower()] = QString::fromUtf8(v);
  in.body = request.body();

  // Control calls stay out of the log, so it shows what the client sent. Logging happens before
  // faults apply, so dropped and hanging requests are recorded too.
  if (!in.path.startsWith(QLatin1String("/_control/"))) {
    Json headers = Json::object();
    for (const auto& [k, v] : in.headers) headers[toStd(k)] = toStd(v);
    requestLog.push_back({{"method", toStd(in.method)},
                          {"path", toStd(in.path)},
                          {"query", toStd(in.query.toString(QUrl::FullyDecoded))},
                          {"headers", headers},
                          {"body", in.body.toStdString()},
                          {"atMs", QDateTime::currentMSecsSinceEpoch()}});
  }

  Fault fault;
  bool faulted = false;
  for (auto& f : faults) {
    if (f.matches(in)) {
      // The first matching fault alone is used and counted. With one use left it falls to 0 here,
      // and the next request passes over it to later faults.
      if (f.remaining > 0) --f.remaining;
      // A copy, because a delayed answer may run after the list has been cleared or changed.
      fault = f;
      faulted = true;
      break;
    }
  }
  // Shared so that the answer lambda can be copied into a timer and a hanging request can keep the
  // responder alive.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
  QPointer<QTcpSocket> guard(socket);
  auto answer = [this, in, fault, faulted, responder, guard]() {
    // The socket may have gone during the delay; the guard is then null and the handler does not
    // run.
    if (!guard) return;
    if (faulted && fault.close) {
      // Drop the connection in the middle of an answer, so that the client cannot
      // quietly resend on a fresh connection.
      guard->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n{");
      // The written answer announces 64 bytes and carries one, so the client sees a cut-off body.
      // Pending data is still sent before the socket closes.
      guard->disconnectFromHost();
      return;
    }
    if (faulted && fault.hang) {
      // Close and hang return before route(), so the handler changes no state. The responder stays
      // here for the panel's lifetime.
      hanging_.push_back(responder);
      return;
    }
    // Runs after any delay, so the handler sees the state of that moment. The overrides below
    // change the answer but not what the handler did.
    Reply reply = route(in);
    if (faulted) {
      if (fault.status) reply.status = *fault.status;
      if (fault.body) reply.body = *fault.body;
      if (fault.contentType) reply.contentType = *fault.contentType;
    }
    send(*responder, reply, faulted ? fault.declaredLength : std::nullopt);
  };
  // The panel is the timer's context, so a pending answer is dropped if the panel is destroyed
  // first.
  if (faulted && fault.delayMs > 0)
    QTimer::singleShot(fault.delayMs, this, answer);
  else
    answer();
  // Every request counts as handled, since unknown paths already get their 404 from route().
  return true;
}

void TestPanel::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  auto responder = makeResponder(request, socket);
  responder.write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace qor::testpanel
