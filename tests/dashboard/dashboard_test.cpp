// The dashboard's rules without a window: the connect button's states and its press
// with the start debounce, the status pill's restart question, the mode strip, the
// quick-option switches, the Feature sheet's cards and the daily offers, every timed
// rule on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "common/debouncer.h"
#include "dashboard/campus_card.h"
#include "dashboard/centred_flow.h"
#include "dashboard/connect_control.h"
#include "dashboard/dashboard_models.h"
#include "dashboard/dashboard_rules.h"
#include "dashboard/session_offers.h"
#include "l10n/app_localizations.h"
#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "support/async_test.h"

namespace qor::dashboard {
namespace {

using test::runTask;

// ---------------------------------------------------------------------------
// The connect button's face

TEST(ConnectFace, FollowsTheStateTable) {
  // The rows fill this by position, so the order of the fields matters. The five flags of in read,
  // by the rows' names: started, running, engine connected, connecting allowed, window focused.
  struct Row {
    const char* what;
    ConnectInputs in;
    bool available, enabled, shownRunning, animating;
    double opacity;
    const char* label;
    const char* name;
    ConnectLook look;
    std::int64_t period;
  };
  // Each row is one flag away from "ready" or "running", so a failure points at a single input. An
  // engine still connecting keeps the face available and animated but disabled at 0.78, while a
  // start still under way or a refusal makes it unavailable.
  const Row rows[] = {
      {"still starting",
       {false, false, true, true, true},
       false,
       false,
       false,
       false,
       0.62,
       "",
       "openConnect",
       ConnectLook::unavailable,
       3000},
      {"not allowed",
       {true, false, true, false, true},
       false,
       false,
       false,
       false,
       0.75,
       "",
       "openConnect",
       ConnectLook::unavailable,
       3000},
      {"not allowed while running",
       {true, true, true, false, true},
       false,
       false,
       false,
       false,
       0.75,
       "",
       "disconnecting",
       ConnectLook::unavailable,
       3000},
      {"engine connecting",
       {true, false, false, true, true},
       true,
       false,
       false,
       true,
       0.78,
       "openConnect",
       "openConnect",
       ConnectLook::ready,
       3000},
      {"ready",
       {true, false, true, true, true},
       true,
       true,
       false,
       true,
       1.0,
       "openConnect",
       "openConnect",
       ConnectLook::ready,
       3000},
      {"running",
       {true, true, true, true, true},
       true,
       true,
       true,
       true,
       1.0,
       "disconnecting",
       "disconnecting",
       ConnectLook::running,
       2400},
      {"running, window unfocused",
       {true, true, true, true, false},
       true,
       true,
       true,
       false,
       1.0,
       "disconnecting",
       "disconnecting",
       ConnectLook::running,
       2400},
  };
  for (const Row& r : rows) {
    const ConnectFace f = connectFace(r.in);
    EXPECT_EQ(f.available, r.available) << r.what;
    EXPECT_EQ(f.enabled, r.enabled) << r.what;
    EXPECT_EQ(f.shownRunning, r.shownRunning) << r.what;
    EXPECT_EQ(f.animating, r.animating) << r.what;
    EXPECT_DOUBLE_EQ(f.opacity, r.opacity) << r.what;
    EXPECT_EQ(f.labelKey, QString::fromLatin1(r.label)) << r.what;
    EXPECT_EQ(f.accessibleKey, QString::fromLatin1(r.name)) << r.what;
    EXPECT_EQ(f.look, r.look) << r.what;
    EXPECT_EQ(f.periodMs, r.period) << r.what;
    // Has no column of its own: the reason depends on canConnect alone. "still starting" therefore
    // shows none, although its face is unavailable too.
    EXPECT_EQ(f.showReason, !r.in.canConnect) << r.what;
  }
  EXPECT_EQ(buttonSide(true), 220);
  EXPECT_EQ(buttonSide(false), 208);
}

// ---------------------------------------------------------------------------
// Presses, recorded

struct Recorder {
  // All effects go into one list, so a test checks their order as well as their number.
  std::vector<QString> calls;
  std::optional<bool> answer;  // the restart question's answer
  // The callbacks capture this, so the recorder must outlive the sink and must not be moved while
  // the sink is in use.
  std::shared_ptr<ActionSink> sink() {
    auto s = std::make_shared<ActionSink>();
    s->updateStatus = [this](bool start) { calls.push_back(start ? QStringLiteral("start") : QStringLiteral("stop")); };
    s->updateSystemProxy = [this] { calls.push_back(QStringLiteral("systemProxy")); };
    s->notify = [this](const QString& text) { calls.push_back(QStringLiteral("notify:") + text); };
    // The request is taken by value because a coroutine keeps its own copy of such a parameter.
    // The answer is read when the question is asked, so a test can change it between presses.
    s->ask = [this](shell::MessageRequest r) -> QCoro::Task<std::optional<bool>> {
      calls.push_back(QStringLiteral("ask:") + r.text);
      co_return answer;
    };
    s->restartCore = [this] { calls.push_back(QStringLiteral("restart")); };
    s->changeMode = [this](const QString& mode) { calls.push_back(QStringLiteral("mode:") + mode); };
    return s;
  }
};

class Presses : public ::testing::Test {
 protected:
  // Sets all the conditions for an enabled button: initialised, engine connected, valid
  // subscription. Tests of a disabled button then break one of them.
  void SetUp() override {
    AppLocalizations::load(u"en");
    c.set(state::initProvider, true);
    c.set(state::coreStatusProvider, CoreStatus::connected);
    c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{true, QString()});
  }
  // The debouncer is not a member of the fixture, so a start still pending here would outlive the
  // test along with its pointer to this recorder.
  void TearDown() override { debouncer().cancel(FunctionTag::updateStatus); }
  // The engine counts as running when the run time has a value; the 1000 itself plays no part.
  void running(bool on) { c.set(state::runTimeProvider, on ? std::optional<qint64>(1000) : std::nullopt); }
  void systemProxy(bool on) {
    c.update(state::networkSettingProvider, [on](NetworkProps p) {
      p.systemProxy = on;
      return p;
    });
  }

  // Declared first so that virtual time is in place before the other members are built and lasts
  // until they are gone.
  ScopedVirtualClock clock;
  state::Container c;
  Recorder rec;
  std::shared_ptr<ActionSink> sink = rec.sink();
};

// The presses come at 0 and 200 ms. The second replaces the first one's wait, so nothing happens
// at 300 or at 499, and the single start comes at 500.
TEST_F(Presses, TwoStartPressesGiveOneStartThreeHundredMillisecondsAfterTheSecond) {
  ConnectButtonModel button(&c, sink);
  button.press();
  clock->advance(200);
  button.press();
  clock->advance(299);
  EXPECT_TRUE(rec.calls.empty());
  clock->advance(1);
  EXPECT_EQ(rec.calls, std::vector<QString>{QStringLiteral("start")});
  clock->advance(1000);
  EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(Presses, AStopPressStopsAtOnceAndDropsAPendingStart) {
  ConnectButtonModel button(&c, sink);
  button.press();
  clock->advance(100);
  // Another part of the application started the engine meanwhile.
  running(true);
  // This press finds a run time set and so means stop. It is recorded at 100 ms with no further
  // advance of the clock, and the start due at 300 ms must never arrive.
  button.press();
  EXPECT_EQ(rec.calls, std::vector<QString>{QStringLiteral("stop")});
  clock->advance(1000);
  EXPECT_EQ(rec.calls, std::vector<QString>{QStringLiteral("stop")});
}

TEST_F(Presses, TheSystemProxyIsSwitchedOnFirstOnlyWhenItIsOff) {
  for (const bool on : {false, true}) {
    rec.calls.clear();
    systemProxy(on);
    ConnectButtonModel button(&c, sink);
    button.press();
    clock->advance(300);
    // The proxy has to come before the start in the list, not merely be in it. The sink only
    // records, so the setting keeps the value the loop gave it.
    const std::vector<QString> expected =
        on ? std::vector<QString>{QStringLiteral("start")}
           : std::vector<QString>{QStringLiteral("systemProxy"), QStringLiteral("start")};
    EXPECT_EQ(rec.calls, expected) << on;
  }
}

TEST_F(Presses, ADisabledButtonDoesNothing) {
  struct Case {
    const char* what;
    bool initialised;
    CoreStatus status;
    bool valid;
  };
  // Each case breaks one of the three conditions and leaves the other two met, so every condition
  // is shown to be enough by itself.
  for (const Case& k : {Case{"starting", false, CoreStatus::connected, true},
                        Case{"engine connecting", true, CoreStatus::connecting, true},
                        Case{"no subscription", true, CoreStatus::connected, false}}) {
    c.set(state::initProvider, k.initialised);
    c.set(state::coreStatusProvider, k.status);
    c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{k.valid, QString()});
    ConnectButtonModel button(&c, sink);
    EXPECT_FALSE(button.enabled()) << k.what;
    // Pressed although disabled: the model itself has to refuse, whatever the page does. The list
    // stays empty even without a subscription, so not so much as a notice is sent.
    button.press();
    clock->advance(1000);
    EXPECT_TRUE(rec.calls.empty()) << k.what;
  }
}

TEST_F(Presses, APressThatFindsConnectingNotAllowedExplains) {
  c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{false, QStringLiteral("Plan expired")});
  // Calls the press directly, past the button's enabled check. The subscription's own message is
  // shown when it has one, and an empty one falls back to the "no plan" text; no start follows
  // either.
  pressConnect(c, sink);
  c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{false, QString()});
  pressConnect(c, sink);
  clock->advance(1000);
  EXPECT_EQ(rec.calls,
            (std::vector<QString>{QStringLiteral("notify:Plan expired"), QStringLiteral("notify:") + l10n().noPlan()}));
}

TEST_F(Presses, TheStatusPillAsksBeforeARestart) {
  struct Case {
    CoreStatus status;
    std::optional<bool> answer;
    std::vector<QString> calls;
  };
  const QString force = QStringLiteral("ask:") + l10n().forceRestartCoreTip();
  const QString plain = QStringLiteral("ask:") + l10n().restartCoreTip();
  // While the engine is connecting there is no question at all, even with a yes prepared. A
  // connected engine gets the stronger wording, a disconnected one the plain wording, and only an
  // explicit yes restarts: false and no answer both end after the question.
  const Case cases[] = {
      {CoreStatus::connecting, true, {}},
      {CoreStatus::connected, true, {force, QStringLiteral("restart")}},
      {CoreStatus::connected, false, {force}},
      {CoreStatus::disconnected, std::nullopt, {plain}},
      {CoreStatus::disconnected, true, {plain, QStringLiteral("restart")}},
  };
  for (const Case& k : cases) {
    rec.calls.clear();
    rec.answer = k.answer;
    c.set(state::coreStatusProvider, k.status);
    runTask(pressStatus(c, sink));
    EXPECT_EQ(rec.calls, k.calls) << enumText(k.status).toStdString();
  }
}

TEST_F(Presses, TheModeChangesOnlyWhenItDiffers) {
  ModeStripModel strip(&c, sink);
  // Writes the cell directly, past the sink, as a change made elsewhere would.
  auto mode = [&](Mode m) {
    c.update(state::patchClashConfigProvider, [m](ClashConfig p) {
      p.mode = m;
      return p;
    });
  };
  mode(Mode::rule);
  EXPECT_TRUE(strip.smartSelected());
  strip.choose(QStringLiteral("rule"));
  EXPECT_TRUE(rec.calls.empty());
  // The sink records the request without applying it, so the cell still says rule after this call.
  strip.choose(QStringLiteral("global"));
  // Direct mode (set elsewhere): the thumb under Global, neither segment chosen, both act.
  mode(Mode::direct);
  EXPECT_FALSE(strip.smartSelected());
  EXPECT_FALSE(strip.globalSelected());
  strip.choose(QStringLiteral("rule"));
  strip.choose(QStringLiteral("global"));
  EXPECT_EQ(rec.calls, (std::vector<QString>{QStringLiteral("mode:global"), QStringLiteral("mode:rule"),
                                             QStringLiteral("mode:global")}));
}

// ---------------------------------------------------------------------------
// Quick options

TEST(QuickOptions, EachSwitchWritesOnlyItsFieldAndFollowsChangesMadeElsewhere) {
  state::Container c;
  QuickOptionsModel cards(&c);
  // These rows and the cards are separate views of the same cells in one container; neither knows
  // of the other.
  view::SettingField tunRow(view::SettingField::Field::Tun, &c);
  view::SettingField systemProxyRow(view::SettingField::Field::SystemProxy, &c);
  int changes = 0;
  QObject::connect(&cards, &QuickOptionsModel::changed, [&] { ++changes; });
  // Whole values are compared with these copies, so a switch that touched a neighbouring field
  // would fail too.
  const ClashConfig clashBefore = c.read(state::patchClashConfigProvider);
  const NetworkProps networkBefore = c.read(state::networkSettingProvider);

  cards.setValue(QStringLiteral("tunButton"), true);
  ClashConfig clashAfter = clashBefore;
  clashAfter.tun.enable = true;
  EXPECT_EQ(c.read(state::patchClashConfigProvider), clashAfter);
  EXPECT_TRUE(tunRow.value().toBool());  // the TUN row shows the card's change at once

  systemProxyRow.write(!networkBefore.systemProxy);  // the row's change shows on the card
  EXPECT_EQ(cards.systemProxy(), !networkBefore.systemProxy);
  NetworkProps networkAfter = networkBefore;
  networkAfter.systemProxy = !networkBefore.systemProxy;
  EXPECT_EQ(c.read(state::networkSettingProvider), networkAfter);
  // One signal for the card's own write and one for the row's: a repeated or a missing signal both
  // show here.
  EXPECT_EQ(changes, 2);

  cards.setValue(QStringLiteral("vpnButton"), false);
  EXPECT_FALSE(c.read(state::vpnSettingProvider).enable);
  // Writing the VPN switch must leave the TUN switch set earlier as it was.
  EXPECT_EQ(cards.values().value(QStringLiteral("tunButton")), QVariant(true));
}

TEST(FeatureSheet, OffersEachPlatformItsCardsInOrder) {
  using W = DashboardWidget;
  // The order is part of the expectation, as the vectors are compared element by element. Android
  // has the VPN card in place of the TUN and system proxy cards, which makes seven against eight.
  const std::vector<W> desktop{W::tunButton,        W::systemProxyButton,    W::intranetIp,
                               W::campusNetwork,    W::landingProxyButton,   W::networkDetection,
                               W::addedRulesButton, W::overrideScriptsButton};
  EXPECT_EQ(featureWidgets(SupportPlatform::MacOS), desktop);
  EXPECT_EQ(featureWidgets(SupportPlatform::Linux), desktop);
  const std::vector<W> android{W::vpnButton,        W::intranetIp,       W::campusNetwork,        W::landingProxyButton,
                               W::networkDetection, W::addedRulesButton, W::overrideScriptsButton};
  EXPECT_EQ(featureWidgets(SupportPlatform::Android), android);
  // Every card listed is one the sheet can show: all eight on a desktop.
  for (const auto& list : {desktop, android})
    for (const W w : list) EXPECT_TRUE(featureCard(w).has_value()) << enumNameText(w).toStdString();
  // The VPN card is called the same in every language.
  EXPECT_EQ(featureCard(W::vpnButton)->fixedTitle, QStringLiteral("VPN"));
  EXPECT_TRUE(featureCard(W::vpnButton)->titleKey.isEmpty());
}

// The group menu's names: lines as full as the width allows, each centred.
TEST(GroupMenu, NamesWrapIntoCentredLines) {
  // With a gap of 8, "two on a line" takes 40 + 8 + 20 = 68 of 100, which leaves 16 on each side:
  // the names stand at 16 and at 16 + 40 + 8 = 64. A line of exactly 100 does not wrap.
  const struct {
    const char* what;
    std::vector<QSizeF> sizes;
    double width;
    std::vector<QPointF> at;
    double height;
  } cases[] = {
      {"one name", {{40, 30}}, 100, {{30, 0}}, 30},
      {"two on a line", {{40, 30}, {20, 30}}, 100, {{16, 0}, {64, 0}}, 30},
      {"exactly full", {{46, 30}, {46, 30}}, 100, {{0, 0}, {54, 0}}, 30},
      {"the third wraps, centred alone", {{40, 30}, {40, 30}, {60, 30}}, 100, {{6, 0}, {54, 0}, {20, 38}}, 68},
      {"too wide stands alone at the start", {{10, 30}, {150, 30}, {10, 30}}, 100, {{45, 0}, {0, 38}, {45, 76}}, 106},
      {"a line is as high as its highest", {{40, 20}, {40, 30}, {40, 20}}, 100, {{6, 0}, {54, 0}, {30, 38}}, 58},
      {"nothing", {}, 100, {}, 0},
  };
  for (const auto& c : cases) {
    // The two eights are the gaps between names and between lines. The second line thus starts at
    // 30 + 8 = 38, and the height counts no gap after the last line: 30 + 8 + 30 = 68. A name
    // wider than the line starts at 0, not at a negative position.
    const CentredLines lines = centredLines(c.sizes, c.width, 8, 8);
    EXPECT_EQ(lines.positions, c.at) << c.what;
    EXPECT_DOUBLE_EQ(lines.height, c.height) << c.what;
  }

  // The item: what is hidden or has no size takes no place.
  CentredFlow flow;
  flow.setWidth(100);
  flow.setSpacing(8);
  // Declared after flow, so they are destroyed first and leave their parent; a parent that went
  // first would try to delete objects on the stack. The item named empty is never given a size.
  QQuickItem a(&flow), hidden(&flow), empty(&flow), b(&flow);
  a.setSize({40, 30});
  hidden.setSize({40, 30});
  hidden.setVisible(false);
  b.setSize({20, 30});
  // Asked for by hand, as there is no window here to bring a layout pass.
  flow.forceLayout();
  // The same figures as "two on a line" above. Had the hidden item counted, 40 + 8 + 40 + 8 + 20 =
  // 116 would not have fitted into 100.
  EXPECT_EQ(a.position(), QPointF(16, 0));
  EXPECT_EQ(b.position(), QPointF(64, 0));
  EXPECT_DOUBLE_EQ(flow.implicitHeight(), 30);
}

// ---------------------------------------------------------------------------
// The page's figures

TEST(DashboardPage, WidthsRatesAndTheCellOfTheDashboard) {
  // The first width wins when it is not 0, then the second, and 800 stands in when both are 0.
  // That fallback is not wide, since wide begins above 800.
  EXPECT_EQ(workingWidth(0, 0), 800);
  EXPECT_EQ(workingWidth(0, 500), 500);
  EXPECT_EQ(workingWidth(900, 500), 900);
  EXPECT_FALSE(isWide(800));
  EXPECT_TRUE(isWide(801));

  // A sample is already one second's traffic: the newest one is the rate.
  FixedList<Traffic> samples(30);
  // No samples yet gives zero rates. With two, the result is the second as it stands, neither the
  // sum of 400 and 7000 nor an average.
  EXPECT_EQ(currentRates(&samples), Traffic{});
  samples.add(Traffic{100, 5000});
  samples.add(Traffic{300, 2000});
  EXPECT_EQ(currentRates(&samples), (Traffic{300, 2000}));

  state::Container c;
  c.set(state::viewSizeProvider, QSizeF(1000, 700));
  c.set(state::sideWidthProvider, 120);
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.dashboardWidgets = {DashboardWidget::tunButton};
    return p;
  });
  const DashboardState s = c.read(actions::dashboardStateProvider);
  // The view's 1000 less the side's 120. This is also what makes the page wide below, being above
  // 800.
  EXPECT_EQ(s.contentWidth, 880);
  EXPECT_EQ(s.dashboardWidgets, std::vector<DashboardWidget>{DashboardWidget::tunButton});
  DashboardModel page(&c, std::make_shared<ActionSink>());
  EXPECT_TRUE(page.wide());
  EXPECT_FALSE(page.running());
  // 90061 seconds are 86400 + 3600 + 60 + 1, so each part of the text is 1 and a mistaken unit
  // would show.
  c.set(state::runTimeProvider, qint64(90061000));  // 1 d 01:01:01
  EXPECT_EQ(page.runTimeText(), QStringLiteral("1d 01:01:01"));
}

// ---------------------------------------------------------------------------
// The daily offers

// The campus card: the switch asks the mode and then shows the mode's own state; a
// failure says so and leaves the switch where the mode is; presses during a switch
// are ignored; a line is stored and re-lays the hosts only while the mode is on.
TEST(CampusCard, TheSwitchFollowsTheModeAndTellsHowItWent) {
  AppLocalizations::load(u"en");
  // Stands for the campus mode behind the sink. The callbacks share ownership of it, so it lives
  // as long as they do, and the test changes its fields between steps.
  struct Mode {
    bool on = false;
    bool failEnable = false;
    int enables = 0, disables = 0, refreshes = 0;
    QString line;
    std::vector<QString> told;
    std::vector<bool> errors;
    // Holds enable() back for as long as it is unresolved. It is resolved at first, so a switch
    // passes straight through until the test puts a new gate in.
    async::Shared<void> gate;
  };
  auto mode = std::make_shared<Mode>();
  mode->gate.resolve();
  auto sink = std::make_shared<CampusSink>();
  sink->isEnabled = [mode]() -> QCoro::Task<bool> { co_return mode->on; };
  // The call is counted before the wait, so the test can see it while the switch is still under
  // way. A failure comes as an exception, not as false, and only after the gate opens.
  sink->enable = [mode]() -> QCoro::Task<bool> {
    ++mode->enables;
    co_await mode->gate;
    if (mode->failEnable) throw std::runtime_error("no hosts");
    mode->on = true;
    co_return true;
  };
  sink->disable = [mode]() -> QCoro::Task<bool> {
    ++mode->disables;
    mode->on = false;
    co_return true;
  };
  // Answers false on purpose: the list of notices at the end has no entry for it, so an
  // unsuccessful refresh is not announced.
  sink->refresh = [mode]() -> QCoro::Task<bool> {
    ++mode->refreshes;
    co_return false;
  };
  sink->readLine = [mode]() -> QCoro::Task<QString> { co_return mode->line; };
  sink->writeLine = [mode](QString line) -> QCoro::Task<> {
    mode->line = line;
    co_return;
  };
  sink->notify = [mode](const QString& text, bool error) {
    mode->told.push_back(text);
    mode->errors.push_back(error);
  };

  mode->on = true;
  mode->line = QStringLiteral("unicom");
  {
    // The state and the line are expected right after construction, as the fake's reads never
    // suspend. "unicom" has to come back as the key of its label.
    CampusCardModel stored(sink);
    EXPECT_TRUE(stored.enabled()) << "the card did not read the mode's state";
    EXPECT_EQ(stored.lineKey(), QStringLiteral("campusOperatorUnicom"));
  }
  mode->on = false;
  mode->line = QStringLiteral("no such line");
  CampusCardModel card(sink);
  // Runs the event loop until the switch is over, for at most 2 s; a false result means that the
  // card stayed busy.
  auto settled = [&] { return test::spinUntil([&] { return !card.busy(); }, 2000); };
  EXPECT_EQ(card.line(), QStringLiteral("auto")) << "an unknown stored line was shown";

  // A new, unresolved gate keeps the next enable() waiting, which opens the time in which further
  // presses must be ignored.
  mode->gate = async::Shared<void>();
  card.setEnabled(true);
  EXPECT_TRUE(card.busy());
  card.setEnabled(false);  // while the switch is under way
  card.setEnabled(true);
  // A press that was queued would raise one of these counts, now or after the gate is resolved;
  // the single notice checked below covers the later case.
  EXPECT_EQ(mode->enables, 1);
  EXPECT_EQ(mode->disables, 0);
  mode->gate.resolve();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(card.enabled());
  EXPECT_FALSE(card.busy());
  EXPECT_EQ(mode->told, std::vector<QString>{l10n().campusNetworkEnabled()});

  card.chooseLine(QStringLiteral("mobile"));
  EXPECT_EQ(mode->line, QStringLiteral("mobile"));
  EXPECT_EQ(mode->refreshes, 1) << "a line chosen while on did not re-lay the hosts";
  // An unknown line is refused and the last valid choice stays.
  card.chooseLine(QStringLiteral("nonsense"));
  EXPECT_EQ(card.line(), QStringLiteral("mobile"));

  card.setEnabled(false);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(card.enabled());
  EXPECT_EQ(mode->told.back(), l10n().campusNetworkDisabled());
  card.chooseLine(QStringLiteral("telecom"));
  EXPECT_EQ(mode->refreshes, 1) << "a line chosen while off touched the hosts";

  // The gate is still resolved from before, so this switch goes directly to the exception.
  mode->failEnable = true;
  card.setEnabled(true);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(card.enabled()) << "a failed switch was shown as on";
  EXPECT_EQ(mode->told.back(), l10n().campusNetworkEnableFailed());
  // Three entries for the whole test: switched on, switched off, failed. The ignored presses and
  // the choices of a line added none.
  EXPECT_EQ(mode->errors, (std::vector<bool>{false, false, true})) << "only the failure is told as one";
}

class Offers : public ::testing::Test {
 protected:
  // The offer flags are shared by all pages of a session and outlast a test, so they are cleared
  // both before and after it. The check-in is switched on here; the test of the cases turns it off
  // again.
  void SetUp() override {
    AppLocalizations::load(u"en");
    resetDashboardFlags();
    config->checkIn = 1;
  }
  void TearDown() override { resetDashboardFlags(); }

  // Every source that asks, shows or records something writes to the log, so the order of the
  // steps can be compared. The answers come from the fixture's fields at the time of the call, so
  // a test may change them after the offers are built.
  OfferSources sources() {
    OfferSources s;
    s.hasReadNoticeToday = [this](QString scope) -> QCoro::Task<bool> {
      log.push_back(QStringLiteral("read?") + scope);
      co_return readToday;
    };
    s.markNoticeReadToday = [this](QString scope) -> QCoro::Task<bool> {
      log.push_back(QStringLiteral("mark:") + scope);
      co_return true;
    };
    s.showNotice = [this](QString title, QString content) -> QCoro::Task<> {
      log.push_back(QStringLiteral("notice:") + title + QLatin1Char('|') + content);
      co_return;
    };
    // Null means that the configuration was not loaded. ensureRemoteConfig below completes without
    // loading anything, so null stays null for the whole flow.
    s.remoteConfig = [this]() -> std::shared_ptr<const RemoteConfig> { return configLoaded ? config : nullptr; };
    s.ensureRemoteConfig = []() -> QCoro::Task<> { co_return; };
    s.readPreference = [this](QString key) -> QCoro::Task<std::optional<QString>> {
      log.push_back(QStringLiteral("pref:") + key);
      co_return stored;
    };
    s.showCheckin = [this](QString key) { log.push_back(QStringLiteral("checkin:") + key); };
    return s;
  }
  void signIn(const QString& email) {
    UserInfo user;
    user.email = email;
    c.set(panel::userInfoProvider, user);
  }
  SubscribeInfo subscription(std::optional<qint64> expiredAt) {
    SubscribeInfo info;
    info.expiredAt = expiredAt;
    return info;
  }
  // Seconds on the virtual clock, the unit in which most cases give the end of a subscription; a
  // negative number of days gives one already past.
  qint64 inDaysSeconds(int days) { return (clock->nowMillis() / 1000) + days * 86400; }

  ScopedVirtualClock clock;
  state::Container c;
  std::vector<QString> log;
  bool readToday = false;
  bool configLoaded = true;
  std::optional<QString> stored;
  std::shared_ptr<RemoteConfig> config = std::make_shared<RemoteConfig>();
};

TEST_F(Offers, TheNewestNoticeShowsOncePerSessionAndItsDayIsRecordedWhenItCloses) {
  // The spaces around the address are deliberate: the scope in the log below has none, so it must
  // be trimmed before the notice's day is looked up or recorded.
  signIn(QStringLiteral(" a@b.test "));
  c.set(panel::clientNoticesProvider, state::AsyncValue<std::vector<Json>>::data(
                                          {Json{{"title", "New"}, {"content", "<p>hi</p>"}}, Json{{"title", "Old"}}}));
  SessionOffers first(c, sources());
  runTask(first.runNotice());
  // The day is marked only after showNotice has finished, and "Old" does not appear at all, as
  // only the first notice of the list is offered.
  EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("read?a@b.test"), QStringLiteral("notice:New|<p>hi</p>"),
                                       QStringLiteral("mark:a@b.test")}));
  EXPECT_TRUE(offerFlags().noticeHandled);
  log.clear();
  SessionOffers second(c, sources());  // another dashboard page in the same session
  runTask(second.runNotice());
  // Not even the lookup of the day is repeated: the session's flag ends the flow before it.
  EXPECT_TRUE(log.empty());
  // A new session (sign-in completion or sign-out) offers it again.
  resetDashboardFlags();
  // The same object offers again after the reset, so the memory is in the flags and not in
  // SessionOffers.
  runTask(second.runNotice());
  EXPECT_FALSE(log.empty());
}

// The session's first page asks for the notices (sign-in left their cell empty); the
// pop-up waits for that answer instead of finding the empty list. Later pages of the
// session do not ask again; a new session does.
TEST_F(Offers, TheFirstPageOfASessionLoadsTheNoticesAndThePopUpWaitsForThem) {
  signIn(QStringLiteral("a@b.test"));
  int loads = 0;
  async::Shared<void> answered;
  // The pages built from this refer to loads and answered by reference, so both are declared
  // before the pages and outlive them.
  auto withLoad = [&] {
    OfferSources s = sources();
    s.loadNotices = [&](state::Container& cell) -> QCoro::Task<> {
      ++loads;
      // While the answer is awaited the cell is loading and holds no notice; a pop-up that took it
      // as it stood would show nothing and use up the session's chance.
      cell.set(panel::clientNoticesProvider, state::AsyncValue<std::vector<Json>>::loading({}));
      co_await answered;
      cell.set(panel::clientNoticesProvider,
               state::AsyncValue<std::vector<Json>>::data({Json{{"title", "Fresh"}, {"content", "x"}}}));
    };
    return s;
  };
  SessionOffers first(c, withLoad());
  first.start();
  // The load has begun by the time start() returns, but the pop-up must still be waiting.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), QStringLiteral("notice:Fresh|x")), 0);
  // The waiting flows go on within this call, which is why the notice is counted on the next line
  // without any waiting.
  answered.resolve();
  EXPECT_EQ(std::count(log.begin(), log.end(), QStringLiteral("notice:Fresh|x")), 1);
  first.close();

  SessionOffers second(c, withLoad());
  second.start();
  second.close();
  EXPECT_EQ(loads, 1) << "a later page of the same session loaded the notices again";
  resetDashboardFlags();
  SessionOffers third(c, withLoad());
  third.start();
  third.close();
  // The gate is already resolved by now, so this third load completes without a pause; only the
  // count matters.
  EXPECT_EQ(loads, 2) << "a new session did not load its notices";
}

TEST_F(Offers, WithoutAUserNothingShowsAndBothFlagsAreSet) {
  SessionOffers offers(c, sources());
  runTask(offers.runNotice());
  // With no user the scope is empty, so nothing follows the question mark. The list of notices is
  // empty too, and the flag is set all the same.
  EXPECT_EQ(log, std::vector<QString>{QStringLiteral("read?")});
  EXPECT_TRUE(offerFlags().noticeHandled);
  // No subscription record within 5 s.
  bool done = false;
  // Spawned rather than run to its end: the flow waits on the virtual clock, which moves only when
  // this test advances it.
  async::spawn([&]() -> QCoro::Task<> {
    co_await offers.runCheckin();
    done = true;
  });
  // Checks both sides of the limit: still waiting at 4999 ms, given up at 5000.
  clock->advance(4999);
  EXPECT_FALSE(done);
  clock->advance(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(offerFlags().checkinHandled);
  EXPECT_FALSE(offers.checkinPending());
}

TEST_F(Offers, TheCheckInWaitsFiveSecondsForTheSubscription) {
  // A record after 4000 ms is in time and the dialog comes 800 ms later, at 4800. After 6000 ms
  // the flow has already given up at 5000, so the late record changes nothing.
  for (const int arrivesAfter : {4000, 6000}) {
    resetDashboardFlags();
    log.clear();
    // A new container for each round, so that the second round does not begin with the first one's
    // subscription already there.
    state::Container fresh;
    signIn(QStringLiteral("a@b.test"));
    fresh.set(panel::userInfoProvider, c.read(panel::userInfoProvider));
    SessionOffers offers(fresh, sources());
    async::spawn([&]() -> QCoro::Task<> { co_await offers.runCheckin(); });
    clock->advance(arrivesAfter);
    fresh.set(panel::subscribeInfoProvider, subscription(inDaysSeconds(3)));
    clock->advance(799);
    // One millisecond before the dialog is due, the lookup of the stored day may be the last
    // entry, but not the dialog.
    EXPECT_TRUE(log.empty() || log.back().startsWith(QStringLiteral("pref:"))) << arrivesAfter;
    clock->advance(1);
    // The key joins a fixed prefix and the user's address, so each account has a day of its own.
    const bool offered = !log.empty() && log.back() == QStringLiteral("checkin:checkin_last_shown_date_a@b.test");
    EXPECT_EQ(offered, arrivesAfter < 5000) << arrivesAfter;
    // The session's chance is used up whether the dialog was offered or the wait ran out.
    EXPECT_TRUE(offerFlags().checkinHandled) << arrivesAfter;
  }
}

TEST_F(Offers, TheCheckInIsOfferedOnlyForARunningSubscriptionWithAnEndNotYetRecordedToday) {
  struct Case {
    const char* what;
    std::optional<qint64> expiredAt;
    std::optional<QString> stored;
    qint64 checkIn;
    bool offered;
  };
  // Taken from the virtual clock, so that it is the same day the offer compares with.
  const QString today = localDateText(clock->nowMillis());
  // An end in milliseconds counts as well as one in seconds, and a stored day other than today
  // does not stand in the way. No end and an end of 0 both mean that nothing is offered.
  const Case cases[] = {
      {"running", inDaysSeconds(3), std::nullopt, 1, true},
      {"running, in milliseconds", inDaysSeconds(3) * 1000, QStringLiteral("2000-01-01"), 1, true},
      {"no end date", std::nullopt, std::nullopt, 1, false},
      {"end date 0", 0, std::nullopt, 1, false},
      {"ended", inDaysSeconds(-1), std::nullopt, 1, false},
      {"shown today", inDaysSeconds(3), today, 1, false},
      {"switched off", inDaysSeconds(3), std::nullopt, 0, false},
  };
  for (const Case& k : cases) {
    resetDashboardFlags();
    log.clear();
    stored = k.stored;
    config->checkIn = k.checkIn;
    // Set before the flow starts, so there is no wait for the subscription and runTask can finish
    // without an advance of the clock.
    c.set(panel::subscribeInfoProvider, subscription(k.expiredAt));
    SessionOffers offers(c, sources());
    runTask(offers.runCheckin());
    // The decision is known at once, while the dialog itself follows 800 ms later.
    EXPECT_EQ(offers.checkinPending(), k.offered) << k.what;
    clock->advance(800);
    // No user is signed in here, so only the beginning of the entry is checked and not the key.
    EXPECT_EQ(!log.empty() && log.back().startsWith(QStringLiteral("checkin:")), k.offered) << k.what;
    EXPECT_TRUE(offerFlags().checkinHandled) << k.what;
  }
}

TEST_F(Offers, ClosingThePageDropsADueCheckIn) {
  c.set(panel::subscribeInfoProvider, subscription(inDaysSeconds(3)));
  SessionOffers offers(c, sources());
  runTask(offers.runCheckin());
  ASSERT_TRUE(offers.checkinPending());
  // The dialog is due at 800 ms; the page closes at 700, and the clock then runs on to 1700 to
  // show that it was really dropped.
  clock->advance(700);
  offers.close();
  clock->advance(1000);
  EXPECT_TRUE(log.empty() || !log.back().startsWith(QStringLiteral("checkin:")));
  EXPECT_FALSE(offers.checkinPending());
}

TEST_F(Offers, APageClosedDuringTheWaitLeavesTheCheckInForALaterPage) {
  configLoaded = false;  // never loaded: nothing to decide on
  {
    SessionOffers offers(c, sources());
    // Ends by itself with no configuration to go by, and the flag must stay clear so that a later
    // page can still decide.
    runTask(offers.runCheckin());
  }
  EXPECT_FALSE(offerFlags().checkinHandled);
  configLoaded = true;
  // Held by pointer so that the page can be destroyed in the middle of its wait; the flow itself
  // gets only the bare pointer.
  auto offers = std::make_unique<SessionOffers>(c, sources());
  async::spawn([o = offers.get()]() -> QCoro::Task<> { co_await o->runCheckin(); });
  clock->advance(2000);
  offers.reset();  // the page goes while the flow waits for the subscription
  // Takes the clock to 7000 ms, past the limit of 5000. A wait that had outlived its page would
  // end here and set the flag, as it does for a page that stays open.
  clock->advance(5000);
  EXPECT_FALSE(offerFlags().checkinHandled);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace qor::dashboard
