// The main road with the real pieces: the local test panel, the stand-in engine, a
// temporary home and the recording command runner. Sign in, download the panel
// subscription profile, connect through the debounce, send a request through the
// mixed port, change a proxy, disconnect; and a start that finds the marker of a
// run that died mid-connection.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "engine/core_manager.h"
#include "engine/system/command_runner.h"
#include "engine/system/proxy_manager.h"
#include "engine/system/system_proxy.h"
#include "panel/panel_fixture.h"
#include "panel/profile_sync.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using namespace qor::actions;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

using qor::test::freePort;
using qor::test::Origin;

// A plain HTTP request sent through the engine's mixed port; the answer's body.
QByteArray fetchThroughProxy(QTcpSocket& s, quint16 proxyPort, quint16 originPort) {
  s.connectToHost(QHostAddress::LocalHost, proxyPort);
  if (!s.waitForConnected(3000)) return {};
  s.write(QStringLiteral("GET http://127.0.0.1:%1/ HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n\r\n").arg(originPort).toUtf8());
  QByteArray answer;
  spinUntil([&] {
    answer += s.readAll();
    return answer.endsWith("hello");
  }, 5000);
  return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// Whether anything accepts a TCP connection on the port.
bool accepts(quint16 port) {
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, port);
  return probe.waitForConnected(1000);
}

QString binDir() { return qEnvironmentVariable("QOR_BIN_DIR", QCoreApplication::applicationDirPath()); }

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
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
    actions.reset();
    if (database) runTask(database->close());
    engine::setSystemProxyDriver(nullptr);
    engine::setCommandRunner(nullptr);
    setCurrentPlatformForTests(std::nullopt);
  }

  void makeActions() {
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
    runTask(actions->start());
  }

  bool proxySetRecorded() const {
    for (const auto& c : recorder.calls())
      if (c.arguments.contains(QStringLiteral("mode")) && c.arguments.contains(QStringLiteral("manual"))) return true;
    return false;
  }
  bool proxyClearRecorded() const {
    for (const auto& c : recorder.calls())
      if (c.arguments.contains(QStringLiteral("mode")) && c.arguments.contains(QStringLiteral("none"))) return true;
    return false;
  }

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
};

}  // namespace

TEST_F(MainRoad, SignInConnectBrowseSwitchDisconnect) {
  makeActions();
  ASSERT_TRUE(runTask(panel::ConfigService::instance().checkAvailability()));
  runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  runTask(actions->connectEngine());
  ASSERT_TRUE(actions->core().isInitialized());
  container.set(state::initProvider, true);

  const Profile profile = runTask(panel::SubscriptionProfileSync::importOrUpdateNodes());
  EXPECT_EQ(profile.id, kSubscriptionProfileId);
  EXPECT_EQ(container.read(state::currentProfileIdProvider), kSubscriptionProfileId);
  ASSERT_FALSE(container.read(state::groupsProvider).empty());
  EXPECT_TRUE(container.read(dashboardCanConnectProvider));

  actions->setup().updateStatusDebounce(true);
  ASSERT_TRUE(spinUntil([&] { return container.read(state::isStartProvider); }, 5000));
  ASSERT_TRUE(spinUntil([&] { return proxySetRecorded(); }, 5000));
  const engine::SystemProxyMarker marker;
  EXPECT_TRUE(marker.exists());

  QTcpSocket browser;  // kept open so that the engine still lists its connection
  EXPECT_EQ(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  EXPECT_FALSE(runTask(actions->manager().controller().getConnections()).empty());
  runTask(actions->common().updateTraffic());
  EXPECT_GT(container.read(state::totalTrafficProvider).down, 0);

  runTask(actions->proxies().updateCurrentSelectedMap(QStringLiteral("PROXY"), QStringLiteral("local-b")));
  runTask(actions->proxies().changeProxy(QStringLiteral("PROXY"), QStringLiteral("local-b")));
  runTask(actions->proxies().updateGroups());
  const auto proxyGroup = GroupsExt::getGroup(container.read(state::groupsProvider), QStringLiteral("PROXY"));
  ASSERT_TRUE(proxyGroup);
  EXPECT_EQ(proxyGroup->now, QStringLiteral("local-b"));
  EXPECT_EQ(container.read(selectedMapProvider).value(QStringLiteral("PROXY")), QStringLiteral("local-b"));

  runTask(actions->setup().updateStatus(false));
  ASSERT_TRUE(spinUntil([&] { return !marker.exists(); }, 5000));
  EXPECT_TRUE(proxyClearRecorded());
  EXPECT_FALSE(container.read(state::runTimeProvider).has_value());
  // The engine keeps running, but its listener is closed and its counters start again.
  EXPECT_TRUE(actions->core().isInitialized());
  EXPECT_FALSE(accepts(mixedPort));
  EXPECT_EQ(runTask(actions->manager().controller().getTotalTraffic(false)), Traffic{});

  // Connecting again to the running engine opens the listener once more.
  actions->setup().updateStatusDebounce(true);
  ASSERT_TRUE(spinUntil([&] { return container.read(state::isStartProvider); }, 5000));
  EXPECT_TRUE(accepts(mixedPort));
  runTask(actions->setup().updateStatus(false));
  EXPECT_FALSE(accepts(mixedPort));
  runTask(actions->closeEngine());
}

TEST_F(MainRoad, TheNextStartRecoversTheSystemProxyFromTheMarker) {
  // A run that died while connected leaves its marker behind.
  engine::SystemProxyMarker().write();
  makeActions();
  EXPECT_FALSE(engine::SystemProxyMarker().exists());
  EXPECT_TRUE(proxyClearRecorded());
}
