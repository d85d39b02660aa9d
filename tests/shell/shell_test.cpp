#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/clock.h"
#include "common/app_path.h"
#include "l10n/app_localizations.h"
#include "shell/auto_launch.h"
#include "shell/exit_coordinator.h"
#include "shell/global_state.h"
#include "shell/routes.h"
#include "shell/single_instance.h"
#include "shell/system_action.h"
#include "shell/tray.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "storage/profiles_dao.h"
#include "support/async_test.h"
#include "support/fake_presenter.h"

namespace qor::shell {
namespace {

using test::runTask;

using test::FakePresenter;

// A temporary application home with its preference file and database.
struct Home {
  QTemporaryDir dir;
  std::unique_ptr<Preferences> prefs;
  std::unique_ptr<Database> db;
  Home() { AppPath::setHomeForTests(dir.path()); }
  ~Home() {
    db.reset();
    AppPath::setHomeForTests(std::nullopt);
  }
  QString prefsPath() const { return QDir(dir.path()).filePath(QStringLiteral("shared_preferences.json")); }
  void writePrefs(const QByteArray& bytes) {
    QFile f(prefsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void open(Preferences::Opener opener = PreferenceFile::open) {
    prefs = std::make_unique<Preferences>(prefsPath(), opener);
    DatabaseOptions o;
    const QString dbPath = QDir(dir.path()).filePath(QStringLiteral("database.sqlite"));
    o.path = [dbPath]() -> QCoro::Task<QString> { co_return dbPath; };
    o.legacyRulesSanitized = []() -> QCoro::Task<bool> { co_return true; };
    o.markLegacyRulesSanitized = []() -> QCoro::Task<void> { co_return; };
    db = std::make_unique<Database>(o);
  }
  StartupEnvironment env(std::vector<QString>* locales = nullptr) {
    StartupEnvironment e;
    e.accentColor = [] { return Argb(0xFF00AA00); };
    e.brightness = [] { return Brightness::light; };
    e.systemVersion = [] { return 14; };
    e.packageInfo = [] { return PackageInfo{"qor", "app.qor.client", "1.2.3", "7"}; };
    e.preferences = prefs.get();
    e.database = db.get();
    e.loadLocale = [locales](const std::optional<QString>& l) {
      if (locales) locales->push_back(l.value_or(QStringLiteral("<platform>")));
    };
    return e;
  }
};

QByteArray storedConfig(const QString& windowJson) {
  return QStringLiteral(R"({"config": "{\"appSettingProps\": {\"locale\": \"ja_JP\", \"minimizeOnExit\": false}, )"
                        R"(\"windowProps\": %1}", "version": 1})")
      .arg(windowJson)
      .toUtf8();
}

TEST(Startup, RunsItsStepsInOrderFromTheStoredSettings) {
  Home home;
  home.writePrefs(
      storedConfig(QStringLiteral(R"({\"width\": 900.0, \"height\": 700.0, \"top\": 10.0, \"left\": 20.0})")));
  home.open();
  std::vector<QString> locales;
  GlobalState gs;
  ASSERT_FALSE(runTask(startUp(gs, home.env(&locales))).has_value());
  EXPECT_EQ(gs.startupSteps(), (QStringList{"accentColor", "appState", "packageInfo", "config", "container", "profiles",
                                            "locale", "window"}));
  EXPECT_EQ(gs.accentColor(), Argb(0xFF00AA00));
  EXPECT_EQ(gs.packageInfo().version, QStringLiteral("1.2.3"));
  auto& c = gs.container();
  EXPECT_EQ(c.read(state::coreStatusProvider), CoreStatus::connecting);
  EXPECT_EQ(c.read(state::versionProvider), 14);
  EXPECT_FALSE(c.read(state::appSettingProvider).minimizeOnExit);
  EXPECT_TRUE(c.read(state::profilesProvider).empty());
  EXPECT_EQ(locales, std::vector<QString>{QStringLiteral("ja_JP")});
  EXPECT_EQ(gs.windowSize(), QSizeF(900, 700));
  EXPECT_EQ(gs.windowPosition(), QPointF(20, 10));
  EXPECT_TRUE(gs.preferencesOpened());
}

TEST(Startup, WindowSizeFallsBackAndKeepsTheMinimum) {
  const struct {
    const char* window;
    QSizeF expected;
  } cases[] = {
      {R"({\"width\": 0.0, \"height\": 0.0})", {750, 600}},
      {R"({\"width\": 500.0, \"height\": -1.0})", {750, 600}},
      {R"({\"width\": 200.0, \"height\": 100.0})", {380, 400}},
      {R"({\"width\": 1200.0, \"height\": 300.0})", {1200, 400}},
  };
  for (const auto& tc : cases) {
    Home home;
    home.writePrefs(storedConfig(QString::fromUtf8(tc.window)));
    home.open();
    GlobalState gs;
    ASSERT_FALSE(runTask(startUp(gs, home.env())).has_value()) << tc.window;
    EXPECT_EQ(gs.windowSize(), tc.expected) << tc.window;
  }
}

TEST(Startup, AFailingStepGivesTheErrorScreenText) {
  Home home;
  home.open();
  auto env = home.env();
  env.loadProfiles = [](Database&) -> QCoro::Task<std::vector<Profile>> {
    throw std::runtime_error("database unreadable");
    co_return std::vector<Profile>{};
  };
  GlobalState gs;
  const auto error = runTask(startUp(gs, std::move(env)));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, QStringLiteral("database unreadable"));
  EXPECT_FALSE(gs.startupSteps().contains(QStringLiteral("profiles")));
}

TEST(Startup, TheErrorScreenTextIsTheConversionsOwnMessage) {
  Home home;
  // An older-layout map whose rule has no text id cannot be converted.
  home.writePrefs(R"({"config": "{\"proxiesStyle\": {}, \"rules\": [{\"id\": 5}]}"})");
  home.open();
  GlobalState gs;
  const auto error = runTask(startUp(gs, home.env()));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, QStringLiteral("a rule id is not a text"));
}

TEST(Startup, OneUndecryptableProfileLinkLeavesTheOtherProfilesAndStarts) {
  Home home;
  home.writePrefs(storedConfig(QStringLiteral("{}")));
  home.open();
  for (qint64 id : {1, 2, 3}) {
    Profile p = Profile::normal(id);
    p.url = QStringLiteral("https://panel.example/sub/%1").arg(id);
    runTask(home.db->profilesDao().put(p));
  }
  // Written under another installation's key.
  const QString foreign =
      QStringLiteral("enc1:") + QString::fromLatin1(QByteArray(40, '\x11').toBase64(QByteArray::Base64UrlEncoding));
  runTask(home.db->select(QStringLiteral("UPDATE profiles SET url = ? WHERE id = 2 RETURNING id"), {foreign}));
  GlobalState gs;
  ASSERT_FALSE(runTask(startUp(gs, home.env())).has_value());
  const auto profiles = gs.container().read(state::profilesProvider);
  ASSERT_EQ(profiles.size(), 3u);
  EXPECT_EQ(profiles[0].url, QStringLiteral("https://panel.example/sub/1"));
  EXPECT_EQ(profiles[1].url, QString());
  EXPECT_EQ(profiles[2].url, QStringLiteral("https://panel.example/sub/3"));
}

struct AttachRecord {
  QStringList calls;
  void install(GlobalState& gs) {
    auto& h = gs.hooks();
    h.updateTray = [this] { calls << "updateTray"; };
    h.autoLaunch = [this](bool on) { calls << (on ? "autoLaunch:on" : "autoLaunch:off"); };
    h.showWindow = [this](bool v) { calls << (v ? "show" : "hide"); };
    h.connectEngine = [this]() -> QCoro::Task<> {
      calls << "connectEngine";
      co_return;
    };
    h.exitApp = [this] { calls << "exit"; };
  }
};

TEST(Attach, AStoreThatCannotOpenGivesTheCacheCorruptMessageThenExits) {
  for (const std::optional<bool> answer :
       {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
    Home home;
    home.writePrefs("{damaged");
    home.open([](const QString&) { return std::shared_ptr<PreferenceFile>(); });
    GlobalState gs;
    ASSERT_FALSE(runTask(startUp(gs, home.env())).has_value());
    EXPECT_FALSE(gs.preferencesOpened());
    home.writePrefs("{damaged");  // the file the user is asked about
    FakePresenter presenter;
    presenter.answer = answer;
    gs.setPresenter(&presenter);
    AttachRecord record;
    record.install(gs);
    runTask(gs.attach());
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].text, AppLocalizations::current().cacheCorrupt());
    EXPECT_EQ(QFile::exists(home.prefsPath()), answer != true);
    EXPECT_EQ(record.calls.last(), QStringLiteral("exit"));
    EXPECT_FALSE(record.calls.contains(QStringLiteral("connectEngine")));
    EXPECT_FALSE(gs.container().read(state::initProvider));
  }
}

TEST(Attach, FirstCallRunsTheSequenceLaterCallsOnlyConnect) {
  Home home;
  home.open();
  GlobalState gs;
  ASSERT_FALSE(runTask(startUp(gs, home.env())).has_value());
  AttachRecord record;
  record.install(gs);
  runTask(gs.attach());
  EXPECT_EQ(record.calls, (QStringList{"updateTray", "autoLaunch:off", "show", "connectEngine"}));
  EXPECT_TRUE(gs.container().read(state::initProvider));
  record.calls.clear();
  runTask(gs.attach());
  EXPECT_EQ(record.calls, QStringList{"connectEngine"});
}

TEST(GlobalStateReporting, SafeRunShowsFailuresAsNoticeOrMessage) {
  GlobalState gs;
  FakePresenter presenter;
  gs.setPresenter(&presenter);
  auto failing = []() -> QCoro::Task<int> {
    throw std::runtime_error("boom");
    co_return 0;
  };
  EXPECT_FALSE(runTask(gs.safeRun<int>(failing, {QStringLiteral("job")})).has_value());
  EXPECT_EQ(presenter.notices, std::vector<QString>{QStringLiteral("boom")});
  EXPECT_FALSE(runTask(gs.safeRun<int>(failing, {QStringLiteral("job"), false})).has_value());
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0].text, QStringLiteral("boom"));
  EXPECT_EQ(presenter.messages[0].title, AppLocalizations::current().tip());
  auto fine = []() -> QCoro::Task<int> { co_return 5; };
  EXPECT_EQ(runTask(gs.safeRun<int>(fine)), 5);
  gs.showNotifier(QString());
  gs.showNotifier(QStringLiteral("proxies is empty"));
  EXPECT_EQ(presenter.notices.size(), 1u);
}

TEST(UpdateTimers, RunEverySecondAndTwoSecondsOrFiveInLowPower) {
  ScopedVirtualClock clock;
  GlobalState gs;
  int runTime = 0, traffic = 0;
  gs.startUpdateTasks({[&] { ++runTime; }, [&] { ++traffic; }});
  clock->advance(10000);
  EXPECT_EQ(runTime, 10);
  EXPECT_EQ(traffic, 5);
  gs.setLowPower(true);
  clock->advance(10000);
  EXPECT_EQ(runTime, 12);
  EXPECT_EQ(traffic, 7);
  gs.stopUpdateTasks();
  clock->advance(10000);
  EXPECT_EQ(runTime, 12);
}

TEST(Routes, NavigatorKeepsItsStackAndRefusesUnknownRoutes) {
  RootNavigator nav;
  EXPECT_FALSE(nav.canPop());
  EXPECT_TRUE(nav.push(QStringLiteral("/login")));
  EXPECT_TRUE(nav.push(QStringLiteral("/register")));
  EXPECT_FALSE(nav.push(QStringLiteral("/nowhere")));
  EXPECT_TRUE(nav.pop());
  EXPECT_EQ(nav.current(), QStringLiteral("/login"));
  EXPECT_TRUE(nav.replaceAll(QStringLiteral("/home")));
  EXPECT_EQ(nav.stack(), QStringList{"/home"});
  EXPECT_FALSE(nav.pop());
}

struct ExitFixture {
  ScopedVirtualClock clock;
  int quits = 0;
  QStringList ran;
  ExitCoordinator exit{[this] { ++quits; }};
  ExitCoordinator::Step step(const QString& name, std::int64_t takesMs) {
    return [this, name, takesMs]() -> QCoro::Task<> {
      ran << name;
      co_await async::sleep(takesMs);
      ran << name + ":done";
    };
  }
};

TEST(ExitCoordinator, RunsItsStepsOnceWhenAskedTwice) {
  ExitFixture f;
  f.exit.setSteps({f.step("tray", 10), f.step("proxy", 10), f.step("dns", 10), {}});
  f.exit.requestExit();
  f.exit.requestExit();
  f.clock->advance(100);
  EXPECT_EQ(f.ran, (QStringList{"tray", "tray:done", "proxy", "proxy:done", "dns", "dns:done"}));
  EXPECT_EQ(f.quits, 1);
}

TEST(ExitCoordinator, TimeBoxesASlowStepAndTheWatchdogEndsAHangingOne) {
  ExitFixture f;
  f.exit.setSteps({f.step("tray", 100000), f.step("proxy", 10), {}, f.step("last", 100000)});
  f.exit.requestExit();
  f.clock->advance(399);
  EXPECT_EQ(f.ran, QStringList{"tray"});
  f.clock->advance(1);  // the tray's 400 ms are up
  EXPECT_EQ(f.ran, (QStringList{"tray", "proxy"}));
  f.clock->advance(7599);
  EXPECT_EQ(f.quits, 0);
  f.clock->advance(1);  // 8 s after the request
  EXPECT_EQ(f.quits, 1);
  f.clock->advance(200000);
  EXPECT_EQ(f.quits, 1);
}

TEST(ExitCoordinator, TwoSignalsStartOneExit) {
  int quits = 0, trays = 0;
  ExitCoordinator exit([&] { ++quits; });
  exit.setSteps({[&]() -> QCoro::Task<> {
    ++trays;
    co_return;
  }});
  installExitSignalHandlers(exit);
  std::raise(SIGTERM);
  std::raise(SIGINT);
  EXPECT_TRUE(test::spinUntil([&] { return quits > 0; }, 3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(trays, 1);
  EXPECT_EQ(quits, 1);
}

TEST(SystemAction, CloseHidesWithMinimizeOnExitElseExits) {
  for (const bool minimize : {true, false}) {
    state::Container c;
    c.update(state::appSettingProvider, [&](AppSettingProps p) {
      p.minimizeOnExit = minimize;
      return p;
    });
    int saves = 0, hides = 0, quits = 0;
    state::StoreAction store(c, [&](Config) -> QCoro::Task<bool> {
      ++saves;
      co_return true;
    });
    ExitCoordinator exit([&] { ++quits; });
    SystemAction action(c, store, exit, [&] { ++hides; });
    runTask(action.handleClose());
    EXPECT_EQ(saves, minimize ? 1 : 0) << minimize;
    EXPECT_EQ(hides, minimize ? 1 : 0) << minimize;
    EXPECT_EQ(quits, minimize ? 0 : 1) << minimize;
  }
}

TEST(AutoLaunch, WritesAndRemovesThePlatformsEntry) {
  const struct {
    SupportPlatform platform;
    const char* file;
    const char* mustHold;
  } cases[] = {
      {SupportPlatform::Linux, "qor.desktop", "Exec=\"/opt/my \\\"qor\\\"/qor\""},
      {SupportPlatform::MacOS, "app.qor.client.plist", "<string>/opt/my &quot;qor&quot;/qor</string>"},
  };
  for (const auto& tc : cases) {
    QTemporaryDir dir;
    AutoLaunch launch(tc.platform, dir.filePath(QStringLiteral("entries")), QStringLiteral("/opt/my \"qor\"/qor"));
    EXPECT_TRUE(launch.updateStatus(true));
    QFile f(dir.filePath(QStringLiteral("entries/")) + QString::fromUtf8(tc.file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << tc.file;
    EXPECT_TRUE(f.readAll().contains(tc.mustHold)) << tc.file;
    EXPECT_TRUE(launch.isEnabled());
    EXPECT_TRUE(launch.updateStatus(false));
    EXPECT_FALSE(launch.isEnabled());
    EXPECT_TRUE(launch.updateStatus(false));
  }
}

TEST(SingleInstance, ALaterStartAsksTheRunningOneToShow) {
  QTemporaryDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.acquire());
  int activations = 0;
  QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
  SingleInstance second(dir.path());
  EXPECT_FALSE(second.acquire());
  EXPECT_TRUE(test::spinUntil([&] { return activations == 1; }, 3000));
}

TEST(SingleInstance, TheHomeDecidesWhateverTheRuntimeFolder) {
  QTemporaryDir home, otherHome, runtimeA, runtimeB;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  // Both starts guard the application's home, each with a runtime folder of its own.
  AppPath::setHomeForTests(home.path());
  qputenv("XDG_RUNTIME_DIR", runtimeA.path().toUtf8());
  auto first = std::make_unique<SingleInstance>();
  ASSERT_EQ(first->tryAcquire(), SingleInstance::Outcome::acquired);
  qputenv("XDG_RUNTIME_DIR", runtimeB.path().toUtf8());
  SingleInstance second;
  EXPECT_EQ(second.tryAcquire(), SingleInstance::Outcome::alreadyRunning);
  EXPECT_TRUE(second.raisedOther());
  // Another home runs beside it.
  SingleInstance elsewhere(otherHome.path());
  EXPECT_EQ(elsewhere.tryAcquire(), SingleInstance::Outcome::acquired);
  // The guard goes with its holder; a later start takes the home over.
  first.reset();
  SingleInstance later(home.path());
  EXPECT_EQ(later.tryAcquire(), SingleInstance::Outcome::acquired);
  AppPath::setHomeForTests(std::nullopt);
  if (runtime.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST(Tray, MenuFollowsTheTrayState) {
  state::Container c;
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    p.mode = Mode::global;
    p.tun.enable = true;
    return p;
  });
  c.update(state::networkSettingProvider, [](NetworkProps p) {
    p.systemProxy = false;
    return p;
  });
  TrayManager tray(c, {});
  auto checked = [&](const QString& id) {
    for (const auto& e : tray.entries())
      if (e.id == id) return e.checked;
    ADD_FAILURE() << id.toStdString();
    return false;
  };
  EXPECT_TRUE(checked("mode:global"));
  EXPECT_FALSE(checked("mode:rule"));
  EXPECT_TRUE(checked("tun"));
  EXPECT_FALSE(checked("systemProxy"));
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    p.mode = Mode::direct;
    return p;
  });
  EXPECT_TRUE(checked("mode:direct"));
  EXPECT_EQ(tray.entries().back().id, QStringLiteral("exit"));
}

}  // namespace
}  // namespace qor::shell
