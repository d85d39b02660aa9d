// The embedded proxy's answers and start-up from fall-back proxies, and campus mode's
// hosts: read from the remote configuration or resolved over DNS-over-HTTPS against
// the local test panel, laid over the engine's hosts.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <yaml-cpp/yaml.h>

#include "common/app_path.h"
#include "engine/campus.h"
#include "engine/config/config_setup.h"
#include "engine/core_controller.h"
#include "engine/core_manager.h"
#include "engine/embedded_proxy.h"
#include "models/defaults.h"
#include "models/panel/remote_config.h"
#include "panel/panel_fixture.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/config_encrypt.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using namespace qor::engine;
using qor::panel::testing::PanelEnvironment;
using qor::panel::testing::TestPanelProcess;
using qor::test::runTask;

namespace {

// The default server lies in an address block reserved for documentation, so rows that don't care
// about the server name no real host.
Json proxy(const char* name, const char* server = "203.0.113.1") {
  return {{"name", name},   {"type", "ss"}, {"server", server}, {"port", 8388}, {"cipher", "aes-128-gcm"},
          {"password", "x"}};
}

RemoteConfig configWith(std::vector<Json> proxies) {
  RemoteConfig c;
  c.proxies = std::move(proxies);
  return c;
}

// An engine that answers as a row says and records what it was asked.
struct FakeEngine final : EmbeddedEngine {
  // The fields down to switchRefused are the answers a test sets up; those after them are the
  // record of calls.
  bool running = true;             // what a start gives
  bool runningBefore = true;       // whether the process runs before a start
  QString refusal;                 // the engine's error text for the loaded configuration
  std::map<QString, int> delayMs;  // proxies not listed give no answer
  QStringList delayFails;          // proxies whose test fails outright
  // Switching to one of these is answered with false, though the attempt is still recorded.
  QStringList switchRefused;

  int starts = 0;
  std::vector<QString> yamls;
  std::vector<SetupParams> setups;
  QStringList tested;
  QStringList testUrls;
  QStringList switched;
  int listens = 0;
  int restores = 0;
  int stops = 0;
  // While set, a load waits for it.
  std::optional<async::Shared<void>> loadGate;

  // Clears the record only. The prepared answers and loadGate stay, so a test that calls this
  // between two starts keeps its delays unless it sets new ones.
  void forget() {
    listens = restores = stops = 0;
    starts = 0;
    yamls.clear();
    setups.clear();
    tested.clear();
    testUrls.clear();
    switched.clear();
  }
  // Answers from the prepared flag, not from earlier starts; a test that wants a started engine to
  // look running has to set the flag itself.
  bool isRunning() const override { return runningBefore; }
  QCoro::Task<bool> ensureRunning() override {
    ++starts;
    co_return running;
  }
  QCoro::Task<bool> startListener() override {
    ++listens;
    co_return true;
  }
  QCoro::Task<QString> load(QString yaml, SetupParams params) override {
    // Recorded before the wait on the gate, so a test can see that a load has arrived while it is
    // still held back.
    yamls.push_back(yaml);
    setups.push_back(params);
    if (loadGate) {
      // The copy lives in the coroutine's frame, so the wait does not depend on loadGate keeping
      // its value.
      async::Shared<void> gate = *loadGate;
      co_await gate;
    }
    QString answer = refusal;
    co_return answer;
  }
  QCoro::Task<bool> changeProxy(ChangeProxyParams params) override {
    // Written down before the answer is worked out, so refused switches appear in the record as
    // well, for example "GLOBAL/hk" ahead of "GLOBAL/jp".
    switched << params.groupName + QLatin1Char('/') + params.proxyName;
    co_return !switchRefused.contains(params.proxyName);
  }
  QCoro::Task<int> delay(QString testUrl, QString proxyName) override {
    // The test is recorded ahead of the throw and the lookup, so silent and failing proxies count
    // as tested too.
    tested << proxyName;
    testUrls << testUrl;
    if (delayFails.contains(proxyName)) throw std::runtime_error("transport_disconnected");
    const auto it = delayMs.find(proxyName);
    // An unlisted proxy gives -1. A listed 0 also counts as no answer to the code under test,
    // which several tests rely on.
    co_return it == delayMs.end() ? -1 : it->second;
  }
  QCoro::Task<> restoreUser() override {
    ++restores;
    co_return;
  }
  QCoro::Task<> stop() override {
    ++stops;
    co_return;
  }
};

class EmbeddedProxyTest : public ::testing::Test {
 protected:
  // The container of the fixture becomes the global one, and TearDown takes it back before the
  // member is destroyed.
  void SetUp() override { state::Container::setGlobal(&cells); }
  void TearDown() override { state::Container::setGlobal(nullptr); }
  // Sets the three flags that decide whether the user's engine can carry traffic. The user's port
  // is 7899 and the embedded proxy's is 7892, so an answer shows by its port where it came from.
  void engineState(bool init, bool running, bool suspended) {
    cells.set(state::initProvider, init);
    cells.set(state::isStartProvider, running);
    cells.set(state::suspendProvider, suspended);
    ClashConfig c;
    c.mixedPort = 7899;
    cells.set(state::patchClashConfigProvider, c);
  }
  // Runs the start to its end. A null config makes the service look for a document itself, the one
  // it holds or a fetched one.
  bool enable(const RemoteConfig* config, const QString& testUrl = QString()) {
    return runTask(proxyService.enableFromRemoteConfig(testUrl, config));
  }
  // Turns the embedded proxy on through an answering engine, then forgets the calls.
  void turnOn() {
    // Answers left by an earlier row are put right first, since any of them could make this start
    // fail. The user must not be connected when this is called, because the service refuses to
    // start then. Afterwards the engine lists no delays and the record is empty.
    engine.running = true;
    engine.refusal.clear();
    engine.delayFails.clear();
    engine.switchRefused.clear();
    const RemoteConfig c = configWith({proxy("warm")});
    engine.delayMs[QStringLiteral("warm")] = 10;
    // A failed assertion here leaves only this helper; the calling test goes on with the failure
    // noted.
    ASSERT_TRUE(enable(&c));
    engine.delayMs.clear();
    engine.forget();
  }

  state::Container cells;
  FakeEngine engine;
  // Holds a reference to engine, so it is declared after it and destroyed before it.
  EngineEmbeddedProxy proxyService{engine};
};

TEST_F(EmbeddedProxyTest, ProxyAnswerByAddressAndState) {
  struct C {
    const char* url;
    bool init, running, suspended, embeddedOn;
    const char* answer;
  } cases[] = {
      {"https://127.0.0.1:9000/api", true, true, false, true, "DIRECT"},
      {"https://127.0.0.1:9000/api", true, true, false, false, "DIRECT"},
      {"https://panel.test/api", false, false, false, true, "PROXY localhost:7892"},
      {"https://panel.test/logo.png", true, false, false, true, "PROXY localhost:7892"},
      {"https://localhost:9000/api", true, false, false, true, "PROXY localhost:7892"},
      {"https://panel.test/api", true, true, false, false, "PROXY localhost:7899"},
      {"https://localhost:9000/api", true, true, false, false, "PROXY localhost:7899"},
      {"https://panel.test/api", false, true, false, false, "DIRECT"},
      {"https://panel.test/api", true, true, true, false, "DIRECT"},
      {"https://panel.test/api", true, false, false, false, "DIRECT"},
  };
  for (const auto& c : cases) {
    // Turned on while the user is not connected, then the state of the row.
    engineState(c.init, false, false);
    // The service is shared by all rows, so a row that wants it off must turn it off and not rely
    // on the row before.
    if (c.embeddedOn)
      turnOn();
    else
      proxyService.disable();
    // Only now does the row's state apply. Had the user been connected earlier, turnOn() would
    // have been refused.
    engineState(c.init, c.running, c.suspended);
    EXPECT_EQ(proxyService.findProxy(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.answer))
        << c.url << " init " << c.init << " running " << c.running << " suspended " << c.suspended << " on "
        << c.embeddedOn;
  }
}

TEST_F(EmbeddedProxyTest, StartsThroughTheFirstAnsweringProxyAndEveryFailureLeavesItOff) {
  // starts and loaded show how far a start got. A start without usable proxies ends before the
  // engine is asked, and an engine that does not start is given no configuration.
  struct C {
    const char* what;
    std::vector<Json> proxies;
    bool running;
    const char* refusal;
    std::map<QString, int> delays;
    QStringList delayFails;
    QStringList switchRefused;
    bool on;
    int starts;
    bool loaded;
    QStringList tested;
    QStringList switched;
  };
  // The order of the list decides, not the speed: in the first row hk with 120 is taken although
  // jp would answer in 30, and jp is not even tested.
  const std::vector<Json> three{proxy("hk"), proxy("jp"), proxy("us")};
  const std::vector<C> cases{
      {"first answers", three, true, "", {{"hk", 120}, {"jp", 30}}, {}, {}, true, 1, true, {"hk"}, {"GLOBAL/hk"}},
      {"silent proxy skipped", three, true, "", {{"jp", 80}}, {}, {}, true, 1, true, {"hk", "jp"}, {"GLOBAL/jp"}},
      {"failing test skipped", three, true, "", {{"jp", 80}}, {"hk"}, {}, true, 1, true, {"hk", "jp"}, {"GLOBAL/jp"}},
      {"refused switch skipped",
       three,
       true,
       "",
       {{"hk", 50}, {"jp", 60}},
       {},
       {"hk"},
       true,
       1,
       true,
       {"hk", "jp"},
       {"GLOBAL/hk", "GLOBAL/jp"}},
      {"none answers", three, true, "", {{"hk", 0}}, {"us"}, {}, false, 1, true, {"hk", "jp", "us"}, {}},
      {"engine does not start", three, false, "", {{"hk", 50}}, {}, {}, false, 1, false, {}, {}},
      {"engine refuses the configuration",
       three,
       true,
       "proxy 0: unsupported",
       {{"hk", 50}},
       {},
       {},
       false,
       1,
       true,
       {},
       {}},
      {"no fall-back proxies", {}, true, "", {}, {}, {}, false, 0, false, {}, {}},
      {"only nameless proxies",
       {Json{{"type", "ss"}}, Json("hk"), proxy("")},
       true,
       "",
       {},
       {},
       {},
       false,
       0,
       false,
       {},
       {}},
  };
  // Not connected in any row, so each outcome comes from the row's engine answers and not from the
  // user's connection.
  engineState(true, false, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row begins with the proxy on. The failing rows thus also show that a failed start
    // turns off what was on before, even when it had no proxies to try.
    turnOn();
    engine.running = c.running;
    engine.refusal = QString::fromUtf8(c.refusal);
    engine.delayMs = c.delays;
    engine.delayFails = c.delayFails;
    engine.switchRefused = c.switchRefused;
    // The configuration is a local of the loop body, which is enough because enable() returns only
    // when the start has ended.
    const RemoteConfig config = configWith(c.proxies);
    EXPECT_EQ(enable(&config), c.on);
    EXPECT_EQ(proxyService.isEnabled(), c.on);
    // The embedded port is answered only after a full success; with the user not connected,
    // anything else must be direct.
    EXPECT_EQ(proxyService.findProxy(QUrl(QStringLiteral("https://panel.test/api"))),
              c.on ? QStringLiteral("PROXY localhost:7892") : QStringLiteral("DIRECT"));
    EXPECT_EQ(engine.starts, c.starts);
    EXPECT_EQ(engine.yamls.size(), c.loaded ? 1u : 0u);
    // In the row where none answers, hk gives 0, jp gives -1 and us throws. All three are tried
    // and none is switched to.
    EXPECT_EQ(engine.tested, c.tested);
    EXPECT_EQ(engine.switched, c.switched);
  }
}

TEST_F(EmbeddedProxyTest, LoadsOnlyTheFallBackProxiesBehindGlobalOnItsOwnPort) {
  // used is the test address the engine should get: the given one without surrounding blanks, or
  // the default when nothing but blanks remains.
  struct C {
    const char* testUrl;
    QString used;
  } cases[] = {{"  https://probe.test/generate_204 ", QStringLiteral("https://probe.test/generate_204")},
               {"", ModelDefaults::testUrl()},
               {"   ", ModelDefaults::testUrl()}};
  Json nameless = proxy("x");
  nameless.erase("name");
  // Of the five items two survive. The first has no name, the second hk repeats a name, and the
  // last is a number and not a map.
  const RemoteConfig config = configWith({nameless, proxy("hk"), proxy("hk", "198.51.100.7"), proxy("jp"), Json(3)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.testUrl);
    engine.forget();
    // hk is not listed and so gives no answer. Both proxies are tested, and the choice moves from
    // hk to jp.
    engine.delayMs = {{"jp", 40}};
    ASSERT_TRUE(enable(&config, QString::fromUtf8(c.testUrl)));
    ASSERT_EQ(engine.yamls.size(), 1u);
    // The configuration is parsed and its values compared, so quoting and layout of the written
    // YAML are free to change.
    const YAML::Node doc = YAML::Load(engine.yamls[0].toStdString());
    EXPECT_EQ(doc["mixed-port"].as<int>(), 7892);
    EXPECT_EQ(doc["mode"].as<std::string>(), "global");
    EXPECT_FALSE(doc["allow-lan"].as<bool>());
    // The repeated name keeps its first server; items without a name are left out.
    ASSERT_EQ(doc["proxies"].size(), 2u);
    EXPECT_EQ(doc["proxies"][0]["name"].as<std::string>(), "hk");
    EXPECT_EQ(doc["proxies"][0]["server"].as<std::string>(), "203.0.113.1");
    EXPECT_EQ(doc["proxies"][1]["name"].as<std::string>(), "jp");
    ASSERT_EQ(doc["proxy-groups"].size(), 1u);
    EXPECT_EQ(doc["proxy-groups"][0]["name"].as<std::string>(), "GLOBAL");
    EXPECT_EQ(doc["proxy-groups"][0]["type"].as<std::string>(), "select");
    // The group lists the names in the order of the proxies, and the single rule sends all traffic
    // to the group.
    EXPECT_EQ(doc["proxy-groups"][0]["proxies"].as<std::vector<std::string>>(), (std::vector<std::string>{"hk", "jp"}));
    EXPECT_EQ(doc["rules"].as<std::vector<std::string>>(), std::vector<std::string>{"MATCH,GLOBAL"});
    ASSERT_EQ(engine.setups.size(), 1u);
    // The load itself selects the first proxy; which one answers is not known before the tests, so
    // the switch to jp comes after it.
    EXPECT_EQ(engine.setups[0].selectedMap.value(QStringLiteral("GLOBAL")), QStringLiteral("hk"));
    EXPECT_EQ(engine.setups[0].testUrl, c.used);
    // Two entries, one for each tested proxy, with the same address the setup was given.
    EXPECT_EQ(engine.testUrls, (QStringList{c.used, c.used}));
    EXPECT_EQ(engine.switched, QStringList{QStringLiteral("GLOBAL/jp")});
  }
}

TEST_F(EmbeddedProxyTest, DisableFallsBackToTheEngineAnswer) {
  engineState(true, false, false);
  turnOn();
  // The user connects after the proxy came on. Until it is turned off, the embedded proxy still
  // goes before the user's engine.
  engineState(true, true, false);
  const QUrl api(QStringLiteral("https://panel.test/api"));
  EXPECT_EQ(proxyService.findProxy(api), QStringLiteral("PROXY localhost:7892"));
  proxyService.disable();
  EXPECT_FALSE(proxyService.isEnabled());
  EXPECT_EQ(proxyService.findProxy(api), QStringLiteral("PROXY localhost:7899"));
  // The record was emptied by turnOn(), so 0 means that turning off started nothing.
  EXPECT_EQ(engine.starts, 0);
}

TEST_F(EmbeddedProxyTest, WhileTheUserIsConnectedTheEngineIsNotTaken) {
  // Suspended or not, the engine runs the user's configuration while connected.
  for (const bool suspended : {false, true}) {
    SCOPED_TRACE(suspended ? "suspended" : "not suspended");
    engineState(true, true, suspended);
    engine.forget();
    // hk would answer, so the refusal below can only come from the user being connected.
    engine.delayMs = {{"hk", 20}};
    const RemoteConfig config = configWith({proxy("hk")});
    EXPECT_FALSE(enable(&config));
    EXPECT_FALSE(proxyService.isEnabled());
    EXPECT_EQ(engine.starts, 0);
    EXPECT_EQ(engine.listens, 0);
    EXPECT_TRUE(engine.yamls.empty());
    EXPECT_TRUE(engine.switched.isEmpty());
    // With the embedded proxy off, the answer follows the user's engine: direct while it is
    // suspended, its own port otherwise.
    EXPECT_EQ(proxyService.findProxy(QUrl(QStringLiteral("https://panel.test/api"))),
              suspended ? QStringLiteral("DIRECT") : QStringLiteral("PROXY localhost:7899"));
  }
}

// Turning off gives the engine back as the proxy found it.
TEST_F(EmbeddedProxyTest, TurningOffHandsTheEngineBack) {
  // What is handed back depends on two moments: whether the process ran before the first start,
  // and what the application and the user have done by the turn-off. At most one of restores and
  // stops is 1 in a row.
  struct C {
    const char* what;
    bool runningBefore;      // the engine process ran before the start
    bool attachedAtOff;      // the application had attached to the engine by then
    bool connectedAtOff;     // the user connected before the turn-off
    bool userLoadMeanwhile;  // the user's configuration was loaded while it was on
    int restores, stops;
  } cases[] = {
      {"running engine: the user's profile again", true, true, false, false, 1, 0},
      {"started for the proxy: stopped again", false, false, false, false, 0, 1},
      {"started for the proxy, attached since: the user's profile", false, true, false, false, 1, 0},
      {"connected since: the connect loads the profile", true, true, true, false, 0, 0},
      {"the user's configuration already back", true, true, false, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither attached nor connected, so the start is allowed in each row; the state at the
    // turn-off is set further down.
    engineState(false, false, false);
    engine.forget();
    engine.runningBefore = c.runningBefore;
    engine.delayMs = {{"hk", 20}};
    const RemoteConfig config = configWith({proxy("hk")});
    ASSERT_TRUE(enable(&config));
    // A second start while on keeps what the first one found.
    engine.runningBefore = true;
    ASSERT_TRUE(enable(&config));
    if (c.userLoadMeanwhile) {
      // The user's own load has taken the engine over: the proxy goes off by itself and nothing is
      // left to hand back.
      proxyService.userConfigurationLoaded();
      EXPECT_FALSE(proxyService.isEnabled());
    }
    // Set just before the turn-off, which judges by the state of that moment. An engine started
    // for the proxy but attached since is kept and gets the user's profile.
    engineState(c.attachedAtOff, c.connectedAtOff, false);
    proxyService.disable();
    EXPECT_FALSE(proxyService.isEnabled());
    // disable() returns before the hand-back has ended, so the counts are read only after
    // settled().
    runTask(proxyService.settled());
    EXPECT_EQ(engine.restores, c.restores);
    EXPECT_EQ(engine.stops, c.stops);
    // Handed back once: a second turn-off has nothing to give.
    proxyService.disable();
    runTask(proxyService.settled());
    // The sum must stay what it was; a second restore or stop would raise it.
    EXPECT_EQ(engine.restores + engine.stops, c.restores + c.stops);
  }
}

TEST_F(EmbeddedProxyTest, AFailedStartHandsBackWhatItTook) {
  engineState(true, false, false);
  engine.forget();
  // 0 counts as no answer, so this start fails late, after its configuration has already replaced
  // the one in the engine.
  engine.delayMs = {{"hk", 0}};
  const RemoteConfig config = configWith({proxy("hk")});
  EXPECT_FALSE(enable(&config));
  EXPECT_EQ(engine.yamls.size(), 1u);
  // The engine was running and attached, so it is given the user's profile again instead of being
  // stopped.
  EXPECT_EQ(engine.restores, 1);
  // An engine the failed start never reached is not handed back.
  engine.forget();
  // This start fails before a load, which leaves the engine's configuration as it was and nothing
  // to undo.
  engine.running = false;
  EXPECT_FALSE(enable(&config));
  EXPECT_EQ(engine.restores, 0);
  EXPECT_EQ(engine.stops, 0);
}

// A turn-off or a load of the user's configuration while a start is under way: the
// start does not turn on over it.
TEST_F(EmbeddedProxyTest, AStartOvertakenWhileUnderWayStaysOff) {
  // The two ways of overtaking share all steps and differ in who has to put the engine right
  // afterwards.
  for (const bool byTurnOff : {true, false}) {
    SCOPED_TRACE(byTurnOff ? "turned off" : "user's configuration loaded");
    engineState(true, false, false);
    engine.forget();
    engine.delayMs = {{"hk", 20}};
    // The unresolved gate holds the start inside its load, which gives the test a fixed point at
    // which to interfere.
    engine.loadGate = async::Shared<void>();
    const RemoteConfig config = configWith({proxy("hk")});
    // Started without waiting, unlike enable(). config is captured by reference, so it must live
    // until the task has ended, which the runTask() below waits for.
    auto started = async::spawn([this, &config]() -> QCoro::Task<bool> {
      co_return co_await proxyService.enableFromRemoteConfig(QString(), &config);
    });
    // The recorded YAML shows that the start has reached the gate. Interfering earlier would test
    // a start that had not yet touched the engine.
    ASSERT_TRUE(qor::test::spinUntil([&] { return !engine.yamls.empty(); }, 3000));
    if (byTurnOff)
      proxyService.disable();
    else
      proxyService.userConfigurationLoaded();
    // The start now goes on and has to notice by itself that it was overtaken while it waited.
    engine.loadGate->resolve();
    EXPECT_FALSE(runTask(std::move(started)));
    runTask(proxyService.settled());
    EXPECT_FALSE(proxyService.isEnabled());
    // hk would have answered, so an empty list means the start gave up before choosing a proxy.
    EXPECT_TRUE(engine.switched.isEmpty());
    // The turn-off hands the engine back once the start has ended; the user's own
    // load needs nothing handed back.
    EXPECT_EQ(engine.restores, byTurnOff ? 1 : 0);
    // Without a gate, loads are answered at once again; forget() does not clear it.
    engine.loadGate.reset();
  }
}

// Without a document given: the one held, else one fetched from the sources.
TEST_F(EmbeddedProxyTest, WithoutADocumentUsesTheHeldOneElseFetchesOne) {
  TestPanelProcess panel;
  const QString source = panel.origin() + QStringLiteral("/oss/fallback.json");
  PanelEnvironment env({source}, panel.origin());
  Json doc = panel::testing::remoteDocument({panel.origin()});
  // The names occur only in the panel's document, so finding one in the engine's record proves
  // where the proxies came from.
  doc["proxies"] = Json::array({proxy("remote-a"), proxy("remote-b")});
  panel.putObject(QStringLiteral("fallback.json"), doc);
  engineState(true, false, false);
  // remote-a gives no answer, so the start has to move on to remote-b.
  engine.delayMs = {{"remote-a", 0}, {"remote-b", 90}};

  ASSERT_TRUE(enable(nullptr));
  EXPECT_EQ(engine.switched, QStringList{QStringLiteral("GLOBAL/remote-b")});
  // The count after the first start is the baseline; how many requests one fetch takes is left
  // open.
  const std::size_t fetches = panel.requests(QStringLiteral("/oss/")).size();
  EXPECT_GE(fetches, 1u);

  // The held document serves the next start; the changed object is not read.
  doc["proxies"] = Json::array({proxy("remote-c")});
  panel.putObject(QStringLiteral("fallback.json"), doc);
  // Clears the record but keeps the two delays, so the second start can succeed in the same way.
  engine.forget();
  ASSERT_TRUE(enable(nullptr));
  // remote-c would stand here if the changed object had been read.
  EXPECT_EQ(engine.tested, (QStringList{QStringLiteral("remote-a"), QStringLiteral("remote-b")}));
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/")).size(), fetches);
}

TEST_F(EmbeddedProxyTest, AFailedFetchGivesFalseWithoutTouchingTheEngine) {
  TestPanelProcess panel;
  // No object is stored under this name, so the only source has nothing to give.
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/missing.json")}, panel.origin());
  engineState(true, false, false);
  // The proxy is on beforehand, so the checks below also show that a failed fetch turns it off.
  turnOn();
  EXPECT_FALSE(enable(nullptr));
  EXPECT_FALSE(proxyService.isEnabled());
  EXPECT_EQ(engine.starts, 0);
  EXPECT_TRUE(engine.yamls.empty());
}

// ---------------------------------------------------------------------------
// Over the stand-in engine: the user's configuration, a user who was connected and
// is not any more, the proxy turned on and off again.

QString standInPath() {
  // A set QOR_BIN_DIR names the folder of the engine binary; unset or empty, the folder of the
  // test program is used.
  const QByteArray dir = qgetenv("QOR_BIN_DIR");
  return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)) +
         QStringLiteral("/QorCore");
}

class EmbeddedProxyOverEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before anything else, so that files written by the setup land in the temporary folder
    // and not in the real home.
    AppPath::setHomeForTests(home.path());
    state::Container::setGlobal(&cells);
    // Port 0 lets the system choose; the proxies are written later with node.serverPort().
    ASSERT_TRUE(node.listen(QHostAddress::LocalHost, 0));
    // The user's configuration and the embedded one get different ports, so probing them tells
    // which one the engine has open.
    userPort = qor::test::freePort();
    embeddedPort = qor::test::freePort();
    manager = std::make_unique<CoreManager>(standInPath(), sockets.path());
    manager->controller().setInitArguments([this] { return InitParams{home.path(), 14}; });
    ControllerEmbeddedEngine::Hooks hooks;
    hooks.isRunning = [this] { return manager->process().isRunning(); };
    // Starts the process only if none runs, and reports the connection to it rather than the
    // process itself, since a process without a connection can take no calls.
    hooks.ensureRunning = [this]() -> QCoro::Task<bool> {
      if (!manager->process().isRunning()) co_await manager->process().start();
      co_return manager->ipc().isConnected();
    };
    // Stands in for the application's own profile setup; it is what a restore runs.
    hooks.applyUserProfile = [this]() -> QCoro::Task<> { co_await loadUserConfiguration(); };
    hooks.stop = [this]() -> QCoro::Task<> { co_await manager->process().stop(); };
    // The service refers to this engine, and the engine works through the manager's controller, so
    // they are built in this order and taken down in the reverse.
    engine = std::make_unique<ControllerEmbeddedEngine>(manager->controller(), std::move(hooks));
    proxyService = std::make_unique<EngineEmbeddedProxy>(*engine, embeddedPort);
  }
  void TearDown() override {
    proxyService.reset();
    engine.reset();
    // The process is closed and waited for while the manager still exists; only then may the
    // manager go.
    runTask(manager->process().close());
    manager.reset();
    state::Container::setGlobal(nullptr);
    AppPath::setHomeForTests(std::nullopt);
  }

  // The user's profile as the setup loads it: its own port, node, group and choice.
  QCoro::Task<> loadUserConfiguration() {
    // Each arg() fills every place of its marker, so the one node port serves both nodes.
    const QString yaml = QStringLiteral(
                             "mixed-port: %1\nmode: rule\nproxies:\n"
                             "  - {name: user-node, type: socks5, server: 127.0.0.1, port: %2}\n"
                             "  - {name: spare-node, type: socks5, server: 127.0.0.1, port: %2}\n"
                             "proxy-groups:\n  - {name: Main, type: select, proxies: [user-node, spare-node, DIRECT]}\n"
                             "rules:\n  - MATCH,Main\n")
                             .arg(userPort)
                             .arg(node.serverPort());
    // The file must be in place before setupConfig() is called, because the call carries only the
    // selection and the test address, not the configuration.
    writeEncryptedConfigFile(ConfigSetup::configPath(), yaml);
    OrderedMap<QString> selected;
    // spare-node is not the first of its group, so finding it selected later shows that the choice
    // was applied and not a default.
    selected.insert(QStringLiteral("Main"), QStringLiteral("spare-node"));
    SetupParams params{selected, QStringLiteral("http://probe.test/")};
    const QString error = co_await manager->controller().setupConfig(std::move(params));
    // setupConfig() reports a failure as text; an empty string means the configuration was taken.
    EXPECT_EQ(error, QString());
  }

  std::vector<Group> groups() { return groupsOf(runTask(manager->controller().getProxies())); }
  static std::optional<Group> group(const std::vector<Group>& all, const QString& name) {
    // Gives a copy of the first group with the name, or none, so a test can check that a group is
    // absent.
    for (const Group& g : all)
      if (g.name == name) return g;
    return std::nullopt;
  }
  bool enable() {
    // The only fall-back proxy points at the test's own listener, so its delay test needs no
    // outside network.
    const RemoteConfig config = configWith(
        {Json{{"name", "fallback"}, {"type", "socks5"}, {"server", "127.0.0.1"}, {"port", node.serverPort()}}});
    return runTask(proxyService->enableFromRemoteConfig(QStringLiteral("http://probe.test/"), &config));
  }
  static bool accepts(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    // Waits for at most one second. A refused connection and one that does not come about both
    // give false, which the tests read as a closed port.
    return probe.waitForConnected(1000);
  }

  QTemporaryDir home, sockets;
  state::Container cells;
  QTcpServer node;  // where the nodes' delay tests connect
  quint16 userPort = 0, embeddedPort = 0;
  std::unique_ptr<CoreManager> manager;
  std::unique_ptr<ControllerEmbeddedEngine> engine;
  std::unique_ptr<EngineEmbeddedProxy> proxyService;
};

TEST_F(EmbeddedProxyOverEngine, TurningOffLoadsTheUsersConfigurationAgain) {
  runTask(manager->process().start());
  runTask(loadUserConfiguration());
  // Marks the application as attached. With the process already running, the turn-off must restore
  // the profile and not stop the engine.
  cells.set(state::initProvider, true);
  // Connected once, then disconnected: the engine keeps the profile, its port closed.
  ASSERT_TRUE(runTask(manager->controller().startListener()));
  // Shows that the port opens at all; otherwise the later check that it is closed would say
  // nothing.
  ASSERT_TRUE(accepts(userPort));
  ASSERT_TRUE(runTask(manager->controller().stopListener()));

  ASSERT_TRUE(enable());
  const std::vector<Group> lent = groups();
  ASSERT_TRUE(group(lent, QStringLiteral("GLOBAL")));
  EXPECT_EQ(group(lent, QStringLiteral("GLOBAL"))->now, QStringLiteral("fallback"));
  // The user's group must be gone while the proxy is on: its configuration replaces the user's and
  // is not merged into it.
  EXPECT_FALSE(group(lent, QStringLiteral("Main")));
  EXPECT_TRUE(accepts(embeddedPort)) << "the fall-back port does not listen";

  proxyService->disable();
  // The profile is loaded again after disable() has returned, so the groups may be read only once
  // this is done.
  runTask(proxyService->settled());
  const std::vector<Group> back = groups();
  const auto main = group(back, QStringLiteral("Main"));
  ASSERT_TRUE(main) << "the user's group is not in the engine";
  // Not just the group but also the user's choice in it has to come back; user-node would mean
  // that the selection was lost.
  EXPECT_EQ(main->now, QStringLiteral("spare-node"));
  QStringList global;
  // If there is no GLOBAL group, the empty Group leaves the list empty and the check below still
  // holds.
  for (const Proxy& p : group(back, QStringLiteral("GLOBAL")).value_or(Group{}).all) global << p.name;
  EXPECT_FALSE(global.contains(QStringLiteral("fallback"))) << global.join(u' ').toStdString();
  EXPECT_FALSE(accepts(embeddedPort));
  // Still disconnected; connecting opens the user's own port again.
  EXPECT_FALSE(accepts(userPort));
  // The restored configuration must be complete enough to connect with, not merely be listed.
  ASSERT_TRUE(runTask(manager->controller().startListener()));
  EXPECT_TRUE(accepts(userPort));
}

TEST_F(EmbeddedProxyOverEngine, AnEngineStartedForTheProxyIsStoppedAgain) {
  // The precondition of this test: the service has to find no process, or it would not be its own
  // to stop.
  ASSERT_FALSE(manager->process().isRunning());
  ASSERT_TRUE(enable());
  EXPECT_TRUE(manager->process().isRunning());
  EXPECT_TRUE(accepts(embeddedPort));
  proxyService->disable();
  // Stopping the process is part of the hand-back, so its state is checked only after this wait.
  runTask(proxyService->settled());
  EXPECT_FALSE(manager->process().isRunning());
  EXPECT_FALSE(accepts(embeddedPort));
}

// ---------------------------------------------------------------------------
// Campus mode

TEST(CampusHostLines, AddressAndDomainPairsOnly) {
  // A line counts only as one valid address followed by one dotted domain name. That drops a lone
  // address, a third word, 999 in an address, an underscore, the swapped order, the single label
  // localhost and the empty line. Blanks and tabs around the two words don't matter.
  const QStringList lines{"1.2.3.4 a.example",       "  5.6.7.8\t b.example.org  ",
                          "2001:db8::1 v6.example",  "1.2.3.4",
                          "1.2.3.4 c.example extra", "999.1.1.1 d.example",
                          "1.2.3.4 not_a_domain",    "e.example 1.2.3.4",
                          "1.2.3.4 localhost",       "",
                          "9.9.9.9 a.example"};
  // a.example occurs in the first and the last line: it keeps its first place and takes the last
  // address, 9.9.9.9.
  const OrderedMap<QString> expected{
      {"a.example", "9.9.9.9"}, {"b.example.org", "5.6.7.8"}, {"v6.example", "2001:db8::1"}};
  const OrderedMap<QString> got = parseCampusHostLines(lines);
  // The keys are also compared as a list, which fixes their order and not only their values.
  EXPECT_EQ(got.keys(), expected.keys());
  EXPECT_EQ(got, expected);
}

TEST(CampusHostLines, ServerDomainsOfAProfileOnceEach) {
  // Only names need resolving, so servers given as IPv4 or IPv6 addresses are left out, and so are
  // localhost, a missing server, a number and an item that is no map. The repeated hk.example.com
  // is listed once, at its first place.
  struct C {
    const char* what;
    Json profile;
    QStringList domains;
  } cases[] = {
      {"no proxies", Json::object(), {}},
      {"proxies not a list", Json{{"proxies", "x"}}, {}},
      {"mixed servers",
       Json{{"proxies", Json::array({proxy("a", "hk.example.com"), proxy("b", "10.0.0.9"), proxy("c", "2001:db8::2"),
                                     proxy("d", "hk.example.com"), proxy("e", "localhost"), Json{{"name", "f"}},
                                     Json{{"name", "g"}, {"server", 5}}, proxy("h", "jp-1.example.net"), Json("i")})}},
       {"hk.example.com", "jp-1.example.net"}},
  };
  for (const auto& c : cases) EXPECT_EQ(proxyServerDomains(c.profile), c.domains) << c.what;
}

TEST(CampusHostLines, FirstIpv4AddressOfAJsonDnsAnswer) {
  struct C {
    const char* answer;
    std::optional<QString> address;
  } cases[] = {
      {R"({"Status":0,"Answer":[{"type":1,"data":"10.1.0.1"}]})", "10.1.0.1"},
      {R"({"Status":0,"Answer":[{"type":5,"data":"cdn.example."},{"type":1,"data":"10.1.0.2"},{"type":1,"data":"10.1.0.3"}]})",
       "10.1.0.2"},
      {R"({"Status":0,"Answer":[{"type":28,"data":"2001:db8::1"}]})", std::nullopt},
      {R"({"Status":0,"Answer":[{"type":16,"data":"10.1.0.4"}]})", std::nullopt},
      {R"({"Status":0,"Answer":[{"type":1,"data":"not an address"},{"type":1,"data":"10.1.0.5"}]})", "10.1.0.5"},
      {R"({"Status":0,"Answer":[{"type":1,"data":7}]})", std::nullopt},
      {R"({"Status":3,"Answer":[]})", std::nullopt},
      {R"({"Status":0})", std::nullopt},
      {R"({"Status":0,"Answer":{"type":1}})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(firstAddressOfDnsAnswer(Json::parse(c.answer)), c.address) << c.answer;
}

TEST(CampusHostLines, ManagedEntriesReplacedInPlace) {
  // oldManaged names the entries that campus mode wrote earlier; all others belong to the user. In
  // the refresh row a.example gets its new address in place, b.example goes, nas.lan stays and
  // c.example is added at the end.
  struct C {
    const char* what;
    OrderedMap<QString> hosts;
    bool useHosts;
    QStringList oldManaged;
    OrderedMap<QString> campus;
    bool enabled;
    OrderedMap<QString> expected;
    // Enabling turns use-hosts on even with no hosts. Disabling leaves it on while entries remain
    // and turns it off once the map is empty.
    bool expectedUseHosts;
  } cases[] = {
      {"first enable keeps the user's entries",
       {{"router.lan", "192.168.1.1"}},
       false,
       {},
       {{"a.example", "10.0.0.1"}},
       true,
       {{"router.lan", "192.168.1.1"}, {"a.example", "10.0.0.1"}},
       true},
      {"enable with nothing found still forces use-hosts", {}, false, {}, {}, true, {}, true},
      {"refresh keeps places and drops what is gone",
       {{"a.example", "10.0.0.1"}, {"b.example", "10.0.0.2"}, {"nas.lan", "192.168.1.5"}},
       true,
       {"a.example", "b.example"},
       {{"a.example", "10.0.0.9"}, {"c.example", "10.0.0.3"}},
       true,
       {{"a.example", "10.0.0.9"}, {"nas.lan", "192.168.1.5"}, {"c.example", "10.0.0.3"}},
       true},
      {"disable leaves the user's entries and use-hosts on",
       {{"a.example", "10.0.0.1"}, {"nas.lan", "192.168.1.5"}},
       true,
       {"a.example"},
       {},
       false,
       {{"nas.lan", "192.168.1.5"}},
       true},
      {"disable with nothing left turns use-hosts off",
       {{"a.example", "10.0.0.1"}},
       true,
       {"a.example"},
       {},
       false,
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClashConfig before;
    before.hosts = c.hosts;
    before.dns.useHosts = c.useHosts;
    // A setting that has nothing to do with hosts, to show that the rest of the configuration
    // passes through unchanged.
    before.mixedPort = 7777;
    const ClashConfig after = withCampusHosts(before, c.oldManaged, c.campus, c.enabled);
    EXPECT_EQ(after.hosts.keys(), c.expected.keys());
    EXPECT_EQ(after.hosts, c.expected);
    EXPECT_EQ(after.dns.useHosts, c.expectedUseHosts);
    EXPECT_EQ(after.mixedPort, 7777);
  }
}

struct FakeCampusSources final : CampusSources {
  QStringList lines;
  // An empty object has no proxies, so a test that sets nothing leaves nothing to resolve.
  Json profile = Json::object();
  int lineReads = 0;
  int profileReads = 0;
  int restarts = 0;
  QCoro::Task<QStringList> remoteHostLines() override {
    ++lineReads;
    // A copy is handed out, so the lines stay here for the next read and can be exchanged between
    // two calls.
    QStringList copy = lines;
    co_return copy;
  }
  QCoro::Task<Json> currentProfile() override {
    ++profileReads;
    Json copy = profile;
    co_return copy;
  }
  QCoro::Task<> restartEngine() override {
    ++restarts;
    co_return;
  }
};

// A fresh home and preference store, campus resolution pointed at the test panel.
class CampusEnvironment {
 public:
  CampusEnvironment(TestPanelProcess& panel, const QStringList& resolverPaths) : env_({}, panel.origin()) {
    // Runs after env_ has been built, so the document set at the end is the one in force. Only the
    // resolver list differs from the document read here.
    Json doc = deployment();
    Json resolvers = Json::array();
    // The paths become full addresses on the test panel, in the given order, which is also the
    // order in which they are tried.
    for (const auto& p : resolverPaths) resolvers.push_back(toStd(panel.origin() + p));
    doc["engineSystem"]["campusDohResolvers"] = resolvers;
    setDeploymentForTests(doc);
  }

 private:
  PanelEnvironment env_;
};

class CampusTest : public ::testing::Test {
 protected:
  CampusTest() : environment(panel, {QStringLiteral("/resolve")}) {}
  // The next answer of the resolver: a CNAME, then the address.
  void queueAnswer(const char* address) {
    // The CNAME comes first, so taking the first record without looking at its type would fail.
    const Json answer{{"Status", 0},
                      {"Answer", Json::array({Json{{"type", 5}, {"data", "edge.cdn.example."}},
                                              Json{{"type", 1}, {"data", address}}})}};
    // Each queued answer serves a single request. A test queues as many as there are names, in the
    // order in which the names are asked.
    panel.fault({{"path", "/resolve"}, {"times", 1}, {"body", answer.dump()}});
  }
  QStringList resolvedNames() {
    QStringList names;
    for (const auto& r : panel.requests(QStringLiteral("/resolve"))) {
      const QUrlQuery q(toQString(r["query"].get<std::string>()));
      // The requests themselves are checked here too: every one must ask for an IPv4 record and
      // accept the JSON form of the answer.
      EXPECT_EQ(q.queryItemValue(QStringLiteral("type")), QStringLiteral("A"));
      EXPECT_EQ(r["headers"].value("accept", ""), "application/dns-json");
      names << q.queryItemValue(QStringLiteral("name"));
    }
    // Empties the panel's request log so that the next call reports only newer names. This covers
    // other paths as well, so their counts must be read before.
    panel.control("DELETE", QStringLiteral("/_control/requests"));
    return names;
  }
  void userSettings(OrderedMap<QString> hosts, bool useHosts, bool overrideDns) {
    // Replaces the whole configuration cell, so earlier hosts and settings do not carry over.
    ClashConfig c;
    c.hosts = std::move(hosts);
    c.dns.useHosts = useHosts;
    cells.set(state::patchClashConfigProvider, c);
    cells.set(state::overrideDnsProvider, overrideDns);
  }
  ClashConfig patch() { return cells.read(state::patchClashConfigProvider); }

  // The environment is built from the panel, so the panel is declared before it.
  TestPanelProcess panel;
  CampusEnvironment environment;
  state::Container cells;
  FakeCampusSources sources;
  CampusNetwork campus{cells, sources};
};

TEST_F(CampusTest, ResolverFallsOverToTheNextAndGivesNoneForAnUnknownName) {
  // Takes the place of the fixture's single resolver with a list of two.
  CampusEnvironment twoResolvers(panel, {QStringLiteral("/dns-query"), QStringLiteral("/resolve")});
  // The first resolver fails with a server error, so the answer has to come from the second.
  panel.fault({{"path", "/dns-query"}, {"status", 503}});
  queueAnswer("10.1.0.1");
  const CampusResolver resolve = CampusNetwork::dohResolver();
  EXPECT_EQ(runTask(resolve(QStringLiteral("hk.example.com"))), std::optional<QString>(QStringLiteral("10.1.0.1")));
  // Read before resolvedNames(), which clears the log; the 1 shows that the first resolver was
  // really asked, and only once.
  EXPECT_EQ(panel.requests(QStringLiteral("/dns-query")).size(), 1u);
  EXPECT_EQ(resolvedNames(), QStringList{QStringLiteral("hk.example.com")});
  // No answer is queued for this name; the result is none rather than an exception.
  EXPECT_EQ(runTask(resolve(QStringLiteral("unknown.example.com"))), std::nullopt);
}

TEST_F(CampusTest, EnableResolvesTheProfileServersAndRefreshRestartsOnlyOnChange) {
  // Four proxies, but only two names to ask: one server is already an address and one name comes
  // twice.
  sources.profile = {{"proxies", Json::array({proxy("a", "hk.example.com"), proxy("b", "10.0.0.9"),
                                              proxy("c", "jp.example.com"), proxy("d", "hk.example.com")})}};
  // use-hosts starts off, so finding it on later is the work of enable().
  userSettings({{"router.lan", "192.168.1.1"}}, false, true);

  queueAnswer("10.1.0.1");
  queueAnswer("10.1.0.2");
  EXPECT_TRUE(runTask(campus.enable()));
  EXPECT_TRUE(runTask(campus.isEnabled()));
  EXPECT_EQ(resolvedNames(), (QStringList{QStringLiteral("hk.example.com"), QStringLiteral("jp.example.com")}));
  const OrderedMap<QString> on{
      {"router.lan", "192.168.1.1"}, {"hk.example.com", "10.1.0.1"}, {"jp.example.com", "10.1.0.2"}};
  EXPECT_EQ(patch().hosts.keys(), on.keys());
  EXPECT_EQ(patch().hosts, on);
  EXPECT_TRUE(patch().dns.useHosts);
  EXPECT_TRUE(cells.read(state::overrideDnsProvider));
  // enable() reports the change but leaves the engine running as it is; only a refresh restarts
  // it.
  EXPECT_EQ(sources.restarts, 0);

  // The user adds a host of their own; the same answers change nothing.
  cells.update(state::patchClashConfigProvider, [](ClashConfig c) {
    // Added behind campus mode's back. Because it is not among the managed names, refresh and
    // disable have to leave it.
    c.hosts.insert(QStringLiteral("nas.lan"), QStringLiteral("192.168.1.5"));
    return c;
  });
  queueAnswer("10.1.0.1");
  queueAnswer("10.1.0.2");
  EXPECT_FALSE(runTask(campus.refreshHostsIfEnabled()));
  EXPECT_EQ(sources.restarts, 0);
  // router.lan, the two resolved servers and nas.lan.
  EXPECT_EQ(patch().hosts.size(), 4u);

  // A server moved: the engine restarts once with the new address.
  queueAnswer("10.1.0.1");
  queueAnswer("10.1.0.3");
  // Only jp.example.com has a new address, and that alone must bring a restart.
  EXPECT_TRUE(runTask(campus.refreshHostsIfEnabled()));
  EXPECT_EQ(sources.restarts, 1);
  EXPECT_EQ(patch().hosts.value(QStringLiteral("jp.example.com")), QStringLiteral("10.1.0.3"));
  // Managed entries are changed in place, so the user's first host is still first.
  EXPECT_EQ(patch().hosts.keys().front(), QStringLiteral("router.lan"));

  EXPECT_TRUE(runTask(campus.disable()));
  const OrderedMap<QString> off{{"router.lan", "192.168.1.1"}, {"nas.lan", "192.168.1.5"}};
  EXPECT_EQ(patch().hosts, off);
  // The user's two hosts are left, so use-hosts stays on although it was off before campus mode.
  EXPECT_TRUE(patch().dns.useHosts);
  EXPECT_TRUE(cells.read(state::overrideDnsProvider));
  EXPECT_FALSE(runTask(campus.isEnabled()));
  // Still the one restart of the refresh; disable() adds none.
  EXPECT_EQ(sources.restarts, 1);
}

TEST_F(CampusTest, RemoteLinesWinOverResolution) {
  // The second line is no address and domain pair and is dropped without spoiling the first.
  sources.lines = {QStringLiteral("10.9.9.9 hk.example.com"), QStringLiteral("junk")};
  // A name that could be resolved, so its absence below shows that the remote lines were preferred
  // and not that there was nothing else.
  sources.profile = {{"proxies", Json::array({proxy("a", "jp.example.com")})}};
  userSettings({}, true, false);
  EXPECT_TRUE(runTask(campus.enable()));
  EXPECT_EQ(patch().hosts, (OrderedMap<QString>{{"hk.example.com", "10.9.9.9"}}));
  EXPECT_EQ(sources.profileReads, 0);
  EXPECT_TRUE(resolvedNames().isEmpty());
  // Campus mode leaves the user's DNS override as it was, off here and on in the test before.
  EXPECT_FALSE(cells.read(state::overrideDnsProvider));
}

// Each row: campus mode on with the first lines, then a refresh with the next ones.
TEST_F(CampusTest, RefreshFollowsTheRemoteLines) {
  // changed is expected twice, as the result of the refresh and as exactly one restart. The same
  // lines in another order are no change, and the hosts keep their old order.
  struct C {
    const char* what;
    QStringList first;
    QStringList next;
    bool changed;
    OrderedMap<QString> hosts;
  } cases[] = {
      {"same lines",
       {"10.0.0.1 a.example", "10.0.0.2 b.example"},
       {"10.0.0.1 a.example", "10.0.0.2 b.example"},
       false,
       {{"user.lan", "192.168.0.2"}, {"a.example", "10.0.0.1"}, {"b.example", "10.0.0.2"}}},
      {"same lines in another order",
       {"10.0.0.1 a.example", "10.0.0.2 b.example"},
       {"10.0.0.2 b.example", "10.0.0.1 a.example"},
       false,
       {{"user.lan", "192.168.0.2"}, {"a.example", "10.0.0.1"}, {"b.example", "10.0.0.2"}}},
      {"an address changed",
       {"10.0.0.1 a.example"},
       {"10.0.0.7 a.example"},
       true,
       {{"user.lan", "192.168.0.2"}, {"a.example", "10.0.0.7"}}},
      {"a line dropped",
       {"10.0.0.1 a.example", "10.0.0.2 b.example"},
       {"10.0.0.2 b.example"},
       true,
       {{"user.lan", "192.168.0.2"}, {"b.example", "10.0.0.2"}}},
      {"a line added",
       {"10.0.0.1 a.example"},
       {"10.0.0.1 a.example", "10.0.0.3 c.example"},
       true,
       {{"user.lan", "192.168.0.2"}, {"a.example", "10.0.0.1"}, {"c.example", "10.0.0.3"}}},
      {"lines gone and nothing to resolve", {"10.0.0.1 a.example"}, {}, true, {{"user.lan", "192.168.0.2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CampusEnvironment fresh(panel, {QStringLiteral("/resolve")});
    // Cells, sources and campus mode are new for every row, so hosts managed in one row are
    // unknown in the next.
    state::Container rowCells;
    FakeCampusSources rowSources;
    CampusNetwork rowCampus(rowCells, rowSources);
    ClashConfig user;
    user.hosts = {{"user.lan", "192.168.0.2"}};
    rowCells.set(state::patchClashConfigProvider, user);
    rowSources.lines = c.first;
    ASSERT_TRUE(runTask(rowCampus.enable()));
    // Exchanged only after enable() has ended, so the refresh compares the new lines with hosts
    // that are already in the configuration.
    rowSources.lines = c.next;
    EXPECT_EQ(runTask(rowCampus.refreshHostsIfEnabled()), c.changed);
    EXPECT_EQ(rowSources.restarts, c.changed ? 1 : 0);
    const ClashConfig after = rowCells.read(state::patchClashConfigProvider);
    EXPECT_EQ(after.hosts, c.hosts);
    // This includes the last row: with no campus hosts left the mode is still on, and so is
    // use-hosts.
    EXPECT_TRUE(after.dns.useHosts);
  }
}

TEST_F(CampusTest, WhileOffRefreshAndDisableLeaveEverythingAlone) {
  // There is a host to be had, so an unchanged configuration shows that the mode was respected.
  sources.lines = {QStringLiteral("10.0.0.1 a.example")};
  userSettings({}, true, true);
  // The whole configuration is kept for comparison, so a change to any of its compared fields
  // would be noticed, not only one to the hosts.
  const ClashConfig before = patch();
  EXPECT_FALSE(runTask(campus.refreshHostsIfEnabled()));
  EXPECT_FALSE(runTask(campus.disable()));
  EXPECT_EQ(patch(), before);
  EXPECT_TRUE(patch().dns.useHosts);
  EXPECT_TRUE(cells.read(state::overrideDnsProvider));
  // The refresh has to check the mode before it reads the sources, not discard the lines
  // afterwards.
  EXPECT_EQ(sources.lineReads, 0);
  EXPECT_EQ(sources.restarts, 0);
}

}  // namespace
