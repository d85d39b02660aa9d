// Floods and scale: event storms into the runtime cells stay bounded and quick, and a
// subscription of 20,000 proxies is generated, loaded by the stand-in engine, listed
// and delay-tested. The bounds are the ones written down in docs/reliability.md:
// several times what this machine needs, so that a slow CI machine passes while a
// change that makes the work grow with the flood does not.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "engine/config/profile_builder.h"
#include "engine/core_manager.h"
#include "engine/core_state_adapter.h"
#include "engine/engine_log.h"
#include "models/app_state.h"
#include "state/cells/app_state_cells.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using namespace qor::engine;
using qor::test::runTask;

namespace {

// Resident memory of this process, in bytes.
qint64 residentBytes() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // statm counts in pages, and its second field is the resident set. The factor takes a page as
  // 4096 bytes: 5,000 pages give 20,480,000 bytes.
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

QString standInPath() {
  // QOR_BIN_DIR takes precedence; if it is unset or empty, the engine is looked for beside the
  // test binary.
  const QByteArray dir = qgetenv("QOR_BIN_DIR");
  return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)) +
         QStringLiteral("/QorCore");
}

// Accepts and closes every connection on 127.0.0.1, on its own thread.
class AcceptingServer {
 public:
  AcceptingServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // sin_port is still zero, so the kernel picks a free port and getsockname reads it back. If a
    // step fails, port_ stays 0 and no thread is started, which the user of this class can detect
    // through port().
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4096) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0) ::close(c);
      }
    });
  }
  ~AcceptingServer() {
    // The order matters. The flag is set first, then shutdown wakes the thread blocked in accept,
    // and only after the join is the descriptor closed, so the thread cannot touch a number that
    // has since been reused.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  quint16 port() const { return port_; }

 private:
  int fd_ = -1;
  quint16 port_ = 0;
  // Atomic because the destructor sets it on one thread while the accept loop reads it on another.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Wires a real event source to the state container without an engine: tests dispatch events on the
// manager, and the attached adapter carries them into the cells they read.
class Floods : public ::testing::Test {
 protected:
  void SetUp() override {
    // Log output is discarded, so the measured times do not include printing a flood of lines.
    setLogSink([](LogLevel, const QString&) {});
    // The path leads to no executable. These tests never start the process and only use the
    // manager's event dispatcher.
    manager = std::make_unique<CoreManager>(QStringLiteral("/nonexistent/QorCore"), home.path());
    adapter = std::make_unique<CoreStateAdapter>(container);
    adapter->attach(*manager);
  }
  void TearDown() override { setLogSink({}); }

  QTemporaryDir home;
  // The bounds the running application has.
  state::Container container{state::buildAppStateOverrides(AppState::startup(Brightness::light, 14))};
  std::unique_ptr<CoreManager> manager;
  // Declared last and therefore destroyed first, while the manager and the container it was
  // connected to still exist.
  std::unique_ptr<CoreStateAdapter> adapter;
};

}  // namespace

TEST_F(Floods, AHundredThousandLogEventsKeepTheNewestThousand) {
  int notified = 0;
  // The subscription object is held to the end of the test so that the watch stays in force during
  // the whole flood.
  auto sub = container.watch(state::logsProvider, [&](const auto&) { ++notified; });
  const qint64 before = residentBytes();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 100000; ++i) {
    // Each payload carries its own number, which lets the check below recognise the last event by
    // h99999.
    const Json e{
        {"type", "log"},
        {"data", {{"LogLevel", "info"}, {"Payload", "[TCP] 127.0.0.1:5000 --> h" + std::to_string(i) + ".test:443"}}}};
    manager->events().dispatch(e);
  }
  const qint64 ms = t.elapsed();
  const auto logs = container.read(state::logsProvider)->list();
  ASSERT_EQ(logs.size(), 1000u);
  EXPECT_TRUE(logs.back().payload.contains(QLatin1String("h99999.test")) ||
              logs.back().payload.contains(QLatin1String("****")));
  // One notification for each event, counted straight after the loop with no event loop run in
  // between, so delivery has to be synchronous and unmerged.
  EXPECT_EQ(notified, 100000);
  EXPECT_LT(ms, 20000) << "100,000 log events took " << ms << " ms";
  // The bound is 64 MiB of growth, 64 shifted left by 20 being 67,108,864 bytes.
  EXPECT_LT(residentBytes() - before, qint64(64) << 20) << "memory grew with the flood";
  RecordProperty("log_flood_ms", int(ms));
}

TEST_F(Floods, TenThousandConnectionsKeepTheNewestThousand) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 10000; ++i) {
    const Json e{{"type", "request"},
                 {"data",
                  {{"id", "c" + std::to_string(i)},
                   {"upload", i},
                   {"download", 2 * i},
                   {"start", "2026-01-01T08:00:00Z"},
                   {"metadata", {{"host", "h.test"}, {"destinationPort", "443"}}},
                   {"chains", {"DIRECT"}},
                   {"rule", "Match"},
                   {"rulePayload", ""}}}};
    manager->events().dispatch(e);
  }
  const qint64 ms = t.elapsed();
  const auto requests = container.read(state::requestsProvider);
  ASSERT_EQ(requests->size(), 1000u);
  // Index 999 is the last of the thousand kept, so the newest connection sits at the end of the
  // list and the oldest ones were dropped.
  EXPECT_EQ((*requests)[999].id, "c9999");
  EXPECT_LT(ms, 10000) << "10,000 connections took " << ms << " ms";
  RecordProperty("connection_flood_ms", int(ms));
}

// A subscription of 20,000 proxies in one selector group: generated, written, loaded
// by the stand-in engine, listed, and a thousand of them delay-tested at once.
TEST(Scale, TwentyThousandProxiesAreGeneratedLoadedListedAndTested) {
  setLogSink([](LogLevel, const QString&) {});
  QTemporaryDir home;
  // The nodes' server: a listener with a deep accept queue on a thread of its own, so
  // a thousand probes at once are taken however busy this process's event loop is.
  AcceptingServer open;
  // Port 0 means the listener could not be set up, and every proxy below would then point nowhere.
  ASSERT_NE(open.port(), 0);
  constexpr int kProxies = 20000;
  Json proxies = Json::array();
  Json names = Json::array();
  for (int i = 0; i < kProxies; ++i) {
    const std::string name = "node-" + std::to_string(i);
    proxies.push_back({{"name", name},
                       {"type", "ss"},
                       {"server", "127.0.0.1"},
                       {"port", open.port()},
                       {"cipher", "aes-128-gcm"},
                       {"password", "p"}});
    names.push_back(name);
  }
  Json raw = {{"mixed-port", test::freePort()},
              {"mode", "rule"},
              {"proxies", proxies},
              {"proxy-groups", Json::array({{{"name", "Main"}, {"type", "select"}, {"proxies", names}}})},
              {"rules", Json::array({"MATCH,Main"})}};
  MakeRealProfileState state;
  state.rawConfig = JsonCodec<OrderedMap<Json>>::read(raw);
  // The patch gets the same free port as the raw configuration, so the two sources of the profile
  // agree on it.
  state.realPatchConfig.mixedPort = raw["mixed-port"].get<int>();

  QElapsedTimer t;
  t.start();
  const QString yaml = toYaml(makeRealProfile(state, OverwriteType::standard, QString()));
  // restart returns the time so far and begins again from zero, so each stage is timed on its own.
  const qint64 generateMs = t.restart();
  {
    // The inner scope closes the file, which flushes the buffered YAML to disk before the engine
    // is told to load it.
    QFile f(home.path() + QStringLiteral("/config.yaml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(yaml.toUtf8());
  }

  CoreManager manager(standInPath(), home.path());
  runTask(manager.process().start());
  ASSERT_TRUE(manager.ipc().isConnected());
  auto& core = manager.controller();
  core.setInitArguments([&] { return InitParams{home.path(), 14}; });
  t.restart();
  // An empty string is the success result. The selection map picks node-19999 for Main, the last
  // of the proxies, and the listing below must report it as current.
  ASSERT_EQ(runTask(core.setupConfig(SetupParams{{{"Main", "node-19999"}}, "http://t/"})), "");
  const qint64 applyMs = t.restart();
  const ProxiesData data = runTask(core.getProxies());
  const qint64 listMs = t.restart();
  std::size_t members = 0;
  QString now;
  for (const Group& g : groupsOf(data)) {
    if (g.name != QLatin1String("Main")) continue;
    members = g.all.size();
    now = g.now.value_or(QString());
  }
  EXPECT_EQ(members, std::size_t(kProxies));
  EXPECT_EQ(now, "node-19999");

  t.restart();
  // QCoro tasks begin running when they are created, so all thousand probes are under way before
  // the first co_await. Awaiting them in order only collects the results.
  const auto delays = runTask([&]() -> QCoro::Task<std::vector<Delay>> {
    std::vector<QCoro::Task<Delay>> running;
    running.reserve(1000);
    for (int i = 0; i < 1000; ++i)
      running.push_back(core.getDelay(QStringLiteral("http://t/"), QStringLiteral("node-%1").arg(i)));
    std::vector<Delay> out;
    for (auto& task : running) out.push_back(co_await task);
    co_return out;
  }());
  const qint64 delayMs = t.elapsed();
  ASSERT_EQ(delays.size(), 1000u);
  int measured = 0;
  // Adds one only when a value is present and not negative, so a probe without a measurement
  // leaves the count below 1,000.
  for (const Delay& d : delays) measured += d.value && *d.value >= 0;
  EXPECT_EQ(measured, 1000);

  EXPECT_LT(generateMs, 15000) << "generation took " << generateMs << " ms";
  EXPECT_LT(applyMs, 20000) << "loading took " << applyMs << " ms";
  EXPECT_LT(listMs, 20000) << "listing took " << listMs << " ms";
  EXPECT_LT(delayMs, 30000) << "1,000 delay tests took " << delayMs << " ms";
  std::printf("generate %lld ms, load %lld ms, list %lld ms, 1000 delays %lld ms\n", (long long)generateMs,
              (long long)applyMs, (long long)listMs, (long long)delayMs);
  // The engine is closed while its home directory still exists, because the QTemporaryDir is
  // removed only when the test's locals are destroyed.
  runTask(manager.process().close());
  setLogSink({});
}
