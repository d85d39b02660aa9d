// The node sheet's grid models over a large profile, each against a plain list of
// the same names measured in the same run:
// - opening: the tab view's model and the current group's rows for 5,000 nodes in
//   300 groups, against a string list model of the 5,000 names;
// - a burst of 300 delay results arriving one by one while the grid is shown, told
//   to the grid as the event loop turns (every row whose delay moved, and only its
//   chip), against setting the same 300 rows of a plain string list model;
// - the sheet's tab view drawn in an offscreen window over the same profile, to the
//   first frame that shows the first group's grid, against a plain list view of the
//   5,000 names in a window of the same size, to its first frame.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>

#include "actions/action_cells.h"
#include "dashboard/proxies_tab.h"
#include "node_sheet_host.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "support/ratio.h"

namespace {

using namespace qor;

struct LargeProfile {
  std::vector<Group> groups;
  QStringList names;
};

// 300 groups; 5,000 nodes spread over them, the first group holding 300.
LargeProfile largeProfile() {
  LargeProfile p;
  int node = 0;
  for (int g = 0; g < 300; ++g) {
    Group group;
    group.name = QStringLiteral("group %1").arg(g);
    const int size = g == 0 ? 300 : (5000 - 300) / 299 + (g <= (5000 - 300) % 299 ? 1 : 0);
    for (int i = 0; i < size; ++i, ++node) {
      const QString name = QStringLiteral("node %1").arg(node);
      group.all.push_back(Proxy{name, QStringLiteral("Shadowsocks"), {}});
      p.names << name;
    }
    p.groups.push_back(std::move(group));
  }
  return p;
}

void BM_OpenSheetOn5000Nodes(benchmark::State& state) {
  const LargeProfile profile = largeProfile();
  qor::bench::ratioAgainstFloor(
      state,
      [&] {
        state::Container c;
        c.set(state::groupsProvider, profile.groups);
        dashboard::ProxiesTabModel tabs(&c, nullptr);
        benchmark::DoNotOptimize(tabs.groupModel(0)->rowCount());
      },
      [&] {
        QStringListModel plain(profile.names);
        benchmark::DoNotOptimize(plain.rowCount());
      });
}
QOR_RATIO_BENCHMARK(BM_OpenSheetOn5000Nodes);

void BM_BurstOf300DelayResultsInTheGrid(benchmark::State& state) {
  const LargeProfile profile = largeProfile();
  state::Container c;
  c.set(state::groupsProvider, profile.groups);
  dashboard::ProxiesTabModel tabs(&c, nullptr);
  dashboard::ProxyGroupModel* grid = tabs.groupModel(0);
  int told = 0, changes = 0;
  bool onlyTheChip = true;
  QObject::connect(grid, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles) {
                     ++changes;
                     told += bottom.row() - top.row() + 1;
                     onlyTheChip = onlyTheChip && roles.size() == 2 &&
                                   roles.contains(dashboard::ProxyGroupModel::ChipKindRole) &&
                                   roles.contains(dashboard::ProxyGroupModel::ChipTextRole);
                   });
  const QString url = c.read(actions::effectiveTestUrlProvider);
  QStringListModel plain(profile.names.mid(0, 300));
  // What opening the grid posted is delivered before the first burst, as a running loop would.
  QCoreApplication::sendPostedEvents();
  int round = 0;
  qor::bench::ratioAgainstFloor(
      state,
      [&] {
        ++round;
        for (int i = 0; i < 300; ++i)
          c.update(state::delayDataSourceProvider, [&](DelayMap m) {
            m.insert(url, profile.names[i], 1 + (i + round) % 500);
            return m;
          });
        // The turn of the event loop the results arrived in ends: what it posted is
        // delivered (the grid is told) and the queue is emptied, as the loop does. Calls
        // delivered to one receiver alone stay in the queue as empty places that every
        // later delivery walks, a cost that grew with the number of bursts measured.
        QCoreApplication::sendPostedEvents();
      },
      [&] {
        ++round;
        for (int i = 0; i < 300; ++i) plain.setData(plain.index(i), QString::number((i + round) % 500));
      });
  state.counters["rows_told"] = double(told) / double(state.iterations());
  state.counters["changes"] = double(changes) / double(state.iterations());
  state.counters["resets"] = grid->resets();
  // Each result touches its own row, and only its chip: every row told once a burst,
  // never as a new list.
  if (told != 300 * int(state.iterations()) || !onlyTheChip)
    state.SkipWithError("the grid was not told exactly the rows the results touch");
  if (grid->resets() != 1) state.SkipWithError("a delay result reset the grid");
}
QOR_RATIO_BENCHMARK(BM_BurstOf300DelayResultsInTheGrid);

// The items under root whose class is `type` (the cards a first frame had made).
int countItems(QQuickItem* root, const char* type) {
  if (!root) return 0;
  int n = root->inherits(type) ? 1 : 0;
  for (QQuickItem* c : root->childItems()) n += countItems(c, type);
  return n;
}

// Nanoseconds from making the window to the first frame whose scene held the item
// named `shown` (the window's content when empty). `cards`, when given, is told how
// many proxy cards that frame's scene held, and `pages` how many page places (made or
// not) the sheet's list of pages held.
double toFirstFrame(QQmlComponent& host, const QVariantMap& props, const QString& shown, benchmark::State& state,
                    int* cards = nullptr, int* pages = nullptr) {
  QElapsedTimer t;
  t.start();
  std::unique_ptr<QObject> window(host.createWithInitialProperties(props));
  auto* quick = qobject_cast<QQuickWindow*>(window.get());
  if (!quick) {
    state.SkipWithError(host.errorString().toUtf8().constData());
    return 0.0;
  }
  bool inScene = false, drawn = false;
  // The offscreen platform renders on the main thread (basic render loop), so the
  // scene can be looked at as it is synchronised.
  QObject::connect(
      quick, &QQuickWindow::beforeSynchronizing, quick,
      [&] {
        if (shown.isEmpty()) {
          inScene = true;
          return;
        }
        auto* item = bench::findItem(quick->contentItem(), shown);
        inScene = item && item->isVisible() && item->property("count").toInt() > 0 &&
                  bench::findItem(item, QStringLiteral("delayChip"));
      },
      Qt::DirectConnection);
  QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] {
    if (inScene && !drawn && cards) *cards = countItems(quick->contentItem(), "qor::dashboard::ProxyCardFace");
    if (inScene && !drawn && pages) {
      auto* list = bench::findItem(quick->contentItem(), QStringLiteral("proxyGroupPages"));
      auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
      *pages = content ? int(content->childItems().size()) : 0;
    }
    drawn = drawn || inScene;
  });
  QElapsedTimer limit;
  limit.start();
  while (!drawn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (limit.elapsed() > 20000) {
      auto* item = shown.isEmpty() ? nullptr : bench::findItem(quick->contentItem(), shown);
      const QString why = QStringLiteral("no frame showed %1 in 20 s (found %2, visible %3, count %4)")
                              .arg(shown)
                              .arg(item != nullptr)
                              .arg(item && item->isVisible())
                              .arg(item ? item->property("count").toInt() : -1);
      state.SkipWithError(why.toUtf8().constData());
      return 0.0;
    }
  }
  return double(t.nsecsElapsed());
}

void BM_SheetFirstFrameOn5000Nodes(benchmark::State& state) {
  const LargeProfile profile = largeProfile();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent sheet(&engine);
  bench::setSheetHost(sheet);
  QQmlComponent list(&engine);
  bench::setListHost(list);
  int cards = 0, pages = 0;
  qor::bench::ratioOfMeasured(
      state,
      [&] {
        QElapsedTimer t;
        t.start();
        state::Container c;
        c.set(state::groupsProvider, profile.groups);
        dashboard::ProxiesTabModel tabs(&c, nullptr);
        const double window = toFirstFrame(sheet, {{QStringLiteral("tabs"), QVariant::fromValue<QObject*>(&tabs)}},
                                           QStringLiteral("proxyGrid_group 0"), state, &cards, &pages);
        return window > 0 ? double(t.nsecsElapsed()) : 0.0;
      },
      [&] {
        QElapsedTimer t;
        t.start();
        QStringListModel names(profile.names);
        toFirstFrame(list, {{QStringLiteral("names"), QVariant::fromValue<QObject*>(&names)}}, {}, state);
        return double(t.nsecsElapsed());
      });
  // What the first frame made: the cards in view, and any beyond it made before they were needed.
  state.counters["cards"] = cards;
  state.counters["pages"] = pages;
}
QOR_RATIO_BENCHMARK(BM_SheetFirstFrameOn5000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QUICK_BENCHMARK_MAIN()
