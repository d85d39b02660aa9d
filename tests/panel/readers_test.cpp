// The readers every panel answer goes through: the envelope, lenient integers and
// flags, API base forms, the site-configuration conversion and the payload codec.

#include "panel/oss_codec.h"
#include "panel/ppanel_adapters.h"
#include "panel_fixture.h"

namespace qor::panel {
namespace {

Json j(const char* text) { return Json::parse(text); }

TEST(EnvelopeReaders, OkEnvelopeByCode) {
  struct Case {
    const char* body;
    bool ok;
  } cases[] = {{R"({})", true},
               {R"({"code":null})", true},
               {R"({"code":0})", true},
               {R"({"code":1})", true},
               {R"({"code":200})", true},
               {R"({"code":200.9})", true},
               {R"({"code":"200"})", true},
               {R"({"code":" 1 "})", true},
               {R"({"code":2})", false},
               {R"({"code":-1})", false},
               {R"({"code":"200.0"})", false},
               {R"({"code":"ok"})", false},
               {R"({"code":true})", false},
               {R"({"code":500})", false}};
  for (const auto& c : cases) EXPECT_EQ(PpanelAdapters::isOkEnvelope(j(c.body)), c.ok) << c.body;
}

TEST(EnvelopeReaders, TruthyAndLenientIntegers) {
  struct T {
    const char* v;
    bool truthy;
    std::optional<qint64> ni;
  } cases[] = {{"\" Yes \"", true, std::nullopt},
               {"\"ON\"", true, std::nullopt},
               {"2", true, 2},
               {"-1", true, -1},
               {"\"2\"", false, 2},
               {"\"\"", false, std::nullopt},
               {"[]", false, std::nullopt},
               {"\" 42 \"", false, 42},
               {"12.9", true, 12},
               {"\"12.9\"", false, std::nullopt},
               {"true", true, 1},
               {"false", false, 0},
               {"{}", false, std::nullopt},
               {"\"0x1f\"", false, 31},
               {"null", false, std::nullopt},
               {"\"99999999999999999999\"", false, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(PpanelAdapters::truthy(j(c.v)), c.truthy) << c.v;
    EXPECT_EQ(PpanelAdapters::ni(j(c.v)), c.ni) << c.v;
  }
}

TEST(EnvelopeReaders, ListsMapsAndFailureTexts) {
  EXPECT_EQ(PpanelAdapters::listFromEnvelope(j(R"({"data":{"list":[{"a":1}]}})")), j(R"([{"a":1}])"));
  EXPECT_EQ(PpanelAdapters::listFromEnvelope(j(R"({"data":{"total":3,"rows":[]}})")), j("[]"));
  EXPECT_EQ(PpanelAdapters::listFromEnvelope(j(R"({"data":{"ids":[1,2]}})")), std::nullopt);
  EXPECT_EQ(PpanelAdapters::listFromEnvelope(j(R"({"code":500,"data":[]})")), std::nullopt);
  EXPECT_EQ(PpanelAdapters::mapFromEnvelope(j(R"({"code":200,"data":{"x":1}})")), j(R"({"x":1})"));
  EXPECT_EQ(PpanelAdapters::failureMessage(j(R"({"message":"  ","msg":"bad"})")), QStringLiteral("bad"));
  EXPECT_EQ(PpanelAdapters::failureMessage(j(R"({"message":" gone "})")), QStringLiteral("gone"));
  EXPECT_EQ(PpanelAdapters::failureMessage(j(R"([])")), std::nullopt);
}

TEST(ApiBaseForms, BothDialects) {
  struct C {
    const char* entry;
    PanelKind kind;
    const char* root;
    const char* canonical;
    const char* probe;
  } cases[] = {
      {"panel.test", PanelKind::v2board, "https://panel.test/api/v1", "https://panel.test/api/v1",
       "https://panel.test/api/v1/guest/comm/config"},
      {"panel.test", PanelKind::ppanel, "https://panel.test/v1", "https://panel.test/v1/",
       "https://panel.test/v1/common/site/config"},
      {"https://panel.test/api//", PanelKind::ppanel, "https://panel.test/api", "https://panel.test/api/",
       "https://panel.test/api/common/site/config"},
      {"http://127.0.0.1:8080", PanelKind::v2board, "http://127.0.0.1:8080/api/v1", "http://127.0.0.1:8080/api/v1",
       "http://127.0.0.1:8080/api/v1/guest/comm/config"},
  };
  for (const auto& c : cases) {
    const QString root = apiRootForHostEntry(QString::fromUtf8(c.entry), c.kind);
    EXPECT_EQ(root, QString::fromUtf8(c.root)) << c.entry;
    EXPECT_EQ(canonicalApiBaseUrl(root, c.kind), QString::fromUtf8(c.canonical)) << c.entry;
    EXPECT_EQ(preferredTestUrlForApiRoot(root, c.kind), QString::fromUtf8(c.probe)) << c.entry;
  }
  EXPECT_EQ(PpanelAdapters::normalizePpanelApiBase(QStringLiteral("https://panel.test/")),
            QStringLiteral("https://panel.test/v1/"));
  EXPECT_EQ(PpanelAdapters::normalizePpanelApiBase(QStringLiteral("https://panel.test:8443")),
            QStringLiteral("https://panel.test:8443/v1/"));
  for (const char* t : {"PPanel ", "p-panel", " p_panel"})
    EXPECT_EQ(panelKindFromOssType(QString::fromUtf8(t)), PanelKind::ppanel) << t;
  for (std::optional<QString> t :
       {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("xboard"))})
    EXPECT_EQ(panelKindFromOssType(t), PanelKind::v2board);
}

TEST(SiteConfigConversion, CaptchaKindsAndWhitelist) {
  const Json turnstile = PpanelAdapters::siteConfigDataToLegacyCommConfig(
      j(R"({"verify":{"enable_register_captcha":"1","turnstile_site_key":"k","captcha_type":"Turnstile"}})"));
  EXPECT_EQ(turnstile["enable_register_turnstile"], 1);
  EXPECT_EQ(turnstile["enable_register_captcha"], 0);
  EXPECT_EQ(turnstile["enable_register_local_captcha"], 0);
  EXPECT_EQ(turnstile["ppanel_captcha_type"], "turnstile");
  const Json local = PpanelAdapters::siteConfigDataToLegacyCommConfig(
      j(R"({"verify":{"enable_register_captcha":"1","captcha_type":"Turnstile"}})"));
  EXPECT_EQ(local["enable_register_local_captcha"], 1);
  EXPECT_EQ(local["enable_register_turnstile"], 0);
  const Json whitelist = PpanelAdapters::siteConfigDataToLegacyCommConfig(
      j(R"({"auth":{"email":{"enable_domain_suffix":true,"domain_suffix_list":"@a.test; @b.test,\n"}}})"));
  EXPECT_EQ(whitelist["email_whitelist_suffix"], j(R"(["@a.test","@b.test"])"));
  // Exactly the documented keys, in their order.
  std::vector<std::string> keys;
  for (const auto& [k, v] : turnstile.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"is_email_verify", "is_invite_force", "enable_register_captcha",
                                            "enable_register_local_captcha", "enable_register_turnstile",
                                            "enable_login_turnstile", "turnstile_site_key", "ppanel_captcha_type",
                                            "email_whitelist_suffix"}));
}

// The encoded forms come from the test panel, which encodes as the operator does.
TEST(PayloadCodec, EveryFormFromTheOperator) {
  testing::TestPanelProcess panel;
  const Json doc = testing::remoteDocument({QStringLiteral("panel.test")});
  QNetworkAccessManager nam;
  auto fetch = [&](const QString& form) {
    panel.putObject(QStringLiteral("codec.json"), doc, form);
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(panel.origin() + QStringLiteral("/oss/codec.json"))));
    testing::pumpUntil([&] { return reply->isFinished(); });
    const QString body = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return body;
  };
  struct C {
    const char* form;
    bool decodes;
  } cases[] = {{"plain", true}, {"base64", true}, {"aes", true}, {"aes-single", false}};
  for (const auto& c : cases) {
    const QString payload = fetch(QString::fromUtf8(c.form));
    const auto parsed = parseOssRemoteJson(Json(toStd(QStringLiteral("\n  ") + payload + QStringLiteral("  \n"))));
    EXPECT_EQ(parsed.has_value(), c.decodes) << c.form;
    if (c.decodes) {
      EXPECT_EQ(*parsed, doc) << c.form;
    }
  }
  // Base64 broken over lines still reads; what is not a JSON object never does.
  QString wrapped = fetch(QStringLiteral("base64"));
  for (int i = 60; i < wrapped.size(); i += 61) wrapped.insert(i, QLatin1Char('\n'));
  EXPECT_TRUE(parseOssRemoteJson(Json(toStd(wrapped))).has_value());
  for (const char* bad :
       {"[1,2]", "{not json", "aGVsbG8gd29ybGQ=", "MTIzNDU2Nzg5MDEyMzQ1", "MTIzNDU2Nzg5MDEyMzQ1Njc4OTA="})
    EXPECT_FALSE(parseOssRemoteJson(Json(bad)).has_value()) << bad;
  EXPECT_EQ(decodeOssRemotePayload(QStringLiteral("  aGVsbG8gd29ybGQ= ")), QStringLiteral("aGVsbG8gd29ybGQ="));
}

}  // namespace
}  // namespace qor::panel
