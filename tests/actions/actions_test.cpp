// Rules of the action objects that are easy to get wrong: the engine start
// interval, supersession of a start by a stop, the GLOBAL choice, stored delays,
// the cells derived for the views, and the stores' upkeep.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "l10n/app_localizations.h"
#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "actions/core_action.h"
#include "actions/profiles_action.h"
#include "actions/proxies_action.h"
#include "actions/setup_action.h"
#include "base/clock.h"
#include "common/app_path.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"
#include "common/qstring_printer.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::actions;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

// A process whose restarts are counted and finish when the test says so.
class FakeProcess final : public EngineProcess {
 public:
  bool isRunning() const override { return running; }
  // The revision is the restart counter itself, so it changes as soon as a restart begins, before
  // the gate opens.
  int revision() const override { return restarts; }
  // The count goes up before the wait, so a test can see a restart that is still held. The running
  // flag changes only after the gate, which lets a test act between the two. Since hold is read at
  // the start, it must be set before the restart is asked for.
  QCoro::Task<> restart() override {
    ++restarts;
    if (hold) co_await gate;
    running = runAfterRestart;
  }
  bool running = false;
  bool runAfterRestart = false;
  bool hold = false;
  int restarts = 0;
  async::Shared<void> gate;
};

// The container is declared before env because env is constructed from it, and members are built
// in declaration order. The notify callback keeps this, so a fixture must stay where it was built.
struct Fixture {
  Fixture() : env(container) {
    env.notify = [this](const QString& t) { notices << t; };
  }
  state::Container container;
  ActionEnv env;
  QStringList notices;
};

// The first member becomes the group's current choice, or an empty text when there are no members.
// Tests of stored choices rely on this to tell a stored choice from the group's own.
Group group(const QString& name, std::vector<QString> members, GroupType type = GroupType::Selector,
            bool hidden = false) {
  Group g;
  g.name = name;
  g.type = type;
  g.hidden = hidden;
  g.now = members.empty() ? QString() : members.front();
  for (auto& m : members) g.all.push_back(Proxy{m, QStringLiteral("Http"), m});
  return g;
}

}  // namespace

TEST(CoreActionTest, StartsAtMostOncePerIntervalAndNeverDuringARestart) {
  ScopedVirtualClock clock;
  Fixture f;
  FakeProcess process;
  CoreAction core(f.env, process, {});

  // True means that a restart was made, not that the engine runs: runAfterRestart is false here,
  // so the process is still down afterwards.
  EXPECT_TRUE(runTask(core.tryStartCore()));
  EXPECT_EQ(process.restarts, 1);
  // The engine still does not run, but 4 s have not passed.
  struct Step {
    std::int64_t advanceMs;
    bool restarted;
  };
  // The steps add up to 1000 and 3999 ms, both refused, and then 4000 ms, which restarts. The
  // second round is refused at 3999 and restarts at 4000 again. A refused try does not extend the
  // wait; if it did, the try at 1000 would have moved the next start to 5000.
  for (const Step& s : {Step{1000, false}, Step{2999, false}, Step{1, true}, Step{3999, false}, Step{1, true}}) {
    clock->advance(s.advanceMs);
    EXPECT_EQ(runTask(core.tryStartCore()), s.restarted) << "after " << s.advanceMs;
  }
  EXPECT_EQ(process.restarts, 3);

  // A running engine is left alone, however long it has been.
  process.running = true;
  // A minute is far beyond the 4 s interval, so the refusal can come only from the engine already
  // running.
  clock->advance(60000);
  EXPECT_FALSE(runTask(core.tryStartCore()));
  EXPECT_EQ(process.restarts, 3);

  // While a restart is in progress no second one starts, and a restart request joins it.
  process.running = false;
  process.hold = true;
  bool first = false, joined = false;
  // Both requests are spawned and not awaited, because neither can finish before the gate is
  // opened further down.
  async::spawn([&]() -> QCoro::Task<> { first = co_await core.restartCore(); });
  async::spawn([&]() -> QCoro::Task<> { joined = co_await core.restartCore(); });
  EXPECT_TRUE(core.isRestarting());
  EXPECT_FALSE(runTask(core.tryStartCore()));
  EXPECT_EQ(process.restarts, 4);
  // Three starts and two restart requests make 5. The request that joined is counted although it
  // caused no restart of its own, while the refused tries are not counted.
  EXPECT_EQ(core.restartRequests(), 5);
  process.gate.resolve();
  // The spawned tasks write to first and joined by reference, so the results may be read only
  // after the restart has ended.
  ASSERT_TRUE(spinUntil([&] { return !core.isRestarting(); }));
  EXPECT_FALSE(first);  // nothing initialised this engine: reported as a failure
  EXPECT_EQ(first, joined);
}

// TUN asks the system once; a refusal leaves TUN unauthorised and tells the user, a
// grant (or a system that needs none) marks it authorised without a word.
TEST(SetupActionTest, ARefusedTunAuthorisationIsToldAndLeavesTunUnauthorised) {
  struct Case {
    AuthorizeCode answer;
    TunAuthorizationState after;
    bool told;
  };
  // The answer none stands beside success: the state becomes authorized and no notice is sent.
  // Only error leaves TUN unauthorized.
  const Case cases[] = {{AuthorizeCode::error, TunAuthorizationState::unauthorized, true},
                        {AuthorizeCode::success, TunAuthorizationState::authorized, false},
                        {AuthorizeCode::none, TunAuthorizationState::authorized, false}};
  for (const auto& k : cases) {
    Fixture f;
    std::vector<QString> notices;
    f.env.notify = [&](const QString& t) { notices.push_back(t); };
    FakeProcess process;
    CoreAction core(f.env, process, {});
    ProfilesAction profiles(f.env);
    ProxiesAction proxies(f.env, profiles);
    CommonAction common(f.env);
    SetupAction setup(f.env, core, proxies, common, nullptr);
    int asked = 0;
    const AuthorizeCode answer = k.answer;
    // A coroutine lambda reaches its captures through the lambda object, so whoever stores it must
    // keep it alive until the task has finished.
    setup.setAuthorizeCore([&asked, answer]() -> QCoro::Task<AuthorizeCode> {
      ++asked;
      co_return answer;
    });
    runTask(setup.requestAdmin(true));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.container.read(state::authorizedTunEnableProvider), k.after) << enumNameText(k.answer).toStdString();
    EXPECT_EQ(notices.size(), k.told ? 1u : 0u) << enumNameText(k.answer).toStdString();
    if (k.told) {
      EXPECT_EQ(notices.front(), l10n().tunDesc());
    }
    runTask(setup.requestAdmin(false));  // TUN off asks nothing
    EXPECT_EQ(asked, 1);
  }
}

TEST(SetupActionTest, AStopSupersedesAPendingStart) {
  // The second round, without a stop, is the control: it shows that the held start does succeed
  // when left alone. Without it, a start that never worked would pass the first round.
  for (const bool stopFollows : {true, false}) {
    ScopedVirtualClock clock;
    Fixture f;
    FakeProcess process;
    process.hold = true;
    process.runAfterRestart = true;
    CoreAction core(f.env, process, {});
    ProfilesAction profiles(f.env);
    ProxiesAction proxies(f.env, profiles);
    CommonAction common(f.env);
    SetupAction setup(f.env, core, proxies, common, nullptr);
    f.container.set(state::initProvider, true);

    bool startDone = false;
    // The start waits on the held restart, so running it to its end here would block before the
    // gate could be opened.
    async::spawn([&]() -> QCoro::Task<> {
      co_await setup.updateStatus(true);
      startDone = true;
    });
    // The stop runs to its end before the gate opens. When the older start then resumes, it must
    // notice that it has been overtaken and must not mark the engine as started.
    if (stopFollows) runTask(setup.updateStatus(false));
    process.gate.resolve();
    ASSERT_TRUE(spinUntil([&] { return startDone; }));
    EXPECT_EQ(f.container.read(state::isStartProvider), !stopFollows) << "stop follows: " << stopFollows;
    // The started flag, the start time and the run time have to agree. A late start that set just
    // one of them would leave the views contradicting each other.
    EXPECT_EQ(setup.startTime().has_value(), !stopFollows);
    EXPECT_EQ(f.container.read(state::runTimeProvider).has_value(), !stopFollows);
  }
}

TEST(ProxiesActionTest, GlobalChoiceOfABuiltInOutboundBecomesTheFirstOtherMember) {
  const std::vector<Group> groups{group(kGlobalGroup, {"DIRECT", "REJECT", "hk", "jp"}),
                                  group(QStringLiteral("PROXY"), {"DIRECT", "hk"}), group(QStringLiteral("ONLY"), {})};
  struct Case {
    QString group, member, used;
  };
  // In GLOBAL, with DIRECT, REJECT, hk, jp, both built-in names give way to hk, the first member
  // that is not built in, while jp is kept. In other groups the name is used as given, even
  // REJECT, which PROXY does not list.
  const std::vector<Case> cases{
      {kGlobalGroup, "DIRECT", "hk"}, {kGlobalGroup, "REJECT", "hk"}, {kGlobalGroup, "jp", "jp"},
      {"PROXY", "DIRECT", "DIRECT"},  {"PROXY", "REJECT", "REJECT"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.container.set(state::groupsProvider, groups);
    Profile p = Profile::normal(7);
    f.container.set(state::profilesProvider, {p});
    f.container.set(state::currentProfileIdProvider, qint64(7));
    ProfilesAction profiles(f.env);
    ProxiesAction proxies(f.env, profiles);
    EXPECT_EQ(runTask(proxies.updateCurrentSelectedMap(c.group, c.member)), c.used)
        << c.group.toStdString() << " " << c.member.toStdString();
    // The store holds the member really used, not the one asked for, so a later read of the
    // selection agrees with the returned value.
    EXPECT_EQ(f.container.read(selectedMapProvider).value(c.group), c.used);
  }
  // A GLOBAL group with nothing but built-in outbounds keeps the choice.
  Group onlyBuiltins = group(kGlobalGroup, {"DIRECT", "REJECT"});
  EXPECT_EQ(settledSelection(onlyBuiltins, kGlobalGroup, QStringLiteral("REJECT")), QStringLiteral("REJECT"));
}

TEST(ProxiesActionTest, SortByDelayPutsTheFastestFirstAndFailedOnesLast) {
  const QString testUrl = QStringLiteral("http://t/");
  // Stored delays: positive measured, 0 no result yet, negative a failed test.
  const DelayMap delays{
      {testUrl, {{"slow", 120}, {"fast", 40}, {"failed", -1}, {"zero", 0}, {"worse", -5}, {"mid", 80}}}};
  // The listed order differs from each sorted order expected below, so a sort that did nothing
  // would be noticed. It also places failed before worse, which the delay sort has to reverse.
  const std::vector<Group> groups{group("Main", {"slow", "untested", "failed", "fast", "zero", "worse", "mid"})};
  auto order = [&](ProxiesSortType type, const QString& url) {
    std::vector<QString> names;
    const std::vector<Group> sorted = sortedGroups(groups, type, delays, url);
    for (const auto& p : sorted.at(0).all) names.push_back(p.name);
    return names;
  };
  // Measured values rise 40, 80, 120. Then come untested, which has no entry, and zero, which has
  // no result yet; they tie and keep their listed order. Failed tests come last, ordered by their
  // number, so worse at -5 stands before failed at -1.
  EXPECT_EQ(order(ProxiesSortType::delay, testUrl),
            (std::vector<QString>{"fast", "mid", "slow", "untested", "zero", "worse", "failed"}));
  // Under another test URL nothing is known: the engine's order stays.
  EXPECT_EQ(order(ProxiesSortType::delay, QStringLiteral("http://other/")),
            (std::vector<QString>{"slow", "untested", "failed", "fast", "zero", "worse", "mid"}));
  EXPECT_EQ(order(ProxiesSortType::none, testUrl),
            (std::vector<QString>{"slow", "untested", "failed", "fast", "zero", "worse", "mid"}));
  EXPECT_EQ(order(ProxiesSortType::name, testUrl),
            (std::vector<QString>{"failed", "fast", "mid", "slow", "untested", "worse", "zero"}));
  // A group's own test URL wins over the default one.
  std::vector<Group> own = groups;
  own[0].testUrl = testUrl;
  // The default URL passed here has no delays, so with it the list would begin with slow. Seeing
  // fast in front proves that the group's own URL was used.
  EXPECT_EQ(sortedGroups(own, ProxiesSortType::delay, delays, QStringLiteral("http://other/")).at(0).all.front().name,
            QStringLiteral("fast"));
}

// A positive measurement stays positive (0 marks a test still running).
TEST(ProxiesActionTest, DelaysAreStoredAsThreeTenthsOfTheMeasuredValue) {
  struct Case {
    std::optional<int> measured, stored;
  };
  // Values are rounded: 15 gives 4.5 and is stored as 5, and 333 gives 99.9, stored as 100. For 1
  // the product 0.3 would round to 0, which would read as a test still running, so it is raised to
  // 1. Zero, negative and absent values pass through unchanged.
  const std::vector<Case> cases{{100, 30},  {15, 5}, {1, 1},   {2, 1},
                                {333, 100}, {0, 0},  {-1, -1}, {std::nullopt, std::nullopt}};
  Fixture f;
  ProfilesAction profiles(f.env);
  ProxiesAction proxies(f.env, profiles);
  for (const auto& c : cases) {
    const QString name = QStringLiteral("p%1").arg(c.measured.value_or(999));
    proxies.setDelay(Delay{name, QStringLiteral("http://t/"), c.measured});
    const DelayMap delays = f.container.read(state::delayDataSourceProvider);
    const auto* perUrl = delays.get(QStringLiteral("http://t/"));
    ASSERT_NE(perUrl, nullptr);
    // The outer optional tells whether there is an entry for the name, the inner one whether it
    // holds a number. A delay reported without a value must leave an entry with no number, not a
    // missing entry.
    EXPECT_EQ(perUrl->value(name), std::optional<std::optional<int>>(c.stored)) << name.toStdString();
  }
  // The same value again is no change: watchers hear nothing.
  int heard = 0;
  auto w = f.container.watch(state::delayDataSourceProvider, [&](const DelayMap&) { ++heard; });
  // The comparison is with the stored value: 100 becomes 30 again, which is already there. The
  // next call turns 200 into 60, a real change.
  proxies.setDelay(Delay{QStringLiteral("p100"), QStringLiteral("http://t/"), 100});
  EXPECT_EQ(heard, 0);
  proxies.setDelay(Delay{QStringLiteral("p100"), QStringLiteral("http://t/"), 200});
  EXPECT_EQ(heard, 1);
}

TEST(ActionCellsTest, GroupsShownFollowTheOutboundMode) {
  const std::vector<Group> groups{group(kGlobalGroup, {"a"}), group("Main", {"a", "b"}),
                                  group("Hidden", {"a"}, GroupType::URLTest, true)};
  struct Case {
    Mode mode;
    QStringList names;
  };
  // Rule mode drops GLOBAL and the hidden group, leaving Main. Global mode shows all three, the
  // hidden one included, and direct mode shows none.
  for (const auto& c :
       std::vector<Case>{{Mode::rule, {"Main"}}, {Mode::global, {"GLOBAL", "Main", "Hidden"}}, {Mode::direct, {}}}) {
    Fixture f;
    f.container.set(state::groupsProvider, groups);
    f.container.update(state::patchClashConfigProvider, [&](ClashConfig p) {
      p.mode = c.mode;
      return p;
    });
    QStringList names;
    for (const auto& g : f.container.read(currentGroupsStateProvider).value) {
      names << g.name;
      // The groups were built with a current choice, so an empty one here means that the cell
      // clears it. States that differ only in that choice therefore look the same to whoever
      // watches this cell.
      EXPECT_EQ(g.now, QString());
      for (const auto& m : g.all) EXPECT_EQ(m.now, QString());
    }
    EXPECT_EQ(names, c.names);
  }
}

TEST(ActionCellsTest, DashboardMayConnectWithAValidPlanGroupsOrALinkedPanelProfile) {
  Profile linked = Profile::normal(kSubscriptionProfileId, QStringLiteral("http://x/sub"));
  Profile unlinked = Profile::normal(kSubscriptionProfileId);
  Profile otherLinked = Profile::normal(5, QStringLiteral("http://x/sub"));
  struct Case {
    bool valid;
    bool groups;
    std::vector<Profile> profiles;
    bool expected;
  };
  // Any one of the three conditions is enough. A profile counts only with both the subscription id
  // and a URL: unlinked has the id without a URL, otherLinked has a URL under id 5, and neither
  // allows a connection.
  const std::vector<Case> cases{{false, false, {}, false},         {true, false, {}, true},
                                {false, true, {}, true},           {false, false, {linked}, true},
                                {false, false, {unlinked}, false}, {false, false, {otherLinked}, false}};
  for (const auto& c : cases) {
    std::vector<Group> gs;
    if (c.groups) gs.push_back(group("Main", {"a"}));
    EXPECT_EQ(canConnect(c.valid, gs, c.profiles), c.expected);
  }
}

namespace {
// The missing parent folders are created first, so callers can name nested paths directly. A
// failed ASSERT leaves only this helper; the test that called it goes on with the failure
// recorded.
void writeFile(const QString& path, const QByteArray& text = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Gives each test a temporary home folder, and a second folder for files that must survive. The
// shared preferences are reset before and after, so an instance made under one home does not serve
// the next test. The members are built before SetUp runs, so f already exists when the home is
// switched.
class HomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPath::setHomeForTests(home.path());
    Preferences::resetInstanceForTests();
  }
  void TearDown() override {
    AppPath::setHomeForTests(std::nullopt);
    Preferences::resetInstanceForTests();
  }
  QTemporaryDir home, outside;
  Fixture f;
};
}  // namespace

TEST_F(HomeFixture, ShakingTheStoreDeletesOnlyUnreferencedFiles) {
  const QString profiles = AppPath::profilesPath();
  for (const char* name : {"1.yaml", "2.yaml", "3.yaml", "notes.txt", "1.yaml.bak"}) writeFile(profiles + "/" + name);
  QFile::link(outside.path() + "/target.yaml", profiles + "/4.yaml");
  writeFile(outside.path() + "/target.yaml");
  f.container.set(state::profilesProvider, {Profile::normal(1), Profile::normal(3)});
  StoreAction store(f.env, nullptr, nullptr);
  // The two are 2.yaml, which no profile refers to, and the link 4.yaml. The files notes.txt and
  // 1.yaml.bak stay because they do not end in .yaml.
  EXPECT_EQ(runTask(store.shakingStore()), 2);
  // The System filter also lists links whose target is missing, so a leftover link could not hide
  // from this check.
  QStringList left = QDir(profiles).entryList(QDir::Files | QDir::System, QDir::Name);
  EXPECT_EQ(left, (QStringList{"1.yaml", "1.yaml.bak", "3.yaml", "notes.txt"}));
  EXPECT_TRUE(QFile::exists(outside.path() + "/target.yaml"));  // the link went, not its target

  const QString scripts = home.path() + "/scripts";
  for (const char* name : {"10.js", "11.js"}) writeFile(scripts + "/" + name);
  // References are given as bare ids without the suffix: "10" protects 10.js, so 11.js is the one
  // reported. This call is checked for its list of paths.
  EXPECT_EQ(unreferencedFiles(scripts, ".js", {"10"}), QStringList{scripts + "/11.js"});
}

TEST_F(HomeFixture, ClearingFollowsNoLinkOutOfTheHome) {
  const QString profiles = AppPath::profilesPath();
  writeFile(profiles + "/1.yaml");
  writeFile(profiles + "/providers/abc");
  writeFile(outside.path() + "/keep/file");
  writeFile(outside.path() + "/keep.yaml");
  // One link leads to a folder and the other to a file. Deleting recursively through the first
  // would destroy keep/file, so a link has to be removed as an entry and never entered.
  ASSERT_TRUE(QFile::link(outside.path() + "/keep", profiles + "/linked-dir"));
  ASSERT_TRUE(QFile::link(outside.path() + "/keep.yaml", profiles + "/2.yaml"));
  writeFile(home.path() + "/scripts/1.js");
  writeFile(home.path() + "/config.yaml");
  writeFile(home.path() + "/system_proxy_active.marker");
  ASSERT_TRUE(QFile::link(outside.path() + "/keep.yaml", home.path() + "/scripts/2.js"));

  StoreAction store(f.env, nullptr, nullptr);
  runTask(store.handleClear());

  // The filter takes in folders and broken links as well as files, so "empty" means that the links
  // are gone too.
  EXPECT_TRUE(QDir(profiles).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(
      QDir(home.path() + "/scripts").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFile::exists(home.path() + "/config.yaml"));
  EXPECT_FALSE(QFile::exists(home.path() + "/system_proxy_active.marker"));
  EXPECT_TRUE(QFile::exists(outside.path() + "/keep/file"));
  EXPECT_TRUE(QFile::exists(outside.path() + "/keep.yaml"));

  // A profiles folder that is itself a link to the outside is left alone.
  QDir(profiles).removeRecursively();
  ASSERT_TRUE(QFile::link(outside.path() + "/keep", profiles));
  // The result counts what was removed. It is 0 because the path lies inside the home by name
  // while its content does not.
  EXPECT_EQ(removeTreeInside(home.path(), profiles), 0);
  EXPECT_TRUE(QFile::exists(outside.path() + "/keep/file"));
}

namespace {
Group withTestUrl(Group g, const QString& url) {
  g.testUrl = url;
  return g;
}
}  // namespace

TEST(ActionCellsTest, ANameIsFollowedThroughTheGroupsToTheProxyReallyUsed) {
  // Outer selects Inner (stored choice), Inner selects leaf "b" (stored), Empty selects
  // nothing, Loop1 and Loop2 select each other.
  const std::vector<Group> groups{withTestUrl(group("Outer", {"x", "Inner"}), "http://outer/"),
                                  withTestUrl(group("Inner", {"a", "b"}), "http://inner/"),
                                  group("Plain", {"a"}),
                                  withTestUrl(group("Empty", {}), "http://empty/"),
                                  group("Loop1", {"Loop2"}),
                                  group("Loop2", {"Loop1"})};
  // The stored choices differ from the groups' own current ones, which are x for Outer and a for
  // Inner. An expected "b" therefore shows that the stored choice is preferred; Plain has none
  // stored and falls back to its own, a.
  OrderedMap<QString> selections;
  selections.insert(QStringLiteral("Outer"), QStringLiteral("Inner"));
  selections.insert(QStringLiteral("Inner"), QStringLiteral("b"));
  struct Case {
    QString name;
    QString real;
    bool group;
    std::optional<QString> testUrl;
  };
  // Outer leads to Inner and then to b, which is no group, so the walk ends there with Inner's
  // URL. Loop1 leads to Loop2, whose choice has already been visited, so the walk stops at Loop2
  // instead of running forever. Empty has nothing to follow and stands for itself.
  const std::vector<Case> cases{
      {"", "", false, std::nullopt},
      {"leaf", "leaf", false, std::nullopt},
      {"Inner", "b", false, QStringLiteral("http://inner/")},
      // The last group passed lends its URL; a group without one clears the outer one.
      {"Outer", "b", false, QStringLiteral("http://inner/")},
      {"Plain", "a", false, std::nullopt},
      {"Empty", "Empty", true, QStringLiteral("http://empty/")},
      {"Loop1", "Loop2", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto s = computeRealSelectedProxyState(c.name, groups, selections);
    EXPECT_EQ(s.proxyName, c.real) << c.name.toStdString();
    // True means that the walk ended on a group and found no proxy behind it, as with the empty
    // group and the loop.
    EXPECT_EQ(s.group, c.group) << c.name.toStdString();
    EXPECT_EQ(s.testUrl, c.testUrl) << c.name.toStdString();
  }
}

TEST(ActionCellsTest, RealTestUrlIsTheGivenOneWhenNotBlankElseTheEffectiveOne) {
  Fixture f;
  const QString effective = f.container.read(effectiveTestUrlProvider);
  ASSERT_FALSE(effective.isEmpty());
  struct Case {
    std::optional<QString> given;
    QString expected;
  };
  // The given URL is trimmed before use, and one made of blanks counts as not given.
  const std::vector<Case> cases{{QStringLiteral(" http://mine/ "), QStringLiteral("http://mine/")},
                                {QStringLiteral("  "), effective},
                                {std::nullopt, effective}};
  for (const auto& c : cases) EXPECT_EQ(f.container.read(realTestUrlProvider, c.given), c.expected);
}

TEST(ActionCellsTest, DelayCellReadsTheStoredDelayOfTheResolvedProxyAndFollowsTheStore) {
  Fixture f;
  const QString effective = f.container.read(effectiveTestUrlProvider);
  f.container.set(state::groupsProvider,
                  std::vector<Group>{withTestUrl(group("Auto", {"a", "b"}), "http://auto/"), group("Main", {"c"})});
  DelayMap delays;
  // Proxy a has a different delay under each of the three URLs, so the number returned tells which
  // URL was looked up: 40 for the group's, 70 for the one asked for, 10 for the effective one.
  delays.insert(QStringLiteral("http://auto/"), QStringLiteral("a"), 40);
  delays.insert(QStringLiteral("http://mine/"), QStringLiteral("a"), 70);
  delays.insert(effective, QStringLiteral("c"), 90);
  delays.insert(effective, QStringLiteral("a"), 10);
  f.container.set(state::delayDataSourceProvider, delays);
  struct Case {
    QString name;
    std::optional<QString> testUrl;
    std::optional<int> expected;
  };
  const std::vector<Case> cases{
      {"Auto", QStringLiteral("http://mine/"), 40},  // the group's own URL wins
      {"a", QStringLiteral("http://mine/"), 70},     // a proxy takes the URL asked for
      {"a", std::nullopt, 10},                       // or the effective one
      {"Main", std::nullopt, 90},
      {"b", std::nullopt, std::nullopt},  // nothing stored
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.container.read(getDelayProvider, DelayKey{c.name, c.testUrl}), c.expected) << c.name.toStdString();

  // A watched cell follows new measurements.
  std::optional<int> seen;
  auto w = f.container.cell(getDelayProvider, DelayKey{QStringLiteral("b"), std::nullopt})
               .watch([&](const std::optional<int>& v) { seen = v; });
  ProfilesAction profiles(f.env);
  ProxiesAction proxies(f.env, profiles);
  // The watched key names no URL, so the measurement has to be stored under the effective one to
  // reach it. The 200 arrives as 60, since delays are stored as three tenths.
  proxies.setDelay(Delay{QStringLiteral("b"), effective, 200});
  EXPECT_EQ(seen, 60);
}

TEST_F(HomeFixture, TheSetupReadsAStandardProfilesAddedRulesThroughItsCell) {
  const QString path = home.filePath(QStringLiteral("database.sqlite"));
  // The path is captured by value, so the lambda owns its copy for as long as the options keep it.
  Database db(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                              []() -> QCoro::Task<bool> { co_return true; }, []() -> QCoro::Task<void> { co_return; }});
  f.env.database = &db;
  // From here on, changes in the database flow into the container's cells while the handles live.
  // They are in place before the rule is written.
  auto handles = keepStoresInStep(f.container, db);
  Rule rule = Rule::parse(QStringLiteral("DOMAIN-SUFFIX,a.test,DIRECT"), 31);
  rule.order = QStringLiteral("a");
  runTask(RulesDao(db).putGlobalRule(rule));
  f.container.set(state::profilesProvider, std::vector<Profile>{Profile::normal(5)});
  f.container.set(state::currentProfileIdProvider, qint64(5));

  FakeProcess process;
  CoreAction core(f.env, process, {});
  ProfilesAction profiles(f.env);
  ProxiesAction proxies(f.env, profiles);
  CommonAction common(f.env);
  SetupAction setup(f.env, core, proxies, common, nullptr);
  // No wait stands between the setup above and this call, so the state it returns must itself
  // include the rule added globally for the current profile.
  const SetupState state = runTask(setup.currentSetupState());
  ASSERT_EQ(state.addedRules.size(), 1u);
  EXPECT_EQ(state.addedRules[0].rawValue(), QStringLiteral("DOMAIN-SUFFIX,a.test,DIRECT"));
  // The handles tie the container to the database, so they are released before it is closed.
  handles.clear();
  runTask(db.close());
}

TEST_F(HomeFixture, ScriptsAndGlobalRulesFollowTheDatabase) {
  const QString path = home.filePath(QStringLiteral("database.sqlite"));
  Database db(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                              []() -> QCoro::Task<bool> { co_return true; }, []() -> QCoro::Task<void> { co_return; }});
  // Before anything follows the database the cell is loading, which is different from a loaded
  // empty list. The wait below must end before the value may be dereferenced.
  EXPECT_TRUE(f.container.read(scriptsProvider).isLoading());
  auto handles = keepStoresInStep(f.container, db);
  ASSERT_TRUE(spinUntil([&] { return !f.container.read(scriptsProvider).isLoading(); }, 5000));
  EXPECT_TRUE(f.container.read(scriptsProvider).value->empty());

  Script script;
  script.id = 11;
  script.label = QStringLiteral("mine");
  runTask(ScriptsDao(db).put(script));
  EXPECT_TRUE(spinUntil([&] { return f.container.read(scriptsProvider).value->size() == 1; }, 5000));
  EXPECT_EQ(f.container.read(scriptsProvider).value->front().label, QStringLiteral("mine"));

  Rule second;
  second.id = 21;
  second.content = QStringLiteral("b.test");
  second.order = QStringLiteral("b");
  // This rule has the higher id and is also written later, so sorting by id or by insertion would
  // put 21 in front. Only the order keys, "a" before "b", give 22.
  Rule first = second;
  first.id = 22;
  first.content = QStringLiteral("a.test");
  first.order = QStringLiteral("a");
  runTask(RulesDao(db).putGlobalRule(second));
  runTask(RulesDao(db).putGlobalRule(first));
  // The two writes may reach the cell one after the other, so the wait is for both rules and not
  // for the first change.
  ASSERT_TRUE(spinUntil([&] { return f.container.read(globalRulesProvider).size() == 2; }, 5000));
  EXPECT_EQ(f.container.read(globalRulesProvider).front().id, 22);  // by order key

  // Without the handles the cells keep what they had.
  handles.clear();
  script.id = 12;
  runTask(ScriptsDao(db).put(script));
  // The condition is never true; the call serves to run the event loop for 200 ms, which gives an
  // unwanted update time to arrive. The database then holds scripts 11 and 12, while the cell
  // still shows one.
  spinUntil([] { return false; }, 200);
  EXPECT_EQ(f.container.read(scriptsProvider).value->size(), 1u);
  runTask(db.close());
}

TEST_F(HomeFixture, DeletingAProfileTakesItsFileAndWhatTheEngineKeptForIt) {
  const QString profiles = AppPath::profilesPath();
  writeFile(profiles + "/7.yaml");
  writeFile(profiles + "/7/providers/nodes.yaml");
  // Profile 8 has the same layout, so a deletion that reached beyond the folder of id 7 would be
  // noticed.
  writeFile(profiles + "/8/providers/nodes.yaml");
  f.container.set(state::profilesProvider, {Profile::normal(7), Profile::normal(8)});
  ProfilesAction action(f.env);
  runTask(action.deleteProfile(7));
  EXPECT_FALSE(QFileInfo::exists(profiles + "/7.yaml"));
  // The whole folder named after the id has to go, not just the provider file in it.
  EXPECT_FALSE(QFileInfo::exists(profiles + "/7"));
  EXPECT_TRUE(QFileInfo::exists(profiles + "/8/providers/nodes.yaml"));
}
