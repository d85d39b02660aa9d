/*
 * Checks the state the application keeps in a Container: the cells seeded from the start-up record
 * and from a Config, the joined Config built from its section cells, the delayed saving of
 * changes, and the life of keyed cells. A test builds a Container from overrides, writes cells
 * with set or update, and reads the result back or collects it through a watcher. The save tests
 * run on a virtual clock, so time passes just when a test advances it, and their StoreAction
 * writes through a lambda instead of to disk.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "common/debouncer.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/config_save.h"
#include "state/cells/family_cells.h"
#include "state/cells/settings_cells.h"
#include "support/async_test.h"

namespace qor::state {
namespace {

TEST(AppStateCells, StartUpOverridesSeedAll21CellsInFieldOrder) {
  AppState s = AppState::startup(Brightness::light, 14);
  s.sortNum = 3;
  s.sideWidth = 12.5;
  s.localIp = QStringLiteral("10.0.0.2");
  const auto overrides = buildAppStateOverrides(s);
  // Definitions are compared by address, so the list has to name the same objects as
  // buildAppStateOverrides, in the same order. A cell added on one side alone fails the size
  // check, and one inserted in the middle shifts the entries after it.
  const std::vector<const void*> order{&initProvider,
                                       &backBlockProvider,
                                       &currentPageLabelProvider,
                                       &packagesProvider,
                                       &sortNumProvider,
                                       &viewSizeProvider,
                                       &sideWidthProvider,
                                       &delayDataSourceProvider,
                                       &groupsProvider,
                                       &systemBrightnessProvider,
                                       &runTimeProvider,
                                       &providersProvider,
                                       &localIpProvider,
                                       &requestsProvider,
                                       &versionProvider,
                                       &logsProvider,
                                       &trafficsProvider,
                                       &totalTrafficProvider,
                                       &authorizedTunEnableProvider,
                                       &systemUiOverlayStyleStateProvider,
                                       &coreStatusProvider};
  // The size is asserted first because the loop indexes overrides by the length of order and would
  // read past its end if it were shorter.
  ASSERT_EQ(overrides.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(overrides[i].def, order[i]) << "override " << i;

  Container c(overrides);
  // AppState::startup begins with connecting, while the cell's own first value is disconnected, so
  // this also shows that the override wins.
  EXPECT_EQ(c.read(coreStatusProvider), CoreStatus::connecting);
  EXPECT_EQ(c.read(versionProvider), 14);
  EXPECT_EQ(c.read(systemBrightnessProvider), Brightness::light);
  EXPECT_EQ(c.read(currentPageLabelProvider), PageLabel::dashboard);
  EXPECT_FALSE(c.read(runTimeProvider).has_value());
  EXPECT_EQ(c.read(sortNumProvider), 3);
  EXPECT_EQ(c.read(sideWidthProvider), 12.5);
  EXPECT_EQ(c.read(localIpProvider), QStringLiteral("10.0.0.2"));
  // The bounded lists are the record's own objects, with their capacities.
  EXPECT_EQ(c.read(requestsProvider).get(), s.requests.get());
  EXPECT_EQ(c.read(logsProvider).get(), s.logs.get());
  EXPECT_EQ(c.read(trafficsProvider).get(), s.traffics.get());
  EXPECT_EQ(c.read(trafficsProvider)->maxLength(), 30);
  EXPECT_EQ(c.read(logsProvider)->maxLength(), 1000);
}

// The same three cells read light, 14 and connecting in the test above. A container built without
// the overrides therefore silently starts from different values.
TEST(AppStateCells, WithoutOverridesThreeCellsStartOtherwise) {
  Container c;
  EXPECT_EQ(c.read(systemBrightnessProvider), Brightness::dark);
  EXPECT_EQ(c.read(versionProvider), 0);
  EXPECT_EQ(c.read(coreStatusProvider), CoreStatus::disconnected);
}

// Gives fields in several sections their own values, so that a round trip through the cells has
// something to lose. Separate calls return equal records, which SaveFixture needs: it seeds the
// cells from one call and the last saved Config from another.
Config sampleConfig() {
  Config c;
  c.currentProfileId = 42;
  c.overrideDns = true;
  c.appSettingProps.locale = QStringLiteral("ja");
  c.networkProps.systemProxy = false;
  c.vpnProps.ipv6 = false;
  c.themeProps.pureBlack = true;
  c.proxiesStyleProps.layout = ProxiesLayout::tight;
  c.windowProps.width = 900;
  c.patchClashConfig.mixedPort = 7777;
  c.excludeSSIDs = {QStringLiteral("office")};
  return c;
}

TEST(SettingsCells, ConfigOverridesSeedEachSectionAndTheJoinGivesTheConfigBack) {
  const Config config = sampleConfig();
  Container c(buildConfigOverrides(config));
  // Comparing whole records covers the sections together. The two reads after it check that the
  // section cells themselves were seeded, not just the join.
  EXPECT_EQ(c.read(configProvider), config);
  EXPECT_EQ(c.read(patchClashConfigProvider).mixedPort, 7777);
  EXPECT_EQ(c.read(excludeSSIDsProvider), std::vector<QString>{QStringLiteral("office")});
}

TEST(SettingsCells, JoinedConfigFollowsEachSectionAndIgnoresEqualValues) {
  Container c(buildConfigOverrides(sampleConfig()));
  // Declared before the subscription, so it is destroyed after it and the callback never writes to
  // a dead vector.
  std::vector<Config> seen;
  auto sub = c.watch(configProvider, [&](const Config& v) { seen.push_back(v); });
  // The sample has systemProxy false, so this is a real change and gives the first joined Config.
  c.update(networkSettingProvider, [](NetworkProps p) {
    p.systemProxy = true;
    return p;
  });
  c.set(overrideDnsProvider, true);  // equal: nothing
  c.update(appSettingProvider, [](AppSettingProps p) {
    p.minimizeOnExit = false;
    return p;
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].networkProps.systemProxy);
  // The second Config still holds the first change: the join reads the current value of each
  // section instead of starting from the seeded record.
  EXPECT_TRUE(seen[1].networkProps.systemProxy);
  EXPECT_FALSE(seen[1].appSettingProps.minimizeOnExit);
}

// Member order matters. The virtual clock is in place before anything that could measure time,
// saved exists before the store whose lambda fills it, and the manager comes last because it uses
// both the container and the store. The lambda captures this, so a fixture must stay where it was
// built.
struct SaveFixture {
  ScopedVirtualClock clock;
  Container c{buildConfigOverrides(sampleConfig())};
  std::vector<Config> saved;
  StoreAction store{c, [this](Config cfg) -> QCoro::Task<bool> {
                      saved.push_back(std::move(cfg));
                      // True reports the write as done. The test of a failed write below returns
                      // false here instead.
                      co_return true;
                    }};
  AppStateManager manager{c, store};
  // Without a last saved Config there is nothing to compare with, and the unchanged Config in the
  // second save test would be written.
  SaveFixture() { store.setLastSaved(sampleConfig()); }
  void setPort(int port) {
    c.update(patchClashConfigProvider, [port](ClashConfig p) {
      p.mixedPort = port;
      return p;
    });
  }
};

// Each change restarts the wait. The changes come at 0, 200 and 400 ms, so nothing is saved by 999
// ms and the save happens at 1000 ms, which is 400 + 600. It carries the state at that moment,
// port 3000, and the earlier ports are never written.
TEST(ConfigSave, ABurstOfChangesIsSavedOnce600msAfterTheLast) {
  SaveFixture f;
  f.setPort(1000);
  f.clock->advance(200);
  f.setPort(2000);
  f.clock->advance(200);
  f.setPort(3000);
  f.clock->advance(599);
  EXPECT_TRUE(f.saved.empty());
  f.clock->advance(1);
  ASSERT_EQ(f.saved.size(), 1u);
  EXPECT_EQ(f.saved[0].patchClashConfig.mixedPort, 3000);
  // A long quiet time adds no second save, so the wait does not rearm itself after it fires.
  f.clock->advance(5000);
  EXPECT_EQ(f.saved.size(), 1u);
}

TEST(ConfigSave, AConfigEqualToTheSavedOneIsNotWritten) {
  SaveFixture f;
  // The port goes from 7777 to 1000 and back to 7777. Both steps are real changes, but the
  // comparison is made when the wait ends, and by then the Config equals the saved one.
  f.setPort(1000);
  f.setPort(sampleConfig().patchClashConfig.mixedPort);  // back to what is stored
  f.clock->advance(600);
  EXPECT_TRUE(f.saved.empty());
  // An immediate save of an unchanged Config writes nothing either.
  EXPECT_TRUE(test::runTask(f.store.savePreferences()));
  // The call still returned true: having nothing to write counts as success.
  EXPECT_TRUE(f.saved.empty());
}

TEST(ConfigSave, AFailedWriteIsTriedAgainOnTheNextChange) {
  ScopedVirtualClock clock;
  Container c(buildConfigOverrides(sampleConfig()));
  int attempts = 0;
  // The first call compares 1 > 1 and reports failure, the second compares 2 > 1 and reports
  // success.
  StoreAction store(c, [&](Config) -> QCoro::Task<bool> { co_return ++attempts > 1; });
  AppStateManager manager(c, store);
  c.set(overrideDnsProvider, false);
  clock->advance(600);
  // A failed write must not be remembered as saved, or a later equal Config would be skipped
  // although it never reached storage. No last saved Config was set in this test, so the value is
  // still empty.
  EXPECT_FALSE(store.lastSaved().has_value());
  // This brings the Config back to the seeded one, yet it is written, because no successful save
  // has been recorded to compare it with.
  c.set(overrideDnsProvider, true);
  clock->advance(600);
  EXPECT_EQ(attempts, 2);
  ASSERT_TRUE(store.lastSaved().has_value());
  EXPECT_TRUE(store.lastSaved()->overrideDns);
}

TEST(FamilyCells, ItemsAreKeyedToggledAndReleasedWhenUnwatched) {
  Container c;
  const std::size_t before = c.cellCount();
  {
    // The subscription keeps the "rules" cell alive until the end of this block. The set then goes
    // from empty to {7}, {7, 9} and {9}, as toggling an id twice removes it.
    auto sub = c.cell(itemsProvider, QStringLiteral("rules")).watch([](const ItemSet&) {});
    c.cell(itemsProvider, QStringLiteral("rules")).update([](ItemSet s) { return toggled(s, QStringLiteral("7")); });
    c.cell(itemsProvider, QStringLiteral("rules")).update([](ItemSet s) { return toggled(s, QStringLiteral("9")); });
    c.cell(itemsProvider, QStringLiteral("rules")).update([](ItemSet s) { return toggled(s, QStringLiteral("7")); });
    EXPECT_EQ(c.read(itemsProvider, QStringLiteral("rules")), ItemSet{QStringLiteral("9")});
    EXPECT_TRUE(c.read(itemsProvider, QStringLiteral("other")).empty());
    // Unwatched cells are released from the event loop, not at once, so the count is right only
    // after events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.cellCount(), before + 1);  // the unwatched "other" went
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(c.cellCount(), before);
  EXPECT_TRUE(c.read(itemsProvider, QStringLiteral("rules")).empty());  // made afresh
}

}  // namespace
}  // namespace qor::state
