// The dashboard cards' rules without a window: what the subscription card derives and
// offers, the notice bar's line and pace, the banner's height and taps, the flags of
// the network card, and the check-in dialog's states with what it stores.

#include <gtest/gtest.h>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "base/clock.h"
#include "dashboard/card_models.h"
#include "dashboard/card_rules.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "panel/session.h"
#include "state/cells/app_state_cells.h"
#include "support/async_test.h"
#include "view/banner_carousel.h"
#include "view/link_opener.h"
#include "view/view_actions.h"
#include "view/view_context.h"

namespace qor::dashboard {
namespace {

using test::runTask;

// Lets what was started run to its next wait.
void settle() {
  // The condition never holds, so this spins for its whole limit. It does not move the virtual
  // clock: a test that waits for a timeout has to advance the clock itself and then settle.
  test::spinUntil([] { return false; }, 20);
}

// This is midnight UTC on 1 January 2025, which is why an end three days later reads 2025-01-04 in
// the tile.
constexpr std::int64_t kNow = 1735689600000;  // the virtual clock's start, in ms
constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kGiB = 1073741824;

// Builds the smallest subscription the rules need. Without endMs the expiry stays unset, and with
// the defaults nothing is used of a 100 GiB quota.
SubscribeInfo subscription(std::optional<std::int64_t> endMs, std::int64_t used = 0, std::int64_t total = 100 * kGiB,
                           std::int64_t planId = 1) {
  SubscribeInfo s;
  if (endMs) s.expiredAt = *endMs / 1000;  // the panel sends seconds
  // The use is split over both counters, so a rule that read just one of them would fail. The
  // second takes the remainder: a use of 1 becomes 0 and 1, and the sum stays exact.
  s.u = used / 2;
  s.d = used - used / 2;
  s.transferEnable = total;
  s.plan.id = planId;
  return s;
}

// ---------------------------------------------------------------------------
// Subscription card: derived values

TEST(SubscriptionFacts, TheShareAndItsColour) {
  struct Row {
    std::int64_t used, total;
    double share;
    int percent;
    CardTone tone;
  };
  const Row rows[] = {
      {70 * kGiB, 100 * kGiB, 0.70, 70, CardTone::accent},  // 0.70 exactly is not over 0.7
      {75 * kGiB, 100 * kGiB, 0.75, 75, CardTone::warning},
      {95 * kGiB, 100 * kGiB, 0.95, 95, CardTone::error},
      {5 * kGiB, 0, 0.0, 0, CardTone::accent},              // no quota
      {150 * kGiB, 100 * kGiB, 1.0, 100, CardTone::error},  // over the quota: a full bar
      {1, 200, 0.005, 1, CardTone::accent},                 // 0.5 % rounds up
  };
  for (const Row& r : rows) {
    // The end lies thirty days ahead so that the tone depends on the share alone; an end within a
    // few days would turn each row to the error colour.
    const auto f = subscriptionFacts(subscription(kNow + 30 * kDay, r.used, r.total), kNow);
    EXPECT_DOUBLE_EQ(f.share, r.share) << r.used << "/" << r.total;
    EXPECT_EQ(f.percent, r.percent) << r.used << "/" << r.total;
    EXPECT_EQ(f.progressTone, r.tone) << r.used << "/" << r.total;
  }
  // A subscription about to end colours a low share in the error colour too.
  EXPECT_EQ(subscriptionFacts(subscription(kNow + 3 * kDay, 10 * kGiB), kNow).progressTone, CardTone::error);
}

TEST(SubscriptionFacts, DaysLeftTheExpiryTileAndTheRenewButton) {
  // Days left are whole days cut toward zero, so five hours past the end is 0 and not -1. Such a
  // plan counts as expiring soon, not as expired, and its button says todayExpired. The tile
  // compares the moment itself and already reads expired.
  struct Row {
    const char* what;
    std::int64_t endOffsetMs;
    std::int64_t daysLeft;
    bool soon, expired;
    const char* tile;    // a key, or the date
    const char* button;  // "" for none
    bool emphasize;
    bool resetLine;
  };
  const Row rows[] = {
      {"two days ago", -2 * kDay, -2, false, true, "expired", "alreadyExpired", true, false},
      {"five hours ago", -5 * kHour, 0, true, false, "expired", "todayExpired", true, false},
      {"in three days", 3 * kDay, 3, true, false, "2025-01-04", "remainingDaysPrefix", true, false},
      {"in thirty days", 30 * kDay, 30, false, false, "2025-01-31", "", false, true},
  };
  for (const Row& r : rows) {
    SubscribeInfo s = subscription(kNow + r.endOffsetMs);
    // The reset day is set in each row, so whether its line is shown depends on the expiry alone:
    // it appears for the plan with thirty days left and is withheld from the others.
    s.resetDay = 12;
    const auto f = subscriptionFacts(s, kNow);
    EXPECT_EQ(f.daysLeft, r.daysLeft) << r.what;
    EXPECT_EQ(f.expiringSoon, r.soon) << r.what;
    EXPECT_EQ(f.expired, r.expired) << r.what;
    EXPECT_EQ(f.resetDayShown.has_value(), r.resetLine) << r.what;
    EXPECT_EQ(expiryText(s, kNow).text, QString::fromUtf8(r.tile)) << r.what;
    // Nothing is used here, so a reset or next-period button cannot appear and the section holds
    // the renew button or nothing.
    const auto section = actionSection(s, kNow, true, 400);
    // An empty string in the row stands for no button. The loop goes on before the checks below,
    // which index the first button.
    if (*r.button == 0) {
      EXPECT_TRUE(section.buttons.empty()) << r.what;
      continue;
    }
    ASSERT_EQ(section.buttons.size(), 1u) << r.what;
    EXPECT_EQ(section.buttons[0].labelKey, QString::fromUtf8(r.button)) << r.what;
    EXPECT_EQ(section.buttons[0].emphasize, r.emphasize) << r.what;
  }
  // The days of the label are the days left.
  EXPECT_EQ(actionSection(subscription(kNow + 3 * kDay), kNow, true, 400).buttons[0].labelArgument, 3);
}

TEST(SubscriptionFacts, NothingToShowReadsAsNoPlan) {
  const auto f = subscriptionFacts(std::nullopt, kNow);
  EXPECT_TRUE(f.noPlan);
  EXPECT_EQ(f.percent, 0);
  EXPECT_TRUE(f.expiryInError);
  EXPECT_EQ(expiryText(std::nullopt, kNow).text, QStringLiteral("noExpired"));
  // Sizes are divided by 1024 three times although the unit reads GB: one and a quarter times
  // 1073741824 bytes gives 1.25.
  EXPECT_EQ(gigabytesText(0), QStringLiteral("0.00 GB"));
  EXPECT_EQ(gigabytesText(kGiB + kGiB / 4), QStringLiteral("1.25 GB"));
  // With no subscription the store flag alone decides: with a store there is one plain buy button,
  // without one the section is empty.
  const auto buy = actionSection(std::nullopt, kNow, true, 400);
  ASSERT_EQ(buy.buttons.size(), 1u);
  EXPECT_EQ(buy.buttons[0].labelKey, QStringLiteral("buyPlan"));
  EXPECT_FALSE(buy.buttons[0].emphasize);
  EXPECT_TRUE(actionSection(std::nullopt, kNow, false, 400).buttons.empty());
}

// The renew button needs a store and a plan that is ending or over. The reset button needs a
// nearly used quota and a plan not yet expired. The next period needs the quota used up, the
// panel's permission and a store. The rows change these conditions to show which button each one
// removes.
TEST(SubscriptionActions, WhichButtonsAndHowTheyStand) {
  using B = CardButton;
  struct Row {
    const char* what;
    std::int64_t endOffsetMs;
    std::int64_t used;
    bool allowNewPeriod, store;
    // Width matters with two buttons: at 400 they stand side by side in compact form, at 359 they
    // are stacked. Three buttons are stacked even at 800, and a single one is never boxed.
    double width;
    std::vector<B> buttons;
    bool boxed, stacked, compact;
  };
  const Row rows[] = {
      {"healthy", 30 * kDay, 10 * kGiB, true, true, 400, {}, false, true, false},
      {"used up", 30 * kDay, 95 * kGiB, false, true, 400, {B::resetTraffic}, false, true, false},
      {"used up, early start allowed",
       30 * kDay,
       95 * kGiB,
       true,
       true,
       400,
       {B::resetTraffic, B::nextPeriod},
       true,
       false,
       true},
      {"the same in a narrow card",
       30 * kDay,
       95 * kGiB,
       true,
       true,
       359,
       {B::resetTraffic, B::nextPeriod},
       true,
       true,
       false},
      {"ending and used up",
       3 * kDay,
       95 * kGiB,
       true,
       true,
       800,
       {B::renewOrBuy, B::resetTraffic, B::nextPeriod},
       true,
       true,
       false},
      {"no store: reset only", 3 * kDay, 95 * kGiB, true, false, 800, {B::resetTraffic}, false, true, false},
      {"expired: no reset", -2 * kDay, 95 * kGiB, true, true, 800, {B::renewOrBuy}, false, true, false},
  };
  for (const Row& r : rows) {
    SubscribeInfo s = subscription(kNow + r.endOffsetMs, r.used);
    s.allowNewPeriod = r.allowNewPeriod;
    const auto section = actionSection(s, kNow, r.store, r.width);
    // The kinds are compared as a list, so their order is checked as well: renew first, then
    // reset, then next period.
    std::vector<B> kinds;
    for (const auto& b : section.buttons) kinds.push_back(b.kind);
    EXPECT_EQ(kinds, r.buttons) << r.what;
    EXPECT_EQ(section.boxed, r.boxed) << r.what;
    EXPECT_EQ(section.stacked, r.stacked) << r.what;
    EXPECT_EQ(section.compact, r.compact) << r.what;
  }
}

TEST(SubscriptionActions, ANewPeriodZeroesTheTrafficOnly) {
  SubscribeInfo s = subscription(kNow + 30 * kDay, 95 * kGiB);
  s.allowNewPeriod = true;
  s.subscribeUrl = QStringLiteral("https://panel.test/s/abc");
  s.deviceLimit = 3;
  // The expected value starts as a full copy and changes three fields. Comparing whole structs
  // then catches a rule that also touches the address, the device limit or the expiry.
  SubscribeInfo expected = s;
  expected.u = 0;
  expected.d = 0;
  expected.allowNewPeriod = false;
  EXPECT_EQ(withNewPeriod(s), expected);
}

// ---------------------------------------------------------------------------
// Subscription card: its loads and the next period, over fake sources

class CardModel : public ::testing::Test {
 protected:
  // The sources with Renew or Buy opening the plan detail through the view context's actions.
  SubscriptionCardSources sourcesOpeningThePlanDetail() {
    // The actions are looked up when the button is pressed, not when the sources are built, so a
    // test must attach the view context before it presses.
    auto s = sources();
    s.openPlanDetail = [](QObject* from, qint64 id) {
      view::ViewContext::instance().actions()->openPlanDetail(from, id);
    };
    return s;
  }
  // Fakes for what the card asks of the application. They read the fixture's members through this
  // at the time of the call, so a test can change hasToken, confirm or refreshFails after the
  // model exists, and a model must not outlive the fixture.
  SubscriptionCardSources sources() {
    SubscriptionCardSources s;
    s.hasToken = [this] { return hasToken; };
    s.refresh = [this](bool visible) -> QCoro::Task<> {
      refreshes.push_back(visible);
      if (refreshWrites) c.set(panel::subscribeInfoProvider, std::optional<SubscribeInfo>(*refreshWrites));
      // Thrown inside a coroutine, the failure reaches the model where it awaits the task, as a
      // panel error would, and not at the call that created it.
      if (refreshFails) throw panel::PanelFailure(*refreshFails);
      co_return;
    };
    // The real check is used instead of a flag, so a test picks the ended-session path by the text
    // of the failure.
    s.isSessionEnded = [](const std::exception_ptr& e) { return panel::isSessionInvalidApiError(e); };
    s.sessionEnded = [this]() -> QCoro::Task<> {
      ++sessionEnds;
      co_return;
    };
    s.confirmNextPeriod = [this]() -> QCoro::Task<bool> { co_return confirm; };
    s.startNextPeriod = [this]() -> QCoro::Task<> {
      ++nextPeriods;
      co_return;
    };
    s.refetchSubscription = []() -> QCoro::Task<> { co_return; };
    s.notice = [this](const QString& text, bool error) { notices.push_back({text, error}); };
    return s;
  }

  // Declared first, the clock is set up before the container and torn down after it, so the other
  // members live wholly on virtual time.
  ScopedVirtualClock clock;
  state::Container c;
  bool hasToken = true;
  bool confirm = true;
  std::optional<QString> refreshFails;
  std::optional<SubscribeInfo> refreshWrites;
  std::vector<bool> refreshes;
  int sessionEnds = 0;
  int nextPeriods = 0;
  std::vector<std::pair<QString, bool>> notices;
};

// A model starts out loading even when data is cached, and each path has to clear that. The rows
// cover the ways a load can end: not asked, answered, failed in view, and failed silently behind
// cached data.
TEST_F(CardModel, EveryLoadEndsItsSpinner) {
  struct Row {
    const char* what;
    bool token, cached;
    std::optional<QString> fails;
    std::vector<bool> refreshes;  // visible or silent
    bool errorShown;
  };
  const Row rows[] = {
      {"no token: nothing asked", false, false, std::nullopt, {}, false},
      {"nothing cached: a visible load", true, false, std::nullopt, {true}, false},
      {"nothing cached, the load fails", true, false, QStringLiteral("boom"), {true}, true},
      {"cached: shown at once, refreshed silently", true, true, QStringLiteral("boom"), {false}, false},
  };
  for (const Row& r : rows) {
    // The cell is set before the model is built, since the cached value decides between a visible
    // load and a silent one.
    c.set(panel::subscribeInfoProvider, r.cached ? std::optional(subscription(kNow + 30 * kDay)) : std::nullopt);
    hasToken = r.token;
    refreshFails = r.fails;
    refreshes.clear();
    SubscriptionCardModel card(&c, sources());
    EXPECT_TRUE(card.loading()) << r.what;
    runTask(card.loadDataIfNeeded());
    // The silent refresh of the cached row may still be under way when the load itself returns, so
    // the recorded calls are read after it had time to run.
    settle();
    EXPECT_FALSE(card.loading()) << r.what;
    EXPECT_EQ(refreshes, r.refreshes) << r.what;
    EXPECT_EQ(!card.errorText().isEmpty(), r.errorShown) << r.what;
  }
  // A visible load that fails while the cells hold data shows the data, not a spinner.
  refreshFails = QStringLiteral("boom");
  SubscriptionCardModel card(&c, sources());
  // The cell still holds the subscription from the last row, and this case depends on it: with an
  // empty cell the same failure would be shown as an error.
  runTask(card.fetchData(false));
  EXPECT_FALSE(card.loading());
  EXPECT_TRUE(card.errorText().isEmpty());
}

TEST_F(CardModel, AnEndedSessionDuringTheLoadLeadsToSignIn) {
  // The session check recognises this text, so the model leads to sign-in and shows no error. A
  // text such as boom in the test above is treated as an ordinary failure.
  refreshFails = QStringLiteral("未登录或登陆已过期");
  SubscriptionCardModel card(&c, sources());
  runTask(card.loadDataIfNeeded());
  EXPECT_EQ(sessionEnds, 1);
  EXPECT_FALSE(card.loading());
  EXPECT_TRUE(card.errorText().isEmpty());
}

TEST_F(CardModel, TheNextPeriodAsksFirstAndZeroesTheTraffic) {
  SubscribeInfo s = subscription(kNow + 30 * kDay, 95 * kGiB);
  s.allowNewPeriod = true;
  c.set(panel::subscribeInfoProvider, std::optional(s));
  SubscriptionCardModel card(&c, sources());

  confirm = false;
  runTask(card.runNextPeriod());
  EXPECT_EQ(nextPeriods, 0);  // cancelled: nothing sent
  // A refusal must also leave the cell untouched, so the 95 GiB are still counted.
  EXPECT_EQ(c.read(panel::subscribeInfoProvider)->u + c.read(panel::subscribeInfoProvider)->d, 95 * kGiB);

  confirm = true;
  runTask(card.runNextPeriod());
  EXPECT_EQ(nextPeriods, 1);
  const auto now = c.read(panel::subscribeInfoProvider);
  // The fake refetch does nothing, so the zeroed traffic comes from the model's own write to the
  // cell. The card therefore shows the new period without waiting for the panel's next answer.
  EXPECT_EQ(now->u + now->d, 0);
  EXPECT_FALSE(now->allowNewPeriod);
  EXPECT_FALSE(card.nextPeriodBusy());
  // The single notice belongs to the confirmed run; the refused one said nothing.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], std::make_pair(l10n().advanceNextPeriodSuccess(), false));
}

// A press while the question is open, or while the request is out, starts nothing;
// a card that goes meanwhile is not written to, but the new period still lands.
TEST_F(CardModel, TheNextPeriodIsOneRequestAtATime) {
  SubscribeInfo s = subscription(kNow + 30 * kDay, 95 * kGiB);
  s.allowNewPeriod = true;
  c.set(panel::subscribeInfoProvider, std::optional(s));
  // These two gates hold the flow open at the question and at the request, so a press can be made
  // at each stage.
  async::Shared<bool> answer;
  async::Shared<void> sent;
  int asked = 0;
  auto src = sources();
  src.confirmNextPeriod = [&]() -> QCoro::Task<bool> {
    ++asked;
    co_return co_await answer;
  };
  src.startNextPeriod = [&]() -> QCoro::Task<> {
    ++nextPeriods;
    co_await sent;
  };
  auto card = std::make_unique<SubscriptionCardModel>(&c, src);
  card->press(QStringLiteral("nextPeriod"));
  // The second press comes before the question is answered. It has to be ignored at once, or the
  // user would be asked twice.
  card->press(QStringLiteral("nextPeriod"));
  settle();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(card->busy());
  answer.resolve(true);
  settle();
  // The answer moves the flow from the question to the request. busy() already held during the
  // question, while nextPeriodBusy() is checked once the request is out.
  EXPECT_TRUE(card->nextPeriodBusy());
  card->press(QStringLiteral("nextPeriod"));
  settle();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(nextPeriods, 1);
  // The coroutine is still suspended in the request when its model is destroyed. After it resumes
  // it may use the container and the sources, but no member of the card.
  card.reset();  // the dashboard closed while the panel answered
  sent.resolve();
  settle();
  const auto now = c.read(panel::subscribeInfoProvider);
  EXPECT_EQ(now->u + now->d, 0);
  // The success notice is given even though the card is gone, because the panel did start the new
  // period.
  EXPECT_EQ(notices.size(), 1u);
}

// The renew button of an ending plan opens the plan's detail through the view
// action: at most 30 s on the clock, a plan the panel no longer has leads to the plans.
TEST_F(CardModel, RenewOpensThePlanDetailWithinItsLimit) {
  struct Row {
    const char* what;
    bool hangs;  // else the panel says the plan is gone
    QString notice;
    PageLabel page;
  };
  const Row rows[] = {
      {"no answer within 30 s", true, l10n().gettingPlanInfoFailed() + QStringLiteral(": ") + l10n().requestTimeout(),
       PageLabel::dashboard},
      {"the plan is gone", false, l10n().planNotExistRedirectToPlans(), PageLabel::plans},
  };
  for (const Row& r : rows) {
    // The page is set anew for each row because a missing plan moves it to the plans page.
    c.set(state::currentPageLabelProvider, PageLabel::dashboard);
    // Plan 7 ends in three days, so the card offers to renew it, and the fetch must ask for that
    // same id.
    c.set(panel::subscribeInfoProvider, std::optional(subscription(kNow + 3 * kDay, 0, 100 * kGiB, 7)));
    std::vector<QString> told;
    std::vector<qint64> asked;
    auto& context = view::ViewContext::instance();
    view::ViewBindings bindings;
    bindings.container = &c;
    bindings.notify = [&told](const QString& text) { told.push_back(text); };
    context.attach(bindings);
    // This gate is never resolved, so the hanging fetch can end through the time limit alone.
    async::Shared<void> never;
    const bool hangs = r.hangs;
    // The gate and the flag are captured by value and the list of ids by reference, so the fetch
    // must be removed before the list goes out of scope at the end of the round.
    context.actions()->setPlanDetailFetch([&asked, never, hangs](qint64 id) -> QCoro::Task<PlanDetail> {
      asked.push_back(id);
      if (hangs) co_await never;
      throw panel::PanelFailure(QStringLiteral("订阅计划不存在"));
    });
    auto s = sourcesOpeningThePlanDetail();
    // The host owns the model created below it and deletes it when the round ends, so the bare new
    // needs no delete.
    QObject host;
    auto* card = new SubscriptionCardModel(&c, s, &host);
    card->press(QStringLiteral("renewOrBuy"));
    settle();
    EXPECT_EQ(asked, std::vector<qint64>{7}) << r.what;
    if (r.hangs) {
      (*clock).advance(29999);
      // At 29999 ms there must be no notice yet. The next millisecond reaches the limit of 30 s
      // and gives the timeout text, and the page stays on the dashboard.
      settle();
      EXPECT_TRUE(told.empty()) << r.what;
      (*clock).advance(1);
    }
    settle();
    EXPECT_EQ(told, std::vector<QString>{r.notice}) << r.what;
    EXPECT_EQ(c.read(state::currentPageLabelProvider), r.page) << r.what;
    // The view context is one instance for the whole process. Clearing the fetch and detaching
    // keeps the next round, or the next test, from reaching this round's locals.
    context.actions()->setPlanDetailFetch({});
    context.detach();
  }
}

// While the detail is fetched the window shows the spinner with "Getting plan info"
// and takes no press; the wait ends with the fetch, and its text with it.
TEST_F(CardModel, RenewShowsTheWaitForThePlanDetail) {
  c.set(panel::subscribeInfoProvider, std::optional(subscription(kNow + 3 * kDay, 0, 100 * kGiB, 7)));
  // The presenter stands in for the window: the view action sets its loading state and text
  // through the bindings, and the test reads them back.
  shell::QmlPresenter presenter;
  auto& context = view::ViewContext::instance();
  view::ViewBindings bindings;
  bindings.container = &c;
  bindings.presenter = &presenter;
  context.attach(bindings);
  async::Shared<void> answered;
  context.actions()->setPlanDetailFetch([answered](qint64) -> QCoro::Task<PlanDetail> {
    co_await answered;
    // The fetch ends in a failure on purpose, so the test shows that the spinner goes away on that
    // path too.
    throw panel::PanelFailure(QStringLiteral("订阅计划不存在"));
  });
  auto s = sourcesOpeningThePlanDetail();
  QObject host;
  auto* card = new SubscriptionCardModel(&c, s, &host);
  card->press(QStringLiteral("renewOrBuy"));
  settle();
  EXPECT_TRUE(presenter.loading());
  EXPECT_EQ(presenter.loadingText(), l10n().gettingPlanInfo());
  answered.resolve();
  settle();
  EXPECT_FALSE(presenter.loading());
  EXPECT_TRUE(presenter.loadingText().isEmpty());
  // A later plain loading says nothing.
  presenter.setLoading(true);
  // The text must not outlive its wait, or this unrelated loading would still claim to be getting
  // plan info.
  EXPECT_TRUE(presenter.loadingText().isEmpty());
  presenter.setLoading(false);
  context.actions()->setPlanDetailFetch({});
  context.detach();
}

// ---------------------------------------------------------------------------
// Notice bar

TEST(NoticeBar, TheNewestNoticeAsOneLine) {
  const auto notice = [](Json content) { return Json{{"title", "t"}, {"content", content}}; };
  struct Row {
    const char* what;
    std::vector<Json> notices;
    const char* line;
  };
  // The first entry is the newest and the only one read: when it is empty the bar stays empty
  // instead of falling back to an older notice. Tags and Markdown marks are removed, and a run of
  // spaces, tabs or line breaks becomes a single space.
  const Row rows[] = {
      {"two words, one bold", {notice("<p>Hello <b>world</b></p>")}, "Hello world"},
      {"tags and line breaks", {notice("<div>a</div>\n\n<span>b</span>\t c")}, "a b c"},
      {"markup only", {notice("<p> </p><br/>")}, ""},
      {"Markdown marks", {notice("Two **new** lines, [see](https://qor.test) `now`")}, "Two new lines, see now"},
      {"the newest is empty", {notice(""), notice("older text")}, ""},
      {"no content", {Json{{"title", "t"}}}, ""},
      {"none", {}, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(noticeBarText(r.notices), QString::fromUtf8(r.line)) << r.what;
}

TEST(NoticeBar, TheCycleLastsThirtyFiveMillisecondsAUnitWithinItsBounds) {
  // At 35 ms a unit, 2000 gives 70000 and 1500 gives 52500. A width of 500 would give 17500 and is
  // raised to 45000; 10000 would give 350000 and is cut to 180000.
  const std::pair<double, std::int64_t> rows[] = {
      {500, 45000}, {2000, 70000}, {10000, 180000}, {1500, 52500}, {0, 45000}};
  for (const auto& [width, ms] : rows) EXPECT_EQ(marqueeCycleMs(width), ms) << width;
}

TEST(NoticeBar, TheSameTextDoesNotStartTheLineAgainAndItMovesOnlyInFront) {
  state::Container c;
  using Notices = state::AsyncValue<std::vector<Json>>;
  c.set(panel::clientNoticesProvider, Notices::loading());
  NoticeBarModel bar(&c);
  EXPECT_FALSE(bar.shown());  // before the first answer
  const Json first{{"title", "t"}, {"content", "<p>Maintenance tonight</p>"}};
  c.set(panel::clientNoticesProvider, Notices::data({first}));
  EXPECT_TRUE(bar.shown());
  EXPECT_EQ(bar.text(), QStringLiteral("Maintenance tonight"));
  // The generation rises when the line has to start again. It is compared with its own earlier
  // value, so the test does not depend on where the count begins.
  const int generation = bar.generation();
  // The list has changed but its first notice has not, so the running line must not jump back to
  // its start.
  c.set(panel::clientNoticesProvider, Notices::data({first, Json{{"title", "old"}, {"content", "x"}}}));
  EXPECT_EQ(bar.generation(), generation);
  c.set(panel::clientNoticesProvider, Notices::data({Json{{"content", "New text"}}}));
  EXPECT_EQ(bar.generation(), generation + 1);

  EXPECT_FALSE(bar.moving());
  // Movement needs both the focused window and the dashboard page, so leaving the page stops it
  // although the window keeps its focus.
  c.set(actions::windowFocusedProvider, true);
  c.set(state::currentPageLabelProvider, PageLabel::dashboard);
  EXPECT_TRUE(bar.moving());
  c.set(state::currentPageLabelProvider, PageLabel::proxies);
  EXPECT_FALSE(bar.moving());

  // A cycle of 70000 ms is 2000 units at 35 ms, so the model counts 48 units more than the text's
  // own width.
  bar.setTextWidth(1952);
  EXPECT_EQ(bar.cycleMs(), 70000);
  // A failed load hides the bar even though a text was shown before it.
  c.set(panel::clientNoticesProvider, Notices::failure(QStringLiteral("offline")));
  EXPECT_FALSE(bar.shown());
}

// ---------------------------------------------------------------------------
// Banner carousel

TEST(Banner, HeightFollowsTheWindowWidth) {
  // The limit belongs to the wide side: 399 still gets the low banner and 400 the high one.
  EXPECT_EQ(view::bannerHeight(399), 100);
  EXPECT_EQ(view::bannerHeight(400), 145);
  EXPECT_EQ(view::bannerDecodeHeight(145), 290);
  EXPECT_EQ(view::bannerDecodeHeight(100), 200);
  // Pictures are decoded at twice the shown height, as a whole number: 72.7 doubles to 145.4 and
  // gives 145.
  EXPECT_EQ(view::bannerDecodeHeight(72.7), 145);
}

TEST(Banner, EntriesAndTaps) {
  auto config = std::make_shared<RemoteConfig>();
  const auto banner = [](const char* image, const char* link) {
    Carousel c;
    c.carouselImages = QString::fromUtf8(image);
    c.carouselAddress = QString::fromUtf8(link);
    return c;
  };
  config->carousel = {banner("https://cdn.test/a.png", "https://shop.test/a"), banner("", "https://shop.test/none"),
                      banner("https://cdn.test/b.png", ""), banner("https://cdn.test/c.png", "file:///etc/passwd")};
  state::Container c;
  c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(config));
  view::LinkOpener opener;
  // Recording keeps links inside the test, so that no browser is started and the opened addresses
  // can be listed.
  opener.record();
  view::BannerCarouselModel model(&c, &opener);
  // Leaving out the entry without a picture shifts the indexes: 0 has the web link, 1 has none and
  // 2 has the file link. The taps below rely on that count.
  ASSERT_EQ(model.count(), 3);  // the entry without a picture is no banner

  for (int i = 0; i < 3; ++i) model.activate(i);
  // Only the web link left the application: the empty one did nothing, the file one was refused.
  EXPECT_EQ(opener.opened(), QStringList{QStringLiteral("https://shop.test/a")});
  EXPECT_EQ(view::openBannerLink(opener, QString()), view::BannerTap::nothing);
  // A refused scheme gives the same result as an empty link, so a caller cannot tell them apart.
  // notOpened is kept for an accepted link that the system failed to open.
  EXPECT_EQ(view::openBannerLink(opener, QStringLiteral("javascript:alert(1)")), view::BannerTap::nothing);
  EXPECT_EQ(view::openBannerLink(opener, QStringLiteral("https://shop.test/b")), view::BannerTap::opened);
  opener.setSink([](const QUrl&) { return false; });
  EXPECT_EQ(view::openBannerLink(opener, QStringLiteral("https://shop.test/b")), view::BannerTap::notOpened);

  // A null config is a valid value of the cell and empties the carousel of the model that already
  // exists.
  c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>());
  EXPECT_EQ(model.count(), 0);
}

// ---------------------------------------------------------------------------
// Network cards

TEST(NetworkCards, CountryFlags) {
  // Each letter becomes its regional indicator symbol, counted from A at U+1F1E6: U is 20 further
  // on, which gives U+1F1FA. Case does not matter, and a code that is not two letters long comes
  // back unchanged.
  const std::pair<const char*, const char*> rows[] = {
      {"us", "\U0001F1FA\U0001F1F8"},
      {"US", "\U0001F1FA\U0001F1F8"},
      {"de", "\U0001F1E9\U0001F1EA"},
      {"", ""},
      {"usa", "usa"},
      {"u", "u"},
  };
  for (const auto& [code, flag] : rows)
    EXPECT_EQ(countryFlag(QString::fromUtf8(code)), QString::fromUtf8(flag)) << code;
}

TEST(NetworkCards, TheCardsFollowTheirCells) {
  state::Container c;
  NetworkCardsModel cards(&c);
  // The first field says that a detection is running. Once it is false, an address means success
  // and its absence means a timeout.
  c.set(actions::networkDetectionProvider, NetworkDetectionState{true, std::nullopt});
  EXPECT_EQ(cards.detection(), QStringLiteral("loading"));
  c.set(actions::networkDetectionProvider,
        NetworkDetectionState{false, IpInfo{QStringLiteral("203.0.113.9"), QStringLiteral("jp")}});
  EXPECT_EQ(cards.detection(), QStringLiteral("ip"));
  EXPECT_EQ(cards.ip(), QStringLiteral("203.0.113.9"));
  EXPECT_EQ(cards.flag(), QString::fromUtf8("\U0001F1EF\U0001F1F5"));
  c.set(actions::networkDetectionProvider, NetworkDetectionState{false, std::nullopt});
  EXPECT_EQ(cards.detection(), QStringLiteral("timeout"));
  EXPECT_TRUE(cards.flag().isEmpty());

  // No value and an empty string mean different things: the first is an address not yet looked up,
  // the second a finished lookup that found none.
  const std::pair<std::optional<QString>, const char*> local[] = {
      {std::nullopt, "loading"}, {QString(), "none"}, {QStringLiteral("192.168.1.20"), "address"}};
  for (const auto& [ip, state] : local) {
    c.set(state::localIpProvider, ip);
    EXPECT_EQ(cards.localState(), QString::fromUtf8(state));
  }
  // The cell still holds the last row's address from the loop.
  EXPECT_EQ(cards.localIp(), QStringLiteral("192.168.1.20"));
}

// ---------------------------------------------------------------------------
// Check-in

TEST(Checkin, TheStateTable) {
  struct Row {
    CheckinPhase phase;
    bool hasMessage;
    bool description, message, success, checkInButton, enabled;
    const char* close;
  };
  // The message flag makes a difference while busy: a first try keeps the description, a retry
  // keeps the earlier failure on screen. Done is the phase that hides the check-in button and
  // changes the label of the close button.
  const Row rows[] = {
      {CheckinPhase::ready, false, true, false, false, true, true, "checkinLater"},
      {CheckinPhase::busy, false, true, false, false, true, false, "checkinLater"},
      {CheckinPhase::busy, true, false, true, false, true, false, "checkinLater"},  // a retry keeps the failure
      {CheckinPhase::failed, true, false, true, false, true, true, "checkinLater"},
      {CheckinPhase::done, true, false, true, true, false, true, "checkinClose"},
  };
  for (const Row& r : rows) {
    const CheckinView v = checkinView(r.phase, r.hasMessage);
    // The loop variable is a reference into the array, so the pointer difference is the row's
    // index; with a copy it would be meaningless.
    const int at = int(&r - rows);
    EXPECT_EQ(v.showsDescription, r.description) << at;
    EXPECT_EQ(v.showsMessage, r.message) << at;
    EXPECT_EQ(v.messageIsSuccess, r.success) << at;
    EXPECT_EQ(v.showsCheckInButton, r.checkInButton) << at;
    EXPECT_EQ(v.buttonsEnabled, r.enabled) << at;
    EXPECT_EQ(v.closeKey, QString::fromUtf8(r.close)) << at;
  }
}

class CheckinFlow : public ::testing::Test {
 protected:
  CheckinSources sources() {
    CheckinSources s;
    s.checkIn = [this]() -> QCoro::Task<QString> {
      ++calls;
      // The call is counted before the wait and the failure is read after it. A test can thus see
      // a request that is still open, and decide its outcome until it resolves the gate.
      co_await answered;
      if (failure) throw panel::PanelFailure(*failure);
      co_return QStringLiteral("签到成功，获得 100 MB 流量");
    };
    s.writePreference = [this](QString key, QString value) -> QCoro::Task<bool> {
      written.emplace_back(key, value);
      co_return true;
    };
    s.isSessionEnded = [](const std::exception_ptr& e) { return panel::isSessionInvalidApiError(e); };
    s.sessionEnded = [this]() -> QCoro::Task<> {
      ++sessionEnds;
      co_return;
    };
    return s;
  }
  // 2025-01-01 23:59 local time: the day stored is that day.
  ScopedVirtualClock clock{(QDateTime(QDate(2025, 1, 1), QTime(23, 59)).toMSecsSinceEpoch()) * 1000};
  // Once resolved the gate stays open, so later attempts in the same test pass it without waiting.
  async::Shared<void> answered;
  std::optional<QString> failure;
  int calls = 0;
  int sessionEnds = 0;
  std::vector<std::pair<QString, QString>> written;
};

TEST_F(CheckinFlow, ASuccessStoresTodayUnderTheKeyAndEndsInDone) {
  CheckinModel model(sources());
  model.setKey(QStringLiteral("checkin_last_shown_date_a@b.test"));
  model.checkIn();
  // The phase changes within the press itself, before any answer, and that is what makes the
  // second press below harmless.
  EXPECT_EQ(model.phase(), CheckinPhase::busy);
  model.checkIn();  // a second press while busy sends nothing
  answered.resolve();
  settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(model.phase(), CheckinPhase::done);
  EXPECT_EQ(model.message(), QStringLiteral("签到成功，获得 100 MB 流量"));
  // Exactly one entry is written, under the key set beforehand and with the local date of the
  // virtual clock. At 23:59 local time a date taken in UTC could name another day.
  EXPECT_EQ(written, (std::vector<std::pair<QString, QString>>{
                         {QStringLiteral("checkin_last_shown_date_a@b.test"), QStringLiteral("2025-01-01")}}));
  model.checkIn();  // done: nothing more
  EXPECT_EQ(calls, 1);
}

TEST_F(CheckinFlow, AFailureStoresNothingAndMayBeTriedAgain) {
  failure = QStringLiteral("今日已签到");
  CheckinModel model(sources());
  model.setKey(QStringLiteral("checkin_last_shown_date"));
  // Resolving the gate before the first attempt lets runTask finish each attempt without a further
  // step from the test.
  answered.resolve();
  runTask(model.attempt());
  EXPECT_EQ(model.phase(), CheckinPhase::failed);
  EXPECT_EQ(model.message(), QStringLiteral("今日已签到"));
  // A stored date would record this day as done, so a failed attempt must leave nothing behind,
  // even when the panel says the check-in was already made.
  EXPECT_TRUE(written.empty());
  failure.reset();
  runTask(model.attempt());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(model.phase(), CheckinPhase::done);
}

TEST_F(CheckinFlow, ASuccessAfterTheDialogClosedIsStillStored) {
  auto model = std::make_unique<CheckinModel>(sources());
  model->setKey(QStringLiteral("checkin_last_shown_date_a@b.test"));
  model->checkIn();
  // The attempt is suspended when its model is destroyed. The key and the way to write it must
  // therefore belong to the running attempt and not be read from the model after the answer.
  model.reset();  // the dialog went while the panel answered
  answered.resolve();
  settle();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].second, QStringLiteral("2025-01-01"));
}

TEST_F(CheckinFlow, AnEndedSessionLeadsToSignIn) {
  // The same text as in the subscription card's test is recognised here. The attempt leads to
  // sign-in once and stores no date.
  failure = QStringLiteral("未登录或登陆已过期");
  CheckinModel model(sources());
  answered.resolve();
  runTask(model.attempt());
  EXPECT_EQ(sessionEnds, 1);
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace qor::dashboard
