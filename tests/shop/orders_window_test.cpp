// The orders list and the reset-traffic purchase through the application's real
// window against the test panel, in both panel dialects: the list opened from the
// account page with its unpaid badge, Cancel pressed twice, Pay, the reset bought from
// the account page, and a second reset refused for the first one's unpaid order whose
// notice opens the list; and the reset from the dashboard's subscription card. Controls are found by name and pressed
// through their accessibility action.

#include <QtQml/qqmlextensionplugin.h>

#include "actions/ticket_badge.h"
#include "shop/orders_model.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

class OrdersWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
  }
  void TearDown() override { app.reset(); }

  bool ppanel() const { return QLatin1String(GetParam()) == QLatin1String("ppanel"); }
  QString cancelPath() const {
    return ppanel() ? QStringLiteral("/v1/public/order/close") : QStringLiteral("/api/v1/user/order/cancel");
  }

  // Signs in and opens the account page once its records are in.
  void openAccount(const QString& email, const QString& password) {
    ASSERT_NO_FATAL_FAILURE(app->signIn(email, password));
    auto& c = app->root().container();
    ASSERT_TRUE(app->waitFor([&] { return c.read(panel::subscribeInfoProvider).has_value(); }, 20000));
    QQuickItem* entry = app->waitForControl(QStringLiteral("sideItem_profile"), 20000);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(WindowFixture::press(entry));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("accountPage"), 15000));
  }
  QQuickItem* ordersEntry() { return app->waitForControl(QStringLiteral("accountEntry0"), 15000); }
  // The orders sheet opened from the account page, its list loaded.
  shop::OrdersModel* openOrders() {
    QQuickItem* entry = ordersEntry();
    if (!entry || !WindowFixture::press(entry)) return nullptr;
    return ordersOfSheet();
  }
  shop::OrdersModel* ordersOfSheet() {
    QQuickItem* sheet = app->waitForItem(QStringLiteral("ordersPage"), 15000);
    auto* model = sheet ? sheet->findChild<shop::OrdersModel*>() : nullptr;
    if (!model || !app->waitFor([&] { return model->list()->loaded() && !model->list()->loading(); }, 15000))
      return nullptr;
    return model;
  }
  // The account's orders as the panel holds them.
  std::vector<Json> panelOrders(const QString& email) {
    std::vector<Json> out;
    const Json state = app->panel().control("GET", QStringLiteral("/_control/shop/state"));
    for (const auto& o : state.value("orders", Json::array()))
      if (QString::fromStdString(o.value("email", std::string())) == email) out.push_back(o);
    return out;
  }
  int requestsTo(const QString& path) {
    int n = 0;
    for (const auto& r : app->panel().control("GET", QStringLiteral("/_control/requests")))
      if (QString::fromStdString(r.value("path", std::string())) == path) ++n;
    return n;
  }
  static QString text(const Json& j, const char* key) { return QString::fromStdString(j.value(key, std::string())); }
  // A field of the list's row (its roles, or the order's own fields it keeps).
  static QVariant field(shop::OrdersModel* orders, int row, const char* key) {
    const auto& rows = orders->list()->rows();
    return row < int(rows.size()) ? rows[std::size_t(row)].value(QString::fromLatin1(key)) : QVariant();
  }
  QQuickItem* cardOf(const QString& tradeNo) { return app->waitForItem(QStringLiteral("orderCard_") + tradeNo); }
  // The reset bought from the account page's card up to the payment page.
  QQuickItem* buyReset() {
    QQuickItem* reset = app->waitForControl(QStringLiteral("accountResetTraffic"), 15000);
    if (!reset || !WindowFixture::press(reset)) {
      ADD_FAILURE() << "no reset button";
      return nullptr;
    }
    QQuickItem* confirm = app->waitForControl(QStringLiteral("confirmButton"));
    if (!confirm || !WindowFixture::press(confirm)) {
      ADD_FAILURE() << "no confirmation";
      return nullptr;
    }
    QQuickItem* page = app->waitForItem(QStringLiteral("paymentPage"), 20000);
    if (!page) {
      QQuickItem* notice = app->find(QStringLiteral("noticeText"));
      ADD_FAILURE() << "no payment page; notice: "
                    << (notice ? notice->property("text").toString().toStdString() : "none");
    }
    return page;
  }

  std::unique_ptr<WindowFixture> app;
};

const QString kSecond = QStringLiteral("second@qor.test");
const QString kToday = QStringLiteral("today@qor.test");

TEST_P(OrdersWindow, TheListShowsThePanelsOrdersAndSetsTheUnpaidBadge) {
  ASSERT_NO_FATAL_FAILURE(openAccount(kSecond, QStringLiteral("second123456")));
  // The statistics said otherwise; the list counts for itself.
  auto& c = app->root().container();
  c.set(actions::unpaidOrderCountProvider, 7);
  // The entry's row is made again whenever its badge changes: read it afresh each time.
  const auto badge = [&] {
    QQuickItem* entry = app->find(QStringLiteral("accountEntry0"));
    return entry ? entry->property("badgeCount").toInt() : -1;
  };
  ASSERT_TRUE(app->waitFor([&] { return badge() == 7; }));

  shop::OrdersModel* orders = openOrders();
  ASSERT_TRUE(orders);
  const auto held = panelOrders(kSecond);
  ASSERT_EQ(orders->list()->count(), int(held.size()));
  ASSERT_EQ(held.size(), 2u);
  // Newest first, as the panel sends them: the opening order, then the waiting one.
  EXPECT_EQ(field(orders, 0, "tradeNo").toString(), text(held[1], "trade_no"));
  EXPECT_EQ(field(orders, 1, "tradeNo").toString(), text(held[0], "trade_no"));
  EXPECT_EQ(c.read(actions::unpaidOrderCountProvider), 1);
  EXPECT_TRUE(app->waitFor([&] { return badge() == 1; }));

  // The waiting order offers Pay and Cancel; the opening one neither.
  QQuickItem* waiting = cardOf(text(held[0], "trade_no"));
  QQuickItem* opening = cardOf(text(held[1], "trade_no"));
  ASSERT_TRUE(waiting && opening);
  EXPECT_TRUE(WindowFixture::find(waiting, QStringLiteral("orderPay")));
  EXPECT_FALSE(WindowFixture::find(opening, QStringLiteral("orderPay")));
  QQuickItem* status = WindowFixture::find(waiting, QStringLiteral("orderStatus"));
  ASSERT_TRUE(status);
  EXPECT_EQ(WindowFixture::accessibleName(status), l10n().waitingPayment());
  EXPECT_EQ(WindowFixture::accessibleName(WindowFixture::find(opening, QStringLiteral("orderStatus"))),
            l10n().openingService());
  // The trade number row is a control that names the number.
  QQuickItem* trade = WindowFixture::find(waiting, QStringLiteral("orderTradeNo"));
  ASSERT_TRUE(trade && WindowFixture::pressable(trade));
  EXPECT_TRUE(WindowFixture::accessibleName(trade).endsWith(text(held[0], "trade_no")));

  // The sheet's refresh reads the panel again without the spinner.
  app->panel().control("DELETE", QStringLiteral("/_control/requests"));
  QQuickItem* refresh = app->waitForControl(QStringLiteral("ordersRefresh"));
  ASSERT_TRUE(refresh && WindowFixture::press(refresh));
  const QString listPath =
      ppanel() ? QStringLiteral("/v1/public/order/list") : QStringLiteral("/api/v1/user/order/fetch");
  EXPECT_TRUE(app->waitFor([&] { return requestsTo(listPath) == 1; }));
  EXPECT_FALSE(orders->list()->loading());
}

TEST_P(OrdersWindow, CancelPressedTwiceSendsOneRequest) {
  ASSERT_NO_FATAL_FAILURE(openAccount(kSecond, QStringLiteral("second123456")));
  shop::OrdersModel* orders = openOrders();
  ASSERT_TRUE(orders);
  const QString tradeNo = text(panelOrders(kSecond)[0], "trade_no");
  QQuickItem* card = cardOf(tradeNo);
  ASSERT_TRUE(card);
  QQuickItem* cancel = WindowFixture::find(card, QStringLiteral("orderCancel"));
  ASSERT_TRUE(cancel);
  app->panel().control("DELETE", QStringLiteral("/_control/requests"));
  ASSERT_TRUE(WindowFixture::press(cancel));
  // The second press comes before the panel answered; the disabled button does
  // nothing, and neither would the list.
  WindowFixture::press(cancel);
  orders->cancel(tradeNo);
  ASSERT_TRUE(app->waitFor([&] {
    return text(panelOrders(kSecond)[0], "trade_no") == tradeNo && panelOrders(kSecond)[0].value("status", -1) == 2;
  }));
  ASSERT_TRUE(app->waitFor([&] { return !orders->cancelling(tradeNo) && !orders->list()->loading(); }));
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(requestsTo(cancelPath()), 1);
  // The list was read again: the order is cancelled there too, and nothing is unpaid.
  QQuickItem* text = app->waitForItem(QStringLiteral("noticeText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->property("text").toString(), l10n().orderCancelSuccess());
  ASSERT_TRUE(
      app->waitFor([&] { return orders->list()->count() == 2 && field(orders, 1, "status").toLongLong() == 2; }));
  EXPECT_EQ(app->root().container().read(actions::unpaidOrderCountProvider), 0);
}

TEST_P(OrdersWindow, PayReachesThePaymentPageWithTheOrdersNumber) {
  ASSERT_NO_FATAL_FAILURE(openAccount(kSecond, QStringLiteral("second123456")));
  shop::OrdersModel* orders = openOrders();
  ASSERT_TRUE(orders);
  const Json waiting = panelOrders(kSecond)[0];
  QQuickItem* card = cardOf(text(waiting, "trade_no"));
  ASSERT_TRUE(card);
  ASSERT_TRUE(WindowFixture::press(WindowFixture::find(card, QStringLiteral("orderPay"))));
  QQuickItem* payment = app->waitForItem(QStringLiteral("paymentPage"), 15000);
  ASSERT_TRUE(payment);
  EXPECT_EQ(payment->property("orderNo").toString(), text(waiting, "trade_no"));
  EXPECT_EQ(payment->property("planId").toLongLong(), waiting.value("plan_id", qint64(-1)));
  // The period as the panel lists it (a ppanel panel names its quantity).
  const int listed = orders->list()->rowOf(text(waiting, "trade_no"));
  ASSERT_GE(listed, 0);
  EXPECT_EQ(payment->property("period").toString(), field(orders, listed, "period").toString());
  EXPECT_EQ(payment->property("finalPrice").toLongLong(), field(orders, listed, "totalAmount").toLongLong());
}

TEST_P(OrdersWindow, TheResetBoughtFromTheAccountPageReachesThePaymentPage) {
  ASSERT_NO_FATAL_FAILURE(openAccount(kToday, QStringLiteral("today123456")));
  ASSERT_TRUE(panelOrders(kToday).empty());
  QQuickItem* payment = buyReset();
  ASSERT_TRUE(payment);
  const auto held = panelOrders(kToday);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(text(held[0], "period"), QStringLiteral("reset_price"));
  EXPECT_EQ(held[0].value("status", -1), 0);
  EXPECT_EQ(payment->property("orderNo").toString(), text(held[0], "trade_no"));
  EXPECT_EQ(payment->property("period").toString(), QStringLiteral("reset_price"));
  EXPECT_GE(payment->property("finalPrice").toLongLong(), 1);
  EXPECT_EQ(payment->property("originalPrice").toLongLong(), payment->property("finalPrice").toLongLong());
  // The loading indicator went with the requests.
  EXPECT_FALSE(view::ViewContext::instance().presenter()->loading());
}

TEST_P(OrdersWindow, ResetPressedAgainWhileTheFirstRunsSendsNoSecondOrder) {
  ASSERT_NO_FATAL_FAILURE(openAccount(kToday, QStringLiteral("today123456")));
  QQuickItem* reset = app->waitForControl(QStringLiteral("accountResetTraffic"), 15000);
  ASSERT_TRUE(reset && WindowFixture::press(reset));
  // Pressed again over its confirmation: no second one.
  QQuickItem* confirm = app->waitForControl(QStringLiteral("confirmButton"));
  ASSERT_TRUE(confirm);
  WindowFixture::press(reset);
  // And again while the order is being made (its answer held back a little).
  const QString orderPath =
      ppanel() ? QStringLiteral("/v1/public/order/reset") : QStringLiteral("/api/v1/user/order/save");
  app->panel().fault({{"method", "POST"}, {"path", toStd(orderPath)}, {"delayMs", 600}});
  ASSERT_TRUE(WindowFixture::press(confirm));
  spinUntil([] { return false; }, 100);
  WindowFixture::press(reset);
  spinUntil([] { return false; }, 100);
  EXPECT_FALSE(app->find(QStringLiteral("confirmButton"))) << "a second confirmation";
  ASSERT_TRUE(app->waitForItem(QStringLiteral("paymentPage"), 20000));
  spinUntil([] { return false; }, 800);
  EXPECT_EQ(panelOrders(kToday).size(), 1u);
  EXPECT_FALSE(view::ViewContext::instance().presenter()->loading());
}

TEST_P(OrdersWindow, ASecondResetRefusedForTheUnpaidOneOffersTheOrdersList) {
  ASSERT_NO_FATAL_FAILURE(openAccount(kToday, QStringLiteral("today123456")));
  QQuickItem* payment = buyReset();
  ASSERT_TRUE(payment);
  // Back to the account page, the reset order left unpaid.
  QQuickItem* back = WindowFixture::find(payment, QStringLiteral("backButton"));
  ASSERT_TRUE(back && WindowFixture::press(back));
  ASSERT_TRUE(app->waitFor([&] { return app->find(QStringLiteral("paymentPage")) == nullptr; }));

  QQuickItem* reset = app->waitForControl(QStringLiteral("accountResetTraffic"));
  ASSERT_TRUE(reset && WindowFixture::press(reset));
  QQuickItem* confirm = app->waitForControl(QStringLiteral("confirmButton"));
  ASSERT_TRUE(confirm && WindowFixture::press(confirm));
  QQuickItem* action = app->waitForControl(QStringLiteral("noticeAction"), 20000);
  ASSERT_TRUE(action);
  EXPECT_EQ(WindowFixture::accessibleName(action), l10n().orders());
  QQuickItem* noticeText = app->find(QStringLiteral("noticeText"));
  ASSERT_TRUE(noticeText);
  EXPECT_TRUE(noticeText->property("text").toString().contains(QStringLiteral("未付款")));
  EXPECT_EQ(panelOrders(kToday).size(), 1u);
  ASSERT_TRUE(WindowFixture::press(action));
  shop::OrdersModel* orders = ordersOfSheet();
  ASSERT_TRUE(orders);
  ASSERT_EQ(orders->list()->count(), 1);
  EXPECT_EQ(field(orders, 0, "period").toString(), QStringLiteral("reset_price"));
}

TEST_P(OrdersWindow, TheResetFromTheDashboardsSubscriptionCardReachesThePaymentPage) {
  ASSERT_NO_FATAL_FAILURE(app->signIn(kToday, QStringLiteral("today123456")));
  QQuickItem* reset = app->waitForControl(QStringLiteral("subscriptionButton_resetTraffic"), 20000);
  ASSERT_TRUE(reset) << "no reset button on the subscription card";
  ASSERT_TRUE(WindowFixture::press(reset));
  QQuickItem* confirm = app->waitForControl(QStringLiteral("confirmButton"));
  ASSERT_TRUE(confirm && WindowFixture::press(confirm));
  QQuickItem* payment = app->waitForItem(QStringLiteral("paymentPage"), 20000);
  ASSERT_TRUE(payment);
  const auto held = panelOrders(kToday);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(text(held[0], "period"), QStringLiteral("reset_price"));
  EXPECT_EQ(payment->property("orderNo").toString(), text(held[0], "trade_no"));
}

INSTANTIATE_TEST_SUITE_P(Dialects, OrdersWindow, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::test
