// The request chain against the test panel: replays on the clock, one failover,
// the limiter, and sign-in in both dialects.

#include "l10n/app_localizations.h"
#include "panel_fixture.h"
#include "storage/preferences.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

TEST(Pipeline, FourSendsOnTheClockThenExactlyOneFailover) {
  ScopedVirtualClock clock;
  TestPanelProcess panel;
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ApiService::instance().updateBaseUrl(panel.origin() + QStringLiteral("/api/v1"));
  panel.fault({{"path", "/api/v1/user/info"}, {"close", true}});
  HttpRequest r;
  r.path = QStringLiteral("/user/info");
  auto sent = testing::start(ApiService::instance().send(r));
  auto sends = [&] { return panel.requests(QStringLiteral("/api/v1/user/info")).size(); };
  ASSERT_TRUE(testing::pumpUntil([&] { return sends() == 1; }));
  for (int wait : {1000, 2000, 3000}) {
    testing::pumpUntil([] { return false; }, 150);  // the client takes in the dropped answer
    clock->advance(wait - 1);
    testing::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(sends(), std::size_t(wait / 1000)) << "before " << wait;
    clock->advance(1);
    ASSERT_TRUE(testing::pumpUntil([&] { return sends() == std::size_t(wait / 1000 + 1); })) << "after " << wait;
  }
  ASSERT_TRUE(testing::pumpUntil([&] { return sent.done(); }));
  EXPECT_EQ(testing::failureMessage(sent.error()), l10n().requestFailedRetries());
  EXPECT_EQ(sends(), 4u);
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/")).size(), 1u);  // one document fetch: one failover
}

TEST(Pipeline, RequestsThatMayNotBeReplayedFailAtOnce) {
  TestPanelProcess panel;
  PanelEnvironment env({}, panel.origin());
  ApiService::instance().updateBaseUrl(panel.origin() + QStringLiteral("/api/v1"));
  panel.fault({{"path", "/api/v1/user/info"}, {"close", true}});
  struct C {
    QByteArray method;
    Json extras;
  } cases[] = {{"POST", Json::object()}, {"GET", {{"noRetry", true}, {"allowRetry", true}}}};
  for (const auto& c : cases) {
    HttpRequest r;
    r.method = c.method;
    r.path = QStringLiteral("/user/info");
    r.extras = c.extras;
    auto sent = testing::start(ApiService::instance().send(r));
    ASSERT_TRUE(testing::pumpUntil([&] { return sent.done(); }));
    try {
      std::rethrow_exception(sent.error());
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind, HttpErrorKind::connectionError) << c.method.constData();
    }
  }
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/info")).size(), 2u);
}

TEST(Pipeline, LimiterRunsTenAndStartsTheEleventhWhenOneEnds) {
  PanelEnvironment env({}, QStringLiteral("http://127.0.0.1:1"));
  auto& api = ApiService::instance();
  std::vector<async::Shared<int>> gates(11);
  std::vector<int> started;
  std::vector<testing::Running<int>> runs;
  for (int i = 0; i < 11; ++i)
    runs.push_back(testing::start(api.executeRequest<int>([&, i](std::shared_ptr<CancelToken>) -> QCoro::Task<int> {
      started.push_back(i);
      co_return co_await gates[i];
    })));
  testing::pumpUntil([&] { return started.size() == 11; }, 300);
  EXPECT_EQ(started.size(), 10u);
  EXPECT_EQ(api.inFlightCount(), 10);
  gates[3].resolve(3);
  ASSERT_TRUE(testing::pumpUntil([&] { return started.size() == 11; }));
  EXPECT_EQ(started.back(), 10);
  for (int i = 0; i < 11; ++i) gates[i].resolve(i);
  ASSERT_TRUE(testing::pumpUntil([&] { return api.inFlightCount() == 0; }));
  EXPECT_EQ(runs[10].value(), 10);
}

struct LoginCase {
  const char* dialect;
  const char* loginPath;
  const char* wrongPasswordText;
};

class Login : public ::testing::TestWithParam<LoginCase> {};

TEST_P(Login, StoresTheTokenEncryptedAndSendsItToThePanel) {
  const LoginCase c = GetParam();
  TestPanelProcess panel(QString::fromUtf8(c.dialect));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  auto& api = ApiService::instance();
  // The start gate establishes the host before anyone signs in.
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  panel.control("DELETE", QStringLiteral("/_control/requests"));

  auto tooShort = testing::start(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("12345")));
  ASSERT_TRUE(testing::pumpUntil([&] { return tooShort.done(); }));
  EXPECT_EQ(testing::failureMessage(tooShort.error()), l10n().passwordTooShort());
  EXPECT_EQ(panel.requests().size(), 0u);

  auto wrong = testing::start(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("wrong-password")));
  ASSERT_TRUE(testing::pumpUntil([&] { return wrong.done(); }));
  EXPECT_EQ(testing::failureMessage(wrong.error()), QString::fromUtf8(c.wrongPasswordText));

  const Json data = testing::await(api.login(QStringLiteral("  demo@qor.test "), QStringLiteral(" demo123456 ")));
  ASSERT_TRUE(api.token().has_value());
  const auto logins = panel.requests(QString::fromUtf8(c.loginPath));
  EXPECT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins.back()["headers"].value("authorization", ""), "");  // no token before sign-in
  ASSERT_TRUE(testing::pumpUntil([&] {
    auto stored = testing::await(Preferences::instance().getString(QStringLiteral("auth_token")));
    return stored && stored->startsWith(QLatin1String("enc1:"));
  }));
  const auto stored = testing::await(Preferences::instance().getString(QStringLiteral("auth_token")));
  EXPECT_FALSE(stored->contains(*api.token()));

  // The next panel request carries the token as it was issued.
  HttpRequest info;
  info.path = QString::fromUtf8(c.dialect) == QLatin1String("ppanel") ? QStringLiteral("public/user/info")
                                                                      : QStringLiteral("/user/info");
  info.acceptAnyStatus = true;
  const HttpResponse resp = testing::await(api.send(info));
  EXPECT_EQ(resp.status, 200);
  EXPECT_EQ(panel.requests().back()["headers"]["authorization"], toStd(*api.token()));
}

// A panel that takes the sign-in and never answers: the sign-in ends at its receive
// time-out with the time-out text, with no replay and no failover behind it.
TEST_P(Login, APanelThatNeverAnswersEndsTheSignInAtItsReceiveTimeOut) {
  const LoginCase c = GetParam();
  ScopedVirtualClock clock;
  TestPanelProcess panel(QString::fromUtf8(c.dialect));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  panel.fault({{"path", c.loginPath}, {"hang", true}});
  auto login =
      testing::start(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  const auto logins = [&] { return panel.requests(QString::fromUtf8(c.loginPath)).size(); };
  ASSERT_TRUE(testing::pumpUntil([&] { return logins() == 1; }));
  // The client learns that its request went out a moment after the panel has it.
  testing::pumpUntil([] { return false; }, 300);
  clock->advance(19999);
  testing::pumpUntil([] { return false; }, 100);
  EXPECT_FALSE(login.done());
  clock->advance(1);
  ASSERT_TRUE(testing::pumpUntil([&] { return login.done(); }));
  EXPECT_EQ(testing::failureMessage(login.error()), l10n().networkConnectionTimeout());
  for (int i = 0; i < 6; ++i) {
    clock->advance(10000);
    testing::pumpUntil([] { return false; }, 50);
  }
  EXPECT_EQ(logins(), 1u);
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/")).size(), 0u);
  EXPECT_FALSE(ApiService::instance().token().has_value());
}

INSTANTIATE_TEST_SUITE_P(BothDialects, Login,
                         ::testing::Values(LoginCase{"v2board", "/api/v1/passport/auth/login",
                                                     "Incorrect email or password"},
                                           LoginCase{"ppanel", "/v1/auth/login", "User password error"}),
                         [](const auto& info) { return std::string(info.param.dialect); });

TEST(HandleError, MessagesByAnswer) {
  const QString fallback = QStringLiteral("Fallback");
  auto failed = [](int status, const char* body) {
    HttpResponse r;
    r.status = status;
    r.body = Json::parse(body);
    return std::make_exception_ptr(HttpError(HttpErrorKind::badResponse, QStringLiteral("boom"), r));
  };
  struct C {
    std::exception_ptr failure;
    QString expected;
  } cases[] = {
      {failed(403, R"({"message":"nope"})"), l10n().loginStatusExpired()},
      // A failure without words of its own reads as the operation's text alone.
      {failed(500, R"({"message":"  ","msg":"used?"})"), fallback},
      {failed(500, R"({"msg":"from msg"})"), QStringLiteral("from msg")},
      {std::make_exception_ptr(HttpError(HttpErrorKind::unknown, QString())), fallback},
      {std::make_exception_ptr(HttpError(HttpErrorKind::connectionError, QStringLiteral("refused"))),
       l10n().networkConnectionFailed()},
      {std::make_exception_ptr(PanelFailure(QStringLiteral("  "))), fallback},
  };
  ApiService api;
  for (const auto& c : cases) EXPECT_EQ(testing::failureMessage(api.handleError(c.failure, fallback)), c.expected);
}

}  // namespace
}  // namespace qor::panel
