// Failures carry their kind from where they arise, through the panel client, to the
// text the user reads: a connection refused, an answer that never comes, a failing
// status, an ended session, the panel's own refusal.

#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "panel/profile_sync.h"
#include "panel/session.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

// Provokes failures and checks how they are classed and worded: kindOf and statusOf read the
// class, failureText and loadFailureText choose between network text, the failure's own words and
// the caller's fallback. Calls are started as tasks and the event loop is pumped until they are
// done, so an error is held as an exception_ptr and not thrown into the test. The first case uses
// a bare HttpClient, the second hand-made exceptions without any network, and the last the whole
// ApiService, logged in, once per panel dialect.
std::exception_ptr failureOf(QCoro::Task<HttpResponse> task) {
  auto r = testing::start(std::move(task));
  EXPECT_TRUE(testing::pumpUntil([&] { return r.done(); }));
  return r.error();
}

TEST(FailureKinds, TheTransportTellsARefusedConnectionAHangAndAFailingStatusApart) {
  AppLocalizations::load(u"en");
  ScopedVirtualClock clock;
  TestPanelProcess panel;
  panel.fault({{"path", "/hang"}, {"hang", true}});
  panel.fault({{"path", "/broken"}, {"status", 502}});
  HttpClientOptions o;
  o.receiveTimeoutMs = 2000;
  HttpClient client(o);
  auto request = [](QString url) {
    HttpRequest r;
    r.path = std::move(url);
    return r;
  };

  // Port 1 on the loopback: nothing listens, the connection is refused.
  const auto refused = failureOf(client.send(request(QStringLiteral("http://127.0.0.1:1/x"))));
  EXPECT_EQ(kindOf(refused), FailureKind::connection);
  EXPECT_EQ(failureText(refused, QStringLiteral("fallback")), l10n().networkConnectionFailed());

  auto sent = testing::start(client.send(request(panel.origin() + QStringLiteral("/hang"))));
  // Time is moved only once the panel has logged the request. Advancing earlier could run out the
  // limit before the request arrived, and the case would no longer show an answer that never
  // comes.
  ASSERT_TRUE(testing::pumpUntil([&] { return panel.requests(QStringLiteral("/hang")).size() == 1; }));
  // The limit of 2,000 ms runs on the virtual clock, so it takes steps of 1,000 to pass it. The
  // predicate that is never true just gives the event loop a short real slice after each step, in
  // which the time-out can reach the task. Forty steps bound the wait.
  for (int step = 0; step < 40 && !sent.done(); ++step) {
    clock->advance(1000);
    testing::pumpUntil([] { return false; }, 20);
  }
  ASSERT_TRUE(sent.done()) << "no time-out";
  const auto hung = sent.error();
  EXPECT_EQ(kindOf(hung), FailureKind::timeout);
  EXPECT_EQ(failureText(hung, QStringLiteral("fallback")), l10n().networkConnectionTimeout());

  const auto broken = failureOf(client.send(request(panel.origin() + QStringLiteral("/broken"))));
  EXPECT_EQ(kindOf(broken), FailureKind::status);
  EXPECT_EQ(statusOf(broken), 502);
  EXPECT_EQ(failureText(broken, QStringLiteral("fallback")), QStringLiteral("fallback")) << "no words of its own";
}

TEST(FailureKinds, AFailedLoadReadsTheNetworkTextsByKindAndNeverByWords) {
  AppLocalizations::load(u"en");
  const QString fallback = l10n().loadUserInfoFailed();
  // Kind goes before words: the PanelFailure of kind connection carries a text of its own and
  // still reads as the network text. Without such a kind the words are shown, and with empty words
  // the fallback. The last row keeps its text although it mentions a SocketException, because a
  // kind is not searched for in the wording.
  const struct {
    const char* name;
    std::exception_ptr failure;
    QString out;
  } cases[] = {
      {"an operation past its limit", std::make_exception_ptr(TimeLimitFailure(10000)),
       l10n().networkConnectionTimeout()},
      {"a refused connection",
       std::make_exception_ptr(HttpError(HttpErrorKind::connectionError, QStringLiteral("refused"))),
       l10n().networkConnectionFailed()},
      {"recovery that could not reach the panel",
       std::make_exception_ptr(PanelFailure(l10n().requestFailedRetries(), FailureKind::connection)),
       l10n().networkConnectionFailed()},
      {"the panel's words", std::make_exception_ptr(PanelFailure(QStringLiteral("Check error"))),
       QStringLiteral("Check error")},
      {"a failing status without words", std::make_exception_ptr(PanelFailure(QString(), FailureKind::status, 502)),
       fallback},
      {"words that name a kind", std::make_exception_ptr(std::runtime_error("SocketException: refused")),
       QStringLiteral("SocketException: refused")},
  };
  for (const auto& c : cases) EXPECT_EQ(loadFailureText(c.failure, fallback), c.out) << c.name;
}

class PanelCallFailures : public ::testing::TestWithParam<const char*> {
 protected:
  // The order of these members matters: env takes the origin of the running panel, and being
  // declared later it is destroyed before the panel. The service is fetched only once env is in
  // place.
  TestPanelProcess panel{QString::fromUtf8(GetParam())};
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();

  bool ppanel() const { return QString::fromUtf8(GetParam()) == QLatin1String("ppanel"); }
  QString trafficPath() const {
    return ppanel() ? QStringLiteral("/v1/public/user/traffic_stats")
                    : QStringLiteral("/api/v1/user/stat/getTrafficLog");
  }
  void SetUp() override {
    // A fatal failure here makes the test framework skip the test body, so no case runs against a
    // panel that was not found available.
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  }
};

TEST_P(PanelCallFailures, AnEndedSessionReadsAsOneAndThePanelsWordsReachTheUser) {
  // The tokens expire on the panel's side only. The client still sends the one it holds and learns
  // of the end from the answer.
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  auto expired = testing::start(api.fetchTrafficLogs());
  ASSERT_TRUE(testing::pumpUntil([&] { return expired.done(); }));
  ASSERT_TRUE(expired.error());
  EXPECT_TRUE(isSessionInvalidApiError(expired.error()));

  // A fresh login, so that the next failure comes from the fault set below and not from the
  // expired session.
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  // The path and the field holding the text (msg or message) differ by dialect, while the expected
  // words are the same. The fault serves one request.
  panel.fault({{"path", toStd(trafficPath())},
               {"status", 500},
               {"body", ppanel() ? R"({"code": 500, "msg": "Traffic logs are off for this plan"})"
                                 : R"({"message": "Traffic logs are off for this plan"})"},
               {"contentType", "application/json"},
               {"times", 1}});
  auto refused = testing::start(api.fetchTrafficLogs());
  ASSERT_TRUE(testing::pumpUntil([&] { return refused.done(); }));
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(failureText(refused.error(), l10n().getTrafficLogFailed()),
            QStringLiteral("Traffic logs are off for this plan"));
  // The panel's words replace the fallback without costing the failure its kind, and a plain 500
  // must not read as an ended session.
  EXPECT_NE(kindOf(refused.error()), FailureKind::other);
  EXPECT_FALSE(isSessionInvalidApiError(refused.error()));
}

INSTANTIATE_TEST_SUITE_P(Dialects, PanelCallFailures, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::panel
