// The main road through real nodes: a SOCKS5 node (microsocks) and an HTTP node
// (tinyproxy) on 127.0.0.1, and one node that was stopped, listed by the test
// panel's subscription and run by the stand-in engine. A request goes through the
// chosen node (the origin sees the node's own address), changing the node moves the
// next request, and the stopped node fails its delay test and its traffic. An
// added rule the profile has no target for is left out and shown to the user, and
// a configuration the engine refuses is shown with the engine's text.
//
// The application is put together in startApp() and reached through the few
// helpers below it, so that the road itself does not depend on how it is built.

#include <gtest/gtest.h>

#include <QTcpSocket>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "base/async.h"
#include "common/debouncer.h"
#include "engine/core_manager.h"
#include "l10n/app_localizations.h"
#include "engine/system/command_runner.h"
#include "engine/system/system_proxy.h"
#include "panel/panel_fixture.h"
#include "panel/profile_sync.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/proxy_groups_dao.h"
#include "storage/rules_dao.h"
#include "support/async_test.h"
#include "support/local_nodes.h"
#include "support/loopback.h"

using namespace qor;
using namespace qor::actions;
using qor::test::LocalNode;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

using qor::test::freePort;
using qor::test::Origin;

// A start of the run as a press of the connect button leads to it, not awaited.
void startRun(SetupAction& setup) {
  async::spawn([&setup]() -> QCoro::Task<> { co_await setup.updateStatus(true); });
}

QString binDir() { return qEnvironmentVariable("QOR_BIN_DIR", QCoreApplication::applicationDirPath()); }

class NodesRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LocalNode::available()) GTEST_SKIP() << "microsocks and tinyproxy are not installed (scripts/setup.sh)";
    ASSERT_TRUE(socksNode.start());
    ASSERT_TRUE(httpNode.start());
    ASSERT_TRUE(stoppedNode.start());
    stoppedNode.stop();
    setCurrentPlatformForTests(SupportPlatform::Linux);
    engine::setCommandRunner(&recorder);
    driver = std::make_unique<engine::GnomeSystemProxy>(recorder);
    engine::setSystemProxyDriver(driver.get());
    mixedPort = freePort();
    container.update(state::patchClashConfigProvider, [this](ClashConfig p) {
      p.mixedPort = mixedPort;
      return p;
    });
  }
  void TearDown() override {
    if (actions) runTask(actions->closeEngine());
    // The shared debouncer outlives the actions: what they left pending must not
    // run into them once they are gone.
    for (FunctionTag tag : {FunctionTag::applyProfile, FunctionTag::changeProxy, FunctionTag::updateStatus,
                            FunctionTag::updateConfig, FunctionTag::updateGroups, FunctionTag::updateDelay})
      debouncer().cancel(tag);
    actions.reset();
    if (database) runTask(database->close());
    engine::setSystemProxyDriver(nullptr);
    engine::setCommandRunner(nullptr);
    setCurrentPlatformForTests(std::nullopt);
  }

  // The subscription profile the panel serves: the three nodes in one group.
  void serveProfile(const QString& extraRules = {}) {
    auto node = [](const char* name, const LocalNode& n) {
      return QStringLiteral("  - {name: %1, type: %2, server: 127.0.0.1, port: %3}\n")
          .arg(QString::fromUtf8(name), n.type())
          .arg(n.port());
    };
    const QString yaml =
        QStringLiteral("mixed-port: 7890\nmode: rule\nproxies:\n") + node("socks-node", socksNode) +
        node("http-node", httpNode) + node("stopped-node", stoppedNode) +
        QStringLiteral(
            "proxy-groups:\n  - {name: PROXY, type: select, proxies: [socks-node, http-node, stopped-node]}\n"
            "rules:\n") +
        extraRules + QStringLiteral("  - MATCH,PROXY\n");
    panelProcess.control("PUT", QStringLiteral("/_control/subscription"), yaml.toUtf8());
  }

  // --- How the application is built and driven --------------------------------
  void startApp() {
    AppActions::Options o;
    o.coreExecutable = binDir() + QStringLiteral("/QorCore");
    o.socketBaseDir = home.path();
    const QString path = home.filePath(QStringLiteral("database.sqlite"));
    database = std::make_unique<Database>(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                                                          []() -> QCoro::Task<bool> { co_return true; },
                                                          []() -> QCoro::Task<void> { co_return; }});
    o.database = database.get();
    actions = std::make_unique<AppActions>(container, std::move(o));
    actions->env().lastSetupState = [this] { return lastSetup; };
    actions->env().setLastSetupState = [this](SetupState s) { lastSetup = std::move(s); };
    actions->env().notify = [this](const QString& text) { notices << text; };
    runTask(actions->start());
  }
  void signInAndImport() {
    ASSERT_TRUE(runTask(panel::ConfigService::instance().checkAvailability()));
    runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    runTask(actions->connectEngine());
    ASSERT_TRUE(actions->core().isInitialized());
    container.set(state::initProvider, true);
    runTask(panel::SubscriptionProfileSync::importOrUpdateNodes());
  }
  void connectProxy() {
    startRun(actions->setup());
    ASSERT_TRUE(spinUntil([&] { return container.read(state::isStartProvider); }, 5000));
  }
  void choose(const QString& group, const QString& node) {
    runTask(actions->proxies().updateCurrentSelectedMap(group, node));
    runTask(actions->proxies().changeProxy(group, node));
  }
  engine::CoreController& engineCalls() { return actions->manager().controller(); }
  // ------------------------------------------------------------------------------

  // A plain HTTP request to the origin through the mixed port; the answer's body,
  // empty when the request failed.
  QByteArray fetch() {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, mixedPort);
    if (!s.waitForConnected(3000)) return {};
    const quint16 o = origin.server.serverPort();
    s.write(QStringLiteral("GET http://127.0.0.1:%1/ HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n\r\n").arg(o).toUtf8());
    QByteArray answer;
    spinUntil(
        [&] {
          answer += s.readAll();
          return answer.endsWith("hello") || s.state() != QAbstractSocket::ConnectedState;
        },
        5000);
    if (!answer.startsWith("HTTP/1.1 200")) return {};
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
  }

  LocalNode socksNode{LocalNode::Kind::socks5, QStringLiteral("127.0.0.2")};
  LocalNode httpNode{LocalNode::Kind::http, QStringLiteral("127.0.0.3")};
  LocalNode stoppedNode{LocalNode::Kind::socks5, QStringLiteral("127.0.0.4")};
  panel::testing::TestPanelProcess panelProcess;
  QTemporaryDir home;
  panel::testing::PanelEnvironment env{
      std::vector<QString>{panelProcess.origin() + QStringLiteral("/oss/config/qor.json")}, panelProcess.origin()};
  engine::RecordingRunner recorder;
  std::unique_ptr<engine::GnomeSystemProxy> driver;
  state::Container container;
  std::unique_ptr<Database> database;
  std::unique_ptr<AppActions> actions;
  std::optional<SetupState> lastSetup;
  quint16 mixedPort = 0;
  Origin origin;
  QStringList notices;
};

}  // namespace

TEST_F(NodesRoad, RequestsGoThroughTheChosenNodeAndAStoppedNodeFails) {
  serveProfile();
  startApp();
  signInAndImport();
  connectProxy();

  // The group's first member carries the first request.
  EXPECT_EQ(fetch(), QByteArray("hello"));
  ASSERT_FALSE(origin.peers.isEmpty());
  EXPECT_EQ(origin.peers.last(), socksNode.outgoing());

  choose(QStringLiteral("PROXY"), QStringLiteral("http-node"));
  QTcpSocket held;  // an open request, so that the engine still lists its connection
  held.connectToHost(QHostAddress::LocalHost, mixedPort);
  ASSERT_TRUE(held.waitForConnected(3000));
  held.write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\n\r\n").arg(origin.server.serverPort()).toUtf8());
  ASSERT_TRUE(spinUntil([&] { return held.bytesAvailable() > 0; }, 5000));
  EXPECT_TRUE(held.readAll().startsWith("HTTP/1.1 200"));
  EXPECT_EQ(origin.peers.last(), httpNode.outgoing());
  const std::vector<TrackerInfo> open = runTask(engineCalls().getConnections());
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].chains, (std::vector<QString>{QStringLiteral("http-node"), QStringLiteral("PROXY")}));
  EXPECT_EQ(open[0].rule, QStringLiteral("Match"));
  EXPECT_EQ(fetch(), QByteArray("hello"));
  EXPECT_EQ(origin.peers.last(), httpNode.outgoing());

  const QString testUrl = QStringLiteral("http://127.0.0.1:%1/").arg(origin.server.serverPort());
  EXPECT_GE(runTask(engineCalls().getDelay(testUrl, QStringLiteral("socks-node"))).value.value_or(-1), 1);
  EXPECT_EQ(runTask(engineCalls().getDelay(testUrl, QStringLiteral("stopped-node"))).value, -1);

  choose(QStringLiteral("PROXY"), QStringLiteral("stopped-node"));
  const auto seen = origin.peers.size();
  EXPECT_EQ(fetch(), QByteArray());
  EXPECT_EQ(origin.peers.size(), seen);
}

// An added rule naming a group the subscription does not have would make the
// engine refuse the whole profile; it is left out, the user is told which rule and
// why, and the rest of the profile runs.
TEST_F(NodesRoad, AnAddedRuleWithAnUnknownTargetIsLeftOutAndShown) {
  serveProfile();
  startApp();
  ASSERT_GT(runTask(RulesDao(*database).putGlobalRule(Rule::parse(QStringLiteral("DOMAIN,gone.example,Vanished")))), 0);
  signInAndImport();
  EXPECT_EQ(notices, QStringList{QStringLiteral("DOMAIN,gone.example,Vanished: ") +
                                 l10n().invalidPolicy(QStringLiteral("Vanished"))});
  ASSERT_FALSE(container.read(state::groupsProvider).empty());
  connectProxy();
  EXPECT_EQ(fetch(), QByteArray("hello"));
  EXPECT_EQ(origin.peers.last(), socksNode.outgoing());
}

// A configuration the engine refuses (here the user's own profile with a group
// that has no members) fails the apply with the engine's text, which the user sees.
TEST_F(NodesRoad, AConfigurationTheEngineRefusesIsShownWithTheEnginesText) {
  serveProfile();
  startApp();
  signInAndImport();
  ASSERT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
  auto profile = container.read(currentProfileProvider);
  ASSERT_TRUE(profile);
  profile->overwriteType = OverwriteType::custom;
  runTask(actions->profiles().putProfile(*profile));
  ProxyGroup empty;
  empty.profileId = profile->id;
  empty.name = QStringLiteral("Empty");
  empty.proxies = std::vector<QString>{};
  Batch batch;
  ProxyGroupsDao(*database).setAllWithBatch(profile->id, batch, {empty});
  runTask(database->runBatch(std::move(batch)));
  EXPECT_FALSE(runTask(actions->setup().applyProfile(true)));
  EXPECT_EQ(notices.filter(QStringLiteral("proxy group Empty: `use` or `proxies` missing")).size(), 1)
      << notices.join('\n').toStdString();
}
