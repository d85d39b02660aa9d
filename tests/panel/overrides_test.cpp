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
  const QByteArray exact(int(ConfigService::kMaxBodyBytes), 'a');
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
  EXPECT_EQ(testing::failureMessage(over.error()), l10n().configDataTooLarge());

  struct C { qint64 declared; bool passes; } cases[] = {{ApiService::kMaxDeclaredLength, true}, {ApiService::kMaxDeclaredLength + 1, false}};
  for (const auto& c : cases) {
    panel.fault({{"path", "/ip/json"}, {"declaredLength", c.declared}, {"times", 1}});
    auto r = testing::start(get(ApiService::instance().client(), QStringLiteral("/ip/json")));
    // The passing one waits for a body that never comes: only the refusal ends at once.
    testing::pumpUntil([&] { return r.done(); }, 1500);
    EXPECT_EQ(r.done() && r.error() && testing::failureMessage(r.error()) == l10n().responseDataTooLarge(), !c.passes) << c.declared;
  }
}

}  // namespace
}  // namespace qor::panel
