// The race of the configuration sources, DNS TXT discovery, the cache, and the
// search for a working API host, against the local test panel.

#include <QTcpServer>

#include "panel_fixture.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

// Builds a valid document for one host and stamps it with a source name. The documents in a race
// can then all point to the same panel, and the name read back as hostSource tells which of them
// was taken.
Json namedDocument(const char* name, const QString& host) {
  Json d = testing::remoteDocument({host});
  d["host_source"] = name;
  return d;
}

QString sourceOf(const ConfigPtr& c) { return c ? c->hostSource : QStringLiteral("none"); }

// Port 0 lets the system pick a free port. The server closes when it goes out of scope, so a
// connection to the returned number is refused at once instead of timing out.
quint16 closedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// The clock is declared first, so virtual time is in force before the panel starts and until after
// it is gone. Only advance() moves the service's timers, while requests to the panel process take
// real time. That is why the tests pump the event loop and step the clock separately.
struct SourceRace : ::testing::Test {
  ScopedVirtualClock clock;
  TestPanelProcess panel;
  QString oss(const char* name) { return panel.origin() + QStringLiteral("/oss/") + QString::fromUtf8(name); }
  std::vector<QString> applied;
  // Records the source of each applied configuration in order. It has to be called before the
  // fetch starts, or the first one is missed.
  void watch() {
    QObject::connect(&ConfigService::instance(), &ConfigService::configNotifier,
                     [this](ConfigPtr c) { applied.push_back(sourceOf(c)); });
  }
};

TEST_F(SourceRace, SlowSourceZeroStillWinsWithinItsGrace) {
  PanelEnvironment env({oss("s0.json"), oss("s1.json")}, panel.origin());
  panel.putObject(QStringLiteral("s0.json"), namedDocument("s0", panel.origin()));
  panel.putObject(QStringLiteral("s1.json"), namedDocument("s1", panel.origin()));
  // The 400 ms pass in the panel process, in real time. The virtual clock stands still in this
  // test, so the grace for source zero cannot run out.
  panel.fault({{"path", "/oss/s0.json"}, {"delayMs", 400}});
  watch();
  auto fetch = testing::start(ConfigService::instance().fetchConfig());
  ASSERT_TRUE(testing::pumpUntil([&] { return fetch.done(); }));
  EXPECT_EQ(sourceOf(fetch.value()), QStringLiteral("s0"));
  // The faster document is applied at once as a stopgap and then replaced, so listeners hear of
  // both, while the fetch itself ends with s0.
  EXPECT_EQ(applied, (std::vector<QString>{QStringLiteral("s1"), QStringLiteral("s0")}));
}

TEST_F(SourceRace, HangingSourceZeroLosesAfterFourSecondsAndABrokenSourceIsSkipped) {
  PanelEnvironment env({oss("s0.json"), oss("broken.json"), oss("s2.json")}, panel.origin());
  panel.putObject(QStringLiteral("s0.json"), namedDocument("s0", panel.origin()));
  // Cut-off JSON is stored as raw text through the control route, since putObject takes a finished
  // document. The s2 object is stored in the aes form, so its win also shows that this form is
  // read.
  panel.control("PUT", QStringLiteral("/_control/objects/broken.json"), "{\"hosts\": [");
  panel.putObject(QStringLiteral("s2.json"), namedDocument("s2", panel.origin()), QStringLiteral("aes"));
  panel.fault({{"path", "/oss/s0.json"}, {"hang", true}});
  watch();
  auto fetch = testing::start(ConfigService::instance().fetchConfig());
  // Waits until s2 has been applied. Time is moved only after that, so the fetch is held up by
  // source zero alone.
  ASSERT_TRUE(testing::pumpUntil([&] { return !applied.empty(); }));
  // The limit is checked from both sides: at 3999 ms the fetch is still open, and one more
  // millisecond, 4000 in all, ends it. The events are processed in between so that a timer firing
  // too early would be noticed.
  clock->advance(3999);
  QCoreApplication::processEvents();
  EXPECT_FALSE(fetch.done());
  clock->advance(1);
  ASSERT_TRUE(testing::pumpUntil([&] { return fetch.done(); }));
  EXPECT_EQ(sourceOf(fetch.value()), QStringLiteral("s2"));
  // Three sources make three requests: neither the hanging nor the broken one is asked again.
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/")).size(), 3u);
  for (const auto& r : panel.requests(QStringLiteral("/oss/")))
    EXPECT_NE(r["query"].get<std::string>().find("_oss="), std::string::npos);
}

TEST_F(SourceRace, TxtRecordChunksAreJoined) {
  // A source given as a bare host name, without a scheme, is looked up as a TXT record.
  PanelEnvironment env({QStringLiteral("config.qor.local.test")}, panel.origin());
  const Json doc = namedDocument("txt", panel.origin());
  panel.control("PUT", QStringLiteral("/_control/txt/config.qor.local.test?form=base64&chunk=50"),
                QByteArray::fromStdString(doc.dump()));
  auto fetch = testing::start(ConfigService::instance().fetchConfig());
  ASSERT_TRUE(testing::pumpUntil([&] { return fetch.done(); }));
  EXPECT_EQ(sourceOf(fetch.value()), QStringLiteral("txt"));
  // Two quoted strings in one record, a blank between them: joined without either.
  const std::string text = QByteArray::fromStdString(doc.dump()).toBase64().toStdString();
  const Json records = {"\"" + text.substr(0, 30) + "\" \"" + text.substr(30) + "\""};
  panel.control("PUT", QStringLiteral("/_control/txt/config.qor.local.test?form=records"),
                QByteArray::fromStdString(records.dump()));
  // The argument forces a new lookup although a document is already loaded; the two /resolve
  // requests counted below prove it.
  auto again = testing::start(ConfigService::instance().fetchConfig(true));
  ASSERT_TRUE(testing::pumpUntil([&] { return again.done(); }));
  EXPECT_EQ(sourceOf(again.value()), QStringLiteral("txt"));
  EXPECT_EQ(panel.requests(QStringLiteral("/resolve")).size(), 2u);
}

TEST_F(SourceRace, CacheServesWhileTheRefreshRuns) {
  PanelEnvironment env({oss("s0.json")}, panel.origin());
  panel.putObject(QStringLiteral("s0.json"), namedDocument("s0", panel.origin()));
  testing::await(ConfigService::instance().fetchConfig());
  // The condition is never true, so this simply runs the event loop for 200 ms.
  testing::pumpUntil([] { return false; }, 200);  // lets the cache write land
  // Drops what the service holds in memory, so the document used next can only come from the saved
  // cache. The request log is emptied too, which makes the counts below start at zero.
  ConfigService::resetInstanceForTests();
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  // The cached document serves at once, and with none under way no refresh is started.
  testing::await(ConfigService::instance().ensureOssConfigLoaded());
  EXPECT_EQ(sourceOf(ConfigService::instance().currentConfig()), QStringLiteral("s0"));
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/")).size(), 0u);
  // A refresh under way is joined, for at most 15 s, without a second fetch.
  panel.fault({{"path", "/oss/s0.json"}, {"hang", true}});
  auto refresh = testing::start(ConfigService::instance().refreshRemoteConfigSilently());
  // The refresh must have reached the panel before ensureOssConfigLoaded is called, otherwise
  // there would be nothing to join.
  ASSERT_TRUE(testing::pumpUntil([&] { return panel.requests(QStringLiteral("/oss/")).size() == 1; }));
  auto ensure = testing::start(ConfigService::instance().ensureOssConfigLoaded());
  testing::pumpUntil([] { return false; }, 100);
  EXPECT_FALSE(ensure.done());  // waiting for the network refresh
  // The panel still does not answer, so it is the 15 s limit that releases the caller. The count
  // of one shows that no second fetch was made.
  clock->advance(15000);
  EXPECT_TRUE(testing::pumpUntil([&] { return ensure.done(); }));
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/")).size(), 1u);
}

// An hour of use: a panel request every 20 s and a session preparation every minute.
// The document is asked for (and its host probed) once at the start and then once
// per validity, not once per request.
TEST_F(SourceRace, AnHourOfRequestsFetchesTheDocumentOncePerValidity) {
  PanelEnvironment env({oss("s0.json")}, panel.origin());
  panel.putObject(QStringLiteral("s0.json"), namedDocument("s0", panel.origin()));
  auto& config = ConfigService::instance();
  ASSERT_TRUE(testing::await(config.checkAvailability()));
  for (int minute = 0; minute < 60; ++minute) {
    // Three steps of 20 s make a minute, so the loops cover 3,600,000 ms with 180 checks of the
    // document and 60 session preparations.
    for (int i = 0; i < 3; ++i) {
      testing::await(config.ensureOssConfigLoaded());
      clock->advance(20000);
    }
    testing::await(ApiService::instance().prepareSubscribeSession());
  }
  // One fetch per validity that fits into the hour, plus the one at the start. If the validity
  // were 600,000 ms, this would give 6 + 1 = 7.
  const qint64 perHour = 3600000 / ConfigService::kDocumentFreshMs + 1;
  EXPECT_LE(qint64(panel.requests(QStringLiteral("/oss/")).size()), perHour);
  EXPECT_LE(qint64(panel.requests(QStringLiteral("/api/v1/guest/comm/config")).size()), perHour);
  EXPECT_GE(panel.requests(QStringLiteral("/oss/")).size(), 2u);  // it is refreshed all the same
}

// The three hosts fail or answer in different ways: the closed port refuses at once, the second
// panel takes the probe and stays silent, the third answers. The clock is not moved in the first
// half, so the good host must be found without waiting for the silent one's timeout.
TEST_F(SourceRace, DiscoveryWithADeadAHangingAndAGoodHost) {
  TestPanelProcess hanging;
  hanging.fault({{"path", "/api/v1/guest/comm/config"}, {"hang", true}});
  const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
  Json doc = testing::remoteDocument({dead, hanging.origin(), panel.origin()});
  panel.putObject(QStringLiteral("hosts.json"), doc);
  PanelEnvironment env({oss("hosts.json")}, panel.origin());
  auto found = testing::start(ConfigService::instance().findAvailableHost());
  ASSERT_TRUE(testing::pumpUntil([&] { return found.done(); }));
  EXPECT_EQ(found.value(), panel.origin() + QStringLiteral("/api/v1"));
  EXPECT_EQ(ApiService::instance().apiBaseUrl(), panel.origin() + QStringLiteral("/api/v1"));
  EXPECT_TRUE(ConfigService::instance().isHostReady());

  // Without the good host the search ends with the slowest failure.
  Json bad = testing::remoteDocument({dead, hanging.origin()});
  panel.putObject(QStringLiteral("hosts.json"), bad);
  // The argument forces a new search, since a host is already known from the first half.
  auto none = testing::start(ConfigService::instance().checkAvailability(true));
  // Each turn gives the network up to 300 ms of real time and then moves the virtual clock by 8 s.
  // Small steps are used because a later timer may be set only after an earlier one has fired.
  for (int i = 0; i < 8 && !none.done(); ++i) {
    testing::pumpUntil([&] { return none.done(); }, 300);
    clock->advance(8000);
  }
  ASSERT_TRUE(testing::pumpUntil([&] { return none.done(); }));
  EXPECT_FALSE(none.value());
  EXPECT_EQ(ConfigService::instance().availabilityError(), QStringLiteral("API_HOST_ERROR"));
  // The count covers both hosts, and the reason given is the timeout because the silent host fails
  // last.
  EXPECT_EQ(ConfigService::instance().lastHostError(), QStringLiteral("已尝试 2 个地址均失败，最近：连接超时"));
}

TEST_F(SourceRace, NoSourceAnswersGivesConfigError) {
  PanelEnvironment env({QStringLiteral("http://127.0.0.1:%1/oss/x.json").arg(closedPort())}, panel.origin());
  auto check = testing::start(ConfigService::instance().checkAvailability());
  ASSERT_TRUE(testing::pumpUntil([&] { return check.done(); }));
  EXPECT_FALSE(check.value());
  // With no document at all the error is CONFIG_ERROR; API_HOST_ERROR, as in the test above, means
  // that a document was read but none of its hosts worked.
  EXPECT_EQ(ConfigService::instance().availabilityError(), QStringLiteral("CONFIG_ERROR"));
}

}  // namespace
}  // namespace qor::panel
