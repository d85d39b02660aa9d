// The account page's model and the change-password form against the local test
// panel in both dialects: cached records without a loading state, the error view,
// the card of each seeded user, the badges, the links, a session the panel ended,
// logout and a password change.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "account/account_model.h"
#include "account/change_password_form.h"
#include "actions/action_cells.h"
#include "actions/ticket_badge.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/panel_cells.h"
#include "panel/panel_fixture.h"
#include "panel/session.h"
#include "shell/presenter.h"
#include "state/cells/app_state_cells.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"
#include "view/view_context.h"

namespace qor::account {
namespace {

using panel::ApiService;
using panel::testing::await;
using panel::testing::PanelEnvironment;
using panel::testing::pumpUntil;
using panel::testing::TestPanelProcess;

// One panel in a dialect, fresh services, a container, the root navigator on the home
// shell and a presenter that answers every question with `answer`.
class AccountScene {
 public:
  explicit AccountScene(const QString& dialect) : panel(dialect), ppanel(dialect == QLatin1String("ppanel")) {
    AppLocalizations::load(u"en");
    env = std::make_unique<PanelEnvironment>(
        std::vector<QString>{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
    panel::resetPanelStateForTests();
    panel::installPanelSessionHooks(container);
    auto& h = panel::sessionHooks();
    h.showLogin = [this] { navigator.replaceAll(QString(shell::routes::login)); };
    h.profileIds = [this] { return profiles; };
    h.deleteProfile = [this](QString id) -> QCoro::Task<> {
      deleted.push_back(id);
      profiles.clear();
      co_return;
    };
    panel::panelRefreshHooks().refreshUserStatistics = [this]() -> QCoro::Task<> {
      const auto stat = co_await ApiService::instance().fetchUserStat();
      if (stat) actions::TicketUnreadState::updateFromStat(container, *stat);
    };
    QObject::connect(&presenter, &shell::QmlPresenter::messageRequested, &presenter,
                     [this](int id, const QString&, const QString& text, const QString&, bool) {
                       asked << text;
                       presenter.answerMessage(id, answer);
                     });
    navigator.replaceAll(QString(shell::routes::home));
    view::ViewContext::instance().attach(
        {.container = &container, .navigator = &navigator, .presenter = &presenter, .notify = [this](const QString& t) {
           notices << t;
         }});
    view::ViewContext::instance().links()->record();
  }
  ~AccountScene() {
    // A refresh a page started goes on after the page; it ends before the container
    // it writes into goes. A forced call waits for the one running.
    if (ApiService::instance().token())
      await(panel::PanelAction::refreshPanelDataSilently(container, true, false));
    else
      pumpUntil([] { return false; }, 200);
    pumpUntil([] { return !panel::UserInfoState::isFetching(); });
    view::ViewContext::instance().links()->setSink({});
    view::ViewContext::instance().detach();
    panel::sessionHooks() = {};
    panel::panelRefreshHooks() = {};
  }
  void signIn(const QString& email, const QString& password) {
    ASSERT_TRUE(await(panel::ConfigService::instance().checkAvailability()));
    await(ApiService::instance().login(email, password));
    ASSERT_TRUE(ApiService::instance().token().has_value());
  }
  // The records in the cells, as the sign-in's prefetch leaves them.
  void loadRecords() {
    await(panel::UserInfoState::fetchUserInfo(container));
    await(panel::SubscribeInfoState::fetchSubscribeInfo(container, true));
    ASSERT_TRUE(container.read(panel::userInfoProvider).has_value());
    ASSERT_TRUE(container.read(panel::subscribeInfoProvider).has_value());
  }
  QString userPath() const {
    return ppanel ? QStringLiteral("/v1/public/user/info") : QStringLiteral("/api/v1/user/info");
  }
  QString subscribePath() const {
    return ppanel ? QStringLiteral("/v1/public/user/subscribe") : QStringLiteral("/api/v1/user/getSubscribe");
  }
  QString changePasswordPath() const {
    return ppanel ? QStringLiteral("/v1/public/user/changePassword") : QStringLiteral("/api/v1/user/changePassword");
  }
  void failRecords() {
    panel.fault({{"path", toStd(userPath())}, {"status", 500}});
    panel.fault({{"path", toStd(subscribePath())}, {"status", 500}});
  }
  static bool settled(const AccountModel& page) {
    return pumpUntil([&] { return page.phase() != AccountModel::Loading; });
  }
  // Each record shows as its cell brings it, so the content waits for both.
  // The user statistics come last in a refresh.
  bool statisticsLoaded() {
    return pumpUntil([&] { return container.read(actions::unpaidOrderCountProvider) >= 0; });
  }
  static bool showsContent(const AccountModel& page) {
    return pumpUntil([&] { return page.phase() == AccountModel::Content; });
  }

  TestPanelProcess panel;
  bool ppanel;
  std::unique_ptr<PanelEnvironment> env;
  state::Container container;
  shell::RootNavigator navigator;
  shell::QmlPresenter presenter;
  QVariant answer = true;
  QStringList asked;
  QStringList notices;
  std::vector<QString> profiles{panel::kSubscriptionProfileId};
  std::vector<QString> deleted;
};

class AccountModelAgainstPanel : public ::testing::TestWithParam<const char*> {
 protected:
  AccountScene scene{QString::fromUtf8(GetParam())};
};

TEST_P(AccountModelAgainstPanel, CachedRecordsShowAtOnceAndASilentFailureShowsNothing) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  scene.loadRecords();
  scene.failRecords();
  AccountModel page(&scene.container);
  // Before any event is handled: no loading state.
  EXPECT_EQ(page.phase(), AccountModel::Content);
  EXPECT_EQ(page.shownEmail(), QStringLiteral("demo@qor.test"));
  // The silent refresh that follows fails (or is throttled) without a trace.
  await(page.fetchData(false, true));
  EXPECT_EQ(page.phase(), AccountModel::Content);
  EXPECT_EQ(page.errorText(), QString());
  // A refresh the user asks for shows the loading state, then the old content again.
  page.refresh();
  EXPECT_EQ(page.phase(), AccountModel::Loading);
  ASSERT_TRUE(AccountScene::settled(page));
  EXPECT_EQ(page.phase(), AccountModel::Content);
  EXPECT_EQ(page.errorText(), QString());
  EXPECT_TRUE(scene.notices.isEmpty());
}

TEST_P(AccountModelAgainstPanel, NothingLoadedShowsTheErrorViewAndRetryRecovers) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  scene.failRecords();
  AccountModel page(&scene.container);
  EXPECT_EQ(page.phase(), AccountModel::Loading);
  ASSERT_TRUE(AccountScene::settled(page));
  EXPECT_EQ(page.phase(), AccountModel::Failed);
  EXPECT_EQ(page.errorText(), QStringLiteral("Check error"));
  // The panel answers again: Retry brings the content.
  scene.panel.control("DELETE", QStringLiteral("/_control/faults"));
  // A forced subscription fetch is skipped within 2 s of the last one; the user's
  // Retry comes later than that.
  panel::resetPanelStateForTests();
  page.refresh();
  ASSERT_TRUE(AccountScene::showsContent(page));
  EXPECT_EQ(page.errorText(), QString());
  EXPECT_EQ(scene.navigator.stack(), QStringList{QStringLiteral("/home")});
}

// The seeded users whose plans end soon, today and two days ago.
TEST_P(AccountModelAgainstPanel, TheCardOfEachSeededUser) {
  const struct {
    const char* email;
    const char* password;
    const char* percent;
    int tone;
    const char* renew;
    bool expiredChip;
    const char* devices;  // empty: no devices row
  } users[] = {
      {"soon@qor.test", "soon123456", "72%", AccountModel::WarningTone, "Remaining 3 days,renew now", false, "1 / 3"},
      {"today@qor.test", "today123456", "91%", AccountModel::ErrorTone, "Today expired, renew now", false,
       "2 / Unlimited"},
      {"expired@qor.test", "expired123456", "86%", AccountModel::WarningTone, "Already expired, renew now", true, ""},
  };
  for (const auto& u : users) {
    SCOPED_TRACE(u.email);
    scene.signIn(QString::fromUtf8(u.email), QString::fromUtf8(u.password));
    // The previous user's records and fetch times go, as they do with a sign-out.
    panel::resetPanelStateForTests();
    panel::UserInfoState::clearUserInfo(scene.container);
    panel::SubscribeInfoState::clearSubscribeInfo(scene.container);
    AccountModel page(&scene.container);
    ASSERT_TRUE(AccountScene::showsContent(page));
    EXPECT_EQ(page.shownEmail(), QString::fromUtf8(u.email));
    EXPECT_EQ(page.percentText(), QString::fromUtf8(u.percent));
    EXPECT_EQ(page.usageTone(), u.tone);
    EXPECT_TRUE(page.attention());
    EXPECT_TRUE(page.renewShown());
    EXPECT_EQ(page.renewText(), QString::fromUtf8(u.renew));
    EXPECT_EQ(page.expiryText() == QStringLiteral("Expired"), u.expiredChip) << page.expiryText().toStdString();
    EXPECT_FALSE(page.resetDateShown());
    EXPECT_EQ(page.planName(), QStringLiteral("Local plan"));
    // The ppanel panel reports the device limit but not the devices online.
    QString devices = QString::fromUtf8(u.devices);
    if (scene.ppanel && !devices.isEmpty())
      devices = QStringLiteral("0 / ") + devices.section(QStringLiteral(" / "), 1);
    EXPECT_EQ(page.devicesShown(), !devices.isEmpty());
    if (!devices.isEmpty()) {
      EXPECT_EQ(page.devicesText(), devices);
    }
    page.toggleEmail();
    EXPECT_NE(page.shownEmail(), QString::fromUtf8(u.email));
    EXPECT_TRUE(page.shownEmail().contains(QLatin1String("****")));
  }
}

// The user answer's balance as the panel sends it: missing or not a whole number
// leaves the wallet strip out (unknown), where a zero balance would show "0.00".
TEST_P(AccountModelAgainstPanel, AnUnreadableBalanceIsUnknownNotZero) {
  const struct {
    Json balance;  // null: no balance key at all
    bool shown;
    qint64 cents;
  } cases[] = {{Json(), false, 0},         {Json("n/a"), false, 0}, {Json("12.5"), false, 0},
               {Json::object(), false, 0}, {Json(0), true, 0},      {Json("1250"), true, 1250}};
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance.dump());
    Json user = scene.ppanel ? Json{{"id", 1},
                                    {"commission", 0},
                                    {"auth_methods", {{{"auth_type", "email"}, {"auth_identifier", "demo@qor.test"}}}}}
                             : Json{{"email", "demo@qor.test"}, {"uuid", "u-1"}, {"commission_balance", 0}};
    if (!c.balance.is_null()) user["balance"] = c.balance;
    const Json body = scene.ppanel ? Json{{"code", 200}, {"msg", "success"}, {"data", user}} : Json{{"data", user}};
    scene.panel.control("DELETE", QStringLiteral("/_control/faults"));
    scene.panel.fault({{"path", toStd(scene.userPath())}, {"status", 200}, {"body", body.dump()}});
    panel::resetPanelStateForTests();
    panel::UserInfoState::clearUserInfo(scene.container);
    panel::SubscribeInfoState::clearSubscribeInfo(scene.container);
    AccountModel page(&scene.container);
    ASSERT_TRUE(AccountScene::showsContent(page));
    EXPECT_EQ(page.shownEmail(), QStringLiteral("demo@qor.test"));
    EXPECT_EQ(page.balanceShown(), c.shown);
    EXPECT_EQ(page.balanceText(), c.shown ? panel::formatPrice(c.cents) : QString());
  }
}

// With gift cards on offer the menu's row for them is the inline card: its press folds
// the card open. The rows are told again only when one of them changes, so the card's
// field on show is not rebuilt by a change elsewhere on the page.
TEST_P(AccountModelAgainstPanel, TheGiftCardIsInlineAndTheRowsAreToldOnlyWhenTheyChange) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  scene.loadRecords();
  auto offered = std::make_shared<RemoteConfig>();
  offered->exchange = 1;
  scene.container.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(offered));
  AccountModel page(&scene.container);
  int cards = 0;
  for (const QVariant& v : page.supportEntryRows()) {
    const QVariantMap row = v.toMap();
    const bool card = row.value(QStringLiteral("card")).toBool();
    EXPECT_EQ(card, row.value(QStringLiteral("entry")).toInt() == AccountModel::GiftCard);
    cards += card;
  }
  EXPECT_EQ(cards, 1);
  QSignalSpy told(&page, &AccountModel::supportEntriesChanged);
  page.toggleEmail();
  page.activate(AccountModel::GiftCard, nullptr);
  EXPECT_TRUE(page.giftCard()->expanded());
  EXPECT_EQ(told.size(), 0);
  EXPECT_TRUE(scene.navigator.stack() == QStringList{QStringLiteral("/home")});
  // A configuration without gift cards takes the row away.
  scene.container.set(actions::remoteConfigProvider,
                      std::shared_ptr<const RemoteConfig>(std::make_shared<RemoteConfig>()));
  EXPECT_EQ(told.size(), 1);
  for (const QVariant& v : page.supportEntryRows()) EXPECT_FALSE(v.toMap().value(QStringLiteral("card")).toBool());
}

TEST_P(AccountModelAgainstPanel, BadgesComeFromTheUserStatistics) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  scene.panel.control("PUT", QStringLiteral("/_control/unpaid-orders"), R"({"count": 120})");
  AccountModel page(&scene.container);
  ASSERT_TRUE(AccountScene::showsContent(page));
  ASSERT_TRUE(scene.statisticsLoaded());
  const auto rowOf = [&](int entry) {
    for (const QVariant& v : page.supportEntryRows())
      if (v.toMap().value(QStringLiteral("entry")).toInt() == entry) return v.toMap();
    return QVariantMap();
  };
  EXPECT_EQ(rowOf(AccountModel::Orders).value(QStringLiteral("badgeCount")).toInt(), 120);
  EXPECT_EQ(rowOf(AccountModel::Tickets).value(QStringLiteral("badgeCount")).toInt(), 1);
  EXPECT_FALSE(rowOf(AccountModel::Tickets).value(QStringLiteral("badgeDot")).toBool());
  EXPECT_TRUE(rowOf(AccountModel::Invite)
                  .value(QStringLiteral("trailingText"))
                  .toString()
                  .startsWith(QStringLiteral("Commission balance")));
  // No count but an unseen answer: the dot; opening the tickets clears it.
  scene.container.set(actions::openTicketCountProvider, 0);
  scene.container.set(actions::ticketUnreadReplyProvider, true);
  EXPECT_TRUE(rowOf(AccountModel::Tickets).value(QStringLiteral("badgeDot")).toBool());
  EXPECT_EQ(rowOf(AccountModel::Tickets).value(QStringLiteral("badgeCount")).toInt(), 0);
  page.activate(AccountModel::Tickets, nullptr);
  EXPECT_FALSE(scene.container.read(actions::ticketUnreadReplyProvider));
}

TEST_P(AccountModelAgainstPanel, AnEndedSessionReturnsToSignIn) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  AccountModel page(&scene.container);
  ASSERT_TRUE(AccountScene::showsContent(page));
  scene.panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  page.refresh();
  ASSERT_TRUE(pumpUntil([&] { return scene.navigator.stack() == QStringList{QStringLiteral("/login")}; }));
  EXPECT_FALSE(ApiService::instance().token().has_value());
  EXPECT_FALSE(scene.container.read(panel::userInfoProvider).has_value());
  EXPECT_TRUE(scene.notices.filter(QStringLiteral("Check error")).isEmpty());
}

TEST_P(AccountModelAgainstPanel, LogoutAsksThenLeavesOnlyTheSignInPage) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  ASSERT_TRUE(await(SecurePreferences::instance().setString(QStringLiteral("password"), QStringLiteral("demo123456"))));
  AccountModel page(&scene.container);
  ASSERT_TRUE(AccountScene::showsContent(page));
  ASSERT_TRUE(scene.statisticsLoaded());
  ASSERT_GE(scene.container.read(actions::openTicketCountProvider), 0);
  // Cancel changes nothing.
  scene.answer = false;
  await(page.runLogout());
  EXPECT_EQ(scene.asked, QStringList{QStringLiteral("Are you sure you want to log out?")});
  EXPECT_TRUE(ApiService::instance().token().has_value());
  EXPECT_EQ(scene.navigator.stack(), QStringList{QStringLiteral("/home")});
  scene.navigator.push(QStringLiteral("/change_password"));

  scene.answer = true;
  const auto requestsBefore = scene.panel.requests().size();
  await(page.runLogout());
  EXPECT_EQ(scene.navigator.stack(), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(ApiService::instance().token().has_value());
  EXPECT_FALSE(await(Preferences::instance().getString(QStringLiteral("auth_token"))).has_value());
  EXPECT_FALSE(await(SecurePreferences::instance().getString(QStringLiteral("password"))).has_value());
  EXPECT_EQ(scene.container.read(actions::openTicketCountProvider), -1);
  EXPECT_EQ(scene.container.read(actions::unpaidOrderCountProvider), -1);
  EXPECT_EQ(scene.deleted, std::vector<QString>{panel::kSubscriptionProfileId});
  // The saved e-mail stays for the sign-in page, and nothing was asked of the panel.
  EXPECT_EQ(scene.panel.requests().size(), requestsBefore);
}

TEST_P(AccountModelAgainstPanel, LinksGoThroughTheOpenersAllowList) {
  auto config = std::make_shared<RemoteConfig>();
  config->hostSource = QStringLiteral("https://qor.test/");
  config->customer = QStringLiteral("file:///etc/passwd");
  scene.container.set(actions::remoteConfigProvider, config);
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  AccountModel page(&scene.container);
  const auto before = view::ViewContext::instance().links()->opened().size();
  EXPECT_TRUE(await(page.runLink(LinkKind::Website)));
  EXPECT_FALSE(await(page.runLink(LinkKind::Group)));
  EXPECT_EQ(view::ViewContext::instance().links()->opened().mid(before),
            QStringList{QStringLiteral("https://qor.test/")});
  ASSERT_EQ(scene.notices.size(), 1);
  EXPECT_TRUE(scene.notices[0].startsWith(QStringLiteral("Unable to open link")));
  scene.container.set(actions::remoteConfigProvider, nullptr);
  EXPECT_FALSE(await(page.runLink(LinkKind::Website)));
  EXPECT_EQ(scene.notices.last(), l10n().cannotGetConfigError());
}

// Renew fetches the plan's detail; with the shop switched off no button acts.
TEST_P(AccountModelAgainstPanel, RenewAsksForThePlanOnlyWhileTheShopIsOn) {
  scene.signIn(QStringLiteral("soon@qor.test"), QStringLiteral("soon123456"));
  AccountModel page(&scene.container);
  ASSERT_TRUE(AccountScene::showsContent(page));
  ASSERT_TRUE(page.renewShown());
  const QString planPath =
      scene.ppanel ? QStringLiteral("/v1/public/subscribe") : QStringLiteral("/api/v1/user/plan/fetch");
  QObject from;
  auto off = std::make_shared<RemoteConfig>();
  off->store = 0;
  scene.container.set(actions::remoteConfigProvider, off);
  EXPECT_FALSE(page.shopShown());
  page.renew(&from);
  page.buy();
  panel::testing::pumpUntil([] { return false; }, 200);
  EXPECT_TRUE(scene.panel.requests(planPath).empty());
  EXPECT_NE(scene.container.read(state::currentPageLabelProvider), PageLabel::plans);

  scene.container.set(actions::remoteConfigProvider, nullptr);
  ASSERT_TRUE(page.shopShown());
  page.renew(&from);
  EXPECT_TRUE(pumpUntil([&] { return !scene.panel.requests(planPath).empty(); }));
}

TEST_P(AccountModelAgainstPanel, ChangePasswordSignsOutAndTheNewPasswordSignsIn) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  AccountModel page(&scene.container);
  ASSERT_TRUE(AccountScene::showsContent(page));
  scene.navigator.push(QString(shell::routes::changePassword));
  ChangePasswordForm form(&scene.container);
  form.open();
  // Checked before anything is sent.
  form.setNewPassword(QStringLiteral("12345"));
  await(form.runChange());
  EXPECT_EQ(form.currentError(), QStringLiteral("Please input the current password"));
  EXPECT_EQ(form.newError(), QStringLiteral("Password length cannot be less than 6"));
  EXPECT_EQ(form.confirmError(), QStringLiteral("Confirm new password"));
  EXPECT_TRUE(scene.panel.requests(scene.changePasswordPath()).empty());
  // A wrong current password: the panel's refusal as a notice; texts and session stay.
  form.setCurrentPassword(QStringLiteral("wrong-password"));
  form.setNewPassword(QStringLiteral("renewed-pass"));
  form.setConfirmPassword(QStringLiteral("renewed-pass"));
  await(form.runChange());
  ASSERT_EQ(scene.notices.size(), 1);
  EXPECT_FALSE(form.busy());
  EXPECT_EQ(form.newPassword(), QStringLiteral("renewed-pass"));
  EXPECT_TRUE(ApiService::instance().token().has_value());
  EXPECT_EQ(scene.navigator.stack().size(), 2);

  form.setCurrentPassword(QStringLiteral("demo123456"));
  await(form.runChange());
  EXPECT_EQ(scene.notices.last(), QStringLiteral("Password changed successfully, please log in again"));
  EXPECT_EQ(scene.navigator.stack(), QStringList{QStringLiteral("/")});
  EXPECT_FALSE(ApiService::instance().token().has_value());
  EXPECT_EQ(scene.container.read(actions::openTicketCountProvider), -1);
  EXPECT_EQ(scene.deleted, std::vector<QString>{panel::kSubscriptionProfileId});
  // The old password no longer works; the new one does.
  EXPECT_ANY_THROW(await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"))));
  await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("renewed-pass")));
  EXPECT_TRUE(ApiService::instance().token().has_value());
}

// The page closed while the panel answered: the panel holds the new password, so the
// session still ends.
TEST_P(AccountModelAgainstPanel, ChangePasswordEndsTheSessionWhenThePageWentMeanwhile) {
  scene.signIn(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  scene.panel.fault({{"path", toStd(scene.changePasswordPath())}, {"delayMs", 300}});
  auto form = std::make_unique<ChangePasswordForm>(&scene.container);
  form->open();
  form->setCurrentPassword(QStringLiteral("demo123456"));
  form->setNewPassword(QStringLiteral("renewed-pass"));
  form->setConfirmPassword(QStringLiteral("renewed-pass"));
  form->submit();
  ASSERT_TRUE(pumpUntil([&] { return form->busy(); }));
  form.reset();
  ASSERT_TRUE(pumpUntil([&] { return scene.navigator.stack() == QStringList{QStringLiteral("/")}; }));
  EXPECT_FALSE(ApiService::instance().token().has_value());
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountModelAgainstPanel, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::account
