// The payment page through the application's real window against the test panel, in
// both panel dialects: leaving without an order, a ppanel purchase that makes its order
// on every press, Back on a waiting order, and a link paid through the checkout
// dialog. Controls are found by name and pressed through their accessibility action.

#include <QtQml/qqmlextensionplugin.h>

#include "kit/frame/frame_qml.h"
#include "shop/payment_model.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

class PaymentWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    view::ViewContext::instance().links()->record();
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
  }
  void TearDown() override {
    app.reset();
    view::ViewContext::instance().links()->setSink({});
  }

  bool ppanel() const { return QLatin1String(GetParam()) == QLatin1String("ppanel"); }

  // Signed in, on the plans tab, the payment page opened from it as its openers do.
  shop::PaymentModel* openPayment(const QVariantMap& props, const QString& account = QStringLiteral("demo@qor.test"),
                                  const QString& password = QStringLiteral("demo123456")) {
    app->signIn(account, password);
    QQuickItem* plans = app->waitForControl(QStringLiteral("sideItem_plans"), 20000);
    if (!plans || !WindowFixture::press(plans)) return nullptr;
    QQuickItem* plansPage = app->waitForItem(QStringLiteral("plansPage"), 20000);
    if (!plansPage || !view::ViewContext::instance().open(plansPage, int(shell::PageId::Payment), props)) return nullptr;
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
  Json orderOf(const QString& tradeNo) {
    for (const auto& o : app->panel().control("GET", QStringLiteral("/_control/shop/state"))["orders"])
      if (o.value("trade_no", std::string()) == tradeNo.toStdString()) return o;
    return Json();
  }
  std::vector<QString> ordersOf(const QString& email) {
    std::vector<QString> out;
    for (const auto& o : app->panel().control("GET", QStringLiteral("/_control/shop/state"))["orders"])
      if (o.value("email", std::string()) == email.toStdString()) out.push_back(QString::fromStdString(o["trade_no"].get<std::string>()));
    return out;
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

INSTANTIATE_TEST_SUITE_P(Dialects, PaymentWindow, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::test
