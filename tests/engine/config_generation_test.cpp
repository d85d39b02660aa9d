// Generating the engine configuration: DNS section, overwrite types, override
// scripts, landing proxies, the written file and the stand-in engine reading it.
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include <yaml-cpp/yaml.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "common/app_path.h"
#include "engine/config/config_setup.h"
#include "engine/config/landing_proxy.h"
#include "engine/config/override_script.h"
#include "engine/config/profile_builder.h"
#include "engine/core_manager.h"
#include "storage/config_encrypt.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using namespace qor::engine;
using qor::test::runTask;

namespace {

Json j(const char* text) { return Json::parse(text); }

// ---------------------------------------------------------------------------
// DNS section

struct DnsCase {
  const char* name;
  const char* profile;  // the profile's top level
  bool overrideDns;
  bool withHosts;
  bool appendSystemDns;
  bool expectAppSection;
  const char* expectLastNameserver;
  bool expectUseHosts;
};

class DnsSectionTest : public ::testing::TestWithParam<DnsCase> {};

TEST_P(DnsSectionTest, FollowsItsRules) {
  const DnsCase& c = GetParam();
  Dns app;
  app.nameserver = {QStringLiteral("https://app.example/dns-query")};
  app.useHosts = false;
  app.listen = QStringLiteral("127.0.0.1:5353");
  OrderedMap<QString> hosts;
  if (c.withHosts) hosts.insert(QStringLiteral("campus.example"), QStringLiteral("10.1.2.3"));
  Json raw = j(c.profile);
  applyDnsSection(raw, app, hosts, c.overrideDns, c.appendSystemDns);
  const Json& dns = raw["dns"];
  ASSERT_TRUE(dns.is_object());
  EXPECT_EQ(dns.value("listen", "") == "127.0.0.1:5353", c.expectAppSection);
  ASSERT_TRUE(dns["nameserver"].is_array());
  EXPECT_EQ(dns["nameserver"].back(), c.expectLastNameserver);
  EXPECT_EQ(dns.value("use-hosts", false), c.expectUseHosts);
  if (c.withHosts) {
    EXPECT_EQ(dns["enable"], true);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DnsSectionTest,
    ::testing::Values(DnsCase{"ProfileDnsKept", R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", false, false,
                              false, false, "1.1.1.1", false},
                      DnsCase{"OverrideReplaces", R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", true,
                              false, false, true, "https://app.example/dns-query", false},
                      DnsCase{"DisabledAddsSystem", R"({"dns": {"enable": false, "nameserver": ["1.1.1.1"]}})", false,
                              false, false, true, "system://", false},
                      DnsCase{"MissingAddsSystem", R"({"proxies": []})", false, false, false, true, "system://", false},
                      DnsCase{"EnableNotBoolAddsSystem", R"({"dns": {"enable": "true"}})", true, false, false, true,
                              "system://", false},
                      DnsCase{"HostsForceUseHosts",
                              R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"], "use-hosts": false}})", false,
                              true, false, false, "1.1.1.1", true},
                      DnsCase{"AppendSystemOnce",
                              R"({"dns": {"enable": true, "nameserver": ["1.1.1.1", "system://"]}})", false, false,
                              true, false, "system://", false},
                      DnsCase{"AppendSystem", R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", false, false,
                              true, false, "system://", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DnsSection, SystemResolverIsAddedOnlyOnce) {
  Json raw = j(R"({"dns": {"enable": true, "nameserver": ["1.1.1.1", "system://"]}})");
  applyDnsSection(raw, Dns{}, {}, false, true);
  EXPECT_EQ(raw["dns"]["nameserver"], j(R"(["1.1.1.1", "system://"])"));
}

TEST(DnsSection, PolicyValuesAreSplitOnRunsOfSeparators) {
  struct Case {
    const char* value;
    const char* expected;
  };
  for (const Case& c : {Case{"1.1.1.1", R"("1.1.1.1")"}, Case{"1.1.1.1,8.8.8.8", R"(["1.1.1.1", "8.8.8.8"])"},
                        Case{"a, b;;c  d", R"(["a", "b", "c", "d"])"}, Case{" x ", R"(" x ")"},
                        Case{"https://d/q;", R"("https://d/q;")"}})
    EXPECT_EQ(splitPolicyValue(QString::fromUtf8(c.value)), j(c.expected)) << c.value;

  Json raw =
      j(R"({"dns": {"enable": true, "nameserver-policy": {"+.a": "1.1.1.1;2.2.2.2", "b": "3.3.3.3", "c": ["x"]}}})");
  applyDnsSection(raw, Dns{}, {}, false, false);
  EXPECT_EQ(raw["dns"]["nameserver-policy"], j(R"({"+.a": ["1.1.1.1", "2.2.2.2"], "b": "3.3.3.3", "c": ["x"]})"));
}

TEST(DnsSection, OverriddenSectionSplitsTheApplicationsPolicy) {
  Dns app;
  app.nameserverPolicy = OrderedMap<QString>{};
  app.nameserverPolicy.insert(QStringLiteral("geosite:cn"), QStringLiteral("https://a/dns-query,https://b/dns-query"));
  Json raw = j(R"({"dns": {"enable": true}})");
  applyDnsSection(raw, app, {}, true, false);
  EXPECT_EQ(raw["dns"]["nameserver-policy"]["geosite:cn"], j(R"(["https://a/dns-query", "https://b/dns-query"])"));
}

// ---------------------------------------------------------------------------
// Override scripts

struct ScriptCase {
  const char* name;
  const char* script;
  const char* expectMode;  // "replaced", "kept", "throws"
};

class OverrideScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(OverrideScriptTest, Outcome) {
  const ScriptCase& c = GetParam();
  const Json config = j(R"({"mode": "rule", "proxies": [{"name": "a"}]})");
  const std::string mode = c.expectMode;
  if (mode == "throws") {
    EXPECT_THROW(runOverrideScript(QString::fromUtf8(c.script), config, 300), ScriptError);
    return;
  }
  const Json out = runOverrideScript(QString::fromUtf8(c.script), config, 2000);
  if (mode == "replaced") {
    EXPECT_EQ(out, j(R"({"mode": "global", "seen": 1, "providers": true})"));
  } else {
    EXPECT_EQ(out["mode"], "rule");
    EXPECT_EQ(out["proxies"], config["proxies"]);
    EXPECT_EQ(out["proxy-providers"], Json::object());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverrideScriptTest,
    ::testing::Values(ScriptCase{"ReturnsObject",
                                 "function main(c) { return {mode: 'global', seen: c.proxies.length, providers: "
                                 "typeof c['proxy-providers'] === 'object'}; }",
                                 "replaced"},
                      // The new-script template's form: main declared with const, an arrow function.
                      ScriptCase{"ConstArrowReturnsObject",
                                 "const main = (c) => {\n  return {mode: 'global', seen: c.proxies.length, providers: "
                                 "typeof c['proxy-providers'] === 'object'};\n}",
                                 "replaced"},
                      ScriptCase{"LetMainThrows", "let main = (c) => { throw new Error('bad rule'); }", "throws"},
                      ScriptCase{"ReturnsNothing", "function main(c) { c.mode = 'direct'; }", "kept"},
                      ScriptCase{"ReturnsNumber", "function main(c) { return 3; }", "kept"},
                      ScriptCase{"ReturnsArray", "function main(c) { return [c]; }", "kept"},
                      ScriptCase{"Throws", "function main(c) { throw new Error('bad rule'); }", "throws"},
                      ScriptCase{"SyntaxError", "function main(c) { return {", "throws"},
                      ScriptCase{"NoMain", "var x = 1;", "throws"},
                      ScriptCase{"Loops", "function main(c) { for (;;) {} }", "throws"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverrideScript, HasNoHostObjects) {
  const Json out = runOverrideScript(
      QStringLiteral("function main(c) { return {kinds: [typeof require, typeof XMLHttpRequest, typeof print]}; }"),
      Json::object(), 2000);
  EXPECT_EQ(out["kinds"], j(R"(["undefined", "undefined", "undefined"])"));
}

TEST(OverrideScript, LoopIsCutOffNearItsTimeBox) {
  QElapsedTimer t;
  t.start();
  try {
    runOverrideScript(QStringLiteral("function main(c) { while (true) {} }"), Json::object(), 200);
    FAIL() << "the loop was not interrupted";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("200 ms"), std::string::npos);
  }
  EXPECT_LT(t.elapsed(), 3000);
}

TEST(OverrideScript, ProvidersKeptWhenPresent) {
  const Json out = runOverrideScript(QStringLiteral("function main(c) { return c; }"),
                                     j(R"({"proxy-providers": {"p": {"url": "http://x"}}})"), 2000);
  EXPECT_EQ(out["proxy-providers"], j(R"({"p": {"url": "http://x"}})"));
}

// ---------------------------------------------------------------------------
// Landing proxies

LandingProxyItem item(const char* label, const char* user = "", const char* password = "") {
  LandingProxyItem i;
  i.id = QStringLiteral("1");
  i.label = QString::fromUtf8(label);
  i.ip = QStringLiteral("203.0.113.5");
  i.port = 2080;
  i.username = QString::fromUtf8(user);
  i.password = QString::fromUtf8(password);
  return i;
}

TEST(LandingProxy, ChainsEveryProxyAndRebuildsGlobal) {
  Json raw = j(R"({
    "proxies": [{"name": "hk", "type": "ss"}, {"name": "jp", "type": "vmess"}, {"type": "nameless"}],
    "proxy-groups": [
      {"name": "Main", "type": "select", "proxies": ["hk", "Auto", "jp", "DIRECT"]},
      {"name": "GLOBAL", "type": "select", "proxies": ["Main", "hk", "REJECT", "DIRECT"]},
      {"name": "Provider", "type": "select", "use": ["p"]}
    ]})");
  injectLandingProxy(raw, item("home", "u", "p"));
  EXPECT_EQ(raw["proxies"].size(), 5u);
  EXPECT_EQ(raw["proxies"][3], j(R"({"name": "hk → home", "type": "socks5", "server": "203.0.113.5", "port": 2080,
                                      "dialer-proxy": "hk", "username": "u", "password": "p"})"));
  EXPECT_EQ(raw["proxies"][4]["name"], "jp → home");
  EXPECT_EQ(raw["proxy-groups"][0]["proxies"], j(R"(["hk → home", "Auto", "jp → home", "DIRECT"])"));
  EXPECT_EQ(raw["proxy-groups"][1]["proxies"], j(R"(["hk → home", "jp → home", "DIRECT", "REJECT"])"));
  EXPECT_FALSE(raw["proxy-groups"][2].contains("proxies"));
}

TEST(LandingProxy, AddsGlobalWhenMissingAndNamesAnUnlabelledItem) {
  Json raw = j(R"({"proxies": [{"name": "hk"}], "proxy-groups": []})");
  LandingProxyItem i = item("");
  i.protocol = QStringLiteral("http");
  injectLandingProxy(raw, i);
  const Json& copy = raw["proxies"][1];
  EXPECT_EQ(copy["name"], "hk → 落地代理");
  EXPECT_EQ(copy["type"], "http");
  EXPECT_FALSE(copy.contains("username"));
  EXPECT_FALSE(copy.contains("password"));
  EXPECT_EQ(raw["proxy-groups"][0],
            j(R"({"name": "GLOBAL", "type": "select", "proxies": ["hk → 落地代理", "DIRECT"]})"));
}

TEST(LandingProxy, StoreSkipsABadItemAndFindsTheActiveOne) {
  const auto store = readLandingStore(QStringLiteral(R"({"activeId": "2", "items": [
      {"id": 1, "ip": "bad id"},
      {"id": "2", "label": "ok", "ip": "198.51.100.1"},
      "not an object",
      {"id": "3", "ip": "198.51.100.3", "port": "1080"}]})"));
  ASSERT_EQ(store.items.size(), 1u);
  ASSERT_TRUE(store.active());
  EXPECT_EQ(store.active()->label, "ok");
  EXPECT_EQ(store.active()->port, 1080);
  EXPECT_EQ(store.active()->protocol, "socks5");
}

TEST(LandingProxy, NoActiveEntry) {
  struct Case {
    const char* name;
    std::optional<QString> text;
  };
  for (const Case& c :
       {Case{"none", std::nullopt}, Case{"not json", QStringLiteral("{")}, Case{"array", QStringLiteral("[]")},
        Case{"no active", QStringLiteral(R"({"activeId": null, "items": [{"id": "1", "ip": "1.2.3.4"}]})")},
        Case{"unknown id", QStringLiteral(R"({"activeId": "9", "items": [{"id": "1", "ip": "1.2.3.4"}]})")},
        Case{"empty ip", QStringLiteral(R"({"activeId": "1", "items": [{"id": "1", "ip": ""}]})")}})
    EXPECT_FALSE(readLandingStore(c.text).active()) << c.name;
}

// ---------------------------------------------------------------------------
// Overwrite types and the whole generation

class FakeEngine final : public ConfigEngine {
 public:
  QCoro::Task<Json> getConfig(QString path) override {
    paths << path;
    if (refusal) throw *refusal;
    Json copy = profile;  // a member handed to co_return would be moved from
    co_return copy;
  }
  QCoro::Task<QString> setupConfig(SetupParams params) override {
    setups.push_back(params);
    co_return answer;
  }
  Json profile = j(R"({
    "proxies": [{"name": "hk", "type": "ss", "server": "hk.example", "port": 443}],
    "proxy-groups": [{"name": "Main", "type": "select", "proxies": ["hk", "DIRECT"]}],
    "proxy-providers": {"p": {"type": "http", "url": "http://sub.example/p", "path": "../../escape"}},
    "rules": ["DOMAIN,own.example,Main", "MATCH,Main"],
    "hosts": {"own.example": "10.0.0.1"}})");
  QString answer;
  // The engine's failure for every getConfig, when set.
  std::optional<CoreMethodException> refusal;
  QStringList paths;
  std::vector<SetupParams> setups;
};

Rule rule(const char* line) { return Rule::parse(QString::fromUtf8(line), 1); }

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override { AppPath::setHomeForTests(home.path()); }
  void TearDown() override { AppPath::setHomeForTests(std::nullopt); }

  ProfileSetupInput input(OverwriteType type) {
    ProfileSetupInput in;
    in.profile = Profile::normal(7);
    in.profile.overwriteType = type;
    in.profile.selectedMap.insert(QStringLiteral("Main"), QStringLiteral("hk"));
    in.patch.mixedPort = 17890;
    in.patch.mode = Mode::global;
    in.patch.tun.autoRoute = false;
    in.patch.tun.routeAddress = {QStringLiteral("10.0.0.0/8")};
    in.patch.hosts.insert(QStringLiteral("app.example"), QStringLiteral("10.9.9.9"));
    in.patch.keepAliveInterval = 15;
    in.addedRules = {rule("DOMAIN-SUFFIX,added.example,DIRECT"), rule("DOMAIN,broken.example")};
    in.customGroups = {ProxyGroup{std::nullopt, 5, QStringLiteral("Own"), GroupType::Selector,
                                  std::vector<QString>{QStringLiteral("hk")}}};
    in.customRules = {rule("MATCH,Own")};
    in.scriptText = QStringLiteral("function main(c) { c.rules = ['MATCH,DIRECT']; return c; }");
    in.testUrl = QStringLiteral("http://probe.example/generate_204");
    in.defaultUA = QStringLiteral("qor/1.0");
    return in;
  }
  Json generate(ProfileSetupInput in) {
    ConfigSetup setup(engine, landing());
    return runTask(setup.generate(std::move(in)));
  }
  ConfigSetup::LandingSource landing() {
    return [this]() -> QCoro::Task<std::optional<QString>> { co_return landingText; };
  }

  QTemporaryDir home;
  FakeEngine engine;
  std::optional<QString> landingText;
};

TEST_F(GenerationTest, AProfileFileTheEngineCannotReadIsKeptAsideAndNamedAParseError) {
  struct Case {
    const char* code;
    bool fileExists;
    bool keptAside;
  };
  // Only a refusal of a file that is there speaks of the file; an engine that is
  // not reached or not ready leaves it where it is, with the engine's failure.
  for (const Case& c :
       {Case{"parse_error", true, true}, Case{"parse_error", false, false}, Case{"transport_disconnected", true, false},
        Case{"transport_error", true, false}, Case{"not_initialized", true, false}}) {
    SCOPED_TRACE(std::string(c.code) + (c.fileExists ? " with file" : " without file"));
    const QString path = AppPath::getProfilePath(QStringLiteral("7"));
    QDir(QFileInfo(path).path()).removeRecursively();
    QDir().mkpath(QFileInfo(path).path());
    if (c.fileExists) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("not: [a profile");
    }
    engine.refusal = CoreMethodException(QString::fromLatin1(c.code), QStringLiteral("cannot read"));
    ConfigSetup setup(engine, landing());
    try {
      runTask(setup.generate(input(OverwriteType::standard)));
      ADD_FAILURE() << "generated from a refused file";
    } catch (const SetupError& e) {
      EXPECT_TRUE(c.keptAside);
      EXPECT_EQ(QString::fromUtf8(e.what()), AppLocalizations::current().profileParseErrorDesc());
    } catch (const CoreMethodException& e) {
      EXPECT_FALSE(c.keptAside);
      EXPECT_EQ(e.code(), QString::fromLatin1(c.code));
    }
    const QStringList aside = QFileInfo(path).dir().entryList({QStringLiteral("7.yaml.corrupt-*")}, QDir::Files);
    EXPECT_EQ(aside.size(), c.keptAside ? 1 : 0);
    EXPECT_EQ(QFile::exists(path), c.fileExists && !c.keptAside);
  }
}

TEST_F(GenerationTest, RulesFollowTheOverwriteType) {
  struct Case {
    OverwriteType type;
    const char* rules;
    const char* groups;
  };
  for (const Case& c :
       {Case{OverwriteType::standard,
             R"(["DOMAIN-SUFFIX,added.example,DIRECT", "DOMAIN,own.example,Main", "MATCH,Main"])",
             R"([{"name": "Main", "type": "select", "proxies": ["hk", "DIRECT"]}])"},
        Case{OverwriteType::script, R"(["MATCH,DIRECT"])",
             R"([{"name": "Main", "type": "select", "proxies": ["hk", "DIRECT"]}])"},
        Case{OverwriteType::custom, R"(["MATCH,Own"])", R"([{"name": "Own", "type": "select", "proxies": ["hk"]}])"}}) {
    const Json out = generate(input(c.type));
    EXPECT_EQ(out["rules"], j(c.rules)) << enumText(c.type).toStdString();
    EXPECT_EQ(out["proxy-groups"], j(c.groups)) << enumText(c.type).toStdString();
  }
}

TEST_F(GenerationTest, LaysTheSettingsOverTheProfile) {
  const Json out = generate(input(OverwriteType::standard));
  EXPECT_EQ(engine.paths, QStringList{AppPath::getProfilePath(QStringLiteral("7"))});
  EXPECT_EQ(out.begin().key(), "mixed-port");
  EXPECT_EQ(out["mixed-port"], 17890);
  EXPECT_EQ(out["mode"], "global");
  EXPECT_EQ(out["keep-alive-interval"], 15);
  EXPECT_EQ(out["tun"]["auto-route"], true);
  EXPECT_EQ(out["tun"]["route-address"], Json::array());
  EXPECT_EQ(out["global-ua"], "qor/1.0");
  EXPECT_EQ(out["external-controller"], "");
  EXPECT_EQ(out["secret"], "");
  EXPECT_EQ(out["hosts"], j(R"({"own.example": "10.0.0.1", "app.example": "10.9.9.9"})"));
  EXPECT_EQ(out["dns"]["use-hosts"], true);
  EXPECT_EQ(out["geox-url"].size(), 4u);
  const QString cache = QString::fromStdString(out["proxy-providers"]["p"]["path"].get<std::string>());
  EXPECT_TRUE(cache.startsWith(AppPath::profilesPath() + QStringLiteral("/providers/7/"))) << cache.toStdString();
  EXPECT_FALSE(cache.contains(QStringLiteral("..")));
}

TEST_F(GenerationTest, OpenControllerGetsARandomSecretAndUserAgentWins) {
  auto in = input(OverwriteType::standard);
  in.patch.externalController = ExternalControllerStatus::open;
  in.patch.globalUa = QStringLiteral("  mine/2 ");
  const Json out = generate(std::move(in));
  EXPECT_EQ(out["external-controller"], "127.0.0.1:9090");
  // 128 random bits as lowercase hexadecimal, the same for every setup of the run.
  const QString secret = QString::fromStdString(out["secret"].get<std::string>());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(secret).hasMatch()) << secret.toStdString();
  const QSet<QChar> distinct(secret.begin(), secret.end());
  EXPECT_GE(distinct.size(), 6) << secret.toStdString();
  EXPECT_EQ(out["global-ua"], "mine/2");
  auto again = input(OverwriteType::standard);
  again.patch.externalController = ExternalControllerStatus::open;
  EXPECT_EQ(QString::fromStdString(generate(std::move(again))["secret"].get<std::string>()), secret);
}

TEST_F(GenerationTest, ScriptRunsBeforeTheLandingProxy) {
  auto in = input(OverwriteType::script);
  in.scriptText = QStringLiteral("function main(c) { c.proxies.push({name: 'added', type: 'ss'}); return c; }");
  landingText = QStringLiteral(R"({"activeId": "1", "items": [{"id": "1", "label": "L", "ip": "192.0.2.1"}]})");
  const Json out = generate(std::move(in));
  ASSERT_EQ(out["proxies"].size(), 4u);
  EXPECT_EQ(out["proxies"][3]["name"], "added → L");
  EXPECT_EQ(out["proxy-groups"][0]["proxies"], j(R"(["hk → L", "DIRECT"])"));
}

TEST_F(GenerationTest, ScriptFailureFailsTheSetupAndWritesNothing) {
  auto in = input(OverwriteType::script);
  in.scriptText = QStringLiteral("function main(c) { throw new Error('nope'); }");
  ConfigSetup setup(engine, landing());
  EXPECT_THROW(runTask(setup.apply(std::move(in))), SetupError);
  EXPECT_FALSE(QFile::exists(ConfigSetup::configPath()));
  EXPECT_TRUE(engine.setups.empty());
}

TEST_F(GenerationTest, ApplyWritesTheEncryptedFileAndLoadsIt) {
  ConfigSetup setup(engine, landing());
  runTask(setup.apply(input(OverwriteType::standard)));
  QFile f(ConfigSetup::configPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray stored = f.readAll();
  EXPECT_FALSE(stored.contains("mixed-port"));
  const QByteArray base64 = xorWithKey(stored, derivedDiskXorKey());
  const auto yaml = decryptConfigGcmWithKey(QString::fromLatin1(base64), configDiskEncryptionKey());
  ASSERT_TRUE(yaml);
  EXPECT_TRUE(yaml->startsWith(QStringLiteral("mixed-port: 17890")));
  ASSERT_EQ(engine.setups.size(), 1u);
  EXPECT_EQ(toJson(engine.setups[0]),
            j(R"({"selected-map": {"Main": "hk"}, "test-url": "http://probe.example/generate_204"})"));
}

TEST_F(GenerationTest, EngineRefusalIsTheFailure) {
  engine.answer = QStringLiteral("proxy group Main: proxy x not found");
  ConfigSetup setup(engine, landing());
  try {
    runTask(setup.apply(input(OverwriteType::standard)));
    FAIL();
  } catch (const SetupError& e) {
    EXPECT_STREQ(e.what(), "proxy group Main: proxy x not found");
  }
}

// An added or custom rule naming a target the configuration does not have would
// make the engine refuse the whole configuration: it is left out, and the user is
// told which rule and why; the profile's own rules are the engine's to judge.
TEST_F(GenerationTest, RulesWithAnUnknownTargetAreLeftOutAndReported) {
  struct Case {
    OverwriteType type;
    std::vector<Rule> rules;
    const char* kept;
    std::vector<QString> notices;
  };
  const Case cases[] = {
      {OverwriteType::standard,
       {rule("DOMAIN,a.example,Gone"), rule("DOMAIN,b.example,hk"), rule("DOMAIN,c.example,REJECT-DROP"),
        rule("DOMAIN,d.example,GLOBAL")},
       R"(["DOMAIN,b.example,hk", "DOMAIN,c.example,REJECT-DROP", "DOMAIN,d.example,GLOBAL", "DOMAIN,own.example,Main", "MATCH,Main"])",
       {QStringLiteral("DOMAIN,a.example,Gone: ") + l10n().invalidPolicy(QStringLiteral("Gone"))}},
      // A custom profile's rules may name its own groups, not the profile's.
      {OverwriteType::custom,
       {rule("DOMAIN,a.example,Main"), rule("MATCH,Own")},
       R"(["MATCH,Own"])",
       {QStringLiteral("DOMAIN,a.example,Main: ") + l10n().invalidPolicy(QStringLiteral("Main"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    auto in = input(c.type);
    (c.type == OverwriteType::custom ? in.customRules : in.addedRules) = c.rules;
    ConfigSetup setup(engine, landing());
    SetupReport report;
    const Json out = runTask(setup.generate(std::move(in), &report));
    EXPECT_EQ(out["rules"], j(c.kept));
    EXPECT_EQ(report.notices, c.notices);
  }
  // apply passes the notices on once the engine took the configuration.
  auto in = input(OverwriteType::standard);
  in.addedRules = {rule("DOMAIN,a.example,Gone")};
  ConfigSetup setup(engine, landing());
  EXPECT_EQ(runTask(setup.apply(std::move(in))).notices.size(), 1u);
}

TEST(Yaml, TextsThatLookLikeOtherValuesStayTexts) {
  const Json doc =
      j(R"({"a": "true", "b": "0123", "c": "null", "yes": 1, "d": ["x: y", "#z"], "e": null, "f": 1.5, "g": false})");
  const QString yaml = toYaml(doc);
  const YAML::Node back = YAML::Load(yaml.toStdString());
  EXPECT_EQ(back["a"].as<std::string>(), "true");
  EXPECT_EQ(back["b"].as<std::string>(), "0123");
  EXPECT_EQ(back["c"].as<std::string>(), "null");
  EXPECT_TRUE(back["c"].IsScalar());
  EXPECT_EQ(back["yes"].as<int>(), 1);
  EXPECT_EQ(back["d"][0].as<std::string>(), "x: y");
  EXPECT_EQ(back["d"][1].as<std::string>(), "#z");
  EXPECT_TRUE(back["e"].IsNull());
  EXPECT_DOUBLE_EQ(back["f"].as<double>(), 1.5);
  EXPECT_FALSE(back["g"].as<bool>());
}

TEST(Yaml, KeysOfAnyLengthReadBack) {
  // YAML limits implicit keys to 1024 written characters; a control character is
  // written as a four-character escape, so a 300-byte key of them is far past it.
  for (const std::string& key : {std::string(1500, 'h') + ".test", std::string(300, '\x1a'), std::string("short")}) {
    Json doc = Json::object();
    doc["hosts"][key] = "127.0.0.1";
    doc["after"] = 1;
    const YAML::Node back = YAML::Load(toYaml(doc).toStdString());
    EXPECT_EQ(back["hosts"][key].as<std::string>(), "127.0.0.1") << key.size();
    EXPECT_EQ(back["after"].as<int>(), 1);
  }
}

// ---------------------------------------------------------------------------
// The stand-in engine reads what the application generates.

QString standInPath() {
  const QByteArray dir = qgetenv("QOR_BIN_DIR");
  return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)) +
         QStringLiteral("/QorCore");
}

TEST_F(GenerationTest, StandInEngineLoadsTheGeneratedYaml) {
  const int port = test::freePort();

  CoreManager manager(standInPath(), home.path());
  runTask(manager.process().start());
  ASSERT_TRUE(manager.ipc().isConnected());
  CoreController& core = manager.controller();
  core.setInitArguments([this] { return InitParams{home.path(), 1}; });

  auto in = input(OverwriteType::standard);
  in.patch.mixedPort = port;
  landingText =
      QStringLiteral(R"({"activeId": "1", "items": [{"id": "1", "label": "L", "ip": "127.0.0.1", "port": 1}]})");
  const QString yaml = toYaml(generate(std::move(in)));
  {
    // The stand-in reads config.yaml as plain text.
    QFile f(home.path() + QStringLiteral("/config.yaml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(yaml.toUtf8());
  }
  OrderedMap<QString> selected;
  selected.insert(QStringLiteral("Main"), QStringLiteral("hk → L"));
  EXPECT_EQ(runTask(core.setupConfig(SetupParams{selected, QStringLiteral("http://probe.example/")})), "");
  const Json proxies = toJson(runTask(core.getProxies()));
  EXPECT_EQ(proxies["proxies"]["Main"]["all"], j(R"(["hk → L", "DIRECT"])"));
  EXPECT_EQ(proxies["proxies"]["Main"]["now"], "hk → L");
  EXPECT_EQ(proxies["proxies"]["GLOBAL"]["all"], j(R"(["hk → L", "DIRECT"])"));
  runTask(manager.process().close());
}

}  // namespace
