// The editors' roads through the application's composition root, the test panel and
// the stand-in engine: an override script applied to the subscription profile
// reaches the configuration the engine loads; a script that throws fails the setup
// with its message while the engine keeps what it ran; a rule dragged to the top
// gets the first order key and the engine matches it first.

#include "integration/road_fixture.h"

#include "actions/list_actions.h"
#include "storage/rules_dao.h"
#include "views/added_rules_model.h"
#include "views/override_scripts_model.h"

using namespace qor;
using namespace qor::actions;
using namespace qor::actions::road_test;

namespace {

class EditorsRoad : public MainRoad {
 protected:
  // Signed in, the subscription profile current and applied to a connected engine.
  void startSignedIn() {
    startApp();
    signInWithProfile();
    c().set(state::initProvider, true);
    ASSERT_EQ(c().read(state::currentProfileIdProvider), kSubscriptionProfileId);
    ASSERT_TRUE(runTask(root->actions().setup().applyProfileOrThrow(true, true)));
  }
  bool engineHasGroup(const QString& name) {
    runTask(root->actions().proxies().updateGroups());
    return GroupsExt::getGroup(c().read(state::groupsProvider), name).has_value();
  }
  std::unique_ptr<views::OverrideScriptsModel> scriptsPage() {
    return std::make_unique<views::OverrideScriptsModel>(&c(), &root->actions().env(), [] {});
  }
  qint64 saveScript(views::OverrideScriptsModel& page, const QString& label, const QString& text) {
    EXPECT_TRUE(runTask(page.saveTask(QString(), label, text)));
    for (const auto& s : c().read(scriptsProvider).value.value_or(std::vector<Script>()))
      if (s.label == label) return s.id;
    ADD_FAILURE() << "script not stored";
    return 0;
  }
};

const QString kAddsGroup = QStringLiteral(
    "const main = (config) => {\n"
    "  config['proxy-groups'].push({ name: 'FROM-SCRIPT', type: 'select', proxies: ['DIRECT'] });\n"
    "  return config;\n"
    "}");

TEST_F(EditorsRoad, AScriptAppliedToTheSubscriptionReachesTheEngine) {
  startSignedIn();
  ASSERT_FALSE(engineHasGroup(QStringLiteral("FROM-SCRIPT")));
  auto page = scriptsPage();
  const qint64 id = saveScript(*page, QStringLiteral("adds a group"), kAddsGroup);
  ASSERT_TRUE(runTask(page->applyTask(id)));
  const Profile stored = views::subscriptionProfileOr(c().read(state::profilesProvider));
  EXPECT_EQ(stored.overwriteType, OverwriteType::script);
  EXPECT_EQ(stored.scriptId, id);
  ASSERT_TRUE(runTask(root->actions().setup().applyProfileOrThrow(true, true)));
  EXPECT_TRUE(engineHasGroup(QStringLiteral("FROM-SCRIPT")));

  // Removing the application gives the engine the profile without the script again.
  ASSERT_TRUE(runTask(page->removeTask()));
  ASSERT_TRUE(runTask(root->actions().setup().applyProfileOrThrow(true, true)));
  EXPECT_FALSE(engineHasGroup(QStringLiteral("FROM-SCRIPT")));
}

TEST_F(EditorsRoad, AThrowingScriptFailsTheSetupAndTheEngineKeepsWhatItRan) {
  startSignedIn();
  auto page = scriptsPage();
  const qint64 good = saveScript(*page, QStringLiteral("good"), kAddsGroup);
  ASSERT_TRUE(runTask(page->applyTask(good)));
  ASSERT_TRUE(runTask(root->actions().setup().applyProfileOrThrow(true, true)));
  ASSERT_TRUE(engineHasGroup(QStringLiteral("FROM-SCRIPT")));

  const qint64 bad = saveScript(*page, QStringLiteral("bad"),
                                QStringLiteral("const main = (config) => { throw new Error('no rules for you'); }"));
  ASSERT_TRUE(runTask(page->applyTask(bad)));
  std::string message;
  try {
    runTask(root->actions().setup().applyProfileOrThrow(true, true));
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("no rules for you"), std::string::npos) << message;
  // The engine still runs the configuration of the last setup that went through.
  EXPECT_TRUE(root->actions().core().isInitialized());
  EXPECT_TRUE(engineHasGroup(QStringLiteral("FROM-SCRIPT")));
}

TEST_F(EditorsRoad, ARuleDraggedToTheTopIsMatchedFirst) {
  startSignedIn();
  auto& a = root->actions();
  views::AddedRulesModel page(&c(), &a.env());
  const QString local = QStringLiteral("127.0.0.1/32");
  // Added at the top each: REJECT first, then DIRECT above it.
  page.submit(-1, QStringLiteral("IP-CIDR"), local, QStringLiteral("REJECT"), true, false);
  ASSERT_TRUE(spinUntil([&] { return page.count() == 1; }, 3000));
  page.submit(-1, QStringLiteral("IP-CIDR"), local, QStringLiteral("DIRECT"), true, false);
  ASSERT_TRUE(spinUntil([&] { return page.count() == 2; }, 3000));
  ASSERT_EQ(page.rules().front().ruleTarget, QStringLiteral("DIRECT"));
  // The list changes at once; the rows follow: the engine's setup reads the rows.
  const auto storedRules = [&] { return runTask(RulesDao(*database).queryGlobalAddedRules().get()); };
  ASSERT_TRUE(spinUntil([&] { return storedRules().size() == 2; }, 3000));

  startRun(a.setup());
  ASSERT_TRUE(spinUntil([&] { return c().read(state::isStartProvider); }, 5000));
  {
    QTcpSocket browser;
    EXPECT_EQ(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  }

  // The last rule (REJECT) dragged above the first.
  const QString firstKey = page.rules().front().order.value_or(QString());
  runTask(page.moveTask(1, 0));
  ASSERT_EQ(page.rules().front().ruleTarget, QStringLiteral("REJECT"));
  EXPECT_LT(page.rules().front().order.value_or(QString()), firstKey);
  // The stored keys agree: a fresh read of the database orders them the same way.
  const std::vector<Rule> stored = storedRules();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.front().ruleTarget, QStringLiteral("REJECT"));

  ASSERT_TRUE(runTask(a.setup().applyProfileOrThrow(true, true)));
  QTcpSocket browser;
  EXPECT_NE(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  runTask(a.setup().updateStatus(false));
}

}  // namespace
