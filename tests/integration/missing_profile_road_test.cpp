// A profile whose configuration file has gone is downloaded again by the setup before
// it is applied, against the test panel and the stand-in engine; the panel's own
// subscription profile and a profile without a link are left as they are.

#include "actions/profiles_action.h"
#include "integration/road_fixture.h"
#include "storage/profile_files.h"

namespace qor::actions::road_test {
namespace {

// The subscription of the test panel's seeded account.
constexpr const char* kSeededSubscription = "/sub/6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70";

TEST_F(MainRoad, TheSetupDownloadsAMissingProfileFileAgain) {
  startApp();
  runTask(root->actions().connectEngine());
  ASSERT_TRUE(root->actions().core().isInitialized());
  const QString link = panelProcess.origin() + QString::fromLatin1(kSeededSubscription);
  const struct {
    qint64 id;
    QString url;
    bool downloaded;
  } cases[] = {{5, link, true}, {6, QString(), false}, {kSubscriptionProfileId, link, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.id);
    Profile profile = Profile::normal(k.id, k.url);
    profile.label = QStringLiteral("mine");
    runTask(root->actions().profiles().putProfile(profile));
    c().set(state::currentProfileIdProvider, k.id);
    ASSERT_FALSE(ProfileFiles::fileExists(profile));
    panelProcess.control("DELETE", QStringLiteral("/_control/requests"));

    const bool applied = runTask(root->actions().setup().applyProfile(true, true));
    EXPECT_EQ(panelProcess.requests(QStringLiteral("/sub/")).size(), k.downloaded ? 1u : 0u);
    EXPECT_EQ(ProfileFiles::fileExists(profile), k.downloaded);
    EXPECT_EQ(applied, k.downloaded);
    if (!k.downloaded) continue;
    // The profile is stored with its download, and the engine runs what came.
    const auto stored = ProfilesExt::getProfile(c().read(state::profilesProvider), k.id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->lastUpdateDate.has_value());
    EXPECT_EQ(stored->label, QStringLiteral("mine"));
    EXPECT_FALSE(c().read(state::groupsProvider).empty());
  }
}

}  // namespace
}  // namespace qor::actions::road_test
