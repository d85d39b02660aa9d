// The main road with the real pieces, built through the application's composition
// root: the local test panel, the stand-in engine, a temporary home and the
// recording command runner. Sign in, download the panel subscription profile,
// connect, send a request through the mixed port, change a proxy, disconnect; a
// start with autoRun; a killed engine; an expired session; a restart that comes
// back signed in; a normal exit.

#include <csignal>
#include <unistd.h>

#include "road_fixture.h"

using namespace qor;
using namespace qor::actions;
using namespace qor::actions::road_test;

TEST_F(MainRoad, SignInConnectBrowseSwitchDisconnect) {
  startApp();
  signInWithProfile();
  c().set(state::initProvider, true);
  EXPECT_EQ(c().read(state::currentProfileIdProvider), kSubscriptionProfileId);
  ASSERT_FALSE(c().read(state::groupsProvider).empty());
  EXPECT_TRUE(c().read(dashboardCanConnectProvider));

  // The subscription download carried the application's version in its User-Agent.
  const Json downloads = panelProcess.requests(QStringLiteral("/sub/"));
  ASSERT_FALSE(downloads.empty());
  const QString agent = toQString(downloads.back()["headers"].value("user-agent", std::string()));
  EXPECT_TRUE(agent.contains(root->global().packageInfo().version)) << agent.toStdString();

  auto& a = root->actions();
  startRun(a.setup());
  ASSERT_TRUE(spinUntil([&] { return c().read(state::isStartProvider); }, 5000));
  ASSERT_TRUE(spinUntil([&] { return proxySetRecorded(); }, 5000));
  const engine::SystemProxyMarker marker;
  EXPECT_TRUE(marker.exists());

  QTcpSocket browser;  // kept open so that the engine still lists its connection
  EXPECT_EQ(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  EXPECT_FALSE(runTask(a.manager().controller().getConnections()).empty());
  runTask(a.common().updateTraffic());
  EXPECT_GT(c().read(state::totalTrafficProvider).down, 0);

  runTask(a.proxies().updateCurrentSelectedMap(QStringLiteral("PROXY"), QStringLiteral("local-b")));
  runTask(a.proxies().changeProxy(QStringLiteral("PROXY"), QStringLiteral("local-b")));
  runTask(a.proxies().updateGroups());
  const auto proxyGroup = GroupsExt::getGroup(c().read(state::groupsProvider), QStringLiteral("PROXY"));
  ASSERT_TRUE(proxyGroup);
  EXPECT_EQ(proxyGroup->now, QStringLiteral("local-b"));
  EXPECT_EQ(c().read(selectedMapProvider).value(QStringLiteral("PROXY")), QStringLiteral("local-b"));

  // The tray's global mode settles the GLOBAL group's selection.
  root->handleTrayEntry(QStringLiteral("mode:global"));
  ASSERT_TRUE(spinUntil([&] { return c().read(selectedMapProvider).value(kGlobalGroup).has_value(); }, 3000));
  EXPECT_EQ(c().read(state::patchClashConfigProvider).mode, Mode::global);

  runTask(a.setup().updateStatus(false));
  ASSERT_TRUE(spinUntil([&] { return !marker.exists(); }, 5000));
  EXPECT_TRUE(proxyClearRecorded());
  EXPECT_FALSE(c().read(state::runTimeProvider).has_value());
  // The engine keeps running, but its listener is closed and its counters start again.
  EXPECT_TRUE(a.core().isInitialized());
  EXPECT_FALSE(accepts(mixedPort));
  EXPECT_EQ(runTask(a.manager().controller().getTotalTraffic(false)), Traffic{});

  // Connecting again to the running engine opens the listener once more.
  startRun(a.setup());
  ASSERT_TRUE(spinUntil([&] { return c().read(state::isStartProvider); }, 5000));
  EXPECT_TRUE(accepts(mixedPort));
  runTask(a.setup().updateStatus(false));
  EXPECT_FALSE(accepts(mixedPort));
}

TEST_F(MainRoad, TheNextStartRecoversTheSystemProxyFromTheMarker) {
  // A run that died while connected leaves its marker behind.
  engine::SystemProxyMarker().write();
  startApp();
  EXPECT_TRUE(spinUntil([] { return !engine::SystemProxyMarker().exists(); }, 3000));
  EXPECT_TRUE(proxyClearRecorded());
}

TEST_F(MainRoad, AStartWithAutoRunConnectsWithoutAPress) {
  startApp();
  signInWithProfile();
  c().update(state::appSettingProvider, [](AppSettingProps p) {
    p.autoRun = true;
    return p;
  });
  // The steps after the first frame: the engine is already connected, the run starts.
  runTask(root->attach());
  ASSERT_TRUE(spinUntil([&] { return c().read(state::isStartProvider); }, 5000));
  EXPECT_TRUE(accepts(mixedPort));
  EXPECT_TRUE(spinUntil([&] { return proxySetRecorded(); }, 5000));
}

TEST_F(MainRoad, AKilledEngineEndsTheRunAndComesBackReady) {
  startApp();
  signInWithProfile();
  c().set(state::initProvider, true);
  runTask(root->actions().setup().updateStatus(true));
  ASSERT_TRUE(c().read(state::isStartProvider));
  ASSERT_TRUE(spinUntil([&] { return proxySetRecorded(); }, 5000));
  const engine::SystemProxyMarker marker;

  auto& process = root->actions().manager().process();
  const int revision = process.revision();
  ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
  // The run ends at once: nothing is left pointing at the dead port.
  ASSERT_TRUE(spinUntil([&] { return !c().read(state::isStartProvider); }, 3000));
  EXPECT_TRUE(spinUntil([&] { return !marker.exists(); }, 3000));
  EXPECT_TRUE(proxyClearRecorded());
  EXPECT_EQ(crashes, 1);
  // The lifecycle brings the engine back, initialised and with the profile, so the
  // next connect is a press away.
  ASSERT_TRUE(spinUntil([&] { return process.revision() > revision && root->actions().core().isInitialized(); }, 8000));
  ASSERT_TRUE(spinUntil([&] { return !root->actions().isRestoringEngine(); }, 5000));
  runTask(root->actions().setup().updateStatus(true));
  EXPECT_TRUE(c().read(state::isStartProvider));
  EXPECT_TRUE(spinUntil([&] { return accepts(mixedPort); }, 5000));
}

TEST_F(MainRoad, AnExpiredSessionClearsEveryRecordAndLeavesOnlyLogin) {
  // The panel refuses the session with 401 (a switched fault) or, as v2board does
  // for a token it no longer knows, with 403.
  for (const bool with401 : {true, false}) {
    SCOPED_TRACE(with401 ? "401" : "403");
    startApp();
    signInWithProfile();
    runTask(panel::PanelAction::refreshPanelDataSilently(c(), true, true));
    ASSERT_TRUE(c().read(panel::userInfoProvider).has_value());
    ASSERT_TRUE(c().read(panel::subscribeInfoProvider).has_value());
    ASSERT_TRUE(secure(QStringLiteral("cached_user_info")).has_value());
    const QString profileFile = AppPath::getProfilePath(QString::number(kSubscriptionProfileId));
    ASSERT_TRUE(QFileInfo::exists(profileFile));
    root->global().navigator().push(QString(shell::routes::home));

    if (with401)
      panelProcess.fault({{"path", "/api/v1/user/*"}, {"status", 401}, {"body", R"({"message":"Unauthenticated."})"}});
    else
      panelProcess.control("POST", QStringLiteral("/_control/expire-tokens"));
    runTask(panel::PanelAction::refreshPanelDataSilently(c(), true, true));

    EXPECT_FALSE(panel::ApiService::instance().token().has_value());
    EXPECT_FALSE(secure(QStringLiteral("auth_token")).has_value());
    EXPECT_FALSE(c().read(panel::userInfoProvider).has_value());
    EXPECT_FALSE(c().read(panel::subscribeInfoProvider).has_value());
    EXPECT_FALSE(secure(QStringLiteral("cached_user_info")).has_value());
    EXPECT_FALSE(secure(QStringLiteral("cached_subscribe_info")).has_value());
    // The subscription profile stays for the next sign-in to replace.
    EXPECT_TRUE(profileOf(c().read(state::profilesProvider), kSubscriptionProfileId).has_value());
    EXPECT_TRUE(QFileInfo::exists(profileFile));
    EXPECT_EQ(root->global().navigator().stack(), QStringList{QString(shell::routes::login)});

    panelProcess.control("DELETE", QStringLiteral("/_control/faults"));
    stopApp();
  }
}

TEST_F(MainRoad, ARestartWithASavedSessionComesBackSignedIn) {
  startApp();
  signInWithProfile();
  const auto token = panel::ApiService::instance().token();
  const auto base = panel::ApiService::instance().apiBaseUrl();
  ASSERT_TRUE(token && base);

  freshProcess();
  startApp();
  // The panel client holds the saved token and base before any screen asks.
  EXPECT_TRUE(panel::ApiService::instance().token().has_value());
  EXPECT_EQ(panel::ApiService::instance().apiBaseUrl(), base);
  runTask(root->startupChecksDone());
  const auto held = panel::ApiService::instance().token();
  ASSERT_TRUE(held.has_value());

  panelProcess.control("DELETE", QStringLiteral("/_control/requests"));
  runTask(panel::ApiService::instance().fetchUserInfo());
  const Json calls = panelProcess.requests(QStringLiteral("/api/v1/user/info"));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(toQString(calls.back()["headers"].value("authorization", std::string())), *held);
}

TEST_F(MainRoad, ANormalExitLogsNoCrash) {
  startApp(true);
  ASSERT_TRUE(spinUntil([&] { return root->actions().core().isInitialized(); }, 5000));
  const bool enginePresent = root->actions().manager().process().isRunning();
  ASSERT_TRUE(enginePresent);
  // A signal to the application's process group (a terminal's Ctrl-C) does not reach
  // the engine: the application ends it itself on the way out.
  EXPECT_NE(::getpgid(pid_t(root->actions().manager().process().processId())), ::getpgid(0));
  runTask(root->exit().exit());
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(root->actions().manager().process().isRunning());
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(crashes, 0);
}

TEST_F(MainRoad, TheExternalControllerOpenedFromSettingsRefusesARequestWithoutTheSecret) {
  const quint16 controllerPort = freePort();
  qputenv("QOR_STANDIN_CONTROLLER_PORT", QByteArray::number(controllerPort));
  startApp();
  signInWithProfile();
  // What the settings page does: the setting changes, the running engine follows.
  c().update(state::patchClashConfigProvider, [](ClashConfig p) {
    p.externalController = ExternalControllerStatus::open;
    return p;
  });
  ASSERT_TRUE(spinUntil([&] { return accepts(controllerPort); }, 5000));

  auto status = [&](const QByteArray& authorization) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, controllerPort);
    if (!s.waitForConnected(2000)) return 0;
    QByteArray request = "GET /version HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!authorization.isEmpty()) request += "Authorization: " + authorization + "\r\n";
    s.write(request + "\r\n");
    QByteArray answer;
    spinUntil(
        [&] {
          answer += s.readAll();
          return answer.contains("\r\n\r\n");
        },
        3000);
    return answer.mid(9, 3).toInt();
  };
  EXPECT_EQ(status({}), 401);
  EXPECT_EQ(status("Bearer wrong"), 401);
  EXPECT_EQ(status("Bearer " + engine::ConfigSetup::controllerSecret().toUtf8()), 200);
  qunsetenv("QOR_STANDIN_CONTROLLER_PORT");
}

TEST_F(MainRoad, TheEngineLogFollowsTheSettingFromTheStartAndAfterARestart) {
  startApp();
  c().update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  auto loadedLines = [&] {
    int n = 0;
    for (const auto& log : c().read(state::logsProvider)->list())
      if (log.payload.contains(QStringLiteral("configuration loaded"))) ++n;
    return n;
  };
  signInWithProfile();  // the engine starts with the setting already on
  ASSERT_TRUE(spinUntil([&] { return loadedLines() >= 1; }, 5000));
  const int before = loadedLines();

  auto& process = root->actions().manager().process();
  ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
  ASSERT_TRUE(spinUntil([&] { return process.revision() > 1 && root->actions().core().isInitialized(); }, 8000));
  ASSERT_TRUE(spinUntil([&] { return !root->actions().isRestoringEngine(); }, 5000));
  // The new process was told to send its log too: its profile load shows up.
  EXPECT_TRUE(spinUntil([&] { return loadedLines() > before; }, 5000));
}
