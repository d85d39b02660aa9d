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

// Every case runs once per dialect, each time against a panel process and environment of its own.
// The members are built in the order they are declared, so panel has to stand above env, whose
// initializer asks it for its origin. A test drives ApiService as the app would, reads the panel's
// side through its control routes and request log, and takes the refusal texts to expect from the
// Dialect parameter.
class AccountFlows : public ::testing::TestWithParam<Dialect> {
 protected:
  TestPanelProcess panel{QString::fromUtf8(GetParam().name)};
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();

  // The availability check must finish before a test makes a call, since it loads the
  // configuration and finds the API host. A failed ASSERT here keeps the test body from running at
  // all.
  void SetUp() override { ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability())); }
  // Reads the code from the panel's own map of address to code, as no mail is read here. An
  // address without a code gives an empty text, not an error.
  QString codeFor(const QString& email) {
    return toQString(panel.control("GET", QStringLiteral("/_control/email-codes")).value(toStd(email), std::string()));
  }
  // The path is given without the dialect's prefix, and the last logged request for it is
  // returned. There must be at least one such request, because back() on an empty list is
  // undefined.
  Json lastRequest(const char* path) {
    return panel.requests(QString::fromUtf8(GetParam().prefix) + QString::fromUtf8(path)).back();
  }
  // Starts the task instead of awaiting it, so a failure ends up in the result and can be compared
  // as text. An empty text means the call went through. Only a task without a value fits, so calls
  // that return one are wrapped in a small coroutine that drops it.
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
    // The false given to sendEmailVerify has to reach ppanel as type 1. The reset test passes true
    // and expects 2. The log keeps the body as text, so it is parsed first.
    EXPECT_EQ(Json::parse(lastRequest("/common/send_code")["body"].get<std::string>())["type"], 1);
  }

  // A wrong code is tried before the mailed one, so the success below also shows that a refused
  // attempt does not use up the code. The lambda captures by reference, which holds because its
  // closure lives until the end of this statement and failureOf waits for the task inside it.
  EXPECT_EQ(failureOf([&]() -> QCoro::Task<> {
              co_await api.registerAccount(email, QStringLiteral("secret123"), QString(), QStringLiteral("000000"), {},
                                           {}, {});
            }()),
            QString::fromUtf8(GetParam().badCodeText));
  const Json answer =
      testing::await(api.registerAccount(email, QStringLiteral(" secret123 "), QString(), code, {}, {}, {}));
  // The caller gets the panel's whole envelope, not just its payload, so success shows as a data
  // member in both dialects.
  EXPECT_TRUE(answer.contains("data"));
  // An empty invite code is sent as an empty field by v2board and left out by ppanel.
  const Json sent = lastRequest(ppanel ? "/auth/register" : "/passport/auth/register");
  // The two dialects send different kinds of body: ppanel's is JSON and is parsed, v2board's is a
  // form and is searched as text.
  if (ppanel) {
    EXPECT_FALSE(Json::parse(sent["body"].get<std::string>()).contains("invite"));
  } else {
    // The ampersand belongs to the pattern: it proves that the value is empty, because a filled
    // field would have text between the equals sign and the ampersand.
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
  // resetPassword returns a task without a value, so it goes to failureOf without a wrapping
  // coroutine.
  EXPECT_EQ(failureOf(api.resetPassword(email, QStringLiteral("999999x"), QStringLiteral("changed123"))),
            QString::fromUtf8(GetParam().badCodeText));
  // The code is looked up after the refused attempt and must still be accepted, so a wrong guess
  // does not cancel it. Signing in with the new password then proves that the panel stored the
  // change.
  testing::await(api.resetPassword(email, codeFor(email), QStringLiteral("changed123")));
  testing::await(api.login(email, QStringLiteral("changed123")));
  EXPECT_TRUE(api.token().has_value());
}

TEST_P(AccountFlows, ChangePasswordNeedsASessionAndTheOldPassword) {
  // No test step has signed in yet, so the client itself refuses and the text comes from the app's
  // translations, not from the panel.
  EXPECT_EQ(
      failureOf([&]() -> QCoro::Task<> { co_await api.changePassword(QStringLiteral("a"), QStringLiteral("b")); }()),
      l10n().notLoggedInCannotChangePassword());
  EXPECT_TRUE(panel.requests(QStringLiteral("/api/v1/user/changePassword")).empty());
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  // With a session the call reaches the panel, and the text expected now is the dialect's own for
  // a wrong old password.
  EXPECT_EQ(failureOf([&]() -> QCoro::Task<> {
              co_await api.changePassword(QStringLiteral("wrong1"), QStringLiteral("next1234"));
            }()),
            QString::fromUtf8(GetParam().wrongOldPasswordText));
  EXPECT_TRUE(testing::await(api.changePassword(QStringLiteral("demo123456"), QStringLiteral("next1234"))));
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("next1234")));
}

// The v2board panel wants passwords of at least eight characters wherever one is
// set or given; a seven-character one passes the client's own check and is
// refused by the panel, whose text the caller gets.
TEST(AccountFlows, V2boardRefusesASevenCharacterPasswordWithItsOwnText) {
  // A plain TEST does not get the fixture, although it shares the suite's name, so the panel, the
  // environment and the availability check are set up here in the same order.
  TestPanelProcess panel(QStringLiteral("v2board"));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  auto& api = ApiService::instance();
  const QString refused = QStringLiteral("Password must be greater than 8 digits");
  // Takes a task of any result type, unlike the fixture's failureOf, because the calls below
  // return different ones. The result itself is ignored; only the error text matters.
  auto failure = [](auto task) {
    auto r = testing::start(std::move(task));
    EXPECT_TRUE(testing::pumpUntil([&] { return r.done(); }));
    return r.error() ? testing::failureMessage(r.error()) : QString();
  };
  const QString seven = QStringLiteral("short12");
  EXPECT_EQ(failure(api.login(QStringLiteral("demo@qor.test"), seven)), refused);
  EXPECT_EQ(failure(api.registerAccount(QStringLiteral("n@qor.test"), seven, QString(), std::nullopt, {}, {}, {})),
            refused);
  // No code was mailed to this address, yet the password text is expected and not the one for a
  // bad code: the panel looks at the length first.
  EXPECT_EQ(failure(api.resetPassword(QStringLiteral("demo@qor.test"), QStringLiteral("123456"), seven)), refused);
  // changePassword needs a session. Without this sign-in the client would refuse by itself, and
  // the request counted below would never be sent.
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  EXPECT_EQ(failure(api.changePassword(QStringLiteral("demo123456"), seven)), refused);
  // Each was the panel's refusal, not the client's, and nothing changed.
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/passport/auth/register")).size(), 1u);
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/changePassword")).size(), 1u);
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
}

// A second code for the same address within a minute is refused by the v2board panel.
TEST(AccountFlows, V2boardSendsOneEmailCodePerMinute) {
  TestPanelProcess panel(QStringLiteral("v2board"));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  auto& api = ApiService::instance();
  testing::await(api.sendEmailVerify(QStringLiteral("a@qor.test"), false));
  // The second request follows at once, well inside the minute. It is started, not awaited, so
  // that its error can be read from the result.
  auto again = testing::start(api.sendEmailVerify(QStringLiteral("a@qor.test"), false));
  ASSERT_TRUE(testing::pumpUntil([&] { return again.done(); }));
  EXPECT_EQ(testing::failureMessage(again.error()),
            QStringLiteral("Email verification code has been sent, please request again later"));
  testing::await(api.sendEmailVerify(QStringLiteral("b@qor.test"), false));  // another address is not held back
}

TEST_P(AccountFlows, RegistrationSettingsInTheV2boardShape) {
  // The panel's whitelist (ppanel: its suffix list) comes back as "@domain" texts.
  panel.control("PUT", QStringLiteral("/_control/comm-config"),
                R"({"is_email_verify": 1, "email_whitelist_suffix": ["a.test", "@b.test"]})");
  // The ppanel list is a single text with one domain per line and no at signs, while the v2board
  // list above is an array in which only the second entry has one. Both have to read as the same
  // two texts.
  panel.control(
      "PUT", QStringLiteral("/_control/site-config"),
      R"({"auth": {"email": {"enable": true, "enable_verify": true, "enable_domain_suffix": true, "domain_suffix_list": "a.test\nb.test"}}})");
  // The stale entry is cached with the flag opposite to the dialect in use. The fetch must pass it
  // over and ask the panel; if it served the entry, the "stale" member would show up in the
  // settings.
  ConfigService::instance().cacheCommConfig(Json{{"stale", true}}, !ConfigService::instance().apiUsesPpanelRoutes());
  const Json settings = testing::await(api.fetchEmailWhitelistConfig());
  // The parentheses around the Json value keep the comma inside its braces from splitting the
  // macro's argument.
  EXPECT_EQ(settings["email_whitelist_suffix"], (Json{"@a.test", "@b.test"})) << settings.dump();
  EXPECT_FALSE(settings.contains("stale"));
}

// The Dialect values are positional: name, route prefix, text for a bad code, text for a wrong old
// password. The last argument turns the name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothDialects, AccountFlows,
                         ::testing::Values(Dialect{"v2board", "/api/v1", "Incorrect email verification code",
                                                   "The old password is wrong"},
                                           Dialect{"ppanel", "/v1", "Verify code error", "User password error"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AccountFlows, PpanelCaptchaFromTheTestPanel) {
  TestPanelProcess panel(QStringLiteral("ppanel"));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  const auto captcha = testing::await(ApiService::instance().fetchPpanelCaptchaGenerate());
  EXPECT_EQ(captcha.id, QStringLiteral("cap-1"));
  ASSERT_TRUE(captcha.image.has_value());
  // These are the first bytes of a PNG file, so the image has already been decoded and is not the
  // base64 text.
  EXPECT_TRUE(captcha.image->startsWith("\x89PNG"));
}

// The answers of each dialect as its real server gives them: v2board with HTTP
// statuses and a `message`, ppanel with HTTP 200 and `{code, msg}` without `data`.
TEST(TestPanelAnswers, FollowTheRealServersConventions) {
  const QByteArray demo = R"({"email": "demo@qor.test", "password": "demo123456"})";
  const struct {
    const char* dialect;
    const char* method;
    const char* path;
    QByteArray body;
    QByteArray authorization;
    int status;
    // Compared as a whole with the body, so a member too many, such as data in a refusal, fails
    // the case as well.
    Json answer;
  } cases[] = {
      {"v2board",
       "POST",
       "/api/v1/passport/auth/login",
       R"({"email": "demo@qor.test", "password": "short12"})",
       {},
       422,
       {{"message", "Password must be greater than 8 digits"}}},
      {"v2board",
       "POST",
       "/api/v1/passport/auth/login",
       R"({"email": "demo@qor.test", "password": "wrong-password"})",
       {},
       500,
       {{"message", "Incorrect email or password"}}},
      {"v2board", "GET", "/api/v1/user/info", {}, {}, 403, {{"message", "未登录或登陆已过期"}}},
      {"v2board", "GET", "/api/v1/user/info", {}, "made-up", 403, {{"message", "未登录或登陆已过期"}}},
      {"v2board", "GET", "/api/v1/client/subscribe", {}, {}, 403, {{"message", "token is null"}}},
      {"v2board", "GET", "/api/v1/client/subscribe?token=nobody", {}, {}, 403, {{"message", "token is error"}}},
      {"ppanel",
       "POST",
       "/v1/auth/login",
       R"({"email": "demo@qor.test", "password": "wrong-password"})",
       {},
       200,
       {{"code", 20003}, {"msg", "User password error"}}},
      {"ppanel",
       "POST",
       "/v1/auth/login",
       R"({"email": "nobody@qor.test", "password": "wrong-password"})",
       {},
       200,
       {{"code", 20002}, {"msg", "User does not exist"}}},
      {"ppanel", "GET", "/v1/public/user/info", {}, {}, 200, {{"code", 40002}, {"msg", "User token is empty"}}},
      {"ppanel",
       "GET",
       "/v1/public/user/subscribe",
       {},
       "made-up",
       200,
       {{"code", 40004}, {"msg", "User token is invalid"}}},
  };
  // A new panel per row keeps the rows independent of each other. raw() goes past ApiService, so
  // status and body are seen as the panel sends them, before the client turns a refusal into its
  // own error.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dialect) + " " + c.path);
    TestPanelProcess panel{QString::fromUtf8(c.dialect)};
    const auto a = panel.raw(c.method, QString::fromUtf8(c.path), c.body, c.authorization);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.json(), c.answer);
  }
  // v2board: the session is only in auth_data; the subscription file is served by its token.
  TestPanelProcess v2{QStringLiteral("v2board")};
  const Json signedIn = v2.raw("POST", QStringLiteral("/api/v1/passport/auth/login"), demo).json()["data"];
  ASSERT_TRUE(signedIn["auth_data"].is_string());
  EXPECT_NE(signedIn["auth_data"], signedIn["token"]);
  EXPECT_EQ(v2.raw("GET", QStringLiteral("/api/v1/user/info"), {},
                   QByteArray::fromStdString(signedIn["token"].get<std::string>()))
                .status,
            403);
  EXPECT_EQ(v2.raw("GET", QStringLiteral("/api/v1/user/info"), {},
                   QByteArray::fromStdString(signedIn["auth_data"].get<std::string>()))
                .status,
            200);
  // No authorization goes with this request; the token in the query is enough to get the file.
  const auto file = v2.raw(
      "GET", QStringLiteral("/api/v1/client/subscribe?token=") + toQString(signedIn["token"].get<std::string>()));
  EXPECT_EQ(file.status, 200);
  EXPECT_TRUE(file.body.contains("proxy-groups:"));
  // ppanel: a session ended on the panel is refused as "Invalid access".
  TestPanelProcess pp{QStringLiteral("ppanel")};
  const QByteArray token = QByteArray::fromStdString(
      pp.raw("POST", QStringLiteral("/v1/auth/login"), demo).json()["data"]["token"].get<std::string>());
  // The token is shown to work first, so the refusal after the expiry can only come from the ended
  // session.
  EXPECT_EQ(pp.raw("GET", QStringLiteral("/v1/public/user/info"), {}, token).json()["code"], 200);
  pp.control("POST", QStringLiteral("/_control/expire-tokens"));
  // An ended session answers 40005, while the table above has 40004 for a made-up token and 40002
  // for none at all. All three come with HTTP 200, so only the code tells them apart.
  const auto ended = pp.raw("GET", QStringLiteral("/v1/public/user/info"), {}, token);
  EXPECT_EQ(ended.status, 200);
  EXPECT_EQ(ended.json(), (Json{{"code", 40005}, {"msg", "Invalid access"}}));
}

TEST(RegistrationReaders, WhitelistSuffixes) {
  const Json in = {{"email_whitelist_suffix", {"@a.test", "b.test", nullptr, ""}}, {"other", 1}};
  // The first entry keeps its at sign, the second gets one, and null and the empty text are
  // dropped, so four entries become two. Other members pass through unchanged.
  EXPECT_EQ(ApiService::processCommConfig(in),
            (Json{{"email_whitelist_suffix", {"@a.test", "@b.test"}}, {"other", 1}}));
  // A value that is not a list is left as it is, here 0, and does not become an empty list.
  EXPECT_EQ(ApiService::processCommConfig(Json{{"email_whitelist_suffix", 0}}), (Json{{"email_whitelist_suffix", 0}}));
}

// The rows cover the names an answer may use: captcha_id, id or key for the id, and image, b64,
// img or a nested data for the picture. A numeric id 7 becomes "7", a data-URL head and outer
// blanks are removed before decoding, and text that is not base64 gives no image but keeps the id.
TEST(RegistrationReaders, CaptchaData) {
  struct C {
    Json data;
    QString id;
    std::optional<QByteArray> image;
  } cases[] = {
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
