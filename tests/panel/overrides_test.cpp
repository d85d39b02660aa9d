// Which proxy and which certificates the application's own traffic takes, and the
// size caps of the two service clients.

#include "l10n/app_localizations.h"
#include "panel/http_overrides.h"
#include "panel/panel_cells.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

struct EngineState {
  bool running;
  bool suspended;
};

class OverridesTest : public ::testing::Test {
 protected:
  void SetUp() override { state::Container::setGlobal(&container_); }
  void TearDown() override { state::Container::setGlobal(nullptr); }
  void engine(EngineState s, int mixedPort = 7899) {
    container_.set(isStartProvider, s.running);
    container_.set(suspendProvider, s.suspended);
    ClashConfig c;
    c.mixedPort = mixedPort;
    container_.set(patchClashConfigProvider, c);
  }
  state::Container container_;
};

TEST_F(OverridesTest, ProxyAnswerByAddressAndEngineState) {
  struct C { const char* url; EngineState engine; const char* answer; } cases[] = {
      {"https://127.0.0.1:9000/api", {true, false}, "DIRECT"},
      {"https://localhost:9000/api", {true, false}, "PROXY localhost:7899"},
      {"https://panel.test/logo.PNG", {true, false}, "DIRECT"},
      {"https://panel.test/a/b.jpeg", {true, false}, "DIRECT"},
      {"https://panel.test/b.png?x=1", {true, false}, "DIRECT"},
      {"https://panel.test/b.png.html", {true, false}, "PROXY localhost:7899"},
      {"https://panel.test/api", {true, true}, "DIRECT"},
      {"https://panel.test/api", {false, false}, "DIRECT"},
  };
  for (const auto& c : cases) {
    engine(c.engine);
    EXPECT_EQ(KorvelHttpOverrides::handleFindProxy(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.answer)) << c.url;
  }
}

TEST_F(OverridesTest, CertificateRuleByHostScopeAndSetting) {
  struct C { const char* host; CertificateScope scope; bool allowInsecure; bool accepted; } cases[] = {
      {"::1", CertificateScope::panel, false, true},
      {"127.0.0.1", CertificateScope::panel, false, true},
      {"localhost", CertificateScope::userContent, false, true},
      {"panel.test", CertificateScope::panel, true, false},  // the panel never trusts unverified certificates
      {"panel.test", CertificateScope::panel, false, false},
      {"sub.test", CertificateScope::userContent, true, true},
      {"sub.test", CertificateScope::userContent, false, false},
  };
  for (const auto& c : cases) {
    AppSettingProps s;
    s.allowInsecureCertificate = c.allowInsecure;
    container_.set(appSettingProvider, s);
    EXPECT_EQ(KorvelHttpOverrides::handleBadCertificate(QString::fromUtf8(c.host), 443, c.scope), c.accepted) << c.host;
  }
}

TEST(ClientCaps, ConfigurationBodyAndDeclaredPanelLength) {
  testing::TestPanelProcess panel;
  testing::PanelEnvironment env({}, panel.origin());
  // A configuration body may hold up to 5,242,880 bytes.
  const QByteArray exact(5242880, 'a');
  panel.control("PUT", QStringLiteral("/_control/objects/exact"), exact);
  panel.control("PUT", QStringLiteral("/_control/objects/over"), exact + "a");
  auto get = [&](HttpClient& client, const QString& path) {
    HttpRequest r;
    r.path = panel.origin() + path;
    r.acceptAnyStatus = true;
    return client.send(r);
  };
  auto& config = ConfigService::instance().client();
  EXPECT_EQ(testing::await(get(config, QStringLiteral("/oss/exact"))).raw.size(), exact.size());
  auto over = testing::start(get(config, QStringLiteral("/oss/over")));
  ASSERT_TRUE(testing::pumpUntil([&] { return over.done(); }));
  ASSERT_TRUE(over.error()) << "a body over the cap was taken";
  EXPECT_EQ(testing::failureMessage(over.error()), l10n().configDataTooLarge());

  // A panel answer may declare up to 10,485,760 bytes: one of exactly that size
  // arrives whole, one that declares a byte more is refused before its body.
  const QByteArray largest(10485760, 'b');
  panel.fault({{"path", "/ip/json"}, {"body", largest.toStdString()}, {"contentType", "text/plain"}, {"times", 1}});
  const HttpResponse whole = testing::await(get(ApiService::instance().client(), QStringLiteral("/ip/json")), 30000);
  EXPECT_EQ(whole.raw.size(), largest.size());
  panel.fault({{"path", "/ip/json"}, {"declaredLength", 10485761}, {"times", 1}});
  auto refused = testing::start(get(ApiService::instance().client(), QStringLiteral("/ip/json")));
  ASSERT_TRUE(testing::pumpUntil([&] { return refused.done(); }, 5000)) << "the declared length was not refused";
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(testing::failureMessage(refused.error()), l10n().responseDataTooLarge());
}

}  // namespace
}  // namespace qor::panel
