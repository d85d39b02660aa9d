// The cells the screens read that follow the window, the theme and the navigation,
// and the update check's timing and reading of update documents.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "actions/action_cells.h"
#include "actions/network_detection.h"
#include "actions/update_check.h"
#include "actions/view_cells.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "shell/global_state.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "support/async_test.h"
#include "support/fake_presenter.h"

using namespace qor;
using namespace qor::actions;
using qor::test::runTask;

// Sets source cells in a container and reads the cells derived from them, so the rule and its
// dependencies are checked together. The timed tests run on a virtual clock, advanced by hand to
// just before a delay and then onto it. Checkers and lookups are injected as coroutines; where the
// moment of the answer matters they wait on an async::Shared that the test resolves itself, which
// lets it destroy the owner first or overlap two requests.
TEST(ViewCells, TheViewModeAndColumnsFollowTheWidth) {
  struct Case {
    double viewWidth;
    ProxiesLayout layout;
    ViewMode mode;
    int columns;
  };
  // A width of 600 is still mobile. It gives two columns as a base there, which tight raises to 3
  // and loose lowers to 1.
  const Case cases[] = {
      {400, ProxiesLayout::standard, ViewMode::mobile, 2},   {600, ProxiesLayout::tight, ViewMode::mobile, 3},
      {600, ProxiesLayout::loose, ViewMode::mobile, 1},      {700, ProxiesLayout::standard, ViewMode::laptop, 2},
      {1200, ProxiesLayout::standard, ViewMode::desktop, 2},
  };
  for (const auto& k : cases) {
    state::Container c;
    c.set(state::viewSizeProvider, QSizeF(k.viewWidth, 500));
    // Pinned at zero so that the case's own width is the only one in play.
    c.set(state::sideWidthProvider, 0.0);
    c.update(state::proxiesStyleSettingProvider, [&](ProxiesStyleProps p) {
      p.layout = k.layout;
      return p;
    });
    EXPECT_EQ(c.read(viewModeProvider), k.mode) << k.viewWidth;
    EXPECT_EQ(c.read(isMobileViewProvider), k.mode == ViewMode::mobile) << k.viewWidth;
    EXPECT_EQ(c.read(getProxiesColumnsProvider), k.columns) << k.viewWidth << " " << int(k.layout);
  }
  EXPECT_EQ(proxiesColumns(500, ProxiesLayout::tight), 3);  // two for 500, one more when tight
}

TEST(ViewCells, TheDashboardIsActiveOnlyInFrontAndShown) {
  state::Container c;
  c.set(state::currentPageLabelProvider, PageLabel::dashboard);
  // The page alone is not enough: the focus cell has not been set yet and reads as not focused.
  EXPECT_FALSE(c.read(dashboardUiActiveProvider));
  c.set(windowFocusedProvider, true);
  EXPECT_TRUE(c.read(dashboardUiActiveProvider));
  // Focus stays set, so the page change alone has to turn the cell off.
  c.set(state::currentPageLabelProvider, PageLabel::proxies);
  EXPECT_FALSE(c.read(dashboardUiActiveProvider));
}

TEST(ViewCells, NavigationItemsFollowTheStoreAndTheLogSetting) {
  auto labels = [](const std::vector<NavigationItem>& items) {
    std::vector<PageLabel> out;
    for (const auto& i : items) out.push_back(i.label);
    return out;
  };
  const auto all = Navigation::getItems();
  EXPECT_EQ(all.front().label, PageLabel::dashboard);
  const auto noStore = labels(Navigation::getItems(false));
  EXPECT_EQ(std::count(noStore.begin(), noStore.end(), PageLabel::plans), 0);

  state::Container c;
  c.set(state::viewSizeProvider, QSizeF(1200, 800));
  auto more = labels(c.read(moreToolsSelectorStateProvider).navigationItems);
  // The log setting has not been touched yet, and its default leaves logs out.
  EXPECT_EQ(more, (std::vector<PageLabel>{PageLabel::connections, PageLabel::resources}));
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  // Still two, because the wide layout gives logs a place in the main navigation and this list
  // holds what that one leaves out.
  EXPECT_EQ(labels(c.read(moreToolsSelectorStateProvider).navigationItems).size(), 2u);  // logs shows on desktop
  // The narrow layout drops logs from the main navigation, so the same setting now has to bring
  // them up here.
  c.set(state::viewSizeProvider, QSizeF(400, 800));
  more = labels(c.read(moreToolsSelectorStateProvider).navigationItems);
  EXPECT_EQ(more, (std::vector<PageLabel>{PageLabel::connections, PageLabel::resources, PageLabel::logs}));
}

TEST(ViewCells, TheMoreTabFollowsWhatTheOperatorPutsThere) {
  auto remote = [](QString more, std::vector<QString> pictures) {
    RemoteConfig r;
    r.more = std::move(more);
    // Each picture becomes a carousel entry whose second field is empty, so an entry counts or not
    // by its picture alone.
    for (auto& p : pictures) r.carousel.push_back(Carousel{std::move(p), QString()});
    return std::make_shared<const RemoteConfig>(std::move(r));
  };
  struct Case {
    const char* name;
    // Null until a configuration arrives; the cell has to read that as nothing to offer.
    std::shared_ptr<const RemoteConfig> config;
    bool offered;
  };
  const Case cases[] = {
      {"no configuration yet", nullptr, false},
      {"neither links nor banners", remote({}, {}), false},
      {"a link document", remote(QStringLiteral("https://links.example/more.json"), {}), true},
      {"a banner", remote({}, {QStringLiteral("https://img.example/1.png")}), true},
      {"a banner without its picture", remote({}, {QString()}), false},
  };
  for (const auto& k : cases) {
    state::Container c;
    c.set(remoteConfigProvider, k.config);
    const auto items = c.read(navigationItemsStateProvider).value;
    const bool offered = std::ranges::any_of(items, [](const NavigationItem& i) { return i.label == PageLabel::more; });
    EXPECT_EQ(offered, k.offered) << k.name;
  }
}

TEST(ViewCells, TheLayoutOffersItsItemsAndThePageItsIndex) {
  struct Case {
    double width;
    bool openLogs;
    PageLabel page;
    std::vector<PageLabel> offered;
    int index;
  };
  using P = PageLabel;
  // The widths 601 and 600 straddle the mobile limit with the same page and log setting: logs is
  // the fourth item, index 3, on one side and absent on the other. No remote configuration is set,
  // so the more tab appears in none of the lists.
  const Case cases[] = {
      {1000, false, P::profile, {P::dashboard, P::plans, P::profile}, 2},
      {601, true, P::logs, {P::dashboard, P::plans, P::profile, P::logs}, 3},
      // Logs are not offered on the mobile layout: the index falls back to the first item.
      {600, true, P::logs, {P::dashboard, P::plans, P::profile}, 0},
      {420, false, P::connections, {P::dashboard, P::plans, P::profile}, 0},
      // The proxies are reached through the dashboard's node sheet, never as a destination.
      {1000, false, P::proxies, {P::dashboard, P::plans, P::profile}, 0},
  };
  for (const auto& k : cases) {
    state::Container c;
    c.set(state::viewSizeProvider, QSizeF(k.width, 700));
    c.update(state::appSettingProvider, [&](AppSettingProps p) {
      p.openLogs = k.openLogs;
      return p;
    });
    c.set(state::currentPageLabelProvider, k.page);
    const NavigationState s = c.read(navigationStateProvider);
    std::vector<PageLabel> offered;
    for (const auto& i : s.navigationItems) offered.push_back(i.label);
    EXPECT_EQ(offered, k.offered) << k.width << " " << k.openLogs;
    EXPECT_EQ(s.currentIndex, k.index) << k.width << " " << k.openLogs;
    EXPECT_EQ(s.viewMode == ViewMode::mobile, k.width <= 600);
  }
}

TEST(ViewCells, TheNavigationLabelIsTheProfileDescriptionElseThePageName) {
  struct Case {
    PageLabel label;
    std::optional<QString> description;
    QString key;
  };
  // Only the profile uses its description: plans is given one as well and still answers with its
  // page name.
  const Case cases[] = {
      {PageLabel::profile, QStringLiteral("profileDesc"), QStringLiteral("profileDesc")},
      {PageLabel::profile, std::nullopt, QStringLiteral("profile")},
      {PageLabel::plans, QStringLiteral("plansDesc"), QStringLiteral("plans")},
      {PageLabel::dashboard, std::nullopt, QStringLiteral("dashboard")},
  };
  for (const auto& k : cases) {
    NavigationItem item;
    item.label = k.label;
    item.description = k.description;
    EXPECT_EQ(Navigation::labelKey(item), k.key);
    // Every label key is worded in the catalogue.
    EXPECT_FALSE(l10n().text(k.key).isEmpty()) << k.key.toStdString();
  }
}

TEST(ViewCells, TheSeedColourIsTheRemoteOneOnlyForAFactoryTheme) {
  state::Container c;
  RemoteConfig remote;
  remote.primaryColor = QStringLiteral("#336699");
  c.set(remoteConfigProvider, std::make_shared<const RemoteConfig>(remote));
  // Six digits carry no alpha, so the colour is made opaque: 336699 becomes FF336699.
  EXPECT_EQ(c.read(effectivePrimaryColorProvider), std::optional<Argb>(0xFF336699u));
  // The remote colour stays in its cell; a primary colour in the theme settings simply takes
  // precedence over it.
  c.update(state::themeSettingProvider, [](ThemeProps p) {
    p.primaryColor = Argb(0xFF112233u);
    return p;
  });
  EXPECT_EQ(c.read(effectivePrimaryColorProvider), std::optional<Argb>(0xFF112233u));
  EXPECT_EQ(parseHexColor(QStringLiteral("zz")), std::nullopt);
  // With eight digits the first two are the alpha, here 80, and the leading hash is optional.
  EXPECT_EQ(parseHexColor(QStringLiteral("80112233")), std::optional<Argb>(0x80112233u));
}

TEST(ViewCells, TheWifiRuleSuspendsOnlyOnAnExcludedKnownNetwork) {
  state::Container c;
  c.set(state::excludeSSIDsProvider, std::vector<QString>{QStringLiteral("cafe")});
  c.set(currentSsidProvider, QStringLiteral("cafe"));
  EXPECT_FALSE(c.read(wifiSuspendsProvider));  // no location permission
  // The network name was already set; granting the permission alone must make the derived cell
  // recompute.
  c.set(locationPermissionsProvider, WifiSsidPermission::granted);
  EXPECT_TRUE(c.read(wifiSuspendsProvider));
  c.set(currentSsidProvider, QStringLiteral("home"));
  EXPECT_FALSE(c.read(wifiSuspendsProvider));
}

TEST(UpdateCheckTest, ReadsTheDocumentAndComparesVersions) {
  // The last expectation compares with a localised text, so a language has to be loaded first.
  AppLocalizations::load(u"en");
  // The force flag comes as the string "1" and has to read as true.
  const Json doc = {{"version", "v1.4.0"},
                    {"body", "notes"},
                    {"forceUpdate", "1"},
                    {"platforms", {{"macos", {{"download_url", "https://d.test/mac.dmg"}}}}}};
  const UpdateResult r = extractUpdateInfo(doc);
  EXPECT_EQ(r.version, QStringLiteral("v1.4.0"));
  EXPECT_TRUE(r.forced);
  EXPECT_EQ(r.downloadUrl, QStringLiteral("https://d.test/mac.dmg"));
  // The leading v is kept in the version but ignored in the comparison: v1.4.0 is newer than 1.3.9
  // and equal to 1.4.0.
  EXPECT_TRUE(newerUpdate(r, QStringLiteral("1.3.9")).has_value());
  EXPECT_FALSE(newerUpdate(r, QStringLiteral("1.4.0")).has_value());
  UpdateResult odd = r;
  // A suffix must not make equal numbers count as newer.
  odd.version = QStringLiteral("1.4.0-beta");
  EXPECT_FALSE(newerUpdate(odd, QStringLiteral("1.4.0")).has_value());
  // A document without a body gets the catalogue's release text in its place.
  EXPECT_EQ(extractUpdateInfo(Json::object()).body, AppLocalizations::current().newVersionReleased());
}

TEST(UpdateCheckTest, ACheckStillWaitingWhenTheApplicationGoesEndsThere) {
  // Declared first, so the clock is in place before anything schedules on it and is destroyed
  // last.
  ScopedVirtualClock clock;
  state::Container c;
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.autoCheckUpdate = true;
    return p;
  });
  ActionEnv env(c);
  shell::GlobalState global;
  test::FakePresenter presenter;
  global.setPresenter(&presenter);
  async::Shared<std::optional<UpdateResult>> answer;
  {
    // The inner scope destroys the check while its checker is still suspended; the environment,
    // the global state and the presenter outlive it.
    UpdateCheck check(env, global);
    // The answer is captured by value and its copies share one result, so resolving the outer one
    // after the scope still reaches the suspended coroutine.
    check.setChecker([answer]() -> QCoro::Task<std::optional<UpdateResult>> { co_return co_await answer; });
    check.scheduleAutoCheckUpdateAfterUiReady();
    clock->advance(UpdateCheck::kAutoCheckDelayMs);
  }
  // The update document arrives after the check is gone: nothing is shown from a
  // check that no longer exists.
  answer.resolve(UpdateResult{QStringLiteral("99.0.0"), QStringLiteral("notes"), std::nullopt, false});
  // Runs whatever the late answer may have queued, so that a wrongly shown message would be
  // recorded before the list is examined. Version 99.0.0 rules out that silence comes from the
  // update not being newer.
  QCoreApplication::processEvents();
  EXPECT_TRUE(presenter.messages.empty());
}

TEST(UpdateCheckTest, TheAutomaticCheckRuns600MsAfterTheInterfaceOnlyWhenSwitchedOn) {
  for (const bool on : {true, false}) {
    ScopedVirtualClock clock;
    state::Container c;
    c.update(state::appSettingProvider, [on](AppSettingProps p) {
      p.autoCheckUpdate = on;
      return p;
    });
    ActionEnv env(c);
    shell::GlobalState global;
    UpdateCheck check(env, global);
    int checks = 0;
    check.setChecker([&checks]() -> QCoro::Task<std::optional<UpdateResult>> {
      ++checks;
      co_return std::nullopt;
    });
    // Called in both rounds, so it is the setting and not the caller that holds the check back.
    check.scheduleAutoCheckUpdateAfterUiReady();
    // Stops one millisecond short, so a check that starts early fails here and one that starts
    // late fails after the next step.
    clock->advance(UpdateCheck::kAutoCheckDelayMs - 1);
    EXPECT_EQ(checks, 0);
    clock->advance(1);
    EXPECT_EQ(checks, on ? 1 : 0);
  }
}

TEST(NetworkDetectionTest, ChecksAfterTheDebounceAndKeepsOnlyTheNewestAnswer) {
  ScopedVirtualClock clock;
  state::Container c;
  ActionEnv env(c);
  // One entry for each lookup in the order they began, so the size tells how many were started and
  // the index picks which to answer.
  std::vector<std::shared_ptr<async::Shared<std::optional<IpInfo>>>> pending;
  NetworkDetection detection(env, [&pending]() -> QCoro::Task<std::optional<IpInfo>> {
    auto answer = std::make_shared<async::Shared<std::optional<IpInfo>>>();
    pending.push_back(answer);
    // A copy in the coroutine's own frame that shares its result with the entry in the list:
    // resolving that entry resumes this lookup.
    auto held = *answer;
    co_return co_await held;
  });
  detection.startCheck();
  clock->advance(NetworkDetection::kDebounceMs);
  EXPECT_TRUE(pending.empty());  // not before the application is initialised
  c.set(state::initProvider, true);
  // The delay counts from this call: one millisecond short of it nothing has been looked up, and
  // at the full delay exactly one lookup has begun.
  detection.startCheck();
  clock->advance(NetworkDetection::kDebounceMs - 1);
  EXPECT_TRUE(pending.empty());
  clock->advance(1);
  // An assertion rather than an expectation, because the entries are indexed below.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(c.read(networkDetectionProvider).isLoading);
  // The local address is already filled in while the outside lookup is still waiting.
  EXPECT_TRUE(c.read(state::localIpProvider).has_value());
  // Calling the check directly skips the debounce: the second lookup begins without the clock
  // moving.
  async::spawn([&detection]() -> QCoro::Task<> { co_await detection.check(); });  // a newer one while the first waits
  ASSERT_EQ(pending.size(), 2u);
  // The older lookup answers first, while the newer is outstanding; accepting it would end the
  // loading state and show AA.
  pending[0]->resolve(IpInfo{QStringLiteral("1.1.1.1"), QStringLiteral("AA")});
  EXPECT_TRUE(c.read(networkDetectionProvider).isLoading);  // the stale answer is dropped
  pending[1]->resolve(IpInfo{QStringLiteral("2.2.2.2"), QStringLiteral("BB")});
  EXPECT_FALSE(c.read(networkDetectionProvider).isLoading);
  EXPECT_EQ(c.read(networkDetectionProvider).ipInfo->countryCode, QStringLiteral("BB"));
}
