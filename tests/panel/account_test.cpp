// Registration, e-mail codes, password reset and change against the test panel in
// both dialects, and the readers of the registration answers.

#include "l10n/app_localizations.h"
#include "panel/ppanel_http.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

using testing::Dialect;

class AccountFlows : public ::testing::TestWithParam<Dialect> {
 protected:
  TestPanelProcess panel{QString::fromUtf8(GetParam().name)};
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();

  void SetUp() override { ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability())); }
  QString codeFor(const QString& email) {
    return toQString(panel.control("GET", QStringLiteral("/_control/email-codes")).value(toStd(email), std::string()));
  }
  Json lastRequest(const char* path) { return panel.requests(QString::fromUtf8(GetParam().prefix) + QString::fromUtf8(path)).back(); }
  QString failureOf(QCoro::Task<> task) {
    auto r = testing::start(std::move(task));
    EXPECT_TRUE(testing::pumpUntil([&] { return r.done(); }));
    return r.error() ? testing::failureMessage(r.error()) : QString();
  }
};

TEST_P(AccountFlows, RegisterThenSignIn) {
  const QString email = QStringLiteral("new@qor.test");
  testing::await(api.sendEmailVerify(email, false));
  const QString code = codeFor(email);
  ASSERT_FALSE(code.isEmpty());
  const bool ppanel = QString::fromUtf8(GetParam().name) == QLatin1String("ppanel");
  if (ppanel) {
    EXPECT_EQ(Json::parse(lastRequest("/common/send_code")["body"].get<std::string>())["type"], 1);
  }

  EXPECT_EQ(failureOf([&]() -> QCoro::Task<> {
              co_await api.registerAccount(email, QStringLiteral("secret123"), QString(), QStringLiteral("000000"), {}, {}, {});
            }()),
            QStringLiteral("incorrect email code"));
  const Json answer = testing::await(api.registerAccount(email, QStringLiteral(" secret123 "), QString(), code, {}, {}, {}));
  EXPECT_TRUE(answer.contains("data"));
  // An empty invite code is sent as an empty field by v2board and left out by ppanel.
  const Json sent = lastRequest(ppanel ? "/auth/register" : "/passport/auth/register");
  if (ppanel) {
    EXPECT_FALSE(Json::parse(sent["body"].get<std::string>()).contains("invite"));
  } else {
    EXPECT_NE(sent["body"].get<std::string>().find("invite_code=&"), std::string::npos);
  }
  // The password was trimmed as sign-in trims it.
  testing::await(api.login(email, QStringLiteral("secret123")));
  EXPECT_TRUE(api.token().has_value());
}

TEST_P(AccountFlows, ResetPasswordWithTheMailedCode) {
  const QString email = QStringLiteral("demo@qor.test");
  testing::await(api.sendEmailVerify(email, true));
  if (QString::fromUtf8(GetParam().name) == QLatin1String("ppanel")) {
    EXPECT_EQ(Json::parse(lastRequest("/common/send_code")["body"].get<std::string>())["type"], 2);
  }
  EXPECT_EQ(failureOf(api.resetPassword(email, QStringLiteral("999999x"), QStringLiteral("changed123"))),
            QStringLiteral("incorrect email code"));
  testing::await(api.resetPassword(email, codeFor(email), QStringLiteral("changed123")));
  testing::await(api.login(email, QStringLiteral("changed123")));
  EXPECT_TRUE(api.token().has_value());
}

TEST_P(AccountFlows, ChangePasswordNeedsASessionAndTheOldPassword) {
  EXPECT_EQ(failureOf([&]() -> QCoro::Task<> { co_await api.changePassword(QStringLiteral("a"), QStringLiteral("b")); }()),
            l10n().notLoggedInCannotChangePassword());
  EXPECT_TRUE(panel.requests(QStringLiteral("/api/v1/user/changePassword")).empty());
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  EXPECT_EQ(failureOf([&]() -> QCoro::Task<> { co_await api.changePassword(QStringLiteral("wrong1"), QStringLiteral("next123")); }()),
            QStringLiteral("old password is incorrect"));
  EXPECT_TRUE(testing::await(api.changePassword(QStringLiteral("demo123456"), QStringLiteral("next123"))));
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("next123")));
}

TEST_P(AccountFlows, RegistrationSettingsInTheV2boardShape) {
  // The panel's whitelist (ppanel: its suffix list) comes back as "@domain" texts.
  panel.control("PUT", QStringLiteral("/_control/comm-config"), R"({"is_email_verify": 1, "email_whitelist_suffix": ["a.test", "@b.test"]})");
  panel.control("PUT", QStringLiteral("/_control/site-config"),
                R"({"auth": {"email": {"enable": true, "enable_verify": true, "enable_domain_suffix": true, "domain_suffix_list": "a.test\nb.test"}}})");
  ConfigService::instance().cacheCommConfig(Json{{"stale", true}}, !ConfigService::instance().apiUsesPpanelRoutes());
  const Json settings = testing::await(api.fetchEmailWhitelistConfig());
  EXPECT_EQ(settings["email_whitelist_suffix"], (Json{"@a.test", "@b.test"})) << settings.dump();
  EXPECT_FALSE(settings.contains("stale"));
}

INSTANTIATE_TEST_SUITE_P(BothDialects, AccountFlows,
                         ::testing::Values(Dialect{"v2board", "/api/v1"}, Dialect{"ppanel", "/v1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AccountFlows, PpanelCaptchaFromTheTestPanel) {
  TestPanelProcess panel(QStringLiteral("ppanel"));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  const auto captcha = testing::await(ApiService::instance().fetchPpanelCaptchaGenerate());
  EXPECT_EQ(captcha.id, QStringLiteral("cap-1"));
  ASSERT_TRUE(captcha.image.has_value());
  EXPECT_TRUE(captcha.image->startsWith("\x89PNG"));
}

TEST(RegistrationReaders, WhitelistSuffixes) {
  const Json in = {{"email_whitelist_suffix", {"@a.test", "b.test", nullptr, ""}}, {"other", 1}};
  EXPECT_EQ(ApiService::processCommConfig(in), (Json{{"email_whitelist_suffix", {"@a.test", "@b.test"}}, {"other", 1}}));
  EXPECT_EQ(ApiService::processCommConfig(Json{{"email_whitelist_suffix", 0}}), (Json{{"email_whitelist_suffix", 0}}));
}

TEST(RegistrationReaders, CaptchaData) {
  struct C { Json data; QString id; std::optional<QByteArray> image; } cases[] = {
      {{{"captcha_id", "c1"}, {"image", "data:image/png;base64,aGVsbG8="}}, QStringLiteral("c1"), QByteArray("hello")},
      {{{"id", 7}, {"b64", " aGk= "}}, QStringLiteral("7"), QByteArray("hi")},
      {{{"key", "k"}, {"image", "not base64!"}}, QStringLiteral("k"), std::nullopt},
      {{{"id", "x"}, {"image", {{"data", "aGk="}}}}, QStringLiteral("x"), QByteArray("hi")},
      {{{"img", "aGk="}}, QString(), QByteArray("hi")},
  };
  for (const auto& c : cases) {
    const auto got = PpanelAdapters::parseCaptchaGenerateData(c.data);
    EXPECT_EQ(got.id, c.id) << c.data.dump();
    EXPECT_EQ(got.image, c.image) << c.data.dump();
  }
}

}  // namespace
}  // namespace qor::panel
