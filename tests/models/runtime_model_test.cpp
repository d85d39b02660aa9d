/*
 * Pins how the runtime records read and write JSON, format themselves as text, sort, filter lists
 * and decide whether a setup must run again. The tests are mostly table-driven: a local struct
 * holds one input and its expected result, and a loop feeds the rows to the code under test. Bad
 * JSON is tried either through tryFromJson, whose result then tests false, or by expecting
 * JsonReadError. Many checks concern equality, since list order, element type or object identity
 * can make two records differ.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/clock.h"
#include "models/core_params.h"
#include "models/runtime.h"
#include "models/setup_state.h"
#include "models/view_records.h"
#include "models/view_state.h"
#include "models/vm.h"

namespace qor {
namespace {

TEST(RuntimeModel, LogReadsEngineKeysAndStampsArrivalTime) {
  // The stamp comes from this virtual clock, so time moves only when the test advances it.
  ScopedVirtualClock clock;
  const Log a = fromJson<Log>(Json::parse(R"({"LogLevel":"warning","Payload":"x","dateTime":"1999-01-01 00:00:00"})"));
  EXPECT_EQ(a.logLevel, LogLevel::warning);
  EXPECT_EQ(a.payload, "x");
  EXPECT_NE(a.dateTime, "1999-01-01 00:00:00");
  EXPECT_EQ(a.dateTime.size(), 19);
  // A missing level falls back to info, but a present one must match exactly: "Info" with a
  // capital fails the read.
  EXPECT_EQ(fromJson<Log>(Json::object()).logLevel, LogLevel::info);
  EXPECT_FALSE(tryFromJson<Log>(Json::parse(R"({"LogLevel":"Info"})")));
  // Reading a log's own JSON stamps it again, so a log does not survive a round trip unchanged
  // once the clock has moved on.
  clock->advance(61000);
  EXPECT_NE(fromJson<Log>(toJson(a)).dateTime, a.dateTime);
  EXPECT_TRUE(textOf(a).startsWith("Log(logLevel: LogLevel.warning, payload: x, dateTime: "));
}

TEST(RuntimeModel, TrayTitleDescriptionAndProgressText) {
  // The tray title puts the two rates on separate lines, while desc() joins them with arrows and
  // keeps a fraction: 1.5 * 1024 bytes becomes 1.5KB.
  EXPECT_EQ((Traffic{3 * 1024, 0}.trayTitle()), "3 KB/s\n0 B/s");
  EXPECT_EQ((Traffic{1.5 * 1024, 300}.desc()), QString::fromUtf8("1.5KB ↑ 300B ↓"));
  struct Case {
    const char* process;
    int uid;
    const char* text;
  };
  // The uid is appended in brackets when it is non-zero, as in curl(501). The process name is
  // trimmed, so " a " with uid 0 gives "a".
  for (const Case& c : std::vector<Case>{{"curl", 501, "curl(501)"}, {"", 0, ""}, {"   ", 0, ""}, {" a ", 0, "a"}}) {
    TrackerInfo t;
    t.metadata.process = c.process;
    t.metadata.uid = c.uid;
    EXPECT_EQ(t.progressText(), c.text);
  }
}

TEST(RuntimeModel, ConnectionReader) {
  const char* base =
      R"({"id":"c1","upload":12.9,"start":"2024-01-01T00:00:00Z","metadata":{"sourcePort":"5000"},"chains":["P","G"],"rule":"MATCH","rulePayload":""})";
  const auto t = fromJson<TrackerInfo>(Json::parse(base));
  // Fractional byte counts are truncated, not rounded: 12.9 reads as 12.
  EXPECT_EQ(t.upload, 12);
  // A speed that the JSON does not carry stays unset instead of becoming zero.
  EXPECT_EQ(t.downloadSpeed, std::nullopt);
  EXPECT_EQ(t.start.timeSpec(), Qt::UTC);
  EXPECT_EQ(fromJson<TrackerInfo>(toJson(t)), t);
  // In turn these rows lack chains, give sourcePort as a number instead of a string, and hold a
  // start that is no date. An empty metadata object is not what makes them fail.
  for (
      const char* bad :
      {R"({"id":"c1","start":"2024-01-01T00:00:00Z","metadata":{},"rule":"","rulePayload":""})",
       R"({"id":"c1","start":"2024-01-01T00:00:00Z","metadata":{"sourcePort":5000},"chains":[],"rule":"","rulePayload":""})",
       R"({"id":"c1","start":"soon","metadata":{},"chains":[],"rule":"","rulePayload":""})"})
    EXPECT_FALSE(tryFromJson<TrackerInfo>(Json::parse(bad))) << bad;
}

TEST(RuntimeModel, SelectedNameAndTakeFirstValid) {
  struct Case {
    GroupType type;
    std::optional<QString> now;
    QString pick;
    QString shown;
  };
  // A Selector group shows the user's pick ahead of its own current name, so now A with pick B
  // shows B. The other types trust their own name, so URLTest with the same input shows A, and the
  // pick stands in when the group has no name, as in the Fallback row.
  const std::vector<Case> cases = {
      {GroupType::Selector, "A", "B", "B"}, {GroupType::Selector, "A", "", "A"}, {GroupType::Selector, {}, "", ""},
      {GroupType::URLTest, "A", "B", "A"},  {GroupType::URLTest, "", "B", "B"},  {GroupType::Fallback, {}, "B", "B"},
  };
  for (const auto& c : cases) {
    Group g;
    g.type = c.type;
    g.now = c.now;
    EXPECT_EQ(g.getCurrentSelectedName(c.pick), c.shown);
  }
  EXPECT_EQ(StringNullExt::takeFirstValid("  x ", {}), "x");
  // Null and blank candidates are skipped, and the winner is returned trimmed, so " y " gives "y".
  EXPECT_EQ(StringNullExt::takeFirstValid(std::nullopt, {std::nullopt, "  ", " y "}), "y");
  EXPECT_EQ(StringNullExt::takeFirstValid("", {std::nullopt, " "}), "");
}

TEST(RuntimeModel, DelayOrder) {
  // The input has -1 ahead of -5 and {80, false} ahead of {80, true}. A stable sort would keep
  // those orders if compareTo called them equal, so the result proves that it ranks them.
  std::vector<DelayState> states{{120, false}, {0, false},  {-1, false}, {35, false},
                                 {-5, false},  {80, false}, {80, true}};
  std::stable_sort(states.begin(), states.end(),
                   [](const DelayState& a, const DelayState& b) { return a.compareTo(b) < 0; });
  // Positive delays come first in ascending order, with true ahead of false on a tie. Zero
  // follows, and negative values come last, also ascending.
  const std::vector<DelayState> expected{{35, false}, {80, true},  {80, false}, {120, false},
                                         {0, false},  {-5, false}, {-1, false}};
  EXPECT_EQ(states, expected);
  EXPECT_EQ((DelayState{80, true}.compareTo({80, true})), 0);
}

TEST(ListFilters, LogAndConnectionQueries) {
  const std::vector<Log> logs{
      {LogLevel::warning, "disk", ""}, {LogLevel::error, "warn me", ""}, {LogLevel::info, "x", ""}};
  struct Case {
    std::vector<QString> keywords;
    QString query;
    std::size_t count;
  };
  // Keywords must all match, and a log has one level, so warning plus error finds nothing. The
  // query ignores case and looks at both level and payload: "WARN" finds the warning entry and the
  // "warn me" text. Keywords and query must hold together, hence the empty result for error with
  // "DISK".
  for (const Case& c : std::vector<Case>{
           {{}, "", 3}, {{"warning"}, "", 1}, {{"warning", "error"}, "", 0}, {{}, "WARN", 2}, {{"error"}, "DISK", 0}}) {
    LogsState s{logs, c.keywords, c.query};
    EXPECT_EQ(s.list().size(), c.count) << c.query.toStdString();
  }
  TrackerInfo t;
  t.chains = {"G", "P"};
  t.metadata.process = "C";
  t.metadata.host = "example.com";
  t.metadata.destinationIP = "1.2.3.4";
  struct TCase {
    std::vector<QString> keywords;
    QString query;
    bool kept;
  };
  // Keywords may match a chain or the process. The host is matched against a trimmed query, the
  // destination IP against the raw one, so " EXAMPLE" is kept but " 1.2" is not. The chains are
  // searched as one string without separators, which is why "gp" matches G followed by P.
  for (const TCase& c : std::vector<TCase>{{{"P", "C"}, "", true},
                                           {{"Q"}, "", false},
                                           {{}, " EXAMPLE", true},
                                           {{}, " 1.2", false},
                                           {{}, "1.2", true},
                                           {{}, "gp", true}}) {
    TrackerInfosState s{{t}, c.keywords, c.query};
    EXPECT_EQ(s.list().size(), c.kept ? 1u : 0u) << c.query.toStdString();
  }
}

TEST(ListFilters, IpInfoReaders) {
  EXPECT_EQ(IpInfo::fromCountryJson(Json::parse(R"({"ip":"1.1.1.1","country":"AU"})")), (IpInfo{"1.1.1.1", "AU"}));
  // The two readers accept different key names for the same record: ip and country in one, query
  // and countryCode in the other.
  EXPECT_EQ(IpInfo::fromQueryJson(Json::parse(R"({"query":"1.1.1.1","countryCode":"AU"})")).ip, "1.1.1.1");
  // A null country, a missing ip and a numeric ip each throw, so a half-filled record is never
  // returned for them.
  for (const char* bad : {R"({"ip":"1.1.1.1","country":null})", R"({"country":"AU"})", R"({"ip":1,"country":"AU"})"})
    EXPECT_THROW(IpInfo::fromCountryJson(Json::parse(bad)), JsonReadError) << bad;
}

// Gives both sides of a comparison the same baseline, so any difference comes from the change a
// row makes.
SetupState standardState() {
  SetupState s;
  s.profileId = 1;
  s.profileLastUpdateDate = 100;
  return s;
}

TEST(SetupStateRule, NeedSetupCases) {
  const Rule r1{1, RuleAction::DOMAIN, "a", "DIRECT"};
  const Rule r2{2, RuleAction::DOMAIN, "b", "DIRECT"};
  const Script s1{1, "one", QDateTime::fromMSecsSinceEpoch(0)};
  const Script s2{2, "two", QDateTime::fromMSecsSinceEpoch(0)};
  ProxyGroup autoGroup;
  autoGroup.name = QStringLiteral("Auto");
  autoGroup.type = GroupType::URLTest;
  struct Case {
    const char* name;
    // Receives both states because some rows need the same mode on each side before changing one
    // field.
    std::function<void(SetupState& fresh, SetupState& last)> change;
    bool need;
  };
  const std::vector<Case> cases = {
      {"same", [](SetupState&, SetupState&) {}, false},
      {"date none vs number", [](SetupState& f, SetupState&) { f.profileLastUpdateDate.reset(); }, true},
      {"other profile", [](SetupState& f, SetupState&) { f.profileId = 2; }, true},
      {"added rules reordered",
       [&](SetupState& f, SetupState& l) {
         // Added rules are compared as a sequence: the same two rules in another order require a
         // new setup.
         f.addedRules = {r1, r2};
         l.addedRules = {r2, r1};
       },
       true},
      {"added rules same",
       [&](SetupState& f, SetupState& l) {
         f.addedRules = {r1, r2};
         l.addedRules = {r1, r2};
       },
       false},
      {"script changed",
       [&](SetupState& f, SetupState& l) {
         // Scripts count in script mode. The next row uses the same two scripts in custom mode,
         // where they are ignored.
         f.overwriteType = l.overwriteType = OverwriteType::script;
         f.script = s1;
         l.script = s2;
       },
       true},
      {"custom with different scripts",
       [&](SetupState& f, SetupState& l) {
         f.overwriteType = l.overwriteType = OverwriteType::custom;
         f.script = s1;
         l.script = s2;
       },
       false},
      {"custom rules changed",
       [&](SetupState& f, SetupState& l) {
         // Custom mode compares the rules and proxy groups instead, so adding one to either list
         // on one side is enough.
         f.overwriteType = l.overwriteType = OverwriteType::custom;
         l.rules = {r1};
       },
       true},
      {"custom proxy groups changed",
       [&](SetupState& f, SetupState& l) {
         f.overwriteType = l.overwriteType = OverwriteType::custom;
         l.proxyGroups = {autoGroup};
       },
       true},
      {"standard with other proxy groups",
       [&](SetupState& f, SetupState& l) {
         // Outside custom mode a difference in proxy groups has no effect.
         l.proxyGroups = {autoGroup};
         (void)f;
       },
       false},
      {"overwrite type changed alone",
       [](SetupState& f, SetupState& l) {
         l.overwriteType = OverwriteType::custom;
         (void)f;
       },
       true},
      {"dns changed, override off", [](SetupState& f, SetupState&) { f.dns.listen = "127.0.0.1:53"; }, false},
      {"dns changed, override on",
       [](SetupState& f, SetupState& l) {
         // DNS settings matter once the override is on. With it off, the same listen address
         // change in the row above needs no setup.
         f.overrideDns = l.overrideDns = true;
         f.dns.listen = "127.0.0.1:53";
       },
       true},
      {"override toggled", [](SetupState& f, SetupState&) { f.overrideDns = true; }, true},
  };
  for (const auto& c : cases) {
    SetupState fresh = standardState(), last = standardState();
    c.change(fresh, last);
    EXPECT_EQ(fresh.needSetup(last), c.need) << c.name;
  }
  // With no earlier state to compare against, the answer is false, so a first setup cannot be
  // triggered through this rule.
  EXPECT_FALSE(standardState().needSetup(std::nullopt));
}

TEST(SetupStateRule, ProxyGuardClampAndEquality) {
  struct Case {
    int in, out;
  };
  // The interval is clamped to 5 through 600: 2 and -1 become 5, 3600 becomes 600, and 30 passes
  // unchanged.
  for (const Case& c : std::vector<Case>{{2, 5}, {5, 5}, {30, 30}, {600, 600}, {3600, 600}, {-1, 5}})
    EXPECT_EQ(ProxyGuardParams(7890, {}, c.in).duration(), c.out);
  EXPECT_NE(ProxyGuardParams(1, {"a", "b"}, 30), ProxyGuardParams(1, {"b", "a"}, 30));
  // Equal parameters must hash alike, or they could not serve as keys in a hashed container.
  EXPECT_EQ(ProxyGuardParams(1, {"a"}, 30).hash(), ProxyGuardParams(1, {"a"}, 30).hash());
}

TEST(CoreCallRecords, WireShapes) {
  // Comparing the dumped text pins the hyphenated key names and their order as well as the values.
  EXPECT_EQ(toJson(SetupParams{{}, "u"}).dump(), R"({"selected-map":{},"test-url":"u"})");
  UpdateParams p;
  EXPECT_EQ(toJson(p)["external-controller"], "");
  p.externalController = ExternalControllerStatus::open;
  EXPECT_EQ(toJson(p)["external-controller"], "127.0.0.1:9090");
  UpdateParams q = p;
  q.tun.enable = true;
  EXPECT_EQ(toJson(q).size(), 12u);
  q.tun.enable = false;
  // Switching tun on and off again restores equality, because the records compare by value.
  EXPECT_EQ(q, p);
  EXPECT_EQ(toJson(ChangeProxyParams{"GLOBAL", "A"}).dump(), R"({"group-name":"GLOBAL","proxy-name":"A"})");
  EXPECT_EQ(toJson(InitParams{"/h", 14}).dump(), R"({"home-dir":"/h","version":14})");

  ClashConfig cfg;
  // This address must not reach the update: in config route mode the tun is sent with autoRoute on
  // and an empty address list.
  cfg.tun.routeAddress = {"1.0.0.0/8"};
  const auto fromCfg = UpdateParams::fromClashConfig(cfg, RouteMode::config);
  EXPECT_TRUE(fromCfg.tun.autoRoute);
  EXPECT_TRUE(fromCfg.tun.routeAddress.empty());
}

TEST(CoreCallRecords, Readers) {
  EXPECT_EQ(fromJson<Delay>(Json::parse(R"({"name":"a","url":"u","value":12.7})")).value, 12);
  // A delay without a value reads as unset, which keeps it apart from a measured zero.
  EXPECT_EQ(fromJson<Delay>(Json::parse(R"({"name":"a","url":"u"})")).value, std::nullopt);
  // Null means no subscription info, whereas an empty object is a record full of zeros. Fractions
  // are cut, so an Upload of 1.5 becomes 1, and a number given as text throws.
  EXPECT_EQ(subscriptionInfoFormCore(Json(nullptr)), std::nullopt);
  EXPECT_EQ(subscriptionInfoFormCore(Json::object()), SubscriptionInfo{});
  EXPECT_EQ(subscriptionInfoFormCore(Json::parse(R"({"Upload":1.5,"Total":9})")), (SubscriptionInfo{1, 0, 9, 0}));
  EXPECT_THROW(subscriptionInfoFormCore(Json::parse(R"({"Upload":"5"})")), JsonReadError);

  const char* provider =
      R"({"name":"p","type":"Proxy","count":3,"subscription-info":{"Download":4},"vehicle-type":"HTTP","update-at":"2024-01-01T00:00:00Z"})";
  const auto ep = fromJson<ExternalProvider>(Json::parse(provider));
  EXPECT_EQ(ep.path, std::nullopt);
  EXPECT_EQ(ep.subscriptionInfo, (SubscriptionInfo{0, 4, 0, 0}));
  // The nested info was read from the capitalised key Download but is written with lower-case
  // keys, missing counters included as zero.
  EXPECT_EQ(toJson(ep)["subscription-info"].dump(), R"({"upload":0,"download":4,"total":0,"expire":0})");
  // The first row lacks count and the second has an update time that is no date.
  for (const char* bad : {R"({"name":"p","type":"t","vehicle-type":"v","update-at":"2024-01-01T00:00:00Z"})",
                          R"({"name":"p","type":"t","count":1,"vehicle-type":"v","update-at":"later"})"})
    EXPECT_FALSE(tryFromJson<ExternalProvider>(Json::parse(bad))) << bad;

  const Json geo = Json::parse(R"({"type":"geoUpdate","data":{"type":"GEOIP","updating":false}})");
  // The event payload is kept as plain JSON, so its receiver has to interpret it according to the
  // event type.
  EXPECT_EQ(fromJson<CoreEvent>(geo).data, geo["data"]);
  EXPECT_FALSE(tryFromJson<CoreEvent>(Json::parse(R"({"type":"tick"})")));
  EXPECT_FALSE(tryFromJson<CoreEvent>(Json::parse(R"({"data":1})")));
  // The order of the names in all is part of the record's equality.
  EXPECT_NE(fromJson<ProxiesData>(Json::parse(R"({"proxies":{},"all":["a","b"]})")),
            fromJson<ProxiesData>(Json::parse(R"({"proxies":{},"all":["b","a"]})")));
}

TEST(ViewStateRecords, TuplesNavigationAndMessages) {
  const VM2<bool, std::vector<QString>> a{true, {"x", "y"}};
  EXPECT_EQ(a, (VM2<bool, std::vector<QString>>{true, {"x", "y"}}));
  EXPECT_NE(a, (VM2<bool, std::vector<QString>>{true, {"y", "x"}}));
  // The element types take part in equality: the same numbers held as int and as qint64 are not
  // equal.
  EXPECT_FALSE((VM2<int, int>{1, 2} == VM2<qint64, int>{1, 2}));
  EXPECT_EQ(hashOf(a), hashOf(VM2<bool, std::vector<QString>>{true, {"x", "y"}}));
  EXPECT_EQ((VM2<int, QString>{1, "z"}.text()), "VM2<int, String>(a: 1, b: z)");

  auto item = [](PageLabel l) { return NavigationItem{"icon", l, {}, "Page.qml"}; };
  const std::vector<NavigationItem> items{item(PageLabel::proxies), item(PageLabel::logs), item(PageLabel::proxies)};
  // With duplicate labels the last position wins, here 2 and not 0. A label that is absent gives
  // 0, so the result alone cannot tell "missing" from "first".
  EXPECT_EQ(NavigationState::indexOf(items, PageLabel::proxies), 2);
  EXPECT_EQ(NavigationState::indexOf(items, PageLabel::more), 0);

  // An empty history gives zero traffic; otherwise the latest entry is taken.
  EXPECT_EQ(TrayTitleState::of({}, true).traffic, Traffic{});
  EXPECT_EQ(TrayTitleState::of({{1, 2}, {3, 4}}, true).traffic, (Traffic{3, 4}));

  const auto m1 = CommonMessage::create("hi"), m2 = CommonMessage::create("hi");
  // Two messages with the same text stay distinct, so showing one twice counts as a change.
  EXPECT_NE(m1, m2);
  EXPECT_EQ(m1.duration, std::chrono::seconds(3));
  // Callbacks compare by identity: copies of cb are equal, while a new Callback built around an
  // identical lambda is not.
  const Callback<void(const QString&)> cb([](const QString&) {});
  EXPECT_EQ((AppBarSearchState{cb, true, {}}), (AppBarSearchState{cb, true, {}}));
  EXPECT_NE((AppBarSearchState{cb, true, {}}),
            (AppBarSearchState{Callback<void(const QString&)>([](const QString&) {}), true, {}}));
}

}  // namespace
}  // namespace qor
