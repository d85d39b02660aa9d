// The call channel's rules on the real socket, with an engine the test drives by
// hand: order of sending, answers matched by id, each call's own time limit on
// the injectable clock (including the wait for the engine to connect), and the
// failure of every call in flight when the channel is lost or broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <QLocalSocket>
#include <QTemporaryDir>

#include "engine/core_client.h"
#include "engine/ipc_server.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::engine;
using qor::test::spinUntil;

namespace {

// Records the calls it receives and answers only when told to.
struct HandEngine {
  explicit HandEngine(const QString& path) {
    QObject::connect(&socket, &QLocalSocket::readyRead, [this] {
      decoder.feed(socket.readAll());
      while (auto f = decoder.next()) received.push_back(Json::parse(f->payload.toStdString()));
    });
    socket.connectToServer(path);
  }
  void answer(const Json& call, const Json& result) {
    const Json reply{{"id", call["id"]}, {"result", result}, {"error", nullptr}};
    socket.write(encodeFrame(FrameType::data, QByteArray::fromStdString(reply.dump())));
    socket.flush();
  }
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const Json& c : received) out.push_back(c["method"]);
    return out;
  }
  QLocalSocket socket;
  FrameDecoder decoder;
  std::vector<Json> received;
};

// A call's outcome as the caller sees it: a result, none (time-out) or a failure code.
struct Outcome {
  bool done = false;
  std::optional<Json> result;
  QString failure;
};

class CallChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ipc.initApp(dir.path()));
    ASSERT_TRUE(ipc.restartIpcServer());
  }
  void connectEngine() {
    engine = std::make_unique<HandEngine>(ipc.socketPath());
    ASSERT_TRUE(spinUntil([&] { return client.isConnected(); }));
  }
  // Starts a call; its outcome is filled in when it ends.
  std::shared_ptr<Outcome> start(CoreMethod method, Json arguments = nullptr, std::int64_t limitMs = -1) {
    auto out = std::make_shared<Outcome>();
    async::spawn([this, out, method, arguments, limitMs]() -> QCoro::Task<> {
      try {
        out->result = co_await client.call(method, arguments, limitMs);
      } catch (const CoreMethodException& e) {
        out->failure = e.code();
      }
      out->done = true;
    });
    return out;
  }

  QTemporaryDir dir;
  IpcServer ipc;
  CoreClient client{&ipc};
  std::unique_ptr<HandEngine> engine;
};

}  // namespace

TEST_F(CallChannel, CallsMadeBeforeTheEngineConnectsAreSentInOrderOnceItDoes) {
  auto a = start(CoreMethod::getProxies);
  auto b = start(CoreMethod::setTestUrl, "http://t/");
  auto c = start(CoreMethod::getTraffic, true);
  EXPECT_EQ(client.inFlight(), 3u);
  connectEngine();
  auto d = start(CoreMethod::getTotalTraffic, false);  // after the engine came: behind the others
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 4; }));
  EXPECT_EQ(engine->methods(), (std::vector<std::string>{"getProxies", "setTestUrl", "getTraffic", "getTotalTraffic"}));
  EXPECT_EQ(engine->received[1]["arguments"], "http://t/");
  // Answers in another order each reach their own call.
  engine->answer(engine->received[2], "third");
  engine->answer(engine->received[0], "first");
  engine->answer(engine->received[3], "fourth");
  engine->answer(engine->received[1], "second");
  ASSERT_TRUE(spinUntil([&] { return a->done && b->done && c->done && d->done; }));
  EXPECT_EQ(a->result, Json("first"));
  EXPECT_EQ(b->result, Json("second"));
  EXPECT_EQ(c->result, Json("third"));
  EXPECT_EQ(d->result, Json("fourth"));
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(CallChannel, CallsWrittenWhileConnectedReachTheEngineAsOneFrameEachInOrder) {
  connectEngine();
  std::vector<std::shared_ptr<Outcome>> calls;
  for (int i = 0; i < 50; ++i) calls.push_back(start(CoreMethod::closeConnection, "c-" + std::to_string(i)));
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 50; }));
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    const Json& call = engine->received[std::size_t(i)];
    EXPECT_EQ(
        call.dump(),
        Json({{"id", call["id"]}, {"method", "closeConnection"}, {"arguments", "c-" + std::to_string(i)}}).dump());
    if (i > 0) {
      EXPECT_GT(call["id"].get<std::int64_t>(), engine->received[std::size_t(i) - 1]["id"].get<std::int64_t>());
    }
  }
}

// Without an engine a call waits at most 10 s for it (less when its own limit is
// shorter); once sent, its whole limit counts from the moment it was made.
TEST_F(CallChannel, EachCallEndsAtItsOwnLimitCountedFromWhenItWasMade) {
  ScopedVirtualClock vc;
  auto noEngine = start(CoreMethod::getProxies);            // 180 s, but 10 s to connect
  auto shortLimit = start(CoreMethod::asyncTestDelay, {});  // 6 s: less than the connect wait
  vc->advance(5'999);
  EXPECT_FALSE(shortLimit->done);
  vc->advance(1);
  ASSERT_TRUE(spinUntil([&] { return shortLimit->done; }));
  EXPECT_FALSE(shortLimit->result);
  vc->advance(3'999);
  EXPECT_FALSE(noEngine->done);
  vc->advance(1);
  ASSERT_TRUE(spinUntil([&] { return noEngine->done; }));
  EXPECT_FALSE(noEngine->result);
  EXPECT_TRUE(noEngine->failure.isEmpty());

  // Made at 10 s, the engine connects 4 s later; no answer ends it at 10 s + 180 s.
  auto waited = start(CoreMethod::getTotalTraffic, false);
  auto setup = start(CoreMethod::setupConfig, Json::object());  // 45 s
  auto custom = start(CoreMethod::getConfig, "/p.yaml", 30'000);
  vc->advance(4'000);
  connectEngine();
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 3; }));
  const struct {
    std::int64_t at;  // since the calls were made
    std::shared_ptr<Outcome> call;
  } ends[] = {{30'000, custom}, {45'000, setup}, {180'000, waited}};
  std::int64_t now = 4'000;
  for (const auto& e : ends) {
    vc->advance(e.at - 1 - now);
    EXPECT_FALSE(e.call->done) << e.at;
    vc->advance(1);
    now = e.at;
    ASSERT_TRUE(spinUntil([&] { return e.call->done; })) << e.at;
    EXPECT_FALSE(e.call->result) << e.at;
  }
  // A late answer to a call that timed out is dropped.
  engine->answer(engine->received[0], "late");
  auto next = start(CoreMethod::getTraffic, true);
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 4; }));
  engine->answer(engine->received[3], "on time");
  ASSERT_TRUE(spinUntil([&] { return next->done; }));
  EXPECT_EQ(next->result, Json("on time"));
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(CallChannel, ALostChannelFailsEveryCallInFlightAndABrokenOneToo) {
  const struct {
    const char* name;
    std::function<void(HandEngine&)> end;
    const char* code;
  } cases[] = {
      {"engine closes the socket", [](HandEngine& e) { e.socket.disconnectFromServer(); }, "transport_disconnected"},
      {"engine writes a malformed frame",
       [](HandEngine& e) {
         e.socket.write(QByteArray("\x09\x00\x00\x00\x00", 5));
         e.socket.flush();
       },
       "transport_error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connectEngine();
    auto a = start(CoreMethod::getProxies);
    auto b = start(CoreMethod::asyncTestDelay, Json::object());
    ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 2; }));
    c.end(*engine);
    ASSERT_TRUE(spinUntil([&] { return a->done && b->done; }));
    EXPECT_EQ(a->failure, c.code);
    EXPECT_EQ(b->failure, c.code);
    EXPECT_EQ(client.inFlight(), 0u);
    engine.reset();
    ASSERT_TRUE(spinUntil([&] { return !client.isConnected(); }));
  }
}

// Many calls at once, answered in a shuffled order: each gets its own answer, and
// the count in flight falls by one per answer.
TEST_F(CallChannel, ManyCallsAnsweredInAnyOrderEachGetTheirOwnAnswer) {
  connectEngine();
  constexpr int kCalls = 120;
  std::vector<std::shared_ptr<Outcome>> calls;
  for (int i = 0; i < kCalls; ++i) calls.push_back(start(CoreMethod::closeConnection, "c-" + std::to_string(i)));
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == std::size_t(kCalls); }));
  std::vector<std::size_t> order(kCalls);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  int answered = 0;
  for (const std::size_t i : order) {
    const Json& call = engine->received[i];
    engine->answer(call, "answer to " + call["arguments"].get<std::string>());
    ++answered;
    if (answered % 30 == 0) {
      ASSERT_TRUE(spinUntil([&] { return client.inFlight() == std::size_t(kCalls - answered); })) << answered;
    }
  }
  ASSERT_TRUE(spinUntil([&] { return client.inFlight() == 0; }));
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_TRUE(calls[std::size_t(i)]->done) << i;
    EXPECT_EQ(calls[std::size_t(i)]->result, Json("answer to c-" + std::to_string(i))) << i;
  }
  // An answer given twice reaches nothing the second time, and later calls go on.
  engine->answer(engine->received[0], "again");
  auto next = start(CoreMethod::getTraffic, true);
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == std::size_t(kCalls) + 1; }));
  engine->answer(engine->received.back(), "next");
  ASSERT_TRUE(spinUntil([&] { return next->done; }));
  EXPECT_EQ(next->result, Json("next"));
}

// A frame larger than the socket takes at once is written in part straight away
// and the rest later; the calls made after it reach the engine after it, whole.
TEST_F(CallChannel, AFrameLargerThanTheSocketTakesAtOnceArrivesWholeBeforeTheCallsAfterIt) {
  connectEngine();
  std::string large(6 * 1024 * 1024, 'a');
  for (std::size_t i = 0; i < large.size(); i += 4093) large[i] = char('b' + i % 20);
  auto first = start(CoreMethod::validateConfigBytes, large);
  std::vector<std::shared_ptr<Outcome>> after;
  for (int i = 0; i < 5; ++i) after.push_back(start(CoreMethod::closeConnection, "c-" + std::to_string(i)));
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 6; }));
  EXPECT_EQ(engine->received[0]["method"], "validateConfigBytes");
  EXPECT_TRUE(engine->received[0]["arguments"] == large);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine->received[std::size_t(i) + 1]["arguments"], "c-" + std::to_string(i));
}

TEST_F(CallChannel, ArgumentsThatCannotBeWrittenFailTheCallAndLeaveNothingInFlight) {
  connectEngine();
  EXPECT_THROW(qor::test::runTask(client.call(CoreMethod::setTestUrl, Json(std::string("\xff\xfe")))),
               nlohmann::json::exception);
  EXPECT_EQ(client.inFlight(), 0u);
  auto next = start(CoreMethod::setTestUrl, "http://t/");
  ASSERT_TRUE(spinUntil([&] { return engine->received.size() == 1; }));
  EXPECT_EQ(engine->received[0]["arguments"], "http://t/");
}
