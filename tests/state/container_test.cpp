/*
 * Exercises the Container with small cells defined for these tests: plain, derived, keyed and
 * asynchronous ones. Values go in through set, update or start-up overrides and come out through
 * read or a watcher, which hears unequal values only. The cell definitions are shared constants,
 * but the values live in the Container, so each test makes its own and starts fresh. Changes reach
 * watchers and dependent cells before the call returns, while the release of unwatched keyed cells
 * waits for the event loop.
 */
#include <gtest/gtest.h>

#include "state/container.h"
#include "support/async_test.h"

namespace qor::state {
namespace {

// The container decides whether to notify by comparing old and new values, so the record needs
// equality over its fields.
struct Settings {
  QOR_RECORD(Settings)
  int port = 7890;
  QString mode = "rule";
  static constexpr auto fields() { return std::tuple{QOR_FIELD(port, "port"), QOR_FIELD(mode, "mode")}; }
};

const StateDef<Settings> settingsCell("testSettingsProvider", [] { return Settings{}; });
const StateDef<int> counterCell("testCounterProvider", [] { return 0; });
const DerivedDef<bool> isDefaultPort("testIsDefaultPortProvider",
                                     [](Reader& r) { return r.watch(settingsCell).port == 7890; });
const FamilyDef<QString, std::vector<QString>> itemsCell("testItemsProvider",
                                                         [](const QString&) { return std::vector<QString>{}; });
// Reading one of these also creates counterCell, which shows up in the cell counts below.
const DerivedFamilyDef<int, int> timesCounter("testTimesCounterProvider",
                                              [](Reader& r, const int& k) { return k * r.watch(counterCell); });

TEST(StateCells, SelectionWatcherFiresOnlyForItsField) {
  Container c;
  std::vector<int> ports;
  auto sub =
      c.cell(settingsCell).select([](const Settings& s) { return s.port; }, [&](const int& p) { ports.push_back(p); });
  c.update(settingsCell, [](Settings s) {
    s.mode = "global";
    return s;
  });
  // The record changed, but the selected port is still 7890, so the selection stays silent.
  EXPECT_TRUE(ports.empty());
  c.update(settingsCell, [](Settings s) {
    s.port = 1080;
    return s;
  });
  EXPECT_EQ(ports, std::vector<int>{1080});
  // Dropping the subscription ends the callbacks, so the later change to port 1 is not recorded.
  sub.reset();
  c.update(settingsCell, [](Settings s) {
    s.port = 1;
    return s;
  });
  EXPECT_EQ(ports, std::vector<int>{1080});
}

TEST(StateCells, BackToBackUpdatesKeepBothChanges) {
  Container c;
  int notified = 0;
  auto sub = c.watch(settingsCell, [&](const Settings&) { ++notified; });
  c.update(settingsCell, [](Settings s) {
    s.port = 1;
    return s;
  });
  // The updater gets the current value, port 1 included, so changing the mode does not bring back
  // the old port.
  c.update(settingsCell, [](Settings s) {
    s.mode = "direct";
    return s;
  });
  EXPECT_EQ(c.read(settingsCell), (Settings{1, "direct"}));
  EXPECT_EQ(notified, 2);
  c.set(settingsCell, Settings{1, "direct"});  // equal: nobody is told
  EXPECT_EQ(notified, 2);
}

TEST(StateCells, DerivedCellRecomputesAndNotifiesOnlyOnUnequalValues) {
  Container c;
  std::vector<bool> seen;
  auto sub = c.watch(isDefaultPort, [&](const bool& v) { seen.push_back(v); });
  EXPECT_TRUE(c.read(isDefaultPort));
  c.update(settingsCell, [](Settings s) {
    s.mode = "x";  // the derived value stays true
    return s;
  });
  EXPECT_TRUE(seen.empty());
  c.update(settingsCell, [](Settings s) {
    s.port = 1;
    return s;
  });
  c.update(settingsCell, [](Settings s) {
    s.port = 2;
    return s;
  });
  // Port 1 turns the value from true to false, which is told. Port 2 recomputes it to false again,
  // which is not.
  EXPECT_EQ(seen, std::vector<bool>{false});
}

TEST(StateCells, StartUpOverridesSeedTheFirstValue) {
  Container c({counterCell.overrideWith(41)});
  EXPECT_EQ(c.read(counterCell), 41);
  Container plain;
  EXPECT_EQ(plain.read(counterCell), 0);
}

TEST(StateCells, FamilyCellsAreKeyedAndReleasedWhenUnwatched) {
  Container c;
  const std::size_t before = c.cellCount();
  {
    // This subscription ends with the block, so the cell for key 3 is due for release at the next
    // event processing.
    auto once = c.cell(timesCounter, 3).watch([](const int&) {});
    EXPECT_EQ(c.read(timesCounter, 3), 0);
  }
  auto sub = c.cell(itemsCell, "rules").watch([](const std::vector<QString>&) {});
  c.cell(itemsCell, "rules").set({"a"});
  EXPECT_TRUE(c.read(itemsCell, "other").empty());
  EXPECT_EQ(c.read(itemsCell, "rules"), std::vector<QString>{"a"});
  // The cell for key 5 is first read after this, giving 5 * 2 = 10.
  c.set(counterCell, 2);
  EXPECT_EQ(c.read(timesCounter, 5), 10);
  QCoreApplication::processEvents();
  // The watched family cell stays; the ones read once are gone.
  EXPECT_EQ(c.cellCount(), before + 2);  // itemsCell("rules") and counterCell
  sub.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(c.cellCount(), before + 1);
  EXPECT_TRUE(c.read(itemsCell, "rules").empty());  // a fresh cell starts empty
}

const StateDef<QString> sourceCell("testSourceProvider", [] { return QString("a"); });
// Address of the gate of the latest load that got as far as making one. The gate lives in the
// coroutine, so the pointer holds only until that load finishes, and the next load overwrites it.
async::Shared<int>* gPendingLoad = nullptr;
const AsyncDef<int> lengthLater("testLengthLaterProvider", [](Reader r) -> QCoro::Task<int> {
  // Read before the wait, so a load keeps the text it started with. Watching it is what makes a
  // later change start a new load.
  const QString s = r.watch(sourceCell);
  // Thrown before a gate is made, so this load fails at once and leaves gPendingLoad as it was.
  if (s == "bad") throw std::runtime_error("cannot load");
  async::Shared<int> gate;
  gPendingLoad = &gate;
  const int extra = co_await gate;
  co_return int(s.size()) + extra;
});

TEST(StateCells, AsyncCellLoadsReloadsOnChangeAndReportsErrors) {
  Container c;
  auto& cell = c.cell(lengthLater);
  EXPECT_TRUE(cell.get().isLoading());
  gPendingLoad->resolve(10);
  ASSERT_TRUE(cell.get().hasData());
  // The length of "a" plus the 10 from the gate gives 11.
  EXPECT_EQ(*cell.get().value, 11);

  // A change of what it read reloads it, keeping the old value while loading;
  // a stale load that finishes late is dropped.
  c.set(sourceCell, QString("abc"));
  EXPECT_TRUE(cell.get().isLoading());
  EXPECT_EQ(*cell.get().value, 11);
  // Kept aside because the next change starts another load, which replaces gPendingLoad.
  auto* stale = gPendingLoad;
  c.set(sourceCell, QString("abcd"));
  auto* fresh = gPendingLoad;
  fresh->resolve(0);
  stale->resolve(100);
  // The fresh load gives 4 + 0. The stale one would give 3 + 100 = 103 and, finishing last, would
  // win if late results were not dropped.
  EXPECT_EQ(*cell.get().value, 4);

  c.set(sourceCell, QString("bad"));
  ASSERT_TRUE(cell.get().hasError());
  EXPECT_EQ(cell.get().error, "cannot load");
  // A failed reload keeps the last good value next to the error.
  EXPECT_EQ(*cell.get().value, 4);
}

}  // namespace
}  // namespace qor::state
