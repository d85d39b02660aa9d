// The start gate: the route it leaves for, that it leaves exactly once whatever
// rebuilds and re-shows come, and the preparation on a real home folder.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "account/start_gate.h"
#include "base/async.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "panel/panel_fixture.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"

namespace qor::account {
namespace {

using panel::testing::PanelEnvironment;

enum class Prepared { token, noToken, fails };

// A gate whose preparation ends when the test says so, counting every call.
struct FakeApp {
  async::Shared<void> release;
  Prepared prepared = Prepared::noToken;
  int prepares = 0;
  int warmUps = 0;
  QStringList routes;

  GateSteps steps() {
    GateSteps s;
    s.prepare = [this]() -> QCoro::Task<bool> {
      ++prepares;
      auto wait = release;
      co_await wait;
      if (prepared == Prepared::fails) throw std::runtime_error("store broken");
      co_return prepared == Prepared::token;
    };
    s.warmUp = [this] { ++warmUps; };
    s.navigate = [this](const QString& route) { routes << route; };
    return s;
  }
};

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(StartGate, LeavesOnceForTheRouteOfTheOutcome) {
  struct Case {
    Prepared prepared;
    bool closedBeforeOutcome;
    QStringList routes;
    int warmUps;
  };
  const Case cases[] = {
      {Prepared::token, false, {QStringLiteral("/home")}, 1},
      {Prepared::noToken, false, {QStringLiteral("/login")}, 1},
      // A failed preparation sends the user to the login page and starts no warm-up.
      {Prepared::fails, false, {QStringLiteral("/login")}, 0},
      // A page closed before the outcome never navigates; the warm-up still starts.
      {Prepared::token, true, {}, 1},
  };
  for (const auto& k : cases) {
    FakeApp app;
    app.prepared = k.prepared;
    StartGate gate(app.steps());
    gate.start();
    gate.start();
    // Rebuilds while undecided schedule nothing.
    for (int i = 0; i < 3; ++i) gate.rebuild();
    settle();
    EXPECT_TRUE(app.routes.isEmpty());
    if (k.closedBeforeOutcome) gate.setShown(false);
    app.release.resolve();
    settle();
    // Rebuilds, re-shows and more starts after the outcome change nothing.
    for (int i = 0; i < 3; ++i) {
      gate.rebuild();
      gate.setShown(false);
      gate.setShown(true);
      gate.start();
      settle();
    }
    EXPECT_EQ(app.routes, k.routes) << int(k.prepared) << k.closedBeforeOutcome;
    EXPECT_EQ(app.prepares, 1);
    EXPECT_EQ(app.warmUps, k.warmUps);
    EXPECT_EQ(gate.navigated(), !k.routes.isEmpty());
  }
}

TEST(StartGate, ARebuildBeforeTheScheduledNavigationRunsDoesNotScheduleASecond) {
  FakeApp app;
  app.prepared = Prepared::token;
  StartGate gate(app.steps());
  gate.start();
  app.release.resolve();
  // The outcome is recorded; the navigation waits for the next turn of the loop.
  ASSERT_TRUE(gate.decided());
  EXPECT_FALSE(gate.navigated());
  gate.rebuild();
  gate.rebuild();
  settle();
  EXPECT_EQ(app.routes, QStringList{QStringLiteral("/home")});
}

// The preparation on the application's own services and a real home folder.
TEST(StartGate, ThePreparationFindsASavedTokenAndEncryptsOneLeftInPlainText) {
  PanelEnvironment env({QStringLiteral("http://127.0.0.1:9/config.json")}, QStringLiteral("http://127.0.0.1:9"));
  panel::resetPanelStateForTests();
  state::Container c;
  {
    const GateSteps steps = applicationGateSteps(c);
    EXPECT_FALSE(panel::testing::await(steps.prepare()));
    EXPECT_FALSE(panel::ApiService::instance().token().has_value());
  }
  // A token an older version stored in plain text.
  ASSERT_TRUE(
      panel::testing::await(Preferences::instance().setString(QStringLiteral("auth_token"), QStringLiteral("tok-1"))));
  panel::resetPanelStateForTests();
  const GateSteps steps = applicationGateSteps(c);
  EXPECT_TRUE(panel::testing::await(steps.prepare()));
  EXPECT_EQ(panel::ApiService::instance().token(), std::optional<QString>(QStringLiteral("tok-1")));
  const auto raw = panel::testing::await(Preferences::instance().getString(QStringLiteral("auth_token")));
  ASSERT_TRUE(raw.has_value());
  EXPECT_TRUE(raw->startsWith(QLatin1String("enc1:")));
}

// When the application restored the session at its start, the gate uses what it
// holds: a token saved since is not read again.
TEST(StartGate, ThePreparationTakesTheSessionTheApplicationRestored) {
  PanelEnvironment env({QStringLiteral("http://127.0.0.1:9/config.json")}, QStringLiteral("http://127.0.0.1:9"));
  panel::resetPanelStateForTests();
  ASSERT_TRUE(panel::testing::await(
      SecurePreferences::instance().setString(QStringLiteral("auth_token"), QStringLiteral("tok-2"))));
  state::Container c;
  gateHooks().sessionRestored = [] { return true; };
  const GateSteps steps = applicationGateSteps(c);
  EXPECT_FALSE(panel::testing::await(steps.prepare()));
  EXPECT_FALSE(panel::ApiService::instance().token().has_value());
  gateHooks() = GateHooks{};
}

}  // namespace
}  // namespace qor::account
