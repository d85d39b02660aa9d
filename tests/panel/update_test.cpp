// The update check, the More-link document, the IP check, text downloads and
// panel asset addresses, against the test panel and its services.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include "l10n/app_localizations.h"
#include "panel/request.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

// Runs the client's lookups end to end against a local panel process and checks both the results
// and the requests that reached it. Tests on the fixture share one panel, an environment built
// from its origin, and singleton services. A test usually publishes a configuration, objects or
// faults, then awaits a call, then may read the panel's request log. Log and faults last until
// deleted, so a later phase clears them before it counts. The silent-server test stands apart,
// with its own socket server and a virtual clock.
class Lookups : public ::testing::Test {
 protected:
  TestPanelProcess panel;
  // Must stay declared after panel: members are initialised in order of declaration, and both
  // arguments need the origin of a panel that has already been constructed.
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();

  void SetUp() override {
    Request::resetInstanceForTests();
    // The installed version that the update cases are measured against: 1.5.0 counts as newer,
    // 1.4.9 as equal and 1.4.0 as older.
    setPackageVersion(QStringLiteral("1.4.9"));
  }
  void TearDown() override { setPackageVersion(QString()); }
  // Publishes the remote configuration with these extra keys and loads it.
  void publishConfig(const Json& extra) {
    Json doc = testing::remoteDocument({panel.origin()});
    // update replaces a top-level key as a whole, so an extra key that the base document already
    // has wins over it, nested values included.
    doc.update(extra);
    panel.putObject(QStringLiteral("config/qor.json"), doc);
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
  }
  QString updateAddress() const { return panel.origin() + QStringLiteral("/oss/update/test.json"); }
  void useIpServices() {
    Json doc = deployment();
    Json list = Json::array();
    for (const char* path : {"/ipinfo/a/", "/ipinfo/b/", "/ipinfo/c/json", "/ipinfo/d/json", "/ipinfo/e/json",
                             "/ipinfo/f/geoip", "/ipinfo/g/json"})
      list.push_back(toStd(panel.origin() + QString::fromLatin1(path)));
    doc["panel"]["ipInfoServices"] = list;
    setDeploymentForTests(doc);
  }
};

// Each case overwrites the same object and asks again, so the configuration is loaded only once.
// The expected results pin which entry is chosen, how versions compare and how each field is
// normalised.
TEST_F(Lookups, UpdateCheckComparesThePlatformVersionWithTheApplication) {
  publishConfig({{"UpdateUrl", toStd(updateAddress())}});
  struct Case {
    const char* name;
    Json document;
    std::optional<Json> expected;  // the update result, none when there is no update
  };
  const QString dmg = panel.origin() + QStringLiteral("/d/qor.dmg");
  // In the first case the macos entry's 1.5.0 is reported, not the top level's 2.0.0. Of the
  // forceUpdate values only the string "1" comes out as 1; true and the number 2 both give 0. An
  // empty or absent body becomes the localised release text, and a blank download_url gives an
  // empty html_url and a null download_url. Versions compare part by part: 1.5.0-rc1 is already
  // newer at its second part, while 1.4.9-rc1 ties up to the part that is not a number and yields
  // no update.
  const Case cases[] = {
      {"newer platform entry",
       {{"version", "2.0.0"},
        {"forceUpdate", "1"},
        {"body", "Notes"},
        {"platforms", {{"macos", {{"version", "1.5.0"}, {"download_url", toStd(dmg)}}}}}},
       Json{{"tag_name", "1.5.0"},
            {"name", "1.5.0"},
            {"body", "Notes"},
            {"html_url", toStd(dmg)},
            {"download_url", toStd(dmg)},
            {"version", "1.5.0"},
            {"forceUpdate", 1}}},
      {"equal platform entry wins over a newer top level",
       {{"version", "2.0.0"}, {"platforms", {{"macos", {{"version", "1.4.9"}}}}}},
       std::nullopt},
      {"older", {{"version", "1.4.0"}, {"platforms", {{"macos", {{"version", "1.3.2"}}}}}}, std::nullopt},
      {"missing platform entry: the top level counts",
       {{"version", "v1.5.0"},
        {"forceUpdate", true},
        {"body", ""},
        {"download_url", " "},
        {"platforms", {{"windows", {{"version", "9.0.0"}}}}}},
       Json{{"tag_name", "v1.5.0"},
            {"name", "v1.5.0"},
            {"body", toStd(l10n().newVersionReleased())},
            {"html_url", ""},
            {"download_url", nullptr},
            {"version", "v1.5.0"},
            {"forceUpdate", 0}}},
      {"build number decides a tie",
       {{"version", "1.4.9+3"}, {"forceUpdate", 2}},
       Json{{"tag_name", "1.4.9+3"},
            {"name", "1.4.9+3"},
            {"body", toStd(l10n().newVersionReleased())},
            {"html_url", ""},
            {"download_url", nullptr},
            {"version", "1.4.9+3"},
            {"forceUpdate", 0}}},
      {"a part that is not a number", {{"version", "1.4.9-rc1"}}, std::nullopt},
      {"a pre-release decided before its tag",
       {{"version", "1.5.0-rc1"}},
       Json{{"tag_name", "1.5.0-rc1"},
            {"name", "1.5.0-rc1"},
            {"body", toStd(l10n().newVersionReleased())},
            {"html_url", ""},
            {"download_url", nullptr},
            {"version", "1.5.0-rc1"},
            {"forceUpdate", 0}}},
  };
  for (const auto& c : cases) {
    panel.putObject(QStringLiteral("update/test.json"), c.document, QStringLiteral("base64"));
    const auto result = testing::await(Request::instance().checkForUpdate());
    if (c.expected) {
      // This has to be an ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(result.has_value()) << c.name;
      // Comparing the serialised text is stricter than == on Json, which treats 1 and 1.0 as
      // equal, and a mismatch prints both documents in full.
      EXPECT_EQ(result->dump(), c.expected->dump()) << c.name;
    } else {
      EXPECT_FALSE(result.has_value()) << c.name << " " << (result ? result->dump() : "");
    }
  }
}

TEST_F(Lookups, TheUpdateDocumentNeverCarriesTheSessionToken) {
  publishConfig({{"UpdateUrl", toStd(updateAddress())}});
  // The login comes first so that the session has a token; without one, the missing authorization
  // header below would prove nothing.
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  panel.putObject(QStringLiteral("update/test.json"), {{"version", "1.5.0"}});
  ASSERT_TRUE(testing::await(Request::instance().checkForUpdate()).has_value());
  const Json sent = panel.requests(QStringLiteral("/oss/update/test.json"));
  // Exactly one entry means the check fetched the document once, and that the headers examined
  // below belong to that fetch.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0]["headers"].contains("authorization"));
  EXPECT_EQ(sent[0]["headers"]["accept"], "application/json");
}

// Separates two outcomes at the same address: a reply that is not a document falls back to
// appUpdate, whereas a failed request gives no update even though appUpdate is still configured.
TEST_F(Lookups, InlineUpdateServesWhenTheAddressGivesNoDocumentButNotWhenItFails) {
  const Json inlineUpdate = {{"version", "1.6.0"}, {"body", "Inline"}};
  publishConfig({{"UpdateUrl", toStd(updateAddress())}, {"appUpdate", inlineUpdate}});
  panel.control("PUT", QStringLiteral("/_control/objects/update/test.json?form=plain"), "not a document");
  const auto fromInline = testing::await(api.checkAppUpdate());
  ASSERT_TRUE(fromInline.has_value());
  EXPECT_EQ((*fromInline)["version"], "1.6.0");
  // With the object gone the fetch itself fails. The configuration is left as it was, so the empty
  // result below shows that the inline 1.6.0 is not used in this case.
  panel.control("DELETE", QStringLiteral("/_control/objects/update/test.json"));
  EXPECT_FALSE(testing::await(api.checkAppUpdate()).has_value());
}

TEST_F(Lookups, AnUpdateNameWithoutSchemeIsReadFromTxtRecordsOfTheResolverThatHasThem) {
  publishConfig({{"UpdateUrl", "update.qor.local.test"}});
  // The body holds a space on purpose: it must survive the trip through the encoded records, which
  // the comparison with "Two words" checks.
  const Json doc = {{"version", "1.5.1"}, {"body", "Two words"}};
  panel.control("PUT", QStringLiteral("/_control/txt/update.qor.local.test?form=base64&chunk=7"),
                QByteArray::fromStdString(doc.dump()));
  // Resolver A knows nothing of the name; resolver B has the records.
  panel.fault({{"path", "/resolve"}, {"body", R"({"Status": 3})"}});
  const auto info = testing::await(api.checkAppUpdate());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ((*info)["version"], "1.5.1");
  EXPECT_EQ((*info)["body"], "Two words");
  for (const auto& r : panel.requests(QStringLiteral("/dns-query")))
    EXPECT_FALSE(r["headers"].contains("authorization"));
}

// Takes the link document through its sources in turn: a good address, no address, an incomplete
// document, a missing object and finally TXT records.
TEST_F(Lookups, MoreLinksFromAnAddressOrTxtRecords) {
  publishConfig(Json::object());
  const auto links = testing::await(api.fetchMoreLinkConfig(panel.origin() + QStringLiteral("/oss/more/links.json")));
  ASSERT_TRUE(links.has_value());
  ASSERT_EQ(links->groups.size(), 1u);
  ASSERT_EQ(links->groups[0].list.size(), 2u);
  EXPECT_FALSE(links->groups[0].list[0].needConnected);
  EXPECT_TRUE(links->groups[0].list[1].needConnected);

  // Clearing the log makes the zero below count only the call with the null address, which must be
  // turned down before anything is sent.
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  EXPECT_FALSE(testing::await(api.fetchMoreLinkConfig(QString())).has_value());
  EXPECT_EQ(panel.requests().size(), 0u);

  // This document differs from the one published as TXT records further down only in lacking
  // "icon". One incomplete link is enough to reject the whole document.
  panel.putObject(QStringLiteral("more/bad.json"),
                  {{"groups", {{{"name", "g"}, {"list", {{{"text", "t"}, {"link", "https://x.test"}}}}}}}});
  EXPECT_FALSE(
      testing::await(api.fetchMoreLinkConfig(panel.origin() + QStringLiteral("/oss/more/bad.json"))).has_value());
  EXPECT_FALSE(
      testing::await(api.fetchMoreLinkConfig(panel.origin() + QStringLiteral("/oss/more/missing.json"))).has_value());

  const Json doc = {
      {"groups", {{{"name", "g"}, {"list", {{{"text", "t"}, {"icon", "i"}, {"link", "https://x.test"}}}}}}}};
  panel.control("PUT", QStringLiteral("/_control/txt/more.qor.local.test?form=aes&chunk=30"),
                QByteArray::fromStdString(doc.dump()));
  const auto fromTxt = testing::await(api.fetchMoreLinkConfig(QStringLiteral("more.qor.local.test")));
  ASSERT_TRUE(fromTxt.has_value());
  EXPECT_EQ(fromTxt->groups[0].list[0].link, QStringLiteral("https://x.test"));
  // Only resolver B asks for the JSON form. The resolvers are asked side by side and
  // the first answer ends the race, so either may not have been asked at all.
  const auto askedA = panel.requests(QStringLiteral("/resolve"));
  const auto askedB = panel.requests(QStringLiteral("/dns-query"));
  EXPECT_FALSE(askedA.empty() && askedB.empty());
  for (const auto& r : askedA) EXPECT_FALSE(r["headers"].contains("accept"));
  for (const auto& r : askedB) EXPECT_EQ(r["headers"]["accept"], "application/dns-json");
}

// Six of the seven services hang and one answers after a second, so the check can only succeed if
// it asks them side by side and does not wait for the others.
TEST_F(Lookups, TheIpCheckTakesTheFirstUsableAnswerAndCancelsTheRest) {
  useIpServices();
  for (const char* path :
       {"/ipinfo/a/", "/ipinfo/b/", "/ipinfo/c/json", "/ipinfo/d/json", "/ipinfo/f/geoip", "/ipinfo/g/json"})
    panel.fault({{"path", path}, {"hang", true}});
  // Late enough that every service has been asked, even on a loaded machine.
  panel.fault(
      {{"path", "/ipinfo/e/json"}, {"delayMs", 1000}, {"body", R"({"query": "203.0.113.5", "countryCode": "EE"})"}});
  auto cancel = std::make_shared<CancelToken>();
  QElapsedTimer t;
  t.start();
  const Result<IpInfo> r = testing::await(Request::instance().checkIp(cancel));
  EXPECT_LT(t.elapsed(), 3000);  // the hanging services do not hold the answer back
  ASSERT_TRUE(r.isSuccess());
  // isSuccess alone is not enough before reading the fields, since a check in which no service
  // gave a usable answer is also a success, with data left empty.
  ASSERT_TRUE(r.data.has_value());
  EXPECT_EQ(r.data->ip, QStringLiteral("203.0.113.5"));
  EXPECT_EQ(r.data->countryCode, QStringLiteral("EE"));
  // The test never cancels this token itself, so a cancelled state here shows that checkIp used
  // the caller's token to stop the remaining requests.
  EXPECT_TRUE(cancel->isCancelled());
  EXPECT_EQ(panel.requests(QStringLiteral("/ipinfo/")).size(), 7u);
}

// Covers the two ways to end without an address: answers that cannot be used give success with no
// data, while cancellation by the caller gives a failure.
TEST_F(Lookups, TheIpCheckWithoutUsableAnswersOrCancelledByTheCaller) {
  useIpServices();
  // Every service answers without one of its keys: a success without data.
  panel.fault({{"path", "/ipinfo/*"}, {"body", R"({"ip": "127.0.0.1"})"}});
  const Result<IpInfo> none = testing::await(Request::instance().checkIp(std::make_shared<CancelToken>()));
  EXPECT_TRUE(none.isSuccess());
  EXPECT_FALSE(none.data.has_value());

  // The fixed answer is removed before the hanging fault is added, as both match the same paths
  // and the second phase needs requests that stay open.
  panel.control("DELETE", QStringLiteral("/_control/faults"));
  panel.fault({{"path", "/ipinfo/*"}, {"hang", true}});
  // The first check has left its requests in the log. Unless they are cleared, the wait for six
  // below could be met before the second check has sent anything.
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  auto cancel = std::make_shared<CancelToken>();
  // Started without waiting for the result: with all services hanging, the check stays open until
  // the test cancels it.
  auto running = testing::start(Request::instance().checkIp(cancel));
  // One host serves all seven here, and the client opens at most six connections to a host.
  ASSERT_TRUE(testing::pumpUntil([&] { return panel.requests(QStringLiteral("/ipinfo/")).size() >= 6u; }));
  cancel->cancel(QStringLiteral("superseded"));
  ASSERT_TRUE(testing::pumpUntil([&] { return running.done(); }, 3000));
  EXPECT_FALSE(running.value().isSuccess());
  // The result carries the fixed message "cancelled"; the reason handed to the token,
  // "superseded", does not show up in it.
  EXPECT_EQ(running.value().message, QStringLiteral("cancelled"));
}

TEST_F(Lookups, TextDownloadsGiveTheBodyAndPassFailuresOn) {
  const HttpResponse resp = testing::await(
      Request::instance().getTextResponseForUrl(panel.origin() + QStringLiteral("/oss/more/links.json")));
  // The object is JSON, yet the body must arrive as an unparsed string, which is what a text
  // download promises its callers.
  ASSERT_TRUE(resp.body.is_string());
  EXPECT_TRUE(toQString(resp.body.get<std::string>()).contains(QStringLiteral("\"groups\"")));
  // Run through start instead of await so that the failure can be read from error() once the task
  // is done.
  auto missing =
      testing::start(Request::instance().getTextResponseForUrl(panel.origin() + QStringLiteral("/oss/nothing")));
  ASSERT_TRUE(testing::pumpUntil([&] { return missing.done(); }));
  EXPECT_TRUE(missing.error());
}

// A server that takes the request and never answers: the download ends with one of
// the direct client's time-outs (Qt does not report a request without a body as sent,
// so the 8 s connect limit may be the one that ends it), at 18 s at the latest.
TEST(TextDownloads, ASilentServerEndsInATimeOut) {
  ScopedVirtualClock clock;
  Request::resetInstanceForTests();
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QByteArray received;
  QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
    QTcpSocket* s = silent.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [&received, s] { received += s->readAll(); });
  });
  auto download = testing::start(Request::instance().getTextResponseForUrl(
      QStringLiteral("http://127.0.0.1:%1/rules.js").arg(silent.serverPort())));
  // An empty line ends the HTTP headers, so from here on the server holds the complete request and
  // the client is waiting for the answer.
  ASSERT_TRUE(testing::pumpUntil([&] { return received.contains("\r\n\r\n"); }));
  testing::pumpUntil([] { return false; }, 100);  // whatever the client hears of the request going out
  // Stops one millisecond short of the connect limit. The short pump that follows gives a time-out
  // that fires too early the chance to show itself.
  clock->advance(Request::kSubscriptionConnectTimeoutMs - 1);
  testing::pumpUntil([&] { return download.done(); }, 100);
  EXPECT_FALSE(download.done());
  // The two advances add up to exactly the receive limit: with C for connect and R for receive, (C
  // - 1) + (R - C + 1) = R. Either limit has been reached by then.
  clock->advance(Request::kSubscriptionReceiveTimeoutMs - Request::kSubscriptionConnectTimeoutMs + 1);
  ASSERT_TRUE(testing::pumpUntil([&] { return download.done(); }));
  ASSERT_TRUE(download.error());
  try {
    std::rethrow_exception(download.error());
  } catch (const HttpError& e) {
    EXPECT_TRUE(e.kind == HttpErrorKind::connectTimeout || e.kind == HttpErrorKind::receiveTimeout)
        << e.text().toStdString();
    EXPECT_TRUE(e.message.contains(QStringLiteral("took longer than"))) << e.text().toStdString();
  } catch (...) {
    ADD_FAILURE() << "not the client's time-out";
  }
}

// The asset address keeps scheme, host and port of the API base but drops its path, so /api/v1
// does not appear in the results.
TEST_F(Lookups, PanelAssetPathsBecomeAbsoluteAgainstTheApiOrigin) {
  EXPECT_FALSE(resolvePanelStaticAssetUrl(QStringLiteral("icons/pay.png")).has_value());  // no API base yet
  api.updateBaseUrl(QStringLiteral("https://panel.test:8443/api/v1"));
  struct Case {
    std::optional<QString> in;
    std::optional<QString> out;
  };
  // Relative paths give the same address with or without the leading slash. Values with a scheme
  // of their own pass through: the scheme is recognised in any case and kept as written, and only
  // the surrounding blanks go. A blank or absent value gives none, not the bare origin.
  const Case cases[] = {
      {QStringLiteral("icons/pay.png"), QStringLiteral("https://panel.test:8443/icons/pay.png")},
      {QStringLiteral("/icons/pay.png"), QStringLiteral("https://panel.test:8443/icons/pay.png")},
      {QStringLiteral("  HTTPS://cdn.test/a.png "), QStringLiteral("HTTPS://cdn.test/a.png")},
      {QStringLiteral("data:image/png;base64,AA=="), QStringLiteral("data:image/png;base64,AA==")},
      {QStringLiteral("   "), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolvePanelStaticAssetUrl(c.in), c.out) << c.in.value_or(QStringLiteral("<none>")).toStdString();
  // 443 is the default port of https, so it is left out of the result, whereas 8443 above had to
  // stay.
  api.updateBaseUrl(QStringLiteral("https://panel.test:443/api/v1"));
  EXPECT_EQ(resolvePanelStaticAssetUrl(QStringLiteral("a.png")), QStringLiteral("https://panel.test/a.png"));
}

}  // namespace
}  // namespace qor::panel
