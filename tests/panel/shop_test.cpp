// The shop operations against the test panel in both dialects: plans and their
// prices, the catalogue cache per language, orders from creation to cancel,
// pending-order refusals, checkout by QR code, link and HTML, payment methods with
// fees, top-up, gift cards, next period, invitations, commissions, withdrawal,
// transfer and check-in, an expired session, and what the panel received.

#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/ppanel_shop.h"
#include "panel/session.h"
#include "panel/shop_adapters.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

using testing::Dialect;

// Runs each test once per dialect against its own panel process. A test calls the client, then
// checks three things where they apply: the value returned, the request the panel recorded, and
// the panel's own state afterwards. `ppanel()` and `path()` hide the differences in names and
// prefixes.
class Shop : public ::testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override { signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")); }
  // The locale is set through a free function and so outlives the fixture. Without this reset, the
  // catalogue test would leave Chinese active for later tests in the same process.
  void TearDown() override { lang::setCurrentLocaleName(QStringLiteral("en_US")); }

  bool ppanel() const { return QString::fromUtf8(GetParam().name) == QLatin1String("ppanel"); }
  QString path(const char* p) const { return QString::fromUtf8(GetParam().prefix) + QString::fromUtf8(p); }

  // Publishes a configuration for this dialect, starts a new client environment from it and signs
  // in. Tests call it again to change account or configuration. The panel process is kept, so
  // balances and orders carry over from one sign-in to the next.
  void signIn(const QString& email, const QString& password, const Json& extraDocument = Json::object()) {
    Json doc = testing::remoteDocument({panel.origin()}, QString::fromUtf8(GetParam().name));
    // Keys in the extra document replace those of the default one, which is how a test selects
    // another gift-card endpoint.
    doc.update(extraDocument);
    panel.putObject(QStringLiteral("config/shop.json"), doc);
    // The old environment must be gone before the next one is built. Assigning directly would
    // construct the new one first and destroy the old one after it.
    env.reset();
    env = std::make_unique<PanelEnvironment>(
        std::vector<QString>{panel.origin() + QStringLiteral("/oss/config/shop.json")}, panel.origin());
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(ApiService::instance().login(email, password));
    token = ApiService::instance().token().value_or(QString());
    // Drops the availability and login requests, so that counts in a test start from its own first
    // call.
    panel.control("DELETE", QStringLiteral("/_control/requests"));
  }

  // The one request the panel received at a path, with the session's token on it.
  Json only(const char* p) {
    // Fails unless exactly one request reached the path, so a test that calls an operation twice
    // must clear the recorded requests in between. The empty object returned for no request avoids
    // calling back() on an empty list.
    const Json received = panel.requests(path(p));
    EXPECT_EQ(received.size(), 1u) << p;
    if (received.empty()) return Json::object();
    EXPECT_EQ(received.back()["headers"].value("authorization", std::string()), toStd(token)) << p;
    return received.back();
  }
  static Json jsonBody(const Json& request) { return Json::parse(request["body"].get<std::string>()); }
  static QString formBody(const Json& request) { return toQString(request["body"].get<std::string>()); }
  // Asks the panel for its own records, so a check on a balance does not depend on the client code
  // under test.
  Json state() { return panel.control("GET", QStringLiteral("/_control/shop/state")); }
  void setStatus(const QString& tradeNo, int status) {
    panel.control("POST", QStringLiteral("/_control/shop/order-status"),
                  QByteArray::fromStdString(Json{{"trade_no", toStd(tradeNo)}, {"status", status}}.dump()));
  }

  // Returns the failure's text, or a marker that matches no real message. An operation that
  // wrongly succeeds therefore shows up as "<no failure>" in the comparison.
  template <class T>
  QString failureOf(QCoro::Task<T> task) {
    auto r = testing::start(std::move(task));
    EXPECT_TRUE(testing::pumpUntil([&] { return r.done(); }));
    return r.error() ? testing::failureMessage(r.error()) : QStringLiteral("<no failure>");
  }

  // Declared before the environment so that it is destroyed after it, since the environment points
  // at this process.
  TestPanelProcess panel{QString::fromUtf8(GetParam().name)};
  std::unique_ptr<PanelEnvironment> env;
  static ApiService& api() { return ApiService::instance(); }
  QString token;
};

INSTANTIATE_TEST_SUITE_P(Dialects, Shop, ::testing::Values(Dialect{"v2board", "/api/v1/"}, Dialect{"ppanel", "/v1/"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<qint64> idsOf(const PlanResponse& r) {
  std::vector<qint64> ids;
  for (const auto& p : r.data) ids.push_back(p.id);
  return ids;
}

// The two dialects differ in where prices come from: v2board sends a price per period, while the
// ppanel prices are computed from a unit price and its tiers.
TEST_P(Shop, PlanListAndPrices) {
  const PlanResponse plans = testing::await(api().fetchPlans());
  const Json request = only(ppanel() ? "public/subscribe/list" : "user/plan/fetch");
  EXPECT_EQ(request["method"], "GET");
  if (!ppanel()) {
    EXPECT_EQ(idsOf(plans), (std::vector<qint64>{1, 2, 3, 4}));  // the hidden plan is not offered
    EXPECT_EQ(plans.data[0].quarterPrice, 2700);
    EXPECT_EQ(plans.data[1].threeYearPrice, 50000);
    EXPECT_EQ(plans.data[2].onetimePrice, 30000);
    EXPECT_EQ(plans.data[3].capacityLimit, 0);  // sold out
    // In this dialect a plan's detail is a request of its own to the same path with an id, so
    // `only` could no longer be used for it.
    const PlanDetail pro = testing::await(api().fetchPlanDetail(2));
    EXPECT_EQ(pro.twoYearPrice, 36000);
    EXPECT_EQ(panel.requests(path("user/plan/fetch")).back()["query"], "id=2");
    return;
  }
  EXPECT_EQ(request["query"], "language=en-US");
  // Sorted by `sort`, stable; the hidden row is left out.
  EXPECT_EQ(idsOf(plans), (std::vector<qint64>{2, 1, 6, 3, 4}));
  const Plan& annual = plans.data[0];
  const Plan& starter = plans.data[1];
  EXPECT_EQ(starter.name, QStringLiteral("Starter"));
  // Derived from 1000 a month with tiers at 3 and 12 months: 3000 less 10% is 2700, and 12000 less
  // 20% is 9600. The other periods have no tier of their own length and stay at the plain
  // multiple.
  EXPECT_EQ((std::vector<std::optional<qint64>>{starter.monthPrice, starter.quarterPrice, starter.halfYearPrice,
                                                starter.yearPrice, starter.twoYearPrice, starter.threeYearPrice}),
            (std::vector<std::optional<qint64>>{1000, 2700, 6000, 9600, 24000, 36000}));
  EXPECT_EQ(starter.resetPrice, 500);
  EXPECT_EQ(starter.capacityLimit, std::nullopt);
  // The yearly tier of one unit matches twelve months, so the price is 9600 × 12 at 90%, which is
  // 103680.
  EXPECT_EQ(annual.yearPrice, 9600 * 12 * 9 / 10);
  EXPECT_EQ(plans.data[2].monthPrice, 0);  // free row
  EXPECT_EQ(plans.data[4].capacityLimit, 0);

  const PlanDetail detail = testing::await(api().fetchPlanDetail(1));
  // ASSERT is needed here because the next line dereferences the optional, and the size check
  // below protects the indexing in the same way.
  ASSERT_TRUE(detail.billingOptions);
  const auto& options = *detail.billingOptions;
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[1].quantity, 3);
  EXPECT_EQ(options[1].price, 2700);
  EXPECT_EQ(options[1].listPrice, 3000);
  EXPECT_EQ(options[1].tierDiscountOffPercent, 10.0);
  EXPECT_EQ(options[2].type, QStringLiteral("ppanel_q_12"));
  EXPECT_EQ(panel.requests(path("public/subscribe/list")).size(), 1u);  // the detail came from the catalogue
  const PlanDetail weekly = testing::await(api().fetchPlanDetail(3));
  // The count is in units, so a tier of four weeks gives 4 in `months` as well.
  EXPECT_EQ(weekly.billingOptions->back().months, 4);
  EXPECT_EQ(weekly.billingOptions->back().price, 600);
}

// The cached catalogue belongs to one language. A repeated fetch sends nothing, while a change of
// locale must cause a second request, or the plan names would stay in the old language.
TEST_P(Shop, CataloguePerLanguage) {
  if (!ppanel()) GTEST_SKIP() << "only the ppanel catalogue is cached";
  testing::await(api().fetchPlans());
  testing::await(api().fetchPlans());
  EXPECT_EQ(panel.requests(path("public/subscribe/list")).size(), 1u);
  lang::setCurrentLocaleName(QStringLiteral("zh_CN"));
  const PlanResponse chinese = testing::await(api().fetchPlans());
  const Json received = panel.requests(path("public/subscribe/list"));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received.back()["query"], "language=zh-CN");
  EXPECT_EQ(chinese.data[1].name, QStringLiteral("入门版"));
  // A row the catalogue does not show is looked up on the panel, not cached.
  const PlanDetail hidden = testing::await(api().fetchPlanDetail(5));
  EXPECT_EQ(hidden.name, QStringLiteral("内部"));
  // The third request is the lookup of hidden plan 5. The check after it shows that the cached
  // catalogue is still there for the current language.
  EXPECT_EQ(panel.requests(path("public/subscribe/list")).size(), 3u);
  EXPECT_EQ(ApiService::instance().ppanelShop().cachedCatalogueLanguage(), QStringLiteral("zh-CN"));
  // An id that the panel does not know either gives the app's own text, because a list without the
  // row is not a refusal by the panel.
  EXPECT_EQ(failureOf(api().fetchPlanDetail(99)), l10n().subscriptionPlanNotExist());
  // A new API base empties the cache.
  api().clearPpanelCaches();
  EXPECT_EQ(ApiService::instance().ppanelShop().cachedCatalogueLanguage(), std::nullopt);
}

TEST_P(Shop, OrderCreatedFetchedCheckedAndCancelled) {
  const QString period = ppanel() ? QStringLiteral("ppanel_q_3") : QStringLiteral("quarter_price");
  // The coupon is given with spaces around it to show a difference: the ppanel request trims it,
  // while the v2board form sends it as typed, encoded as %20SAVE10%20.
  const QString orderNo = testing::await(api().createOrder(1, period, QStringLiteral(" SAVE10 ")));
  ASSERT_FALSE(orderNo.isEmpty());
  const Json created = only(ppanel() ? "public/order/purchase" : "user/order/save");
  EXPECT_EQ(created["method"], "POST");
  if (ppanel()) {
    EXPECT_EQ(created["headers"]["content-type"], "application/json");
    // The plan id is sent as text and the quantity as a number. The quantity 3 comes from the
    // period key "ppanel_q_3".
    EXPECT_EQ(jsonBody(created), Json::parse(R"({"subscribe_id":"1","quantity":3,"coupon":"SAVE10"})"));
  } else {
    EXPECT_EQ(created["headers"]["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(formBody(created), QStringLiteral("period=quarter_price&plan_id=1&coupon_code=%20SAVE10%20"));
  }

  const OrderResponse orders = testing::await(api().fetchOrders());
  if (ppanel()) {
    EXPECT_EQ(only("public/order/list")["query"], "page=1&size=10");
  }
  ASSERT_FALSE(orders.data.empty());
  EXPECT_EQ(orders.data.front().tradeNo, orderNo);
  EXPECT_EQ(orders.data.front().period, period);
  // The coupon takes 10% off the price after the tier: 2700 − 270 = 2430.
  EXPECT_EQ(orders.data.front().totalAmount, 2700 - 270);
  EXPECT_EQ(orders.data.front().status, 0);
  EXPECT_EQ(orders.data.size(), 5u);  // the seeded history in every settled status
  std::set<qint64> statuses;
  for (const auto& o : orders.data) statuses.insert(o.status);
  // The ppanel set is smaller because its statuses are translated on the way in, and two of them
  // become 2.
  EXPECT_EQ(statuses, ppanel() ? (std::set<qint64>{0, 2, 3}) : (std::set<qint64>{0, 2, 3, 4}));

  const OrderDetail detail = testing::await(api().fetchOrderDetail(orderNo));
  EXPECT_EQ(detail.tradeNo, orderNo);
  EXPECT_EQ(detail.discountAmount, 270);
  ASSERT_TRUE(detail.plan);
  EXPECT_EQ(detail.plan->id, 1);
  EXPECT_EQ(testing::await(api().checkOrderStatus(orderNo)), 0);
  if (!ppanel()) {
    EXPECT_EQ(panel.requests(path("user/order/check")).back()["query"], toStd(QStringLiteral("trade_no=") + orderNo));
  }

  EXPECT_TRUE(testing::await(api().cancelOrder(orderNo)));
  const Json cancel = only(ppanel() ? "public/order/close" : "user/order/cancel");
  if (ppanel()) {
    // The body uses "orderNo" here, although the same dialect names the field "order_no" in its
    // answers.
    EXPECT_EQ(jsonBody(cancel), (Json{{"orderNo", toStd(orderNo)}}));
  } else {
    EXPECT_EQ(formBody(cancel), QStringLiteral("trade_no=") + orderNo);
  }
  EXPECT_EQ(testing::await(api().checkOrderStatus(orderNo)), 2);
  // A second cancel is refused by the panel, with its own words.
  EXPECT_EQ(failureOf(api().cancelOrder(orderNo)),
            ppanel() ? QStringLiteral("只可以关闭待支付订单") : QStringLiteral("只可以取消待支付订单"));
}

TEST_P(Shop, PendingOrderRefusalsReadAsPending) {
  // This account starts with two orders in the way, one unpaid and one still being opened, so both
  // refusals can be reached in turn.
  signIn(QStringLiteral("second@qor.test"), QStringLiteral("second123456"));
  const QString period = ppanel() ? QStringLiteral("ppanel_q_1") : QStringLiteral("month_price");
  const QString unpaid = failureOf(api().createOrder(1, period));
  EXPECT_TRUE(unpaid.contains(QStringLiteral("未付款"))) << unpaid.toStdString();
  EXPECT_TRUE(messageIndicatesPendingOrder(unpaid));
  // With the unpaid order gone, the order still opening refuses the next one.
  const OrderResponse orders = testing::await(api().fetchOrders());
  // Only the unpaid order is cancelled. The opening one has another status and has to remain,
  // because it causes the second refusal.
  for (const auto& o : orders.data)
    if (o.status == 0) testing::await(api().cancelOrder(o.tradeNo));
  const QString opening = failureOf(api().createOrder(1, period));
  EXPECT_TRUE(opening.contains(QStringLiteral("开通中"))) << opening.toStdString();
  EXPECT_TRUE(messageIndicatesPendingOrder(opening));
}

// Separates refusals by the panel from those the client makes itself. The sold-out text is the
// panel's own in both dialects and is passed on unchanged.
TEST_P(Shop, SoldOutAndUnsellablePeriods) {
  EXPECT_EQ(failureOf(api().createOrder(4, ppanel() ? QStringLiteral("ppanel_q_1") : QStringLiteral("month_price"))),
            QStringLiteral("当前商品已售罄"));
  if (ppanel()) {
    // Periods without a quantity are refused before anything is sent.
    panel.control("DELETE", QStringLiteral("/_control/requests"));
    EXPECT_EQ(failureOf(api().createOrder(1, QStringLiteral("onetime_price"))), l10n().createOrderFailed());
    // A reset needs the subscription remembered from an earlier fetch. Forgetting it makes the
    // outcome independent of what ran before, and the order then fails without a request.
    PpanelAdapters::forgetLastUserSubscribe();
    EXPECT_EQ(failureOf(api().createOrder(1, QStringLiteral("reset_price"))), l10n().createOrderFailed());
    EXPECT_TRUE(panel.requests(path("public/order/")).empty());
  } else {
    EXPECT_EQ(failureOf(api().createOrder(1, QStringLiteral("two_year_price"))),
              QStringLiteral("该订阅周期无法进行购买，请选择其他周期"));
    // A field the panel's validation refuses: its 422 text.
    EXPECT_EQ(failureOf(api().createOrder(1, QString())), QStringLiteral("The period field is required."));
  }
}

// The fee percent and the fixed fee are compared as text, the form in which the model keeps them.
TEST_P(Shop, PaymentMethodsWithFees) {
  const auto methods = testing::await(api().fetchPaymentMethods());
  only(ppanel() ? "public/portal/payment-method" : "user/order/getPaymentMethod");
  ASSERT_GE(methods.size(), 3u);
  EXPECT_EQ(methods[0].name, QStringLiteral("Alipay"));
  EXPECT_EQ(methods[0].payment, QStringLiteral("AlipayF2F"));
  EXPECT_EQ(methods[0].handlingFeePercent, QStringLiteral("2.5"));
  EXPECT_EQ(methods[0].handlingFeeFixed, QStringLiteral("100"));
  // A blank icon is removed by the ppanel conversion but kept as it came by v2board, so code that
  // shows icons still has to cope with a single space.
  EXPECT_EQ(methods[1].icon, ppanel() ? std::nullopt : std::optional<QString>(QStringLiteral(" ")));
  if (!ppanel()) return;
  // The first path failing in transport, the second one answers.
  panel.fault(
      {{"path", "/v1/public/portal/payment-method"}, {"status", 502}, {"body", R"({"code":502,"msg":"busy"})"}});
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  // Getting the same number of methods shows that the fallback path's answer is used in full, and
  // the request count after it shows that the path was tried once.
  EXPECT_EQ(testing::await(api().fetchPaymentMethods()).size(), methods.size());
  EXPECT_EQ(panel.requests(path("public/user/order/getPaymentMethod")).size(), 1u);
}

// Type 0 is a code to scan. Type 1 covers both a link and a ready HTML form, so the screen has to
// look at the data itself to tell those two apart.
TEST_P(Shop, CheckoutByQrCodeLinkAndHtml) {
  struct C {
    qint64 method;
    qint64 type;
    const char* starts;
  };
  // Method numbers, expected type and start of the data, per dialect. The HTML form appears only
  // in the v2board list.
  const std::vector<C> cases =
      ppanel() ? std::vector<C>{{1, 0, "weixin://wxpay/"}, {2, 1, "http://127.0.0.1:"}, {4, 1, "http://127.0.0.1:"}}
               : std::vector<C>{{1, 0, "weixin://wxpay/"}, {4, 1, "http://127.0.0.1:"}, {3, 1, "<form id=\"pay\""}};
  for (const auto& c : cases) {
    panel.control("DELETE", QStringLiteral("/_control/requests"));
    QString orderNo;
    if (ppanel()) {
      // With ppanel the payment method is fixed when the order is created, so it is already in the
      // purchase body. A missing coupon is sent as an empty text, and no checkout is returned yet.
      const OrderCheckout created = testing::await(
          api().createPpanelPlanOrderWithPayment(std::nullopt, c.method, QStringLiteral("ppanel_q_1"), 1));
      EXPECT_FALSE(created.checkout);
      orderNo = created.orderNo;
      EXPECT_EQ(
          jsonBody(only("public/order/purchase")),
          (Json{
              {"subscribe_id", "1"}, {"quantity", 1}, {"payment", toStd(QString::number(c.method))}, {"coupon", ""}}));
    } else {
      orderNo = testing::await(api().createOrder(1, QStringLiteral("month_price")));
    }
    const Checkout checkout = testing::await(api().submitPayment(orderNo, c.method));
    EXPECT_EQ(checkout.type, c.type) << c.method;
    EXPECT_TRUE(checkout.data.startsWith(QString::fromUtf8(c.starts))) << checkout.data.toStdString();
    const Json sent = only(ppanel() ? "public/portal/order/checkout" : "user/order/checkout");
    if (ppanel()) {
      // The return address carries the order number in encoded quotes and is built from the
      // panel's origin, without the API prefix.
      EXPECT_EQ(jsonBody(sent), (Json{{"orderNo", toStd(orderNo)},
                                      {"returnUrl", toStd(panel.origin() + QStringLiteral("/#/payment?order_no=%22") +
                                                          orderNo + QStringLiteral("%22"))}}));
    } else {
      EXPECT_EQ(formBody(sent), QStringLiteral("trade_no=%1&method=%2").arg(orderNo).arg(c.method));
      // The v2board checkout also sends the panel's address in these two headers. Referer differs
      // from Origin only by the closing slash.
      EXPECT_EQ(sent["headers"]["origin"], toStd(panel.origin()));
      EXPECT_EQ(sent["headers"]["referer"], toStd(panel.origin() + QLatin1Char('/')));
    }
    // The method's fee lands on the order.
    const OrderDetail detail = testing::await(api().fetchOrderDetail(orderNo));
    if (!ppanel() && c.method == 1) {
      // The fixed fee of 100 plus 2.5% of the 1000 monthly price, which is 25.
      EXPECT_EQ(detail.handlingAmount, 100 + 25);
    }
    // An unpaid order would make the panel refuse the next one, so each round has to clean up
    // before the loop continues.
    testing::await(api().cancelOrder(orderNo));
  }
  if (ppanel()) return;
  // Paying from the balance completes the order at once.
  const QString orderNo = testing::await(api().createOrder(1, QStringLiteral("month_price")));
  const Checkout paid = testing::await(api().submitPayment(orderNo, 5));
  // There is no page to open in this case. The type is -1, and callers should ask isPaidMarker()
  // before treating the data as an address.
  EXPECT_TRUE(paid.isPaidMarker());
  EXPECT_EQ(paid.type, -1);
  EXPECT_EQ(testing::await(api().checkOrderStatus(orderNo)), 3);
}

// ppanel has a recharge path of its own, while v2board creates an ordinary order with the period
// "deposit" and plan id 0.
TEST_P(Shop, TopUpOrders) {
  if (ppanel()) {
    const OrderCheckout created = testing::await(api().createPpanelBalanceRechargeOrder(1000, 4));
    EXPECT_FALSE(created.checkout);
    // The amount goes out as a number in hundredths and the payment method as text.
    EXPECT_EQ(jsonBody(only("public/order/recharge")), (Json{{"amount", 1000}, {"payment", "4"}}));
    testing::await(api().cancelOrder(created.orderNo));
    // An answer that names the payment page gives it at once; a bare number gives none.
    panel.fault(
        {{"path", "/v1/public/order/recharge"},
         {"times", 1},
         {"body", R"({"code":200,"msg":"success","data":{"order_no":"R1","checkout_url":"https://pay.test/r1"}})"}});
    // The fault replaces the answer for one call only, so each call that follows needs a fault of
    // its own.
    const OrderCheckout linked = testing::await(api().createPpanelBalanceRechargeOrder(500, 4));
    EXPECT_EQ(linked.orderNo, QStringLiteral("R1"));
    ASSERT_TRUE(linked.checkout);
    EXPECT_EQ(*linked.checkout, (Checkout{1, QStringLiteral("https://pay.test/r1")}));
    panel.fault(
        {{"path", "/v1/public/order/recharge"}, {"times", 1}, {"body", R"({"code":200,"msg":"success","data":"R2"})"}});
    const OrderCheckout bare = testing::await(api().createPpanelBalanceRechargeOrder(500, 4));
    EXPECT_EQ(bare.orderNo, QStringLiteral("R2"));
    EXPECT_FALSE(bare.checkout);
    panel.fault({{"path", "/v1/public/order/recharge"},
                 {"times", 1},
                 {"body", R"({"code":200,"msg":"success","data":{"id":3}})"}});
    // An id alone is not accepted as an order number. Without one the order could be neither paid
    // nor cancelled, so the call has to fail even though the panel reported success.
    EXPECT_EQ(failureOf(api().createBalanceRechargeOrder(500, 4)), l10n().createOrderFailedServerError());
    return;
  }
  const QString orderNo = testing::await(api().createBalanceRechargeOrder(1000, 1));
  EXPECT_EQ(formBody(only("user/order/save")), QStringLiteral("period=deposit&deposit_amount=1000&plan_id=0"));
  const OrderDetail detail = testing::await(api().fetchOrderDetail(orderNo));
  EXPECT_EQ(detail.period, QStringLiteral("deposit"));
  EXPECT_EQ(detail.totalAmount, 1000);
  // The order made above is still unpaid, yet the amount is what gets refused: the panel validates
  // the fields first. The valid amount in the next check then meets the pending-order refusal.
  EXPECT_EQ(failureOf(api().createBalanceRechargeOrder(0, 1)),
            QStringLiteral("The deposit amount must be at least 1."));
  EXPECT_TRUE(messageIndicatesPendingOrder(failureOf(api().createBalanceRechargeOrder(500, 1))));
}

// By default the card goes to the older path under the key "giftcard". With `exchange` set to 2 it
// goes to the newer path under the key "code". The test reads the balance from the panel, so a
// redeem that only looks successful would be caught.
TEST_P(Shop, GiftCardEndpointChosenByTheRemoteConfiguration) {
  const qint64 before = state()["accounts"]["demo@qor.test"]["balance"].get<qint64>();
  EXPECT_TRUE(testing::await(api().redeemGiftCardAsConfigured(QStringLiteral("GIFT-1000"))));
  EXPECT_EQ(jsonBody(only(ppanel() ? "public/user/redeemgiftcard" : "user/redeemgiftcard")),
            (Json{{"giftcard", "GIFT-1000"}}));
  EXPECT_EQ(state()["accounts"]["demo@qor.test"]["balance"], before + 1000);
  // A used card: v2board's refusal text; the ppanel envelope carries its text as `msg`, which this reader does not
  // take.
  EXPECT_EQ(failureOf(api().redeemGiftCardAsConfigured(QStringLiteral("GIFT-1000"))),
            ppanel() ? l10n().redeemGiftCardFailed() : QStringLiteral("礼品卡无效或已被使用"));

  signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"), {{"exchange", 2}});
  EXPECT_TRUE(testing::await(api().redeemGiftCardAsConfigured(QStringLiteral("GIFT-2500"))));
  EXPECT_EQ(jsonBody(only(ppanel() ? "public/user/gift-card/redeem" : "user/gift-card/redeem")),
            (Json{{"code", "GIFT-2500"}}));
  // The panel kept its state across the second sign-in, so both cards count: 1000 + 2500.
  EXPECT_EQ(state()["accounts"]["demo@qor.test"]["balance"], before + 3500);
  // "fail" without a message gives the operation's own text.
  panel.fault({{"path", toStd(path(ppanel() ? "public/user/gift-card/redeem" : "user/gift-card/redeem"))},
               {"times", 1},
               {"status", 200},
               {"body", R"({"status":"fail"})"}});
  // The faulted answer has HTTP status 200, so the refusal has to be recognised from the body's
  // "fail" and not from the transport.
  EXPECT_EQ(failureOf(api().redeemXboardGiftCard(QStringLiteral("X"))), l10n().redeemGiftCardFailed());
}

// The request is a POST with the form content type and an empty body. The second account has no
// subscription to advance, which gives the refusal.
TEST_P(Shop, NextPeriod) {
  testing::await(api().startNextSubscriptionPeriod());
  const Json sent = only(ppanel() ? "public/user/newPeriod" : "user/newPeriod");
  EXPECT_EQ(sent["method"], "POST");
  EXPECT_EQ(sent["headers"]["content-type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(sent["body"], "");
  signIn(QStringLiteral("second@qor.test"), QStringLiteral("second123456"));
  const QString refused = failureOf(api().startNextSubscriptionPeriod());
  EXPECT_EQ(refused, ppanel() ? l10n().advanceNextPeriodFailed() : QStringLiteral("没有可用的订阅"));
}

// ppanel has no single answer for invitations, so the result is put together from the user record
// and the referral count, which is why two requests are expected. v2board answers with one.
TEST_P(Shop, InviteCodesAndCommissions) {
  const InviteCodeResponse invite = testing::await(api().fetchInviteCodes());
  if (ppanel()) {
    EXPECT_EQ(only("public/user/info")["method"], "GET");
    EXPECT_EQ(only("public/user/affiliate/count")["method"], "GET");
  } else {
    EXPECT_EQ(only("user/invite/fetch")["method"], "GET");
  }
  ASSERT_EQ(invite.codes.size(), 1u);
  EXPECT_EQ(invite.codes[0].code, QStringLiteral("QORDEMO1"));
  // Invited users, total commission, commission at hand, rate (ppanel: the site's).
  EXPECT_EQ(invite.stat, (std::vector<qint64>{3, 4500, 2500, ppanel() ? 10 : 20}));
  // With ppanel this succeeds for an account that already has a code and fails for the second
  // account, which has none. With v2board it really adds a code, so the next fetch shows two.
  testing::await(api().createInviteCode());
  if (!ppanel()) {
    EXPECT_EQ(only("user/invite/save")["method"], "GET");
  }
  if (!ppanel()) {
    EXPECT_EQ(testing::await(api().fetchInviteCodes()).codes.size(), 2u);
  }

  const CommissionRecordsResponse records = testing::await(api().fetchCommissionDetails());
  EXPECT_EQ(records.total, 3);
  ASSERT_EQ(records.data.size(), 3u);
  EXPECT_EQ(records.data[0].getAmount, 2000);
  EXPECT_EQ(records.data[0].tradeNo, QStringLiteral("2026000000000101"));
  // The ppanel records carry no id of their own, so the first is numbered 1 by its position.
  // v2board's own id is 31.
  EXPECT_EQ(records.data[0].id, ppanel() ? 1 : 31);
  if (ppanel()) {
    EXPECT_EQ(only("public/user/commission_log")["query"], "page=1&size=50");
  }

  panel.control("DELETE", QStringLiteral("/_control/requests"));
  const Json config = testing::await(api().fetchWithdrawConfig());
  if (!ppanel()) {
    const Json sent = only("user/comm/config");
    EXPECT_EQ(sent["method"], "GET");
    EXPECT_EQ(sent["headers"]["content-type"], "application/x-www-form-urlencoded");
  }
  EXPECT_EQ(config["withdraw_methods"], Json::parse(R"(["Alipay","USDT"])"));
  EXPECT_EQ(config["currency_symbol"], "¥");
  // Asked again (ppanel answers from the site data it keeps): the same answer.
  const Json again = testing::await(api().fetchWithdrawConfig());
  // Asking twice guards the kept site data: the second answer must have the same methods and
  // symbol as the first.
  EXPECT_EQ(again["withdraw_methods"], config["withdraw_methods"]);
  EXPECT_EQ(again["currency_symbol"], "¥");

  signIn(QStringLiteral("second@qor.test"), QStringLiteral("second123456"));
  const InviteCodeResponse none = testing::await(api().fetchInviteCodes());
  EXPECT_TRUE(none.codes.empty());
  if (ppanel()) {
    EXPECT_EQ(failureOf(api().createInviteCode()), l10n().createInviteCodeFailed());
  }
}

// Starts from a commission of 2500. Transferring 1234 leaves 1266, which the withdrawal then takes
// in full, so later checks depend on the earlier steps having run.
TEST_P(Shop, TransferAndWithdrawInHundredths) {
  const qint64 balance = state()["accounts"]["demo@qor.test"]["balance"].get<qint64>();
  const qint64 cents = centsFromAmountText(QStringLiteral("12.34")).value();
  EXPECT_TRUE(testing::await(api().transferCommission(cents)));
  const Json transfer = only(ppanel() ? "public/user/commission_withdraw" : "user/transfer");
  if (ppanel()) {
    // ppanel uses one path for transfers and withdrawals, and only `content` tells them apart.
    // This exact text therefore has to stay as it is.
    EXPECT_EQ(jsonBody(transfer), (Json{{"amount", 1234}, {"content", "transfer_to_balance"}}));
  } else {
    EXPECT_EQ(formBody(transfer), QStringLiteral("transfer_amount=1234"));
  }
  EXPECT_EQ(state()["accounts"]["demo@qor.test"]["commission"], 2500 - 1234);
  EXPECT_EQ(state()["accounts"]["demo@qor.test"]["balance"], balance + 1234);
  // Larger than the 1266 that remain, so the panel refuses it and the commission is unchanged for
  // the withdrawal below.
  EXPECT_EQ(failureOf(api().transferCommission(5000)), QStringLiteral("推广佣金余额不足"));

  panel.control("DELETE", QStringLiteral("/_control/requests"));
  // The call takes no amount. For ppanel the client fills in the whole remaining commission, while
  // the v2board form leaves the amount to the panel; both end with a withdrawal of 1266.
  EXPECT_TRUE(testing::await(api().submitWithdraw(QStringLiteral("payee@example.test"), QStringLiteral("USDT"))));
  const Json withdraw = only(ppanel() ? "public/user/commission_withdraw" : "user/ticket/withdraw");
  if (ppanel()) {
    EXPECT_EQ(jsonBody(withdraw), (Json{{"amount", 1266}, {"content", "USDT: payee@example.test"}}));
  } else {
    EXPECT_EQ(formBody(withdraw), QStringLiteral("withdraw_account=payee%40example.test&withdraw_method=USDT"));
  }
  EXPECT_EQ(state()["withdrawals"][0]["amount"], 1266);
  EXPECT_EQ(state()["accounts"]["demo@qor.test"]["commission"], 0);

  panel.control("DELETE", QStringLiteral("/_control/requests"));
  if (ppanel()) {
    // Nothing left: refused before anything is sent, and a zero transfer is no request.
    EXPECT_EQ(failureOf(api().submitWithdraw(QStringLiteral("a"), QStringLiteral("USDT"))), l10n().withdrawFailed());
    // A zero transfer reports false instead of throwing, unlike the withdrawal before it. Callers
    // have to look at the result as well as catch failures.
    EXPECT_FALSE(testing::await(api().transferCommission(0)));
    EXPECT_TRUE(panel.requests(path("public/user/commission_withdraw")).empty());
  } else {
    EXPECT_EQ(failureOf(api().transferCommission(0)), QStringLiteral("The transfer amount must be at least 1."));
  }
}

// The first call of the day succeeds and the second is refused. v2board's own words are shown both
// times, while the ppanel answers lead to the app's texts.
TEST_P(Shop, CheckIn) {
  const QString first = testing::await(api().checkIn());
  EXPECT_EQ(first, ppanel() ? l10n().checkinSuccess() : QStringLiteral("签到成功，获得 100 MB 流量"));
  EXPECT_EQ(only(ppanel() ? "public/user/checkin" : "user/checkin")["method"], "GET");
  EXPECT_EQ(failureOf(api().checkIn()), ppanel() ? l10n().checkinFailed() : QStringLiteral("今日已签到"));
}

// A check-in happened only when the panel says `data` true; a message beside any
// other value is the panel's refusal, shown as a failure.
TEST_P(Shop, CheckInIsASuccessOnlyWithDataTrue) {
  struct Case {
    Json body;
    std::optional<QString> answer;  // none: a failure
    QString failure;
  };
  // Builds an answer in which null means that the key is left out. The ppanel form also has the
  // usual "success" in `msg`, which must be shown neither as the result nor as the reason for a
  // refusal.
  const auto envelope = [this](Json data, Json message) {
    Json b = ppanel() ? Json{{"code", 200}, {"msg", "success"}} : Json::object();
    if (!data.is_null()) b["data"] = data;
    if (!message.is_null()) b["message"] = message;
    return b;
  };
  const std::vector<Case> cases = {
      {envelope(true, "签到成功，获得 1 GB 流量"), QStringLiteral("签到成功，获得 1 GB 流量"), {}},
      {envelope(true, nullptr), l10n().checkinSuccess(), {}},
      {envelope(false, "今日已签到"), std::nullopt, QStringLiteral("今日已签到")},
      {envelope(false, nullptr), std::nullopt, l10n().checkinFailed()},
      {envelope(nullptr, "签到失败"), std::nullopt, QStringLiteral("签到失败")},
  };
  for (const Case& k : cases) {
    // These faults have no limit on how often they apply, so the one from the previous case is
    // removed before the next is set.
    panel.control("DELETE", QStringLiteral("/_control/faults"));
    panel.fault({{"path", toStd(path(ppanel() ? "public/user/checkin" : "user/checkin"))},
                 {"status", 200},
                 {"body", k.body.dump()}});
    if (k.answer)
      EXPECT_EQ(testing::await(api().checkIn()), *k.answer) << k.body.dump();
    else
      EXPECT_EQ(failureOf(api().checkIn()), k.failure) << k.body.dump();
  }
  panel.control("DELETE", QStringLiteral("/_control/faults"));
}

// The coupon is valid for plan 2 only, so the same code gives both the accepted and the refused
// answer. v2board explains the refusal in its own words; for ppanel the app's text is used.
TEST_P(Shop, CouponAndPreview) {
  const Json coupon = testing::await(api().checkCoupon(QStringLiteral("FLAT500"), 2));
  EXPECT_EQ(coupon["code"], "FLAT500");
  EXPECT_EQ(coupon["value"], 500);
  const Json sent = only(ppanel() ? "public/user/coupon/check" : "user/coupon/check");
  if (ppanel()) {
    EXPECT_EQ(jsonBody(sent), (Json{{"code", "FLAT500"}, {"plan_id", 2}}));
  } else {
    EXPECT_EQ(formBody(sent), QStringLiteral("code=FLAT500&plan_id=2"));
  }
  const QString refused = failureOf(api().checkCoupon(QStringLiteral("FLAT500"), 1));
  EXPECT_EQ(refused, ppanel() ? l10n().checkCouponFailedServerError() : QStringLiteral("该订阅无法使用此优惠码"));
  if (!ppanel()) {
    // The preview exists in one dialect only, and calling it with the other has to fail clearly
    // instead of sending an unknown request.
    EXPECT_TRUE(failureOf(api().previewPpanelOrder(std::nullopt, 1, 1)).contains(QLatin1String("only for PPanel")));
    return;
  }
  const PpanelOrderPre pre = testing::await(api().previewPpanelOrder(QStringLiteral("SAVE10"), 3, 1));
  // The preview always names method 1, whose fee (1.00 + 2.5 %) it includes.
  EXPECT_EQ(pre, (PpanelOrderPre{3000, 2430 + 161, 300, 270, 161}));
  EXPECT_EQ(jsonBody(panel.requests(path("public/order/pre")).back()),
            (Json{{"subscribe_id", "1"}, {"quantity", 3}, {"payment", "1"}, {"coupon", "SAVE10"}}));
}

TEST_P(Shop, ExpiredSessionIsRecognisedAndCleared) {
  // Fetched while the session is still good, because the ppanel branch needs a real order number
  // afterwards.
  const OrderResponse orders = testing::await(api().fetchOrders());
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  if (ppanel()) {
    const QString failure = failureOf(api().fetchOrderDetail(orders.data.front().tradeNo));
    // The panel's refusal code is read as an ended session, whatever its text.
    EXPECT_EQ(failure, l10n().loginStatusExpired());
    EXPECT_TRUE(isSessionInvalidApiError(failure));
  } else {
    const QString failure = failureOf(api().fetchOrders());
    EXPECT_EQ(failure, l10n().loginStatusExpired());
    EXPECT_TRUE(isSessionInvalidApiError(failure));
    EXPECT_EQ(failureOf(api().fetchPlans()), l10n().loginStatusExpired());
    // Creating an order passes on the panel's own sentence instead of the app's text. The session
    // check recognises that sentence too, so both forms lead back to sign-in.
    EXPECT_EQ(failureOf(api().createOrder(1, QStringLiteral("month_price"))), QStringLiteral("未登录或登陆已过期"));
  }
  testing::await(navigateToLoginAfterSessionExpired());
  EXPECT_FALSE(api().token());
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  // With the token cleared, the failure changes from an expired session to not being signed in.
  // The expiry flow is therefore not triggered again by later calls.
  EXPECT_EQ(failureOf(api().fetchOrders()), l10n().notLoggedInCannotGetOrder());
}

TEST_P(Shop, WithoutATokenNothingIsSent) {
  testing::await(api().clearSavedToken());
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  // The calls run one after another while this array is being built. Each must fail with the text
  // of its own operation, so a screen can say what could not be done.
  const std::pair<QString, QString> cases[] = {
      {failureOf(api().fetchPlans()), l10n().notLoggedInCannotGetData()},
      {failureOf(api().fetchPlanDetail(1)), l10n().notLoggedInCannotGetData()},
      {failureOf(api().createOrder(1, QStringLiteral("month_price"))), l10n().notLoggedInCannotCreateOrder()},
      {failureOf(api().checkCoupon(QStringLiteral("X"), 1)), l10n().notLoggedInCannotCheckCoupon()},
      {failureOf(api().fetchOrderDetail(QStringLiteral("N"))), l10n().notLoggedInCannotGetOrderDetail()},
      {failureOf(api().cancelOrder(QStringLiteral("N"))), l10n().notLoggedInCannotCancelOrder()},
      {failureOf(api().checkOrderStatus(QStringLiteral("N"))), l10n().notLoggedInCannotCheckOrderStatus()},
      {failureOf(api().fetchPaymentMethods()), l10n().notLoggedInCannotGetPaymentMethod()},
      {failureOf(api().submitPayment(QStringLiteral("N"), 1)), l10n().notLoggedInCannotSubmitPayment()},
      {failureOf(api().createBalanceRechargeOrder(100, 1)), l10n().notLoggedInCannotCreateOrder()},
      {failureOf(api().redeemGiftCard(QStringLiteral("G"))), l10n().notLoggedInCannotRedeemGiftCard()},
      {failureOf(api().redeemXboardGiftCard(QStringLiteral("G"))), l10n().notLoggedInCannotRedeemGiftCard()},
      {failureOf(api().startNextSubscriptionPeriod()), l10n().notLoggedInCannotGetSubscribe()},
      {failureOf(api().fetchInviteCodes()), l10n().notLoggedInCannotGetInviteCode()},
      {failureOf(api().createInviteCode()), l10n().notLoggedInCannotCreateInviteCode()},
      {failureOf(api().fetchCommissionDetails()), l10n().notLoggedInCannotGetCommission()},
      {failureOf(api().fetchWithdrawConfig()), l10n().notLoggedInCannotGetWithdrawConfig()},
      {failureOf(api().submitWithdraw(QStringLiteral("a"), QStringLiteral("b"))),
       l10n().notLoggedInCannotSubmitWithdraw()},
      {failureOf(api().transferCommission(100)), l10n().notLoggedInCannotTransfer()},
      {failureOf(api().checkIn()), l10n().pleaseLogin()},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
  // Filtering by the dialect's prefix covers every call above at once: the token is checked before
  // any request is made.
  EXPECT_TRUE(panel.requests(QString::fromUtf8(GetParam().prefix)).empty());
}

// The headers are derived from the current base address, so they follow a change of it. The path
// "/api/v1" is cut off, leaving the origin, and an address without a scheme yields no headers at
// all, since no origin can be formed from it.
TEST_P(Shop, CheckoutHeadersNameThePanelOrigin) {
  if (ppanel()) GTEST_SKIP() << "only the v2board checkout sends them";
  EXPECT_EQ(api().checkoutContextHeaders(),
            (Headers{{"Origin", panel.origin().toUtf8()}, {"Referer", panel.origin().toUtf8() + '/'}}));
  api().updateBaseUrl(QStringLiteral("https://panel.example.test/api/v1"));
  EXPECT_EQ(api().checkoutContextHeaders(),
            (Headers{{"Origin", "https://panel.example.test"}, {"Referer", "https://panel.example.test/"}}));
  api().updateBaseUrl(QStringLiteral("panel.example.test/api/v1"));
  EXPECT_TRUE(api().checkoutContextHeaders().empty());
}

}  // namespace
}  // namespace qor::panel
