// Recognising an expired session and clearing the local one.

#include "l10n/app_localizations.h"
#include "panel/session.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

TEST(SessionInvalid, ByFailureText) {
  struct C { QString text; bool invalid; } cases[] = {
      {QStringLiteral("HttpError: HTTP 401"), true},
      {QStringLiteral("request unauthorized"), false},
      {QStringLiteral("Token   Expired"), true},
      {QStringLiteral("token is   EXPIRED now"), true},
      {QStringLiteral("Unauthenticated."), true},
      {QStringLiteral("未登录或登陆已过期"), true},
      {QStringLiteral("x: ") + l10n().loginStatusExpired(), true},
      {QStringLiteral("status: 500"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSessionInvalidApiError(c.text), c.invalid) << c.text.toStdString();
}

struct SessionExpiry : ::testing::Test {
  testing::PanelEnvironment env{{}, QStringLiteral("http://127.0.0.1:1")};
  std::vector<QString> calls;
  bool resumed = true;
  void SetUp() override {
    auto& h = sessionHooks();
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
    h.profileIds = [] { return std::vector<QString>{QStringLiteral("1"), kSubscriptionProfileId}; };
    h.deleteProfile = [this](QString id) -> QCoro::Task<> {
      calls.push_back(QStringLiteral("delete ") + id);
      co_return;
    };
    h.showLogin = [this] { calls.push_back(QStringLiteral("login")); };
    ApiService::instance().saveToken(QStringLiteral("t0ken"));
  }
  void TearDown() override { sessionHooks() = SessionHooks{}; }
};

TEST_F(SessionExpiry, ClearsEveryRecordEvenWhenOneStepFails) {
  auto first = testing::start(navigateToLoginAfterSessionExpired());
  auto second = testing::start(navigateToLoginAfterSessionExpired());  // dropped while the first runs
  ASSERT_TRUE(testing::pumpUntil([&] { return first.done() && second.done(); }));
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("currency"), QStringLiteral("user"), QStringLiteral("subscribe"),
                                         QStringLiteral("notices"), QStringLiteral("throttle"), QStringLiteral("flags"),
                                         QStringLiteral("delete 999999"), QStringLiteral("login")}));
  EXPECT_FALSE(ApiService::instance().token().has_value());
}

TEST_F(SessionExpiry, DoesNothingInTheBackground) {
  resumed = false;
  testing::await(navigateToLoginAfterSessionExpired());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ApiService::instance().token(), QStringLiteral("t0ken"));
}

}  // namespace
}  // namespace qor::panel
