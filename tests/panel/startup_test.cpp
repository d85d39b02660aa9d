// The session at start-up: the one re-login with the stored credentials, the
// waits for it, the session preparation before subscription fetches, and a host
// search that a reset of the API address overtakes. Against the test panel, on
// the virtual clock.

#include <QFile>

#include "common/file_ext.h"
#include "panel_fixture.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

const QString kLoginPath = QStringLiteral("/api/v1/passport/auth/login");
const QString kProbePath = QStringLiteral("/api/v1/guest/comm/config");
const QString kDocument = QStringLiteral("config/start.json");
const QString kTimestampKey = QStringLiteral("last_token_refresh_at");
// A validated API host is trusted for 300 s.
constexpr qint64 kValidationLastsMs = 300000;

// A started application: the remote configuration loaded and its host validated.
class StartUp : public ::testing::Test {
 public:
  void SetUp() override {
    panel.control("POST", QStringLiteral("/_control/reset"));
    panel.putObject(kDocument, testing::remoteDocument({panel.origin()}));
    env.reset();
    env = std::make_unique<PanelEnvironment>(std::vector<QString>{panel.origin() + QStringLiteral("/oss/") + kDocument},
                                             panel.origin());
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    panel.control("DELETE", QStringLiteral("/_control/requests"));
  }
  void TearDown() override { FileExt::setWriteHookForTests({}); }

  // What an earlier run leaves behind: the session token and the credentials.
  void previousRun(const QString& token, const QString& email, const QString& password) {
    if (!token.isEmpty()) testing::await(api().saveToken(token));
    testing::await(SecurePreferences::instance().setString(QStringLiteral("email"), email));
    testing::await(SecurePreferences::instance().setString(QStringLiteral("password"), password));
  }
  static ApiService& api() { return ApiService::instance(); }
  static ConfigService& config() { return ConfigService::instance(); }
  std::size_t sent(const QString& path) { return panel.requests(path).size(); }
  // As stored on disk: the value, null when absent.
  static Json storedValue(const QString& key) {
    QFile f(Preferences::instance().filePath());
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const Json values = Json::parse(f.readAll().toStdString(), nullptr, false);
    if (!values.is_object() || !values.contains(key.toStdString())) return nullptr;
    return values[key.toStdString()];
  }
  static std::optional<qint64> refreshedAt() {
    const Json v = storedValue(kTimestampKey);
    if (!v.is_number_integer()) return std::nullopt;
    return v.get<qint64>();
  }

  // Moves the clock on in small steps, letting the event loop run between them,
  // so that every timer due on the way fires at its own time.
  void advance(qint64 ms) {
    const qint64 step = 250;
    for (qint64 done = 0; done < ms;) {
      const qint64 n = std::min(step, ms - done);
      clock->advance(n);
      done += n;
      testing::pumpUntil([] { return false; }, 15);
    }
  }
  void advanceUntil(const std::function<bool()>& pred, qint64 limitMs) {
    for (qint64 done = 0; !pred() && done < limitMs; done += 250) advance(250);
  }

  ScopedVirtualClock clock;
  TestPanelProcess panel;
  std::unique_ptr<PanelEnvironment> env;
};

TEST_F(StartUp, ConcurrentRenewalsShareOneSignInAndRecordTheTime) {
  previousRun(QStringLiteral("old-token"), QStringLiteral(" demo@qor.test "), QStringLiteral("demo123456"));
  auto first = testing::start(api().refreshTokenOnAppStartup());
  auto second = testing::start(api().refreshTokenOnAppStartup());
  ASSERT_TRUE(testing::pumpUntil([&] { return first.done() && second.done(); }));
  EXPECT_TRUE(first.value());
  EXPECT_TRUE(second.value());
  const auto logins = panel.requests(kLoginPath);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["body"], "email=demo%40qor.test&password=demo123456");
  ASSERT_TRUE(api().token().has_value());
  EXPECT_NE(*api().token(), QStringLiteral("old-token"));
  EXPECT_EQ(refreshedAt(), clock->nowMillis());
  // The renewed session is one the panel accepts.
  EXPECT_FALSE(testing::await(api().fetchUserInfo()).data.email.isEmpty());
}

TEST_F(StartUp, NothingIsRenewedWithoutASessionOrCredentials) {
  struct C {
    const char* name;
    QString token;
    QString email;
    QString password;
    bool dropBase;
    std::size_t logins;
  } cases[] = {
      {"no token held", QString(), QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"), false, 0},
      {"no API base", QStringLiteral("old-token"), QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"), true,
       0},
      {"no stored password", QStringLiteral("old-token"), QStringLiteral("demo@qor.test"), QString(), false, 0},
      {"blank stored e-mail", QStringLiteral("old-token"), QStringLiteral("   "), QStringLiteral("demo123456"), false,
       0},
      {"refused sign-in", QStringLiteral("old-token"), QStringLiteral("demo@qor.test"),
       QStringLiteral("wrong-password"), false, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    previousRun(c.token, c.email, c.password);
    if (c.dropBase) api().updateBaseUrl(std::nullopt);
    EXPECT_FALSE(testing::await(api().refreshTokenOnAppStartup())) << c.name;
    EXPECT_EQ(sent(kLoginPath), c.logins) << c.name;
    // A failed renewal keeps the session it found.
    EXPECT_EQ(api().token().value_or(QString()), c.token) << c.name;
    EXPECT_FALSE(refreshedAt().has_value()) << c.name;
  }
}

TEST_F(StartUp, AFailedTimestampWriteKeepsTheRenewal) {
  previousRun(QStringLiteral("old-token"), QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
  // The renewed token reaches the disk; the disk fills up right after it.
  const auto storedToken = [] { return storedValue(QStringLiteral("auth_token")); };
  const Json oldToken = storedToken();
  FileExt::setWriteHookForTests([&](qint64) {
    if (storedToken() != oldToken) throw FileError("disk full");
  });
  EXPECT_TRUE(testing::await(api().refreshTokenOnAppStartup()));
  FileExt::setWriteHookForTests({});
  EXPECT_EQ(sent(kLoginPath), 1u);
  EXPECT_NE(api().token().value_or(QString()), QStringLiteral("old-token"));
  EXPECT_FALSE(refreshedAt().has_value());
}

// Waits for a start-up re-login whose sign-in answers late: each gives up after
// its own limit, and the re-login itself still ends, without waiting for itself.
TEST_F(StartUp, WaitsForTheStartUpReloginAreBounded) {
  struct C {
    const char* name;
    std::function<QCoro::Task<>()> wait;
    qint64 limitMs;
  } cases[] = {
      {"awaitStartupSessionReady", [] { return api().awaitStartupSessionReady(); }, 12000},
      {"prepareSubscribeSession", [] { return api().prepareSubscribeSession(); }, 8000},
  };
  for (const auto& c : cases) {
    SetUp();
    auto idle = testing::start(c.wait());
    EXPECT_TRUE(testing::pumpUntil([&] { return idle.done(); }, 200)) << c.name << ": nothing to wait for";
    previousRun(QStringLiteral("old-token"), QStringLiteral("demo@qor.test"), QStringLiteral("demo123456"));
    panel.fault({{"path", kLoginPath.toStdString()}, {"delayMs", 1500}, {"times", 1}});
    auto relogin = testing::start(api().refreshTokenOnAppStartup());
    ASSERT_TRUE(testing::pumpUntil([&] { return sent(kLoginPath) == 1; })) << c.name;
    auto waiting = testing::start(c.wait());
    advance(c.limitMs - 1);
    EXPECT_FALSE(waiting.done()) << c.name;
    clock->advance(1);
    EXPECT_TRUE(testing::pumpUntil([&] { return waiting.done(); }, 200)) << c.name;
    EXPECT_FALSE(relogin.done()) << c.name;
    ASSERT_TRUE(testing::pumpUntil([&] { return relogin.done(); })) << c.name;
    EXPECT_TRUE(relogin.value()) << c.name;
  }
}

TEST_F(StartUp, PreparationChecksTheHostOnlyWhenSomethingIsMissing) {
  struct C {
    const char* name;
    std::function<void(StartUp&)> arrange;
    bool checks;
  } cases[] = {
      // checks: whether the panel is asked. A check within the validity of the
      // document and host it has just fetched answers from them (the base comes
      // back all the same, as the loop's last line holds).
      {"all in place", [](StartUp&) {}, false},
      {"no document loaded", [](StartUp&) { ConfigService::resetInstanceForTests(); }, true},
      {"blank SubscribeUa",
       [](StartUp& t) {
         Json doc = testing::remoteDocument({t.panel.origin()});
         doc["SubscribeUa"] = " ";
         t.panel.putObject(kDocument, doc);
         ASSERT_TRUE(testing::await(config().checkAvailability(true)));
       },
       false},
      {"blank SubscribeUa, the document older than its validity",
       [](StartUp& t) {
         Json doc = testing::remoteDocument({t.panel.origin()});
         doc["SubscribeUa"] = " ";
         t.panel.putObject(kDocument, doc);
         ASSERT_TRUE(testing::await(config().checkAvailability(true)));
         t.clock->advance(ConfigService::kDocumentFreshMs);
       },
       true},
      {"no API base", [](StartUp&) { api().updateBaseUrl(std::nullopt); }, false},
      {"validation fresh", [](StartUp& t) { t.clock->advance(kValidationLastsMs - 1); }, false},
      {"validation expired", [](StartUp& t) { t.clock->advance(kValidationLastsMs); }, true},
  };
  for (const auto& c : cases) {
    SetUp();
    c.arrange(*this);
    panel.control("DELETE", QStringLiteral("/_control/requests"));
    testing::await(api().prepareSubscribeSession());
    EXPECT_EQ(sent(QStringLiteral("/oss/")) + sent(kProbePath) > 0, c.checks) << c.name;
    EXPECT_EQ(api().apiBaseUrl(), panel.origin() + QStringLiteral("/api/v1")) << c.name;
  }
}

TEST_F(StartUp, PreparationWaitsForARunningCheckInsteadOfStartingOne) {
  clock->advance(kValidationLastsMs);
  panel.fault({{"path", "/oss/config/start.json"}, {"delayMs", 600}, {"times", 1}});
  auto check = testing::start(config().checkAvailability());
  auto prepared = testing::start(api().prepareSubscribeSession());
  testing::pumpUntil([] { return false; }, 300);
  EXPECT_FALSE(prepared.done());
  ASSERT_TRUE(testing::pumpUntil([&] { return check.done(); }));
  ASSERT_TRUE(testing::pumpUntil([&] { return prepared.done(); }));
  EXPECT_TRUE(check.value());
  EXPECT_EQ(sent(QStringLiteral("/oss/")), 1u);
}

TEST_F(StartUp, PreparationGivesUpOnASlowCheckAfterTwentySeconds) {
  clock->advance(kValidationLastsMs);
  panel.fault({{"path", "/oss/config/start.json"}, {"hang", true}});
  panel.fault({{"path", kProbePath.toStdString()}, {"hang", true}});
  auto prepared = testing::start(api().prepareSubscribeSession());
  advance(19999);
  EXPECT_FALSE(prepared.done());
  clock->advance(1);
  ASSERT_TRUE(testing::pumpUntil([&] { return prepared.done(); }, 200));
  // The limit ended the wait, not the check: it is still running.
  auto check = testing::start(config().awaitAvailabilityCheckIfInFlight());
  EXPECT_FALSE(check.done());
  advanceUntil([&] { return check.done(); }, 120000);
  EXPECT_TRUE(check.done());
}

// A host search that resetApiUrl overtakes is lost, even when its probe answers
// well afterwards: forced (every host at once) or not (the quick re-check of the
// last host whose validation ran out).
TEST_F(StartUp, AResetDuringAHostSearchLosesTheSearch) {
  for (const bool force : {true, false}) {
    SetUp();
    clock->advance(kValidationLastsMs);
    panel.fault({{"path", kProbePath.toStdString()}, {"delayMs", 400}});
    auto search = testing::start(config().findAvailableHost(force));
    ASSERT_TRUE(testing::pumpUntil([&] { return sent(kProbePath) == 1; })) << force;
    testing::await(config().resetApiUrl());
    ASSERT_TRUE(testing::pumpUntil([&] { return search.done(); })) << force;
    EXPECT_EQ(search.value(), std::nullopt) << force;
    testing::pumpUntil([] { return false; }, 300);  // anything late lands
    EXPECT_EQ(sent(kProbePath), 1u) << force;
    EXPECT_FALSE(config().validatedHostUrl().has_value()) << force;
    EXPECT_FALSE(config().availableHostUrl().has_value()) << force;
    EXPECT_FALSE(config().commConfig().has_value()) << force;
    EXPECT_FALSE(api().apiBaseUrl().has_value()) << force;
    EXPECT_FALSE(config().isHostReady()) << force;
  }
}

}  // namespace
}  // namespace qor::panel
