// A balance top-up through the application's real window against the test panel,
// in both panel dialects: the amount typed, the link method chosen, the browser
// "opened" (the link opener records), the confirmation dialog, the order paid on
// the panel, "I have paid", and the page closing with the balance risen.

#include <QtQml/qqmlextensionplugin.h>

#include "panel/panel_cells.h"
#include "shop/top_up_model.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

class TopUpWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
    app->signIn();
  }
  void TearDown() override { app.reset(); }

  qint64 balance() {
    const Json state = app->panel().control("GET", QStringLiteral("/_control/shop/state"));
    return state["accounts"]["demo@qor.test"]["balance"].get<qint64>();
  }

  // The top-up page opened from the account page, once its methods are in.
  shop::TopUpModel* openTopUp() {
    if (!WindowFixture::press(app->waitForControl(QStringLiteral("sideItem_profile"), 20000))) return nullptr;
    if (!WindowFixture::press(app->waitForControl(QStringLiteral("accountTopUp"), 20000))) return nullptr;
    QQuickItem* page = app->waitForItem(QStringLiteral("topUpPage"), 15000);
    auto* model = page ? page->findChild<shop::TopUpModel*>() : nullptr;
    if (!model || !app->waitFor([&] { return !model->loading(); }, 15000)) return nullptr;
    return model;
  }
  Json order(const QString& tradeNo) {
    const Json state = app->panel().control("GET", QStringLiteral("/_control/shop/state"));
    for (const auto& o : state["orders"])
      if (o["trade_no"] == toStd(tradeNo)) return o;
    return Json();
  }

  std::unique_ptr<WindowFixture> app;
};

TEST_P(TopUpWindow, ALinkTopUpIsPaidThroughTheConfirmationDialog) {
  auto* links = view::ViewContext::instance().links();
  links->record();
  const qint64 before = balance();

  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("sideItem_profile"), 20000)));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("accountTopUp"), 20000)));
  QQuickItem* page = app->waitForItem(QStringLiteral("topUpPage"), 15000);
  ASSERT_TRUE(page);
  auto* model = page->findChild<shop::TopUpModel*>();
  ASSERT_TRUE(model);
  ASSERT_TRUE(app->waitFor([&] { return !model->loading(); }, 15000)) << model->errorText().toStdString();
  ASSERT_TRUE(model->errorText().isEmpty()) << model->errorText().toStdString();
  // The balance method of the panel is not offered.
  for (const auto& m : model->paymentMethods()) EXPECT_NE(m.id, 5);

  QQuickItem* amount = app->waitForField(QStringLiteral("topUpAmount"));
  ASSERT_TRUE(amount);
  // A third decimal is dropped as it is typed.
  ASSERT_TRUE(app->type(amount, QStringLiteral("12.505")));
  ASSERT_TRUE(app->waitFor([&] { return model->amountCents() == 1250; }, 3000)) << model->amountText().toStdString();
  EXPECT_EQ(amount->property("text").toString(), QStringLiteral("12.50"));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("topUpMethod_4"))));
  ASSERT_TRUE(app->waitFor([&] { return model->selectedMethod() && model->selectedMethod()->id == 4; }, 3000));
  // "Web checkout" adds a fixed 50.
  ASSERT_EQ(model->summaryRows().size(), 3);

  QQuickItem* submit = app->waitForControl(QStringLiteral("topUpSubmit"));
  ASSERT_TRUE(submit && submit->isEnabled());
  ASSERT_TRUE(WindowFixture::press(submit));

  // The link went to the browser, and the confirmation dialog waits for the user.
  ASSERT_TRUE(app->waitFor([&] { return !links->opened().isEmpty(); }, 15000));
  const QString link = links->opened().first();
  ASSERT_TRUE(link.contains(QStringLiteral("/pay/"))) << link.toStdString();
  const QString tradeNo = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
  QQuickItem* paid = app->waitForControl(QStringLiteral("checkoutPaid"), 15000);
  ASSERT_TRUE(paid);
  EXPECT_TRUE(model->submitting());
  EXPECT_FALSE(app->find(QStringLiteral("checkoutQrCode")));

  QQuickItem* dialog = app->waitForItem(QStringLiteral("checkoutDialog"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(app->find(QStringLiteral("checkoutConfirmText")));
  // A tap outside does not close it: a payment may be on its way.
  QQuickItem* barrier = app->find(QStringLiteral("dialogBarrier"));
  ASSERT_TRUE(barrier);
  WindowFixture::press(barrier);
  app->waitFor([] { return false; }, 300);
  EXPECT_TRUE(app->find(QStringLiteral("checkoutDialog")));
  EXPECT_TRUE(model->submitting());

  // The gateway reports the order paid; the dialog's status query sees it.
  const QByteArray body = QByteArray(R"({"trade_no":")") + tradeNo.toUtf8() + R"(","status":3})";
  ASSERT_TRUE(app->panel().control("POST", QStringLiteral("/_control/shop/order-status"), body).value("ok", false));
  ASSERT_TRUE(paid->isEnabled());
  ASSERT_TRUE(WindowFixture::press(paid));

  // Paid: the page closes, the refresh signal says payment and the panel holds the money.
  ASSERT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("topUpPage")); }, 15000));
  EXPECT_FALSE(app->find(QStringLiteral("checkoutDialog")));
  const auto signal = app->root().container().read(panel::panelRefreshSignalProvider);
  EXPECT_EQ(signal.kind, panel::PanelRefreshKind::payment);
  EXPECT_EQ(balance(), before + 1250);
}

TEST_P(TopUpWindow, ThinkAgainAsksFirstAndAConfirmedCancelCancelsTheOrderAndKeepsTheForm) {
  auto* links = view::ViewContext::instance().links();
  links->record();
  shop::TopUpModel* model = openTopUp();
  ASSERT_TRUE(model);
  QQuickItem* amount = app->waitForField(QStringLiteral("topUpAmount"));
  ASSERT_TRUE(amount && app->type(amount, QStringLiteral("5")));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("topUpMethod_4"))));
  ASSERT_TRUE(app->waitFor([&] { return model->selectedMethod() != nullptr; }, 3000));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("topUpSubmit"))));
  ASSERT_TRUE(app->waitFor([&] { return !links->opened().isEmpty(); }, 15000));
  const QString link = links->opened().first();
  const QString tradeNo = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);

  // "Return" keeps the checkout dialog.
  QQuickItem* thinkAgain = app->waitForControl(QStringLiteral("checkoutThinkAgain"), 15000);
  ASSERT_TRUE(thinkAgain && WindowFixture::press(thinkAgain));
  QQuickItem* back = app->waitForControl(QStringLiteral("warningBack"), 10000);
  ASSERT_TRUE(back);
  EXPECT_EQ(WindowFixture::accessibleName(back), l10n().confirmReturn());
  ASSERT_TRUE(WindowFixture::press(back));
  ASSERT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("warningConfirmDialog")); }, 5000));
  ASSERT_TRUE(app->find(QStringLiteral("checkoutDialog")));
  EXPECT_EQ(order(tradeNo).value("status", -1), 0);

  // Confirmed: the dialog closes, the order is cancelled and the form stays as it was.
  thinkAgain = app->waitForControl(QStringLiteral("checkoutThinkAgain"));
  ASSERT_TRUE(thinkAgain && app->waitFor([&] { return thinkAgain->isEnabled(); }, 5000));
  ASSERT_TRUE(WindowFixture::press(thinkAgain));
  QQuickItem* confirm = app->waitForControl(QStringLiteral("warningConfirm"), 10000);
  ASSERT_TRUE(confirm && WindowFixture::press(confirm));
  ASSERT_TRUE(app->waitFor([&] { return !model->submitting(); }, 15000));
  EXPECT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("checkoutDialog")); }, 5000));
  EXPECT_EQ(order(tradeNo).value("status", -1), 2);
  EXPECT_TRUE(app->find(QStringLiteral("topUpPage")));
  EXPECT_EQ(model->amountText(), QStringLiteral("5"));
  EXPECT_EQ(model->selectedMethod()->id, 4);
}

INSTANTIATE_TEST_SUITE_P(Dialects, TopUpWindow, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::test
