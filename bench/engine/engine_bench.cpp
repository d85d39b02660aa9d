// A small engine call through the controller against a raw local-socket ping-pong
// of the same payload; and a burst of 1,000 calls.
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "engine/core_manager.h"
#include "support/ratio.h"

namespace {

using namespace qor::engine;

struct Rig {
  QTemporaryDir home;
  CoreManager manager{QCoreApplication::applicationDirPath() + QStringLiteral("/QorCore"), home.path()};
  // The floor: an echo over a local socket with the same frame.
  QLocalServer echoServer;
  QLocalSocket echoClient;
  QByteArray frame = encodeFrame(FrameType::data, R"({"id":1,"method":"getTotalTraffic","arguments":false})");

  Rig() {
    QCoro::waitFor(manager.process().start());
    echoServer.listen(home.path() + QStringLiteral("/echo.sock"));
    QObject::connect(&echoServer, &QLocalServer::newConnection, [this] {
      QLocalSocket* s = echoServer.nextPendingConnection();
      QObject::connect(s, &QLocalSocket::readyRead, s, [s] { s->write(s->readAll()); });
    });
    echoClient.connectToServer(echoServer.fullServerName());
    echoClient.waitForConnected();
  }

  void ping() {
    echoClient.write(frame);
    echoClient.flush();
    qsizetype got = 0;
    while (got < frame.size()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      got += echoClient.readAll().size();
    }
  }
};

Rig& rig() {
  static Rig* r = new Rig;  // lives to the end of the process; the engine leaves when its socket closes
  return *r;
}

// Kept out of line so that an instruction counter can be scoped to each side:
//   valgrind --tool=callgrind --toggle-collect='*smallCall*' --toggle-collect='*rawPing*'
[[gnu::noinline]] void smallCall(Rig& r) {
  benchmark::DoNotOptimize(QCoro::waitFor(r.manager.controller().getTotalTraffic(false)));
}
[[gnu::noinline]] void rawPing(Rig& r) { r.ping(); }

void BM_SmallCallRoundTrip(benchmark::State& state) {
  Rig& r = rig();
  qor::bench::ratioAgainstFloor(state, [&] { smallCall(r); }, [&] { rawPing(r); });
}
QOR_RATIO_BENCHMARK(BM_SmallCallRoundTrip);

void BM_BurstOf1000Calls(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    auto burst = [](CoreController& c) -> QCoro::Task<int> {
      std::vector<QCoro::Task<qor::Traffic>> calls;
      calls.reserve(1000);
      for (int i = 0; i < 1000; ++i) calls.push_back(c.getTotalTraffic(false));
      int done = 0;
      for (auto& t : calls) done += (co_await t).down >= 0;
      co_return done;
    };
    benchmark::DoNotOptimize(QCoro::waitFor(burst(r.manager.controller())));
  }
}
BENCHMARK(BM_BurstOf1000Calls)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QT_BENCHMARK_MAIN()
