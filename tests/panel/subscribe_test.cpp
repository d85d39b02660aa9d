// Subscription and user records, the ppanel conversions and links, and the
// subscription download with its User-Agent.

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "l10n/app_localizations.h"
#include "panel/ppanel_http.h"
#include "panel/profile_sync.h"
#include "panel/request.h"
#include "panel/session.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

// A blank sub path falls back to the default, a single segment goes below /user, and a path of
// several segments is taken from the root as it stands. So "getSub" gives "/user/getSub" while
// "client/sub/info" gives "/client/sub/info"; a leading slash changes neither result.
TEST(SubscribePath, FromSubPath) {
  struct C {
    const char* subPath;
    const char* path;
  } cases[] = {
      {"", "/user/getSubscribe"},
      {"  ", "/user/getSubscribe"},
      {"getSub", "/user/getSub"},
      {"/getSub", "/user/getSub"},
      {"client/sub/info", "/client/sub/info"},
      {"/user/x/y", "/user/x/y"},
      {"user/getSubscribe", "/user/getSubscribe"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApiService::resolveV2SubscribeApiPath(QString::fromUtf8(c.subPath)), QString::fromUtf8(c.path))
        << c.subPath;
}

// The environment is built in signIn and not at set-up, because the configuration document has to
// be on the panel before ConfigService looks for it. A test calls signIn first, and may call it
// again to start over with another document.
class SignedIn : public ::testing::Test {
 protected:
  // The keys of extraDocument are laid over the standard remote document, so a test names just the
  // settings it changes, such as SubPath.
  void signIn(const Json& extraDocument = Json::object()) {
    Json doc = testing::remoteDocument({panel.origin()});
    doc.update(extraDocument);
    panel.putObject(QStringLiteral("config/test.json"), doc);
    // The old environment has to be gone before the next one is constructed. Assigning straight
    // away would build the new one while the old one is still alive.
    env.reset();
    env = std::make_unique<PanelEnvironment>(
        std::vector<QString>{panel.origin() + QStringLiteral("/oss/config/test.json")}, panel.origin());
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    // The availability check and the login have made requests of their own. Emptying the log here
    // lets a test count from its first fetch.
    panel.control("DELETE", QStringLiteral("/_control/requests"));
  }
  // Members are destroyed in reverse order, so the panel process outlives the environment that
  // points at it.
  TestPanelProcess panel;
  std::unique_ptr<PanelEnvironment> env;
};

TEST_F(SignedIn, SubPathOfOneAndOfSeveralSegments) {
  struct C {
    const char* subPath;
    const char* requested;
  } cases[] = {{"getSubscribe2", "/api/v1/user/getSubscribe2"}, {"client/sub/info", "/api/v1/client/sub/info"}};
  for (const auto& c : cases) {
    // Signing in for each case also empties the request log, which is why the count of 1 below
    // holds in the second round too.
    signIn({{"SubPath", c.subPath}});
    // The true forces a fetch, as the test of concurrent fetches below shows.
    const auto r = testing::await(ApiService::instance().fetchSubscribeInfo(true));
    EXPECT_EQ(r.data.plan.name, QStringLiteral("Local plan"));
    EXPECT_TRUE(r.data.subscribeUrl->endsWith(QLatin1String("/sub/6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70")));
    EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/")).size(), 1u);
    EXPECT_EQ(panel.requests().back()["path"], c.requested);
  }
}

TEST_F(SignedIn, ConcurrentFetchesShareOneRequestAndAForcedOneStartsAnother) {
  signIn();
  auto& api = ApiService::instance();
  // The 200 ms delay keeps the first subscription request open while the second call arrives. With
  // a fast answer the two calls might not overlap.
  panel.fault({{"path", "/api/v1/user/getSubscribe"}, {"delayMs", 200}});
  auto a = testing::start(api.fetchSubscribeInfo());
  auto b = testing::start(api.fetchSubscribeInfo());
  // A user fetch runs alongside to show that sharing a request goes by endpoint: it gets its own
  // answer and leaves the subscription count alone.
  auto u = testing::start(api.fetchUserInfo());
  ASSERT_TRUE(testing::pumpUntil([&] { return a.done() && b.done() && u.done(); }));
  EXPECT_EQ(a.value(), b.value());
  EXPECT_EQ(u.value().data.email, QStringLiteral("demo@qor.test"));
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/getSubscribe")).size(), 1u);
  testing::await(api.fetchSubscribeInfo(true));
  // The log was not emptied in between, so 2 is the shared request plus the forced one.
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/getSubscribe")).size(), 2u);
}

TEST_F(SignedIn, ExpiredSessionAndServerErrorsGiveTheirTexts) {
  signIn();
  auto& api = ApiService::instance();
  // The body is plain text, so there is no panel message to show and the caller gets the localized
  // text, with the status kept on the error. The fault is spent after one request, so a retry
  // would have succeeded; the failure shows that a 502 is not retried here.
  panel.fault({{"path", "/api/v1/user/info"},
               {"status", 502},
               {"body", "gateway"},
               {"contentType", "text/plain"},
               {"times", 1}});
  auto broken = testing::start(api.fetchUserInfo());
  ASSERT_TRUE(testing::pumpUntil([&] { return broken.done(); }));
  EXPECT_EQ(testing::failureMessage(broken.error()), l10n().getUserInfoFailed());
  EXPECT_EQ(statusOf(broken.error()), 502);
  // From here the token from signIn is refused, so the next fetch meets the panel's own answer and
  // not an injected fault.
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  auto expired = testing::start(api.fetchSubscribeInfo());
  ASSERT_TRUE(testing::pumpUntil([&] { return expired.done(); }));
  // The panel's own text reaches the caller, and reads as an expired session.
  EXPECT_EQ(testing::failureMessage(expired.error()), QStringLiteral("未登录或登陆已过期"));
  EXPECT_TRUE(isSessionInvalidApiError(expired.error()));
}

// Answers nested 100,000 levels deep fail their reading; the next answer is read.
TEST_F(SignedIn, AnswersNestedTooDeeplyFailAndTheNextOneIsRead) {
  signIn();
  auto& api = ApiService::instance();
  // The text is well-formed JSON: the brackets balance and the final "}}" closes data and the
  // outer object. What makes the reading fail is the depth, not the syntax.
  std::string deep = R"({"data": {"email": "demo@qor.test", "plan": )";
  deep.append(100000, '[');
  deep.append(100000, ']');
  deep += "}}";
  // Each path gets its own fault for one request, so the fetches at the end of the test reach the
  // panel's real answers.
  for (const char* path : {"/api/v1/user/info", "/api/v1/user/getSubscribe"})
    panel.fault({{"path", path}, {"body", deep}, {"contentType", "application/json"}, {"times", 1}});
  auto user = testing::start(api.fetchUserInfo());
  auto subscription = testing::start(api.fetchSubscribeInfo(true));
  ASSERT_TRUE(testing::pumpUntil([&] { return user.done() && subscription.done(); }));
  EXPECT_TRUE(user.error());
  EXPECT_TRUE(subscription.error());
  // A good answer after the failure shows that the failed fetch left nothing behind that blocks or
  // spoils the following one.
  EXPECT_EQ(testing::await(api.fetchUserInfo()).data.email, QStringLiteral("demo@qor.test"));
  EXPECT_EQ(testing::await(api.fetchSubscribeInfo(true)).data.plan.name, QStringLiteral("Local plan"));
}

// The waits between attempts are 800, 2000 and 3000 ms. They are checked to the millisecond on a
// virtual clock, while the requests themselves travel in real time.
TEST(SubscribeLinks, RetriedOnTheClockUntilOneArrives) {
  ScopedVirtualClock clock;
  TestPanelProcess panel(QStringLiteral("ppanel"));
  PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  testing::await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  // No token in the row: no link can be built.
  panel.control("PUT", QStringLiteral("/_control/subscribe-row"), R"({"token": ""})");
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  auto run = testing::start(ApiService::instance().fetchSubscribeInfoResolvingUrl(false, true));
  // Counts the requests since the log was emptied, so the first attempt is number 1.
  auto fetches = [&] { return panel.requests(QStringLiteral("/v1/public/user/subscribe")).size(); };
  ASSERT_TRUE(testing::pumpUntil([&] { return fetches() == 1; }));
  for (qint64 wait : {800, 2000, 3000}) {
    // A condition that stays false just runs the event loop for 100 ms of real time. The answer
    // has to arrive and the next wait has to start before the clock moves, or the advance would be
    // lost on a timer that does not exist yet.
    testing::pumpUntil([] { return false; }, 100);
    // The clock stops 1 ms short and then takes the last step. For the first wait, a retry sent at
    // 799 ms would already be in the count taken below, and the expected extra request would then
    // not come.
    clock->advance(wait - 1);
    testing::pumpUntil([] { return false; }, 50);
    const auto before = fetches();
    clock->advance(1);
    ASSERT_TRUE(testing::pumpUntil([&] { return fetches() == before + 1; })) << wait;
  }
  ASSERT_TRUE(testing::pumpUntil([&] { return run.done(); }));
  // Running out of attempts is not an error: the run ends with the record, and its link is unset.
  EXPECT_FALSE(run.value().data.subscribeUrl.has_value());
  // The first attempt and three retries make 4, with no further one after the 3000 ms wait.
  EXPECT_EQ(fetches(), 4u);
}

TEST(PpanelSubscription, RowChoiceFieldsAndLinks) {
  // The id of the last row is remembered statically, so an earlier test could otherwise leave its
  // value for the checks below.
  PpanelAdapters::forgetLastUserSubscribe();
  // Domains are split at line breaks and commas, and the repeated sub-a.test counts once. The path
  // is written without a leading slash and gains one in the links.
  const Json site = {
      {"subscribe", {{"subscribe_domain", "sub-a.test\nsub-b.test:8443, sub-a.test"}, {"subscribe_path", "s/path"}}}};
  struct C {
    // The rows come in three shapes: data is the row itself, data holds a list, or data is the
    // array. In the second case the row with status 1 is chosen although one with status 2 stands
    // before it.
    Json body;
    // The plan id comes from plan_id (3), from plan_id in the nested subscribe object (9) or from
    // subscribe_id (4). The row's own id is no substitute: the third case has id 5 and gives 0.
    qint64 planId;
    // A given sub_url is used with its surrounding blanks removed. Otherwise the link is built
    // from the first site domain and the token, which is percent-encoded: "a b&c" becomes
    // "a%20b%26c", so the ampersand cannot start another parameter.
    std::optional<QString> link;
    // Zero and negative times both mean no expiry, so 0 and -4 leave this unset while 1893456000
    // passes through unchanged.
    std::optional<qint64> expiry;
    // Text that is not a number reads as 0. The third case also has upload 7, which does not step
    // in for the unreadable u.
    qint64 u;
  } cases[] = {
      {{{"data", {{"token", "tk"}, {"plan_id", 3}, {"expired_at", 0}}}},
       3,
       QStringLiteral("https://sub-a.test/s/path?token=tk&type=clash"),
       std::nullopt,
       0},
      {{{"data",
         {{"list",
           {{{"status", 2}, {"id", 1}, {"token", "a"}},
            {{"status", 1}, {"id", 2}, {"token", "b"}, {"subscribe", {{"plan_id", 9}}}}}}}}},
       9,
       QStringLiteral("https://sub-a.test/s/path?token=b&type=clash"),
       std::nullopt,
       0},
      {{{"data",
         {{{"id", 5},
           {"status", 2},
           {"sub_url", " https://given.test/x "},
           {"u", "abc"},
           {"upload", 7},
           {"expire_time", -4}}}}},
       0,
       QStringLiteral("https://given.test/x"),
       std::nullopt,
       0},
      {{{"data",
         {{{"id", 6},
           {"plan", {{"name", "P"}}},
           {"subscribe_id", 4},
           {"token", "a b&c"},
           {"expired_at", 1893456000}}}}},
       4,
       QStringLiteral("https://sub-a.test/s/path?token=a%20b%26c&type=clash"),
       1893456000,
       0},
  };
  for (const auto& c : cases) {
    const auto r =
        PpanelAdapters::userSubscribeListToSubscribeResponse(c.body, QStringLiteral("https://api.test:8443/v1/"), site);
    EXPECT_EQ(r.data.plan.id, c.planId) << c.body.dump();
    EXPECT_EQ(r.data.subscribeUrl, c.link) << c.body.dump();
    EXPECT_EQ(r.data.expiredAt, c.expiry) << c.body.dump();
    EXPECT_EQ(r.data.u, c.u) << c.body.dump();
  }
  // The last case converted the row with id 6, and each conversion replaces the remembered id, so
  // the order of the cases matters here.
  EXPECT_EQ(PpanelAdapters::lastUserSubscribeId(), 6);
  // No row: the empty record, and the remembered row stays.
  const auto empty =
      PpanelAdapters::userSubscribeListToSubscribeResponse(Json{{"data", Json::array()}}, QString(), std::nullopt);
  EXPECT_EQ(empty.data.plan.name, l10n().unknownPlanName());
  EXPECT_EQ(PpanelAdapters::lastUserSubscribeId(), 6);

  // Every candidate: site domains (ports kept), the API host (no port), extra hosts; no type on alternates.
  const auto all = PpanelAdapters::resolveSubscribeUrlCandidates(QStringLiteral("https://api.test:8443/v1/"),
                                                                 {QStringLiteral("https://extra.test/p")},
                                                                 Json{{"token", "tk"}}, site);
  EXPECT_EQ(all, (std::vector<QString>{QStringLiteral("https://sub-a.test/s/path?token=tk"),
                                       QStringLiteral("https://sub-b.test:8443/s/path?token=tk"),
                                       QStringLiteral("https://api.test/s/path?token=tk"),
                                       QStringLiteral("https://extra.test/s/path?token=tk")}));
  // Token as host label, only for label-shaped tokens; default client path without site settings.
  const Json pan = {{"subscribe", {{"pan_domain", true}, {"subscribe_domain", "d.test"}}}};
  // The host is put together as token, "clash" and domain, and the link has no path or query.
  EXPECT_EQ(PpanelAdapters::resolveSubscribeUrl(QStringLiteral("https://api.test/v1/"), Json{{"token", "tk"}}, pan),
            QStringLiteral("https://tk.clash.d.test"));
  // The dot and slash in this token would change which host the link points to. The result is no
  // link at all, not a fall-back to the query form.
  EXPECT_EQ(
      PpanelAdapters::resolveSubscribeUrl(QStringLiteral("https://api.test/v1/"), Json{{"token", "evil.test/x"}}, pan),
      std::nullopt);
  EXPECT_EQ(
      PpanelAdapters::resolveSubscribeUrl(QStringLiteral("https://api.test/"), Json{{"token", "tk"}}, std::nullopt),
      QStringLiteral("https://api.test/v1/client/subscribe?token=tk&type=clash"));
}

// The email is found through the entry of auth_methods whose type is email. A balance sent as text
// is read as a number, and commission lands in commissionBalance.
TEST(PpanelUser, Conversion) {
  const Json body = {{"data",
                      {{"auth_methods", {{{"auth_type", "email"}, {"auth_identifier", "u@x.test"}}}},
                       {"balance", "125"},
                       {"commission", 9}}}};
  const auto r = PpanelAdapters::userToUserInfoResponse(body);
  EXPECT_EQ(r.data.email, QStringLiteral("u@x.test"));
  EXPECT_EQ(r.data.balance, 125);
  EXPECT_EQ(r.data.commissionBalance, 9);
}

// A blank remote value selects the built-in agent, where the version follows the first word. A
// remote agent gets "/v" and the version at its end, unless it already carries a version or a
// platform part, as "mihomo/V1.18" and "x Platform/linux" do.
TEST(SubscriptionUserAgent, Rule) {
  struct C {
    const char* version;
    const char* remote;
    // The tag goes after the version, separated by a space: "Agent" with "tag" becomes
    // "Agent/v2.4.0 tag".
    const char* tag;
    const char* agent;
  } cases[] = {
      {"2.4.0", "", "", "pellowave/v2.4.0 clash-verge Platform/macos"},
      {"", "  ", "", "pellowave clash-verge Platform/macos"},
      {"2.4.0", "ClashMeta", "", "ClashMeta/v2.4.0"},
      {"2.4.0", "mihomo/V1.18", "", "mihomo/V1.18"},
      {"2.4.0", "x Platform/linux", "", "x Platform/linux"},
      {"2.4.0", "Agent", "tag", "Agent/v2.4.0 tag"},
      {"2.4.0", "Agent tag", "tag", "Agent tag/v2.4.0"},  // the tag is not added twice
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolveSubscriptionUserAgent(QString::fromUtf8(c.version), QString::fromUtf8(c.remote),
                                           QString::fromUtf8(c.tag)),
              QString::fromUtf8(c.agent))
        << c.remote;
}

struct Downloads : ::testing::Test {
  TestPanelProcess panel;
  // The initializer reads the panel's address, so panel has to be declared before this member.
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  void SetUp() override { Request::resetInstanceForTests(); }
  // The package version is shared by the whole process; clearing it keeps one test's version out
  // of the next test's agent.
  void TearDown() override { setPackageVersion(QString()); }
  QString subUrl() const { return panel.origin() + QStringLiteral("/sub/6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70"); }
};

TEST_F(Downloads, UserAgentTheFileServerReceived) {
  struct C {
    const char* remote;
    const char* version;
    const char* expected;
  } cases[] = {
      {nullptr, "3.1.0", "pellowave/v3.1.0 clash-verge Platform/macos"},
      {"Meta", "3.1.0", "Meta/v3.1.0"},
      {"clash.meta/v1.19", "3.1.0", "clash.meta/v1.19"},
  };
  for (const auto& c : cases) {
    Json doc = testing::remoteDocument({panel.origin()});
    // A case without a remote agent writes an empty text, which selects the built-in agent.
    doc["SubscribeUa"] = c.remote ? c.remote : "";
    panel.putObject(QStringLiteral("config/qor.json"), doc);
    // The service is made anew in each round so that it reads the document just stored and keeps
    // nothing of the previous round.
    ConfigService::resetInstanceForTests();
    testing::await(ConfigService::instance().fetchConfig(true));
    setPackageVersion(QString::fromUtf8(c.version));
    const FileResponse file = testing::await(Request::instance().getFileResponseForUrl(subUrl()));
    EXPECT_TRUE(file.body->contains("proxy-groups"));
    EXPECT_TRUE(file.header("subscription-userinfo")->contains(QLatin1String("total=107374182400")));
    // The header is read from the server's log, so this checks what was really sent and not just
    // what the rule computed.
    EXPECT_EQ(panel.requests(QStringLiteral("/sub/")).back()["headers"]["user-agent"], c.expected);
  }
}

// An HTTP answer, even a failing one, ends the download after one request. The connect time-out
// test at the end shows the case that is tried again.
TEST_F(Downloads, A404IsTriedOnceWithTheNetworkText) {
  auto r = testing::start(Request::instance().getFileResponseForUrl(panel.origin() + QStringLiteral("/sub/unknown")));
  ASSERT_TRUE(testing::pumpUntil([&] { return r.done(); }));
  EXPECT_EQ(testing::failureMessage(r.error()), l10n().networkException());
  EXPECT_EQ(panel.requests(QStringLiteral("/sub/")).size(), 1u);
}

// A file server that sends a profile four times the cap, as fast as the client takes
// it, with or without declaring its length; it counts what the client took.
class OversizedFileServer : public QObject {
 public:
  static constexpr qint64 kTotal = 4 * kMaxProfileBytes;
  explicit OversizedFileServer(bool declareLength) : declare_(declareLength) {
    // Port 0 lets the system choose a free port; the test reads it back with serverPort().
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* c = server.nextPendingConnection()) {
        ++connections;
        QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] {
          // The answer starts when the blank line that ends the request headers has come in.
          if (!c->readAll().contains("\r\n\r\n")) return;
          // Without a declared length, the closing of the connection is what marks the end of the
          // body in HTTP/1.1.
          QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/yaml\r\nConnection: close\r\n";
          if (declare_) head += "Content-Length: " + QByteArray::number(kTotal) + "\r\n";
          c->write(head + "\r\n");
          feed(c);
        });
        // Each time the socket passes bytes on, feed tops it up. This ties the amount sent to the
        // client's pace.
        QObject::connect(c, &QTcpSocket::bytesWritten, c, [this, c] { feed(c); });
      }
    });
  }
  QTcpServer server;
  // Counts bytes handed to the socket, summed over the connections, so it runs ahead of what the
  // client has really read.
  qint64 sent = 0;
  int connections = 0;

 private:
  // A little ahead of what the socket took, never the whole file at once.
  void feed(QTcpSocket* c) {
    static const QByteArray block(256 * 1024, '#');
    // New blocks are added while less than 1 MiB is waiting, so the backlog stays below 1.25 MiB.
    // That bound is what lets sent tell how far the client got.
    while (c->state() == QAbstractSocket::ConnectedState && c->bytesToWrite() < 1024 * 1024 && sent < kTotal) {
      c->write(block);
      sent += block.size();
    }
  }
  bool declare_;
};

TEST_F(Downloads, AProfilePastTheCapIsRefusedAsTooLargeWithoutReadingTheRest) {
  for (const bool declared : {true, false}) {
    SCOPED_TRACE(declared ? "length declared" : "length not declared");
    // A new server for each round starts both counters at zero.
    OversizedFileServer server(declared);
    auto r = testing::start(Request::instance().getFileResponseForUrl(
        QStringLiteral("http://127.0.0.1:%1/sub/big").arg(server.server.serverPort())));
    ASSERT_TRUE(testing::pumpUntil([&] { return r.done(); }, 30000));
    ASSERT_TRUE(r.error());
    // The catch-all below swallows errors of other types, and this flag then stays false and fails
    // the test.
    bool refused = false;
    try {
      std::rethrow_exception(r.error());
    } catch (const ProfileRefusal& e) {
      refused = true;
      EXPECT_EQ(e.message, l10n().profileTooLarge(int(kMaxProfileBytes / (1024 * 1024))));
    } catch (...) {
    }
    EXPECT_TRUE(refused);
    // Leaves 200 ms for a second attempt to show up as another connection before the count is
    // checked.
    testing::pumpUntil([] { return false; }, 200);
    // The download stopped well before the end of the body (what the sockets buffer
    // aside grows on a loaded machine), and was not tried again.
    EXPECT_LT(server.sent, kMaxProfileBytes + 32 * 1024 * 1024);
    EXPECT_EQ(server.connections, 1);
  }
}

// A listener whose accept queue is full: connecting to it never completes.
struct FullListener {
  int fd = -1;
  // The sockets stay open for the life of the object, since they are what occupies the queue.
  std::vector<int> fillers;
  quint16 port = 0;
  FullListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 0);
    // The port was left at zero for the system to choose, and this call reads the chosen one back
    // into the address, which the fillers then connect to.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    // On Linux a backlog of 0 still lets one connection complete. The first filler takes that
    // place and the second is left waiting; nothing here accepts, so the queue does not empty.
    for (int i = 0; i < 2; ++i) {
      // The socket is non-blocking because a blocking connect of the second filler would hold up
      // this constructor.
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers.push_back(c);
    }
  }
  ~FullListener() {
    for (int c : fillers) ::close(c);
    ::close(fd);
  }
};

TEST_F(Downloads, AConnectTimeOutIsTriedOnceMore) {
  ScopedVirtualClock clock;
  FullListener full;
  // Gives the fillers real time to occupy the queue before the download tries to connect.
  testing::pumpUntil([] { return false; }, 100);
  auto r = testing::start(
      Request::instance().getFileResponseForUrl(QStringLiteral("http://127.0.0.1:%1/sub/x").arg(full.port)));
  // The attempt has to be under way, with its time limit set on the virtual clock, before the
  // clock is advanced.
  testing::pumpUntil([] { return false; }, 200);
  // Each attempt may take 8 s to connect.
  clock->advance(8000);
  testing::pumpUntil([] { return false; }, 200);
  EXPECT_FALSE(r.done());  // the second attempt is under way
  // The second attempt has its own full 8 s: nothing ends at 15999 ms in total, and the download
  // fails at 16000 ms. There is thus no third attempt and no wait on the clock between the two.
  clock->advance(7999);
  testing::pumpUntil([] { return false; }, 200);
  EXPECT_FALSE(r.done());
  clock->advance(1);
  ASSERT_TRUE(testing::pumpUntil([&] { return r.done(); }));
  ASSERT_TRUE(r.error());
  try {
    std::rethrow_exception(r.error());
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind, HttpErrorKind::connectTimeout);
  }
}

}  // namespace
}  // namespace qor::panel
