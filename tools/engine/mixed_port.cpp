/*
 * Accepts proxy clients on one port and carries their bytes to the target, directly or through an
 * upstream node. An accepted socket gets a heap-allocated Session whose stage decides how arriving
 * bytes are read: onClientData parses the SOCKS5 or HTTP request, startUpstream asks the router
 * and connects, a node handshake follows if the route has one, and established switches to piping.
 * Refusals and closures end in finish, which removes the session from sessions_ and deletes it, so
 * a caller must not touch the pointer afterwards. The work is driven by Qt signals, without
 * blocking waits.
 */
#include "mixed_port.h"

#include <QUrl>
#include <QtEndian>

#include <optional>

#include <algorithm>
#include <QUuid>

namespace standin {

// State of one client connection, owned through the raw pointer in sessions_. SOCKS clients go
// from greeting to socksRequest to connecting, HTTP clients from greeting to httpHead to
// connecting; nodeHandshake comes in between for routes through a node.
struct MixedPort::Session {
  enum class Stage {
    greeting,
    socksRequest,
    httpHead,
    connecting,
    nodeHandshake,
    piping,
    done
  } stage = Stage::greeting;
  // Steps of the handshake with a SOCKS5 node: method choice, authentication, connect.
  enum class NodeStep { socksMethod, socksAuth, socksConnect, httpConnect } nodeStep = NodeStep::socksMethod;
  QByteArray nodeBuffer;  // the node's answer bytes not yet read
  QTcpSocket* client = nullptr;
  QTcpSocket* upstream = nullptr;
  QByteArray buffer;  // bytes read from the client not yet handled
  // Holds what followed the request in the same read as well as what the client sends while the
  // connect or node handshake is still running.
  QByteArray toSend;  // bytes for the upstream once it is connected
  bool socks = false;
  // Set for HTTP CONNECT, where established() has to send the 200 answer; a plain HTTP request
  // gets its answer from the target.
  bool tunnel = false;
  Connection info;
};

bool MixedPort::listen(quint16 port, bool allowLan) {
  if (server_.isListening()) server_.close();
  // A repeated listen(), as after a port change, would otherwise connect newConnection a second
  // time. Sessions already open keep running across the change.
  disconnect(&server_, nullptr, this, nullptr);
  connect(&server_, &QTcpServer::newConnection, this, &MixedPort::accept);
  return server_.listen(allowLan ? QHostAddress::Any : QHostAddress::LocalHost, port);
}

void MixedPort::stop() {
  server_.close();
  closeAll();
}

std::vector<Connection> MixedPort::connections() const {
  std::vector<Connection> out;
  // Sessions still parsing, connecting or in a handshake are left out, so a connection shows up
  // here from established() on.
  for (const auto& [id, s] : sessions_)
    if (s->stage == Session::Stage::piping) out.push_back(s->info);
  // The map is ordered by random id, so the list is sorted by start time, oldest first.
  std::sort(out.begin(), out.end(), [](const Connection& a, const Connection& b) { return a.start < b.start; });
  return out;
}

bool MixedPort::close(const QString& id) {
  const auto it = sessions_.find(id);
  if (it == sessions_.end()) return false;
  finish(it->second);
  return true;
}

void MixedPort::closeAll() {
  // finish() erases from sessions_, which would invalidate the iterator of a loop over the map
  // itself, so the loop runs over a copy.
  auto all = sessions_;
  for (auto& [id, s] : all) finish(s);
}

void MixedPort::accept() {
  // One newConnection signal can stand for several waiting clients, hence the loop until the queue
  // is empty.
  while (QTcpSocket* c = server_.nextPendingConnection()) {
    auto* s = new Session;
    s->client = c;
    s->info.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    s->info.start = QDateTime::currentDateTimeUtc();
    s->info.sourceIp = c->peerAddress().toString();
    s->info.sourcePort = c->peerPort();
    sessions_[s->info.id] = s;
    connect(c, &QTcpSocket::readyRead, this, [this, s] { onClientData(s); });
    connect(c, &QTcpSocket::disconnected, this, [this, s] { finish(s); });
  }
}

void MixedPort::count(Session* s, qint64 up, qint64 down) {
  s->info.upload += up;
  s->info.download += down;
  totals_.up += up;
  totals_.down += down;
  // direct() looks at the first chain entry, the leaf: a chain of DIRECT, Proxy adds to the
  // overall totals alone, while node-a, Proxy adds to the proxy totals too.
  if (!s->info.route.direct()) {
    totals_.proxyUp += up;
    totals_.proxyDown += down;
  }
}

void MixedPort::onClientData(Session* s) {
  using Stage = Session::Stage;
  const QByteArray bytes = s->client->readAll();
  if (s->stage == Stage::piping) {
    s->upstream->write(bytes);
    count(s, bytes.size(), 0);
    return;
  }
  if (s->stage == Stage::connecting || s->stage == Stage::nodeHandshake) {
    // The upstream cannot take data yet; established() sends these bytes on, in order, and counts
    // them then.
    s->toSend += bytes;
    return;
  }
  s->buffer += bytes;
  auto* b = reinterpret_cast<const unsigned char*>(s->buffer.constData());
  const auto n = s->buffer.size();
  if (s->stage == Stage::greeting) {
    if (n < 1) return;
    // SOCKS5 opens with version byte 5; any other first byte is taken as the start of an HTTP
    // request.
    if (b[0] != 0x05) {
      s->stage = Stage::httpHead;
    } else {
      // The second byte gives the number of method bytes that follow: 05 02 00 02 is complete at 2
      // + 2 = 4 bytes. A shorter buffer waits for the next read.
      if (n < 2 || n < 2 + b[1]) return;
      s->socks = true;
      s->client->write(QByteArray("\x05\x00", 2));  // no authentication
      s->buffer.remove(0, 2 + b[1]);
      s->stage = Stage::socksRequest;
      // Removing bytes can change the array's storage, so the pointer is taken anew before the
      // request is parsed in this same call.
      b = reinterpret_cast<const unsigned char*>(s->buffer.constData());
    }
  }
  if (s->stage == Stage::socksRequest) {
    const auto m = s->buffer.size();
    // Five bytes are needed because b[4] holds the length when the address is a name.
    if (m < 5) return;
    // Address length by type: 4 for IPv4, 16 for IPv6, and for a name its length byte plus the
    // name. For example.com that is 1 + 11 = 12, so the whole request takes 4 + 12 + 2 = 18 bytes.
    int addrLen = b[3] == 1 ? 4 : b[3] == 4 ? 16 : b[3] == 3 ? 1 + b[4] : -1;
    if (b[0] != 0x05 || b[1] != 0x01 || addrLen < 0) {
      s->client->write(QByteArray("\x05\x07\x00\x01\x00\x00\x00\x00\x00\x00", 10));
      return finish(s);
    }
    if (m < 4 + addrLen + 2) return;
    QString host;
    if (b[3] == 3)
      host = QString::fromUtf8(s->buffer.mid(5, b[4]));
    else if (b[3] == 1)
      host = QHostAddress(qFromBigEndian<quint32>(b + 4)).toString();
    else
      host = QHostAddress(reinterpret_cast<const quint8*>(b + 4)).toString();
    // The port is in network byte order: 01 BB gives 256 + 187 = 443.
    const quint16 port = quint16((b[4 + addrLen] << 8) | b[5 + addrLen]);
    s->toSend = s->buffer.mid(4 + addrLen + 2);
    s->buffer.clear();
    s->info.kind = QStringLiteral("Socks5");
    return startUpstream(s, host, port);
  }
  if (s->stage == Stage::httpHead) {
    const auto end = s->buffer.indexOf("\r\n\r\n");
    if (end < 0) {
      // Caps what a client can make the session hold without ever finishing its request head.
      if (s->buffer.size() > 64 * 1024) finish(s);
      return;
    }
    const auto lineEnd = s->buffer.indexOf("\r\n");
    const QList<QByteArray> parts = s->buffer.left(lineEnd).split(' ');
    if (parts.size() != 3) {
      s->client->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      return finish(s);
    }
    if (parts[0] == "CONNECT") {
      const QString target = QString::fromUtf8(parts[1]);
      // Splits at the last colon: example.com:443 gives host example.com and port 443.
      const auto colon = target.lastIndexOf(u':');
      s->tunnel = true;
      s->toSend = s->buffer.mid(end + 4);
      s->buffer.clear();
      s->info.kind = QStringLiteral("HTTPS");
      return startUpstream(s, target.left(colon), quint16(target.mid(colon + 1).toUInt()));
    }
    const QUrl url(QString::fromUtf8(parts[1]));
    if (!url.isValid() || url.scheme() != QStringLiteral("http") || url.host().isEmpty()) {
      s->client->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      return finish(s);
    }
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty()) path = "/";
    if (url.hasQuery()) path += "?" + url.query(QUrl::FullyEncoded).toUtf8();
    // The copied part starts at the line break after the request line and runs through the blank
    // line, so the headers follow the new request line unchanged.
    QByteArray head = parts[0] + ' ' + path + ' ' + parts[2] + s->buffer.mid(lineEnd, end + 4 - lineEnd);
    head.replace("\r\nProxy-Connection:", "\r\nX-Dropped-Proxy-Connection:");
    s->toSend = head + s->buffer.mid(end + 4);
    s->buffer.clear();
    s->info.kind = QStringLiteral("HTTP");
    return startUpstream(s, url.host(), quint16(url.port(80)));
  }
}

void MixedPort::startUpstream(Session* s, const QString& host, quint16 port) {
  // Set before connecting, so that client bytes arriving from here on go to toSend instead of
  // being parsed as a request.
  s->stage = Session::Stage::connecting;
  s->info.host = host;
  s->info.port = port;
  s->info.route = router_(host, port);
  const Node& node = s->info.route.node;
  // A rejected route is answered without opening an upstream socket, so finish() has to cope with
  // a null upstream.
  if (node.kind == Node::Kind::reject) return refuseClient(s);
  s->upstream = new QTcpSocket(this);
  connect(s->upstream, &QTcpSocket::connected, this, [this, s] {
    if (s->info.route.node.kind == Node::Kind::direct) return established(s);
    beginNodeHandshake(s);
  });
  connect(s->upstream, &QTcpSocket::readyRead, this, [this, s] {
    const QByteArray bytes = s->upstream->readAll();
    if (s->stage == Session::Stage::nodeHandshake) {
      s->nodeBuffer += bytes;
      // On success the session may already be piping, with leftover bytes passed on by
      // established(); on refusal it has been deleted, so nothing may follow but the return.
      if (!continueNodeHandshake(s)) refuseClient(s);
      return;
    }
    s->client->write(bytes);
    count(s, 0, bytes.size());
  });
  connect(s->upstream, &QTcpSocket::disconnected, this, [this, s] {
    if (s->stage == Session::Stage::nodeHandshake) return refuseClient(s);
    finish(s);
  });
  connect(s->upstream, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError) {
    // A failed connect gives an error but no disconnected signal, so the client is answered here.
    // Once piping, errors are left to the disconnected handler.
    if (s->stage != Session::Stage::connecting && s->stage != Session::Stage::nodeHandshake) return;
    refuseClient(s);
  });
  if (node.kind == Node::Kind::direct)
    s->upstream->connectToHost(host, port);
  else
    s->upstream->connectToHost(node.server, node.port);
}

// Answers in the client's own protocol, a SOCKS5 failure reply or an HTTP 502, and then ends the
// session.
void MixedPort::refuseClient(Session* s) {
  if (s->stage == Session::Stage::done) return;
  if (s->socks)
    s->client->write(QByteArray("\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00", 10));
  else
    s->client->write("HTTP/1.1 502 Bad Gateway\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
  finish(s);
}

void MixedPort::established(Session* s) {
  // Must precede the opened signal: connections() lists piping sessions, and a receiver may look
  // the new one up there.
  s->stage = Session::Stage::piping;
  // Through a node the peer address would be the node's and not the target's, so it stays empty.
  s->info.destinationIp =
      s->info.route.node.kind == Node::Kind::direct ? s->upstream->peerAddress().toString() : QString();
  // The client's success answer has to go out before any target bytes, or it would be read as part
  // of them.
  if (s->socks) s->client->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
  if (s->tunnel) s->client->write("HTTP/1.1 200 Connection established\r\n\r\n");
  if (!s->toSend.isEmpty()) {
    s->upstream->write(s->toSend);
    count(s, s->toSend.size(), 0);
    s->toSend.clear();
  }
  // Bytes the node sent right behind its handshake answer belong to the client.
  if (!s->nodeBuffer.isEmpty()) {
    s->client->write(s->nodeBuffer);
    count(s, 0, s->nodeBuffer.size());
    s->nodeBuffer.clear();
  }
  emit opened(s->info);
}

void MixedPort::beginNodeHandshake(Session* s) {
  s->stage = Session::Stage::nodeHandshake;
  const Node& node = s->info.route.node;
  if (node.kind == Node::Kind::socks5) {
    s->nodeStep = Session::NodeStep::socksMethod;
    // Offer user/password authentication only when the node has credentials.
    s->upstream->write(node.username.isEmpty() ? QByteArray("\x05\x01\x00", 3) : QByteArray("\x05\x02\x00\x02", 4));
    return;
  }
  // Reached for HTTP nodes. They get a CONNECT for plain HTTP requests too, so the rewritten
  // request then travels inside the tunnel.
  s->nodeStep = Session::NodeStep::httpConnect;
  const QByteArray target = s->info.host.toUtf8() + ':' + QByteArray::number(s->info.port);
  QByteArray head = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
  if (!node.username.isEmpty())
    head += "Proxy-Authorization: Basic " + (node.username + u':' + node.password).toUtf8().toBase64() + "\r\n";
  s->upstream->write(head + "\r\n");
}

// Called again as node bytes arrive. True means the handshake is finished or needs more bytes;
// false makes the caller refuse the client.
bool MixedPort::continueNodeHandshake(Session* s) {
  using Step = Session::NodeStep;
  QByteArray& b = s->nodeBuffer;
  const Node& node = s->info.route.node;
  auto byte = [&b](int i) { return quint8(b.at(i)); };
  if (s->nodeStep == Step::httpConnect) {
    const auto end = b.indexOf("\r\n\r\n");
    if (end < 0) return b.size() < 16 * 1024;
    const QList<QByteArray> status = b.left(b.indexOf("\r\n")).split(' ');
    if (status.size() < 2 || status[1] != "200") return false;
    // Cuts off just the node's answer; what remains belongs to the target's stream and is handed
    // over by established().
    b.remove(0, end + 4);
    established(s);
    return true;
  }
  if (s->nodeStep == Step::socksMethod) {
    if (b.size() < 2) return true;
    if (byte(0) != 0x05 || (byte(1) != 0x00 && byte(1) != 0x02)) return false;
    const bool auth = byte(1) == 0x02;
    b.remove(0, 2);
    if (auth) {
      // The lengths are sent as single bytes, so the name and password are cut to 255 bytes.
      const QByteArray user = node.username.toUtf8().left(255), pass = node.password.toUtf8().left(255);
      s->upstream->write(QByteArray("\x01", 1) + char(user.size()) + user + char(pass.size()) + pass);
      s->nodeStep = Step::socksAuth;
      return true;
    }
    // No authentication was asked for, so control falls through to the connect request below, as
    // it does after an accepted login.
    s->nodeStep = Step::socksConnect;
  } else if (s->nodeStep == Step::socksAuth) {
    if (b.size() < 2) return true;
    if (byte(1) != 0x00) return false;
    b.remove(0, 2);
    s->nodeStep = Step::socksConnect;
  } else if (s->nodeStep == Step::socksConnect) {
    if (b.size() < 5) return true;
    if (byte(0) != 0x05 || byte(1) != 0x00) return false;
    const int addr = byte(3) == 1 ? 4 : byte(3) == 4 ? 16 : byte(3) == 3 ? 1 + byte(4) : -1;
    if (addr < 0) return false;
    // The bound address in the reply is skipped but must have arrived in full: an IPv4 reply takes
    // 4 + 4 + 2 = 10 bytes.
    if (b.size() < 4 + addr + 2) return true;
    b.remove(0, 4 + addr + 2);
    established(s);
    return true;
  }
  // The connect request for the target, by name.
  const QByteArray host = s->info.host.toUtf8().left(255);
  // Version 5, command connect, reserved zero, address type name. The name's length, the name and
  // the port follow, high byte first.
  QByteArray req("\x05\x01\x00\x03", 4);
  req += char(host.size());
  req += host;
  req += char(s->info.port >> 8);
  req += char(s->info.port & 0xff);
  s->upstream->write(req);
  return true;
}

// The single place where a session ends. It handles a half-open session as well, and emits closed
// just for one that had reached piping, matching opened.
void MixedPort::finish(Session* s) {
  if (s->stage == Session::Stage::done) return;
  const bool wasOpen = s->stage == Session::Stage::piping;
  s->stage = Session::Stage::done;
  sessions_.erase(s->info.id);
  for (QTcpSocket* sock : {s->client, s->upstream}) {
    if (!sock) continue;
    // Cutting the signals first keeps close() from re-entering finish() through disconnected, and
    // keeps handlers from using the deleted session.
    sock->disconnect(this);
    sock->flush();
    sock->close();
    // This may run inside one of the socket's own signals, so its deletion waits for the event
    // loop.
    sock->deleteLater();
  }
  if (wasOpen) emit closed(s->info);
  delete s;
}

}  // namespace standin
