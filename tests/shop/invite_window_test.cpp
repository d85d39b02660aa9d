// Invitations and commissions through the application's real window against the
// test panel, in both panel dialects: an invite code created (a second press at once
// ignored), a QR code saved and read back, and a transfer and a withdrawal the panel
// books. Controls are found by name and pressed through their accessibility action.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include "kit/qr_decode.h"
#include "shop/invite_model.h"
#include "support/recording_file_picker.h"
#include "support/window_fixture.h"

// In a static build nothing else refers to the QML module's plugin, so the linker would drop it
// and the window could not load its types. This macro keeps it linked in.
Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

// Each test runs once per dialect name. Every run gets its own WindowFixture, and absolute
// expectations such as one save request or one withdrawal depend on that fresh start.
class InviteWindow : public ::testing::TestWithParam<const char*> {
 protected:
  // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use app
  // without checking that the window started.
  void SetUp() override {
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
    app->signIn();
  }
  // Runs even after a failed SetUp, and takes the window down while the test is still current.
  void TearDown() override { app.reset(); }

  // Compares the text: the parameter is a plain char pointer, and == on two of those would compare
  // addresses.
  bool ppanel() const { return QLatin1String(GetParam()) == QLatin1String("ppanel"); }
  // Asks the panel anew on each call, so a wait built on it polls the panel's own books and not
  // what the page shows.
  Json account() {
    return app->panel().control("GET", QStringLiteral("/_control/shop/state"))["accounts"]["demo@qor.test"];
  }
  Json state() { return app->panel().control("GET", QStringLiteral("/_control/shop/state")); }
  // An ASSERT here leaves only this helper. openInvite then goes on to its own wait for the page,
  // and its caller sees the failure as a null model.
  void openAccountEntry(const QString& name) {
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("sideItem_profile"), 20000)));
    QQuickItem* entry = app->waitForControl(name, 20000);
    ASSERT_TRUE(entry) << name.toStdString();
    ASSERT_TRUE(WindowFixture::press(entry));
  }
  // Returns null when the page or its data does not come in time, so callers assert the result.
  // Once it returns a model, the codes and the user are both loaded and the tests may read counts
  // and balances at once. The model is a child of the page and lives no longer than it.
  shop::InviteModel* openInvite() {
    openAccountEntry(l10n().inviteCodeManagement());
    QQuickItem* page = app->waitForItem(QStringLiteral("invitePage"), 15000);
    auto* model = page ? page->findChild<shop::InviteModel*>() : nullptr;
    if (!model || !app->waitFor([&] { return !model->loading() && model->hasData() && model->hasUser(); }, 15000))
      return nullptr;
    return model;
  }
  int requestsTo(const QString& path) { return int(app->panel().requests(path).size()); }
  QString apiPrefix() const { return ppanel() ? QStringLiteral("/v1/public/user/") : QStringLiteral("/api/v1/user/"); }

  std::unique_ptr<WindowFixture> app;
};

TEST_P(InviteWindow, AnInviteCodeIsCreatedAndASecondPressAtOnceIsIgnored) {
  shop::InviteModel* model = openInvite();
  ASSERT_TRUE(model);
  const int codesBefore = model->codeCount();
  // The request that marks one load of the page differs by dialect; counting it shows whether a
  // press led to a reload.
  const QString loads = apiPrefix() + (ppanel() ? QStringLiteral("affiliate/count") : QStringLiteral("invite/fetch"));
  const int loadsBefore = requestsTo(loads);
  QQuickItem* create = app->waitForControl(QStringLiteral("inviteCreate"));
  ASSERT_TRUE(create);
  ASSERT_TRUE(WindowFixture::press(create));
  // Both dialects reload once after a press. Waiting for loading to end as well makes codeCount
  // below the reloaded figure.
  ASSERT_TRUE(app->waitFor([&] { return requestsTo(loads) == loadsBefore + 1 && !model->loading(); }, 15000))
      << model->error().toStdString();
  // The second press must find an enabled button, or its refusal could be put down to a disabled
  // control.
  ASSERT_TRUE(app->waitFor([&] { return create->isEnabled(); }));
  // Within three seconds of the first: refused without a request.
  ASSERT_TRUE(WindowFixture::press(create));
  // The condition is never true, so this is a plain wait of 500 ms that gives an unwanted request
  // time to show. The result is ignored on purpose.
  app->waitFor([] { return false; }, 500);
  EXPECT_EQ(requestsTo(loads), loadsBefore + 1);
  if (ppanel()) {
    // The ppanel code is the user's own referral code: nothing new to make.
    EXPECT_EQ(model->codeCount(), codesBefore);
  } else {
    EXPECT_EQ(requestsTo(apiPrefix() + QStringLiteral("invite/save")), 1);
    EXPECT_EQ(model->codeCount(), codesBefore + 1);
    // The panel's own count is checked beside the model's, so a code that was only drawn would not
    // pass.
    EXPECT_EQ(account()["invite_codes"].get<int>(), codesBefore + 1);
  }
}

TEST_P(InviteWindow, TheQrCodeIsSavedAsAPictureThatReadsAsTheInviteLink) {
  QTemporaryDir dir;
  RecordingFilePicker picker;
  picker.answerSave(dir.filePath(QStringLiteral("saved.png")));
  // Declared after the picker it points to, so it is destroyed first and never refers to a picker
  // that is gone.
  ScopedFilePicker scoped(&picker);
  shop::InviteModel* model = openInvite();
  ASSERT_TRUE(model);
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("inviteQr_QORDEMO1"))));
  ASSERT_TRUE(app->waitForItem(QStringLiteral("inviteQrDialog")));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("inviteQrSave"))));
  ASSERT_TRUE(app->waitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("saved.png"))); }));
  // Saving also closes the dialog. The wait is for absence, hence find and not waitForItem.
  EXPECT_TRUE(app->waitFor([&] { return app->find(QStringLiteral("inviteQrDialog")) == nullptr; }));
  EXPECT_EQ(picker.suggestedNames(), QStringList{QStringLiteral("invite_code_QORDEMO1.png")});
  // The two dialects differ in both the route and the parameter name of the link.
  const QString link = app->panel().origin() + (ppanel() ? QStringLiteral("/#/auth?invite=QORDEMO1")
                                                         : QStringLiteral("/#/register?code=QORDEMO1"));
  EXPECT_EQ(model->linkFor(QStringLiteral("QORDEMO1")), link);
  QImage saved(dir.filePath(QStringLiteral("saved.png")), "PNG");
  ASSERT_FALSE(saved.isNull());
  // Comparing with a list of one also demands that the picture holds exactly one readable code.
  EXPECT_EQ(decodeQrCodes(saved), QStringList{link});
}

// A swipe across the pager: a horizontal fling of the finger's speed, as the pager's
// flick takes it from a touch that lets go (leftwards: towards the next content).
void swipe(QQuickItem* pager, bool towardsLeft) {
  // Called by name because the pager's C++ class is not public. A negative horizontal speed moves
  // the content left and so brings in the next tab.
  QMetaObject::invokeMethod(pager, "flick", Q_ARG(qreal, towardsLeft ? -2500.0 : 2500.0), Q_ARG(qreal, 0.0));
}

TEST_P(InviteWindow, TheTabContentsChangeByASwipe) {
  shop::InviteModel* invite = openInvite();
  ASSERT_TRUE(invite);
  QQuickItem* pager = app->waitForItem(QStringLiteral("invitePager"));
  QQuickItem* tabs = app->waitForItem(QStringLiteral("inviteTabs"));
  ASSERT_TRUE(pager && tabs);
  // The page's list scrolls the pager into view.
  for (QQuickItem* p = pager->parentItem(); p; p = p->parentItem())
    if (p->inherits("QQuickFlickable"))
      p->setProperty("contentY", std::max(0.0, p->property("contentHeight").toDouble() - p->height()));
  // Scrolling takes effect with the layout, so wait until the pager's middle lies inside the
  // window, between 0 and the 700 set in SetUp.
  ASSERT_TRUE(app->waitFor([&] {
    const QPointF middle = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2));
    return middle.y() > 0 && middle.y() < app->window()->height();
  }));
  ASSERT_EQ(invite->currentTab(), 0);

  swipe(pager, true);
  ASSERT_TRUE(app->waitFor([&] { return invite->currentTab() == 1; }, 5000)) << "the swipe left the codes shown";
  // The swipe moves the pager, the model's currentTab follows it, and the tab row must follow too.
  EXPECT_EQ(tabs->property("currentIndex").toInt(), 1);

  // The first fling must have settled, or the second would start in the middle of its movement.
  ASSERT_TRUE(app->waitFor([&] { return !pager->property("moving").toBool(); }, 5000));
  swipe(pager, false);
  ASSERT_TRUE(app->waitFor([&] { return invite->currentTab() == 0; }, 5000));
  EXPECT_EQ(tabs->property("currentIndex").toInt(), 0);
  // A press on the tab row still moves the pager.
  invite->setCurrentTab(1);
  EXPECT_TRUE(app->waitFor([&] { return pager->property("currentIndex").toInt() == 1; }));
}

TEST_P(InviteWindow, ATransferAndAWithdrawalAreBookedByThePanel) {
  const qint64 balanceBefore = account()["balance"].get<qint64>();
  // The amounts below all start from this figure, so a different seed stops the test here.
  ASSERT_EQ(account()["commission"].get<qint64>(), 2500);
  shop::InviteModel* model = openInvite();
  ASSERT_TRUE(model);
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("inviteTransfer"))));
  ASSERT_TRUE(app->waitForItem(QStringLiteral("transferDialog")));
  QQuickItem* amount = app->waitForField(l10n().amountToTransfer());
  ASSERT_TRUE(amount);
  ASSERT_TRUE(app->type(amount, QStringLiteral("5")));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("transferConfirm"))));
  // Typed amounts are whole units and the books are in cents: 5 becomes 500, so 2500 falls to 2000
  // and the balance rises by 500.
  ASSERT_TRUE(app->waitFor([&] { return account()["commission"].get<qint64>() == 2000; }, 15000));
  EXPECT_EQ(account()["balance"].get<qint64>(), balanceBefore + 500);
  // The page reloads and shows the new balances.
  ASSERT_TRUE(app->waitFor([&] { return model->commissionCents() == 2000 && !model->transferBusy(); }, 15000));

  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("inviteWithdraw"))));
  ASSERT_TRUE(app->waitForItem(QStringLiteral("withdrawDialog")));
  QQuickItem* accountField = app->waitForField(l10n().collectionAccount());
  ASSERT_TRUE(accountField);
  ASSERT_TRUE(app->type(accountField, QStringLiteral("me@pay.test")));
  // The method is the drop-down's first entry until another is picked from its list.
  QQuickItem* method = app->waitForControl(QStringLiteral("withdrawMethod"));
  ASSERT_TRUE(method);
  EXPECT_EQ(method->property("chosenText").toString(), QStringLiteral("Alipay"));
  ASSERT_TRUE(WindowFixture::press(method));
  QQuickItem* usdt = app->waitForControl(QStringLiteral("dropDownEntry_USDT"));
  ASSERT_TRUE(usdt && WindowFixture::press(usdt));
  ASSERT_TRUE(app->waitFor([&] { return method->property("chosenText").toString() == QStringLiteral("USDT"); }));
  ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("withdrawConfirm"))));
  ASSERT_TRUE(app->waitFor([&] { return state()["withdrawals"].size() == 1; }, 15000));
  const Json w = state()["withdrawals"][0];
  // No amount is typed for a withdrawal: it takes the whole commission left after the transfer,
  // 2000.
  EXPECT_EQ(w["amount"].get<qint64>(), 2000);
  // The panel receives the method and the account joined in one text.
  EXPECT_EQ(QString::fromStdString(w["content"].get<std::string>()), QStringLiteral("USDT: me@pay.test"));
  EXPECT_EQ(this->account()["commission"].get<qint64>(), 0);
  EXPECT_TRUE(app->waitFor([&] { return model->commissionCents() == 0 && !model->withdrawBusy(); }, 15000));
}

// These strings go straight to WindowFixture, and ppanel() compares with the same spelling.
INSTANTIATE_TEST_SUITE_P(Dialects, InviteWindow, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::test
