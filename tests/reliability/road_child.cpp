// The application's process as the kill tests run it: the composition root on a
// home folder, the local test panel and the stand-in engine, with the computer's
// network settings played by a file the tests read. It signs in (seed), or connects
// and disconnects (road), printing a line at each point the test waits for. With
// QOR_KILL_AT naming a step of the connect road it stops there, prints
// "HOLD <step>" and waits to be killed. Like the application it first takes the
// home's single-instance guard: a start that finds the home taken prints
// "ALREADY RUNNING" and ends; one asked to show itself prints "RAISED".
//
// Environment: QOR_ROAD_MODE (seed | road), QOR_ROAD_HOME, QOR_ROAD_PANEL (the
// panel's origin), QOR_ROAD_PORT (the mixed port), QOR_ROAD_SYSTEM (the network
// settings file), QOR_ROAD_TUN (1: TUN with the system proxy off, our resolver in
// the DNS servers while connected), QOR_ROAD_COLD (1: the engine is first started
// by the connect), QOR_KILL_AT (marker | proxy-set | setup-config
// | disconnect | disconnect-cleared | tun-dns | connected), QOR_BIN_DIR (where
// QorCore is), QOR_ROAD_DRIVER (gnome: the desktop's real settings through
// gsettings instead of the settings file, shown as "system" in the printed
// lines; "connected" then holds with the event
// loop running, so that a later start can raise it).

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "app/app_root.h"
#include "base/deployment.h"
#include "base/enums.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "engine/core_manager.h"
#include "engine/engine_log.h"
#include "engine/system/command_runner.h"
#include "engine/system/proxy_manager.h"
#include "engine/system/system_proxy.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/profile_sync.h"
#include "shell/exit_coordinator.h"
#include "shell/single_instance.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "support/async_test.h"

using namespace qor;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

enum class Phase { starting, connecting, disconnecting };
Phase gPhase = Phase::starting;
QString gKillAt;
bool gGnome = false;
bool gCold = false;

void say(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The step is reached: announce it and wait for the test's SIGKILL.
void holdAt(const QString& step, Phase phase) {
  if (gKillAt != step || gPhase != phase) return;
  say(QStringLiteral("HOLD ") + step);
  for (;;) ::pause();
}

[[noreturn]] void fail(const QString& why) {
  say(QStringLiteral("FAILED ") + why);
  std::fflush(stdout);
  ::_exit(1);
}

Json readJsonFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Json::object();
  Json j = Json::parse(f.readAll().toStdString(), nullptr, false);
  return j.is_object() ? j : Json::object();
}

// One network service's settings, as `networksetup` shows and changes them, kept in
// a JSON file between processes: {"Wi-Fi": {"web": {"on", "host", "port"},
// "secureweb": …, "socks": …, "bypass": [...], "dns": [...]}}.
class NetworkSettings final : public engine::CommandRunner {
 public:
  explicit NetworkSettings(QString path) : path_(std::move(path)) {}

  QCoro::Task<engine::CommandResult> run(QString program, QStringList arguments) override {
    co_return apply(program, arguments);
  }

 private:
  engine::CommandResult apply(const QString& program, const QStringList& args) {
    using R = engine::RecordingRunner;
    if (program == engine::MacSystemProxy::kRoute)
      return R::success(QStringLiteral("   route to: default\n  interface: en0\n"));
    if (program != engine::MacSystemProxy::kNetworkSetup) return R::success();
    const QString option = args.value(0);
    const QString header = QStringLiteral("An asterisk (*) denotes that a network service is disabled.\n");
    Json state = readJsonFile(path_);
    if (option == QLatin1String("-listallnetworkservices")) {
      QString out = header;
      for (const auto& [name, _] : state.items()) out += QString::fromStdString(name) + u'\n';
      return R::success(out);
    }
    if (option == QLatin1String("-listnetworkserviceorder")) {
      QString out = header;
      int n = 0;
      for (const auto& [name, _] : state.items()) {
        out += QStringLiteral("(%1) %2\n(Hardware Port: %2, Device: en%3)\n")
                   .arg(n + 1)
                   .arg(QString::fromStdString(name))
                   .arg(n);
        ++n;
      }
      return R::success(out);
    }
    const std::string service = args.value(1).toStdString();
    if (!state.contains(service)) return R::failure(4, QStringLiteral("** Error: The parameters were not valid."));
    Json& s = state[service];
    static const std::map<QString, std::string> kinds{{QStringLiteral("-setwebproxy"), "web"},
                                                      {QStringLiteral("-setsecurewebproxy"), "secureweb"},
                                                      {QStringLiteral("-setsocksfirewallproxy"), "socks"}};
    static const std::map<QString, std::string> states{{QStringLiteral("-setwebproxystate"), "web"},
                                                       {QStringLiteral("-setsecurewebproxystate"), "secureweb"},
                                                       {QStringLiteral("-setsocksfirewallproxystate"), "socks"}};
    const Phase phase = gPhase;
    if (option == QLatin1String("-getdnsservers")) {
      QString out;
      for (const auto& d : s["dns"]) out += QString::fromStdString(d.get<std::string>()) + u'\n';
      return R::success(out.isEmpty() ? QStringLiteral("There aren't any DNS Servers set on %1.\n").arg(args.value(1))
                                      : out);
    }
    if (option == QLatin1String("-setwebproxy")) holdAt(QStringLiteral("marker"), Phase::connecting);
    if (option == QLatin1String("-setwebproxystate")) holdAt(QStringLiteral("disconnect"), Phase::disconnecting);
    if (const auto k = kinds.find(option); k != kinds.end()) {
      // Setting a proxy turns it on, as the tool does.
      s[k->second] = {{"on", true}, {"host", args.value(2).toStdString()}, {"port", args.value(3).toInt()}};
    } else if (const auto st = states.find(option); st != states.end()) {
      s[st->second]["on"] = args.value(2) == QLatin1String("on");
    } else if (option == QLatin1String("-setproxybypassdomains") || option == QLatin1String("-setdnsservers")) {
      Json list = Json::array();
      for (const QString& a : args.mid(2))
        if (a != QLatin1String("Empty")) list.push_back(a.toStdString());
      s[option == QLatin1String("-setdnsservers") ? "dns" : "bypass"] = list;
    } else {
      return R::failure(4, QStringLiteral("** Error: unknown option."));
    }
    FileExt::safeWriteBytes(path_, QByteArray::fromStdString(state.dump()));
    if (option == QLatin1String("-setdnsservers")) holdAt(QStringLiteral("tun-dns"), phase);
    if (option == QLatin1String("-setproxybypassdomains")) holdAt(QStringLiteral("proxy-set"), phase);
    if (option == QLatin1String("-setsocksfirewallproxystate")) holdAt(QStringLiteral("disconnect-cleared"), phase);
    return R::success();
  }

  QString path_;
};

// The desktop's proxy as gsettings shows it: {"<schema> <key>": "<value>"}.
Json desktopProxy() {
  Json out = Json::object();
  for (const char* key :
       {"org.gnome.system.proxy mode", "org.gnome.system.proxy.http host", "org.gnome.system.proxy.http port"}) {
    QProcess p;
    p.start(QStringLiteral("gsettings"), QStringList{QStringLiteral("get")} + QString::fromLatin1(key).split(u' '));
    p.waitForFinished(10000);
    out[key] = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
  }
  return out;
}

// What the test checks after a start: the marker, the settings, the stored profiles.
QString snapshot(app::AppRoot& root, const QString& systemPath) {
  Json ids = Json::array();
  for (const auto& p : root.container().read(state::profilesProvider)) ids.push_back(p.id);
  const auto current = root.container().read(state::currentProfileIdProvider);
  const Json j{{"marker", engine::SystemProxyMarker().exists()},
               {"system", gGnome ? desktopProxy() : readJsonFile(systemPath)},
               {"profiles", ids},
               {"current", current ? Json(*current) : Json()}};
  return QString::fromStdString(j.dump());
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString mode = qEnvironmentVariable("QOR_ROAD_MODE");
  const QString home = qEnvironmentVariable("QOR_ROAD_HOME");
  const QString panel = qEnvironmentVariable("QOR_ROAD_PANEL");
  const QString systemPath = qEnvironmentVariable("QOR_ROAD_SYSTEM");
  const int mixedPort = qEnvironmentVariableIntValue("QOR_ROAD_PORT");
  gKillAt = qEnvironmentVariable("QOR_KILL_AT");
  const bool gnome = qEnvironmentVariable("QOR_ROAD_DRIVER") == QLatin1String("gnome");
  gGnome = gnome;
  gCold = qEnvironmentVariable("QOR_ROAD_COLD") == QLatin1String("1");
  if (home.isEmpty() || panel.isEmpty() || (systemPath.isEmpty() && !gnome))
    fail(QStringLiteral("environment incomplete"));

  shell::SingleInstance instance(home);
  if (instance.tryAcquire() == shell::SingleInstance::Outcome::alreadyRunning) {
    say(QStringLiteral("ALREADY RUNNING"));
    return 0;
  }
  QObject::connect(&instance, &shell::SingleInstance::activationRequested, [] { say(QStringLiteral("RAISED")); });

  setCurrentPlatformForTests(SupportPlatform::Linux);
  AppPath::setHomeForTests(home);
  AppPath::prepareHome();
  Json doc = deployment();
  doc["panel"]["configSources"] = Json::array({toStd(panel + QStringLiteral("/oss/config/qor.json"))});
  doc["panel"]["dohResolvers"] = {{"aliDns", toStd(panel)}, {"dohPub", toStd(panel)}, {"cloudflare", toStd(panel)}};
  setDeploymentForTests(doc);

  NetworkSettings settings(systemPath);
  engine::ProcessRunner tools;
  engine::MacSystemProxy mac(settings, deploymentText("engineSystem.tunDnsResolver"));
  engine::GnomeSystemProxy desktop(tools);
  if (gnome) {
    engine::setSystemProxyDriver(&desktop);
  } else {
    engine::setCommandRunner(&settings);
    engine::setSystemProxyDriver(&mac);
  }
  // The application's and the engine layer's lines to standard error; the engine's
  // announcement of a held load is the setup-config step.
  const auto sink = [](LogLevel, const QString& line) {
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
    // The load after the listener, so after the proxy was set; on a cold road the
    // first load, before anything is set. A load the start began that is still held
    // when the connect comes is not the step.
    if (line.contains(QLatin1String("setupConfig held")) && (gCold || engine::SystemProxyMarker().exists()))
      holdAt(QStringLiteral("setup-config"), Phase::connecting);
  };
  CommonPrint::setSink(sink);
  engine::setLogSink(sink);

  const QString dbPath = QDir(home).filePath(QStringLiteral("database.sqlite"));
  Database database(DatabaseOptions{[dbPath]() -> QCoro::Task<QString> { co_return dbPath; },
                                    []() -> QCoro::Task<bool> { co_return true; },
                                    []() -> QCoro::Task<void> { co_return; }});
  app::AppRoot::Options o;
  o.coreExecutable = qEnvironmentVariable("QOR_BIN_DIR") + QStringLiteral("/QorCore");
  o.socketBaseDir = home;
  o.database = &database;
  o.quit = [] {};
  o.startup.loadLocale = [](const std::optional<QString>&) { AppLocalizations::load(u"en"); };
  auto root = std::make_unique<app::AppRoot>(std::move(o));
  if (const auto failure = runTask(root->start())) fail(QStringLiteral("start: ") + *failure);
  auto& c = root->container();
  const bool tun = qEnvironmentVariable("QOR_ROAD_TUN") == QLatin1String("1");
  c.update(state::patchClashConfigProvider, [mixedPort, tun](ClashConfig p) {
    p.mixedPort = mixedPort;
    p.tun.enable = tun;
    return p;
  });
  if (tun) {
    c.update(state::networkSettingProvider, [](NetworkProps p) {
      p.systemProxy = false;
      p.autoSetSystemDns = true;
      return p;
    });
    c.set(state::authorizedTunEnableProvider, TunAuthorizationState::authorized);
  }
  // A cold road: the engine is not started after the first frame, so that the
  // connect starts it and loads the profile before anything else.
  const bool cold = gCold;
  if (cold) root->global().hooks().connectEngine = nullptr;
  runTask(root->attach());
  runTask(root->startupChecksDone());
  // What an earlier run left set is put back before anything else happens.
  spinUntil([] { return !engine::SystemProxyMarker().exists(); }, 5000);
  spinUntil([] { return false; }, 200);
  say(QStringLiteral("STARTED ") + snapshot(*root, systemPath));

  auto& a = root->actions();
  if (mode == QLatin1String("seed")) {
    runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    runTask(a.connectEngine());
    const Profile profile = runTask(panel::SubscriptionProfileSync::importOrUpdateNodes());
    if (profile.id != actions::kSubscriptionProfileId) fail(QStringLiteral("no subscription profile"));
  } else {
    if (!cold && !spinUntil([&] { return a.core().isInitialized() && !a.isRestoringEngine(); }, 10000))
      fail(QStringLiteral("engine not ready"));
    say(QStringLiteral("ENGINE %1").arg(a.manager().process().processId()));
    gPhase = Phase::connecting;
    runTask(a.setup().updateStatus(true));
    const auto settled = [&] {
      if (!tun) return engine::SystemProxyMarker().exists();
      const Json dns = readJsonFile(systemPath)["Wi-Fi"]["dns"];
      return !dns.empty() && dns.front() == deploymentValue("engineSystem.tunDnsResolver");
    };
    if (!spinUntil([&] { return c.read(state::isStartProvider) && settled(); }, 10000))
      fail(QStringLiteral("not connected"));
    // The profile load that follows the listener (after its debounce) settles too;
    // a run that is to be killed in that load waits for it however late it comes.
    spinUntil([] { return false; }, gKillAt == QLatin1String("setup-config") ? 20000 : 1500);
    say(QStringLiteral("CONNECTED ") + snapshot(*root, systemPath));
    if (gKillAt == QLatin1String("connected")) {
      say(QStringLiteral("HOLD connected"));
      spinUntil([] { return false; }, 3600 * 1000);
    }
    gPhase = Phase::disconnecting;
    runTask(a.setup().updateStatus(false));
    if (!spinUntil([&] { return !engine::SystemProxyMarker().exists() && (!tun || !settled()); }, 10000))
      fail(QStringLiteral("still connected"));
    say(QStringLiteral("DISCONNECTED ") + snapshot(*root, systemPath));
  }
  runTask(root->exit().exit());
  root.reset();
  runTask(database.close());
  say(QStringLiteral("EXITED"));
  return 0;
}
