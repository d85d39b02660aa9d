// A long session through the application's real window, measured rather than timed:
// each road prints its figure on a line starting "figure:" and fails when the figure
// is over its bound. Run each road in a process of its own (scripts/session_figures.sh
// does), as each start of the application is:
// - Session.EveryPageOnceAgainstTheDashboard: resident memory after visiting every
//   destination and settings page once, against the dashboard's (at most 1.3×);
// - Session.OpenAndCloseEveryPage: after 40 cycles (QOR_SESSION_WARM_CYCLES), 1,000
//   more open-and-close cycles of each page (QOR_SESSION_CYCLES) grow resident memory
//   by at most 0.5 MB and leave no more objects of any class;
// - Session.ConnectAndDisconnect: 500 connect/disconnect cycles after the first two
//   grow resident memory by at most 2 MB (QOR_SESSION_CONNECTS);
// - Session.HiddenWhileConnected: with the engine running, traffic through it every
//   second from another process and the window hidden, no frame is drawn and the
//   process takes under 0.2 % of one processor over 60 s (QOR_SESSION_HIDDEN_S);
// - Session.DashboardInFront and Session.NodeSheetOverTheDashboard: the signed-in
//   dashboard in front with the focus, its aura breathing, takes at most 5 % of one
//   processor (10 % with the node sheet open over it) over 20 s (QOR_SESSION_FRONT_S),
//   and on the software scene graph each frame redraws no more than the aura's square;
// - Session.ShownWhileConnectedWithTraffic: shown without the focus and connected,
//   1 MB a second through the engine's mixed port for 60 s (QOR_SESSION_TRAFFIC_S)
//   draws at most 1.2 frames a second and takes at most 1 % of one processor.
// Resident memory is read after a garbage collection of the QML engine, the deferred
// deletions and a trim of the C heap, so that it counts what is still held rather
// than what the allocator keeps for later.
// Beside the figures, the roads print what tells causes apart: the heap and file
// parts of resident memory per first visit, the C heap's bytes in use and kept free
// along the cycles, the threads, the resident pages of each kind of mapping
// (mappings.h) and the mappings that moved, and the classes of which more QObjects
// live than before.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QProcess>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "actions/view_cells.h"
#include "state/cells/app_state_cells.h"
#include "mappings.h"
#include "resident_memory.h"
#include "support/live_objects.h"
#include "support/page_walk.h"
#include "support/window_fixture.h"
#include "dashboard/dashboard_rules.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

int envInt(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

// The classes of which more objects live than before, most first.
void printGrown(const char* what, const std::map<QByteArray, int>& before, const std::map<QByteArray, int>& after) {
  std::vector<std::pair<int, QByteArray>> rows;
  for (const auto& [name, n] : LiveObjects::grown(before, after)) rows.emplace_back(n, name);
  std::sort(rows.rbegin(), rows.rend());
  std::printf("objects grown %s:", what);
  for (std::size_t i = 0; i < rows.size() && i < 12; ++i)
    std::printf(" %s +%d", rows[i].second.constData(), rows[i].first);
  std::printf("\n");
}

// A field of /proc/self/status, as its number (kB for sizes).
double statusField(const QByteArray& name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble();
  return 0;
}

// The anonymous and the file-backed parts of resident memory (the heap and the
// mapped libraries), in MB, as the kernel reports them.
std::pair<double, double> residentParts() { return {statusField("RssAnon") / 1024.0, statusField("RssFile") / 1024.0}; }

// What the C heap holds in use and what it keeps free, in MB (over every arena), as
// the allocator counts them: growth of the first is held, of the second scattered.
std::pair<double, double> heapParts() {
  const struct mallinfo2 m = mallinfo2();
  return {double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0), double(m.fordblks) / (1024.0 * 1024.0)};
}

// The threads of this process, as the kernel counts them.
int threadCount() { return int(statusField("Threads")); }

// Resident memory now, printed with what tells its parts apart: the C heap's bytes
// in use and kept free, the threads, and the mappings' resident pages by kind.
double readAndPrint(WindowFixture& app, const char* when) {
  const double all = residentMb(app);
  const auto [used, free] = heapParts();
  std::printf("resident %s: %.1f MB (heap: %.1f in use, %.1f free), %d threads\n", when, all, used, free,
              threadCount());
  Mappings::now().printByKind(when);
  std::fflush(stdout);  // a long road shows how far it is
  return all;
}

void figure(const char* what, double value, const char* unit, double bound) {
  std::printf("figure: %s %.3f %s (bound %.3f)\n", what, value, unit, bound);
  std::fflush(stdout);
}

// With perPage, the resident memory after each visit is printed.
// With objects, the classes of which each visit left more objects.
void visitEverything(WindowFixture& app, QQuickItem* from, bool perPage = false, const LiveObjects* objects = nullptr) {
  std::map<QByteArray, int> last = objects ? objects->byClass() : std::map<QByteArray, int>{};
  const auto note = [&](int id) {
    const char* url = shell::pageEntry(shell::PageId(id)).url.data();
    if (perPage) {
      const double all = residentMb(app);
      const auto [anon, file] = residentParts();
      std::printf("resident after %s: %.1f MB (%.1f anonymous, %.1f of files)\n", url, all, anon, file);
    }
    if (!objects) return;
    auto now = objects->byClass();
    printGrown(url, last, now);
    last = std::move(now);
  };
  for (int i = 0; i < int(std::size(kWalkDestinations)); ++i) {
    ASSERT_TRUE(visitDestination(app, from, i)) << "destination " << i << " did not show";
    note(int(kWalkDestinations[i]));
  }
  for (shell::PageId id : kWalkPages) {
    ASSERT_TRUE(openAndClose(app, from, id)) << "page " << int(id) << " did not open and close";
    note(int(id));
  }
}

TEST(Session, EveryPageOnceAgainstTheDashboard) {
  LiveObjects objects;
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQuickItem* from = signedInDashboard(app, freePort());
  ASSERT_TRUE(from);
  const double onDashboard = residentMb(app);
  const auto [anon, file] = residentParts();
  std::printf("resident on the dashboard: %.1f MB (%.1f anonymous, %.1f of files)\n", onDashboard, anon, file);
  visitEverything(app, from, true, &objects);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const double after = residentMb(app);
  std::printf("figure: resident on the dashboard %.1f MB, after every page %.1f MB\n", onDashboard, after);
  figure("every page once / dashboard", after / onDashboard, "x", 1.3);
  EXPECT_LE(after / onDashboard, 1.3);
}

TEST(Session, OpenAndCloseEveryPage) {
  LiveObjects objects;
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQuickItem* from = signedInDashboard(app, freePort());
  ASSERT_TRUE(from);
  // The first visits compile and keep every page's component, and the first cycles
  // fill the caches and pools that stay (the allocator's free blocks, the worker
  // threads, the log store up to its bound): that is not growth.
  const int warm = envInt("QOR_SESSION_WARM_CYCLES", 40);
  for (int n = 0; n < warm; ++n) visitEverything(app, from);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const double before = readAndPrint(app, "before the cycles");
  // Right after the reading, as trimmed (its own few kB are counted as growth).
  const Mappings mappingsBefore = Mappings::now();
  const auto objectsBefore = objects.byClass();
  const int cycles = envInt("QOR_SESSION_CYCLES", 1000);
  for (int n = 0; n < cycles; ++n) {
    for (int i = 0; i < int(std::size(kWalkDestinations)); ++i) ASSERT_TRUE(visitDestination(app, from, i));
    for (shell::PageId id : kWalkPages) ASSERT_TRUE(openAndClose(app, from, id)) << "page " << int(id);
    // Ten points along the way show whether the growth goes on or levels off.
    if ((n + 1) % std::max(1, cycles / 10) == 0) {
      readAndPrint(app, qPrintable(QStringLiteral("after %1 cycles").arg(n + 1)));
    }
  }
  const double after = residentMb(app);
  Mappings::printMoved(mappingsBefore, Mappings::now());
  auto objectsAfter = objects.byClass();
  printGrown("over the page cycles", objectsBefore, objectsAfter);
  // The raster engine's worker threads come when painting asks for them and end after
  // 30 s without work: how many live at the end is a matter of timing, not growth.
  for (const char* transient : {"QThreadPoolThread", "QEventDispatcherGlib"}) objectsAfter.erase(transient);
  std::printf("figure: %d cycles of %zu pages after %d: %.1f MB before, %.1f MB after\n", cycles,
              std::size(kWalkDestinations) + std::size(kWalkPages), warm, before, after);
  figure("growth over the page cycles", after - before, "MB", 0.5);
  figure("object classes grown over the page cycles", double(LiveObjects::grown(objectsBefore, objectsAfter).size()),
         "classes", 0);
  EXPECT_LE(after - before, 0.5);
  EXPECT_TRUE(LiveObjects::grown(objectsBefore, objectsAfter).empty()) << "a page left objects behind";
}

bool connectOnce(WindowFixture& app) {
  auto& c = app.root().container();
  QQuickItem* connect = app.waitForControl(l10n().openConnect(), 15000);
  if (!connect || !app.waitFor([&] { return connect->isEnabled(); }, 15000) || !WindowFixture::press(connect))
    return false;
  if (!app.waitFor([&] { return c.read(state::isStartProvider); }, 15000)) return false;
  QQuickItem* disconnect = app.waitForControl(l10n().disconnecting(), 15000);
  if (!disconnect || !WindowFixture::press(disconnect)) return false;
  return app.waitFor([&] { return !c.read(state::isStartProvider); }, 15000);
}

TEST(Session, ConnectAndDisconnect) {
  LiveObjects objects;
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  ASSERT_TRUE(signedInDashboard(app, freePort()));
  ASSERT_TRUE(connectOnce(app));
  ASSERT_TRUE(connectOnce(app));
  const double before = readAndPrint(app, "before the cycles");
  // Right after the reading, as trimmed (its own few kB are counted as growth).
  const Mappings mappingsBefore = Mappings::now();
  const auto objectsBefore = objects.byClass();
  const int cycles = envInt("QOR_SESSION_CONNECTS", 500);
  for (int n = 0; n < cycles; ++n) {
    ASSERT_TRUE(connectOnce(app)) << "cycle " << n;
    // The stand-in for the system's tools records every command the system proxy
    // runs (about 16 a cycle, 1.6 kB); the application's runner keeps none.
    app.forgetCommands();
    if ((n + 1) % std::max(1, cycles / 10) == 0) {
      readAndPrint(app, qPrintable(QStringLiteral("after %1 cycles").arg(n + 1)));
    }
  }
  const double after = residentMb(app);
  Mappings::printMoved(mappingsBefore, Mappings::now());
  printGrown("over the connect cycles", objectsBefore, objects.byClass());
  std::printf("figure: %d connect/disconnect cycles: %.1f MB before, %.1f MB after\n", cycles, before, after);
  figure("growth over the connect cycles", after - before, "MB", 2.0);
  EXPECT_LE(after - before, 2.0);
}

// Waits in the event loop without spinning (spinUntil would take the processor it
// measures).
void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double processorSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Signed in and connected from the dashboard's button; false when either failed.
bool connectedDashboard(WindowFixture& app, quint16 mixedPort) {
  QQuickItem* connect = signedInDashboard(app, mixedPort);
  if (!connect || !WindowFixture::press(connect)) return false;
  return app.waitFor([&] { return app.root().container().read(state::isStartProvider); }, 15000);
}

// Traffic from other processes through the engine's mixed port, so that this one pays
// only for following it: a file server on loopback over one file of `bytes`, fetched
// through the port every second; each fetch reports its size.
class LoopbackTraffic {
 public:
  ~LoopbackTraffic() { stop(); }
  bool start(quint16 mixedPort, qsizetype bytes) {
    QFile file(site_.filePath(QStringLiteral("file")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes) return false;
    file.close();
    const quint16 originPort = freePort();
    origin_.start(QStringLiteral("python3"),
                  {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(originPort),
                   QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), site_.path()});
    fetches_.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("while sleep 1; do curl -s -o /dev/null -w '%{size_download}\\n' "
                                              "-x http://127.0.0.1:%1 http://127.0.0.1:%2/file; done")
                                   .arg(mixedPort)
                                   .arg(originPort)});
    return origin_.waitForStarted() && fetches_.waitForStarted();
  }
  // The sizes of the fetches that ended since the last call.
  std::vector<double> ended() {
    std::vector<double> sizes;
    for (const QByteArray& line : fetches_.readAllStandardOutput().split('\n'))
      if (!line.trimmed().isEmpty()) sizes.push_back(line.toDouble());
    return sizes;
  }
  void stop() {
    fetches_.kill();
    origin_.kill();
    fetches_.waitForFinished();
    origin_.waitForFinished();
  }

 private:
  QTemporaryDir site_;
  QProcess origin_, fetches_;
};

TEST(Session, HiddenWhileConnected) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  const quint16 mixedPort = freePort();
  ASSERT_TRUE(connectedDashboard(app, mixedPort));
  auto& c = app.root().container();

  const qsizetype pageBytes = 16 * 1024;
  LoopbackTraffic traffic;
  ASSERT_TRUE(traffic.start(mixedPort, pageBytes));

  int frames = 0;
  QObject::connect(app.window(), &QQuickWindow::frameSwapped, app.window(), [&] { ++frames; });
  app.window()->hide();
  idle(envInt("QOR_SESSION_SETTLE_S", 10) * 1000);
  const int span = envInt("QOR_SESSION_HIDDEN_S", 60);
  frames = 0;
  traffic.ended();
  const double cpu0 = processorSeconds();
  QElapsedTimer wall;
  wall.start();
  idle(span * 1000);
  const double cpu = processorSeconds() - cpu0;
  const double seconds = double(wall.elapsed()) / 1000.0;
  const std::vector<double> fetched = traffic.ended();
  traffic.stop();
  const int served = int(std::count(fetched.begin(), fetched.end(), double(pageBytes)));
  std::printf(
      "figure: hidden and connected for %.1f s: %d fetches through the engine, %d frames, %.3f s of processor\n",
      seconds, served, frames, cpu);
  figure("processor share while hidden and connected", 100.0 * cpu / seconds, "%", 0.2);
  EXPECT_GE(served, span / 2) << "the traffic did not go through the engine";
  EXPECT_EQ(frames, 0);
  EXPECT_LT(100.0 * cpu / seconds, 0.2);
  app.window()->show();
  ASSERT_TRUE(app.waitFor([&] { return frames > 0; }, 5000)) << "shown again, the window draws";
  QQuickItem* disconnect = app.waitForControl(l10n().disconnecting());
  ASSERT_TRUE(disconnect && WindowFixture::press(disconnect));
  EXPECT_TRUE(app.waitFor([&] { return !c.read(state::isStartProvider); }, 15000));
}

// What the window drew over a span: its frames, the process's processor time, and
// on the software scene graph the area each frame redrew (its renderer reports the
// region it flushed on its own debug category; other scene graphs redraw the window).
class FrameSpan {
 public:
  explicit FrameSpan(QQuickWindow* window) : window_(window) {
    current_ = this;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));
    previous_ = qInstallMessageHandler(&FrameSpan::onMessage);
    QObject::connect(window, &QQuickWindow::frameSwapped, &guard_, [this] { ++frames_; });
  }
  ~FrameSpan() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
    current_ = nullptr;
  }
  // Counts from now, over `seconds` of waiting in the event loop.
  void measure(int seconds) {
    frames_ = 0;
    areas_.clear();
    cpu0_ = processorSeconds();
    wall_.start();
    idle(seconds * 1000);
    cpu_ = processorSeconds() - cpu0_;
    seconds_ = double(wall_.elapsed()) / 1000.0;
  }
  int frames() const { return frames_; }
  double seconds() const { return seconds_; }
  double share() const { return 100.0 * cpu_ / seconds_; }
  double cpu() const { return cpu_; }
  // The largest area one frame redrew, in pixels, and whether any was reported.
  bool regionsReported() const { return !areas_.empty(); }
  long largestArea() const { return areas_.empty() ? 0 : *std::max_element(areas_.begin(), areas_.end()); }
  long windowArea() const { return long(window_->width()) * window_->height(); }
  void print(const char* what) const {
    std::printf("figure: %s for %.1f s: %d frames (%.2f a second), %.3f s of processor", what, seconds_, frames_,
                frames_ / seconds_, cpu_);
    if (regionsReported())
      std::printf(", largest redrawn region %ld px (the window %ld px)", largestArea(), windowArea());
    std::printf("\n");
  }

 private:
  // "QRegion(x,y wxh)", or "QRegion(size=n, bounds=(x,y wxh) - [(x,y wxh), ...])".
  static void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current_ && context.category && qstrcmp(context.category, "qt.scenegraph.softwarecontext.renderer") == 0) {
      const qsizetype at = text.indexOf(QLatin1String("QRegion("));
      if (at < 0) return;
      static const QRegularExpression rect(QStringLiteral(R"((-?\d+),(-?\d+) (\d+)x(\d+))"));
      const bool several = text.indexOf(QLatin1String("size="), at) >= 0;
      const qsizetype end = text.indexOf(several ? QLatin1Char(']') : QLatin1Char(')'), at);
      const QString region = text.mid(at, end - at);
      long area = 0;
      bool first = true;
      for (const auto& m : rect.globalMatch(region)) {
        if (several && first) {
          first = false;
          continue;  // the bounds
        }
        area += m.captured(3).toLong() * m.captured(4).toLong();
      }
      if (area > 0) current_->areas_.push_back(area);
      return;
    }
    if (current_ && current_->previous_) current_->previous_(type, context, text);
  }

  static inline FrameSpan* current_ = nullptr;
  QQuickWindow* window_;
  QObject guard_;
  QtMessageHandler previous_ = nullptr;
  int frames_ = 0;
  std::vector<long> areas_;
  double cpu0_ = 0, cpu_ = 0, seconds_ = 1;
  QElapsedTimer wall_;
};

// The window given the focus, as a user clicking into it, and the dashboard's aura
// breathing.
QQuickItem* dashboardInFront(WindowFixture& app) {
  app.window()->requestActivate();
  if (!app.waitFor([&] { return app.window()->isActive(); }, 5000)) return nullptr;
  QQuickItem* painter = app.waitForItem(QStringLiteral("connectPainter"));
  if (!painter || !app.waitFor([&] { return painter->property("animating").toBool(); }, 5000)) return nullptr;
  return painter;
}

// The dashboard (or what is open over it) in front and idle: frames, processor time
// and the area redrawn per frame against the aura's square.
void frontIdle(bool withNodeSheet, double bound) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQuickItem* from = signedInDashboard(app, freePort());
  ASSERT_TRUE(from);
  if (withNodeSheet) {
    QQuickItem* nav = navigatorOf(from);
    ASSERT_TRUE(nav);
    const int before = frontRouteOf(nav);
    ASSERT_TRUE(view::ViewContext::instance().open(from, int(shell::PageId::NodeSelection)));
    ASSERT_TRUE(app.waitFor([&] { return frontRouteOf(nav) != before && navigatorSettled(nav); }, 5000));
  }
  QQuickItem* painter = dashboardInFront(app);
  ASSERT_TRUE(painter) << "the window has no focus or the aura does not breathe";
  idle(envInt("QOR_SESSION_SETTLE_S", 3) * 1000);
  FrameSpan span(app.window());
  span.measure(envInt("QOR_SESSION_FRONT_S", 20));
  const char* what = withNodeSheet ? "node sheet over the dashboard in front" : "dashboard in front";
  span.print(what);
  EXPECT_TRUE(painter->property("animating").toBool()) << "the aura stopped";
  EXPECT_GT(span.frames(), span.seconds()) << "the aura did not breathe";
  if (span.regionsReported()) {
    const double side = qor::dashboard::buttonSide(painter->width() > qor::dashboard::buttonSide(false));
    std::printf("figure: largest redrawn region / the aura's square %.2f\n", span.largestArea() / (side * side));
    // The aura's square and the notice bar's moving line, not the window.
    EXPECT_LE(span.largestArea(), span.windowArea() / 4) << "a frame redrew the window";
  }
  figure(
      withNodeSheet ? "processor share, node sheet over the dashboard in front" : "processor share, dashboard in front",
      span.share(), "%", bound);
  EXPECT_LE(span.share(), bound);
}

TEST(Session, DashboardInFront) { frontIdle(false, 5.0); }
TEST(Session, NodeSheetOverTheDashboard) { frontIdle(true, 10.0); }

TEST(Session, ShownWhileConnectedWithTraffic) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  const quint16 mixedPort = freePort();
  ASSERT_TRUE(connectedDashboard(app, mixedPort));
  auto& c = app.root().container();
  // Shown, but the user works in another window: the focus goes to one of ours.
  QWindow elsewhere;
  elsewhere.resize(64, 64);
  elsewhere.show();
  elsewhere.requestActivate();
  ASSERT_TRUE(app.waitFor([&] { return elsewhere.isActive() && !app.window()->isActive(); }, 5000));
  ASSERT_TRUE(app.window()->isVisible());

  // 1 MB a second from another process through the mixed port: a file server on
  // loopback and a fetch of 1 MB every second (a client's own rate limit over one long
  // fetch is not kept through the stand-in engine's relay), the bytes counted.
  const int settle = envInt("QOR_SESSION_SETTLE_S", 5);
  const int spanS = envInt("QOR_SESSION_TRAFFIC_S", 60);
  LoopbackTraffic traffic;
  ASSERT_TRUE(traffic.start(mixedPort, 1024 * 1024));
  idle(settle * 1000);
  traffic.ended();
  FrameSpan span(app.window());
  span.measure(spanS);
  double megabytes = 0;
  for (const double size : traffic.ended()) megabytes += size / 1048576.0;
  traffic.stop();
  std::printf("figure: %.1f MB fetched through the engine in %.1f s\n", megabytes, span.seconds());
  EXPECT_GE(megabytes, 0.7 * span.seconds()) << "the traffic did not go through the engine";
  EXPECT_LE(megabytes, 1.1 * span.seconds()) << "more than 1 MB a second went through";
  span.print("shown without the focus, connected, 1 MB a second through the engine");
  const double rate = span.frames() / span.seconds();
  figure("frames a second, shown and connected with traffic", rate, "/s", 1.2);
  figure("processor share, shown and connected with traffic", span.share(), "%", 1.0);
  EXPECT_LE(rate, 1.2);
  EXPECT_LE(span.share(), 1.0);
  QQuickItem* disconnect = app.waitForControl(l10n().disconnecting());
  ASSERT_TRUE(disconnect && WindowFixture::press(disconnect));
  EXPECT_TRUE(app.waitFor([&] { return !c.read(state::isStartProvider); }, 15000));
}

}  // namespace
}  // namespace qor::test
