#pragma once
// The application started as main does, through its composition root, against the
// local test panel and the stand-in engine, with a temporary home and the recording
// command runner; helpers that send a request through the engine's mixed port.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include "actions/action_cells.h"
#include "actions/setup_action.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "shell/routes.h"
#include "app/app_root.h"
#include "engine/config/config_setup.h"
#include "engine/core_manager.h"
#include "engine/system/command_runner.h"
#include "engine/system/proxy_manager.h"
#include "engine/system/system_proxy.h"
#include "panel/panel_cells.h"
#include "panel/panel_fixture.h"
#include "panel/profile_sync.h"
#include "shell/exit_coordinator.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/secure_preferences.h"
#include "support/async_test.h"
#include "support/loopback.h"

namespace qor::actions::road_test {

using qor::test::freePort;
using qor::test::Origin;
using qor::test::runTask;
using qor::test::spinUntil;

// A plain HTTP request sent through the engine's mixed port; the answer's body. Each
// wait ends on what happens (connected or refused; the whole answer, or the
// connection closed), not on a time: a build under a sanitizer answers much later.
// The bound only stops a road that hangs.
inline QByteArray fetchThroughProxy(QTcpSocket& s, quint16 proxyPort, quint16 originPort, int hangMs = 30000) {
  s.connectToHost(QHostAddress::LocalHost, proxyPort);
  spinUntil(
      [&] { return s.state() == QAbstractSocket::ConnectedState || s.state() == QAbstractSocket::UnconnectedState; },
      hangMs);
  if (s.state() != QAbstractSocket::ConnectedState) return {};
  s.write(QStringLiteral("GET http://127.0.0.1:%1/ HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n\r\n").arg(originPort).toUtf8());
  QByteArray answer;
  spinUntil(
      [&] {
        answer += s.readAll();
        return answer.endsWith("hello") || s.state() != QAbstractSocket::ConnectedState;
      },
      hangMs);
  answer += s.readAll();
  return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// Whether anything accepts a TCP connection on the port.
inline bool accepts(quint16 port) {
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, port);
  return probe.waitForConnected(1000);
}

// A start of the run as a press of the connect button leads to it, not awaited.
inline void startRun(SetupAction& setup) {
  async::spawn([&setup]() -> QCoro::Task<> { co_await setup.updateStatus(true); });
}

inline QString binDir() { return qEnvironmentVariable("QOR_BIN_DIR", QCoreApplication::applicationDirPath()); }

inline std::optional<QString> secure(const QString& key) {
  return runTask(SecurePreferences::instance().getString(key));
}

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    setCurrentPlatformForTests(SupportPlatform::Linux);
    engine::setCommandRunner(&recorder);
    driver = std::make_unique<engine::GnomeSystemProxy>(recorder);
    engine::setSystemProxyDriver(driver.get());
    mixedPort = freePort();
    panel::resetPanelStateForTests();
  }
  void TearDown() override {
    stopApp();
    engine::setSystemProxyDriver(nullptr);
    engine::setCommandRunner(nullptr);
    setCurrentPlatformForTests(std::nullopt);
  }

  // Starts the application as main does, up to (and with `attach`, including) the
  // steps after the first frame.
  app::AppRoot& startApp(bool attach = false) {
    const QString path = dbDir.filePath(QStringLiteral("database.sqlite"));
    database = std::make_unique<Database>(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                                                          []() -> QCoro::Task<bool> { co_return true; },
                                                          []() -> QCoro::Task<void> { co_return; }});
    app::AppRoot::Options o;
    o.coreExecutable = binDir() + QStringLiteral("/QorCore");
    o.socketBaseDir = dbDir.path();
    o.database = database.get();
    o.quit = [this] { ++quits; };
    o.pickSavePath = pickSavePath;
    o.startup.loadLocale = [](const std::optional<QString>&) { AppLocalizations::load(u"en"); };
    root = std::make_unique<app::AppRoot>(std::move(o));
    const auto failure = runTask(root->start());
    EXPECT_FALSE(failure.has_value()) << failure.value_or(QString()).toStdString();
    c().update(state::patchClashConfigProvider, [this](ClashConfig p) {
      p.mixedPort = mixedPort;
      return p;
    });
    crashes = 0;
    QObject::connect(&root->actions().manager().process(), &engine::CoreProcess::crashed, root.get(),
                     [this](const QString&) { ++crashes; });
    if (attach) runTask(root->attach());
    return *root;
  }
  // The process ends: the engine closed and everything the process held dropped.
  void stopApp() {
    if (root) {
      spinUntil([] { return false; }, 100);  // what the last step started settles
      runTask(root->startupChecksDone());
      runTask(root->actions().closeEngine());
      root.reset();
    }
    if (database) {
      runTask(database->close());
      database.reset();
    }
  }
  // What a new process starts from: the same home, fresh service objects.
  void freshProcess() {
    stopApp();
    panel::ApiService::resetInstanceForTests();
    panel::ConfigService::resetInstanceForTests();
    Preferences::resetInstanceForTests();
    panel::resetPanelStateForTests();
  }

  state::Container& c() { return root->container(); }

  void signInWithProfile() {
    ASSERT_TRUE(runTask(panel::ConfigService::instance().checkAvailability()));
    runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    runTask(root->actions().connectEngine());
    ASSERT_TRUE(root->actions().core().isInitialized());
    const Profile profile = runTask(panel::SubscriptionProfileSync::importOrUpdateNodes());
    ASSERT_EQ(profile.id, kSubscriptionProfileId);
  }

  bool proxySetRecorded() const {
    for (const auto& call : recorder.calls())
      if (call.arguments.contains(QStringLiteral("mode")) && call.arguments.contains(QStringLiteral("manual")))
        return true;
    return false;
  }
  bool proxyClearRecorded() const {
    for (const auto& call : recorder.calls())
      if (call.arguments.contains(QStringLiteral("mode")) && call.arguments.contains(QStringLiteral("none")))
        return true;
    return false;
  }

  panel::testing::TestPanelProcess panelProcess;
  panel::testing::PanelEnvironment env{
      std::vector<QString>{panelProcess.origin() + QStringLiteral("/oss/config/qor.json")}, panelProcess.origin()};
  QTemporaryDir dbDir;
  engine::RecordingRunner recorder;
  std::unique_ptr<engine::GnomeSystemProxy> driver;
  std::unique_ptr<Database> database;
  std::unique_ptr<app::AppRoot> root;
  // The save dialog's answer; none: no dialog, nothing is saved.
  std::function<QCoro::Task<std::optional<QString>>(QString suggestedPath)> pickSavePath;
  quint16 mixedPort = 0;
  int quits = 0;
  int crashes = 0;
  Origin origin;
};

}  // namespace qor::actions::road_test
