#pragma once
// Real proxy nodes on 127.0.0.1 for tests: Debian's microsocks (SOCKS5) and
// tinyproxy (HTTP CONNECT), each on a free port. Each node binds its outgoing
// connections to its own loopback address, so that an origin server sees which
// node a request came through.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>

#include "support/loopback.h"

namespace qor::test {

class LocalNode {
 public:
  enum class Kind { socks5, http };

  // outgoing: the loopback address the node's own connections leave from.
  LocalNode(Kind kind, QString outgoing) : kind_(kind), outgoing_(std::move(outgoing)) {}
  ~LocalNode() { stop(); }
  LocalNode(const LocalNode&) = delete;
  LocalNode& operator=(const LocalNode&) = delete;

  static bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("microsocks")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty();
  }

  // Starts the node and waits until it accepts connections.
  bool start() {
    port_ = freePort();
    if (kind_ == Kind::socks5) {
      proc_.setProgram(QStringLiteral("microsocks"));
      proc_.setArguments({QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                          QString::number(port_), QStringLiteral("-b"), outgoing_});
    } else {
      const QString conf = dir_.filePath(QStringLiteral("tinyproxy.conf"));
      QFile f(conf);
      if (!f.open(QIODevice::WriteOnly)) return false;
      f.write(QStringLiteral("Port %1\nListen 127.0.0.1\nBind %2\nTimeout 30\nMaxClients 16\nAllow 127.0.0.1\n"
                             "LogLevel Connect\nDisableViaHeader Yes\n")
                  .arg(port_)
                  .arg(outgoing_)
                  .toUtf8());
      f.close();
      proc_.setProgram(QStringLiteral("tinyproxy"));
      proc_.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), conf});
    }
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    proc_.start();
    if (!proc_.waitForStarted(3000)) return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      if (probe.waitForConnected(200)) return true;
      QThread::msleep(20);
    }
    return false;
  }

  void stop() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.terminate();
    if (!proc_.waitForFinished(2000)) {
      proc_.kill();
      proc_.waitForFinished(2000);
    }
  }

  quint16 port() const { return port_; }
  const QString& outgoing() const { return outgoing_; }
  QString type() const { return kind_ == Kind::socks5 ? QStringLiteral("socks5") : QStringLiteral("http"); }

 private:
  Kind kind_;
  QString outgoing_;
  quint16 port_ = 0;
  QProcess proc_;
  QTemporaryDir dir_;
};

// A subscription that sends everything through one chosen group of the two nodes.
inline QString twoNodeSubscription(const LocalNode& socksNode, const LocalNode& httpNode) {
  return QStringLiteral(
             "mixed-port: 7890\nmode: rule\nproxies:\n"
             "  - {name: socks-node, type: socks5, server: 127.0.0.1, port: %1}\n"
             "  - {name: http-node, type: http, server: 127.0.0.1, port: %2}\n"
             "proxy-groups:\n  - {name: PROXY, type: select, proxies: [socks-node, http-node]}\n"
             "rules:\n  - MATCH,PROXY\n")
      .arg(socksNode.port())
      .arg(httpNode.port());
}

}  // namespace qor::test
