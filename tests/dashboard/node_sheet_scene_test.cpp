// The node-selection sheet's models over the application's actions and the stand-in
// engine (started through the composition root, signed in against the test panel):
// a second press while a latency test runs starts nothing, a closed sheet leaves no
// message for the next one, the test takes the tab view's current group, and a node
// chosen in a group's grid reaches the engine and is chosen again after a restart.

#include <QFile>
#include <QTemporaryDir>

#include "dashboard/proxy_selector.h"
#include "integration/road_fixture.h"
#include "dashboard/proxies_tab.h"

namespace qor::actions::road_test {
namespace {

QByteArray subscription() {
  QByteArray yaml = "mixed-port: 7890\nmode: rule\nproxies:\n";
  for (const char* n : {"n1", "n2", "n3", "s1", "s2"})
    yaml += QByteArray("  - {name: ") + n +
            ", type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: x, x-stand-in-delay: 300}\n";
  yaml +=
      "proxy-groups:\n"
      "  - {name: PROXY, type: select, proxies: [n1, n2, n3]}\n"
      "  - {name: SECOND, type: select, proxies: [s1, s2]}\n"
      "rules:\n  - MATCH,PROXY\n";
  return yaml;
}

QStringList testedNames(const QString& path) {
  QFile f(path);
  QStringList out;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("start ")) out << QString::fromUtf8(line.split(' ').value(2));
  return out;
}

class NodeSheetScene : public MainRoad {
 protected:
  void SetUp() override {
    MainRoad::SetUp();
    recordPath = recordDir.filePath(QStringLiteral("delays.log"));
    qputenv("QOR_STANDIN_DELAY_LOG", recordPath.toUtf8());
    panelProcess.control("PUT", QStringLiteral("/_control/subscription"), subscription());
    startApp();
    signInWithProfile();
    runTask(root->actions().proxies().updateGroups());
    QFile::remove(recordPath);
  }
  void TearDown() override {
    MainRoad::TearDown();
    qunsetenv("QOR_STANDIN_DELAY_LOG");
  }
  ProxiesAction& proxies() { return root->actions().proxies(); }
  QString engineChoice(const QString& groupName) {
    for (const auto& g : engine::groupsOf(runTask(root->actions().manager().controller().getProxies())))
      if (g.name == groupName) return g.now.value_or(QString());
    return QString();
  }

  QTemporaryDir recordDir;
  QString recordPath;
};

TEST_F(NodeSheetScene, ASecondPressWhileTheTestRunsStartsNothing) {
  dashboard::NodeSheetModel sheet(&c(), &proxies());
  ASSERT_TRUE(sheet.actionsEnabled());
  sheet.latencyTest();
  EXPECT_TRUE(sheet.busy());
  EXPECT_FALSE(sheet.actionsEnabled());
  EXPECT_EQ(sheet.messageKind(), dashboard::NodeSheetModel::Progress);
  sheet.latencyTest();
  sheet.updateNodes();
  ASSERT_TRUE(spinUntil([&] { return !sheet.busy(); }, 8000));
  EXPECT_EQ(sheet.latencyRuns(), 1);
  EXPECT_EQ(testedNames(recordPath).size(), 3);  // PROXY's three nodes, once
  EXPECT_EQ(sheet.messageText(), l10n().nodeTestCompleted());
  EXPECT_EQ(sheet.messageKind(), dashboard::NodeSheetModel::Success);
  EXPECT_TRUE(sheet.actionsEnabled());
}

TEST_F(NodeSheetScene, AClosedSheetLeavesNoMessageForTheNextOne) {
  auto first = std::make_unique<dashboard::NodeSheetModel>(&c(), &proxies());
  first->updateNodes();
  ASSERT_TRUE(first->busy());
  first->close();
  first.reset();
  dashboard::NodeSheetModel second(&c(), &proxies());
  EXPECT_FALSE(second.hasMessage());
  EXPECT_TRUE(second.actionsEnabled());
  spinUntil([] { return false; }, 1500);  // the first sheet's update ends meanwhile
  EXPECT_FALSE(second.hasMessage());
  EXPECT_FALSE(second.busy());
}

TEST_F(NodeSheetScene, TheLatencyTestTakesTheTabViewsCurrentGroup) {
  dashboard::NodeSheetModel sheet(&c(), &proxies());
  ASSERT_EQ(sheet.tabModel()->tabs(), (QStringList{u"PROXY"_qs, u"SECOND"_qs}));
  sheet.tabModel()->selectTab(1);
  sheet.latencyTest();
  ASSERT_TRUE(spinUntil([&] { return !sheet.busy(); }, 8000));
  EXPECT_EQ(testedNames(recordPath), (QStringList{u"s1"_qs, u"s2"_qs}));
  // The tab choice was stored as the profile's current group.
  EXPECT_TRUE(spinUntil([&] { return c().read(currentProfileProvider)->currentGroupName == u"SECOND"_qs; }, 3000));
}

TEST_F(NodeSheetScene, ANodeChosenInTheGridReachesTheEngineAndSurvivesARestart) {
  {
    dashboard::ProxiesTabModel tabs(&c(), &proxies());
    dashboard::ProxyGroupModel* grid = tabs.groupModel(0);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->groupName(), u"PROXY"_qs);
    grid->press(1);  // n2
    ASSERT_TRUE(spinUntil([&] { return engineChoice(u"PROXY"_qs) == u"n2"_qs; }, 5000));
    EXPECT_TRUE(spinUntil([&] { return grid->selectedRow() == 1; }, 3000));
  }
  freshProcess();
  startApp();
  runTask(root->actions().connectEngine());
  ASSERT_TRUE(runTask(root->actions().setup().applyProfile(true, true)));
  EXPECT_EQ(c().read(selectedMapProvider).value(u"PROXY"_qs), std::optional<QString>(u"n2"_qs));
  EXPECT_EQ(engineChoice(u"PROXY"_qs), u"n2"_qs);
}

}  // namespace
}  // namespace qor::actions::road_test
