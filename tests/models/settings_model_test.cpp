/*
 * Pins the JSON form, defaults and error handling of the engine configuration and of the
 * application settings that contain it, plus the colour helpers. The readers follow two policies
 * that the tables keep apart: some damaged parts fall back to their defaults while the rest is
 * still read, and others fail the whole read. Config::realFromJson builds on the same rules and
 * resets certain fields as well. Writing is checked by key order, by exact number text and by
 * round trips.
 */
#include <gtest/gtest.h>

#include "models/clash_config.h"
#include "models/color.h"
#include "models/config.h"

namespace qor {
namespace {

Json parse(const char* text) { return Json::parse(text); }

TEST(ClashConfigModel, WritesTwentyFourEngineKeysInOrder) {
  const Json j = toJson(ClashConfig{});
  std::vector<std::string> keys;
  // The keys are collected in the order in which the object yields them, so the comparison below
  // checks order as well as names.
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(
      keys,
      (std::vector<std::string>{
          "mixed-port",          "socks-port",   "port", "redir-port",        "tproxy-port",         "mode",
          "allow-lan",           "log-level",    "ipv6", "find-process-mode", "keep-alive-interval", "unified-delay",
          "tcp-concurrent",      "tun",          "dns",  "geox-url",          "geodata-loader",      "geo-auto-update",
          "geo-update-interval", "proxy-groups", "rule", "global-ua",         "external-controller", "hosts"}));
  // An unset value is written as null; its key is not left out.
  EXPECT_TRUE(j["global-ua"].is_null());
  EXPECT_EQ(j["external-controller"], "");
  EXPECT_EQ(j["dns"]["enhanced-mode"], "fake-ip");
  EXPECT_EQ(j["geox-url"].size(), 4u);
  EXPECT_EQ(j["geox-url"].begin().key(), "mmdb");
  // An empty object and the model's own output must both lead back to the defaults, so nothing is
  // lost between writer and reader.
  EXPECT_EQ(fromJson<ClashConfig>(Json::object()), ClashConfig{});
  EXPECT_EQ(fromJson<ClashConfig>(j), ClashConfig{});
  EXPECT_TRUE(textOf(ClashConfig{}).startsWith("ClashConfig(mixedPort: 7892, "));
}

TEST(ClashConfigModel, DefaultsComeFromTheDeploymentSettings) {
  const Dns dns;
  EXPECT_EQ(dns.nameserver, ModelDefaults::nameserver());
  // These checks pin list lengths rather than entries. Replacing a default address passes, but
  // adding or removing one means updating the number here.
  EXPECT_EQ(dns.nameserver.size(), 2u);
  EXPECT_EQ(dns.defaultNameserver.size(), 1u);
  EXPECT_EQ(dns.fallback.size(), 2u);
  EXPECT_EQ(dns.nameserverPolicy.size(), 3u);
  EXPECT_EQ(dns.fallbackFilter.domain.size(), 3u);
  EXPECT_FALSE(dns.nameserver[0].isEmpty());
  EXPECT_TRUE(GeoXUrlMap::defaults().value(GeoResource::GEOSITE).value_or("").endsWith("geosite.dat"));
}

TEST(ClashConfigModel, ReaderFallsBackPerSectionOrFailsWhole) {
  struct Case {
    const char* json;
    bool ok;
    bool defaultTun, defaultDns;
  };
  // A fault inside dns or tun, such as the unknown stack "lwip", resets that section alone. A
  // section of the wrong JSON type, such as "tun":"on", fails the whole read, and so does a bad
  // mode, port, rule list or host entry.
  const std::vector<Case> cases = {
      {R"({"dns":{}})", true, true, true},
      {R"({"dns":{"enhanced-mode":"fakeIp"},"mixed-port":7000})", true, true, true},
      {R"({"dns":{"fallback-filter":{"geoip":"yes"}}})", true, true, true},
      {R"({"tun":{"stack":"lwip"}})", true, true, true},
      {R"({"tun":"on"})", false, false, false},
      {R"({"dns":[]})", false, false, false},
      {R"({"mode":"Rule"})", false, false, false},
      {R"({"mixed-port":"7890"})", false, false, false},
      {R"({"allow-lan":1})", false, false, false},
      {R"({"external-controller":"0.0.0.0:9090"})", false, false, false},
      {R"({"proxy-groups":[{"name":"x"}]})", false, false, false},
      {R"({"rule":[1]})", false, false, false},
      {R"({"hosts":{"a":1}})", false, false, false},
      {R"({"geox-url":"x"})", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto read = tryFromJson<ClashConfig>(parse(c.json));
    // ASSERT ends the test on a mismatch, so the dereferences of read below are reached only when
    // it holds a value.
    ASSERT_EQ(read.has_value(), c.ok);
    if (!c.ok) continue;
    if (c.defaultTun) {
      EXPECT_EQ(read->tun, Tun{});
    }
    if (c.defaultDns) {
      EXPECT_EQ(read->dns, Dns{});
    }
  }
  // The bad dns section does not disturb its neighbours: the port beside it is still read as 7000.
  EXPECT_EQ(fromJson<ClashConfig>(parse(R"({"dns":{"enhanced-mode":"x"},"mixed-port":7000})")).mixedPort, 7000);
}

TEST(ClashConfigModel, LenientAndTruncatedScalars) {
  struct Case {
    const char* json;
    FindProcessMode mode;
    int mixedPort;
    ExternalControllerStatus controller;
  };
  // A missing find-process-mode means always, yet an unknown word such as "strict" means off. The
  // port 7890.9 is truncated to 7890.
  const std::vector<Case> cases = {
      {R"({})", FindProcessMode::always, 7892, ExternalControllerStatus::close},
      {R"({"find-process-mode":"strict"})", FindProcessMode::off, 7892, ExternalControllerStatus::close},
      {R"({"find-process-mode":"always","mixed-port":7890.9})", FindProcessMode::always, 7890,
       ExternalControllerStatus::close},
      {R"({"external-controller":"127.0.0.1:9090"})", FindProcessMode::always, 7892, ExternalControllerStatus::open},
      {R"({"external-controller":""})", FindProcessMode::always, 7892, ExternalControllerStatus::close},
  };
  for (const auto& c : cases) {
    const auto cfg = fromJson<ClashConfig>(parse(c.json));
    EXPECT_EQ(cfg.findProcessMode, c.mode) << c.json;
    EXPECT_EQ(cfg.mixedPort, c.mixedPort) << c.json;
    EXPECT_EQ(cfg.externalController, c.controller) << c.json;
  }
  // A global-ua of the wrong type is dropped without failing the read, unlike most other scalars
  // tested above.
  EXPECT_EQ(fromJson<ClashConfig>(parse(R"({"global-ua":5})")).globalUa, std::nullopt);
  EXPECT_EQ(fromJson<ClashConfig>(parse(R"({"global-ua":"ua"})")).globalUa, "ua");
}

TEST(ClashConfigModel, GeoLinksLayOverDefaults) {
  // Links from the JSON are laid over the defaults. The geo-ip link replaces its default, the
  // unknown key bogus is ignored, and the numeric geosite value leaves its default in place.
  const auto map = geoXUrlFromJson(parse(R"({"geo-ip":"http://x/ip","asn":"","bogus":"http://y","geosite":3})"));
  const auto defaults = GeoXUrlMap::defaults();
  ASSERT_EQ(map.entries().size(), 4u);
  // The overridden entry keeps its default position, third of four.
  EXPECT_EQ(map.entries()[2], (GeoXUrlMap::Entry{GeoResource::GEOIP, "http://x/ip"}));
  EXPECT_EQ(map.value(GeoResource::ASN), defaults.value(GeoResource::ASN));
  EXPECT_EQ(map.value(GeoResource::GEOSITE), defaults.value(GeoResource::GEOSITE));
  EXPECT_EQ(geoXUrlFromJson(Json(nullptr)), defaults);

  // Setting a resource that is not in the map appends it, so ASN ends up last.
  const auto partial = GeoXUrlMap{}.copyWithResource(GeoResource::MMDB, "m").copyWithResource(GeoResource::ASN, "a");
  EXPECT_EQ(partial.entries().back().first, GeoResource::ASN);
  // Setting one that is already there replaces it in place, so MMDB stays at the front and the key
  // order below is unchanged.
  const auto replaced = defaults.copyWithResource(GeoResource::MMDB, "m");
  EXPECT_EQ(replaced.entries().front(), (GeoXUrlMap::Entry{GeoResource::MMDB, "m"}));
  // These keys are spelled "geoip", while the reader expects "geo-ip". The two spellings must not
  // be mixed up.
  EXPECT_EQ(replaced.raw().keys(), (std::vector<QString>{"mmdb", "asn", "geoip", "geosite"}));
  EXPECT_EQ(GeoResourceExt::updatingKey(GeoResource::GEOIP), "geo_resource_GEOIP");
  EXPECT_EQ(GeoResourceExt::fromJson("geo-ip"), GeoResource::GEOIP);
  // The enumerator's own name is used in updatingKey but is not accepted as a JSON name.
  EXPECT_THROW(GeoResourceExt::fromJson("GEOIP"), JsonReadError);
}

TEST(ClashConfigModel, RealTunAndRuleOrder) {
  Tun tun;
  tun.routeAddress = {"10.0.0.0/8"};
  tun.enable = true;
  // Both route modes discard the custom address and turn autoRoute on, while unrelated fields such
  // as enable carry over.
  for (RouteMode m : {RouteMode::bypassPrivate, RouteMode::config}) {
    const Tun real = tun.getRealTun(m);
    EXPECT_TRUE(real.autoRoute);
    EXPECT_TRUE(real.routeAddress.empty());
    EXPECT_TRUE(real.enable);
  }
  ClashConfig a, b;
  // The same rules in another order make a different configuration.
  a.rule = {"MATCH,DIRECT", "DOMAIN,a,DIRECT"};
  b.rule = {"DOMAIN,a,DIRECT", "MATCH,DIRECT"};
  EXPECT_NE(a, b);
}

TEST(ConfigModel, RoundTripKeepsEveryFieldAndLargeIds) {
  Config c;
  // This id is beyond 2^53, so passing it through a double would lose the final 1. The search for
  // 1152921504606846977 below proves that it stays an integer.
  c.currentProfileId = (qint64(1) << 60) + 1;
  c.overrideDns = true;
  c.appSettingProps.locale = "zh_Hant_TW";
  // With full alpha the colour exceeds a signed 32-bit integer. It must be written as the positive
  // number 4279312947, not as a negative one.
  c.themeProps.primaryColor = 0xFF112233;
  c.windowProps = {1024.0, 768.0, 10.0, std::nullopt};
  c.patchClashConfig.mixedPort = 9000;
  c.patchClashConfig.proxyGroups = {ProxyGroup{{}, (qint64(1) << 55) + 7, "G", GroupType::Relay}};
  c.excludeSSIDs = {"home"};
  const std::string text = toJson(c).dump();
  EXPECT_NE(text.find("1152921504606846977"), std::string::npos);
  // A whole-numbered width keeps its decimal point in the text, which marks it as floating point.
  EXPECT_NE(text.find(R"("width":1024.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("primaryColor":4279312947)"), std::string::npos);
  EXPECT_EQ(Config::realFromJson(Json::parse(text)), c);

  const Json defaults = toJson(Config{});
  EXPECT_TRUE(defaults["currentProfileId"].is_null());
  EXPECT_TRUE(defaults["appSettingProps"]["locale"].is_null());
  EXPECT_TRUE(defaults["windowProps"]["top"].is_null());
  // This is 0xFF1976D2 in decimal.
  EXPECT_EQ(defaults["themeProps"]["primaryColor"], 4279858898u);
  EXPECT_EQ(Config::realFromJson(defaults), Config{});
  EXPECT_EQ(Config::realFromJson(Json(nullptr)), Config{});
  EXPECT_EQ(Config::realFromJson(Json::object()), Config{});
}

TEST(ConfigModel, SettingsReaderFallBackTable) {
  // An empty themeProps object is not the same as a missing one: it yields no primary colour,
  // whereas ThemeProps{} carries the default colour.
  const ThemeProps noColorTheme = [] {
    ThemeProps t;
    t.primaryColor = std::nullopt;
    return t;
  }();
  struct Case {
    const char* json;
    // Tells whether the read succeeds. The two optionals below are compared only when set, so an
    // empty one means that the row makes no claim about that part.
    bool ok;
    std::optional<ThemeProps> theme;
    std::optional<std::vector<DashboardWidget>> widgets;
  };
  using W = DashboardWidget;
  const auto six = defaultDashboardWidgets();
  const std::vector<W> fiveOtherOrder{W::trafficUsage, W::outboundMode, W::systemProxyButton, W::tunButton,
                                      W::landingProxyButton};
  // An invalid value inside themeProps resets the whole theme. For widgets, an unknown name gives
  // the default list, and so does one particular list of five in exactly that order. The same five
  // with the first two swapped are kept as given, as is the list of four. Wrong types for a
  // section or for the widget list itself make the read throw.
  const std::vector<Case> cases = {
      {R"({"themeProps":{}})", true, noColorTheme, six},
      {R"({"themeProps":{"themeMode":"sepia","primaryColor":1}})", true, ThemeProps{}, {}},
      {R"({"themeProps":{"primaryColors":[1.9,"x"]}})", true, ThemeProps{}, {}},
      {R"({"themeProps":"dark"})", false, {}, {}},
      {R"({"appSettingProps":{"dashboardWidgets":["outboundMode","nope"]}})", true, {}, six},
      {R"({"appSettingProps":{"dashboardWidgets":["outboundMode","trafficUsage","systemProxyButton","tunButton","landingProxyButton"]}})",
       true,
       {},
       six},
      {R"({"appSettingProps":{"dashboardWidgets":["trafficUsage","outboundMode","systemProxyButton","tunButton","landingProxyButton"]}})",
       true,
       {},
       fiveOtherOrder},
      {R"({"appSettingProps":{"dashboardWidgets":["outboundMode","trafficUsage","systemProxyButton","tunButton"]}})",
       true,
       {},
       std::vector<W>{W::outboundMode, W::trafficUsage, W::systemProxyButton, W::tunButton}},
      {R"({"appSettingProps":{"dashboardWidgets":"outboundMode"}})", false, {}, {}},
      {R"({"patchClashConfig":{"tun":{"enable":"yes"}}})", true, {}, {}},
      {R"({"patchClashConfig":{"mixed-port":"7890"}})", false, {}, {}},
      {R"({"networkProps":{"routeMode":"auto"}})", false, {}, {}},
      {R"({"networkProps":{"systemProxy":"true"}})", false, {}, {}},
      {R"({"excludeSSIDs":[1]})", false, {}, {}},
      {R"({"appSettingProps":[]})", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // A row passes through exactly one of the two ok checks: a normal return expects true, and
    // JsonReadError expects false.
    try {
      const Config cfg = Config::realFromJson(Json::parse(c.json));
      EXPECT_TRUE(c.ok);
      if (c.theme) {
        EXPECT_EQ(cfg.themeProps, *c.theme);
      }
      if (c.widgets) {
        EXPECT_EQ(cfg.appSettingProps.dashboardWidgets, *c.widgets);
      }
    } catch (const JsonReadError&) {
      EXPECT_FALSE(c.ok);
    }
  }
  // The table shows only that this input is accepted; here the damaged tun is seen to fall back to
  // its defaults.
  EXPECT_EQ(Config::realFromJson(parse(R"({"patchClashConfig":{"tun":{"enable":"yes"}}})")).patchClashConfig.tun,
            Tun{});
}

TEST(ConfigModel, DeveloperModeAndControllerNeverSurviveAReadButTheRestDoes) {
  // The input switches on developer mode and the external controller, and both must come back off.
  // The plain ClashConfig reader does accept this controller address, so the reset belongs to
  // realFromJson. The values beside them, autoRun and the port, show that their sections are
  // otherwise kept.
  const Config c = Config::realFromJson(parse(
      R"({"appSettingProps":{"developerMode":true,"autoRun":true},"patchClashConfig":{"external-controller":"127.0.0.1:9090","mixed-port":1234}})"));
  EXPECT_FALSE(c.appSettingProps.developerMode);
  EXPECT_TRUE(c.appSettingProps.autoRun);
  EXPECT_EQ(c.patchClashConfig.externalController, ExternalControllerStatus::close);
  EXPECT_EQ(c.patchClashConfig.mixedPort, 1234);
}

TEST(ConfigModel, NumbersAndWindowSize) {
  const Config c = Config::realFromJson(
      parse(R"({"currentProfileId":12.9,"networkProps":{"proxyGuardDuration":12.7},"windowProps":{"width":800}})"));
  // Integers given with a fraction are truncated: 12.9 and 12.7 both become 12.
  EXPECT_EQ(c.currentProfileId, 12);
  EXPECT_EQ(c.networkProps.proxyGuardDuration, 12);
  EXPECT_EQ(c.windowProps.width, 800.0);
  // The stored width of 800 is not used without a height: size() answers 750 by 600. With both
  // present, as in the next check, it returns them unchanged.
  EXPECT_EQ(c.windowProps.size(), (std::pair{750.0, 600.0}));
  EXPECT_EQ((WindowProps{1024.0, 768.0}.size()), (std::pair{1024.0, 768.0}));
  const NetworkProps net;
  // ASSERT guards the fixed positions read below, which would lie out of range in a shorter list.
  ASSERT_EQ(net.bypassDomain.size(), 20u);
  EXPECT_EQ(net.bypassDomain[8], "localhost");
  EXPECT_EQ(net.bypassDomain[16], "172.2*");
}

TEST(ColorModel, DarkenAndLogColours) {
  struct Case {
    Argb in;
    int amount;
    Argb out;
  };
  // Colours are ARGB, and the alpha byte is kept. The results fit lowering the HSL lightness by
  // amount percentage points: white at 20 goes from 1.0 to 0.8, which is 0xCC per channel, and
  // pure red at 10 goes from 0.5 to 0.4, giving 0xCC0000. Zero or negative amounts change nothing,
  // and 150 stops at black.
  const std::vector<Case> cases = {
      {0xFFFFAB40, 0, 0xFFFFAB40},   {0x80FFAB40, -5, 0x80FFAB40}, {0xFFFFFFFF, 20, 0xFFCCCCCC},
      {0xFF808080, 20, 0xFF4D4D4D},  {0xFFFF0000, 10, 0xFFCC0000}, {0xFFFFAB40, 150, 0xFF000000},
      {0xFF1976D2, 100, 0xFF000000}, {0x80FF0000, 20, 0x80990000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(darken(c.in, c.amount), c.out) << std::hex << c.in << " " << std::dec << c.amount;
  // Info has no colour of its own, so callers must handle the empty result.
  EXPECT_EQ(logLevelColor(LogLevel::info), std::nullopt);
  EXPECT_EQ(logLevelColor(LogLevel::debug), 0xFFBDBDBDu);
  // Warning uses the darkened form of this colour with darken's default amount, so changing that
  // default changes the log colour too.
  EXPECT_EQ(logLevelColor(LogLevel::warning), darken(0xFFFFAB40));
  EXPECT_EQ(logLevelColor(LogLevel::silent), 0xFF616161u);
}

}  // namespace
}  // namespace qor
