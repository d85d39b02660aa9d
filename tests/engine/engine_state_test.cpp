// Engine events and the channel's state reaching the runtime cells.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QTemporaryDir>

#include "engine/core_manager.h"
#include "engine/core_state_adapter.h"
#include "engine/engine_log.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/family_cells.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::engine;
using qor::test::spinUntil;

namespace {

Json event(const char* type, const Json& data) { return Json{{"type", type}, {"data", data}}; }

Json connection(const char* id) {
  return Json{{"id", id},
              {"upload", 1},
              {"download", 2},
              {"start", "2024-01-01T08:00:00Z"},
              {"metadata", {{"host", "h.test"}}},
              {"chains", {"DIRECT"}},
              {"rule", "Match"},
              {"rulePayload", ""}};
}

class EngineState : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogSink([this](LogLevel, const QString& line) { logged << line; });
    manager = std::make_unique<CoreManager>(QStringLiteral("/nonexistent/QorCore"), home.path());
    adapter = std::make_unique<CoreStateAdapter>(
        container,
        CoreStateAdapter::Hooks{[this](const QString& t) { notices << t; }, [this](const QString& p) { loaded << p; }});
    adapter->attach(*manager);
  }
  void TearDown() override { setLogSink({}); }

  void dispatch(const Json& e) { EXPECT_TRUE(manager->events().dispatch(e)); }

  QTemporaryDir home;
  // Small bounds so that dropping the oldest entries shows.
  state::Container container{{state::logsProvider.overrideWith(std::make_shared<FixedList<Log>>(2)),
                              state::requestsProvider.overrideWith(std::make_shared<FixedList<TrackerInfo>>(2))}};
  std::unique_ptr<CoreManager> manager;
  std::unique_ptr<CoreStateAdapter> adapter;
  QStringList notices, loaded, logged;
};

}  // namespace

TEST(EngineDelayStore, StoresThreeTenthsOfAPositiveDelayForItsUrlAndProxy) {
  const struct {
    std::optional<int> value;
    std::optional<int> stored;
  } cases[] = {{100, 30}, {5, 2}, {2, 1}, {1, 1}, {0, 0}, {-1, -1}, {std::nullopt, std::nullopt}, {1234, 370}};
  for (const auto& c : cases) {
    SCOPED_TRACE(textOf(c.value).toStdString());
    const DelayMap m = withDelay({}, Delay{"p", "http://u/", c.value});
    ASSERT_TRUE(m.get("http://u/"));
    EXPECT_EQ(m.get("http://u/")->value("p"), std::optional<std::optional<int>>(c.stored));
  }
  // Other URLs and proxies keep theirs; a repeated value leaves the map as it is.
  DelayMap m = withDelay({}, Delay{"a", "u1", 100});
  m = withDelay(m, Delay{"b", "u1", 200});
  m = withDelay(m, Delay{"a", "u2", -1});
  EXPECT_EQ(textOf(m), textOf(DelayMap{{"u1", {{"a", 30}, {"b", 60}}}, {"u2", {{"a", -1}}}}));
  EXPECT_EQ(withDelay(m, Delay{"a", "u1", 100}), m);
}

TEST_F(EngineState, EventsReachTheirCells) {
  int delayChanges = 0;
  auto sub = container.watch(state::delayDataSourceProvider, [&](const DelayMap&) { ++delayChanges; });

  dispatch(event("log", {{"LogLevel", "warning"}, {"Payload", "dial https://secret.example.com/x failed"}}));
  dispatch(event("log", {{"Payload", "second"}}));
  dispatch(event("log", {{"LogLevel", "error"}, {"Payload", "third"}}));
  const auto logs = container.read(state::logsProvider)->list();
  ASSERT_EQ(logs.size(), 2u);  // the oldest went
  EXPECT_EQ(logs[0].logLevel, LogLevel::info);
  EXPECT_EQ(logs[0].payload, "second");
  EXPECT_EQ(logs[1].logLevel, LogLevel::error);
  EXPECT_FALSE(logs[1].dateTime.isEmpty());

  dispatch(event("delay", {{"name", "p"}, {"url", "http://u/"}, {"value", 200}}));
  dispatch(event("delay", {{"name", "p"}, {"url", "http://u/"}, {"value", 200}}));  // no change
  EXPECT_EQ(container.read(state::delayDataSourceProvider), (DelayMap{{"http://u/", {{"p", 60}}}}));
  EXPECT_EQ(delayChanges, 1);

  const auto before = container.read(state::requestsProvider);
  dispatch(event("request", connection("c1")));
  dispatch(event("request", connection("c2")));
  dispatch(event("request", connection("c3")));
  const auto requests = container.read(state::requestsProvider);
  EXPECT_NE(requests, before);  // a new list, so that watchers hear of it
  EXPECT_TRUE(before->empty());
  ASSERT_EQ(requests->size(), 2u);
  EXPECT_EQ((*requests)[0].id, "c2");
  EXPECT_EQ((*requests)[1].id, "c3");

  dispatch(event("loaded", "provider-1"));
  EXPECT_EQ(loaded, QStringList{"provider-1"});
}

TEST_F(EngineState, LogLinesAreMaskedBeforeTheyAreKept) {
  dispatch(event("log", {{"Payload", "dial https://secret.example.com/x with token=abcdef failed"}}));
  const auto logs = container.read(state::logsProvider)->list();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_FALSE(logs[0].payload.contains("secret.example.com")) << logs[0].payload.toStdString();
  EXPECT_FALSE(logs[0].payload.contains("abcdef")) << logs[0].payload.toStdString();
  EXPECT_TRUE(logs[0].payload.startsWith("dial ")) << logs[0].payload.toStdString();
}

TEST_F(EngineState, GeoUpdatesSetTheResourceFlagAndShowNotices) {
  auto flag = [&](const char* key) { return container.read(state::isUpdatingProvider, QString::fromUtf8(key)); };
  // Watch the flags so that they stay while the events arrive.
  auto w1 = container.cell(state::isUpdatingProvider, "geo_resource_GEOIP").watch([](bool) {});
  auto w2 = container.cell(state::isUpdatingProvider, "geo_resource_MMDB").watch([](bool) {});
  const struct {
    Json data;
    const char* key;
    bool updating;
    QStringList notices;
  } cases[] = {
      {{{"type", "GEOIP"}, {"updating", true}}, "geo_resource_GEOIP", true, {"Updating GEOIP..."}},
      {{{"type", "GEOIP"}, {"updating", false}}, "geo_resource_GEOIP", false, {"GEOIP updated"}},
      {{{"type", "MMDB"}, {"updating", true}}, "geo_resource_MMDB", true, {"Updating MMDB..."}},
      {{{"type", "MMDB"}, {"updating", false}, {"skipped", true}}, "geo_resource_MMDB", false, {"MMDB is up to date"}},
      {{{"type", "GEOIP"}, {"updating", false}, {"error", "download failed"}},
       "geo_resource_GEOIP",
       false,
       {"GEOIP updated", "download failed"}},
      {{{"type", "GEOIP"}, {"updating", false}, {"error", ""}}, "geo_resource_GEOIP", false, {"GEOIP updated"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.dump());
    notices.clear();
    dispatch(event("geoUpdate", c.data));
    EXPECT_EQ(flag(c.key), c.updating);
    EXPECT_EQ(notices, c.notices);
  }
  notices.clear();
  dispatch(event("geoUpdate", {{"type", "TILES"}, {"updating", true}}));  // no flag for it, still a notice
  EXPECT_EQ(notices, QStringList{"Updating TILES..."});
  EXPECT_EQ(logged.filter("unknown resource TILES").size(), 1);
}

TEST_F(EngineState, EngineStatusFollowsTheChannelAndCrashes) {
  EXPECT_EQ(container.read(state::coreStatusProvider), CoreStatus::disconnected);
  ASSERT_TRUE(manager->ipc().restartIpcServer());
  QLocalSocket engine;
  engine.connectToServer(manager->ipc().socketPath());
  ASSERT_TRUE(spinUntil([&] { return container.read(state::coreStatusProvider) == CoreStatus::connected; }));
  dispatch(event("crash", "boom"));
  EXPECT_EQ(container.read(state::coreStatusProvider), CoreStatus::disconnected);
  // A gone adapter hears nothing more: neither a crash nor the channel closing
  // moves the status away from what it was last set to.
  adapter.reset();
  container.set(state::coreStatusProvider, CoreStatus::connected);
  dispatch(event("crash", "again"));
  EXPECT_EQ(container.read(state::coreStatusProvider), CoreStatus::connected);
  engine.disconnectFromServer();
  EXPECT_FALSE(spinUntil([&] { return container.read(state::coreStatusProvider) != CoreStatus::connected; }, 300));
}
