// Scrolling the node sheet's grid of one group of 5,000 nodes from top to bottom at a
// hard flick's speed, against the same scroll over a ListView of the 5,000 names, in
// offscreen windows of 1000x700 on the basic render loop. Each frame moves the view by
// what a flick of 8,000 px/s moves it in a frame (133 px) and is timed from that move
// to the frame drawn: the view's polish (the delegates it makes and reuses), the scene's
// synchronisation and the drawing. The figure is the 99th percentile of the frame
// times against the floor's; `dropped` counts the frames over 16.7 ms, where delegate
// making would show as a missed frame.

#include <algorithm>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>

#include "dashboard/proxies_tab.h"
#include "node_sheet_host.h"
#include "state/cells/app_state_cells.h"
#include "state/container.h"
#include "support/ratio.h"

namespace {

using namespace qor;

constexpr int kNodes = 5000;
constexpr double kStep = 8000.0 / 60.0;
constexpr double kBudgetNs = 1e9 / 60.0;

struct Frames {
  std::vector<double> ns;
  double p99() const {
    if (ns.empty()) return 0;
    std::vector<double> sorted = ns;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * 0.99))];
  }
  int dropped() const {
    return int(std::count_if(ns.begin(), ns.end(), [](double t) { return t > kBudgetNs; }));
  }
};

// Runs the event loop until the window has drawn a frame; false after 5 s without one.
bool nextFrame(QQuickWindow* window) {
  bool drawn = false;
  const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
  window->update();
  QElapsedTimer limit;
  limit.start();
  while (!drawn && limit.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QObject::disconnect(c);
  return drawn;
}

// Opens the host, finds the view named `view` once it is shown and scrolls it to its end.
Frames scrollToEnd(QQmlComponent& host, const QVariantMap& props, const QString& view, benchmark::State& state) {
  Frames frames;
  std::unique_ptr<QObject> window(host.createWithInitialProperties(props));
  auto* quick = qobject_cast<QQuickWindow*>(window.get());
  if (!quick) {
    state.SkipWithError(host.errorString().toUtf8().constData());
    return frames;
  }
  QQuickItem* flick = nullptr;
  QElapsedTimer limit;
  limit.start();
  while (!flick && limit.elapsed() < 10000) {
    nextFrame(quick);
    flick = bench::findItem(quick->contentItem(), view);
    if (flick && flick->property("count").toInt() == 0) flick = nullptr;
  }
  if (!flick) {
    state.SkipWithError(("no " + view + " shown").toUtf8().constData());
    return frames;
  }
  // The tab view's pages settle (the grid's saved offset, the lazily made neighbours).
  for (int i = 0; i < 5; ++i) nextFrame(quick);
  const double start = flick->property("contentY").toDouble();
  while (!flick->property("atYEnd").toBool()) {
    QElapsedTimer t;
    t.start();
    flick->setProperty("contentY", flick->property("contentY").toDouble() + kStep);
    if (!nextFrame(quick)) {
      state.SkipWithError("a frame did not come");
      break;
    }
    frames.ns.push_back(double(t.nsecsElapsed()));
    if (frames.ns.size() > 100000) break;
  }
  if (flick->property("contentY").toDouble() <= start) state.SkipWithError("the view did not move");
  return frames;
}

void BM_FlickTheGridOf5000Nodes(benchmark::State& state) {
  std::vector<Group> groups(1);
  QStringList names;
  groups[0].name = QStringLiteral("PROXY");
  for (int i = 0; i < kNodes; ++i) {
    const QString name = QStringLiteral("node %1").arg(i);
    groups[0].all.push_back(Proxy{name, QStringLiteral("Shadowsocks"), {}});
    names << name;
  }
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent sheet(&engine);
  bench::setSheetHost(sheet);
  QQmlComponent list(&engine);
  bench::setListHost(list);
  int subjectDropped = 0, floorDropped = 0, subjectFrames = 0, floorFrames = 0;
  qor::bench::ratioOfMeasured(
      state,
      [&] {
        state::Container c;
        c.set(state::groupsProvider, groups);
        dashboard::ProxiesTabModel tabs(&c, nullptr);
        const Frames f = scrollToEnd(sheet, {{QStringLiteral("tabs"), QVariant::fromValue<QObject*>(&tabs)}},
                                     QStringLiteral("proxyGrid_PROXY"), state);
        subjectDropped += f.dropped();
        subjectFrames += int(f.ns.size());
        return f.p99();
      },
      [&] {
        QStringListModel model(names);
        const Frames f = scrollToEnd(list, {{QStringLiteral("names"), QVariant::fromValue<QObject*>(&model)}},
                                     QStringLiteral("names"), state);
        floorDropped += f.dropped();
        floorFrames += int(f.ns.size());
        return f.p99();
      });
  const double n = double(state.iterations());
  state.counters["dropped"] = subjectDropped / n;
  state.counters["floor_dropped"] = floorDropped / n;
  state.counters["frames"] = subjectFrames / n;
  state.counters["floor_frames"] = floorFrames / n;
}
QOR_RATIO_BENCHMARK(BM_FlickTheGridOf5000Nodes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QOR_QUICK_BENCHMARK_MAIN()
