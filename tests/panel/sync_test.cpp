// The panel subscription profile: synchronisation, the silent refresh throttle and
// the home loader, against the test panel and its subscription file server, with a
// profile store standing in for the application actions.

#include "base/hooks.h"
#include "l10n/app_localizations.h"
#include "panel/home_loader.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "panel/request.h"
#include "panel_fixture.h"
#include "storage/profile_files.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;
namespace Sync = SubscriptionProfileSync;

// Lets the downloaded files through unchecked, so the tests need no engine to validate them.
struct AcceptAll : ConfigValidator {
  QCoro::Task<ConfigValidation> validateConfigBytes(QByteArray) override { co_return ConfigValidation::ok(); }
};

// Profiles in memory; downloads through the real profile files and Request.
struct MemorySink : ProfileSink {
  std::vector<Profile> stored;
  // Unset until the first profile is stored or a caller sets it; applyProfile reports whether it
  // is set.
  std::optional<qint64> current;
  std::vector<Group> loadedGroups;
  // The groups that applyProfile makes visible. Until then loadedGroups is empty unless a test
  // fills it, which mimics an engine with nothing applied yet.
  std::vector<Group> groupsAfterApply = {oneGroup()};
  int applies = 0, downloads = 0, delayTests = 0, puts = 0, deletes = 0;
  // Has to stay above files, which is constructed from it.
  AcceptAll validator;
  ProfileFiles files{validator, Request::instance()};

  static Group oneGroup() {
    Group g;
    g.name = QStringLiteral("PROXY");
    Proxy a;
    a.name = QStringLiteral("local-a");
    a.type = QStringLiteral("Http");
    Proxy d;
    d.name = QStringLiteral("DIRECT");
    d.type = QStringLiteral("Direct");
    g.all = {a, d};
    return g;
  }
  std::vector<Profile> profiles() const override { return stored; }
  std::optional<qint64> currentProfileId() const override { return current; }
  void setCurrentProfileId(std::optional<qint64> id) override { current = id; }
  QCoro::Task<> putProfile(Profile p) override {
    ++puts;
    stored = ProfilesExt::copyAndAddProfile(stored, p).a;
    // The first stored profile becomes the current one; later ones leave the choice alone.
    if (!current) current = p.id;
    co_return;
  }
  QCoro::Task<> deleteProfile(qint64 id) override {
    ++deletes;
    std::erase_if(stored, [id](const Profile& p) { return p.id == id; });
    co_return;
  }
  QCoro::Task<> repairCustomProxyGroupsAfterUpdate(qint64) override { co_return; }
  QCoro::Task<bool> applyProfile(bool, bool) override {
    ++applies;
    loadedGroups = groupsAfterApply;
    co_return current.has_value();
  }
  QCoro::Task<Profile> updateProfile(Profile p) override {
    // Counted before the download begins, so failed downloads count as well, and a test can wait
    // for this number to catch a download in progress.
    ++downloads;
    Profile updated = co_await files.update(p);
    co_return updated;
  }
  bool initialized = true;
  qint64 initTakesMs = 0;  // on the clock
  bool isInitialized() const override { return initialized; }
  QCoro::Task<> initCore() override {
    // The sleep runs on the application's clock, so a test with a virtual clock decides when the
    // start-up ends.
    if (initTakesMs > 0) co_await async::sleep(initTakesMs);
    initialized = true;
  }
  QCoro::Task<> updateGroups(int) override { co_return; }
  std::vector<Group> groups() const override { return loadedGroups; }
  std::vector<Group> currentGroups() const override { return loadedGroups; }
  QCoro::Task<bool> refreshCampusHostsIfEnabled() override { co_return false; }
  // The delay test is just counted and nothing is measured, because the tests ask how often it is
  // started.
  QCoro::Task<> delayTest(std::vector<Proxy>, std::optional<QString>) override {
    ++delayTests;
    co_return;
  }
};

const QString kDemoSub = QStringLiteral("/sub/6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70");

// Signs in against a running panel and puts a MemorySink where the code looks for its profile
// store, so a test can inspect what was stored, applied and downloaded.
struct PanelSync : ::testing::Test {
  TestPanelProcess panel;
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  state::Container cells;
  std::unique_ptr<MemorySink> sink;
  void SetUp() override {
    // The reset has to come before the sink is made: the sink's files member is built on
    // Request::instance(), and a later reset would leave it with the former instance.
    Request::resetInstanceForTests();
    resetPanelStateForTests();
    sink = std::make_unique<MemorySink>();
    // The code under test gets a plain pointer, while the fixture keeps the ownership. TearDown
    // withdraws it before the sink is destroyed.
    setProfileSink(sink.get());
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  }
  void TearDown() override { setProfileSink(nullptr); }
  // Counts the requests that reached the file server, whether or not they were answered well.
  size_t downloadsAtServer() { return panel.requests(QStringLiteral("/sub/")).size(); }
  // Builds a profile with the subscription's own id, the given link and a current date, so it
  // counts as fresh. The label "kept" lets a test see that the profile was not replaced.
  Profile storedSubscription(const QString& url) {
    Profile p = Sync::readSubscriptionProfile();
    p.url = url;
    p.label = QStringLiteral("kept");
    p.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(clock().nowMillis());
    return p;
  }
};

TEST_F(PanelSync, SignInThenSyncStoresTheSubscriptionProfileAndMakesItCurrent) {
  // One call does the whole chain: it asks the panel for the link, downloads the file, stores the
  // profile and applies it. The checks below follow that chain.
  const Profile p = testing::await(Sync::importOrUpdateNodes());
  EXPECT_EQ(p.id, kSubscriptionProfileNumber);
  EXPECT_EQ(p.url, panel.origin() + kDemoSub);
  ASSERT_TRUE(p.subscriptionInfo.has_value());
  // The total is the one the file server sends in its subscription-userinfo header: 107374182400
  // bytes, which is 100 GiB.
  EXPECT_EQ(p.subscriptionInfo->total, 107374182400LL);
  EXPECT_EQ(p.label, QStringLiteral("QOR Local"));
  EXPECT_EQ(sink->current, kSubscriptionProfileNumber);
  EXPECT_EQ(sink->stored.size(), 1u);
  EXPECT_EQ(sink->applies, 1);
  EXPECT_TRUE(ProfileFiles::fileExists(p));
}

TEST_F(PanelSync, TheStoredProfileIsKeptWhenEveryLinkFails) {
  sink->stored = {storedSubscription(panel.origin() + QStringLiteral("/sub/saved-elsewhere"))};
  // The pattern covers both the panel's link and the saved one, and without a times limit the
  // fault stays for all attempts.
  panel.fault({{"path", "/sub/*"}, {"status", 500}});
  const ImportResult r = testing::await(Sync::importOrUpdateNodesWithFallback());
  ASSERT_TRUE(r.errorMessage.has_value());
  // The message built with an empty detail serves as the prefix, so the check does not depend on
  // the wording of the download error.
  EXPECT_TRUE(r.errorMessage->startsWith(l10n().updateProfileFailed(QString())));
  EXPECT_FALSE(r.profile.has_value());
  EXPECT_EQ(sink->puts, 0);
  ASSERT_EQ(sink->stored.size(), 1u);
  EXPECT_EQ(sink->stored[0].label, QStringLiteral("kept"));
  // The panel's link and the saved link (with the saved one tried again on its own).
  EXPECT_EQ(downloadsAtServer(), 3u);
}

TEST_F(PanelSync, ALinkThatWorksSecondIsStored) {
  sink->stored = {storedSubscription(panel.origin() + kDemoSub)};
  // The saved link and the panel's link are the same here. The fault is spent on the first try, so
  // the second try, made under the role of the local link, succeeds.
  panel.fault({{"path", "/sub/*"}, {"status", 503}, {"times", 1}});
  const ImportResult r = testing::await(Sync::importOrUpdateNodesWithFallback());
  EXPECT_FALSE(r.errorMessage.has_value());
  ASSERT_TRUE(r.profile.has_value());
  EXPECT_TRUE(r.usedLocalFallback);  // the panel's link equals the saved one: tried again as the local link
  EXPECT_EQ(r.profile->url, panel.origin() + kDemoSub);
}

TEST_F(PanelSync, CandidatesAndTheApiDomain) {
  // The second argument goes first, then the list in its order, then the third argument. Entries
  // are trimmed and repeats dropped, so the "a" inside the list does not appear again after the
  // leading one.
  EXPECT_EQ(Sync::candidateSubscribeUrls({QStringLiteral(" b "), QStringLiteral("a")}, QStringLiteral("a"),
                                         QStringLiteral("c")),
            (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  // Scheme, host and port of this address are what the links below take over; its path /api/v1 is
  // not carried along.
  ApiService::instance().updateBaseUrl(QStringLiteral("https://api.test:8443/api/v1"));
  struct C {
    // Path, query and fragment survive the move: "/s/x?token=t#f" is the same before and after. A
    // link already on the API host is unchanged, and an empty one stays empty.
    const char* link;
    const char* moved;
  } cases[] = {
      {"http://sub.test:9000/s/x?token=t#f", "https://api.test:8443/s/x?token=t#f"},
      {"https://api.test:8443/s", "https://api.test:8443/s"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(replaceSubscribeUrlDomain(QString::fromUtf8(c.link)), QString::fromUtf8(c.moved)) << c.link;
}

TEST_F(PanelSync, RefreshThrottleOnTheClock) {
  ScopedVirtualClock clock;
  // A user record that never arrives keeps the user due at every run.
  panel.fault({{"path", "/api/v1/user/info"}, {"status", 400}, {"body", R"({"message":"busy"})"}});
  // Counts the runs of the statistics hook, which have a longer interval than the runs of the
  // refresh itself.
  int statistics = 0;
  PanelRefreshHooks hooks;
  HookScope<PanelRefreshHooks> installed{hooks};
  hooks.refreshUserStatistics = [&]() -> QCoro::Task<> {
    ++statistics;
    co_return;
  };
  auto userFetches = [&] { return panel.requests(QStringLiteral("/api/v1/user/info")).size(); };
  // The advance is made before the run, and both expected numbers are running totals since the
  // start of the test.
  struct Step {
    qint64 advance;
    bool force;
    size_t fetches;
    int statistics;
  } steps[] = {
      {0, false, 1, 1},       // first run
      {10000, false, 1, 1},   // within 30 s: nothing
      {21000, false, 2, 1},   // past 30 s: runs; statistics wait for 300 s
      {1000, true, 3, 2},     // forced: everything
      {300000, false, 4, 3},  // past 300 s
  };
  // The runs fall at 0, 10, 31, 32 and 332 s. The one skipped at 10 s does not restart the 30 s,
  // or the one at 31 s would be skipped too. The forced run at 32 s does restart the statistics
  // interval, and the last run comes exactly 300 s later, which is already enough.
  for (const auto& s : steps) {
    clock->advance(s.advance);
    testing::await(PanelAction::refreshPanelDataSilently(cells, s.force, false));
    EXPECT_EQ(userFetches(), s.fetches) << s.advance;
    EXPECT_EQ(statistics, s.statistics) << s.advance;
  }
  // After the reset a run without force and without any advance does everything again, as the
  // first one did.
  PanelAction::resetRefreshThrottle();
  testing::await(PanelAction::refreshPanelDataSilently(cells, false, false));
  EXPECT_EQ(statistics, 4);
}

struct HomeLoader : PanelSync {
  // Read through the callback each time the loader asks, so a test can change it while a loader
  // exists.
  bool shown = true;
  // Records each value handed to the mask callback in order: true shows the mask, false hides it.
  std::vector<bool> masks;
  std::unique_ptr<HomeSubscriptionLoader> loader;
  void SetUp() override {
    // The base set-up signs in and installs the sink, both of which the loader's runs rely on.
    PanelSync::SetUp();
    loader = std::make_unique<HomeSubscriptionLoader>(
        cells, [this] { return shown; }, [this](bool m) { masks.push_back(m); });
  }
  void TearDown() override {
    // The loader goes first, while the sink it works through is still installed.
    loader.reset();
    PanelSync::TearDown();
  }
  void run(QCoro::Task<> t) { testing::await(std::move(t), 20000); }
};

TEST_F(HomeLoader, FirstRunCreatesTheProfileBehindTheMaskAndTestsDelaysOnce) {
  run(loader->checkAndLoad());
  ASSERT_FALSE(masks.empty());
  EXPECT_TRUE(masks.front());
  EXPECT_FALSE(masks.back());
  EXPECT_EQ(sink->downloads, 1);
  EXPECT_TRUE(loader->hasLoadedOnce());
  EXPECT_TRUE(cells.read(subscriptionStatusProvider).valid);
  // The delay test may start after the run has ended, so it is waited for and not checked at once.
  ASSERT_TRUE(testing::pumpUntil([&] { return sink->delayTests == 1; }));
  run(loader->checkAndLoad(true));
  // Gives a wrongly started second delay test 100 ms to show itself before the count is checked.
  testing::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(sink->delayTests, 1);  // not again until a sign-in or payment
  EXPECT_EQ(masks.back(), false);
  // A payment signal allows the delay test once more, which takes the count from 1 to 2.
  run(loader->handlePanelRefresh(PanelRefreshSignal{PanelRefreshKind::payment, 1}));
  ASSERT_TRUE(testing::pumpUntil([&] { return sink->delayTests == 2; }));
}

TEST_F(HomeLoader, AFreshProfileIsOnlyReappliedUntilASignalArrives) {
  sink->stored = {storedSubscription(panel.origin() + kDemoSub)};
  // Two hours is still fresh enough for an unforced run to skip the download and just apply the
  // stored profile.
  sink->stored[0].lastUpdateDate = QDateTime::fromMSecsSinceEpoch(clock().nowMillis() - 2 * 3600 * 1000);
  sink->loadedGroups = {MemorySink::oneGroup()};
  run(loader->checkAndLoad(false));
  EXPECT_EQ(sink->downloads, 0);
  EXPECT_EQ(sink->applies, 1);
  EXPECT_TRUE(std::none_of(masks.begin(), masks.end(), [](bool m) { return m; }));  // never shown with a URL profile
  // This writes the signal into the cells. The test hands it to the loader itself, because the
  // watching is done by the page and no page exists here.
  PanelRefreshSignals::notifyLoginSuccess(cells);
  run(loader->handlePanelRefresh(cells.read(panelRefreshSignalProvider)));
  EXPECT_EQ(sink->downloads, 1);
}

TEST_F(HomeLoader, SignalsDuringARunFoldIntoOneForcedRun) {
  // The delay keeps the first run busy long enough for the three signals to arrive during it.
  panel.fault({{"path", "/api/v1/user/getSubscribe"}, {"delayMs", 300}});
  auto first = testing::start(loader->checkAndLoad(true));
  ASSERT_TRUE(testing::pumpUntil([&] { return loader->isChecking(); }));
  run(loader->handlePanelRefresh(PanelRefreshSignal{PanelRefreshKind::startup, 1}));  // ignored while checking
  run(loader->handlePanelRefresh(PanelRefreshSignal{PanelRefreshKind::payment, 2}));
  run(loader->handlePanelRefresh(PanelRefreshSignal{PanelRefreshKind::payment, 3}));
  ASSERT_TRUE(testing::pumpUntil([&] { return first.done(); }, 20000));
  // The first run makes one request and the two payments together cause one more. The task of the
  // first run ends after that follow-up, so both requests are in the log by now.
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/getSubscribe")).size(), 2u);
  EXPECT_FALSE(loader->isChecking());
}

TEST_F(HomeLoader, AnUnreachablePanelLeavesTheStoredProfileUsable) {
  sink->stored = {storedSubscription(panel.origin() + kDemoSub)};
  // The panel refuses to give the subscription, but the file server still works, so the saved link
  // can be downloaded.
  panel.fault({{"path", "/api/v1/user/getSubscribe"}, {"status", 400}, {"body", R"({"message":"down"})"}});
  run(loader->checkAndLoad(true));
  const auto status = cells.read(subscriptionStatusProvider);
  EXPECT_TRUE(status.valid);
  EXPECT_EQ(sink->downloads, 1);  // the local link
}

TEST_F(HomeLoader, AnExpiredPlanDeletesTheProfile) {
  sink->stored = {storedSubscription(panel.origin() + kDemoSub)};
  SubscribeInfo expired = SubscribeInfo::empty();
  // A plan id and a link make this look like a real subscription, and the time 1000 lies far in
  // the past, so expiry is the reason for the deletion.
  expired.plan.id = 1;
  expired.expiredAt = 1000;
  expired.subscribeUrl = panel.origin() + kDemoSub;
  cells.set(subscribeInfoProvider, expired);
  run(loader->checkAndLoad(false));
  EXPECT_EQ(sink->deletes, 1);
  EXPECT_EQ(cells.read(subscriptionStatusProvider).message, l10n().planExpired());
}

TEST_F(HomeLoader, TheMaskIsHiddenAfterNinetySeconds) {
  ScopedVirtualClock clock;
  testing::WarningCapture warnings;
  // The engine takes 49 s to come up (15 s of waiting for it, then its start) and the
  // panel never answers, which costs the fetch's own 50 s: the run outlasts the mask.
  sink->initialized = false;
  // The sums matter: 15 s of waiting and 34 s of starting make 49 s, and with the 50 s of the
  // fetch 99 s, which is 9 s more than the mask may stay. Shortening one of them can let the run
  // end first and leave the mask's timer untested.
  sink->initTakesMs = 34000;
  panel.fault({{"path", "/api/v1/user/getSubscribe"}, {"hang", true}});
  auto r = testing::start(loader->checkAndLoad(true));
  ASSERT_TRUE(testing::pumpUntil([&] { return !masks.empty(); }));
  EXPECT_EQ(masks, std::vector<bool>{true});
  clock->advance(89999);
  // Shows that the mask is still up at 89999 ms; the next millisecond hides it.
  testing::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(masks, std::vector<bool>{true});
  clock->advance(1);
  ASSERT_TRUE(testing::pumpUntil([&] { return masks.size() >= 2; }));
  EXPECT_FALSE(masks[1]);
  // The mask's own timer hid it, and the run, limited to 90 s as well, ended.
  EXPECT_EQ(warnings.containing(QStringLiteral("加载遮罩超时")).size(), 1);
  // The panel still has not answered at this point, so the run ends through its time limit and
  // also clears its checking state.
  ASSERT_TRUE(testing::pumpUntil([&] { return r.done(); }));
  EXPECT_FALSE(loader->isChecking());
}

TEST_F(HomeLoader, TheHomePageChecksOnItsOwnSixSecondsAfterAColdStartWithoutASignal) {
  ScopedVirtualClock clock;
  // The page brings its own loader, and the fixture's one is removed so that a single loader feeds
  // masks and the sink.
  loader.reset();
  HomePageLoader page(
      cells, [this] { return shown; }, [this](bool m) { masks.push_back(m); });
  page.firstFrame();
  clock->advance(HomePageLoader::kColdStartCheckMs - 1);
  testing::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(sink->downloads, 0);
  clock->advance(1);
  // The counter rises when a download starts, so the end of the run has to be waited for as well.
  // Otherwise the signal below would arrive during a run.
  ASSERT_TRUE(testing::pumpUntil([&] { return sink->downloads == 1 && !page.loader().isChecking(); }, 20000));
  // A sign-in raises a signal with a new tick: the page passes it on at once.
  PanelRefreshSignals::notifyLoginSuccess(cells);
  ASSERT_TRUE(testing::pumpUntil([&] { return sink->downloads == 2 && !page.loader().isChecking(); }, 20000));
}

// A sign-in raises its signal before the home page is made: the page passes it on when
// it starts watching, and its first frame must not pass the same tick again.
TEST_F(HomeLoader, ASignInBeforeTheHomePageIsMadeSyncsOnce) {
  loader.reset();
  // The signal is already in the cells when the page is constructed, which is the order this test
  // depends on.
  PanelRefreshSignals::notifyLoginSuccess(cells);
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  HomePageLoader page(
      cells, [this] { return shown; }, [this](bool m) { masks.push_back(m); });
  page.firstFrame();
  ASSERT_TRUE(testing::pumpUntil([&] { return sink->downloads >= 1 && !page.loader().isChecking(); }, 20000));
  // A second sync would start shortly after the first one, so 300 ms are left for it before the
  // three counts are checked.
  testing::pumpUntil([] { return false; }, 300);
  EXPECT_FALSE(page.loader().isChecking());
  EXPECT_EQ(sink->downloads, 1);
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/getSubscribe")).size(), 1u);
  EXPECT_EQ(downloadsAtServer(), 1u);
}

TEST_F(HomeLoader, ALoaderGoneWithItsPageMidRunTouchesNothingWhenTheRunEnds) {
  panel.fault({{"path", "/api/v1/user/getSubscribe"}, {"delayMs", 300}});
  auto running = testing::start(loader->checkAndLoad(true));
  ASSERT_TRUE(testing::pumpUntil([&] { return loader->isChecking(); }));
  const std::size_t masksBefore = masks.size();
  // The task lives on in running after its loader is destroyed. When the delayed answer arrives,
  // the run has to notice this and end without calling the mask callback.
  loader.reset();
  ASSERT_TRUE(testing::pumpUntil([&] { return running.done(); }, 20000));
  EXPECT_EQ(masks.size(), masksBefore);
}

TEST_F(HomeLoader, ALoaderGoneWithItsPageWhileTheNodesDownloadTouchesNothingWhenTheyArrive) {
  // Both roads to the nodes: the first profile made, and a stored one updated.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "update" : "create");
    loader = std::make_unique<HomeSubscriptionLoader>(
        cells, [this] { return shown; }, [this](bool m) { masks.push_back(m); });
    // The first round has left the created profile in the sink. Replacing it here gives the second
    // round a known stored profile, so it takes the update road.
    if (stored) sink->stored = {storedSubscription(panel.origin() + kDemoSub)};
    panel.fault({{"path", "/sub/*"}, {"delayMs", 300}});
    // The counter goes on across the rounds, so each round compares with its own starting value.
    const int downloadsBefore = sink->downloads;
    auto running = testing::start(loader->checkAndLoad(true));
    ASSERT_TRUE(testing::pumpUntil([&] { return sink->downloads > downloadsBefore; }));
    const std::size_t masksBefore = masks.size();
    // The download has started and the file server holds its answer for 300 ms, so the loader
    // disappears in the middle of it.
    loader.reset();
    ASSERT_TRUE(testing::pumpUntil([&] { return running.done(); }, 20000));
    EXPECT_EQ(masks.size(), masksBefore);
    EXPECT_EQ(Sync::readSubscriptionProfile().url, panel.origin() + kDemoSub);  // the nodes still arrived
    // Removes the delay so that the second round does not run with two faults on the same path.
    panel.control("DELETE", QStringLiteral("/_control/faults"));
  }
}

}  // namespace
}  // namespace qor::panel
