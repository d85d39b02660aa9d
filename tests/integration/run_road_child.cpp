// The application's process as run_services_test starts it under the run command's
// services (scripts/local_services.sh): the composition root as main builds it, on
// the home the platform gives for $HOME, against the local services at the addresses
// compiled into the deployment (nothing replaced), with the computer's proxy settings
// recorded instead of changed. It signs in with the seeded account (kept for the next
// start, as the sign-in page keeps it), downloads the subscription, connects on the
// default mixed port and, for each node of the seeded subscription: chooses it, sends
// a request through the mixed port to a loopback origin, and checks that the origin answered, that the node's own log
// shows the connection to the origin, that the engine lists the open request through the node, and that the node's
// delay test gives a figure. Then it disconnects and ends the engine as the application does on its way out.
//
// Prints "HOME <dir>" and "MIXED <port>" once started, "CARRIED <node>" for each
// node and "DONE" at the end; at the first fault "FAILED <why>" and exit status 1.
// Environment: QOR_RUN_LOGS (where the services write their logs), QOR_BIN_DIR
// (where QorCore is; default: beside this program).

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "app/app_root.h"
#include "base/async.h"
#include "common/app_path.h"
#include "engine/core_manager.h"
#include "engine/system/command_runner.h"
#include "engine/system/system_proxy.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/profile_sync.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/secure_preferences.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

void say(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why) {
  say(QStringLiteral("FAILED ") + why);
  std::_Exit(1);
}

QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A plain HTTP request through the mixed port on a connection left open; the answer.
QByteArray fetch(QTcpSocket& s, quint16 mixedPort, quint16 originPort) {
  s.connectToHost(QHostAddress::LocalHost, mixedPort);
  if (!s.waitForConnected(3000)) return {};
  s.write(QStringLiteral("GET http://127.0.0.1:%1/ HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n\r\n").arg(originPort).toUtf8());
  QByteArray answer;
  spinUntil(
      [&] {
        answer += s.readAll();
        return answer.endsWith("hello") || s.state() != QAbstractSocket::ConnectedState;
      },
      10000);
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // The names main gives, so the home is the application's own under $HOME.
  QGuiApplication::setApplicationName(QStringLiteral("qor"));
  QGuiApplication::setOrganizationName(QStringLiteral("qor"));
  const QString logs = qEnvironmentVariable("QOR_RUN_LOGS");
  const QString binDir = qEnvironmentVariable("QOR_BIN_DIR", QCoreApplication::applicationDirPath());
  if (logs.isEmpty()) fail(QStringLiteral("QOR_RUN_LOGS is not set"));

  setCurrentPlatformForTests(SupportPlatform::Linux);
  engine::RecordingRunner recorder;
  engine::setCommandRunner(&recorder);
  engine::GnomeSystemProxy driver(recorder);
  engine::setSystemProxyDriver(&driver);
  if (!AppPath::prepareHome()) fail(QStringLiteral("cannot prepare the home"));
  say(QStringLiteral("HOME ") + AppPath::home());

  const QString dbPath = QDir(AppPath::home()).filePath(QStringLiteral("database.sqlite"));
  Database database(DatabaseOptions{[dbPath]() -> QCoro::Task<QString> { co_return dbPath; },
                                    []() -> QCoro::Task<bool> { co_return true; },
                                    []() -> QCoro::Task<void> { co_return; }});
  app::AppRoot::Options o;
  o.coreExecutable = binDir + QStringLiteral("/QorCore");
  o.database = &database;
  o.quit = [] {};
  o.startup.loadLocale = [](const std::optional<QString>&) { AppLocalizations::load(u"en"); };
  auto root = std::make_unique<app::AppRoot>(std::move(o));
  if (const auto failure = runTask(root->start())) fail(QStringLiteral("start: ") + *failure);
  auto& c = root->container();
  auto& a = root->actions();

  const bool available = runTask(panel::ConfigService::instance().checkAvailability());
  if (!available) fail(QStringLiteral("the remote configuration of the local services is not available"));
  runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  if (!panel::ApiService::instance().token()) fail(QStringLiteral("the seeded account did not sign in"));
  // Kept as the sign-in page keeps it, for the next start's sign-in.
  runTask(SecurePreferences::instance().setString(QStringLiteral("email"), QStringLiteral("demo@qor.test")));
  runTask(SecurePreferences::instance().setString(QStringLiteral("password"), QStringLiteral("demo123456")));
  runTask(a.connectEngine());
  if (!a.core().isInitialized()) fail(QStringLiteral("the engine did not start"));
  c.set(state::initProvider, true);
  const Profile profile = runTask(panel::SubscriptionProfileSync::importOrUpdateNodes());
  if (profile.id != actions::kSubscriptionProfileId) fail(QStringLiteral("no subscription profile"));

  async::spawn([&a]() -> QCoro::Task<> { co_await a.setup().updateStatus(true); });
  if (!spinUntil([&] { return c.read(state::isStartProvider); }, 10000)) fail(QStringLiteral("the run did not start"));
  const quint16 mixedPort = quint16(c.read(state::patchClashConfigProvider).mixedPort);
  say(QStringLiteral("MIXED %1").arg(mixedPort));

  qor::test::Origin origin;
  const quint16 originPort = origin.server.serverPort();
  struct Node {
    QString name;
    QString type;
    QString logLine;  // what the node's own log shows of a connection to the origin
  };
  const Node nodes[] = {
      {QStringLiteral("local-a"), QStringLiteral("Http"), QStringLiteral("CONNECT 127.0.0.1:%1 ").arg(originPort)},
      {QStringLiteral("local-b"), QStringLiteral("Socks5"),
       QStringLiteral("connected to 127.0.0.1:%1").arg(originPort)},
  };
  for (const Node& node : nodes) {
    runTask(a.proxies().updateCurrentSelectedMap(QStringLiteral("PROXY"), node.name));
    runTask(a.proxies().changeProxy(QStringLiteral("PROXY"), node.name));
    const QString logPath = QDir(logs).filePath(node.name + QStringLiteral(".log"));
    if (fileText(logPath).contains(node.logLine))
      fail(node.name + QStringLiteral(": its log shows the request before it"));

    QTcpSocket held;  // left open, so that the engine still lists the connection
    const QByteArray answer = fetch(held, mixedPort, originPort);
    if (!answer.startsWith("HTTP/1.1 200") || !answer.endsWith("hello"))
      fail(node.name + QStringLiteral(": the request through the mixed port got: ") +
           QString::fromUtf8(answer.left(200)));
    if (!spinUntil([&] { return fileText(logPath).contains(node.logLine); }, 3000))
      fail(node.name + QStringLiteral(": its log does not show the request: ") + fileText(logPath).right(400));
    const std::vector<TrackerInfo> open = runTask(a.manager().controller().getConnections());
    bool listed = false;
    for (const auto& t : open) listed = listed || (!t.chains.empty() && t.chains.front() == node.name);
    if (!listed) fail(node.name + QStringLiteral(": the engine lists no connection through it"));

    const std::vector<Proxy> tested{Proxy{node.name, node.type, {}}};
    runTask(a.proxies().delayTest(tested, std::nullopt));
    const QString url = c.read(actions::effectiveTestUrlProvider);
    const std::optional<int> delay = c.read(state::delayDataSourceProvider).delayOf(url, node.name);
    if (!delay || *delay < 1) fail(node.name + QStringLiteral(": the delay test gave %1").arg(delay.value_or(-2)));
    say(QStringLiteral("CARRIED ") + node.name);
  }

  runTask(a.setup().updateStatus(false));
  spinUntil([] { return false; }, 100);
  runTask(root->startupChecksDone());
  runTask(a.closeEngine());
  root.reset();
  runTask(database.close());
  engine::setSystemProxyDriver(nullptr);
  engine::setCommandRunner(nullptr);
  say(QStringLiteral("DONE"));
  return 0;
}
