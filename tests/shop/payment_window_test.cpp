// The payment page through the application's real window against the test panel, in
// both panel dialects: leaving without an order, a ppanel purchase that makes its order
// on every press, Back on a waiting order, and a link paid through the checkout
// dialog. Controls are found by name and pressed through their accessibility action.

#include <QtQml/qqmlextensionplugin.h>

#include "kit/frame/frame_qml.h"
#include "panel/panel_cells.h"
#include "shop/checkout_dialog_model.h"
#include "shop/payment_model.h"
#include "shop/plan_detail_model.h"
#include "state/cells/app_state_cells.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

// The window against the test panel of one dialect, links recorded instead of opened.
class PaymentRoads : public ::testing::Test {
 protected:
  void start(const QString& dialect) {
    view::ViewContext::instance().links()->record();
    app = std::make_unique<WindowFixture>(dialect);
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
  }
  void TearDown() override {
    app.reset();
    view::ViewContext::instance().links()->setSink({});
  }

  // Signed in, on the plans tab, the payment page opened from it as its openers do.
  shop::PaymentModel* openPayment(const QVariantMap& props, const QString& account = QStringLiteral("demo@qor.test"),
                                  const QString& password = QStringLiteral("demo123456")) {
    app->signIn(account, password);
    QQuickItem* plans = app->waitForControl(QStringLiteral("sideItem_plans"), 20000);
    if (!plans || !WindowFixture::press(plans)) return nullptr;
    QQuickItem* plansPage = app->waitForItem(QStringLiteral("plansPage"), 20000);
    if (!plansPage || !view::ViewContext::instance().open(plansPage, int(shell::PageId::Payment), props))
      return nullptr;
    page = app->waitForItem(QStringLiteral("paymentPage"), 15000);
    auto* model = page ? page->findChild<shop::PaymentModel*>() : nullptr;
    if (!model || !app->waitFor([&] { return !model->loading(); }, 15000)) return nullptr;
    return model;
  }
  int pageDepth() const {
    QObject* nav = page ? kit::KitRouteQml().navigatorOf(page) : nullptr;
    return nav ? nav->property("pageDepth").toInt() : -1;
  }
  bool pageGone() {
    return app->waitFor([&] { return page.isNull() || !page->isVisible(); }, 10000);
  }
  // The panel's order of that number (an empty object when it has none).
  Json orderOf(const QString& tradeNo) {
    const Json state = app->panel().control("GET", QStringLiteral("/_control/shop/state"));
    for (const auto& o : state.value("orders", Json::array()))
      if (o.value("trade_no", std::string()) == tradeNo.toStdString()) return o;
    return Json::object();
  }
  std::vector<QString> ordersOf(const QString& email) {
    std::vector<QString> out;
    const Json state = app->panel().control("GET", QStringLiteral("/_control/shop/state"));
    for (const auto& o : state.value("orders", Json::array()))
      if (o.value("email", std::string()) == email.toStdString())
        out.push_back(QString::fromStdString(o["trade_no"].get<std::string>()));
    return out;
  }
  // Signed in, Buy on plan 1's card, then Buy now on its detail: the payment page as
  // a user reaches it (v2board with the order made, ppanel with none yet).
  shop::PaymentModel* buyStarter() {
    app->signIn();
    QQuickItem* plans = app->waitForControl(QStringLiteral("sideItem_plans"), 20000);
    if (!plans || !WindowFixture::press(plans)) return nullptr;
    QQuickItem* card = app->waitForItem(QStringLiteral("planCard_1"), 20000);
    QQuickItem* buy = card ? WindowFixture::find(card, QStringLiteral("buyButton")) : nullptr;
    if (!buy || !app->waitFor([&] { return buy->isEnabled(); }) || !WindowFixture::press(buy)) return nullptr;
    QQuickItem* detailPage = app->waitForItem(QStringLiteral("planDetailPage"), 15000);
    auto* detail = detailPage ? detailPage->findChild<shop::PlanDetailModel*>() : nullptr;
    if (!detail || !app->waitFor([&] { return detail->hasSelection() && detail->buyEnabled(); }, 15000)) return nullptr;
    QQuickItem* buyNow = app->waitForControl(QStringLiteral("buyNow"));
    if (!buyNow || !WindowFixture::press(buyNow)) return nullptr;
    page = app->waitForItem(QStringLiteral("paymentPage"), 15000);
    auto* model = page ? page->findChild<shop::PaymentModel*>() : nullptr;
    if (!model || !app->waitFor([&] { return !model->loading(); }, 15000)) return nullptr;
    return model;
  }
  // Presses the method card of that name and then the pay button.
  bool pay(shop::PaymentModel* model, const QString& method) {
    const int index = methodIndex(model, method);
    QQuickItem* card = index >= 0 ? app->waitForControl(QStringLiteral("methodCard_%1").arg(index)) : nullptr;
    if (!card || !WindowFixture::press(card)) return false;
    QQuickItem* button = app->waitForControl(QStringLiteral("payButton"));
    if (!button || !app->waitFor([&] { return button->isEnabled(); }) || !WindowFixture::press(button)) return false;
    return true;
  }
  bool setStatus(const QString& tradeNo, int status) {
    const Json body{{"trade_no", tradeNo.toStdString()}, {"status", status}};
    app->panel().control("POST", QStringLiteral("/_control/shop/order-status"), QByteArray::fromStdString(body.dump()));
    return orderOf(tradeNo).value("status", -1) == status;
  }
  int methodIndex(shop::PaymentModel* model, const QString& name) {
    const auto& methods = model->methods();
    for (std::size_t i = 0; i < methods.size(); ++i)
      if (methods[i].name == name) return int(i);
    return -1;
  }

  std::unique_ptr<WindowFixture> app;
  QPointer<QQuickItem> page;
};

class PaymentWindow : public PaymentRoads, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { start(QString::fromLatin1(GetParam())); }
  bool ppanel() const { return QLatin1String(GetParam()) == QLatin1String("ppanel"); }
};

class PaymentPpanel : public PaymentRoads {
 protected:
  void SetUp() override { start(QStringLiteral("ppanel")); }
};

QVariantMap params(const QString& orderNo, qint64 original, qint64 final) {
  return {{QStringLiteral("orderNo"), orderNo},
          {QStringLiteral("planId"), 1},
          {QStringLiteral("period"), QStringLiteral("month_price")},
          {QStringLiteral("ppanelQuantity"), 1},
          {QStringLiteral("originalPrice"), original},
          {QStringLiteral("finalPrice"), final}};
}

TEST_P(PaymentWindow, BackWithoutAnOrderClosesAtOnce) {
  // v2board: no order at all; ppanel: the waiting placeholder, of which nothing is
  // made yet, so there is nothing to cancel either.
  shop::PaymentModel* model = openPayment(params(QString(), 1000, 1000));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->orderDetail().has_value(), ppanel());
  const auto before = app->panel().requests().size();
  QQuickItem* back = app->waitForControl(QStringLiteral("backButton"));
  ASSERT_TRUE(back);
  ASSERT_TRUE(WindowFixture::press(back));
  ASSERT_TRUE(pageGone());
  EXPECT_TRUE(app->waitForItem(QStringLiteral("plansPage")));
  const Json after = app->panel().requests();
  for (std::size_t i = before; i < after.size(); ++i) {
    const QString path = QString::fromStdString(after[i]["path"].get<std::string>());
    EXPECT_FALSE(path.contains(QStringLiteral("/order/cancel")) || path.contains(QStringLiteral("/order/close")))
        << "nothing to cancel: " << path.toStdString();
  }
}

TEST_P(PaymentWindow, ALinkGoesToTheBrowserAndIHavePaidReachesTheDashboard) {
  shop::PaymentModel* model = buyStarter();
  ASSERT_TRUE(model);
  auto* c = view::ViewContext::instance().container();
  ASSERT_TRUE(c);
  const qint64 tickBefore = c->read(panel::panelRefreshSignalProvider).tick;
  c->set(state::currentPageLabelProvider, PageLabel::plans);
  const auto openedBefore = view::ViewContext::instance().links()->opened().size();
  ASSERT_TRUE(pay(model, QStringLiteral("Card")));

  // The browser took the link; the confirmation dialog asks over the page.
  ASSERT_TRUE(
      app->waitFor([&] { return view::ViewContext::instance().links()->opened().size() > openedBefore; }, 15000));
  const QString link = view::ViewContext::instance().links()->opened().last();
  EXPECT_TRUE(link.startsWith(QStringLiteral("http"))) << link.toStdString();
  QQuickItem* paid = app->waitForControl(QStringLiteral("checkoutPaid"), 15000);
  ASSERT_TRUE(paid);
  const QString tradeNo = model->effectiveOrderNo();
  ASSERT_FALSE(tradeNo.isEmpty());
  EXPECT_TRUE(link.contains(tradeNo)) << link.toStdString();
  ASSERT_TRUE(setStatus(tradeNo, 1));
  ASSERT_TRUE(app->waitFor([&] { return paid->isEnabled(); }));
  ASSERT_TRUE(WindowFixture::press(paid));

  // Paid: the refresh signal, the dashboard, and only the first route left.
  ASSERT_TRUE(app->waitFor([&] { return c->read(panel::panelRefreshSignalProvider).tick > tickBefore; }, 15000));
  EXPECT_EQ(c->read(panel::panelRefreshSignalProvider).kind, panel::PanelRefreshKind::payment);
  EXPECT_EQ(c->read(state::currentPageLabelProvider), PageLabel::dashboard);
  QObject* nav = page ? kit::KitRouteQml().navigatorOf(page) : nullptr;
  ASSERT_TRUE(nav);
  ASSERT_TRUE(app->waitFor([&] { return nav->property("pageDepth").toInt() == 1; }, 10000));
  EXPECT_TRUE(pageGone());
}

TEST_P(PaymentWindow, BackOnAWaitingOrderAsksAndContinueCancelCancelsIt) {
  // The second account's order that waits for payment.
  const QString tradeNo = QStringLiteral("2026000000000005");
  ASSERT_EQ(orderOf(tradeNo).value("status", -1), 0);
  shop::PaymentModel* model =
      openPayment(params(tradeNo, 1000, 1000), QStringLiteral("second@qor.test"), QStringLiteral("second123456"));
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->orderDetail().has_value());
  QQuickItem* back = app->waitForControl(QStringLiteral("backButton"));
  ASSERT_TRUE(back && WindowFixture::press(back));

  // "Return" keeps the page and the order.
  QQuickItem* keep = app->waitForControl(QStringLiteral("warningBack"), 10000);
  ASSERT_TRUE(keep);
  ASSERT_TRUE(WindowFixture::press(keep));
  ASSERT_TRUE(app->waitFor([&] { return app->find(QStringLiteral("warningConfirmDialog")) == nullptr; }));
  EXPECT_FALSE(page.isNull());
  EXPECT_EQ(orderOf(tradeNo).value("status", -1), 0);

  ASSERT_TRUE(WindowFixture::press(back));
  QQuickItem* cancel = app->waitForControl(QStringLiteral("warningConfirm"), 10000);
  ASSERT_TRUE(cancel);
  ASSERT_TRUE(WindowFixture::press(cancel));
  ASSERT_TRUE(pageGone());
  EXPECT_EQ(orderOf(tradeNo).value("status", -1), 2) << "cancelled on the panel";
}

// ppanel: the page makes its order on each press, with the chosen method.
TEST_F(PaymentPpanel, EachPressMakesANewOrderAndChecksItOut) {
  shop::PaymentModel* model = buyStarter();
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->orderNo().isEmpty());
  const auto before = ordersOf(QStringLiteral("demo@qor.test"));
  std::vector<QString> made;
  for (int press = 0; press < 2; ++press) {
    ASSERT_TRUE(pay(model, QStringLiteral("Card"))) << press;
    QQuickItem* paid = app->waitForControl(QStringLiteral("checkoutPaid"), 15000);
    ASSERT_TRUE(paid) << press;
    made.push_back(model->effectiveOrderNo());
    // The order is given up on the panel: "I have paid" then closes the dialog.
    ASSERT_TRUE(setStatus(made.back(), 2));
    ASSERT_TRUE(app->waitFor([&] { return paid->isEnabled(); }));
    ASSERT_TRUE(WindowFixture::press(paid));
    ASSERT_TRUE(app->waitFor([&] { return app->find(QStringLiteral("checkoutDialog")) == nullptr; }, 10000));
  }
  EXPECT_NE(made[0], made[1]);
  const auto after = ordersOf(QStringLiteral("demo@qor.test"));
  EXPECT_EQ(after.size(), before.size() + 2);
  for (const QString& no : made) EXPECT_NE(std::find(after.begin(), after.end(), no), after.end()) << no.toStdString();
  // The card shows the newest order's number.
  EXPECT_EQ(model->orderRows()[1].toMap().value(QStringLiteral("value")).toString(), made[1]);
}

TEST_P(PaymentWindow, TheKeyboardChoosesAMethodAndPays) {
  const QString tradeNo = QStringLiteral("2026000000000005");
  shop::PaymentModel* model =
      openPayment(params(tradeNo, 1000, 1000), QStringLiteral("second@qor.test"), QStringLiteral("second123456"));
  ASSERT_TRUE(model);
  const int card = methodIndex(model, QStringLiteral("Card"));
  ASSERT_GE(card, 0);
  // Tab walks the page in reading order: to the method card, then on to the pay button.
  const auto tabTo = [&](const QString& name) {
    for (int i = 0; i < 30; ++i) {
      QQuickItem* focused = app->window()->activeFocusItem();
      if (focused && focused->objectName() == name) return true;
      QTest::keyClick(app->window(), Qt::Key_Tab);
      QCoreApplication::processEvents();
    }
    return false;
  };
  ASSERT_TRUE(tabTo(QStringLiteral("methodCard_%1").arg(card)));
  QTest::keyClick(app->window(), Qt::Key_Return);
  ASSERT_TRUE(
      app->waitFor([&] { return model->selectedMethod() && model->selectedMethod()->name == QStringLiteral("Card"); }));
  ASSERT_TRUE(tabTo(QStringLiteral("payButton")));
  const auto openedBefore = view::ViewContext::instance().links()->opened().size();
  QTest::keyClick(app->window(), Qt::Key_Return);
  ASSERT_TRUE(
      app->waitFor([&] { return view::ViewContext::instance().links()->opened().size() > openedBefore; }, 15000));
  EXPECT_TRUE(app->waitForControl(QStringLiteral("checkoutPaid"), 15000));
}

INSTANTIATE_TEST_SUITE_P(Dialects, PaymentWindow, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::test
