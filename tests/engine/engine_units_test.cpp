// Framing, failure levels, event dispatch and request merging, without a process.
#include <gtest/gtest.h>

#include "engine/core_events.h"
#include "engine/core_method.h"
#include "engine/core_process.h"
#include "engine/engine_log.h"
#include "engine/ipc_frame.h"

using namespace qor;
using namespace qor::engine;

// Framing must not depend on how a pipe or socket cuts the bytes. The empty middle frame matters
// because it is complete as soon as its header is, so the decoder may not wait for payload bytes
// that will not come.
TEST(EngineFrame, ReassemblesFramesFedInAnyPieces) {
  // With five header bytes per frame the stream is 5 + 8, 5 + 0 and 5 + 70000 bytes long, 70023 in
  // all.
  const QByteArray stream = encodeFrame(FrameType::data, "{\"id\":1}") + encodeFrame(FrameType::data, "") +
                            encodeFrame(FrameType::data, QByteArray(70000, 'x'));
  // Pieces of 1 and 2 split the header itself, 5 ends the first piece exactly between header and
  // payload, and the whole stream in one piece puts three frames into a single feed.
  for (int piece : {1, 2, 5, 7, 4096, int(stream.size())}) {
    SCOPED_TRACE(piece);
    FrameDecoder d;
    std::vector<QByteArray> got;
    // mid() clips at the end of the stream, so a shorter last piece needs no case of its own.
    for (qsizetype at = 0; at < stream.size(); at += piece) {
      // One feed can complete several frames or none, so the decoder is drained after every piece
      // until next() gives nothing.
      d.feed(stream.mid(at, piece));
      while (auto f = d.next()) got.push_back(f->payload);
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "{\"id\":1}");
    EXPECT_TRUE(got[1].isEmpty());
    EXPECT_EQ(got[2].size(), 70000);
    // No stray bytes may stay behind, or they would be taken for the start of the next header.
    EXPECT_EQ(d.buffered(), 0);
  }
}

TEST(EngineFrame, HeaderIsTypeThenBigEndianLength) {
  // 258 is 0x0102, a length with two different non-zero bytes. Big-endian order writes 00 00 01
  // 02, and little-endian order would write 02 01 00 00, so the two cannot be confused.
  const QByteArray f = encodeFrame(FrameType::data, QByteArray(258, 'a'));
  // The size 5 is given because the literal holds zero bytes; without it the array would end after
  // the first byte.
  EXPECT_EQ(f.left(5), QByteArray("\x03\x00\x00\x01\x02", 5));
}

TEST(EngineFrame, RejectsUnknownTypesAndOversizedLengths) {
  // 0x7fffffff is still positive as a signed 32-bit number, so that row is refused for its size
  // and not for a negative sign.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"unknown type", QByteArray("\x09\x00\x00\x00\x00", 5)},
      {"length over the limit", QByteArray("\x03\x7f\xff\xff\xff", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameDecoder d;
    // A good frame follows the broken header in the same feed. The decoder may not skip ahead to
    // it, since after a bad header there is no telling where a frame begins.
    d.feed(c.bytes + encodeFrame(FrameType::data, "later"));
    EXPECT_FALSE(d.next());
    EXPECT_TRUE(d.failed());
    // Failure is final for this decoder: even a whole, valid frame fed later gives nothing.
    d.feed(encodeFrame(FrameType::data, "more"));
    EXPECT_FALSE(d.next());
  }
}

TEST(EngineFailures, UnavailableEngineIsLoggedAtDebugOtherFailuresAtWarning) {
  // The rows hold exception pointers because their exception types differ. Type alone does not
  // decide the level: the same CoreMethodException gives debug for the two transport codes and
  // warning for not_found.
  const struct {
    std::exception_ptr e;
    LogLevel level;
  } cases[] = {
      {std::make_exception_ptr(CoreTimeout(CoreMethod::getProxies, 10)), LogLevel::debug},
      {std::make_exception_ptr(CoreMethodException("transport_disconnected", "x")), LogLevel::debug},
      {std::make_exception_ptr(CoreMethodException("transport_error", "x")), LogLevel::debug},
      {std::make_exception_ptr(CoreMethodException("not_found", "x")), LogLevel::warning},
      {std::make_exception_ptr(std::runtime_error("other")), LogLevel::warning},
  };
  for (const auto& c : cases) EXPECT_EQ(coreFailureLogLevel(c.e), c.level);
}

TEST(EngineFailures, CallLimitsByMethod) {
  // The three calls have three different limits, so one common value for all of them would fail
  // here.
  EXPECT_EQ(defaultLimit(CoreMethod::setupConfig), 45000);
  EXPECT_EQ(defaultLimit(CoreMethod::asyncTestDelay), 6000);
  EXPECT_EQ(defaultLimit(CoreMethod::getProxies), 180000);
}

TEST(EngineLifecycle, MergesRequestsThatArriveWhileItWorks) {
  using R = CoreProcess::Request;
  // The later request does not simply win. A stop followed by a start becomes a restart, because
  // the engine must still go down first, while a start followed by a stop is just a stop. A close
  // outlasts whatever is merged with it.
  const struct {
    R pending, incoming, merged;
  } cases[] = {
      {R::none, R::start, R::start},      {R::start, R::start, R::start}, {R::start, R::restart, R::restart},
      {R::restart, R::start, R::restart}, {R::start, R::stop, R::stop},   {R::stop, R::start, R::restart},
      {R::restart, R::stop, R::stop},     {R::close, R::start, R::close}, {R::start, R::close, R::close},
  };
  for (const auto& c : cases) EXPECT_EQ(CoreProcess::merge(c.pending, c.incoming), c.merged);
}

namespace {
struct Recorder : CoreEventListener {
  // Every handler adds one line here, so a single comparison shows both which handler ran and
  // which fields it was given.
  QStringList seen;
  void onLog(const Log& d) override { seen << "log:" + textOf(d.logLevel) + ":" + d.payload; }
  void onDelay(const Delay& d) override { seen << "delay:" + d.name + "@" + d.url + "=" + textOf(d.value); }
  void onRequest(const TrackerInfo& d) override { seen << "request:" + d.id + ":" + d.metadata.host; }
  void onLoaded(const QString& n) override { seen << "loaded:" + n; }
  void onCrash(const QString& c) override { seen << "crash:" + c; }
  void onGeoUpdate(const GeoUpdateEvent& g) override {
    // The two flags print as 0 or 1, so an event without "skipped" and with updating false reads
    // geo:GEOIP:0:0.
    seen << QStringLiteral("geo:%1:%2:%3").arg(g.type).arg(g.updating).arg(g.skipped);
  }
};
}  // namespace

TEST(EngineEvents, EachKindReachesItsHandlerAndBrokenEventsAreDropped) {
  // read is what dispatch() returns and seen is what reached the listener. They differ for a known
  // kind with unusable data: it counts as read, yet no handler is called. An unknown or absent
  // kind gives false.
  const struct {
    const char* event;
    bool read;
    const char* seen;
  } cases[] = {
      {R"({"type":"log","data":{"LogLevel":"warning","Payload":"hi"}})", true, "log:LogLevel.warning:hi"},
      {R"({"type":"log","data":{}})", true, "log:LogLevel.info:"},
      {R"({"type":"delay","data":{"name":"a","url":"u","value":3}})", true, "delay:a@u=3"},
      {R"({"type":"delay","data":{"name":"a","url":"u"}})", true, "delay:a@u=null"},
      {R"({"type":"delay","data":{"url":"u","value":3}})", true, ""},  // a delay names its proxy
      {R"({"type":"request","data":{"id":"c1","upload":1,"download":2,"start":"2024-01-01T08:00:00Z",
          "metadata":{"host":"h.test"},"chains":["DIRECT"],"rule":"Match","rulePayload":""}})",
       true, "request:c1:h.test"},
      {R"({"type":"request","data":{"id":"c1"}})", true, ""},  // not a whole connection
      {R"({"type":"loaded","data":"provider-1"})", true, "loaded:provider-1"},
      {R"({"type":"crash","data":"boom"})", true, "crash:boom"},
      {R"({"type":"crash","data":null})", true, "crash:core done"},
      {R"({"type":"geoUpdate","data":{"type":"GEOIP","updating":false}})", true, "geo:GEOIP:0:0"},
      {R"({"type":"geoUpdate","data":{"type":"MMDB","updating":true,"skipped":true,"error":null}})", true,
       "geo:MMDB:1:1"},
      {R"({"type":"tick","data":1})", false, ""},
      {R"({"data":1})", false, ""},
      {R"([1,2])", false, ""},
      {R"({"type":"loaded","data":7})", true, ""},  // read, but no handler can take it
  };
  // The broken rows would otherwise write to the log during the test; the empty sink set at the
  // end takes this one away again.
  setLogSink([](LogLevel, const QString&) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // A new dispatcher and recorder for each row keep lines of earlier rows out of the comparison.
    CoreEventDispatcher d;
    Recorder r;
    d.addListener(&r);
    EXPECT_EQ(d.dispatch(Json::parse(c.event)), c.read);
    EXPECT_EQ(r.seen.join(","), QString::fromUtf8(c.seen));
  }
  setLogSink({});
}

TEST(EngineEvents, AFailingListenerDoesNotStopTheNext) {
  setLogSink([](LogLevel, const QString&) {});
  CoreEventDispatcher d;
  CoreEventCallbacks failing, second;
  // The exception leaves the handler on purpose; dispatch() has to catch it for each listener, not
  // around the whole round.
  failing.loaded = [](const QString&) { throw std::runtime_error("listener broke"); };
  QStringList got;
  second.loaded = [&](const QString& n) { got << n; };
  // The failing listener is added first. In the other order the second would already have its
  // event before the throw, and the test would prove nothing.
  d.addListener(&failing);
  d.addListener(&second);
  d.dispatch(Json::parse(R"({"type":"loaded","data":"p"})"));
  // Once removed, the second listener must miss "q", which is why only "p" is expected.
  d.removeListener(&second);
  d.dispatch(Json::parse(R"({"type":"loaded","data":"q"})"));
  EXPECT_EQ(got, QStringList{"p"});
  setLogSink({});
}
