// The typed engine methods against a scripted engine on the real channel: what
// each sends, how each reads an answer, and what each yields for an answer it
// cannot read or for none at all.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QLocalSocket>
#include <QTemporaryDir>

#include "engine/core_controller.h"
#include "engine/engine_log.h"
#include "engine/ipc_server.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::engine;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

// Answers each call with the result scripted for its method; a method without a
// script gets no answer.
class ScriptedEngine : public QObject {
 public:
  // Each incoming call is logged in `received` and answered at once from `results`, all inside the
  // socket's readyRead handler. The handler is attached before connectToServer, so no early data
  // can slip past it.
  explicit ScriptedEngine(const QString& path) {
    QObject::connect(&socket, &QLocalSocket::readyRead, this, [this] {
      // One readyRead may bring part of a frame or several frames. The decoder keeps what has been
      // fed so far, and the loop takes out each frame that is complete.
      decoder.feed(socket.readAll());
      while (auto f = decoder.next()) {
        const Json call = Json::parse(f->payload.toStdString());
        const std::string method = call["method"];
        // Recorded before the script is looked up, so a test can also inspect calls that get no
        // answer.
        received.push_back(call);
        const auto it = results.find(method);
        // The client is left waiting, so such a call ends only at its time limit. The time-out
        // test relies on this.
        if (it == results.end()) continue;
        // The reply repeats the call's id because the client matches answers to calls by id.
        const Json reply{{"id", call["id"]}, {"result", it->second}, {"error", nullptr}};
        socket.write(encodeFrame(FrameType::data, QByteArray::fromStdString(reply.dump())));
      }
    });
    socket.connectToServer(path);
  }
  QLocalSocket socket;
  FrameDecoder decoder;
  // Keyed by the method name on the wire and looked up when a call arrives, so a test can swap the
  // script between calls on the same connection.
  std::map<std::string, Json> results;
  std::vector<Json> received;
};

// Gives every test a fresh server, client and controller with a scripted engine already connected,
// and collects the log lines written meanwhile.
class TypedCalls : public ::testing::Test {
 protected:
  // The order matters: the server must be listening before the engine connects to its socket path.
  // If one of the asserts fails, gtest skips the test body but still runs TearDown.
  void SetUp() override {
    setLogSink([this](LogLevel, const QString& line) { logged << line; });
    ASSERT_TRUE(ipc.initApp(dir.path()));
    ASSERT_TRUE(ipc.restartIpcServer());
    engine = std::make_unique<ScriptedEngine>(ipc.socketPath());
    // A call made before the client sees the engine would be subject to the shorter connect wait,
    // which would upset the limits measured in the time-out test.
    ASSERT_TRUE(spinUntil([&] { return client.isConnected(); }));
  }
  void TearDown() override {
    engine.reset();
    // The sink captures this fixture and appends to `logged`, so it must be removed before the
    // fixture is destroyed. It goes after the engine, so lines logged while the socket closes
    // still have somewhere to go.
    setLogSink({});
  }

  // Members are destroyed in reverse order: the controller points to the client and the client to
  // the server, so each must be declared after the one it uses.
  QTemporaryDir dir;
  IpcServer ipc;
  CoreClient client{&ipc};
  CoreController core{&client};
  std::unique_ptr<ScriptedEngine> engine;
  QStringList logged;
};

using Call = std::function<QCoro::Task<QString>(CoreController&)>;

// Turns a call with any result type into one yielding text, so methods returning bool, Delay or
// Traffic fit in one table. T has to be spelled out at each use, since it cannot be deduced from a
// lambda.
template <class T>
Call as(std::function<QCoro::Task<T>(CoreController&)> call) {
  // The coroutine reads `call` through the closure, not from a copy in its own frame, so the Call
  // object must still exist when it runs. The test tables outlive each run.
  return [call](CoreController& c) -> QCoro::Task<QString> { co_return textOf(co_await call(c)); };
}

}  // namespace

// Each row is one round trip: make the call, feed back the scripted answer, then compare both the
// arguments the engine saw and the result as text. For example, getTraffic(true) sends `true`, and
// the answer {"up": 1.5, "down": 2} reads as "Traffic(up: 1.5, down: 2.0)", whole numbers
// included.
TEST_F(TypedCalls, EachMethodSendsItsArgumentsInTheEnginesFormAndReadsItsAnswer) {
  UpdateParams update;
  update.mixedPort = 7890;
  update.mode = Mode::global;
  const struct {
    const char* method;
    Call call;
    Json answer;
    // The arguments as the engine must see them. Some methods send a bare value, others an object
    // with hyphenated keys. validateConfigBytes sends its text as Base64, an encoding added above
    // the call channel.
    Json sent;
    QString result;
  } cases[] = {
      {"initCore", as<bool>([](auto& c) {
         return c.initCore(InitParams{"/home/q", 3});
       }),
       true, Json{{"home-dir", "/home/q"}, {"version", 3}}, "true"},
      {"setTestUrl", as<bool>([](auto& c) { return c.setTestUrl("http://t/"); }), true, "http://t/", "true"},
      {"setupConfig", as<QString>([](auto& c) {
         return c.setupConfig(SetupParams{{{"G", "p"}}, "http://t/"});
       }),
       "", Json{{"selected-map", {{"G", "p"}}}, {"test-url", "http://t/"}}, ""},
      {"updateConfig", as<QString>([update](auto& c) { return c.updateConfig(update); }), "port in use", toJson(update),
       "port in use"},
      {"changeProxy", as<bool>([](auto& c) {
         // An empty proxy name must still be sent as an empty text, not left out.
         return c.changeProxy(ChangeProxyParams{"G", ""});
       }),
       true, Json{{"group-name", "G"}, {"proxy-name", ""}}, "true"},
      {"asyncTestDelay", as<Delay>([](auto& c) { return c.getDelay("http://t/", "p"); }),
       Json{{"name", "p"}, {"url", "http://t/"}, {"value", 42}},
       Json{{"proxy-name", "p"}, {"timeout", 5000}, {"test-url", "http://t/"}},
       "Delay(name: p, url: http://t/, value: 42)"},
      {"getTraffic", as<Traffic>([](auto& c) { return c.getTraffic(true); }), Json{{"up", 1.5}, {"down", 2}}, true,
       "Traffic(up: 1.5, down: 2.0)"},
      {"getTotalTraffic", as<Traffic>([](auto& c) { return c.getTotalTraffic(false); }), Json{{"up", 7}, {"down", 9}},
       false, "Traffic(up: 7.0, down: 9.0)"},
      {"closeConnection", as<bool>([](auto& c) { return c.closeConnection("c-1"); }), true, "c-1", "true"},
      {"closeConnections", as<bool>([](auto& c) { return c.closeConnections(); }), true, nullptr, "true"},
      {"resetConnections", as<bool>([](auto& c) { return c.resetConnections(); }), false, nullptr, "false"},
      {"updateGeoData", as<QString>([](auto& c) { return c.updateGeoData("GEOIP"); }), "", "GEOIP", ""},
      {"validateConfigBytes", as<QString>([](auto& c) { return c.validateConfigBytes("mode: rule\n"); }), "line 1: bad",
       "bW9kZTogcnVsZQo=", "line 1: bad"},
      {"crash", as<bool>([](auto& c) { return c.crash(); }), true, nullptr, "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    engine->results = {{c.method, c.answer}};
    // The engine and its record are shared by all rows. Without clearing, the size check and index
    // 0 below would refer to earlier calls.
    engine->received.clear();
    EXPECT_EQ(runTask(c.call(core)), c.result);
    // Also proves that one typed method makes exactly one call. It is an ASSERT because the next
    // lines index the first element.
    ASSERT_EQ(engine->received.size(), 1u);
    EXPECT_EQ(engine->received[0]["method"], c.method);
    EXPECT_EQ(engine->received[0]["arguments"], c.sent);
  }
}

// An answer of the wrong shape must neither throw nor be half used. The delay answer {"value": 3}
// lacks its name and url, so the result is -1 and not 3, with the name and url taken from the
// caller's arguments.
TEST_F(TypedCalls, AnswersThatDoNotReadGiveTheEmptyResult) {
  const struct {
    const char* method;
    Call call;
    // A null here is an answer that arrived with a null result, which is different from no answer
    // at all: it counts as unreadable and is logged.
    Json answer;
    QString result;
  } cases[] = {
      {"setTestUrl", as<bool>([](auto& c) { return c.setTestUrl("u"); }), "yes", "false"},
      {"changeProxy", as<bool>([](auto& c) {
         return c.changeProxy({"G", "p"});
       }),
       nullptr, "false"},
      // Their empty text means done: an answer that does not read is a failure text.
      {"setupConfig", as<QString>([](auto& c) { return c.setupConfig({}); }), 3, "setupConfig answer unreadable"},
      {"updateGeoData", as<QString>([](auto& c) { return c.updateGeoData("GEOIP"); }), Json::object(),
       "updateGeoData answer unreadable"},
      {"asyncTestDelay", as<Delay>([](auto& c) { return c.getDelay("u", "p"); }), "fast",
       "Delay(name: p, url: u, value: -1)"},
      {"asyncTestDelay", as<Delay>([](auto& c) { return c.getDelay("u", "p"); }), Json{{"value", 3}},
       "Delay(name: p, url: u, value: -1)"},
      {"getTraffic", as<Traffic>([](auto& c) { return c.getTraffic(false); }), Json{{"up", "1"}},
       "Traffic(up: 0.0, down: 0.0)"},
      {"getProxies", as<ProxiesData>([](auto& c) { return c.getProxies(); }), Json{{"proxies", 1}, {"all", {}}},
       "ProxiesData(proxies: {}, all: [])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.answer.dump());
    engine->results = {{c.method, c.answer}};
    logged.clear();
    EXPECT_EQ(runTask(c.call(core)), c.result);
    // Exactly one line per bad answer, named after the wire method: getDelay is reported as
    // asyncTestDelay. The count holds only because `logged` is cleared for each row.
    EXPECT_EQ(logged.filter(QStringLiteral("unreadable answer to %1").arg(c.method)).size(), 1)
        << logged.join("\n").toStdString();
  }
}

// The empty text means "valid": an answer that is not a text must not read as one.
TEST_F(TypedCalls, AValidationAnswerThatIsNotATextIsAFailedCheck) {
  // Includes near misses, such as an array or an object that merely contains an empty text.
  const Json answers[] = {nullptr, 3, true, Json::object(), Json::array({""}), Json{{"error", ""}}};
  for (const Json& answer : answers) {
    SCOPED_TRACE(answer.dump());
    engine->results = {{"validateConfigBytes", answer}};
    logged.clear();
    EXPECT_EQ(runTask(core.validateConfigBytes("mode: rule\n")),
              QString::fromLatin1(CoreController::kValidateUnreadable));
    EXPECT_EQ(logged.filter(QStringLiteral("unreadable answer to validateConfigBytes")).size(), 1);
  }
  // The counterpart: a genuine empty text still passes as valid. Qt treats null and empty strings
  // as equal, so comparing with QString() is enough.
  engine->results = {{"validateConfigBytes", ""}};
  EXPECT_EQ(runTask(core.validateConfigBytes("mode: rule\n")), QString());
}

TEST_F(TypedCalls, ConnectionsAndProfileMapsReadOrFallBackWhole) {
  const Json conn = Json{{"id", "c1"},
                         {"upload", 10},
                         {"download", 20},
                         {"start", "2024-01-01T08:00:00Z"},
                         {"metadata", {{"host", "h.test"}, {"destinationPort", "443"}}},
                         {"chains", {"Main", "open"}},
                         {"rule", "Match"},
                         {"rulePayload", ""}};
  const struct {
    // In these rows `{conn}` builds a one-element array, so the first answer is an object whose
    // "connections" holds a single record.
    Json answer;
    std::vector<QString> ids;
  } connections[] = {
      {Json{{"connections", {conn}}}, {"c1"}},
      {Json{{"connections", nullptr}}, {}},
      {Json{{"connections", "none"}}, {}},
      {Json::object(), {}},
      {Json::array(), {}},
  };
  for (const auto& c : connections) {
    SCOPED_TRACE(c.answer.dump());
    engine->results = {{"getConnections", c.answer}};
    std::vector<QString> ids;
    for (const TrackerInfo& t : runTask(core.getConnections())) ids.push_back(t.id);
    EXPECT_EQ(ids, c.ids);
  }
  engine->results = {{"getConnections", Json{{"connections", {conn}}}}};
  // Takes a copy, because at(0) refers into a temporary list that is gone at the end of the
  // statement.
  const TrackerInfo t = runTask(core.getConnections()).at(0);
  EXPECT_EQ(t.chains, (std::vector<QString>{"Main", "open"}));
  EXPECT_EQ(t.metadata.destinationPort, "443");
  EXPECT_EQ(t.download, 20);

  // A config that is an object comes back unchanged. Anything else, such as [1] or a plain text,
  // becomes an empty object.
  const struct {
    Json answer;
    Json map;
  } configs[] = {
      {Json{{"mixed-port", 7890}, {"proxies", Json::array()}}, Json{{"mixed-port", 7890}, {"proxies", Json::array()}}},
      {Json::array({1}), Json::object()},
      {"mixed-port: 1", Json::object()},
  };
  for (const auto& c : configs) {
    SCOPED_TRACE(c.answer.dump());
    engine->results = {{"getConfig", c.answer}};
    EXPECT_EQ(runTask(core.getConfig("/p.yaml")), c.map);
  }
}

// All rows share one virtual clock that is never reset, so each limit counts from where the
// previous row stopped: setupConfig ends at 45,000 ms, and validateConfigBytes, started there,
// ends at 225,000 ms.
TEST_F(TypedCalls, CallsWithoutAnAnswerYieldTheirNoAnswerResultAtTheirLimit) {
  ScopedVirtualClock vc;
  const struct {
    const char* name;
    Call call;
    std::int64_t limitMs;
    QString result;
  } cases[] = {
      {"setupConfig", as<QString>([](auto& c) { return c.setupConfig({}); }), 45'000, "setupConfig timeout"},
      {"validateConfigBytes", as<QString>([](auto& c) { return c.validateConfigBytes("x"); }), 180'000,
       "validateConfigBytes timeout"},
      {"getDelay", as<Delay>([](auto& c) { return c.getDelay("u", "p"); }), 6'000, "Delay(name: p, url: u, value: -1)"},
      {"updateGeoData", as<QString>([](auto& c) { return c.updateGeoData("ASN"); }), 180'000, ""},
      {"closeConnections", as<bool>([](auto& c) { return c.closeConnections(); }), 180'000, "false"},
      {"getTotalTraffic", as<Traffic>([](auto& c) { return c.getTotalTraffic(true); }), 180'000,
       "Traffic(up: 0.0, down: 0.0)"},
  };
  engine->results.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Optional, because an empty text is a legitimate result here and must be told apart from a
    // call that has not ended.
    std::optional<QString> result;
    auto task = async::spawn([&]() -> QCoro::Task<> { result = co_await c.call(core); });
    // The call must be registered before the clock moves, or its limit would start late. A count
    // of exactly 1 also shows that the previous row's call is gone.
    ASSERT_TRUE(spinUntil([&] { return client.inFlight() == 1; }));
    // Checks both sides of the limit: for 6,000 ms, nothing after 5,999 and the result after one
    // more.
    vc->advance(c.limitMs - 1);
    EXPECT_FALSE(result);
    vc->advance(1);
    // The lambda above holds references to locals of this loop, so the call has to finish before
    // the row ends.
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, c.result);
  }
}

TEST(EngineGroups, GroupsAreTheEntriesWithMembersInAnswerOrder) {
  // The "all" list sets the order, so Auto comes before Main although it is described later. Of
  // its eight names three remain: "Broken" has members but a type that is not a known group type,
  // a, b and DIRECT have no members, and "Missing" has no entry.
  const ProxiesData data = fromJson<ProxiesData>(Json::parse(R"({
    "proxies": {
      "GLOBAL": {"name": "GLOBAL", "type": "Selector", "all": ["Main", "a", "DIRECT"], "now": "Main"},
      "Main": {"name": "Main", "type": "Selector", "all": ["Auto", "b", "ghost"], "now": "Auto", "icon": "i.png"},
      "Auto": {"name": "Auto", "type": "URLTest", "all": ["a", "b"], "now": "b", "testUrl": "http://probe/", "hidden": true},
      "Broken": {"name": "Broken", "type": "Teleport", "all": ["a"]},
      "a": {"name": "a", "type": "Shadowsocks"},
      "b": {"name": "b", "type": "Vmess"},
      "DIRECT": {"name": "DIRECT", "type": "Direct"}
    },
    "all": ["GLOBAL", "Auto", "Broken", "Main", "a", "b", "DIRECT", "Missing"]
  })"));
  const std::vector<Group> groups = groupsOf(data);
  const struct {
    const char* name;
    GroupType type;
    QStringList members;
    const char* now;
  } expected[] = {
      {"GLOBAL", GroupType::Selector, {"Main", "a", "DIRECT"}, "Main"},
      {"Auto", GroupType::URLTest, {"a", "b"}, "b"},
      {"Main", GroupType::Selector, {"Auto", "b"}, "Auto"},  // an undescribed member is left out
  };
  // Stops the test here on a mismatch, since the loop uses the same index for both lists.
  ASSERT_EQ(groups.size(), std::size(expected));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const Group& g = groups[i];
    EXPECT_EQ(g.name, expected[i].name);
    EXPECT_EQ(g.type, expected[i].type);
    QStringList members;
    for (const Proxy& p : g.all) members << p.name;
    EXPECT_EQ(members, expected[i].members);
    EXPECT_EQ(g.now, QString::fromUtf8(expected[i].now));
  }
  EXPECT_EQ(groups[1].hidden, true);
  EXPECT_EQ(groups[1].testUrl, QStringLiteral("http://probe/"));
  EXPECT_EQ(groups[2].icon, "i.png");
  // A group can be a member of another group, and then carries its own current choice: Auto inside
  // Main shows "b".
  EXPECT_EQ(groups[2].all[0], (Proxy{"Auto", "URLTest", QStringLiteral("b")}));
  EXPECT_TRUE(groupsOf(ProxiesData{}).empty());
}
