// The orders list without a window, over a stand-in for the panel: the words and
// colours of each order, the unpaid count it feeds, Cancel's one request however often
// it is pressed, the quiet refresh on a virtual clock; and the reset-traffic purchase:
// who is offered it, and each road it can leave by.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "base/async.h"
#include "base/clock.h"
#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "panel/shop_adapters.h"
#include "shop/orders_model.h"
#include "shop/reset_traffic.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

using test::runTask;

// Expected texts are read from the catalogue through l10n(), so each test starts with English
// loaded, whatever language an earlier one left behind.
class OrdersTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLocalizations::load(u"en"); }
};

// Builds an order with a total of 1000 and no discount or paid time set. The plan is attached even
// when its name is blank, so title tests meet an empty name and not a missing plan.
Order order(const QString& tradeNo, qint64 status, const QString& period = QStringLiteral("month_price"),
            const QString& planName = QStringLiteral("Starter"), qint64 type = 1) {
  Order o;
  o.tradeNo = tradeNo;
  o.status = status;
  o.period = period;
  o.type = type;
  o.planId = 1;
  o.totalAmount = 1000;
  Plan plan;
  plan.id = 1;
  plan.name = planName;
  o.plan = std::make_shared<const Plan>(plan);
  return o;
}

// --- The words of a card ------------------------------------------------------------

TEST_F(OrdersTest, PeriodKeysReadAsTheirWordsAndAnythingElseAsUnknown) {
  struct Case {
    const char* period;
    QString text;
  };
  const auto& t = l10n();
  const Case cases[] = {
      {"deposit", t.balanceRecharge()},
      {"ppanel_recharge", t.ppanelOrderTypeRecharge()},
      {"ppanel_new", t.ppanelOrderTypeNew()},
      {"ppanel_renew", t.ppanelOrderTypeRenew()},
      {"month_price", t.monthPrice()},
      {"quarter_price", t.quarterPrice()},
      {"half_year_price", t.halfYearPrice()},
      {"year_price", t.yearPrice()},
      {"two_year_price", t.twoYearPrice()},
      {"three_year_price", t.threeYearPrice()},
      {"onetime_price", t.oneTimePrice()},
      {"reset_price", t.resetPrice()},
      // A ppanel quantity: the number straight before the word, no blank.
      {"ppanel_q_12", QStringLiteral("12") + t.month()},
      {"ppanel_q_1", QStringLiteral("1") + t.month()},
      {"ppanel_q_x", t.unknownPeriod()},
      {"ppanel_q_", t.unknownPeriod()},
      {"ppanel_q_3m", t.unknownPeriod()},
      // Exact comparisons: no trimming, no case folding.
      {"Month_price", t.unknownPeriod()},
      {" month_price", t.unknownPeriod()},
      {"", t.unknownPeriod()},
  };
  // Only digits may follow the quantity prefix: "ppanel_q_12" gives "12" and the month word, while
  // "x", nothing at all and "3m" all fall back to the unknown text.
  for (const auto& c : cases) EXPECT_EQ(orderPeriodText(QString::fromLatin1(c.period)), c.text) << c.period;
}

// Statuses 0 to 4 have a face of their own. 5 and -1 stand for the values on either side, which
// must share the error face.
TEST_F(OrdersTest, EachStatusHasItsTextIconAndColours) {
  struct Case {
    qint64 status;
    OrderStatusFace face;
  };
  const Case cases[] = {
      {0, {"waitingPayment", "pending", "tertiary", "tertiaryContainer"}},
      {1, {"openingService", "sync", "primary", "secondaryContainer"}},
      {2, {"canceled", "cancel", "muted", "surfaceContainerHighest"}},
      {3, {"completed", "check_circle", "primary", "primaryContainer"}},
      {4, {"deduction", "sync", "muted", "secondaryContainer"}},
      {5, {"unknownStatus", "sync", "error", "errorContainer"}},
      {-1, {"unknownStatus", "sync", "error", "errorContainer"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orderStatusFace(c.status), c.face) << c.status;
    // Every text key is in the catalogue.
    EXPECT_FALSE(l10n().text(c.face.textKey).isEmpty()) << c.face.textKey.toStdString();
  }
}

// On a v2board panel a deposit period or type 9 comes first, then the trimmed plan name, and a
// name reading "deposit" in any letter case counts as no name. On a ppanel panel the name comes
// first, and only a blank one falls back to the order type, 1 to 4, before the unknown text.
TEST_F(OrdersTest, TitlesFollowThePanelKind) {
  const auto& t = l10n();
  struct Case {
    const char* what;
    bool ppanel;
    Order order;
    QString title;
  };
  const Case cases[] = {
      {"v2board plan", false, order("a", 0), QStringLiteral("Starter")},
      {"v2board name trimmed", false, order("a", 0, "month_price", "  Pro  "), QStringLiteral("Pro")},
      {"v2board deposit period", false, order("a", 3, "deposit"), t.balanceRecharge()},
      {"v2board type 9 over a name", false, order("a", 3, "month_price", "Starter", 9), t.balanceRecharge()},
      {"v2board plan named deposit", false, order("a", 3, "month_price", "DePoSiT"), t.unknownPlanName()},
      {"v2board blank name", false, order("a", 3, "month_price", "  "), t.unknownPlanName()},
      {"ppanel plan", true, order("a", 0, "ppanel_new"), QStringLiteral("Starter")},
      // A ppanel panel has no deposit rule: the name wins.
      {"ppanel deposit named", true, order("a", 3, "deposit", "Top", 9), QStringLiteral("Top")},
      {"ppanel new", true, order("a", 0, "x", "", 1), t.ppanelOrderTypeNew()},
      {"ppanel renew", true, order("a", 0, "x", " ", 2), t.ppanelOrderTypeRenew()},
      {"ppanel reset", true, order("a", 0, "x", "", 3), t.resetPrice()},
      {"ppanel top-up", true, order("a", 0, "x", "", 4), t.ppanelOrderTypeRecharge()},
      {"ppanel other", true, order("a", 0, "x", "", 7), t.unknownPlanName()},
  };
  for (const auto& c : cases) EXPECT_EQ(orderTitle(c.order, c.ppanel), c.title) << c.what;
}

TEST_F(OrdersTest, PayHandsThePaymentPageTheOrdersNumbersAndPrices) {
  Order o = order("2026000000000042", 0, "quarter_price");
  o.planId = 2;
  o.totalAmount = 1990;
  o.discountAmount = 500;
  QVariantMap props = orderPaymentProps(o);
  EXPECT_EQ(props.value("orderNo").toString(), QStringLiteral("2026000000000042"));
  EXPECT_EQ(props.value("planId").toLongLong(), 2);
  EXPECT_EQ(props.value("period").toString(), QStringLiteral("quarter_price"));
  // The order carries the price after discount, so the original is the sum of both: 1990 + 500 =
  // 2490.
  EXPECT_EQ(props.value("originalPrice").toLongLong(), 2490);
  EXPECT_EQ(props.value("finalPrice").toLongLong(), 1990);
  // A key missing from the map reads as an invalid QVariant, so these two lines check that the key
  // is not set to anything, not even to an empty value.
  EXPECT_FALSE(props.value("ppanelQuantity").isValid());
  EXPECT_FALSE(props.value("couponCode").isValid());
  // Without a discount the original price equals the total.
  o.discountAmount.reset();
  EXPECT_EQ(orderPaymentProps(o).value("originalPrice").toLongLong(), 1990);
}

TEST_F(OrdersTest, DatesAreLocalTimeInSecondsOrMilliseconds) {
  const qint64 seconds = 1735689600;  // 2025-01-01 00:00:00 UTC
  // The expected text goes through local time as well, so the test holds in whatever time zone it
  // runs.
  const QString expected = QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(orderDateText(seconds), expected);
  // The same moment as 1735689600 and as 1735689600000 must give one text; the size of the number
  // decides the unit. Zero, checked next, is a date like the others and not a missing one.
  EXPECT_EQ(orderDateText(seconds * 1000), expected);
  EXPECT_EQ(orderDateText(0), QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// --- The list -----------------------------------------------------------------------

// The panel as the list sees it: answers held until the test releases them.
struct FakeOrders {
  std::vector<Order> list;
  // When set, each fetch is still counted and then throws this.
  std::exception_ptr fetchFailure;
  int fetches = 0;
  std::vector<QString> cancels;
  std::optional<bool> cancelAnswer = true;  // none: the request fails
  QString cancelFailure = QStringLiteral("network down");
  // One resolve releases all the cancels waiting here, which lets a test hold several at once.
  async::Shared<void> cancelGate;
  bool gateCancels = false;
  // A log and not just the last value, so a test can tell a load that reported nothing from one
  // that reported the same number again.
  std::vector<int> unpaidCounts;
  std::vector<shell::NoticeRequest> notices;
  std::vector<QString> copied;
  bool ppanel = false;

  // The functions keep a pointer to this object, so it must outlive the model. The tests declare
  // the panel before the model for that reason.
  OrdersEnv env() {
    OrdersEnv e;
    e.fetchOrders = [this]() -> QCoro::Task<OrderResponse> {
      ++fetches;
      if (fetchFailure) std::rethrow_exception(fetchFailure);
      OrderResponse r;
      // The list is copied when the fetch runs: changing it between two loads changes the next
      // answer only.
      r.data = list;
      co_return r;
    };
    e.cancelOrder = [this](QString tradeNo) -> QCoro::Task<bool> {
      // Noted before the gate, so a cancel that is still waiting already counts as sent.
      cancels.push_back(tradeNo);
      if (gateCancels) co_await cancelGate;
      // Three outcomes: no value throws like a failed request, false is the panel's refusal, true
      // is success.
      if (!cancelAnswer) throw panel::PanelFailure(cancelFailure);
      co_return *cancelAnswer;
    };
    e.ppanelDeclared = [this] { return ppanel; };
    e.copyText = [this](const QString& text) { copied.push_back(text); };
    e.setUnpaidCount = [this](int n) { unpaidCounts.push_back(n); };
    e.notice = [this](shell::NoticeRequest r) { notices.push_back(r); };
    return e;
  }
};

// A row that does not exist gives an invalid QVariant, which reads as false or as empty text. A
// check for true therefore also proves the row is there, while a check for false does not.
QVariant field(OrdersModel& m, int row, const char* key) {
  const auto& rows = m.list()->rows();
  return row < int(rows.size()) ? rows[std::size_t(row)].value(QString::fromLatin1(key)) : QVariant();
}
QString roleText(OrdersModel& m, int row, const char* role) { return field(m, row, role).toString(); }
// Runs the fetch to its end before returning, so the caller can check the list on the next line.
void load(OrdersModel& m, kit::PanelLoader::Ask ask = kit::PanelLoader::Ask::load) { runTask(m.loader()->fetch(ask)); }

TEST_F(OrdersTest, ALoadListsTheOrdersInThePanelsOrderAndCountsTheUnpaid) {
  FakeOrders panel;
  panel.list = {order("a", 0), order("b", 3), order("c", 0)};
  OrdersModel model(panel.env());
  EXPECT_EQ(model.list()->phase(), kit::PanelListModel::Idle);
  model.start();
  // start() only sets the load going, so the test spins the event loop until the answer is in.
  ASSERT_TRUE(test::spinUntil([&] { return model.list()->loaded(); }));
  EXPECT_TRUE(model.list()->error().isEmpty());
  ASSERT_EQ(model.list()->rowCount(), 3);
  EXPECT_EQ(roleText(model, 0, "tradeNo"), QStringLiteral("a"));
  EXPECT_EQ(roleText(model, 2, "tradeNo"), QStringLiteral("c"));
  // Only the waiting orders offer Pay and Cancel.
  EXPECT_TRUE(field(model, 0, "unpaid").toBool());
  EXPECT_FALSE(field(model, 1, "unpaid").toBool());
  EXPECT_TRUE(field(model, 2, "unpaid").toBool());
  // One entry: the load reports its count once, and orders a and c are the two still waiting.
  EXPECT_EQ(panel.unpaidCounts, (std::vector<int>{2}));
  // Paid time only when the panel gives one.
  EXPECT_TRUE(roleText(model, 0, "paidText").isEmpty());
  // The view reads the same through the roles.
  const auto roles = model.list()->roleNames();
  // Row 1 is order b with status 3, read by role name as a view would read it.
  EXPECT_EQ(model.list()->data(model.list()->index(1), roles.key("statusText")).toString(), l10n().completed());
}

// The failure's own words win if it has some. Empty words give way to the general network text,
// and a time-out is replaced by the catalogue's wording although it came with "no answer".
TEST_F(OrdersTest, AFailedLoadNamesWhatFailedThenThePanelsWordsAndAQuietOneChangesNothing) {
  struct Case {
    const char* what;
    std::exception_ptr failure;
    QString shown;
  };
  const Case cases[] = {
      {"the panel's own words", std::make_exception_ptr(panel::PanelFailure(QStringLiteral("服务器错误"))),
       l10n().failedGetOrderInfo() + QStringLiteral(": 服务器错误")},
      {"no words of its own", std::make_exception_ptr(panel::PanelFailure(QString())),
       l10n().failedGetOrderInfo() + QStringLiteral(": ") + l10n().unknownNetworkError()},
      {"a time-out reads as the network's",
       std::make_exception_ptr(Failure(FailureKind::timeout, QStringLiteral("no answer"))),
       l10n().failedGetOrderInfo() + QStringLiteral(": ") + l10n().networkConnectionTimeout()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOrders panel;
    panel.list = {order("a", 0)};
    OrdersModel model(panel.env());
    load(model);
    panel.fetchFailure = c.failure;
    // The silent load fails on purpose: no error text, the card still there, and no second count
    // reported.
    load(model, kit::PanelLoader::Ask::silent);
    EXPECT_TRUE(model.list()->error().isEmpty());
    EXPECT_EQ(model.list()->rowCount(), 1);
    EXPECT_EQ(panel.unpaidCounts, (std::vector<int>{1}));

    // The same failure again, this time from a load that is allowed to show it.
    load(model);
    EXPECT_FALSE(model.list()->loading());
    // One colon between the catalogue's text and the failure.
    EXPECT_EQ(model.list()->error(), c.shown);
    EXPECT_EQ(model.list()->rowCount(), 1) << "the cards stay";
    // Still the single entry from the first load. A failed load must not report 0, since nothing
    // is known about the orders.
    EXPECT_EQ(panel.unpaidCounts.size(), 1u);
  }
}

TEST_F(OrdersTest, AnAnswerForAListAlreadyClosedIsDropped) {
  FakeOrders panel;
  panel.list = {order("a", 0)};
  async::Shared<void> gate;
  OrdersEnv env = panel.env();
  // Copied before the member is replaced; calling env.fetchOrders from inside the new function
  // would make it call itself.
  auto fetch = env.fetchOrders;
  env.fetchOrders = [&, fetch]() -> QCoro::Task<OrderResponse> {
    co_await gate;
    co_return co_await fetch();
  };
  auto model = std::make_unique<OrdersModel>(env);
  model->start();
  // The list goes away while its request waits at the gate, so the answer arrives with no model
  // left to take it.
  model.reset();
  gate.resolve();
  ASSERT_TRUE(test::spinUntil([&] { return panel.fetches == 1; }));
  // Gives anything queued by the late answer its turn; otherwise a count reported one step later
  // would go unnoticed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel.unpaidCounts.empty());
}

TEST_F(OrdersTest, AReloadChangesTheCardsInPlace) {
  FakeOrders panel;
  panel.list = {order("a", 0), order("b", 0)};
  OrdersModel model(panel.env());
  load(model);
  // The spies are attached after the first load, so they see the reload's signals only. A reset
  // would make a view build all its cards again.
  QSignalSpy resets(model.list(), &QAbstractItemModel::modelReset);
  QSignalSpy removed(model.list(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(model.list(), &QAbstractItemModel::dataChanged);
  panel.list = {order("a", 2), order("b", 0)};
  load(model);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(removed.count(), 0);
  // Order b came back identical, so only row 0 may be announced. The first argument of the signal
  // is the index of the first changed row.
  ASSERT_EQ(changed.count(), 1) << "only the cancelled order's card";
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(roleText(model, 0, "statusText"), l10n().canceled());
}

TEST_F(OrdersTest, NoOrdersIsTheEmptyState) {
  FakeOrders panel;
  OrdersModel model(panel.env());
  EXPECT_FALSE(model.list()->empty());  // nothing asked yet
  load(model);
  EXPECT_TRUE(model.list()->empty());
  EXPECT_EQ(model.list()->phase(), kit::PanelListModel::Empty);
  // A load without orders reports 0 and does not stay silent, or an earlier unpaid count would
  // stay on show.
  EXPECT_EQ(panel.unpaidCounts, (std::vector<int>{0}));
}

TEST_F(OrdersTest, CancelPressedTwiceSendsOneRequestThenReloads) {
  FakeOrders panel;
  panel.list = {order("a", 0), order("b", 0)};
  // Holds the cancels open so that the second press falls within the first one's request.
  panel.gateCancels = true;
  OrdersModel model(panel.env());
  load(model);
  model.cancel(QStringLiteral("a"));
  model.cancel(QStringLiteral("a"));
  EXPECT_TRUE(model.cancelling(QStringLiteral("a")));
  EXPECT_TRUE(field(model, 0, "cancelling").toBool());
  // Another order may be cancelled meanwhile.
  model.cancel(QStringLiteral("b"));
  // The guard is kept per order: the repeated press on a is dropped and b still goes out.
  EXPECT_EQ(panel.cancels, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
  // An order the list does not hold is not sent.
  model.cancel(QStringLiteral("zzz"));
  EXPECT_EQ(panel.cancels.size(), 2u);

  // Changed before the gate opens, because the reload that follows each cancel reads the list at
  // that moment.
  panel.list = {order("a", 2), order("b", 2)};
  panel.cancelGate.resolve();
  ASSERT_TRUE(test::spinUntil(
      [&] { return !model.cancelling(QStringLiteral("a")) && !model.cancelling(QStringLiteral("b")); }));
  // Three fetches: the first load and one reload for each of the two cancelled orders.
  ASSERT_TRUE(test::spinUntil([&] { return panel.fetches == 3; }));
  ASSERT_FALSE(panel.notices.empty());
  EXPECT_EQ(panel.notices.front().text, l10n().orderCancelSuccess());
  EXPECT_FALSE(panel.notices.front().error);
  // The reload has its own wait, since the fetch is counted before its answer reaches the rows.
  ASSERT_TRUE(test::spinUntil([&] { return !field(model, 0, "unpaid").toBool(); }));
  EXPECT_FALSE(field(model, 0, "cancelling").toBool());
}

// The panel's answer knows nothing of a cancel still under way. The model has to put the mark back
// on the rebuilt row, or the reload would offer the button again.
TEST_F(OrdersTest, ACancelStillOutKeepsItsMarkThroughAReload) {
  FakeOrders panel;
  panel.list = {order("a", 0)};
  panel.gateCancels = true;
  OrdersModel model(panel.env());
  load(model);
  model.cancel(QStringLiteral("a"));
  load(model);
  EXPECT_TRUE(field(model, 0, "cancelling").toBool());
  panel.cancelGate.resolve();
  ASSERT_TRUE(test::spinUntil([&] { return !field(model, 0, "cancelling").toBool(); }));
}

// A plain refusal shows the fixed text alone. A thrown failure adds its words after a colon, or
// the general network text when it has none.
TEST_F(OrdersTest, ARefusedOrFailedCancelIsToldAndNothingReloads) {
  struct Case {
    std::optional<bool> answer;
    QString failure;
    QString notice;
  };
  const Case cases[] = {
      {false, QString(), l10n().orderCancelFailed()},
      {std::nullopt, QStringLiteral("network down"), l10n().orderCancelFailed() + QStringLiteral(": network down")},
      {std::nullopt, QString(), l10n().orderCancelFailed() + QStringLiteral(": ") + l10n().unknownNetworkError()},
  };
  for (const auto& c : cases) {
    FakeOrders panel;
    panel.list = {order("a", 0)};
    panel.cancelAnswer = c.answer;
    panel.cancelFailure = c.failure;
    OrdersModel model(panel.env());
    load(model);
    // cancelOrder is the awaitable form of cancel, so the whole attempt is over when runTask
    // returns.
    runTask(model.cancelOrder(QStringLiteral("a")));
    // Still the first load's fetch: an order that was not cancelled gives no reason to ask again.
    EXPECT_EQ(panel.fetches, 1);
    ASSERT_EQ(panel.notices.size(), 1u);
    EXPECT_EQ(panel.notices[0].text, c.notice);
    EXPECT_TRUE(panel.notices[0].error);
    // The button is usable again.
    EXPECT_FALSE(model.cancelling(QStringLiteral("a")));
    // The second attempt has to reach the panel. If a failing path left the order marked as
    // cancelling, this call would be dropped and the count would stay at 1.
    runTask(model.cancelOrder(QStringLiteral("a")));
    EXPECT_EQ(panel.cancels.size(), 2u);
  }
}

TEST_F(OrdersTest, PayAndCopyActOnlyOnTheOrdersTheyMayActOn) {
  FakeOrders panel;
  Order a = order("a", 0);
  a.totalAmount = 1990;
  a.discountAmount = 500;
  panel.list = {a, order("b", 3)};
  OrdersModel model(panel.env());
  load(model);
  QSignalSpy payments(&model, &OrdersModel::openPayment);
  // Order b is completed, so Pay is ignored although the list holds it.
  model.pay(QStringLiteral("b"));
  EXPECT_EQ(payments.count(), 0);
  model.pay(QStringLiteral("a"));
  ASSERT_EQ(payments.count(), 1);
  // The signal carries the same map as the free function, here 2490 before and 1990 after the
  // discount.
  EXPECT_EQ(payments[0][0].toMap(), orderPaymentProps(a));

  // Copying has no such limit: it works on the completed order too, and confirms with one notice.
  model.copyTradeNo(QStringLiteral("b"));
  EXPECT_EQ(panel.copied, (std::vector<QString>{QStringLiteral("b")}));
  ASSERT_EQ(panel.notices.size(), 1u);
  EXPECT_EQ(panel.notices[0].text, l10n().copyTradeNo());
}

TEST_F(OrdersTest, RefreshIsQuietWaits300MsAndRunsOneAtATime) {
  // Installed before the model exists and destroyed after it, so the 300 ms wait runs on this
  // clock from start to end.
  ScopedVirtualClock guard;
  VirtualClock& clock = *guard;
  FakeOrders panel;
  panel.list = {order("a", 0)};
  OrdersModel model(panel.env());
  load(model);
  panel.list = {order("a", 0), order("b", 0)};

  model.refresh();
  // The virtual clock has not moved yet, so the fetch itself is not delayed; only the end of busy
  // is.
  ASSERT_TRUE(test::spinUntil([&] { return panel.fetches == 2; }));
  EXPECT_TRUE(model.busy());
  // The list has the new answer at once, without the spinner.
  EXPECT_FALSE(model.list()->loading());
  EXPECT_EQ(model.list()->rowCount(), 2);
  EXPECT_EQ(panel.unpaidCounts.back(), 2);
  // A second refresh meanwhile does nothing.
  model.refresh();
  // A second fetch started by mistake would get its turn here and show in the count.
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.fetches, 2);

  // 299 ms leave the refresh busy, and the single millisecond after that completes the 300.
  clock.advance(299);
  QCoreApplication::processEvents();
  EXPECT_TRUE(model.busy());
  clock.advance(1);
  ASSERT_TRUE(test::spinUntil([&] { return !model.busy(); }));
}

TEST_F(OrdersTest, PricesAndWordsRedrawWhenTheCurrencyOrTheLanguageChanges) {
  FakeOrders panel;
  panel.list = {order("a", 0)};
  std::function<void()> redraw;
  OrdersEnv env = panel.env();
  // Keeps the model's callback so the test can announce a currency change by hand. The empty
  // subscription is enough because nothing real is being watched.
  env.watchCurrency = [&](std::function<void()> f) {
    redraw = std::move(f);
    return state::Subscription();
  };
  OrdersModel model(env);
  load(model);
  ASSERT_TRUE(redraw);
  QSignalSpy changes(model.list(), &QAbstractItemModel::dataChanged);
  // The rows are worked out again, but equal rows must not be announced.
  redraw();
  EXPECT_EQ(changes.count(), 0) << "nothing changed: the symbol is the same";

  AppLocalizations::load(u"zh_CN");
  // No redraw is called here: the model follows a change of language by itself. Status and period
  // text both change, yet one signal covers the row.
  EXPECT_EQ(roleText(model, 0, "statusText"), l10n().waitingPayment());
  EXPECT_EQ(roleText(model, 0, "periodText"), l10n().monthPrice());
  EXPECT_EQ(changes.count(), 1);
  // Puts English back, so the language does not leak into whatever runs next in this process.
  AppLocalizations::load(u"en");
}

// --- The reset-traffic purchase -----------------------------------------------------

SubscribeInfo subscription(std::optional<qint64> expiredAt, qint64 quota, qint64 used, qint64 planId = 3) {
  SubscribeInfo s = SubscribeInfo::empty();
  s.expiredAt = expiredAt;
  s.transferEnable = quota;
  s.u = used / 2;
  // The second half takes the remainder, so odd amounts stay whole: 95 is split into 47 and 48.
  s.d = used - used / 2;
  s.plan.id = planId;
  return s;
}

TEST_F(OrdersTest, TheResetIsOfferedOnlyToALiveDatedSubscriptionLowOnTraffic) {
  const qint64 now = 1735689600000;  // ms
  // The time now is in milliseconds and expiry is in seconds, hence the division. The two dates
  // lie one day ahead and one minute back.
  const qint64 future = now / 1000 + 86400;
  const qint64 past = now / 1000 - 60;
  struct Case {
    const char* what;
    std::optional<SubscribeInfo> info;
    bool offered;
  };
  // The limit is 10 % left, itself included: 90 of 100 used is offered, 89 is not. Usage above the
  // quota counts as low, but a quota of 0 means unlimited and is never offered.
  const Case cases[] = {
      {"5 % left", subscription(future, 100, 95), true},
      {"10 % left", subscription(future, 100, 90), true},
      {"11 % left", subscription(future, 100, 89), false},
      {"used up", subscription(future, 100, 100), true},
      {"over the quota", subscription(future, 100, 130), true},
      {"expiry in milliseconds", subscription(future * 1000, 100, 95), true},
      {"no expiry date", subscription(std::nullopt, 100, 95), false},
      {"expiry 0", subscription(0, 100, 95), false},
      {"expired", subscription(past, 100, 95), false},
      {"unlimited", subscription(future, 0, 95), false},
      {"no plan", subscription(future, 100, 95, 0), false},
      {"no subscription", std::nullopt, false},
  };
  for (const auto& c : cases) {
    // A null pointer stands for having no subscription.
    EXPECT_EQ(shouldShowResetTrafficButton(c.info ? &*c.info : nullptr, now), c.offered) << c.what;
  }
  // Without a time the installed clock's now counts.
  ScopedVirtualClock guard;
  // The expiry is a fixed moment, so the outcome depends on the virtual clock and not on the date
  // of the machine.
  EXPECT_TRUE(shouldShowResetTrafficButton(std::optional<SubscribeInfo>(subscription(future, 100, 95))));
}

// The Chinese sentences must be found with the English catalogue loaded, because a panel answers
// in its own language. The catalogue's own words count as well, but only in their exact letter
// case.
TEST_F(OrdersTest, PendingOrderTextsAreFoundCaseSensitivelyAnywhere) {
  const auto& t = l10n();
  struct Case {
    QString text;
    bool pending;
  };
  const Case cases[] = {
      {QStringLiteral("您有未付款的订单，请先支付或取消"), true},
      {QStringLiteral("您有开通中的订单，请稍后再试"), true},
      {QStringLiteral("Order is ") + t.orderUnpaid() + QStringLiteral(" yet"), true},
      {QStringLiteral("x") + t.openingService(), true},
      {t.orderUnpaid().toLower(), false},
      {t.openingService().toUpper(), false},
      {QStringLiteral("当前商品已售罄"), false},
      {QString(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(panel::messageIndicatesPendingOrder(c.text), c.pending) << c.text.toStdString();
}

// The purchase's world: what it showed, asked and opened.
struct FakeReset {
  // No value means the dialog was dismissed, which is kept apart from an answer of false.
  std::optional<bool> confirmAnswer = true;
  int confirms = 0;
  // Shown and hidden are counted separately, so a loading cover that is never taken away shows up
  // as a difference.
  int loadingShown = 0;
  int loadingHidden = 0;
  std::vector<qint64> detailAsks;
  std::optional<PlanDetail> detail;  // none: the fetch never answers
  std::vector<std::pair<qint64, QString>> orders;
  // An empty string still is a refusal, just one without words; only no value lets the order
  // through.
  std::optional<QString> orderRefusal;
  std::vector<shell::NoticeRequest> notices;
  bool pressNoticeAction = false;
  std::vector<QVariantMap> payments;
  int ordersOpened = 0;
  // Nothing resolves this, so a fetch that awaits it hangs until the purchase gives up by itself.
  async::Shared<PlanDetail> never;

  ResetTrafficEnv env() {
    ResetTrafficEnv e;
    e.confirm = [this]() -> QCoro::Task<std::optional<bool>> {
      ++confirms;
      co_return confirmAnswer;
    };
    // Counts the end on both ways out. The rethrow matters: the purchase has to receive the
    // failure to turn it into a notice.
    e.whileLoading = [this](std::function<QCoro::Task<>()> work) -> QCoro::Task<> {
      ++loadingShown;
      try {
        co_await work();
      } catch (...) {
        ++loadingHidden;
        throw;
      }
      ++loadingHidden;
    };
    e.fetchPlanDetail = [this](qint64 id) -> QCoro::Task<PlanDetail> {
      detailAsks.push_back(id);
      if (!detail) co_return co_await never;
      co_return *detail;
    };
    e.createOrder = [this](qint64 id, QString period) -> QCoro::Task<QString> {
      orders.emplace_back(id, period);
      if (orderRefusal) throw panel::PanelFailure(*orderRefusal);
      co_return QStringLiteral("2026000000000077");
    };
    e.notice = [this](shell::NoticeRequest r) -> QCoro::Task<bool> {
      notices.push_back(r);
      // A notice without an action label has no button, so it cannot be pressed even when the test
      // asks for it.
      co_return pressNoticeAction && !r.actionLabel.isEmpty();
    };
    e.openPayment = [this](QObject*, QVariantMap props) -> QCoro::Task<> {
      payments.push_back(props);
      co_return;
    };
    e.openOrders = [this](QObject*) { ++ordersOpened; };
    return e;
  }
};

// Leaves the other prices unset, so the amount on the payment page can only come from the reset
// price.
PlanDetail detailWithReset(std::optional<qint64> price) {
  PlanDetail d;
  d.id = 3;
  d.name = QStringLiteral("Pro");
  d.resetPrice = price;
  return d;
}

TEST_F(OrdersTest, ConfirmedResetOrdersTheResetAndOpensThePaymentPageAtItsPrice) {
  FakeReset world;
  world.detail = detailWithReset(500);
  // Stands for the page the purchase starts from; the purchase opens nothing once this object is
  // gone.
  QObject from;
  runTask(startResetTrafficPurchase(&from, 3, world.env()));
  EXPECT_EQ(world.detailAsks, (std::vector<qint64>{3}));
  ASSERT_EQ(world.orders.size(), 1u);
  // The period key is what makes this a reset and not a new order for plan 3.
  EXPECT_EQ(world.orders[0], std::make_pair(qint64(3), QStringLiteral("reset_price")));
  EXPECT_EQ(world.loadingShown, 1);
  EXPECT_EQ(world.loadingHidden, 1);
  ASSERT_EQ(world.payments.size(), 1u);
  const QVariantMap& p = world.payments[0];
  EXPECT_EQ(p.value("orderNo").toString(), QStringLiteral("2026000000000077"));
  EXPECT_EQ(p.value("planId").toLongLong(), 3);
  EXPECT_EQ(p.value("period").toString(), QStringLiteral("reset_price"));
  // There is no discount on a reset, so both prices are the plan's 500.
  EXPECT_EQ(p.value("originalPrice").toLongLong(), 500);
  EXPECT_EQ(p.value("finalPrice").toLongLong(), 500);
  EXPECT_FALSE(p.value("couponCode").isValid());
  EXPECT_TRUE(world.notices.empty());
}

// The order of the steps shows in the counts. An unusable plan number ends things before the
// dialog, with 0 confirms, and a refused or dismissed dialog ends them before the first request.
TEST_F(OrdersTest, NoPlanOrNoConfirmationAsksThePanelNothing) {
  struct Case {
    const char* what;
    qint64 planId;
    std::optional<bool> answer;
    int confirms;
  };
  const Case cases[] = {
      {"plan 0", 0, true, 0},
      {"negative plan", -2, true, 0},
      {"cancel", 3, false, 1},
      {"dismissed", 3, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    FakeReset world;
    world.detail = detailWithReset(500);
    world.confirmAnswer = c.answer;
    QObject from;
    runTask(startResetTrafficPurchase(&from, c.planId, world.env()));
    EXPECT_EQ(world.confirms, c.confirms) << c.what;
    EXPECT_TRUE(world.detailAsks.empty()) << c.what;
    EXPECT_EQ(world.loadingShown, 0) << c.what;
    EXPECT_TRUE(world.payments.empty()) << c.what;
  }
}

// No price, 0 and a negative price are treated alike: the detail did arrive, but it holds nothing
// that could be ordered.
TEST_F(OrdersTest, AMissingOrTooLowResetPriceIsToldWithoutAnOrder) {
  for (const std::optional<qint64> price :
       {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-5)}) {
    FakeReset world;
    world.detail = detailWithReset(price);
    QObject from;
    runTask(startResetTrafficPurchase(&from, 3, world.env()));
    EXPECT_TRUE(world.orders.empty());
    // The loading cover must be gone by the time the notice is shown, even though the purchase
    // stops halfway.
    EXPECT_EQ(world.loadingHidden, 1);
    ASSERT_EQ(world.notices.size(), 1u);
    EXPECT_EQ(world.notices[0].text, l10n().getPlanDetailFailed());
    EXPECT_TRUE(world.notices[0].actionLabel.isEmpty());
    EXPECT_FALSE(world.notices[0].sticky);
    EXPECT_TRUE(world.notices[0].error);
    EXPECT_TRUE(world.payments.empty());
  }
}

TEST_F(OrdersTest, ADetailThatNeverComesEndsAfter30Seconds) {
  // Installed before the purchase starts, so its time limit is measured on this clock.
  ScopedVirtualClock guard;
  FakeReset world;  // no detail: the fetch hangs
  QObject from;
  bool done = false;
  auto run = [&]() -> QCoro::Task<> {
    co_await startResetTrafficPurchase(&from, 3, world.env());
    done = true;
  };
  // The task is kept in a variable and not awaited, since the test has to move the clock while the
  // purchase hangs.
  auto running = run();
  // The coroutine runs at once up to its first real wait, so the detail has already been asked for
  // here.
  ASSERT_EQ(world.detailAsks.size(), 1u);
  (*guard).advance(kResetDetailLimitMs - 1);
  // One millisecond before the limit: a timer that fired early would get its turn here and fail
  // the next two checks.
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  EXPECT_EQ(world.loadingHidden, 0);
  (*guard).advance(1);
  ASSERT_TRUE(test::spinUntil([&] { return done; }));
  EXPECT_EQ(world.loadingHidden, 1);
  ASSERT_EQ(world.notices.size(), 1u);
  // A time-out has its own text, unlike the detail failure shown for a missing price.
  EXPECT_EQ(world.notices[0].text, l10n().requestTimeout());
  EXPECT_TRUE(world.orders.empty());
}

TEST_F(OrdersTest, APendingOrderRefusalOffersTheOrdersListAndStays) {
  struct Case {
    QString refusal;
    bool pending;
    QString shown;
  };
  const Case cases[] = {
      {QStringLiteral("您有未付款的订单，请先支付或取消"), true, QStringLiteral("您有未付款的订单，请先支付或取消")},
      {QStringLiteral("您有开通中的订单"), true, QStringLiteral("您有开通中的订单")},
      {QStringLiteral("当前商品已售罄"), false, QStringLiteral("当前商品已售罄")},
      // A refusal without words of its own reads as the plan detail's failure.
      {QString(), false, l10n().getPlanDetailFailed()},
  };
  for (const auto& c : cases) {
    FakeReset world;
    world.detail = detailWithReset(500);
    world.orderRefusal = c.refusal;
    // The action is pressed in each case, but only a pending order gives the notice a label. The
    // other refusals must therefore leave the orders list closed.
    world.pressNoticeAction = true;
    QObject from;
    runTask(startResetTrafficPurchase(&from, 3, world.env()));
    EXPECT_EQ(world.loadingHidden, 1);
    ASSERT_EQ(world.notices.size(), 1u);
    EXPECT_EQ(world.notices[0].text, c.shown);
    EXPECT_EQ(world.notices[0].actionLabel, c.pending ? l10n().orders() : QString());
    // Only the notice with a way out stays on screen; the others go by themselves.
    EXPECT_EQ(world.notices[0].sticky, c.pending);
    EXPECT_EQ(world.ordersOpened, c.pending ? 1 : 0);
    EXPECT_TRUE(world.payments.empty());
  }
}

TEST_F(OrdersTest, APageGoneDuringTheRequestsOpensNothingButTheLoadingStillEnds) {
  FakeReset world;
  world.detail = detailWithReset(500);
  async::Shared<void> gate;
  ResetTrafficEnv env = world.env();
  // The original is copied first, so the delayed version can hand over to it without calling
  // itself.
  auto create = env.createOrder;
  env.createOrder = [&, create](qint64 id, QString period) -> QCoro::Task<QString> {
    co_await gate;
    co_return co_await create(id, std::move(period));
  };
  auto from = std::make_unique<QObject>();
  bool done = false;
  auto run = [&]() -> QCoro::Task<> {
    // The raw pointer is read when run() starts, while the page still exists.
    co_await startResetTrafficPurchase(from.get(), 3, env);
    done = true;
  };
  auto running = run();
  EXPECT_EQ(world.loadingShown, 1);
  // The page goes while the order request waits at the gate, so its answer finds no page to return
  // to.
  from.reset();
  gate.resolve();
  ASSERT_TRUE(test::spinUntil([&] { return done; }));
  // The loading cover does not belong to the page, so it has to end even though the page is gone.
  EXPECT_EQ(world.loadingHidden, 1);
  EXPECT_TRUE(world.payments.empty());
  // No notice either, because there is no page left to show it for.
  EXPECT_TRUE(world.notices.empty());
}

}  // namespace
}  // namespace qor::shop
