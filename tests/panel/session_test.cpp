// Recognising an expired session and clearing the local one.

#include "base/hooks.h"
#include "l10n/app_localizations.h"
#include "panel/panel_cells.h"
#include "panel/ppanel_adapters.h"
#include "panel/session.h"
#include "panel_fixture.h"
#include "storage/secure_preferences.h"
#include "support/read_only_file.h"

namespace qor::panel {
namespace {

// Pins which failure texts count as an ended session. "HTTP 401" matches anywhere in the text.
// "token" followed by "expired" matches in any letter case, with a run of spaces or another word
// between them. "Invalid access" matches in that exact case only, so "invalid access" stays an
// ordinary failure, as does the bare word "unauthorized".
TEST(SessionInvalid, ByFailureText) {
  struct C {
    QString text;
    bool invalid;
  } cases[] = {
      {QStringLiteral("HttpError: HTTP 401"), true},
      {QStringLiteral("request unauthorized"), false},
      {QStringLiteral("Token   Expired"), true},
      {QStringLiteral("token is   EXPIRED now"), true},
      {QStringLiteral("Unauthenticated."), true},
      {QStringLiteral("未登录或登陆已过期"), true},
      {QStringLiteral("x: ") + l10n().loginStatusExpired(), true},
      {QStringLiteral("status: 500"), false},
      {QStringLiteral("Invalid access"), true},
      {QStringLiteral("invalid access"), false},
  };
  // The text is streamed into the message because every row shares this one expectation, and a
  // failure would otherwise not say which row broke.
  for (const auto& c : cases) EXPECT_EQ(isSessionInvalidApiError(c.text), c.invalid) << c.text.toStdString();
}

// The ppanel panel refuses a session in its envelope, with HTTP 200.
TEST(SessionInvalid, PpanelRefusalsInTheEnvelope) {
  // Either signal is enough on its own: one of the listed numeric codes, or the message "Invalid
  // access" beside another code such as 500. A wrong password (20003) is a refusal but not an
  // ended session, so it must not send the user to sign-in. The array row checks that a body which
  // is not an object gives false instead of throwing.
  struct C {
    Json body;
    bool refusal;
  } cases[] = {
      {{{"code", 40002}, {"msg", "User token is empty"}}, true},
      {{{"code", 40004}, {"msg", "User token is invalid"}}, true},
      {{{"code", 40005}, {"msg", "Invalid access"}}, true},
      {{{"code", 500}, {"msg", "Invalid access"}}, true},
      {{{"code", "40005"}, {"msg", "x"}}, false},  // the panel sends numbers
      {{{"code", 20003}, {"msg", "User password error"}}, false},
      {{{"code", 200}, {"msg", "success"}, {"data", {{"id", 1}}}}, false},
      {Json::array(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(PpanelAdapters::isSessionRefusal(c.body), c.refusal) << c.body.dump();
}

// Replaces the session's side effects with recorders that append to `calls`, so a test can compare
// the exact order of steps. The scope is constructed before SetUp assigns the handlers, so these
// tests rely on it seeing later changes to `hooks`. `hooks` is declared before `installed`, which
// means the scope is destroyed while the object it was given still exists.
struct SessionExpiry : ::testing::Test {
  testing::PanelEnvironment env{{}, QStringLiteral("http://127.0.0.1:1")};
  std::vector<QString> calls;
  // The isResumed hook reads this when it is called, so a test can flip it after SetUp has run.
  bool resumed = true;
  SessionHooks hooks;
  HookScope<SessionHooks> installed{hooks};
  void SetUp() override {
    auto& h = hooks;
    // Does two jobs. The sleep keeps the first run suspended long enough for a second one to
    // start, and the throw shows that a failing step does not stop those after it. The lambda is a
    // coroutine that uses its captured `this` after resuming, so the stored closure must outlive
    // the task.
    h.clearCurrencySymbol = [this]() -> QCoro::Task<> {
      calls.push_back(QStringLiteral("currency"));
      co_await async::sleep(20);
      throw std::runtime_error("currency store broken");
      co_return;
    };
    h.clearUserInfo = [this] { calls.push_back(QStringLiteral("user")); };
    h.clearSubscribeInfo = [this] { calls.push_back(QStringLiteral("subscribe")); };
    h.clearNotices = [this] { calls.push_back(QStringLiteral("notices")); };
    h.resetRefreshThrottle = [this] { calls.push_back(QStringLiteral("throttle")); };
    h.resetDashboardFlags = [this] { calls.push_back(QStringLiteral("flags")); };
    h.isResumed = [this]() -> std::optional<bool> { return resumed; };
    // Offers an ordinary profile and the subscription profile. Deleting either would add a "delete
    // ..." entry to `calls` and break the exact comparison in the first test.
    h.profileIds = [] { return std::vector<QString>{QStringLiteral("1"), kSubscriptionProfileId}; };
    h.deleteProfile = [this](QString id) -> QCoro::Task<> {
      calls.push_back(QStringLiteral("delete ") + id);
      co_return;
    };
    h.tellSessionEnded = [this](const QString& text) { calls.push_back(QStringLiteral("told ") + text); };
    h.showLogin = [this] { calls.push_back(QStringLiteral("login")); };
    // Gives each test a token to lose or keep. Without it, the check that the token is gone would
    // pass even if nothing had been cleared.
    testing::await(ApiService::instance().saveToken(QStringLiteral("t0ken")));
  }
};

// The user is told why before the sign-in page opens; the subscription profile
// stays for the next sign-in to replace.
TEST_F(SessionExpiry, ClearsEveryRecordEvenWhenOneStepFails) {
  // Both tasks are started before the event loop is pumped, so they overlap. Awaiting the first
  // one here would let it finish, and the second would then be a new, full run.
  auto first = testing::start(navigateToLoginAfterSessionExpired());
  auto second = testing::start(navigateToLoginAfterSessionExpired());  // dropped while the first runs
  ASSERT_TRUE(testing::pumpUntil([&] { return first.done() && second.done(); }));
  // Each entry appears once, although two runs were started and the first step threw. The
  // comparison also fixes the order: the stores are cleared first, then the user is told, then the
  // sign-in page opens.
  EXPECT_EQ(calls,
            (std::vector<QString>{QStringLiteral("currency"), QStringLiteral("user"), QStringLiteral("subscribe"),
                                  QStringLiteral("notices"), QStringLiteral("throttle"), QStringLiteral("flags"),
                                  QStringLiteral("told ") + l10n().loginStatusExpired(), QStringLiteral("login")}));
  EXPECT_FALSE(ApiService::instance().token().has_value());
}

// The embedded web views' cookies and storage leave with the session, even when
// the steps before fail.
TEST_F(SessionExpiry, AlsoClearsTheWebViewsData) {
  auto& h = hooks;
  // Replaces the handler from SetUp, so two steps now fail before the web data is reached: the
  // currency step still throws, and this one does too.
  h.clearUserInfo = [this] {
    calls.push_back(QStringLiteral("user"));
    throw std::runtime_error("user store broken");
  };
  // SetUp does not assign this hook, which is why the exact list in the test before has no "web"
  // entry.
  h.clearWebData = [this] { calls.push_back(QStringLiteral("web")); };
  testing::await(navigateToLoginAfterSessionExpired());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), QStringLiteral("web")), 1);
  const auto web = std::find(calls.begin(), calls.end(), QStringLiteral("web"));
  const auto login = std::find(calls.begin(), calls.end(), QStringLiteral("login"));
  // Vector iterators compare by position, so a smaller one means the entry was recorded earlier.
  EXPECT_LT(web, login) << "the login page shows before the web data went";
}

// With isResumed answering false, the flow must end before its first recorded step and leave the
// token in place, so the session is not dropped while the user cannot see why.
TEST_F(SessionExpiry, DoesNothingInTheBackground) {
  resumed = false;
  testing::await(navigateToLoginAfterSessionExpired());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ApiService::instance().token(), QStringLiteral("t0ken"));
}

// A signed-in account whose preference file turns read-only: what the session
// could not store or remove must reach the caller and the log.
struct StoredSecrets : ::testing::Test {
  // The panel process is declared first because the environment's addresses are built from its
  // origin. Members are destroyed in reverse, so the environment goes away while the panel is
  // still running.
  testing::TestPanelProcess panel;
  testing::PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();
  std::unique_ptr<qor::test::ReadOnlyFile> readOnly;
  std::vector<QString> calls;
  SessionHooks hooks;
  HookScope<SessionHooks> installed{hooks};

  // The order matters. The sign-in and the two extra records are written while the preference file
  // is still writable, and only then is it made read-only. Reversed, nothing would be stored and
  // the tests would have no old value to find.
  void SetUp() override {
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    ASSERT_TRUE(testing::await(
        SecurePreferences::instance().setString(QStringLiteral("password"), QStringLiteral("demo123456"))));
    // Gives the later clearing of this record something to remove, so that the removal can fail
    // and be logged.
    ASSERT_TRUE(testing::await(
        SecurePreferences::instance().setString(QStringLiteral("cached_subscribe_info"), QStringLiteral("{}"))));
    auto& h = hooks;
    h.clearUserInfo = [this] { calls.push_back(QStringLiteral("user")); };
    h.clearSubscribeInfo = [this] { calls.push_back(QStringLiteral("subscribe")); };
    h.clearNotices = [this] { calls.push_back(QStringLiteral("notices")); };
    h.resetRefreshThrottle = [this] { calls.push_back(QStringLiteral("throttle")); };
    h.resetDashboardFlags = [this] { calls.push_back(QStringLiteral("flags")); };
    h.profileIds = [] { return std::vector<QString>{kSubscriptionProfileId}; };
    h.deleteProfile = [this](QString id) -> QCoro::Task<> {
      calls.push_back(QStringLiteral("delete ") + id);
      co_return;
    };
    h.showLogin = [this] { calls.push_back(QStringLiteral("login")); };
    readOnly = std::make_unique<qor::test::ReadOnlyFile>(Preferences::instance().filePath());
    // If writes still succeed, the failures these tests expect cannot happen, so the test is
    // skipped instead of reporting a false error.
    if (!readOnly->holds()) GTEST_SKIP() << "this file system lets the preference file be written anyway";
  }
  // Ends the read-only hold while the environment and the panel still exist, because TearDown runs
  // before the members are destroyed.
  void TearDown() override { readOnly.reset(); }
  // Reads the persisted value, not the token ApiService holds in memory. Several tests depend on
  // the two being different after a failed write.
  std::optional<QString> stored(const char* key) {
    return testing::await(SecurePreferences::instance().getString(QString::fromUtf8(key)));
  }
  // Runs a task to its end and returns its exception, or a null pointer when it succeeded. It uses
  // EXPECT_TRUE because the ASSERT macros need a function that returns void.
  template <class T>
  std::exception_ptr failureOf(QCoro::Task<T> task) {
    auto r = testing::start(std::move(task));
    EXPECT_TRUE(testing::pumpUntil([&] { return r.done(); }));
    return r.error();
  }
};

// A sign-out collects its failures instead of stopping at the first: one message names both keys
// that stayed on disk, and all five recorded steps still ran. The token in memory is gone even
// though the stored copy remains.
TEST_F(StoredSecrets, ASignOutThatCannotRemoveTheTokenSaysSoAfterEveryStep) {
  // The capture has to exist before the operation starts, or the warnings it logs would be missed.
  testing::WarningCapture warnings;
  const auto failure = failureOf(clearLocalPanelSession());
  ASSERT_TRUE(failure) << "the sign-out reported success";
  EXPECT_TRUE(testing::failureMessage(failure).contains(QStringLiteral("auth_token")))
      << testing::failureMessage(failure).toStdString();
  EXPECT_TRUE(testing::failureMessage(failure).contains(QStringLiteral("password")))
      << testing::failureMessage(failure).toStdString();
  EXPECT_FALSE(warnings.containing(QStringLiteral("auth_token")).isEmpty());
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("user"), QStringLiteral("subscribe"), QStringLiteral("notices"),
                                         QStringLiteral("throttle"), QStringLiteral("flags")}));
  EXPECT_FALSE(api.token().has_value());
  EXPECT_TRUE(stored("auth_token").has_value());  // what the failure is about
}

// The same storage failure is treated differently here. The expiry flow finishes without an error
// and leaves only a warning, since the user must reach the sign-in page whatever the disk does.
TEST_F(StoredSecrets, AnExpiredSessionStillEndsWhenTheTokenCannotBeRemoved) {
  testing::WarningCapture warnings;
  EXPECT_FALSE(failureOf(navigateToLoginAfterSessionExpired()));
  EXPECT_EQ(calls.back(), QStringLiteral("login"));
  // The subscription profile stays for the next sign-in to replace.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), QStringLiteral("delete 999999")), calls.end());
  EXPECT_FALSE(warnings.containing(QStringLiteral("auth_token")).isEmpty());
}

TEST_F(StoredSecrets, ASignInWhoseTokenCannotBeStoredHoldsTheSessionForThisRun) {
  // Read before the second sign-in, so that the new token can be told apart from the one left in
  // the file.
  const auto onDisk = stored("auth_token");
  testing::WarningCapture warnings;
  const auto failure = failureOf(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  EXPECT_FALSE(failure) << testing::failureMessage(failure).toStdString();
  EXPECT_FALSE(warnings.containing(QStringLiteral("auth_token")).isEmpty());
  // Comes before the comparison because an empty token would also differ from the stored one and
  // pass the next check for the wrong reason.
  ASSERT_TRUE(api.token().has_value());
  EXPECT_NE(api.token(), onDisk);
  // The held session is the one the panel answers to.
  EXPECT_FALSE(failureOf(api.fetchUserInfo())) << "the session granted by the sign-in is not the one sent";
}

TEST_F(StoredSecrets, APasswordChangeWhoseNewPasswordCannotBeStoredSaysSo) {
  testing::WarningCapture warnings;
  const auto failure = failureOf(api.changePassword(QStringLiteral("demo123456"), QStringLiteral("next1234")));
  ASSERT_TRUE(failure) << "the change reported success with the old password still stored";
  // The caller gets a text of its own for this half-done state, so the user can learn that the
  // password did change. The stored one is still the old value, as the last check confirms.
  EXPECT_EQ(testing::failureMessage(failure), l10n().passwordChangedButNotStored());
  EXPECT_FALSE(warnings.containing(QStringLiteral("password")).isEmpty());
  EXPECT_EQ(stored("password"), QStringLiteral("demo123456"));
}

// These updates return nothing to wait on, so a failed write can only be noticed through its
// warning. That is why the test pumps the event loop until the key appears in the log, instead of
// awaiting a task.
TEST_F(StoredSecrets, CacheWritesOfThePanelRecordsThatFailAreLogged) {
  testing::WarningCapture warnings;
  state::Container cells;
  UserInfo user;
  user.email = QStringLiteral("demo@qor.test");
  UserInfoState::updateUserInfo(cells, user);
  EXPECT_TRUE(
      testing::pumpUntil([&] { return !warnings.containing(QStringLiteral("cached_user_info")).isEmpty(); }, 2000));
  SubscribeInfoState::clearSubscribeInfo(cells);
  EXPECT_TRUE(testing::pumpUntil(
      [&] { return !warnings.containing(QStringLiteral("cached_subscribe_info")).isEmpty(); }, 2000));
}

// A session the panel no longer knows (expired, or ended elsewhere) sends the user
// back to sign-in from an ordinary record fetch, in both dialects: v2board answers
// 403, ppanel 40005 "Invalid access" inside an HTTP 200 envelope.
class EndedSession : public ::testing::TestWithParam<const char*> {
 protected:
  // The dialect name is the test parameter, which googletest makes available before the fixture is
  // constructed, so a member initialiser may read it.
  testing::TestPanelProcess panel{QString::fromUtf8(GetParam())};
  testing::PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  state::Container container;
  int loginShown = 0;
  SessionHooks hooks;
  HookScope<SessionHooks> installed{hooks};
  void SetUp() override {
    hooks.showLogin = [this] { ++loginShown; };
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  }
};

TEST_P(EndedSession, ReturnsToSignIn) {
  // A first fetch that succeeds without showing the sign-in page proves the session was good, so
  // the later count of 1 can only come from the expiry.
  testing::await(UserInfoState::fetchUserInfo(container));
  ASSERT_TRUE(container.read(userInfoProvider).has_value());
  EXPECT_EQ(loginShown, 0);
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  testing::await(UserInfoState::fetchUserInfo(container));
  EXPECT_EQ(loginShown, 1);
  EXPECT_FALSE(ApiService::instance().token().has_value());
  // The last request received must be the refused fetch itself: ending the session locally sends
  // nothing more to the panel. Only the end of the path is compared because the two dialects use
  // different prefixes.
  const Json answered = panel.requests(QStringLiteral("/")).back();
  EXPECT_TRUE(toQString(answered["path"].get<std::string>()).endsWith(QLatin1String("/user/info")));
}

// A password change has to let the refusal through in a form the session check recognises, and not
// turn it into a general failure text. The check is given the exception itself here, not a string.
TEST_P(EndedSession, AnOperationThatReadsTheBodyItselfStillSeesAnExpiredSession) {
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  auto r =
      testing::start(ApiService::instance().changePassword(QStringLiteral("demo123456"), QStringLiteral("another123")));
  ASSERT_TRUE(testing::pumpUntil([&] { return r.done(); }));
  EXPECT_TRUE(isSessionInvalidApiError(r.error())) << testing::failureMessage(r.error()).toStdString();
}

// The generator turns the dialect into the test name's suffix, so a failure shows which panel it
// came from. Such suffixes may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothDialects, EndedSession, ::testing::Values("v2board", "ppanel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qor::panel
