/*
 * Checks the names of enumerations, the bounded list FixedList, and the equality and text of
 * Result. The list tests rest on copyWith, which gives a list sharing entries with its source:
 * adding to one must not change another, and since tells how many entries a newer list dropped and
 * added against an older one. A case table pins chosen histories, a random test compares lists
 * with plain vectors, and another watches through weak pointers when dropped entries are freed.
 * The platform override is shared by the whole program, so its test resets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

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
  // A fatal failure returns from this helper only, so the enumerations listed after this one are
  // still checked. It also keeps the loop from asking enumAt for an index past the last value.
  ASSERT_EQ(enumCount<E>(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const E v = enumAt<E>(i);
    EXPECT_EQ(std::string(enumJsonName(v)), names[i]);
    EXPECT_EQ(enumIndex(v), int(i));
    EXPECT_EQ(JsonCodec<E>::read(names[i]), v);
    // The upper case form must be refused unless it is the name itself, as with MMDB or an empty
    // name, or names another value of the same enumeration. For rule the text tried is RULE.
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
  expectJsonNames<PageLabel>({"dashboard", "proxies", "logs", "resources", "connections", "plans", "profile", "more"});
}

// One value can have three spellings: RuleAction::DOMAIN_SUFFIX is RuleAction.DOMAIN_SUFFIX as
// text, DOMAIN_SUFFIX in JSON and DOMAIN-SUFFIX as a rule keyword. Reading takes the JSON name
// alone, so fakeIp, the name in code, is refused where fake-ip is read.
TEST(Enums, TextFormsAndSpecialNames) {
  EXPECT_EQ(enumText(LogLevel::info), "LogLevel.info");
  EXPECT_EQ(enumText(GroupType::URLTest), "GroupType.URLTest");
  EXPECT_EQ(enumText(RuleAction::DOMAIN_SUFFIX), "RuleAction.DOMAIN_SUFFIX");
  EXPECT_EQ(std::string(enumJsonName(RuleAction::DOMAIN_SUFFIX)), "DOMAIN_SUFFIX");
  EXPECT_EQ(ruleActionKeyword(RuleAction::DOMAIN_SUFFIX), "DOMAIN-SUFFIX");
  EXPECT_EQ(ruleActionKeyword(RuleAction::SUB_RULE), "SUB-RULE");
  EXPECT_EQ(enumCount<RuleAction>(), 33u);
  // Indexes start at 0, so the last of 33 values stands at 32. A value added before MATCH breaks
  // this line as well as the count.
  EXPECT_EQ(enumAt<RuleAction>(32), RuleAction::MATCH);
  EXPECT_EQ(JsonCodec<DnsMode>::read("fake-ip"), DnsMode::fakeIp);
  EXPECT_THROW(JsonCodec<DnsMode>::read("fakeIp"), JsonReadError);
  EXPECT_THROW(JsonCodec<LogLevel>::read("Info"), JsonReadError);
  EXPECT_EQ(JsonCodec<ExternalControllerStatus>::read(""), ExternalControllerStatus::close);
  EXPECT_EQ(externalControllerValue(ExternalControllerStatus::open), "127.0.0.1:9090");
  // The trailing underscore is there because delete is a C++ keyword; the text form leaves it out.
  EXPECT_EQ(enumText(ChipType::delete_), "ChipType.delete");
}

TEST(Enums, CurrentPlatformCanBeSetForTests) {
#if defined(__linux__)
  EXPECT_EQ(currentPlatform(), SupportPlatform::Linux);
#endif
  setCurrentPlatformForTests(SupportPlatform::MacOS);
  EXPECT_EQ(currentPlatform(), SupportPlatform::MacOS);
  // The override belongs to the whole program: left set, MacOS is what later tests in the same run
  // would see too.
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

  // A bound of 0 means no bound, not an empty list; a negative bound is refused below.
  FixedList<int> unbounded(0);
  for (int i = 0; i < 2000; ++i) unbounded.add(i);
  EXPECT_EQ(unbounded.size(), 2000u);

  // Entries handed to the constructor obey the bound at once: of five, the last two stay.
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

// Histories of lists that share entries: each keeps the lists it names and says what
// each must hold at the end, and how the last list follows from the one before it.
TEST(FixedList, SharedEntriesKeepEveryListAsItWasMade) {
  using L = FixedList<int>;
  using Step = L::Step;
  // Adds from..to one at a time, each to a fresh copy of the list before, so the lists made share
  // one history. When kept is given it gets each list before its add: kept[0] is the list passed
  // in and kept[50] the one after 50 adds.
  auto chain = [](L list, int from, int to, std::vector<L>* kept = nullptr) {
    for (int i = from; i <= to; ++i) {
      L next = list.copyWith();
      next.add(i);
      if (kept) kept->push_back(list);
      list = next;
    }
    return list;
  };
  struct Case {
    const char* name;
    std::function<std::vector<L>()> lists;
    std::vector<std::vector<int>> expected;
    // Step is {dropped, added}, what since must answer for the last list against the one before
    // it; nullopt means it does not follow from that one.
    std::optional<Step> lastSincePrevious;
  } cases[] = {
      {"the bound reached drops the oldest, a snapshot before it keeps them",
       [&] {
         // From {1, 2} to {3, 4, 5} both old entries went and three came, so the step is {2, 3}.
         const L two = chain(L(3), 1, 2);
         return std::vector<L>{two, chain(two, 3, 5)};
       },
       {{1, 2}, {3, 4, 5}},
       Step{2, 3}},
      {"snapshots across many moves to a new buffer stay what they were",
       [&] {
         std::vector<L> kept;
         const L last = chain(L(4), 1, 100, &kept);
         return std::vector<L>{kept[2], kept[50], kept[98], last};
       },
       {{1, 2}, {47, 48, 49, 50}, {95, 96, 97, 98}, {97, 98, 99, 100}},
       Step{2, 2}},
      {"an unbounded list keeps everything through its moves",
       [&] {
         const L a = chain(L(0), 1, 20);
         return std::vector<L>{chain(L(0), 1, 3), a, chain(a, 21, 40)};
       },
       {{1, 2, 3},
        [] {
          std::vector<int> v;
          for (int i = 1; i <= 20; ++i) v.push_back(i);
          return v;
        }(),
        [] {
          std::vector<int> v;
          for (int i = 1; i <= 40; ++i) v.push_back(i);
          return v;
        }()},
       Step{0, 20}},
      {"a bound of one",
       [&] {
         const L a = chain(L(1), 1, 5);
         // 35 adds lie between {5} and {40}, yet the step is {1, 1}: it counts what left the old
         // list and what is new in the later one, not the entries that came and went between.
         return std::vector<L>{a, chain(a, 6, 40)};
       },
       {{5}, {40}},
       Step{1, 1}},
      {"two copies of one list each add their own",
       [&] {
         const L base = chain(L(5), 1, 3);
         L first = base.copyWith(), second = base.copyWith();
         // Both copies start from the same three entries, so the 4 of one must not land where the
         // other puts 40. Neither follows from the other, hence no step.
         first.add(4);
         second.add(40);
         second.add(41);
         return std::vector<L>{base, first, second};
       },
       {{1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 40, 41}},
       std::nullopt},
      {"the older copy adds after its buffer moved on",
       [&] {
         const L full = chain(L(2), 1, 4);  // its buffer is full
         L a = full.copyWith(), b = full.copyWith();
         a.add(5);  // moves to a new buffer
         // b still stands on the old, full buffer, so this add has to move as well and must not
         // pick up the 5 of a.
         b.add(50);
         return std::vector<L>{a, b};
       },
       {{4, 5}, {4, 50}},
       std::nullopt},
      {"a cleared copy leaves the list it came from, and starts anew",
       [&] {
         const L a = chain(L(3), 1, 3);
         L cleared = a.copyWith();
         cleared.clear();
         L refilled = cleared.copyWith();
         refilled.add(9);
         return std::vector<L>{a, cleared, refilled};
       },
       {{1, 2, 3}, {}, {9}},
       Step{0, 1}},  // every entry is new to an empty list
      {"a list made anew with the same entries does not follow",
       [&] {
         // Equal entries are not enough: since goes by shared history, and these two were built
         // separately.
         return std::vector<L>{L(3, {1, 2}), L(3, {1, 2, 3})};
       },
       {{1, 2}, {1, 2, 3}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<L> lists = c.lists();
    ASSERT_EQ(lists.size(), c.expected.size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
      EXPECT_EQ(lists[i].list(), c.expected[i]) << "list " << i;
      EXPECT_EQ(std::vector<int>(lists[i].entries().begin(), lists[i].entries().end()), c.expected[i]);
    }
    EXPECT_EQ(lists.back().since(lists[lists.size() - 2]), c.lastSincePrevious);
  }
}

// Many copies added to, cleared and dropped at random against plain vectors with the
// same history: every list holds what its vector holds, and whenever a newer list says
// how it follows from an older one, that is what happened between them.
TEST(FixedList, AgreesWithPlainListsOverARandomHistory) {
  struct Pair {
    FixedList<int> list;
    std::vector<int> plain;
    const int* front = nullptr;  // where its oldest entry is when it was made
  };
  constexpr std::size_t kBound = 7;
  std::vector<Pair> lists{{FixedList<int>(int(kBound)), {}}};
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failing step comes up again in the
  // next run. The shift drops the lowest bits, which repeat after short periods.
  auto random = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int nextEntry = 1;
  int follows = 0;
  for (int step = 0; step < 5000; ++step) {
    const std::size_t from = random(std::uint32_t(lists.size()));
    const std::uint32_t what = random(100);
    Pair next{lists[from].list.copyWith(), lists[from].plain};
    // About 85 of 100 draws add, 5 clear and 10 leave a plain copy. An entry number is used once,
    // so equal numbers in two lists mean a common history.
    if (what < 85) {
      next.list.add(nextEntry);
      next.plain.push_back(nextEntry++);
      if (next.plain.size() > kBound) next.plain.erase(next.plain.begin());
    } else if (what < 90) {
      next.list.clear();
      next.plain.clear();
    }
    next.front = next.list.empty() ? nullptr : &next.list.entries()[0];
    lists.push_back(std::move(next));
    // Drawn from size - 1, so the last list, which the checks below compare with the others, is
    // not erased: of 13 lists, indexes 0 to 11 can go.
    if (lists.size() > 12) lists.erase(lists.begin() + std::ptrdiff_t(random(std::uint32_t(lists.size() - 1))));
    for (const Pair& p : lists) {
      ASSERT_EQ(p.list.list(), p.plain) << "after step " << step;
      // Entries stay where they are while other lists add.
      if (p.front) {
        ASSERT_EQ(&p.list.entries()[0], p.front) << "after step " << step;
      }
    }
    for (const Pair& older : lists) {
      if (&older == &lists.back()) continue;
      const auto s = lists.back().list.since(older.list);
      if (!s) continue;
      ++follows;
      const std::vector<int>& o = older.plain;
      const std::vector<int>& n = lists.back().plain;
      // Comes first because the sizes are unsigned: a larger dropped would wrap the subtraction
      // below and put the start of the comparison past the end of o.
      ASSERT_LE(s->dropped, o.size());
      ASSERT_EQ(n.size(), o.size() - s->dropped + s->added) << "after step " << step;
      // The entries that stayed must open the newer list in the same order. The size check above
      // makes n long enough for this comparison.
      ASSERT_TRUE(std::equal(o.begin() + std::ptrdiff_t(s->dropped), o.end(), n.begin())) << "after step " << step;
    }
  }
  EXPECT_GT(follows, 1000);  // the check above had newer lists to check
}

// Who frees what a list dropped: the list that goes on adding, when it moves to a new
// buffer for the second time; a reader that lets go of a snapshot after the first move
// frees nothing, one that holds its snapshot longer frees it when it lets go, and
// clearing frees every buffer.
TEST(FixedList, DroppedEntriesAreFreedByTheListThatAddsUnlessAReaderHoldsThemLonger) {
  FixedList<std::shared_ptr<int>> list(2);  // a buffer has room for 4
  std::vector<std::weak_ptr<int>> made;
  auto add = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // The number of entries made so far is both the value and the index in made, whose weak
      // pointers keep nothing alive.
      auto entry = std::make_shared<int>(int(made.size()));
      made.push_back(entry);
      list.add(std::move(entry));
    }
  };
  auto alive = [&](int from, int to) {
    std::vector<bool> out;
    for (int i = from; i <= to; ++i) out.push_back(!made[std::size_t(i)].expired());
    return out;
  };
  add(4);  // 0..3 in the first buffer, 2 and 3 kept
  auto reader = std::make_optional(list.copyWith());
  add(1);  // 3 and 4 in a second buffer
  reader.reset();
  // Entry 3 is left out because the second buffer holds it as well. 0 to 2 live on because the
  // adding list itself still keeps the first buffer.
  EXPECT_EQ(alive(0, 2), std::vector<bool>(3, true)) << "the reader that let go freed the dropped entries";
  auto longReader = std::make_optional(list.copyWith());  // on the second buffer: 3, 4
  add(3);  // 5, 6 fill the second buffer; 7 moves to a third, which lets the first go
  EXPECT_EQ(alive(0, 2), std::vector<bool>(3, false)) << "the adding list kept the first buffer too long";
  EXPECT_EQ(alive(3, 7), std::vector<bool>(5, true));
  add(3);  // 8 and 9 fill the third buffer; 10 moves to a fourth, the second stays with the reader
  EXPECT_EQ(alive(3, 5), std::vector<bool>(3, true));
  EXPECT_EQ((*longReader)[0].use_count(), 1) << "only the reader's buffer holds 3 by now";
  longReader.reset();
  EXPECT_EQ(alive(3, 5), std::vector<bool>(3, false));
  list.clear();
  EXPECT_EQ(alive(0, 10), std::vector<bool>(11, false)) << "a cleared list left entries alive";
}

struct Info {
  QOR_RECORD(Info)
  QString ip;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(ip, "ip")}; }
};

TEST(Result, EqualityAndTextForm) {
  // Success without data is a valid state; an error has no data either, and the type and message
  // tell the two apart below.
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
