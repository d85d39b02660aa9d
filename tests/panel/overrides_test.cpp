// Which proxy and which certificates the application's own traffic takes, and the
// size caps of the two service clients.

#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "l10n/app_localizations.h"
#include "panel/http_overrides.h"
#include "panel/panel_cells.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

// Checks the proxy and certificate decisions first by calling the KorvelHttpOverrides functions
// directly, then the certificate rule and the body caps over real local connections. Those
// functions take no container, so the engine state and settings reach them through the global one,
// which a test must install before the call. The network cases start a request as a task and pump
// the event loop, which also drives the servers living in the same thread.
struct EngineState {
  bool running;
  bool suspended;
};

class OverridesTest : public ::testing::Test {
 protected:
  void SetUp() override { state::Container::setGlobal(&container_); }
  // The global pointer refers to a member of this fixture, so it is cleared before container_ is
  // destroyed.
  void TearDown() override { state::Container::setGlobal(nullptr); }
  // Sets all three inputs on each call, so no row inherits state from the row before. The default
  // port is the one the expected PROXY answers name.
  void engine(EngineState s, int mixedPort = 7899) {
    container_.set(isStartProvider, s.running);
    container_.set(suspendProvider, s.suspended);
    ClashConfig c;
    c.mixedPort = mixedPort;
    container_.set(patchClashConfigProvider, c);
  }
  state::Container container_;
};

TEST_F(OverridesTest, ProxyAnswerByAddressAndEngineState) {
  struct C {
    const char* url;
    EngineState engine;
    const char* answer;
  } cases[] = {
      {"https://127.0.0.1:9000/api", {true, false}, "DIRECT"},
      {"https://localhost:9000/api", {true, false}, "PROXY localhost:7899"},
      {"https://panel.test/logo.PNG", {true, false}, "DIRECT"},
      {"https://panel.test/a/b.jpeg", {true, false}, "DIRECT"},
      {"https://panel.test/b.png?x=1", {true, false}, "DIRECT"},
      {"https://panel.test/b.png.html", {true, false}, "PROXY localhost:7899"},
      {"https://panel.test/api", {true, true}, "DIRECT"},
      {"https://panel.test/api", {false, false}, "DIRECT"},
  };
  for (const auto& c : cases) {
    engine(c.engine);
    EXPECT_EQ(KorvelHttpOverrides::handleFindProxy(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.answer))
        << c.url;
  }
}

// The loopback hosts pass in the rows with the setting off. For another host two things must hold
// together: the userContent scope and the user's setting.
TEST_F(OverridesTest, CertificateRuleByHostScopeAndSetting) {
  struct C {
    const char* host;
    CertificateScope scope;
    bool allowInsecure;
    bool accepted;
  } cases[] = {
      {"::1", CertificateScope::panel, false, true},
      {"127.0.0.1", CertificateScope::panel, false, true},
      {"localhost", CertificateScope::userContent, false, true},
      {"panel.test", CertificateScope::panel, true, false},  // the panel never trusts unverified certificates
      {"panel.test", CertificateScope::panel, false, false},
      {"sub.test", CertificateScope::userContent, true, true},
      {"sub.test", CertificateScope::userContent, false, false},
  };
  for (const auto& c : cases) {
    AppSettingProps s;
    s.allowInsecureCertificate = c.allowInsecure;
    container_.set(appSettingProvider, s);
    EXPECT_EQ(KorvelHttpOverrides::handleBadCertificate(QString::fromUtf8(c.host), 443, c.scope), c.accepted) << c.host;
  }
}

TEST(ClientCaps, ConfigurationBodyAndDeclaredPanelLength) {
  testing::TestPanelProcess panel;
  testing::PanelEnvironment env({}, panel.origin());
  // A configuration body may hold up to 5,242,880 bytes.
  const QByteArray exact(5242880, 'a');
  // An object stored under /_control/objects/ is served under /oss/ by the same name. The second
  // one is a single byte longer, so the pair marks the limit from both sides.
  panel.control("PUT", QStringLiteral("/_control/objects/exact"), exact);
  panel.control("PUT", QStringLiteral("/_control/objects/over"), exact + "a");
  auto get = [&](HttpClient& client, const QString& path) {
    HttpRequest r;
    r.path = panel.origin() + path;
    r.acceptAnyStatus = true;
    return client.send(r);
  };
  auto& config = ConfigService::instance().client();
  EXPECT_EQ(testing::await(get(config, QStringLiteral("/oss/exact"))).raw.size(), exact.size());
  // The texts are those of the language in force when the cap is hit.
  QStringList texts;
  // The same client exceeds the cap in two languages, so a text fixed when the client was made
  // would fail one of the rounds. English comes last and stays in force for the checks below.
  for (const auto* locale : {u"ja", u"en"}) {
    AppLocalizations::load(locale);
    auto over = testing::start(get(config, QStringLiteral("/oss/over")));
    ASSERT_TRUE(testing::pumpUntil([&] { return over.done(); }));
    texts << testing::failureMessage(over.error());
    EXPECT_EQ(texts.back(), l10n().configDataTooLarge());
  }

  // A panel answer may declare up to 10,485,760 bytes: one of exactly that size
  // arrives whole, one that declares a byte more is refused before its body.
  const QByteArray largest(10485760, 'b');
  panel.fault({{"path", "/ip/json"}, {"body", largest.toStdString()}, {"contentType", "text/plain"}, {"times", 1}});
  const HttpResponse whole = testing::await(get(ApiService::instance().client(), QStringLiteral("/ip/json")), 30000);
  EXPECT_EQ(whole.raw.size(), largest.size());
  // Only the declared length is over the cap, 10,485,760 + 1. The short wait below makes sure that
  // the refusal comes from the header and not from a long transfer.
  panel.fault({{"path", "/ip/json"}, {"declaredLength", 10485761}, {"times", 1}});
  auto refused = testing::start(get(ApiService::instance().client(), QStringLiteral("/ip/json")));
  ASSERT_TRUE(testing::pumpUntil([&] { return refused.done(); }, 5000)) << "the declared length was not refused";
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(testing::failureMessage(refused.error()), l10n().responseDataTooLarge());
}

// A panel answer without a declared length is cut once its body passes the cap of a
// declared one: the server streams on, the client stops reading it.
TEST(ClientCaps, AnAnswerWithoutADeclaredLengthIsCutAtTheCap) {
  testing::PanelEnvironment env({}, QStringLiteral("http://127.0.0.1:1"));
  constexpr qint64 kCap = ApiService::kMaxDeclaredLength;
  constexpr qint64 kStreamBound = 8 * kCap;  // the server stops by itself at the latest here
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  qint64 sent = 0;
  bool closedByClient = false;
  const QByteArray chunk(256 * 1024, 'c');
  // One HTTP chunk: the size in hexadecimal (262,144 is 40000), the data, and a line end after
  // each. Only the data counts towards sent.
  const QByteArray framed = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
  // One chunk every few milliseconds (about 50 MB/s): fast, yet slow enough that the
  // bytes sent tell how soon the client stopped reading.
  QTimer pace;
  pace.setInterval(5);
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    // The socket is the context object, so the timer stops calling this lambda once the socket is
    // destroyed.
    QObject::connect(&pace, &QTimer::timeout, s, [&, s] {
      // With more than four chunks still queued this tick sends nothing. Otherwise sent would grow
      // in the server's own buffer and no longer follow what the client takes.
      if (s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() > 4 * framed.size()) return;
      if (sent >= kStreamBound) {
        // The zero-length chunk ends the body properly. A client without a cap would then succeed,
        // and the check on the error below would report it.
        s->write("0\r\n\r\n");
        pace.stop();
        return;
      }
      s->write(framed);
      sent += chunk.size();
    });
    QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
      if (!s->readAll().contains("\r\n\r\n")) return;
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
      pace.start();
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, [&] {
      // A disconnect before the bound was reached means that the client ended the stream.
      closedByClient = sent < kStreamBound;
      pace.stop();
    });
  });
  HttpRequest r;
  r.path = QStringLiteral("http://127.0.0.1:%1/stream").arg(server.serverPort());
  auto answer = testing::start(ApiService::instance().client().send(r));
  ASSERT_TRUE(testing::pumpUntil([&] { return answer.done(); }, 60000));
  ASSERT_TRUE(answer.error()) << "a body of " << sent << " bytes was taken whole";
  EXPECT_EQ(testing::failureMessage(answer.error()), l10n().responseDataTooLarge());
  // The task can finish before the server notices the closed connection, so the loop is pumped
  // further.
  EXPECT_TRUE(testing::pumpUntil([&] { return closedByClient; }));
  // The slack of one more cap covers bytes written but not yet read, such as those in socket
  // buffers, when the client stops.
  EXPECT_LT(sent, 2 * kCap);
}

// A self-signed certificate and its key, made for the test.
struct SelfSigned {
  QTemporaryDir dir;
  QSslCertificate certificate;
  QSslKey key;
  // Needs the openssl program on the path. The -nodes option leaves the key without a passphrase,
  // so it can be read back directly. If the program is absent or fails, the files do not open and
  // the certificate stays null, which the test checks first.
  SelfSigned() {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=outside.test", "-days", "1",
                   "-keyout", dir.filePath("k.pem"), "-out", dir.filePath("c.pem")});
    openssl.waitForFinished(20000);
    QFile c(dir.filePath("c.pem")), k(dir.filePath("k.pem"));
    if (c.open(QIODevice::ReadOnly)) certificate = QSslCertificate(c.readAll());
    if (k.open(QIODevice::ReadOnly)) key = QSslKey(k.readAll(), QSsl::Rsa);
  }
};

TEST(CertificateRule, EveryHopOfARedirectIsJudgedByItsOwnHost) {
  SelfSigned tls;
  ASSERT_FALSE(tls.certificate.isNull());
  // The "outside" host: another loopback address that the exemption does not cover.
  QSslServer outside;
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(tls.certificate);
  config.setPrivateKey(tls.key);
  outside.setSslConfiguration(config);
  // Port 0 lets the system choose a free port; the redirect is built from serverPort() afterwards.
  ASSERT_TRUE(outside.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
  QObject::connect(&outside, &QTcpServer::pendingConnectionAvailable, [&] {
    while (QTcpSocket* s = outside.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
        s->readAll();
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        s->disconnectFromHost();
      });
    }
  });
  // The first hop: 127.0.0.1, exempt, sends the request on to the outside host.
  QTcpServer first;
  ASSERT_TRUE(first.listen(QHostAddress::LocalHost, 0));
  const QByteArray location = QStringLiteral("https://127.0.0.2:%1/").arg(outside.serverPort()).toUtf8();
  QObject::connect(&first, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = first.nextPendingConnection())
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, location] {
        s->readAll();
        // The empty body with its declared length completes this answer, so the client can follow
        // the redirect without waiting for the connection to close.
        s->write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
      });
  });

  state::Container container;
  state::Container::setGlobal(&container);
  struct Case {
    CertificateScope scope;
    bool allowInsecure;
    // Expected outcome of the whole request. The outside host gets through only with userContent
    // and the setting together, although the first hop is a loopback address in all three rows.
    bool passes;
  } cases[] = {{CertificateScope::panel, true, false},
               {CertificateScope::userContent, false, false},
               {CertificateScope::userContent, true, true}};
  for (const auto& c : cases) {
    AppSettingProps s;
    s.allowInsecureCertificate = c.allowInsecure;
    container.set(appSettingProvider, s);
    HttpClientOptions o;
    o.certificates = c.scope;
    // A new client for each row: the scope is given at construction, and a connection accepted in
    // one row cannot be reused in the next.
    HttpClient client(o);
    HttpRequest r;
    // The first hop is plain HTTP, so the only certificate to judge is that of the redirect's
    // target.
    r.path = QStringLiteral("http://127.0.0.1:%1/").arg(first.serverPort());
    auto result = testing::start(client.send(r));
    ASSERT_TRUE(testing::pumpUntil([&] { return result.done(); }, 10000));
    EXPECT_EQ(!result.error(), c.passes) << int(c.scope) << c.allowInsecure;
    if (c.passes && !result.error()) {
      EXPECT_EQ(result.value().raw, QByteArray("ok"));
    }
  }
  state::Container::setGlobal(nullptr);
}

}  // namespace
}  // namespace qor::panel
