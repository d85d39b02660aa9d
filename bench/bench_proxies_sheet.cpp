// The node sheet's grid models over a large profile, each against a plain list of
// the same names measured in the same run:
// - opening: the tab view's model and the current group's rows for 5,000 nodes in
//   300 groups, against a string list model of the 5,000 names;
// - a burst of 300 delay results arriving one by one while the grid is shown, each
//   told to the grid as a change of its row, against setting the same 300 rows of a
//   plain string list model.

#include <QStringListModel>

#include "actions/action_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "support/ratio.h"
#include "views/proxies_tab.h"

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
        views::ProxiesTabModel tabs(&c, nullptr);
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
  views::ProxiesTabModel tabs(&c, nullptr);
  views::ProxyGroupModel* grid = tabs.groupModel(0);
  int told = 0;
  QObject::connect(grid, &QAbstractItemModel::dataChanged, [&] { ++told; });
  const QString url = c.read(actions::effectiveTestUrlProvider);
  QStringListModel plain(profile.names.mid(0, 300));
  int round = 0;
  qor::bench::ratioAgainstFloor(
      state,
      [&] {
        ++round;
        for (int i = 0; i < 300; ++i)
          c.update(state::delayDataSourceProvider, [&](DelayMap m) {
            m[url].insert(profile.names[i], 1 + (i + round) % 500);
            return m;
          });
      },
      [&] {
        ++round;
        for (int i = 0; i < 300; ++i) plain.setData(plain.index(i), QString::number((i + round) % 500));
      });
  state.counters["rows_told"] = double(told) / double(state.iterations());
  state.counters["resets"] = grid->resets();
}
QOR_RATIO_BENCHMARK(BM_BurstOf300DelayResultsInTheGrid);

}  // namespace

QOR_QT_BENCHMARK_MAIN()
