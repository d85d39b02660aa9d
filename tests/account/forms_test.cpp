// The sign-in form backends: the e-mail code countdown on the virtual clock, and
// login, registration and reset against the local test panel in both dialects.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "view/view_context.h"
#include "account/email_countdown.h"
#include "account/login_form.h"
#include "account/register_form.h"
#include "account/reset_form.h"
#include "l10n/app_localizations.h"
#include "panel/panel_cells.h"
#include "panel/session.h"
#include "panel/panel_fixture.h"
#include "state/cells/app_state_cells.h"
#include "storage/secure_preferences.h"

namespace qor::account {
namespace {

using panel::ApiService;
using panel::testing::PanelEnvironment;
using panel::testing::pumpUntil;
using panel::testing::TestPanelProcess;

// Drives the countdown and the form objects directly, without any QML, and checks three things:
// what a form shows, which requests reach the panel process, and where the navigator's stack ends.
// Most panel tests build SignInPages first and the form after it, so the form is destroyed before
// the container and navigator it works with. Panel settings are put in place before a form opens.
// Tests either await a run... task to its end, or call the plain slot and pump the event loop when
// the form must stop halfway for an answer. Time runs on a virtual clock only in the countdown and
// retry tests; elsewhere pumpUntil waits for real replies.
TEST(EmailCountdown, SixtySecondsOnTheVirtualClock) {
  ScopedVirtualClock clock;
  EmailCountdownController countdown;
  countdown.start();
  EXPECT_TRUE(countdown.isActive());
  EXPECT_EQ(countdown.seconds(), 60);
  clock->advance(1000);
  EXPECT_EQ(countdown.seconds(), 59);
  EXPECT_EQ(emailSendButtonState(countdown.isActive(), countdown.seconds(), false).text, QStringLiteral("59s"));
  EXPECT_FALSE(emailSendButtonState(countdown.isActive(), countdown.seconds(), false).enabled);
  // 59 - 58 = 1: the last second still counts as active, so the button stays locked for the full
  // 60 seconds.
  clock->advance(58000);
  EXPECT_EQ(countdown.seconds(), 1);
  EXPECT_TRUE(countdown.isActive());
  clock->advance(1000);
  EXPECT_FALSE(countdown.isActive());
  EXPECT_EQ(countdown.seconds(), 0);
  // The first two arguments describe the countdown and the third blocks the button by itself: with
  // no countdown running, true there is enough to disable it.
  EXPECT_EQ(emailSendButtonState(false, 0, false).text, l10n().send());
  EXPECT_FALSE(emailSendButtonState(false, 0, true).enabled);
  // A restart runs from 60 again; a release ends it at once.
  countdown.start();
  // Half way through, at 30 seconds left, the second start must replace the first run instead of
  // adding a timer beside it.
  clock->advance(30000);
  countdown.start();
  EXPECT_EQ(countdown.seconds(), 60);
  countdown.release();
  EXPECT_FALSE(countdown.isActive());
  // Checks the clock and not only the flag: a timer left over from any of the three starts would
  // still be counted here.
  EXPECT_EQ(clock->pendingTimers(), 0u);
}

// One panel, fresh services, a container and a root navigator on "/login".
class SignInPages {
 public:
  // The steps build on each other. The panel has to run before its origin can go into the
  // environment, leftover panel state is cleared before the hooks are installed, and the stack is
  // cut to "/login" alone so that tests can compare it whole.
  explicit SignInPages(const QString& dialect) : panel(dialect) {
    env = std::make_unique<PanelEnvironment>(
        std::vector<QString>{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
    panel::resetPanelStateForTests();
    panel::installPanelSessionHooks(container);
    navigator.replaceAll(QString(shell::routes::login));
    // The context gets plain pointers to members of this object, so they must be withdrawn before
    // the members die.
    view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
  }
  ~SignInPages() {
    // The user record fetched beside the navigation lands in this container.
    pumpUntil([] { return !panel::UserInfoState::isFetching(); });
    // Runs only after the wait above. The hooks were installed with this container, so they are
    // emptied here as well, or the next test would inherit hooks tied to a dead one.
    view::ViewContext::instance().detach();
    panel::sessionHooks() = {};
  }
  // The login page below has found the API host.
  void hostFound() { ASSERT_TRUE(panel::testing::await(panel::ConfigService::instance().checkAvailability())); }
  // Replaces one of the panel's settings documents, named by the last part of the path. Call it
  // before the form opens, because the form takes its settings from the panel while loading.
  void put(const char* what, const Json& j) {
    panel.control("PUT", QStringLiteral("/_control/%1").arg(QLatin1String(what)), QByteArray::fromStdString(j.dump()));
  }
  // Codes are looked up by the lower-cased address. An address without a code gives an empty
  // string, which is why a caller can assert on isEmpty().
  QString codeFor(const QString& email) {
    return toQString(
        panel.control("GET", QStringLiteral("/_control/email-codes")).value(toStd(email.toLower()), std::string()));
  }
  // Gives the body of the latest request to a path. No request gives a null value, and a body that
  // isn't JSON comes back as a plain string, since parsing is told not to throw. Calling value()
  // on either of those throws, so a missing request fails the test instead of passing as a
  // default.
  Json lastBody(const QString& path) {
    const Json r = panel.requests(path);
    if (r.empty()) return Json();
    const Json body = Json::parse(r.back()["body"].get<std::string>(), nullptr, false);
    return body.is_discarded() ? Json(r.back()["body"]) : body;
  }
  // Declared first and so destroyed last: the navigator, container and environment are gone before
  // the panel process ends.
  TestPanelProcess panel;
  std::unique_ptr<PanelEnvironment> env;
  state::Container container;
  shell::RootNavigator navigator;
};

// The parameter is the panel dialect, handed to SignInPages, so each test body here has to hold
// for both.
class LoginAgainstPanel : public ::testing::TestWithParam<const char*> {};

// Uses one form for a refused and then an accepted sign-in, which also shows that the success
// clears the earlier error and that the refusal left the page where it was.
TEST_P(LoginAgainstPanel, LandsOnHomeWithTheTokenStoredEncrypted) {
  SignInPages pages{QString::fromUtf8(GetParam())};
  LoginForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.configLoading(); }));
  EXPECT_FALSE(form.configFailed());
  EXPECT_FALSE(form.showRetryRow());
  form.setEmail(QStringLiteral("demo@qor.test"));
  form.setPassword(QStringLiteral("wrong-password"));
  panel::testing::await(form.runLogin());
  EXPECT_FALSE(form.errorText().isEmpty());
  EXPECT_EQ(pages.navigator.stack(), QStringList{QStringLiteral("/login")});

  form.setPassword(QStringLiteral("demo123456"));
  panel::testing::await(form.runLogin());
  EXPECT_EQ(form.errorText(), QString());
  EXPECT_FALSE(form.busy());
  // The whole stack is compared, not just the top: the login page must be replaced, not left
  // underneath where a step back would reach it.
  EXPECT_EQ(pages.navigator.stack(), QStringList{QStringLiteral("/home")});
  ASSERT_TRUE(ApiService::instance().token().has_value());
  // Reads the same key through the plain store, which returns the text as it lies on disk;
  // SecurePreferences would hand back the decrypted value and prove nothing about the encryption.
  const auto raw = panel::testing::await(Preferences::instance().getString(QStringLiteral("auth_token")));
  ASSERT_TRUE(raw.has_value());
  EXPECT_TRUE(raw->startsWith(QLatin1String("enc1:")));
  // The prefix alone could sit in front of readable text, so the token itself must not appear in
  // the stored value either.
  EXPECT_FALSE(raw->contains(*ApiService::instance().token()));
  EXPECT_EQ(panel::testing::await(SecurePreferences::instance().getString(QStringLiteral("email"))),
            QStringLiteral("demo@qor.test"));
  // Exactly one refresh from two attempts: the refused one must not have raised the tick.
  EXPECT_EQ(pages.container.read(panel::panelRefreshSignalProvider).tick, 1);
  EXPECT_EQ(pages.container.read(state::currentPageLabelProvider), PageLabel::dashboard);
  // The user record arrives beside the navigation.
  EXPECT_TRUE(pumpUntil([&] { return pages.container.read(panel::userInfoProvider).has_value(); }));

  // Opening the page again puts the saved credentials back.
  LoginForm again;
  // A second form object has none of the first one's fields, so what appears in it can only come
  // from storage. The read finishes after open() returns, hence the pump.
  again.open();
  EXPECT_TRUE(pumpUntil([&] { return again.password() == QStringLiteral("demo123456"); }));
  EXPECT_EQ(again.email(), QStringLiteral("demo@qor.test"));
}

// Both fields are left empty to show that one attempt marks both of them, instead of stopping at
// the first error.
TEST_P(LoginAgainstPanel, EmptyFieldsAreRefusedBeforeAnyRequest) {
  SignInPages pages{QString::fromUtf8(GetParam())};
  LoginForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.configLoading(); }));
  panel::testing::await(form.runLogin());
  EXPECT_EQ(form.emailError(), l10n().pleaseInputEmail());
  EXPECT_EQ(form.passwordError(), l10n().pleaseInputPassword());
  EXPECT_TRUE(pages.panel.requests(QStringLiteral("/api/v1/passport/auth/login")).empty());
}

// GoogleTest numbers the runs by position: a failure ending in /0 is v2board, one ending in /1 is
// ppanel.
INSTANTIATE_TEST_SUITE_P(Dialects, LoginAgainstPanel, ::testing::Values("v2board", "ppanel"));

TEST(LoginTurnstile, PpanelLoginWaitsForTheChallengeToken) {
  SignInPages pages{QStringLiteral("ppanel")};
  // Verification is switched on in the panel's settings before open(), since the form learns from
  // them that it has to ask for a challenge.
  pages.put("site-config", Json::parse(R"({"verify": {"enable_login_verify": true, "turnstile_site_key": "site-key-1"},
                                            "auth": {"email": {"enable": true}}})"));
  LoginForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.configLoading(); }));
  // The spy is attached before the first login(), as a signal sent earlier would be missed and the
  // counts below would be off by one.
  QSignalSpy asked(&form, &AuthForm::turnstileRequested);
  form.setEmail(QStringLiteral("demo@qor.test"));
  form.setPassword(QStringLiteral("demo123456"));
  // Cancelled: no sign-in request.
  form.login();
  // login() is used instead of awaiting runLogin(): the sign-in pauses until finishTurnstile() is
  // called, so a test that waited for its end could never give the answer.
  ASSERT_TRUE(pumpUntil([&] { return asked.count() == 1; }));
  EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("site-key-1"));
  // An empty token stands for a cancelled challenge; the attempt then ends with an error and the
  // form becomes free again.
  form.finishTurnstile(QString());
  ASSERT_TRUE(pumpUntil([&] { return !form.busy(); }));
  EXPECT_EQ(form.errorText(), l10n().securityVerificationRequired());
  EXPECT_TRUE(pages.panel.requests(QStringLiteral("/v1/auth/login")).empty());
  // With a token it goes through, carrying it.
  form.login();
  // The count rises to 2 because a new attempt asks for a new challenge; nothing from the
  // cancelled one is reused.
  ASSERT_TRUE(pumpUntil([&] { return asked.count() == 2; }));
  form.finishTurnstile(QStringLiteral("tok-42"));
  ASSERT_TRUE(pumpUntil([&] { return pages.navigator.current() == QLatin1String("/home"); }));
  EXPECT_EQ(pages.lastBody(QStringLiteral("/v1/auth/login")).value("cf_token", std::string()), "tok-42");
}

// Mixes two kinds of time: connection failures arrive in real time through pumpUntil, while the
// waits between retries pass on the virtual clock. The 62 seconds of waiting (2 + 4 + 8 + 16 + 32)
// therefore cost the test almost nothing.
TEST(LoginRetries, DeadHostCountsDownTwoToThirtyTwoThenAsksForAManualRetry) {
  ScopedVirtualClock clock;
  TestPanelProcess panel;
  // Nothing listens on the configuration source.
  PanelEnvironment env({QStringLiteral("http://127.0.0.1:9/oss/config/qor.json")}, panel.origin());
  shell::RootNavigator navigator;
  state::Container container;
  view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
  LoginForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.configLoading(); }, 20000));
  // The silent load fails quietly.
  EXPECT_TRUE(form.configFailed());
  // The load started by open() only records the failure: no message and no automatic series until
  // the user asks for a retry.
  EXPECT_FALSE(form.hasError());
  EXPECT_FALSE(form.autoRetryActive());

  form.retryNow();
  std::vector<int> delays;
  std::vector<int> counts;
  for (int i = 0; i < 5; ++i) {
    // Both conditions are needed: the failed load has to be over and the next countdown already
    // running before the delay can be read.
    ASSERT_TRUE(pumpUntil([&] { return !form.configLoading() && form.autoRetryActive(); }, 20000)) << i;
    delays.push_back(form.countdown());
    counts.push_back(form.autoRetryCount());
    EXPECT_EQ(form.countdownText(), l10n().pleaseWaitSeconds(delays.back()) + QStringLiteral(" · ") +
                                        l10n().retryWithCount(counts.back(), 5));
    EXPECT_FALSE(form.errorText().isEmpty());
    // Stops at 1 on purpose. A delay of 4 is checked at 3, 2 and 1, and the final second is
    // advanced separately below, so the test can first see that no reload began early.
    for (int s = delays.back(); s > 1; --s) {
      clock->advance(1000);
      EXPECT_EQ(form.countdown(), s - 1);
    }
    EXPECT_FALSE(form.configLoading());
    clock->advance(1000);  // the reload starts now
  }
  // The fifth reload fails too and no sixth countdown follows; the form ends the series with the
  // message instead.
  ASSERT_TRUE(
      pumpUntil([&] { return !form.configLoading() && form.errorText().contains(l10n().maxRetriesReached()); }, 20000));
  EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16, 32}));
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(form.autoRetryActive());
  // -1 means that no countdown exists, as distinct from one that has reached 0.
  EXPECT_EQ(form.countdown(), -1);
  // The limit notice is added on a line of its own after the failure's text, so the cause stays
  // readable.
  EXPECT_TRUE(form.errorText().endsWith(QStringLiteral("\n") + l10n().maxRetriesReached()));
  EXPECT_EQ(form.errorIcon(), QStringLiteral("settings_suggest"));
  // A manual retry starts the series again.
  form.retryNow();
  ASSERT_TRUE(pumpUntil([&] { return !form.configLoading() && form.autoRetryActive(); }, 20000));
  // Delay and count both return to their first values, 2 and 1; continuing the old series would
  // have kept the limit in force.
  EXPECT_EQ(form.countdown(), 2);
  EXPECT_EQ(form.autoRetryCount(), 1);
  // A countdown is still running here, so the form is closed while its clock, container and
  // context all still exist.
  form.close();
  view::ViewContext::instance().detach();
}

TEST(Register, V2boardWithEmailCodeAndWhitelistEndsOnHomeAlone) {
  SignInPages pages{QStringLiteral("v2board")};
  pages.put("comm-config", Json::parse(R"({"is_email_verify": 1, "is_invite_force": 0,
                                             "email_whitelist_suffix": ["qor.test", "mail.test"]})"));
  // Puts the registration page on top of "/login", so the final check shows that both pages are
  // gone and not just the upper one.
  pages.navigator.push(QString(shell::routes::registerPage));
  pages.hostFound();
  RegisterForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.loading(); }));
  EXPECT_EQ(form.errorText(), QString());
  EXPECT_TRUE(form.emailVerify());
  // The panel lists bare domains; the form puts "@" in front and keeps their order, with the first
  // one preselected.
  EXPECT_EQ(form.suffixes(), (QStringList{QStringLiteral("@qor.test"), QStringLiteral("@mail.test")}));
  EXPECT_EQ(form.suffix(), QStringLiteral("@qor.test"));
  // A whole address typed or pasted keeps only its local part; the suffix comes from the list.
  form.setEmail(QStringLiteral("neo@elsewhere.test"));
  EXPECT_EQ(form.email(), QStringLiteral("neo"));
  // A suffix outside the whitelist is ignored, so the address is still built from the earlier
  // choice: "neo" + "@qor.test".
  form.setSuffix(QStringLiteral("@elsewhere.test"));
  EXPECT_EQ(form.resolvedEmail(), QStringLiteral("neo@qor.test"));
  form.setPassword(QStringLiteral("longenough1"));
  // Tried without a code first: since this panel demands one, the form marks the code field and
  // the registration goes no further.
  panel::testing::await(form.runRegister());
  EXPECT_EQ(form.emailCodeError(), l10n().pleaseInputEmailCode());

  panel::testing::await(form.runSendEmailCode());
  EXPECT_TRUE(form.countdown()->isActive());
  EXPECT_EQ(form.countdown()->seconds(), 60);
  EXPECT_FALSE(form.sendButtonEnabled());
  const QString code = pages.codeFor(QStringLiteral("neo@qor.test"));
  ASSERT_FALSE(code.isEmpty());
  form.setEmailCode(code);
  panel::testing::await(form.runRegister());
  EXPECT_EQ(form.errorText(), QString());
  EXPECT_EQ(pages.navigator.stack(), QStringList{QStringLiteral("/home")});
  // What is stored is the full address built from both parts, not the "neo" held in the field,
  // because the login page needs the whole of it.
  EXPECT_EQ(panel::testing::await(SecurePreferences::instance().getString(QStringLiteral("email"))),
            QStringLiteral("neo@qor.test"));
}

TEST(Register, ShortPasswordAndForcedInviteAreRefused) {
  SignInPages pages{QStringLiteral("v2board")};
  // A whitelist of 0 instead of a list switches the suffix choice off, so the address is typed
  // whole and its form is checked: "neo@x" is refused.
  pages.put("comm-config", Json::parse(R"({"is_email_verify": 0, "is_invite_force": 1, "email_whitelist_suffix": 0})"));
  pages.hostFound();
  RegisterForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.loading(); }));
  form.setEmail(QStringLiteral("neo@x"));
  form.setPassword(QStringLiteral("short"));
  // One attempt reports all three fields together; "short" has 5 characters where 8 are required.
  panel::testing::await(form.runRegister());
  EXPECT_EQ(form.emailError(), l10n().pleaseInputEmail());
  EXPECT_EQ(form.passwordError(), l10n().passwordInputMustBeAtLeast8Characters());
  EXPECT_EQ(form.inviteError(), l10n().inviteCodeInputRequiredDesc());
  EXPECT_TRUE(pages.panel.requests(QStringLiteral("/api/v1/passport/auth/register")).empty());
}

TEST(Register, InviteCodeFromACopiedLinkFillsOnlyAnEmptyField) {
  SignInPages pages{QStringLiteral("v2board")};
  pages.hostFound();
  RegisterForm form;
  form.open();
  QSignalSpy toasts(&form, &AuthForm::toast);
  // Bare text is not taken for an invite, even though it equals the code in the link that follows;
  // otherwise anything copied could land in the field.
  panel::testing::await(form.fillInviteCodeFrom(QStringLiteral("AB12")));
  EXPECT_EQ(form.inviteCode(), QString());
  // Here the code stands behind the "#", in the fragment, where a normal query lookup on the URL
  // would not find it.
  panel::testing::await(form.fillInviteCodeFrom(QStringLiteral("https://shop.test/#/register?code=AB12")));
  EXPECT_EQ(form.inviteCode(), QStringLiteral("AB12"));
  ASSERT_EQ(toasts.count(), 1);
  EXPECT_EQ(toasts.at(0).at(0).toString(), l10n().inviteCodeAutoFilled() + QStringLiteral(": AB12"));
  form.setInviteCode(QStringLiteral("MINE"));
  panel::testing::await(form.fillInviteCodeFrom(QStringLiteral("https://shop.test/register?invite=ZZ")));
  EXPECT_EQ(form.inviteCode(), QStringLiteral("MINE"));
  // Still 1: a link that changes nothing must not announce that it filled something in.
  EXPECT_EQ(toasts.count(), 1);
}

TEST(Register, PpanelCaptchaIsReloadedWhenTheRegistrationIsRefused) {
  SignInPages pages{QStringLiteral("ppanel")};
  pages.put("site-config", Json::parse(R"({"verify": {"enable_register_verify": true, "captcha_type": "local"},
                                            "auth": {"email": {"enable": true}}})"));
  pages.hostFound();
  RegisterForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.loading(); }));
  ASSERT_TRUE(form.captchaOn());
  // The picture is fetched separately from the settings, so the end of loading doesn't mean that
  // its id is there yet.
  ASSERT_TRUE(pumpUntil([&] { return form.captchaId().has_value(); }));
  EXPECT_TRUE(form.captchaImage().startsWith(QLatin1String("data:image/png;base64,")));
  const auto generated = [&] { return pages.panel.requests(QStringLiteral("/v1/auth/captcha/generate")).size(); };
  EXPECT_EQ(generated(), 1u);
  form.setEmail(QStringLiteral("demo@qor.test"));  // taken
  form.setPassword(QStringLiteral("longenough1"));
  panel::testing::await(form.runRegister());
  EXPECT_EQ(form.captchaError(), l10n().pleaseInputRegisterCaptcha());
  form.setCaptchaText(QStringLiteral(" ab12 "));
  panel::testing::await(form.runRegister());
  EXPECT_FALSE(form.errorText().isEmpty());
  // One picture from opening and one after the panel's refusal. The attempt stopped for the empty
  // captcha field never reached the panel and fetched no new one.
  EXPECT_EQ(generated(), 2u);
  const Json sent = pages.lastBody(QStringLiteral("/v1/auth/register"));
  EXPECT_EQ(sent.value("captcha", std::string()), "ab12");
  // The refused request carried the first picture's id with the trimmed text " ab12 " -> "ab12";
  // the reload comes after it and must not swap the id beforehand.
  EXPECT_EQ(sent.value("captcha_id", std::string()), "cap-1");
  EXPECT_EQ(pages.navigator.stack(), QStringList{QStringLiteral("/login")});
}

TEST(Register, PpanelTurnstileTokenReachesTheRequest) {
  SignInPages pages{QStringLiteral("ppanel")};
  pages.put("site-config", Json::parse(R"({"verify": {"enable_register_verify": true, "captcha_type": "turnstile",
                                                        "turnstile_site_key": "site-key-2"},
                                            "auth": {"email": {"enable": true}}})"));
  pages.navigator.push(QString(shell::routes::registerPage));
  pages.hostFound();
  RegisterForm form;
  form.open();
  ASSERT_TRUE(pumpUntil([&] { return !form.loading(); }));
  ASSERT_TRUE(form.turnstileOn());
  EXPECT_EQ(form.turnstileSiteKey(), QStringLiteral("site-key-2"));
  // The captcha type picks one check: with "turnstile" the picture captcha stays off, although
  // verification is enabled as in the test above.
  EXPECT_FALSE(form.captchaOn());
  QSignalSpy asked(&form, &AuthForm::turnstileRequested);
  form.setEmail(QStringLiteral("trin@qor.test"));
  form.setPassword(QStringLiteral("longenough1"));
  form.submit();
  ASSERT_TRUE(pumpUntil([&] { return asked.count() == 1; }));
  form.finishTurnstile(QStringLiteral("tok-reg"));
  ASSERT_TRUE(pumpUntil([&] { return pages.navigator.current() == QLatin1String("/home"); }));
  EXPECT_EQ(pages.lastBody(QStringLiteral("/v1/auth/register")).value("cf_token", std::string()), "tok-reg");
  EXPECT_EQ(pages.navigator.stack(), QStringList{QStringLiteral("/home")});
}

class ResetAgainstPanel : public ::testing::TestWithParam<const char*> {};

// The form runs through a missing address, a wrong code and the right code in turn, so each step
// also shows that it recovers from the one before.
TEST_P(ResetAgainstPanel, ReturnsToLoginWithANoticeAndLeavesStoredCredentials) {
  SignInPages pages{QString::fromUtf8(GetParam())};
  // The stored pair differs from the account being reset; if the form saved its own address or
  // password, the checks at the end would see it.
  panel::testing::await(
      SecurePreferences::instance().setString(QStringLiteral("email"), QStringLiteral("kept@qor.test")));
  panel::testing::await(
      SecurePreferences::instance().setString(QStringLiteral("password"), QStringLiteral("kept-pass")));
  pages.hostFound();
  pages.navigator.push(QString(shell::routes::resetPassword));
  ResetForm form;
  form.open();
  QSignalSpy toasts(&form, &AuthForm::toast);
  panel::testing::await(form.runSendEmailCode());
  EXPECT_EQ(form.errorText(), l10n().pleaseInputEmail());
  form.setEmail(QStringLiteral("demo@qor.test"));
  panel::testing::await(form.runSendEmailCode());
  EXPECT_EQ(form.errorText(), QString());
  EXPECT_TRUE(form.countdown()->isActive());
  // A wrong code must leave the user on the reset page with an error, still able to correct it and
  // try again.
  form.setEmailCode(QStringLiteral("000000"));
  form.setNewPassword(QStringLiteral("changed-1234"));
  panel::testing::await(form.runReset());
  EXPECT_FALSE(form.errorText().isEmpty());
  EXPECT_EQ(pages.navigator.current(), QStringLiteral("/reset_password"));
  form.setEmailCode(pages.codeFor(QStringLiteral("demo@qor.test")));
  panel::testing::await(form.runReset());
  EXPECT_EQ(pages.navigator.stack(), QStringList{QStringLiteral("/login")});
  ASSERT_GE(toasts.count(), 2);
  EXPECT_EQ(toasts.last().at(0).toString(), l10n().resetPasswordSuccess());
  EXPECT_EQ(panel::testing::await(SecurePreferences::instance().getString(QStringLiteral("email"))),
            QStringLiteral("kept@qor.test"));
  EXPECT_EQ(panel::testing::await(SecurePreferences::instance().getString(QStringLiteral("password"))),
            QStringLiteral("kept-pass"));
  // Signs in at the panel with the new password, since the form's success notice alone doesn't
  // show that the account was changed.
  panel::testing::await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("changed-1234")));
}

// Values belong to a single suite, so this one needs its own pair of dialects.
INSTANTIATE_TEST_SUITE_P(Dialects, ResetAgainstPanel, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::account
