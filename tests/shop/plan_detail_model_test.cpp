// The plan detail page's model without a window, over a recording stand-in for the
// panel: the coupon check, the previews of the tiers, the purchase and what it hands
// to the payment page, the pending-order notice, and the refresh guard.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "base/async.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "shop/plan_detail_model.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

using test::runTask;

// The panel as the page sees it: answers held until the test releases them.
struct FakePanel {
  // Codes as the model sent them, kept before the answer is given, so a refused check is recorded
  // too.
  std::vector<QString> couponChecks;
  std::optional<Json> couponAnswer;                                 // none: refused
  std::map<qint64, std::optional<panel::PpanelOrderPre>> previews;  // by quantity; none: refused
  // One entry for each tier asked, with the coupon code sent along: opening a three-tier plan
  // gives three, and a coupon check adds three more.
  std::vector<std::pair<std::optional<QString>, qint64>> previewAsks;
  std::vector<std::tuple<qint64, QString, std::optional<QString>>> orders;
  std::optional<QString> orderRefusal;
  async::Shared<void> orderGate;  // the order answers once resolved
  // While false, createOrder never touches orderGate and answers without waiting.
  bool gateOrders = false;
  int subscriptionFetches = 0;
  std::vector<shell::NoticeRequest> notices;
  // Plays the user pressing the notice's button; the notice call then returns true, but only when
  // the notice has a label to press.
  bool pressNoticeAction = false;
  bool ppanel = false;
  std::optional<SubscribeInfo> subscription = SubscribeInfo::empty();

  // The lambdas capture this panel by pointer and read its fields when called. A test can
  // therefore change the answers between two calls on the same model, and the panel has to outlive
  // the model that holds the environment.
  PlanDetailEnv env() {
    PlanDetailEnv e;
    e.checkCoupon = [this](QString code, qint64) -> QCoro::Task<Json> {
      couponChecks.push_back(code);
      if (!couponAnswer) throw panel::PanelFailure(QStringLiteral("优惠券无效"));
      co_return *couponAnswer;
    };
    e.previewOrder = [this](std::optional<QString> code, qint64 quantity,
                            qint64) -> QCoro::Task<panel::PpanelOrderPre> {
      previewAsks.emplace_back(code, quantity);
      // A quantity missing from the map and one mapped to nullopt are refused alike, so a test can
      // fail a single tier and let the others answer.
      const auto it = previews.find(quantity);
      if (it == previews.end() || !it->second) throw panel::PanelFailure(QStringLiteral("refused"));
      co_return *it->second;
    };
    e.createOrder = [this](qint64 plan, QString period, std::optional<QString> coupon) -> QCoro::Task<QString> {
      // Recorded before the gate, so a test can count the orders asked for while the answer is
      // still held back.
      orders.emplace_back(plan, period, coupon);
      if (gateOrders) co_await orderGate;
      // Read only after the gate has opened, so a refusal set while the order waits still takes
      // effect.
      if (orderRefusal) throw panel::PanelFailure(*orderRefusal);
      co_return QStringLiteral("2026000000000042");
    };
    e.fetchSubscribeInfo = [this]() -> QCoro::Task<> {
      ++subscriptionFetches;
      co_return;
    };
    e.subscribeInfo = [this] { return subscription; };
    e.hasToken = [] { return true; };
    e.ppanelDeclared = [this] { return ppanel; };
    e.renewalNoticeOn = [] { return false; };
    e.notice = [this](shell::NoticeRequest r) -> QCoro::Task<bool> {
      notices.push_back(r);
      co_return pressNoticeAction && !r.actionLabel.isEmpty();
    };
    return e;
  }
};

// Prices are in hundredths of the currency unit: 2700 for the quarter is 27.00. No billing options
// are set, so the period names such as quarter_price select among these fields.
PlanDetail starter() {
  PlanDetail d;
  d.id = 1;
  d.name = QStringLiteral("Starter");
  d.monthPrice = 1000;
  d.quarterPrice = 2700;
  d.yearPrice = 9600;
  return d;
}

// Each tier starts at 1000 a month with no discount, so a price such as 2800 for three months,
// where the tier itself says 3000, can only have come from a preview.
PlanDetail tiered() {
  PlanDetail d = starter();
  std::vector<PlanBillingOption> tiers;
  for (const qint64 q : {1, 3, 12}) {
    PlanBillingOption o;
    o.quantity = q;
    o.months = q;
    o.price = 1000 * q;
    o.type = QStringLiteral("ppanel_q_%1").arg(q);
    tiers.push_back(o);
  }
  d.billingOptions = tiers;
  return d;
}

// The amount is the figure to be paid and the one a tier shows as its price; price is the sum
// before any reduction.
panel::PpanelOrderPre pre(qint64 price, qint64 amount) {
  panel::PpanelOrderPre p;
  p.price = price;
  p.amount = amount;
  return p;
}

class PlanDetailModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLocalizations::load(u"en");
    // The symbol is reached through the class and not through an object, so it is reset here to
    // keep the sums expected with ¥ independent of the tests run before.
    panel::CurrencySymbolState::resetForTests();
  }
  // Returns once the start has run to its end, so the first previews are already in. The ppanel
  // flag and the previews must therefore be set on the panel before this call. An empty period
  // leaves the model's own selection alone.
  std::unique_ptr<PlanDetailModel> open(const PlanDetail& d, const QString& period = {}) {
    auto m = std::make_unique<PlanDetailModel>(panelFake.env());
    m->setDetail(d);
    if (!period.isEmpty()) m->setPeriodType(period);
    runTask(m->runStart());
    return m;
  }
  FakePanel panelFake;
};

TEST_F(PlanDetailModelTest, ACouponIsRefusedWithTheFixedTextThenApplied) {
  auto m = open(starter(), QStringLiteral("quarter_price"));
  ASSERT_EQ(m->selected()->type, QStringLiteral("quarter_price"));

  // Nothing typed: the field says so and nothing is asked.
  m->setCouponInput(QStringLiteral("   "));
  EXPECT_FALSE(m->checkEnabled());
  // Called although the button is disabled: the model has to guard the empty code itself.
  runTask(m->runCheckCoupon());
  EXPECT_EQ(m->couponError(), l10n().couponCodeInput());
  EXPECT_TRUE(panelFake.couponChecks.empty());

  m->setCouponInput(QStringLiteral(" FLAT500 "));
  EXPECT_TRUE(m->checkEnabled());
  runTask(m->runCheckCoupon());
  // The spaces typed around the code are gone by the time the panel is asked.
  EXPECT_EQ(panelFake.couponChecks, (std::vector<QString>{QStringLiteral("FLAT500")}));
  EXPECT_EQ(m->couponError(), l10n().checkCouponFailed());  // not the panel's own text
  EXPECT_FALSE(m->couponApplied());

  panelFake.couponAnswer = Json::parse(R"({"code":"SAVE10","name":"Ten off","type":2,"value":10})");
  m->setCouponInput(QStringLiteral("SAVE10"));
  runTask(m->runCheckCoupon());
  ASSERT_TRUE(m->couponApplied());
  EXPECT_TRUE(m->couponError().isEmpty());
  // Ten percent off is worded as nine tenths of the price.
  EXPECT_EQ(m->couponDescription(), QStringLiteral("9折"));
  // The last row is the sum to pay: 2700 less 10 percent is 2430, shown as 24.30.
  EXPECT_EQ(m->summaryRows().back().toMap().value(QStringLiteral("value")).toString(), QStringLiteral("¥24.30"));
  // Editing the field later leaves the applied coupon alone.
  m->setCouponInput(QStringLiteral("OTHER"));
  EXPECT_TRUE(m->couponApplied());

  // A new check drops it first; refused, it stays dropped.
  panelFake.couponAnswer.reset();
  runTask(m->runCheckCoupon());
  EXPECT_FALSE(m->couponApplied());
}

TEST_F(PlanDetailModelTest, TiersTakeTheirPreviewsAndAFailedOneKeepsItsOlderPrice) {
  panelFake.ppanel = true;
  panelFake.previews = {{1, pre(1000, 950)}, {3, pre(3000, 2800)}, {12, pre(12000, 9000)}};
  auto m = open(tiered(), QStringLiteral("ppanel_q_3"));
  ASSERT_TRUE(m->inPreviewMode());
  EXPECT_EQ(panelFake.previewAsks.size(), 3u);
  ASSERT_EQ(m->selected()->type, QStringLiteral("ppanel_q_3"));
  EXPECT_EQ(m->selected()->price, 2800);  // the selection carries the previewed price

  // With a coupon: asked again with its code; the quarter's preview is refused and
  // keeps the one it had, the others take their new ones.
  panelFake.couponAnswer = Json::parse(R"({"code":"SAVE10","type":2,"value":10})");
  panelFake.previews = {{1, pre(1000, 900)}, {3, std::nullopt}, {12, pre(12000, 8100)}};
  m->setCouponInput(QStringLiteral("SAVE10"));
  runTask(m->runCheckCoupon());
  ASSERT_EQ(panelFake.previewAsks.size(), 6u);
  EXPECT_EQ(panelFake.previewAsks.back().first, QStringLiteral("SAVE10"));
  const auto options = m->options();
  EXPECT_EQ(options[0].price, 900);
  // The refused tier stays at 2800 from the first round; it falls back neither to its listed 3000
  // nor to a price the model worked out from the coupon.
  EXPECT_EQ(options[1].price, 2800);
  EXPECT_EQ(options[2].price, 8100);
  // The refused tier is included: a failure has to end its loading state as well.
  for (const auto& o : options) EXPECT_FALSE(o.isPreLoading);
  // In preview mode the preview's amount is what is paid, the coupon already in it.
  EXPECT_EQ(m->summaryRows().back().toMap().value(QStringLiteral("value")).toString(), QStringLiteral("¥28.00"));
}

TEST_F(PlanDetailModelTest, BuyCreatesTheOrderAndHandsPlanPeriodAndCouponToThePaymentPage) {
  panelFake.couponAnswer = Json::parse(R"({"code":"SAVE10","type":2,"value":10})");
  auto m = open(starter(), QStringLiteral("year_price"));
  m->setCouponInput(QStringLiteral("SAVE10"));
  runTask(m->runCheckCoupon());
  QSignalSpy payment(m.get(), &PlanDetailModel::openPayment);

  panelFake.gateOrders = true;
  // Runs the purchase up to the closed gate and returns, which is why buying() can be checked on
  // the next line.
  async::spawn([&m]() -> QCoro::Task<> { co_await m->runBuyNow(); });
  EXPECT_TRUE(m->buying());
  EXPECT_FALSE(m->buyEnabled());
  // This could not finish if the second call also waited for an order, since the gate is still
  // closed.
  runTask(m->runBuyNow());  // a second press while the first runs does nothing
  EXPECT_EQ(panelFake.orders.size(), 1u);
  panelFake.orderGate.resolve();
  ASSERT_TRUE(test::spinUntil([&] { return payment.count() == 1; }, 2000));
  EXPECT_EQ(panelFake.orders[0],
            std::make_tuple(qint64(1), QStringLiteral("year_price"), std::optional<QString>(QStringLiteral("SAVE10"))));
  const QVariantMap props = payment.at(0).at(0).toMap();
  EXPECT_EQ(props.value(QStringLiteral("orderNo")).toString(), QStringLiteral("2026000000000042"));
  EXPECT_EQ(props.value(QStringLiteral("planId")).toLongLong(), 1);
  EXPECT_EQ(props.value(QStringLiteral("period")).toString(), QStringLiteral("year_price"));
  EXPECT_EQ(props.value(QStringLiteral("couponCode")).toString(), QStringLiteral("SAVE10"));
  EXPECT_EQ(props.value(QStringLiteral("originalPrice")).toLongLong(), 9600);
  // 9600 less 10 percent, 960, leaves 8640.
  EXPECT_EQ(props.value(QStringLiteral("finalPrice")).toLongLong(), 8640);
  // An invalid value means the key is absent, not that the quantity is zero.
  EXPECT_FALSE(props.value(QStringLiteral("ppanelQuantity")).isValid());
  EXPECT_FALSE(m->buying());
}

TEST_F(PlanDetailModelTest, OnAPpanelPanelBuyMakesNoOrderAndCarriesTheQuantity) {
  panelFake.ppanel = true;
  panelFake.previews = {{1, pre(1000, 1000)}, {3, pre(3000, 2700)}, {12, pre(12000, 9600)}};
  auto m = open(tiered(), QStringLiteral("ppanel_q_12"));
  QSignalSpy payment(m.get(), &PlanDetailModel::openPayment);
  runTask(m->runBuyNow());
  // The order number handed over is empty for the same reason: no order exists yet when the
  // payment page opens.
  EXPECT_TRUE(panelFake.orders.empty());
  ASSERT_EQ(payment.count(), 1);
  const QVariantMap props = payment.at(0).at(0).toMap();
  EXPECT_TRUE(props.value(QStringLiteral("orderNo")).toString().isEmpty());
  EXPECT_EQ(props.value(QStringLiteral("ppanelQuantity")).toLongLong(), 12);
  EXPECT_EQ(props.value(QStringLiteral("originalPrice")).toLongLong(), 12000);
  // The final price is the amount previewed for twelve months, 9600, against 12000 before the
  // reduction.
  EXPECT_EQ(props.value(QStringLiteral("finalPrice")).toLongLong(), 9600);
  EXPECT_FALSE(props.value(QStringLiteral("couponCode")).isValid());
}

TEST_F(PlanDetailModelTest, ARefusedOrderIsToldAndAPendingOneOffersTheOrders) {
  struct Case {
    const char* refusal;
    bool offersOrders;
  };
  // Both refusals arrive as the same exception type, so the text alone tells a pending order from
  // another failure.
  for (const Case c : {Case{"您有未付款的订单，请先支付或取消", true}, Case{"网络错误", false}}) {
    SCOPED_TRACE(c.refusal);
    panelFake.notices.clear();
    panelFake.orderRefusal = QString::fromUtf8(c.refusal);
    // Set for both cases: the network error has no action label, so its notice returns false and
    // the orders page stays closed.
    panelFake.pressNoticeAction = true;
    auto m = open(starter());
    QSignalSpy payment(m.get(), &PlanDetailModel::openPayment);
    QSignalSpy orders(m.get(), &PlanDetailModel::openOrders);
    runTask(m->runBuyNow());
    EXPECT_EQ(payment.count(), 0);
    ASSERT_EQ(panelFake.notices.size(), 1u);
    EXPECT_EQ(panelFake.notices[0].text, QString::fromUtf8(c.refusal));  // unchanged
    EXPECT_TRUE(panelFake.notices[0].error);
    EXPECT_EQ(panelFake.notices[0].sticky, c.offersOrders);
    EXPECT_EQ(panelFake.notices[0].actionLabel, c.offersOrders ? l10n().orders() : QString());
    EXPECT_EQ(orders.count(), c.offersOrders ? 1 : 0);
    // A refusal must release the buying state too, or the button would stay disabled.
    EXPECT_FALSE(m->buying());
  }
}

// The model is destroyed while its purchase waits at the gate. When the order answers after that,
// the rest of the purchase may neither emit a signal nor show a notice.
TEST_F(PlanDetailModelTest, APageClosedWhileTheOrderIsMadeOpensNothing) {
  auto m = open(starter());
  panelFake.gateOrders = true;
  int opened = 0;
  QObject::connect(m.get(), &PlanDetailModel::openPayment, [&opened] { ++opened; });
  async::spawn([model = m.get()]() -> QCoro::Task<> { co_await model->runBuyNow(); });
  m.reset();
  panelFake.orderGate.resolve();
  // The condition is never true, so this spins for the full 50 ms and gives the resumed purchase
  // time to act; without it the zero below would prove nothing.
  test::spinUntil([] { return false; }, 50);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(panelFake.notices.empty());
}

TEST_F(PlanDetailModelTest, RefreshWaitsOneAndAHalfSecondsAfterASuccess) {
  // Declared before the model, so virtual time is in place when the model is made and remains
  // until it is gone.
  ScopedVirtualClock clock;
  auto m = open(starter());
  runTask(m->runRefresh());
  EXPECT_EQ(panelFake.subscriptionFetches, 1);
  ASSERT_EQ(panelFake.notices.back().text, l10n().refreshSuccess());
  clock->advance(1200);
  runTask(m->runRefresh());
  EXPECT_EQ(panelFake.subscriptionFetches, 1);
  // 300 ms of the 1500 are left, which in whole seconds is 0.
  EXPECT_EQ(panelFake.notices.back().text, l10n().pleaseWaitSeconds(0));
  // 1200 and 300 make exactly 1500, and the limit itself already lets the refresh through. It also
  // shows that the refused press did not start the wait again.
  clock->advance(300);
  runTask(m->runRefresh());
  EXPECT_EQ(panelFake.subscriptionFetches, 2);
}

}  // namespace
}  // namespace qor::shop
