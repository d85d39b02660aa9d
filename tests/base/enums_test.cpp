#include <gtest/gtest.h>

#include "base/record.h"
#include "base/enums.h"
#include "models/fixed_list.h"

namespace qor {
namespace {

// Every enumeration's JSON names in declaration order, read back exactly and
// rejected in another letter case.
template <class E>
void expectJsonNames(const std::vector<std::string>& names) {
  SCOPED_TRACE(std::string(EnumTable<E>::typeName));
  ASSERT_EQ(enumCount<E>(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const E v = enumAt<E>(i);
    EXPECT_EQ(std::string(enumJsonName(v)), names[i]);
    EXPECT_EQ(enumIndex(v), int(i));
    EXPECT_EQ(JsonCodec<E>::read(names[i]), v);
    const QString upper = QString::fromStdString(names[i]).toUpper();
    if (upper.toStdString() != names[i] && !enumFromJsonName<E>(upper.toStdString())) {
      EXPECT_THROW(JsonCodec<E>::read(upper.toStdString()), JsonReadError);
    }
  }
}

TEST(Enums, JsonNamesOrderAndExactCase) {
  expectJsonNames<Mode>({"rule", "global", "direct"});
  expectJsonNames<LogLevel>({"debug", "info", "warning", "error", "silent"});
  expectJsonNames<TunStack>({"gvisor", "system", "mixed"});
  expectJsonNames<FindProcessMode>({"always", "off"});
  expectJsonNames<DnsMode>({"normal", "fake-ip", "redir-host", "hosts"});
  expectJsonNames<ExternalControllerStatus>({"", "127.0.0.1:9090"});
  expectJsonNames<GeodataLoader>({"standard", "memconservative"});
  expectJsonNames<GeoResource>({"MMDB", "ASN", "GEOIP", "GEOSITE"});
  expectJsonNames<GroupType>({"select", "url-test", "fallback", "load-balance", "relay"});
  expectJsonNames<CoreEventType>({"log", "delay", "request", "loaded", "crash", "geoUpdate"});
  expectJsonNames<RouteMode>({"bypassPrivate", "config"});
  expectJsonNames<AccessControlMode>({"acceptSelected", "rejectSelected"});
  expectJsonNames<AccessSortType>({"none", "name", "time"});
  expectJsonNames<ProxiesType>({"tab", "list"});
  expectJsonNames<ProxiesSortType>({"none", "delay", "name"});
  expectJsonNames<ProxiesLayout>({"loose", "standard", "tight"});
  expectJsonNames<ProxyCardType>({"expand", "shrink", "min"});
  expectJsonNames<ProxiesIconStyle>({"none", "standard", "icon"});
  expectJsonNames<RuleScene>({"added", "disabled", "custom"});
  expectJsonNames<OverwriteType>({"standard", "script", "custom"});
  expectJsonNames<FunctionTag>({"updateConfig", "updateStatus", "updateGroups", "applyProfile", "savePreferences",
                                "changeProxy", "checkIp", "handleWill", "updateDelay", "autoLaunch", "renderPause",
                                "logs", "loadedProvider", "updateLocalIp", "suspend"});
  expectJsonNames<TrafficUnit>({"B", "KB", "MB", "GB", "TB"});
  expectJsonNames<PageLabel>(
      {"dashboard", "proxies", "logs", "resources", "connections", "plans", "profile", "more"});
}

TEST(Enums, TextFormsAndSpecialNames) {
  EXPECT_EQ(enumText(LogLevel::info), "LogLevel.info");
  EXPECT_EQ(enumText(GroupType::URLTest), "GroupType.URLTest");
  EXPECT_EQ(enumText(RuleAction::DOMAIN_SUFFIX), "RuleAction.DOMAIN_SUFFIX");
  EXPECT_EQ(std::string(enumJsonName(RuleAction::DOMAIN_SUFFIX)), "DOMAIN_SUFFIX");
  EXPECT_EQ(ruleActionKeyword(RuleAction::DOMAIN_SUFFIX), "DOMAIN-SUFFIX");
  EXPECT_EQ(ruleActionKeyword(RuleAction::SUB_RULE), "SUB-RULE");
  EXPECT_EQ(enumCount<RuleAction>(), 33u);
  EXPECT_EQ(enumAt<RuleAction>(32), RuleAction::MATCH);
  EXPECT_EQ(JsonCodec<DnsMode>::read("fake-ip"), DnsMode::fakeIp);
  EXPECT_THROW(JsonCodec<DnsMode>::read("fakeIp"), JsonReadError);
  EXPECT_THROW(JsonCodec<LogLevel>::read("Info"), JsonReadError);
  EXPECT_EQ(JsonCodec<ExternalControllerStatus>::read(""), ExternalControllerStatus::close);
  EXPECT_EQ(externalControllerValue(ExternalControllerStatus::open), "127.0.0.1:9090");
  EXPECT_EQ(enumText(ChipType::delete_), "ChipType.delete");
}

TEST(Enums, CurrentPlatformCanBeSetForTests) {
#if defined(__linux__)
  EXPECT_EQ(currentPlatform(), SupportPlatform::Linux);
#endif
  setCurrentPlatformForTests(SupportPlatform::MacOS);
  EXPECT_EQ(currentPlatform(), SupportPlatform::MacOS);
  setCurrentPlatformForTests(std::nullopt);
}

TEST(FixedList, KeepsTheNewestEntries) {
  FixedList<int> l(3);
  for (int i : {1, 2, 3, 4}) l.add(i);
  EXPECT_EQ(l.list(), (std::vector<int>{2, 3, 4}));
  l.add(5);
  EXPECT_EQ(l.list(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(l[0], 3);
  EXPECT_THROW(l[3], std::out_of_range);

  FixedList<int> unbounded(0);
  for (int i = 0; i < 2000; ++i) unbounded.add(i);
  EXPECT_EQ(unbounded.size(), 2000u);

  FixedList<int> adopted(2, {1, 2, 3, 4, 5});
  EXPECT_EQ(adopted.list(), (std::vector<int>{4, 5}));
  EXPECT_THROW(FixedList<int>(-1), std::invalid_argument);
}

TEST(FixedList, CopiesAndSnapshotsAreIndependent) {
  FixedList<int> l(3, {1, 2});
  auto copy = l.copyWith();
  copy.add(3);
  EXPECT_EQ(l.list(), (std::vector<int>{1, 2}));
  EXPECT_EQ(copy.maxLength(), 3);
  const auto snapshot = copy.list();
  copy.clear();
  EXPECT_EQ(snapshot, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(copy.empty());
}

struct Info {
  QOR_RECORD(Info)
  QString ip;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(ip, "ip")}; }
};

TEST(Result, EqualityAndTextForm) {
  const auto none = Result<Info>::success(std::nullopt);
  EXPECT_TRUE(none.isSuccess());
  EXPECT_FALSE(none.data.has_value());
  EXPECT_EQ(Result<Info>::success(Info{"1.2.3.4"}), Result<Info>::success(Info{"1.2.3.4"}));
  EXPECT_EQ(Result<Info>::success(Info{"1.2.3.4"}).hash(), Result<Info>::success(Info{"1.2.3.4"}).hash());
  auto err = Result<Info>::error("cancelled");
  EXPECT_NE(err, Result<Info>::success(std::nullopt));
  EXPECT_EQ(err.text(), "Result<Info>(data: null, type: ResultType.error, message: cancelled)");
}

}  // namespace
}  // namespace qor
