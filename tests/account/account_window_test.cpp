// The account page's roads through the application's real window, against the local
// test panel in both dialects, by accessible names and press actions only: change the
// password and sign in with the new one, log out, a session the panel ended, and a
// gift card redeemed in the support menu.

#include <gtest/gtest.h>

#include "account/account_model.h"
#include "account/change_password_form.h"
#include "actions/action_cells.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "panel/session.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/preferences.h"
#include "support/window_fixture.h"

namespace qor::account {
namespace {

using test::WindowFixture;

class AccountWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.start());
    app.signIn();
  }
  // The account destination from the side bar.
  void openAccount() {
    QQuickItem* entry = app.waitForControl(QStringLiteral("sideItem_profile"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(WindowFixture::press(entry));
    ASSERT_TRUE(app.waitForItem(QStringLiteral("accountUserCard"), 15000)) << "the account page shows no content";
  }
  bool tokenStored() {
    return panel::testing::await(Preferences::instance().getString(QStringLiteral("auth_token"))).has_value();
  }
  WindowFixture app{QString::fromUtf8(GetParam())};
};

TEST_P(AccountWindow, ChangeThePasswordThenSignInWithTheNewOne) {
  openAccount();
  QQuickItem* entry = app.waitForControl(l10n().changePassword());
  ASSERT_TRUE(entry);
  ASSERT_TRUE(WindowFixture::press(entry));
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/change_password")));
  const QString next = QStringLiteral("renewed-pass");
  QQuickItem* current = app.waitForField(l10n().currentPassword());
  QQuickItem* fresh = app.waitForField(l10n().newPassword());
  QQuickItem* confirm = app.waitForField(l10n().confirmNewPassword());
  ASSERT_TRUE(current && fresh && confirm);
  ASSERT_TRUE(app.type(current, QStringLiteral("demo123456")));
  ASSERT_TRUE(app.type(fresh, next));
  ASSERT_TRUE(app.type(confirm, next));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().confirmModify())));
  // Through the start gate to the sign-in page, nothing else left.
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  EXPECT_EQ(app.root().global().navigator().stack(), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(tokenStored());
  app.signIn(QStringLiteral("demo@qor.test"), next);
  EXPECT_TRUE(panel::ApiService::instance().token().has_value());
}

TEST_P(AccountWindow, SixSpacesAreRefusedAsANewPasswordAndNothingIsSent) {
  openAccount();
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().changePassword())));
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/change_password")));
  QQuickItem* current = app.waitForField(l10n().currentPassword());
  QQuickItem* fresh = app.waitForField(l10n().newPassword());
  QQuickItem* confirm = app.waitForField(l10n().confirmNewPassword());
  ASSERT_TRUE(current && fresh && confirm);
  ASSERT_TRUE(app.type(current, QStringLiteral("demo123456")));
  ASSERT_TRUE(app.type(fresh, QStringLiteral("      ")));
  ASSERT_TRUE(app.type(confirm, QStringLiteral("      ")));
  app.panel().control("DELETE", QStringLiteral("/_control/requests"));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().confirmModify())));
  QQuickItem* page = app.waitForItem(QStringLiteral("changePasswordPage"));
  ASSERT_TRUE(page);
  auto* form = qobject_cast<ChangePasswordForm*>(page->property("form").value<QObject*>());
  ASSERT_TRUE(form);
  EXPECT_TRUE(app.waitFor([&] { return form->newError() == l10n().pleaseInputNewPassword(); }, 3000));
  test::spinUntil([] { return false; }, 500);
  for (const auto& r : app.panel().requests())
    EXPECT_EQ(QString::fromStdString(r.value("path", std::string())).indexOf(QStringLiteral("assword")), -1)
        << r.value("path", std::string());
  EXPECT_TRUE(app.root().global().navigator().stack().contains(QStringLiteral("/change_password")));
  EXPECT_TRUE(panel::ApiService::instance().token().has_value());
}

TEST_P(AccountWindow, LogoutLeavesOneRouteAndNoStoredToken) {
  openAccount();
  ASSERT_TRUE(tokenStored());
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("accountLogout"))));
  QQuickItem* yes = app.waitForControl(l10n().confirmLogout());
  ASSERT_TRUE(yes) << "no confirmation";
  ASSERT_TRUE(WindowFixture::press(yes));
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  EXPECT_EQ(app.root().global().navigator().stack(), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(tokenStored());
  EXPECT_FALSE(panel::ApiService::instance().token().has_value());
}

TEST_P(AccountWindow, ARefreshAfterThePanelEndedTheSessionReturnsToSignIn) {
  openAccount();
  app.panel().control("POST", QStringLiteral("/_control/expire-tokens"));
  // A request the page still had under way may meet the ended session first and lead
  // back to sign-in before the refresh is pressed; either way the road ends there.
  QQuickItem* refresh = nullptr;
  ASSERT_TRUE(app.waitFor([&] {
    refresh = app.route() == QStringLiteral("/login") ? nullptr : app.find(QStringLiteral("accountRefresh"));
    return app.route() == QStringLiteral("/login") || (refresh && refresh->isEnabled());
  }));
  if (refresh) {
    ASSERT_TRUE(WindowFixture::press(refresh));
  }
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  EXPECT_EQ(app.root().global().navigator().stack(), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(tokenStored());
}

// The subscription profile leaves with the session, and the engine that ran on it stops.
// (The test panel serves the subscription file to v2board sessions only.)
TEST_P(AccountWindow, LogoutStopsTheEngineRunningOnTheSubscription) {
  if (QString::fromUtf8(GetParam()) != QStringLiteral("v2board"))
    GTEST_SKIP() << "no subscription file in this dialect";
  auto& c = app.root().container();
  const quint16 mixedPort = test::freePort();
  c.update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  // The engine runs on the downloaded subscription profile.
  const auto onSubscription = [&] {
    const auto current = c.read(state::currentProfileIdProvider);
    return current && QString::number(*current) == panel::kSubscriptionProfileId;
  };
  ASSERT_TRUE(app.waitFor(onSubscription, 20000)) << "the subscription profile was not downloaded";
  QQuickItem* connect = app.waitForControl(l10n().openConnect(), 30000);
  ASSERT_TRUE(connect);
  ASSERT_TRUE(app.waitFor([&] { return connect->isEnabled(); }, 30000));
  ASSERT_TRUE(WindowFixture::press(connect));
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::isStartProvider); }, 15000));
  openAccount();
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("accountLogout"))));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().confirmLogout())));
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  EXPECT_TRUE(app.waitFor([&] { return !c.read(state::isStartProvider); }, 15000)) << "the engine still runs";
  EXPECT_TRUE(c.read(state::profilesProvider).empty());
}

// The records the sign-in loaded show as the page comes, without the loading state.
TEST_P(AccountWindow, CachedRecordsShowWithoutTheLoadingState) {
  auto& c = app.root().container();
  ASSERT_TRUE(app.waitFor(
      [&] { return c.read(panel::userInfoProvider).has_value() && c.read(panel::subscribeInfoProvider).has_value(); }));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("sideItem_profile"))));
  QQuickItem* page = app.waitForItem(QStringLiteral("accountPage"));
  ASSERT_TRUE(page);
  EXPECT_EQ(app.find(QStringLiteral("accountLoading")), nullptr);
  EXPECT_NE(app.find(QStringLiteral("accountUserCard")), nullptr);
  QQuickItem* email = app.find(QStringLiteral("accountEmail"));
  ASSERT_TRUE(email);
  EXPECT_EQ(email->property("text").toString(), QStringLiteral("demo@qor.test"));
  // The eye masks the address and shows it again.
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("accountEmailEye"))));
  EXPECT_TRUE(app.waitFor([&] { return email->property("text").toString() == QStringLiteral("d****r.test"); }));
  ASSERT_TRUE(WindowFixture::press(app.find(QStringLiteral("accountEmailEye"))));
  EXPECT_TRUE(app.waitFor([&] { return email->property("text").toString() == QStringLiteral("demo@qor.test"); }));
}

// With gift cards on offer the card stands in the support menu itself: it folds open
// there, no page or sheet opens, and a code redeemed there reaches the panel.
TEST_P(AccountWindow, TheGiftCardIsInlineInTheMenuAndRedeemsACode) {
  auto& c = app.root().container();
  ASSERT_TRUE(app.waitFor([&] { return c.read(actions::remoteConfigProvider) != nullptr; }));
  auto offered = std::make_shared<RemoteConfig>(*c.read(actions::remoteConfigProvider));
  offered->exchange = 1;
  c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(offered));
  const auto balance = [&] {
    return app.panel()
        .control("GET", QStringLiteral("/_control/shop/state"))["accounts"]["demo@qor.test"]["balance"]
        .get<qint64>();
  };
  const qint64 before = balance();
  openAccount();
  const QStringList stack = app.root().global().navigator().stack();
  const auto inMenu = [](QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem())
      if (i->objectName() == QStringLiteral("accountSupportCard")) return true;
    return false;
  };
  QQuickItem* header = app.waitForControl(QStringLiteral("giftCardHeader"));
  ASSERT_TRUE(header);
  EXPECT_TRUE(inMenu(header));
  // Folded at first: no Redeem on show.
  QQuickItem* redeem = app.find(QStringLiteral("giftCardRedeem"));
  EXPECT_TRUE(!redeem || !redeem->isVisible());
  ASSERT_TRUE(WindowFixture::press(header));
  QQuickItem* field = app.waitForField(l10n().pleaseInputGiftCardCode());
  ASSERT_TRUE(field);
  EXPECT_TRUE(inMenu(field));
  EXPECT_EQ(app.root().global().navigator().stack(), stack);
  ASSERT_TRUE(app.type(field, QStringLiteral("  GIFT-2500 ")));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("giftCardRedeem"))));
  ASSERT_TRUE(app.waitFor([&] { return balance() == before + 2500; }, 15000));
  auto* page = app.find(QStringLiteral("accountPage"));
  auto* model = page ? page->findChild<AccountModel*>() : nullptr;
  ASSERT_TRUE(model);
  EXPECT_TRUE(app.waitFor([&] { return !model->giftCard()->busy() && model->giftCard()->code().isEmpty(); }));
  EXPECT_TRUE(model->giftCard()->expanded());
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountWindow, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::account
