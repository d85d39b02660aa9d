/*
 * Answers framed JSON requests from a local socket, acting as a proxy engine. Data frames pass
 * from onData to handle, which picks the action by method name and answers through reply or fail;
 * log lines, new connections and geo downloads go out unasked through event. The loaded
 * configuration and the selected_ map together decide the current member of a group, and route
 * turns them into the chain and node that the mixed port uses for new connections. initCore has to
 * come before setupConfig, updateConfig and startListener, while the listener opens once it is
 * both wanted and configured.
 */
#include "stand_in.h"

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include "stored_config.h"

namespace standin {

using qor::Json;

namespace {

// Maps a configured type to its runtime spelling, whatever its letter case. An unlisted type just
// gets its first letter raised: "mieru" becomes "Mieru".
QString runtimeProxyType(const QString& t) {
  static const QMap<QString, QString> names{
      {"ss", "Shadowsocks"}, {"ssr", "ShadowsocksR"},  {"vmess", "Vmess"},         {"vless", "Vless"},
      {"trojan", "Trojan"},  {"socks5", "Socks5"},     {"http", "Http"},           {"snell", "Snell"},
      {"tuic", "Tuic"},      {"hysteria", "Hysteria"}, {"hysteria2", "Hysteria2"}, {"wireguard", "WireGuard"},
      {"direct", "Direct"}};
  const QString k = t.toLower();
  if (names.contains(k)) return names.value(k);
  return k.isEmpty() ? QString() : k.left(1).toUpper() + k.mid(1);
}

}  // namespace

// The router captures this and reads the configuration and selections at call time, so a change
// applies to the next connection without telling the port. The handlers are connected before
// connectToServer, so that its signals find them in place. Losing the socket ends the process; a
// socket error asks for exit code 3.
StandIn::StandIn(const QString& socketPath, QObject* parent)
    : QObject(parent), mixed_([this](const QString& h, quint16 p) { return route(h, p); }) {
  sampleClock_.start();
  connect(&socket_, &QLocalSocket::readyRead, this, &StandIn::onData);
  connect(&socket_, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit);
  connect(&socket_, &QLocalSocket::errorOccurred, this,
          [](QLocalSocket::LocalSocketError) { QCoreApplication::exit(3); });
  connect(&mixed_, &MixedPort::opened, this, [this](const Connection& c) {
    logLine(QStringLiteral("info"), QStringLiteral("[%1] %2:%3 --> %4:%5 match %6 using %7")
                                        .arg(c.kind, c.sourceIp)
                                        .arg(c.sourcePort)
                                        .arg(c.host)
                                        .arg(c.port)
                                        .arg(c.route.rule, c.route.chains.value(0)));
    Json list = connectionsJson();
    // The session is already piping when opened is emitted, so it is in this list; the id picks
    // its entry, which has the same shape as in getConnections.
    for (const auto& j : list)
      if (j["id"] == c.id.toStdString()) event("request", j);
  });
  socket_.connectToServer(socketPath);
}

void StandIn::send(const Json& msg) { sendText(msg.dump()); }
// Builds the frame in one buffer: header, text, then sealFrame once the payload is complete.
// Reserving the full size first avoids regrowing the buffer for long answers.
void StandIn::sendText(const std::string& text) {
  std::string frame;
  frame.reserve(std::size_t(qor::engine::kFrameHeaderSize) + text.size());
  qor::engine::openFrame(frame, qor::engine::FrameType::data);
  frame += text;
  qor::engine::sealFrame(frame);
  socket_.write(frame.data(), qint64(frame.size()));
  socket_.flush();
}
// The bytes of {"id", "result", "error": null} dumped, without building the object.
void StandIn::reply(const Json& id, const Json& result) {
  // With id 7 and result true this sends {"id":7,"result":true,"error":null}.
  sendText(R"({"id":)" + id.dump() + R"(,"result":)" + result.dump() + R"(,"error":null})");
}
void StandIn::fail(const Json& id, const QString& code, const QString& message) {
  send({{"id", id},
        {"result", nullptr},
        {"error", {{"code", code.toStdString()}, {"message", message.toStdString()}, {"details", nullptr}}}});
}
// Events carry no id, which is how they differ from the answers to requests on the same socket.
void StandIn::event(const char* type, const Json& data) {
  send({{"method", "event"}, {"arguments", {{"type", type}, {"data", data}}}});
}
void StandIn::logLine(const QString& level, const QString& line) {
  // Lines are dropped and not queued while logging is off; startLog does not bring earlier ones
  // back.
  if (logging_) event("log", {{"LogLevel", level.toStdString()}, {"Payload", line.toStdString()}});
}

// One read may bring several requests, so frames are drained in a loop. An exception that leaves
// handle() is caught here as well: it is written to standard error, that request gets no answer,
// and the loop goes on with the next frame.
void StandIn::onData() {
  decoder_.feed(socket_.readAll());
  while (auto f = decoder_.next()) {
    if (f->type != qor::engine::FrameType::data) continue;
    try {
      handle(Json::parse(f->payload.constBegin(), f->payload.constEnd()));
    } catch (const std::exception& e) {
      fprintf(stderr, "unreadable request: %s\n", e.what());
    }
  }
  // Checked after the loop, so frames decoded before the failure are still handled. Exit code 4
  // marks a broken stream.
  if (decoder_.failed()) QCoreApplication::exit(4);
}

// Returns null for a name that is not a group. The pointer leads into config_.groups, so it must
// not be kept across a new configuration.
const GroupDef* StandIn::group(const QString& name) const {
  for (const auto& g : config_.groups)
    if (g.name == name) return &g;
  return nullptr;
}

// The choice counts while it is still a member; otherwise the first member stands in. An empty
// member list gives an empty name.
QString StandIn::now(const GroupDef& g) const {
  const QString pick = selected_.value(g.name);
  if (!pick.isEmpty() && g.members.contains(pick)) return pick;
  return g.members.value(0);
}

QString StandIn::resolveLeaf(QString name) const {
  // Groups can contain groups, and two of them could name each other; the limit of 32 steps ends
  // such a circle.
  for (int depth = 0; depth < 32; ++depth) {
    const GroupDef* g = group(name);
    if (!g) return name;
    name = now(*g);
  }
  return name;
}

// The first rule that matches names the target; global mode goes through GLOBAL and
// direct mode straight out, neither naming a rule.
Route StandIn::route(const QString& host, quint16 port) const {
  // DIRECT is the target in direct mode and also in rule mode when no rule matches; rule and
  // payload then stay empty.
  QString target = QStringLiteral("DIRECT"), rule, payload;
  if (config_.mode == QStringLiteral("global")) {
    target = QStringLiteral("GLOBAL");
  } else if (config_.mode == QStringLiteral("rule")) {
    for (const RuleDef& r : config_.rules) {
      if (r.kind == QStringLiteral("SUB-RULE") || !ruleMatches(r, host, port)) continue;
      target = r.target;
      rule = engineRuleName(r.kind);
      payload = r.payload;
      break;
    }
  }
  // The chain is built leaf first. If a rule names Proxy, whose member is Auto, whose member is
  // node-a, the result is node-a, Auto, Proxy. Route::direct() and routeThroughNode() rely on the
  // leaf being at the front.
  QStringList chain{target};
  QString at = target;
  for (int depth = 0; depth < 32; ++depth) {
    QString next;
    // GLOBAL comes before the group lookup because it exists even when the configuration defines
    // no such group.
    if (at == QStringLiteral("GLOBAL"))
      next = globalNow();
    else if (const GroupDef* g = group(at))
      next = now(*g);
    // An empty name means that at is a leaf, or a group without members, so the chain ends here.
    if (next.isEmpty()) break;
    chain.prepend(next);
    at = next;
  }
  Route r{rule, payload, chain};
  routeThroughNode(r);
  return r;
}

// SOCKS5 and HTTP nodes are spoken to; REJECT refuses; every other kind of node
// (whose protocol the stand-in does not speak) and DIRECT go out directly.
void StandIn::routeThroughNode(Route& r) const {
  const QString leaf = r.chains.value(0);
  if (leaf == QStringLiteral("REJECT") || leaf == QStringLiteral("REJECT-DROP")) {
    r.node.kind = Node::Kind::reject;
    return;
  }
  const auto it = config_.proxies.find(leaf);
  // A leaf that is no configured proxy, such as DIRECT, leaves the node at its default kind,
  // direct.
  if (it == config_.proxies.end()) return;
  if (it->type == QStringLiteral("socks5"))
    r.node.kind = Node::Kind::socks5;
  else if (it->type == QStringLiteral("http"))
    r.node.kind = Node::Kind::http;
  else
    return;
  r.node.server = it->server;
  r.node.port = it->port;
  r.node.username = it->username;
  r.node.password = it->password;
}

// GLOBAL as the engine builds it: DIRECT, REJECT, the proxies, then the groups;
// a configuration that defines its own GLOBAL group gives its members instead.
QStringList StandIn::globalMembers() const {
  if (const GroupDef* own = group(QStringLiteral("GLOBAL"))) return own->members;
  QStringList members{QStringLiteral("DIRECT"), QStringLiteral("REJECT")};
  members << config_.proxyOrder;
  for (const auto& g : config_.groups) members << g.name;
  return members;
}

QString StandIn::globalNow() const {
  const QStringList members = globalMembers();
  const QString pick = selected_.value(QStringLiteral("GLOBAL"));
  if (members.contains(pick)) return pick;
  // Without a valid choice, the built GLOBAL falls back to DIRECT, while a configured one falls
  // back to its first member like other groups.
  return group(QStringLiteral("GLOBAL")) ? members.value(0) : QStringLiteral("DIRECT");
}

// Gives an object of entries keyed by name together with an array of the names in listing order:
// GLOBAL, the groups, DIRECT, REJECT, then the proxies as configured.
Json StandIn::proxiesData() const {
  Json proxies = Json::object();
  Json all = Json::array();
  auto addGroup = [&](const QString& name, const QString& type, const QStringList& members,
                      std::optional<QString> nowName, bool hidden, const QString& url, const QString& icon) {
    Json m = Json::array();
    for (const auto& n : members) m.push_back(n.toStdString());
    Json entry = {{"name", name.toStdString()},
                  {"type", type.toStdString()},
                  {"all", m},
                  {"hidden", hidden},
                  {"testUrl", url.isEmpty() ? Json(nullptr) : Json(url.toStdString())},
                  {"icon", icon.toStdString()}};
    // Load-balance and relay groups have no current member, and say none.
    if (nowName) entry["now"] = nowName->toStdString();
    proxies[name.toStdString()] = entry;
    all.push_back(name.toStdString());
  };
  // GLOBAL is added once here; the loop below skips a configured one, whose members
  // globalMembers() has already supplied.
  addGroup(QStringLiteral("GLOBAL"), QStringLiteral("Selector"), globalMembers(), globalNow(), false, {}, {});
  for (const auto& g : config_.groups)
    if (g.name != QStringLiteral("GLOBAL"))
      addGroup(g.name, g.type, g.members, g.hasNow() ? std::optional<QString>(now(g)) : std::nullopt, g.hidden, g.url,
               g.icon);
  // A leaf carries a null now and no member list, which tells it apart from a group.
  auto addLeaf = [&](const QString& name, const QString& type) {
    proxies[name.toStdString()] = {{"name", name.toStdString()}, {"type", type.toStdString()}, {"now", nullptr}};
    all.push_back(name.toStdString());
  };
  addLeaf(QStringLiteral("DIRECT"), QStringLiteral("Direct"));
  addLeaf(QStringLiteral("REJECT"), QStringLiteral("Reject"));
  for (const auto& n : config_.proxyOrder) addLeaf(n, runtimeProxyType(config_.proxies.value(n).type));
  return {{"proxies", proxies}, {"all", all}};
}

// Ports go out as strings and not as numbers. The destination address is empty for a connection
// through a node, since the target's address is then unknown here.
Json StandIn::connectionsJson() const {
  Json list = Json::array();
  for (const auto& c : mixed_.connections()) {
    Json chains = Json::array();
    for (const auto& n : c.route.chains) chains.push_back(n.toStdString());
    list.push_back({{"id", c.id.toStdString()},
                    {"upload", c.upload},
                    {"download", c.download},
                    {"start", c.start.toString(Qt::ISODateWithMs).toStdString()},
                    {"metadata",
                     {{"uid", 0},
                      {"network", "tcp"},
                      {"type", c.kind.toStdString()},
                      {"sourceIP", c.sourceIp.toStdString()},
                      {"sourcePort", std::to_string(c.sourcePort)},
                      {"destinationIP", c.destinationIp.toStdString()},
                      {"destinationPort", std::to_string(c.port)},
                      {"host", c.host.toStdString()},
                      {"dnsMode", "normal"},
                      {"process", ""},
                      {"processPath", ""},
                      {"remoteDestination", c.destinationIp.toStdString()},
                      {"sourceGeoIP", Json::array()},
                      {"destinationGeoIP", Json::array()},
                      {"destinationIPASN", ""},
                      {"sourceIPASN", ""},
                      {"specialRules", ""},
                      {"specialProxy", ""}}},
                    {"chains", chains},
                    {"rule", c.route.rule.toStdString()},
                    {"rulePayload", c.route.payload.toStdString()}});
  }
  return list;
}

// Totals are read without touching the sample, so asking for them does not disturb the rate.
Json StandIn::traffic(bool perSecond, bool onlyProxy) {
  const Counters& t = mixed_.totals();
  if (!perSecond) return {{"up", onlyProxy ? t.proxyUp : t.up}, {"down", onlyProxy ? t.proxyDown : t.down}};
  // The rate since the previous sample, per second (at least one second apart).
  const double secs = std::max(1.0, double(sampleClock_.restart()) / 1000.0);
  const qint64 up = onlyProxy ? t.proxyUp - lastSample_.proxyUp : t.up - lastSample_.up;
  const qint64 down = onlyProxy ? t.proxyDown - lastSample_.proxyDown : t.down - lastSample_.down;
  // One sample and one clock serve both readings, so a call for proxied traffic also moves the
  // starting point for the overall rate.
  lastSample_ = t;
  return {{"up", qint64(double(up) / secs)}, {"down", qint64(double(down) / secs)}};
}

// An empty string means success; otherwise the text names the port and the socket error.
QString StandIn::openListener() {
  if (mixed_.listen(quint16(config_.mixedPort), config_.allowLan)) return QString();
  return QStringLiteral("mixed port %1: %2").arg(config_.mixedPort).arg(mixed_.errorString());
}

void StandIn::testDelay(const Json& id, const Json& args) {
  const QString name = QString::fromStdString(args.value("proxy-name", ""));
  const QString url = QString::fromStdString(args.value("test-url", ""));
  const int timeout = args.value("timeout", 5000);
  // A group is tested through its current leaf, while the answer keeps the name that was asked
  // for.
  const QString leaf = resolveLeaf(name);
  // Every test counts as in flight from its request to its answer; with
  // QOR_STANDIN_DELAY_LOG set each start and end is written there with that count.
  ++delaysInFlight_;
  recordDelay(QStringLiteral("start"), name);
  // Both closures lower the in-flight count before recording the end, so a path must call exactly
  // one of them, once. A test running alone logs "start 1 node-a" and later "end 0 node-a".
  auto answer = [this, id, name, url](int value) {
    --delaysInFlight_;
    recordDelay(QStringLiteral("end"), name);
    reply(id, {{"name", name.toStdString()}, {"url", url.toStdString()}, {"value", value}});
  };
  auto refuse = [this, id, name](const QString& code, const QString& message) {
    --delaysInFlight_;
    recordDelay(QStringLiteral("end"), name);
    fail(id, code, message);
  };
  QString host;
  quint16 port = 0;
  if (leaf == QStringLiteral("DIRECT")) {
    const QUrl u(url);
    host = u.host();
    // A URL without a port gets 443 for https and 80 otherwise, so DIRECT is measured by
    // connecting to the URL's own host.
    port = quint16(u.port(u.scheme() == QStringLiteral("https") ? 443 : 80));
  } else if (config_.proxies.contains(leaf)) {
    const ProxyDef& p = config_.proxies[leaf];
    // This path skips both closures, so the test stays in the in-flight count.
    if (p.delay == QStringLiteral("hang")) return;  // never answers
    if (p.delay == QStringLiteral("error"))
      return refuse(QStringLiteral("delay_failed"), QStringLiteral("test failed"));
    bool fixed = false;
    const int fixedMs = p.delay.toInt(&fixed);
    if (fixed && fixedMs >= 0) {  // a node that answers after that many milliseconds, with them
      // A delay of "250" answers 250 after 250 ms; "0" answers 1, because a measured delay is at
      // least 1.
      QTimer::singleShot(fixedMs, this, [answer, fixedMs] { answer(std::max(1, fixedMs)); });
      return;
    }
    // For a node, the time to open a TCP connection to its server is measured; the test URL is
    // just echoed in the answer.
    host = p.server;
    port = p.port;
  } else if (leaf != QStringLiteral("REJECT")) {
    return refuse(QStringLiteral("not_found"), QStringLiteral("proxy %1 not found").arg(name));
  }
  // REJECT arrives here without a host, as does DIRECT with a URL that has none; -1 reports the
  // failed test.
  if (host.isEmpty()) return answer(-1);
  auto* sock = new QTcpSocket(this);
  // As a child of the socket, the timer goes away with it.
  auto* timer = new QTimer(sock);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  // Connect, error and timeout compete to end the test. Dropping the socket's signals first lets
  // the winner answer alone, since abort() cannot then set off another handler.
  auto done = [sock, answer](int v) {
    sock->disconnect();
    sock->abort();
    sock->deleteLater();
    answer(v);
  };
  connect(sock, &QTcpSocket::connected, sock, [done, started] { done(std::max<int>(1, int(started->elapsed()))); });
  connect(sock, &QTcpSocket::errorOccurred, sock, [done](QAbstractSocket::SocketError) { done(-1); });
  connect(timer, &QTimer::timeout, sock, [done] { done(-1); });
  timer->setSingleShot(true);
  timer->start(timeout);
  sock->connectToHost(host, port);
}

void StandIn::recordDelay(const QString& what, const QString& name) {
  // Read from the environment once, at the first test; later changes to the variable have no
  // effect.
  static const QString path = qEnvironmentVariable("QOR_STANDIN_DELAY_LOG");
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  f.write(QStringLiteral("%1 %2 %3\n").arg(what).arg(delaysInFlight_).arg(name).toUtf8());
}

// Problems are reported as a text in the result, not through fail(); an empty string means the
// configuration is in use. That also holds for an unreadable file.
void StandIn::setupConfig(const Json& id, const Json& args) {
  QFile f(homeDir_ + QStringLiteral("/config.yaml"));
  if (!f.open(QIODevice::ReadOnly)) return reply(id, f.errorString().toStdString());
  try {
    // A document that readConfig refuses throws before the assignment, so the previous
    // configuration stays in force.
    config_ = readConfig(storedConfigText(f.readAll()));
  } catch (const std::exception& e) {
    return reply(id, e.what());
  }
  loaded_ = true;
  if (const QString error = controller_.configure(config_.externalController, config_.secret); !error.isEmpty())
    return reply(id, error.toStdString());
  // The given map replaces the earlier choices as a whole. Names are not checked here because
  // now() and globalNow() ignore a choice that is not a member.
  selected_.clear();
  if (args.is_object() && args.contains("selected-map") && args["selected-map"].is_object())
    for (const auto& [g, p] : args["selected-map"].items())
      if (p.is_string()) selected_.insert(QString::fromStdString(g), QString::fromStdString(p.get<std::string>()));
  if (args.is_object() && args.value("test-url", Json()).is_string())
    testUrl_ = QString::fromStdString(args["test-url"].get<std::string>());
  // port() is 0 while nothing listens, so this covers both a first start that waited for a
  // configuration and a changed port number.
  if (listenerWanted_ && mixed_.port() != config_.mixedPort)
    if (const QString error = openListener(); !error.isEmpty()) return reply(id, error.toStdString());
  logLine(QStringLiteral("info"), QStringLiteral("configuration loaded: %1 proxies, %2 groups")
                                      .arg(config_.proxies.size())
                                      .arg(config_.groups.size()));
  return reply(id, "");
}

void StandIn::handle(const Json& msg) {
  static const Json none;
  static const std::string noName;
  if (!msg.is_object()) throw std::runtime_error("a request is a JSON object");
  // Returns a reference to a shared null value for an absent key, so the request is read without
  // copying and absent members need no separate branch.
  const auto member = [&msg](const char* key) -> const Json& {
    const auto it = msg.find(key);
    return it != msg.end() ? *it : none;
  };
  const Json& id = member("id");
  const Json& name = member("method");
  // A method that is not a string becomes the empty name, matches none of the branches and ends as
  // unknown_method.
  const std::string& method = name.is_string() ? name.get_ref<const std::string&>() : noName;
  const Json& args = member("arguments");
  // Sends the refusal itself and returns true, so the caller has nothing left to do but return.
  auto needsInit = [&] {
    if (initialized_) return false;
    fail(id, QStringLiteral("not_initialized"), QStringLiteral("not initialized"));
    return true;
  };
  if (method == "initCore") {
    homeDir_ = QString::fromStdString(args.value("home-dir", ""));
    initialized_ = true;
    return reply(id, true);
  }
  if (method == "setTestUrl") {
    testUrl_ = args.is_string() ? QString::fromStdString(args.get<std::string>()) : QString();
    return reply(id, true);
  }
  if (method == "getConfig") {
    // Works before initCore, since the argument is a full path and not a name inside the home
    // directory. Unlike setupConfig, failures here are real errors with a code.
    QFile f(args.is_string() ? QString::fromStdString(args.get<std::string>()) : QString());
    if (!f.open(QIODevice::ReadOnly)) return fail(id, QStringLiteral("file_error"), f.errorString());
    try {
      return reply(id, yamlToJson(storedConfigText(f.readAll())));
    } catch (const std::exception& e) {
      return fail(id, QStringLiteral("parse_error"), QString::fromUtf8(e.what()));
    }
  }
  if (method == "setupConfig") {
    if (needsInit()) return;
    // For tests that stop the application while a load is under way: the answer
    // comes this many milliseconds late, announced on standard output.
    static const int holdMs = qEnvironmentVariableIntValue("QOR_STANDIN_SETUP_HOLD_MS");
    if (holdMs > 0) {
      std::printf("setupConfig held %d ms\n", holdMs);
      std::fflush(stdout);
      // id and args are captured by value because the request they refer to is gone by the time
      // the timer fires.
      QTimer::singleShot(holdMs, this, [this, id, args] { setupConfig(id, args); });
      return;
    }
    return setupConfig(id, args);
  }
  if (method == "updateConfig") {
    if (needsInit()) return;
    if (args.is_object()) {
      if (args.value("mode", Json()).is_string())
        config_.mode = QString::fromStdString(args["mode"].get<std::string>());
      if (args.value("external-controller", Json()).is_string()) {
        config_.externalController = QString::fromStdString(args["external-controller"].get<std::string>());
        // The secret is read together with the controller address, so an update that gives the
        // address without a secret sets it to empty.
        config_.secret = QString::fromStdString(args.value("secret", std::string()));
        if (const QString error = controller_.configure(config_.externalController, config_.secret); !error.isEmpty())
          return reply(id, error.toStdString());
      }
      // An absent member keeps its current value, so an update may carry just the settings that
      // change.
      const bool lan = args.value("allow-lan", config_.allowLan);
      const int port = args.value("mixed-port", config_.mixedPort);
      // listen() closes the port before opening it again, so it is called just for a real change.
      // While no listener is wanted, the new values are stored for the next startListener.
      if (port != config_.mixedPort || lan != config_.allowLan) {
        config_.mixedPort = port;
        config_.allowLan = lan;
        if (listenerWanted_ && !mixed_.listen(quint16(port), lan)) return reply(id, mixed_.errorString().toStdString());
      }
    }
    return reply(id, "");
  }
  if (method == "getProxies") return reply(id, proxiesData());
  if (method == "changeProxy") {
    const QString g = QString::fromStdString(args.value("group-name", ""));
    const QString p = QString::fromStdString(args.value("proxy-name", ""));
    const GroupDef* def = group(g);
    // GLOBAL may be chosen from even without a configured group; def is then null and
    // globalMembers() supplies the valid names.
    if (g != QStringLiteral("GLOBAL") && !def)
      return fail(id, QStringLiteral("not_found"), QStringLiteral("group %1 not found").arg(g));
    if (def && !def->hasNow())
      return fail(id, QStringLiteral("not_selectable"), QStringLiteral("group %1 has no selection").arg(g));
    if (p.isEmpty()) {
      selected_.remove(g);  // releases a fixed choice
    } else {
      const QStringList members = def ? def->members : globalMembers();
      if (!members.contains(p))
        return fail(id, QStringLiteral("not_found"), QStringLiteral("proxy %1 not in group %2").arg(p, g));
      // Takes effect for connections routed from now on; open ones keep the route they got in
      // startUpstream.
      selected_.insert(g, p);
    }
    logLine(QStringLiteral("info"), QStringLiteral("group %1 now uses %2").arg(g, p));
    return reply(id, true);
  }
  // Reading a member from a value that is not an object would throw, so anything else is replaced
  // by an empty object and the defaults apply.
  if (method == "asyncTestDelay") return testDelay(id, args.is_object() ? args : Json::object());
  if (method == "getConnections") return reply(id, {{"connections", connectionsJson()}});
  if (method == "closeConnection")
    return reply(id, args.is_string() && mixed_.close(QString::fromStdString(args.get<std::string>())));
  if (method == "closeConnections" || method == "resetConnections") {
    mixed_.closeAll();
    return reply(id, true);
  }
  // A true argument limits the figures to proxied traffic; a missing or non-boolean argument gives
  // all of it.
  if (method == "getTraffic") return reply(id, traffic(true, args.is_boolean() && args.get<bool>()));
  if (method == "getTotalTraffic") return reply(id, traffic(false, args.is_boolean() && args.get<bool>()));
  if (method == "startLog" || method == "stopLog") {
    logging_ = method == "startLog";
    return reply(id, true);
  }
  if (method == "startListener") {
    if (needsInit()) return;
    // Remembered even when the port cannot open yet, because setupConfig and updateConfig look at
    // this flag.
    listenerWanted_ = true;
    // Without a configuration the next setupConfig opens the port.
    if (!loaded_ || mixed_.port() == config_.mixedPort) return reply(id, true);
    if (const QString error = openListener(); !error.isEmpty()) return fail(id, QStringLiteral("listen_error"), error);
    return reply(id, true);
  }
  if (method == "stopListener") {
    // Cleared so that a later setupConfig or updateConfig does not open the port again. stop()
    // ends the open connections as well.
    listenerWanted_ = false;
    mixed_.stop();
    return reply(id, true);
  }
  if (method == "resetTraffic") {
    mixed_.resetCounters();
    // The rate's starting point has to go back to zero with the counters. With 5000 left in the
    // sample and a fresh total of 0, the next rate would come out negative.
    lastSample_ = {};
    sampleClock_.restart();
    return reply(id, true);
  }
  if (method == "updateGeoData") {
    const std::string name = args.is_string() ? args.get<std::string>() : "";
    // The answer below says nothing about the outcome, which arrives later as a geoUpdate event.
    updateGeo(name);
    return reply(id, "");
  }
  if (method == "validateConfigBytes") {
    const QByteArray bytes =
        QByteArray::fromBase64(args.is_string() ? QByteArray::fromStdString(args.get<std::string>()) : QByteArray());
    try {
      // The parsed result is dropped, so a check leaves the running configuration alone. The error
      // text becomes the result, empty for a valid document.
      readConfig(bytes);
      return reply(id, "");
    } catch (const std::exception& e) {
      return reply(id, e.what());
    }
  }
  if (method == "crash") {
    reply(id, true);
    // abort() ends the process without returning to the event loop, so the answer is given up to a
    // second to leave the socket first.
    socket_.waitForBytesWritten(1000);
    fprintf(stderr, "crash requested\n");
    fflush(stderr);
    std::abort();
  }
  fail(id, QStringLiteral("unknown_method"), QStringLiteral("unknown method: %1").arg(QString::fromStdString(method)));
}

namespace {
// The file each geo resource is kept in, and the key of its link.
struct GeoFile {
  // Compared exactly with the argument of updateGeoData, including letter case.
  const char* name;
  const char* key;
  // Name inside the home directory.
  const char* file;
};
constexpr GeoFile kGeoFiles[] = {{"MMDB", "mmdb", "GEOIP.metadb"},
                                 {"ASN", "asn", "ASN.mmdb"},
                                 {"GEOIP", "geoip", "GEOIP.dat"},
                                 {"GEOSITE", "geosite", "GEOSITE.dat"}};
}  // namespace

// Sends one geoUpdate event with updating true, then one with updating false when the work has
// ended. The second carries skipped or error where that applies, so a receiver can pair the two by
// type.
void StandIn::updateGeo(const std::string& name) {
  const GeoFile* geo = nullptr;
  for (const auto& g : kGeoFiles)
    if (name == g.name) geo = &g;
  event("geoUpdate", {{"type", name}, {"updating", true}});
  const QString link = geo ? config_.geoXUrl.value(QString::fromLatin1(geo->key)) : QString();
  const QUrl url(link);
  // An unknown name, a missing home directory or a link that is not http or https leads to a skip
  // and not an error.
  if (!geo || homeDir_.isEmpty() || !url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
    // The delay puts the closing event after the answer to the request, as with a real download.
    QTimer::singleShot(100, this, [this, name] {
      event("geoUpdate", {{"type", name}, {"updating", false}, {"skipped", true}});
    });
    return;
  }
  const QString target = homeDir_ + u'/' + QString::fromLatin1(geo->file);
  QNetworkRequest request(url);
  // Redirects are followed, except from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_.get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, name, target] {
    // Deletion is deferred because this runs inside the reply's own signal. Here reply is the
    // network object and hides the method of that name.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The length check applies when the server declared one: 1000 bytes announced and 600 received
    // count as cut short.
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    QString error;
    if (reply->error() != QNetworkReply::NoError)
      error = reply->errorString();
    else if (status != 200)
      error = QStringLiteral("status %1").arg(status);
    else if (declared.isValid() && declared.toLongLong() != body.size())
      error = QStringLiteral("download cut short");
    else if (body.isEmpty())
      error = QStringLiteral("empty download");
    if (error.isEmpty()) {
      // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed
      // write leaves the earlier geo file in place.
      QSaveFile file(target);
      if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        error = file.errorString();
    }
    if (!error.isEmpty()) {
      // The log line depends on logging being on; the event after it carries the error either way.
      logLine(QStringLiteral("warning"),
              QStringLiteral("geo update %1 failed: %2").arg(QString::fromStdString(name), error));
      event("geoUpdate", {{"type", name}, {"updating", false}, {"error", error.toStdString()}});
      return;
    }
    event("geoUpdate", {{"type", name}, {"updating", false}});
  });
}

}  // namespace standin
