// A small engine call through the controller against a raw local-socket ping-pong
// of the same payload with another process; a burst of 1,000 calls; and a burst of 300 delay tests as
// the proxies page fires them, against the least work their answers need.
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "engine/core_manager.h"
#include "engine/core_state_adapter.h"
#include "state/cells/app_state_cells.h"
#include "state/container.h"
#include "support/ratio.h"

namespace {

using namespace qor::engine;

struct Rig {
  QTemporaryDir home;
  CoreManager manager{QCoreApplication::applicationDirPath() + QStringLiteral("/QorCore"), home.path()};
  // The floor: the same frame echoed over a local socket by another process
  // (bench_echo_peer), as the engine is one.
  QProcess echoPeer;
  QLocalSocket echoClient;
  QByteArray frame = encodeFrame(FrameType::data, R"({"id":1,"method":"getTotalTraffic","arguments":false})");

  Rig() {
    QCoro::waitFor(manager.process().start());
    const QString echoPath = home.path() + QStringLiteral("/echo.sock");
    echoPeer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    echoPeer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_echo_peer"), {echoPath});
    if (!echoPeer.waitForStarted() || !echoPeer.waitForReadyRead() || !echoPeer.readAll().startsWith("ready"))
      qFatal("the echo peer did not start");
    echoClient.connectToServer(echoPath);
    if (!echoClient.waitForConnected()) qFatal("the echo peer did not answer");
  }

  void ping() {
    echoClient.write(frame);
    echoClient.flush();
    // Waits in poll() as the call's event loop does, rather than spinning: a
    // spinning floor would never pay the wake-up the subject pays.
    qsizetype got = 0;
    while (got < frame.size()) {
      if (!echoClient.bytesAvailable()) echoClient.waitForReadyRead(-1);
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
  qor::bench::ratioAgainstFloor(
      state, [&] { smallCall(r); }, [&] { rawPing(r); });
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

// 300 proxies, each a node on a local listener that accepts at once, loaded into
// the stand-in engine; the delay of each is what the proxies page shows.
struct DelayRig {
  static constexpr int kProxies = 300;
  QTcpServer node;
  qor::state::Container container;
  QStringList names;
  QByteArray echoBurst;  // the floor's 300 request frames

  DelayRig() {
    Rig& r = rig();
    node.setListenBacklogSize(1024);  // 300 connections at once must not overflow the accept queue
    node.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&node, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = node.nextPendingConnection()) {
        s->abort();
        s->deleteLater();
      }
    });
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 mixedPort = probe.serverPort();
    probe.close();
    QString yaml = QStringLiteral("mixed-port: %1\nmode: rule\nproxies:\n").arg(mixedPort);
    for (int i = 0; i < kProxies; ++i) {
      names << QStringLiteral("node-%1").arg(i);
      yaml += QStringLiteral("  - {name: %1, type: socks5, server: 127.0.0.1, port: %2}\n")
                  .arg(names.back())
                  .arg(node.serverPort());
    }
    yaml += QStringLiteral("proxy-groups:\n  - {name: Main, type: select, proxies: [%1]}\nrules:\n  - MATCH,Main\n")
                .arg(names.join(QStringLiteral(", ")));
    QFile f(r.home.path() + QStringLiteral("/config.yaml"));
    f.open(QIODevice::WriteOnly);
    f.write(yaml.toUtf8());
    f.close();
    auto& c = r.manager.controller();
    QCoro::waitFor(c.initCore(qor::InitParams{r.home.path(), 1}));
    const QString error = QCoro::waitFor(c.setupConfig(qor::SetupParams{{}, QStringLiteral("http://t/")}));
    if (!error.isEmpty()) qFatal("setupConfig: %s", qPrintable(error));
    for (const QString& n : names) {
      const qor::engine::DelayTestParams params{n, qor::engine::kDelayTestTimeoutMs, QStringLiteral("http://t/")};
      const qor::Json call = {{"id", 1}, {"method", "asyncTestDelay"}, {"arguments", qor::toJson(params)}};
      echoBurst += encodeFrame(FrameType::data, QByteArray::fromStdString(call.dump()));
    }
  }
};

// The delay tests of every proxy at once through the controller, each result
// stored in the delay cell as it arrives.
[[gnu::noinline]] int delayBurst(DelayRig& d) {
  auto run = [](DelayRig& rig) -> QCoro::Task<int> {
    auto& controller = ::rig().manager.controller();
    std::vector<QCoro::Task<qor::Delay>> tests;
    tests.reserve(rig.names.size());
    for (const QString& n : rig.names) tests.push_back(controller.getDelay(QStringLiteral("http://t/"), n));
    int measured = 0;
    for (auto& t : tests) {
      const qor::Delay delay = co_await t;
      measured += delay.value.value_or(-1) > 0;
      rig.container.update(qor::state::delayDataSourceProvider,
                           [&](const qor::DelayMap& m) { return qor::engine::withDelay(m, delay); });
    }
    co_return measured;
  };
  return QCoro::waitFor(run(d));
}

// The floor: the same 300 requests echoed by another process over a local socket, and 300 TCP
// connections to the node timed from here: the least a delay burst must do.
[[gnu::noinline]] int delayFloor(DelayRig& d) {
  Rig& r = rig();
  r.echoClient.write(d.echoBurst);
  r.echoClient.flush();
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  int connected = 0;
  for (int i = 0; i < DelayRig::kProxies; ++i) {
    auto s = std::make_unique<QTcpSocket>();
    QObject::connect(s.get(), &QTcpSocket::connected, [&connected] { ++connected; });
    s->connectToHost(QHostAddress::LocalHost, d.node.serverPort());
    sockets.push_back(std::move(s));
  }
  qsizetype got = 0;
  while (got < d.echoBurst.size() || connected < DelayRig::kProxies) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    got += r.echoClient.readAll().size();
  }
  return connected;
}

void BM_BurstOf300DelayTests(benchmark::State& state) {
  static DelayRig* d = new DelayRig;
  qor::bench::ratioAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(delayBurst(*d)); }, [&] { benchmark::DoNotOptimize(delayFloor(*d)); });
}
QOR_RATIO_BENCHMARK(BM_BurstOf300DelayTests)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QT_BENCHMARK_MAIN()
