// The engine control against the real stand-in engine on a private socket.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "base/clock.h"
#include "engine/core_manager.h"
#include "engine/engine_log.h"
#include "storage/config_encrypt.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using namespace qor::engine;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

QString standInPath() {
  const QByteArray dir = qgetenv("QOR_BIN_DIR");
  return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)) +
         QStringLiteral("/QorCore");
}

using qor::test::freePort;
using qor::test::Origin;

class StandInEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogSink(
        [this](LogLevel level, const QString& line) { logged << QStringLiteral("%1 %2").arg(int(level)).arg(line); });
    mixedPort = freePort();
    openPort = listener.listen(QHostAddress::LocalHost, 0) ? listener.serverPort() : 0;
    closedPort = freePort();
    manager = std::make_unique<CoreManager>(standInPath(), home.path());
    manager->process().setRestartDelay(100);
    manager->events().addListener(&events);
    events.log = [this](const Log& d) { logEvents << d.payload; };
    events.crash = [this](const QString& c) { crashes << c; };
    events.request = [this](const TrackerInfo& t) { requestEvents.push_back(t); };
    events.geoUpdate = [this](const GeoUpdateEvent& g) { geo.push_back(g); };
    runTask(manager->process().start());
    ASSERT_TRUE(manager->ipc().isConnected());
  }
  void TearDown() override {
    runTask(manager->process().close());
    manager.reset();
    setLogSink({});
  }

  CoreController& core() { return manager->controller(); }

  void initArguments() {
    core().setInitArguments([this] { return InitParams{home.path(), 14}; });
  }

  // Plain YAML, as a hand-written file would be.
  void writeConfig(const QString& extra = {}) {
    QFile f(home.path() + QStringLiteral("/config.yaml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(configText(extra).toUtf8());
  }

  QString configText(const QString& extra = {}) const {
    return QStringLiteral(R"(mixed-port: %1
mode: rule
proxies:
  - {name: open, type: ss, server: 127.0.0.1, port: %2}
  - {name: closed, type: vmess, server: 127.0.0.1, port: %3}
  - {name: stuck, type: trojan, server: 127.0.0.1, port: 9, x-stand-in-delay: hang}
proxy-groups:
  - {name: Auto, type: url-test, proxies: [open, closed], url: "http://probe.test/"}
  - {name: Main, type: select, proxies: [Auto, closed, DIRECT]}
rules:
  - DOMAIN-SUFFIX,example.test,Main
  - MATCH,DIRECT
%4)")
        .arg(mixedPort)
        .arg(openPort)
        .arg(closedPort)
        .arg(extra);
  }

  void setUpEngine() {
    initArguments();
    writeConfig();
    ASSERT_EQ(runTask(core().setupConfig(SetupParams{{{"Main", "closed"}}, "http://t/"})), "");
  }

  QTemporaryDir home;
  QTcpServer listener;
  quint16 mixedPort = 0, openPort = 0, closedPort = 0;
  std::unique_ptr<CoreManager> manager;
  CoreEventCallbacks events;
  QStringList logged, logEvents, crashes;
  std::vector<GeoUpdateEvent> geo;
  std::vector<TrackerInfo> requestEvents;
};

Group groupNamed(const ProxiesData& data, const QString& name) {
  for (const Group& g : groupsOf(data))
    if (g.name == name) return g;
  ADD_FAILURE() << "no group " << name.toStdString();
  return {};
}

QStringList memberNames(const Group& g) {
  QStringList out;
  for (const Proxy& p : g.all) out << p.name;
  return out;
}

ChangeProxyParams choose(const char* group, const char* proxy) { return {group, proxy}; }

}  // namespace

TEST_F(StandInEngine, NotInitializedEngineIsInitialisedAndAskedOnceMore) {
  writeConfig();
  try {
    runTask(core().setupConfig(SetupParams{{}, "u"}));
    FAIL() << "an engine that was never initialised must refuse";
  } catch (const CoreMethodException& e) {
    EXPECT_EQ(e.code(), "not_initialized");
  }
  initArguments();
  EXPECT_EQ(runTask(core().setupConfig(SetupParams{{}, "u"})), "");
}

TEST_F(StandInEngine, LoadsTheConfigurationAndReportsNestedGroupsAndSelections) {
  setUpEngine();
  const ProxiesData p = runTask(core().getProxies());
  EXPECT_EQ(p.all, (std::vector<QString>{"GLOBAL", "Auto", "Main", "DIRECT", "REJECT", "open", "closed", "stuck"}));
  const std::vector<Group> groups = groupsOf(p);
  QStringList names;
  for (const Group& g : groups) names << g.name;
  EXPECT_EQ(names, (QStringList{"GLOBAL", "Auto", "Main"}));
  const struct {
    const char* name;
    GroupType type;
    QStringList members;
    const char* now;
  } cases[] = {
      {"Auto", GroupType::URLTest, {"open", "closed"}, "open"},
      {"Main", GroupType::Selector, {"Auto", "closed", "DIRECT"}, "closed"},  // from selected-map
      // As the engine builds it: the built-ins, the proxies, then the groups; DIRECT chosen.
      {"GLOBAL", GroupType::Selector, {"DIRECT", "REJECT", "open", "closed", "stuck", "Auto", "Main"}, "DIRECT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Group g = groupNamed(p, c.name);
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(memberNames(g), c.members);
    EXPECT_EQ(g.now, QString::fromUtf8(c.now));
  }
  EXPECT_EQ(groupNamed(p, "Auto").testUrl, QStringLiteral("http://probe.test/"));
  // Members carry their own kind; a nested group is a member with its own choice.
  const Group main = groupNamed(p, "Main");
  ASSERT_EQ(main.all.size(), 3u);
  EXPECT_EQ(main.all[0], (Proxy{"Auto", "URLTest", QStringLiteral("open")}));
  EXPECT_EQ(main.all[1], (Proxy{"closed", "Vmess", std::nullopt}));
  EXPECT_EQ(groupNamed(p, "Auto").all[0].type, "Shadowsocks");

  const struct {
    const char* group;
    const char* proxy;
    const char* nowAfter;
  } changes[] = {
      {"Main", "Auto", "Auto"}, {"Auto", "closed", "closed"}, {"Auto", "", "open"}, {"GLOBAL", "Main", "Main"}};
  for (const auto& c : changes) {
    SCOPED_TRACE(std::string(c.group) + "=" + c.proxy);
    EXPECT_TRUE(runTask(core().changeProxy(choose(c.group, c.proxy))));
    EXPECT_EQ(groupNamed(runTask(core().getProxies()), c.group).now, QString::fromUtf8(c.nowAfter));
  }
  EXPECT_THROW(runTask(core().changeProxy(choose("Main", "nope"))), CoreMethodException);
}

TEST_F(StandInEngine, ReadsConfigurationFilesInTheEncryptedFormTheApplicationStores) {
  initArguments();
  writeEncryptedConfigFile(home.path() + QStringLiteral("/config.yaml"), configText());
  const QString profile = home.path() + QStringLiteral("/profiles/7.yaml");
  writeEncryptedConfigFile(profile, configText(QStringLiteral("allow-lan: true")));
  QFile stored(profile);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  ASSERT_FALSE(stored.readAll().contains("proxies"));  // not readable as it rests

  ASSERT_EQ(runTask(core().setupConfig(SetupParams{{{"Main", "Auto"}}, "http://t/"})), "");
  EXPECT_EQ(groupNamed(runTask(core().getProxies()), "Main").now, QStringLiteral("Auto"));

  const Json read = runTask(core().getConfig(profile));
  EXPECT_EQ(read["mixed-port"], mixedPort);
  EXPECT_EQ(read["allow-lan"], true);
  ASSERT_TRUE(read["proxy-groups"].is_array());
  EXPECT_EQ(read["proxy-groups"][1]["name"], "Main");
}

TEST_F(StandInEngine, DelayTestsTimeATcpConnectionToTheProxy) {
  setUpEngine();
  const struct {
    const char* proxy;
    bool measured;
  } cases[] = {{"open", true}, {"Auto", true}, {"closed", false}, {"Main", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxy);
    const Delay d = runTask(core().getDelay("http://t/", c.proxy));
    EXPECT_EQ(d.name, c.proxy);
    EXPECT_EQ(d.url, "http://t/");
    ASSERT_TRUE(d.value);
    if (c.measured) {
      EXPECT_GE(*d.value, 1);
    } else {
      EXPECT_EQ(*d.value, -1);
    }
  }
}

TEST_F(StandInEngine, AHangingDelayTestEndsAtTheSixSecondLimit) {
  setUpEngine();
  ScopedVirtualClock vc;
  std::optional<Delay> result;
  auto task = async::spawn([&]() -> QCoro::Task<> { result = co_await core().getDelay("http://t/", "stuck"); });
  ASSERT_TRUE(spinUntil([&] { return manager->client().inFlight() == 1; }));
  spinUntil([] { return false; }, 200);  // the engine has the request and does not answer
  vc->advance(5999);
  EXPECT_FALSE(result);
  vc->advance(1);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (Delay{"stuck", "http://t/", -1}));
  EXPECT_EQ(manager->client().inFlight(), 0u);
}

TEST_F(StandInEngine, ReportsConnectionsAndTrafficOfRealProxiedRequests) {
  setUpEngine();
  Origin origin;
  const quint16 o = origin.server.serverPort();
  const QByteArray get = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const struct {
    const char* kind;
    std::vector<QByteArray> steps;  // each written after the previous answer
  } cases[] = {
      {"HTTP", {QStringLiteral("GET http://127.0.0.1:%1/x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").arg(o).toUtf8()}},
      {"HTTPS", {QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\n\r\n").arg(o).toUtf8(), get}},
      {"Socks5",
       {QByteArray("\x05\x01\x00", 3),
        QByteArray("\x05\x01\x00\x01\x7f\x00\x00\x01", 8) + QByteArray(1, char(o >> 8)) + QByteArray(1, char(o & 0xff)),
        get}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, mixedPort);
    ASSERT_TRUE(spinUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    QByteArray received;
    for (const auto& step : c.steps) {
      client.write(step);
      received.clear();
      ASSERT_TRUE(spinUntil([&] {
        received += client.readAll();
        return !received.isEmpty();
      }));
    }
    ASSERT_TRUE(spinUntil([&] {
      received += client.readAll();
      return received.endsWith("hello");
    }));

    const std::vector<TrackerInfo> list = runTask(core().getConnections());
    ASSERT_EQ(list.size(), 1u);
    const TrackerInfo& conn = list[0];
    EXPECT_EQ(conn.metadata.host, "127.0.0.1");
    EXPECT_EQ(conn.metadata.destinationPort, QString::number(o));
    EXPECT_EQ(conn.chains, std::vector<QString>{"DIRECT"});
    EXPECT_EQ(conn.rule, "Match");
    EXPECT_TRUE(conn.start.isValid());
    EXPECT_GE(conn.upload, get.size());
    EXPECT_GE(conn.download, 43);
    // The engine announced the connection as it opened.
    ASSERT_TRUE(spinUntil([&] { return !requestEvents.empty() && requestEvents.back().id == conn.id; }));
    EXPECT_EQ(requestEvents.back().metadata.destinationPort, conn.metadata.destinationPort);

    const Traffic sample = runTask(core().getTraffic(false));
    EXPECT_GT(sample.up, 0);
    EXPECT_GT(sample.down, 0);
    EXPECT_EQ(runTask(core().getTraffic(false)), Traffic{});
    EXPECT_EQ(runTask(core().getTraffic(true)), Traffic{});  // DIRECT only

    EXPECT_TRUE(runTask(core().closeConnection(conn.id)));
    EXPECT_TRUE(spinUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(runTask(core().getConnections()).empty());
    EXPECT_FALSE(runTask(core().closeConnection(conn.id)));
  }
  EXPECT_GE(runTask(core().getTotalTraffic(false)).down, 3 * 43);
}

TEST_F(StandInEngine, SendsLogEventsAfterStartLogAndGeoUpdateEvents) {
  setUpEngine();
  core().startLog();
  EXPECT_TRUE(runTask(core().changeProxy(choose("Main", "Auto"))));
  ASSERT_TRUE(spinUntil([&] { return !logEvents.isEmpty(); }));
  EXPECT_EQ(logEvents.first(), "group Main now uses Auto");
  core().stopLog();
  EXPECT_TRUE(runTask(core().changeProxy(choose("Main", "closed"))));
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(logEvents.size(), 1);

  EXPECT_EQ(runTask(core().updateGeoData("GEOIP")), "");
  ASSERT_TRUE(spinUntil([&] { return geo.size() == 2; }));
  EXPECT_TRUE(geo[0].updating);
  EXPECT_FALSE(geo[1].updating);
  EXPECT_EQ(geo[1].type, "GEOIP");
}

TEST_F(StandInEngine, ValidatesConfigurationBytesWithTheReadersErrorText) {
  const struct {
    const char* yaml;
    const char* errorContains;  // empty: valid
  } cases[] = {
      {"proxies: [a, b\n", "line"},
      {"mixed-port: 1\n  bad: : indent\n", "line"},
      {"proxy-groups:\n  - {name: G, type: select, proxies: [ghost]}\n", "proxy ghost not found"},
      {"proxy-groups:\n  - {name: G, type: teleport, proxies: []}\n", "unsupported type"},
      {"proxies:\n  - {name: a, type: ss, server: h, port: 1}\nproxy-groups:\n  - {name: G, type: select, proxies: "
       "[a]}\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaml);
    const QString err = runTask(core().validateConfigBytes(QByteArray(c.yaml)));
    if (*c.errorContains) {
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.errorContains))) << err.toStdString();
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

// What the engine refuses, it refuses here too, with the engine's kind of text; what
// it accepts (rule keywords in any letter case, commas inside a regex) loads.
TEST_F(StandInEngine, RefusesWhatTheEngineRefuses) {
  const QString head = QStringLiteral("proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n");
  const struct {
    const char* body;
    const char* errorContains;  // empty: loads
  } cases[] = {
      {"rules:\n  - TELEPORT,x,a\n", "rules[0] [TELEPORT,x,a] error: unsupported rule type: TELEPORT"},
      {"rules:\n  - DOMAIN,x.test,ghost\n", "rules[0] [DOMAIN,x.test,ghost] error: proxy [ghost] not found"},
      {"rules:\n  - DOMAIN,x.test,a\n  - MATCH,nowhere\n", "rules[1] [MATCH,nowhere] error: proxy [nowhere] not found"},
      {"rules:\n  - RULE-SET,ads,REJECT\n", "rule set [ads] not found"},
      {"proxy-groups:\n  - {name: G, type: Select, proxies: [a]}\n", "proxy group G: unsupported type: Select"},
      {"proxy-groups:\n  - {name: G, type: URL-TEST, proxies: [a]}\n", "unsupported type: URL-TEST"},
      {"proxy-groups:\n  - {name: G, type: select, proxies: []}\n", "proxy group G: `use` or `proxies` missing"},
      {"proxy-groups:\n  - {name: G, type: select}\n", "`use` or `proxies` missing"},
      {"proxy-groups:\n  - {name: G, type: select, use: [p]}\n", "proxy provider p not found"},
      {"proxy-groups:\n  - {name: a, type: select, proxies: [DIRECT]}\n", "the duplicate name"},
      {"proxies:\n  - {name: b, type: teleport, server: h, port: 1}\n", "unsupport proxy type: teleport"},
      {"proxies:\n  - {name: b, type: socks5, server: h, port: 70000}\n", "proxy b: port 70000 is out of range"},
      {"proxies:\n  - {name: b, type: socks5, server: h, port: -5}\n", "proxy b: port -5 is out of range"},
      // Accepted as the engine accepts them.
      {"rules:\n  - domain-suffix,x.test,a\n  - Match,a\n", ""},
      {"rules:\n  - DOMAIN-REGEX,^(a|b){1,2}\\.test$,a\n  - PROCESS-NAME-REGEX,x{1,3},DIRECT\n", ""},
      {"rules:\n  - IP-CIDR,10.0.0.0/8,a, no-resolve\n  - AND,((DOMAIN,x.test),(NETWORK,TCP)),REJECT-DROP\n", ""},
      {"rules:\n  - DST-PORT,25,PASS\n  - GEOIP,LAN,COMPATIBLE\n  - MATCH,GLOBAL\n", ""},
      {"proxy-groups:\n  - {name: G, type: load-balance, include-all: true}\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    QString body = QString::fromUtf8(c.body);
    const QString yaml = body.startsWith(QLatin1String("proxies:")) ? body : head + body;
    const QString err = runTask(core().validateConfigBytes(yaml.toUtf8()));
    if (*c.errorContains) {
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.errorContains))) << err.toStdString();
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST_F(StandInEngine, GroupsReportTheirNowAndTestUrlAsTheEngineDoes) {
  initArguments();
  QFile f(home.path() + QStringLiteral("/config.yaml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral(R"(mixed-port: %1
proxies:
  - {name: a, type: socks5, server: 127.0.0.1, port: 1}
  - {name: b, type: http, server: 127.0.0.1, port: 2}
proxy-groups:
  - {name: Auto, type: url-test, proxies: [a, b]}
  - {name: Balance, type: load-balance, proxies: [a, b]}
  - {name: Chain, type: relay, proxies: [a, b]}
  - {name: Pick, type: select, proxies: [b, a]}
)")
              .arg(mixedPort)
              .toUtf8());
  f.close();
  ASSERT_EQ(runTask(core().setupConfig(SetupParams{{}, "http://t/"})), "");
  const ProxiesData p = runTask(core().getProxies());
  const struct {
    const char* name;
    std::optional<QString> now;
    std::optional<QString> testUrl;
  } cases[] = {
      {"Auto", QStringLiteral("a"), QStringLiteral("https://www.gstatic.com/generate_204")},
      {"Balance", std::nullopt, QStringLiteral("https://www.gstatic.com/generate_204")},
      {"Chain", std::nullopt, std::nullopt},
      {"Pick", QStringLiteral("b"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.proxies.get(QString::fromUtf8(c.name))->contains("now"), c.now.has_value());
    // Read as no selection, without complaint.
    const Group g = groupNamed(p, QString::fromUtf8(c.name));
    EXPECT_EQ(g.now, c.now);
    EXPECT_EQ(g.testUrl, c.testUrl);
  }
  EXPECT_THROW(runTask(core().changeProxy(choose("Balance", "b"))), CoreMethodException);
}

// A configuration with its own GLOBAL group (the landing proxy writes one) orders
// GLOBAL itself; it is still listed once.
TEST_F(StandInEngine, AGlobalGroupOfTheConfigurationIsGlobal) {
  initArguments();
  QFile f(home.path() + QStringLiteral("/config.yaml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("mixed-port: %1\nproxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
                         "  - {name: b, type: http, server: 127.0.0.1, port: 2}\n"
                         "proxy-groups:\n  - {name: GLOBAL, type: select, proxies: [b, a, DIRECT]}\n")
              .arg(mixedPort)
              .toUtf8());
  f.close();
  ASSERT_EQ(runTask(core().setupConfig(SetupParams{{}, "http://t/"})), "");
  const ProxiesData p = runTask(core().getProxies());
  EXPECT_EQ(std::count(p.all.begin(), p.all.end(), QStringLiteral("GLOBAL")), 1);
  const Group global = groupNamed(p, QStringLiteral("GLOBAL"));
  EXPECT_EQ(memberNames(global), (QStringList{"b", "a", "DIRECT"}));
  EXPECT_EQ(global.now, QStringLiteral("b"));
  EXPECT_TRUE(runTask(core().changeProxy(choose("GLOBAL", "a"))));
  EXPECT_EQ(groupNamed(runTask(core().getProxies()), QStringLiteral("GLOBAL")).now, QStringLiteral("a"));
  EXPECT_THROW(runTask(core().changeProxy(choose("GLOBAL", "REJECT"))), CoreMethodException);
}

// Connections name the matched rule as the engine does; global and direct mode name none.
TEST_F(StandInEngine, ConnectionsNameTheMatchedRule) {
  initArguments();
  Origin origin;
  const quint16 o = origin.server.serverPort();
  const struct {
    const char* mode;
    const char* rule;
    const char* host;
    const char* name;
    const char* payload;
  } cases[] = {
      {"rule", "DOMAIN,localhost,DIRECT", "localhost", "Domain", "localhost"},
      {"rule", "domain-suffix,localhost,DIRECT", "localhost", "DomainSuffix", "localhost"},
      {"rule", "DOMAIN-KEYWORD,calho,DIRECT", "localhost", "DomainKeyword", "calho"},
      {"rule", "IP-CIDR,127.0.0.0/8,DIRECT,no-resolve", "127.0.0.1", "IPCIDR", "127.0.0.0/8"},
      {"rule", "GEOIP,LAN,DIRECT", "127.0.0.1", "GeoIP", "LAN"},
      {"rule", "DOMAIN,elsewhere.test,REJECT", "127.0.0.1", "Match", ""},
      {"global", "DOMAIN,localhost,DIRECT", "localhost", "", ""},
      {"direct", "DOMAIN,localhost,DIRECT", "localhost", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.rule);
    QFile f(home.path() + QStringLiteral("/config.yaml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("mixed-port: %1\nmode: %2\nrules:\n  - %3\n  - MATCH,DIRECT\n")
                .arg(mixedPort)
                .arg(QString::fromUtf8(c.mode), QString::fromUtf8(c.rule))
                .toUtf8());
    f.close();
    ASSERT_EQ(runTask(core().setupConfig(SetupParams{{}, "http://t/"})), "");
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, mixedPort);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(QStringLiteral("CONNECT %1:%2 HTTP/1.1\r\n\r\n").arg(QString::fromUtf8(c.host)).arg(o).toUtf8());
    QByteArray answer;
    ASSERT_TRUE(spinUntil([&] {
      answer += client.readAll();
      return answer.contains("\r\n\r\n");
    }));
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
    const std::vector<TrackerInfo> list = runTask(core().getConnections());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].rule, QString::fromUtf8(c.name));
    EXPECT_EQ(list[0].rulePayload, QString::fromUtf8(c.payload));
    runTask(core().closeConnections());
  }
}

TEST_F(StandInEngine, AKilledEngineFailsTheCallInFlightAndIsRestarted) {
  setUpEngine();
  const int revision = manager->process().revision();
  std::optional<QString> failure;
  auto task = async::spawn([&]() -> QCoro::Task<> {
    try {
      co_await core().getDelay("http://t/", "stuck");
    } catch (const CoreMethodException& e) {
      failure = e.code();
    }
  });
  ASSERT_TRUE(spinUntil([&] { return manager->client().inFlight() == 1; }));
  ::kill(pid_t(manager->process().processId()), SIGKILL);
  ASSERT_TRUE(spinUntil([&] { return failure.has_value(); }));
  EXPECT_EQ(*failure, "transport_disconnected");
  ASSERT_TRUE(spinUntil([&] { return !crashes.isEmpty(); }));
  EXPECT_TRUE(crashes.first().startsWith("engine crashed")) << crashes.first().toStdString();

  ASSERT_TRUE(spinUntil([&] { return manager->process().revision() == revision + 1 && manager->ipc().isConnected(); }));
  // The new engine starts uninitialised: the set-up initialises it on the way.
  EXPECT_EQ(runTask(core().setupConfig(SetupParams{{}, "u"})), "");
  EXPECT_EQ(groupNamed(runTask(core().getProxies()), "Main").now, QStringLiteral("Auto"));
}

TEST_F(StandInEngine, CrashCallEndsTheProcessAndIsReportedAsAnEvent) {
  setUpEngine();
  EXPECT_TRUE(runTask(core().crash()));
  ASSERT_TRUE(spinUntil([&] { return !crashes.isEmpty(); }));
  EXPECT_TRUE(logged.filter("[QorCore] crash requested").size() == 1) << logged.join("\n").toStdString();
  EXPECT_EQ(logged.filter("[QorCore]").first().left(1), QString::number(int(LogLevel::warning)));
}

TEST_F(StandInEngine, RefusesAClientOfAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  // Open the directory and the socket so that only the peer check stands in the way.
  const QString path = manager->ipc().socketPath();
  ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(11);
    char b;
    ::_exit(::read(fd, &b, 1) == 0 ? 0 : 12);  // closed by the server without a word
  }
  int status = -1;
  ASSERT_TRUE(spinUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(manager->ipc().isConnected());
  EXPECT_EQ(logged.filter("refused a connection from user id 65534").size(), 1);
  EXPECT_TRUE(runTask(core().setTestUrl("http://t/")));
}

// After each crash the lifecycle waits longer before the next start: 1 s, doubling
// up to 30 s. Measured on the virtual clock over seven crashes in a row.
TEST(EngineRestartDelay, GrowsAfterEachCrashUpToItsLimit) {
  ScopedVirtualClock vc;
  QTemporaryDir home;
  CoreManager manager(standInPath(), home.path());
  manager.process().setRestartDelay(1000);
  int crashes = 0;
  QObject::connect(&manager.process(), &CoreProcess::crashed, [&](const QString&) { ++crashes; });
  runTask(manager.process().start());
  ASSERT_TRUE(manager.ipc().isConnected());

  std::vector<std::int64_t> waits;
  for (int i = 0; i < 7; ++i) {
    const int revision = manager.process().revision();
    ASSERT_EQ(::kill(pid_t(manager.process().processId()), SIGKILL), 0);
    ASSERT_TRUE(spinUntil([&] { return crashes == i + 1; }));
    std::int64_t waited = 0;
    while (manager.process().revision() == revision && waited <= 60'000) {
      vc->advance(100);
      waited += 100;
    }
    waits.push_back(waited);
    ASSERT_TRUE(spinUntil([&] { return manager.ipc().isConnected() && manager.process().isRunning(); }));
  }
  EXPECT_EQ(waits, (std::vector<std::int64_t>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
  runTask(manager.process().close());
}
