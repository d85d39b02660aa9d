// The node sheet in the application's real window, signed in against the test panel
// with a subscription of several groups: the sheet rises from the bottom at the
// desktop width, its tab row stays with the pages when a swipe follows a tab press,
// the group menu of an overflowing tab row turns the view to the group picked, and
// the first frame of the grid holds only the current group's page, its neighbour
// following after it.

#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

#include "actions/action_cells.h"
#include "support/window_fixture.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

// Groups of two stand-in nodes each, named by `groupName`.
QByteArray subscription(int groups, const std::function<QByteArray(int)>& groupName) {
  QByteArray yaml = "mixed-port: 7890\nmode: rule\nproxies:\n";
  for (int g = 0; g < groups; ++g)
    for (int n = 0; n < 2; ++n)
      yaml += "  - {name: node-" + QByteArray::number(g) + "-" + QByteArray::number(n) +
              ", type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: x}\n";
  yaml += "proxy-groups:\n";
  for (int g = 0; g < groups; ++g)
    yaml += "  - {name: \"" + groupName(g) + "\", type: select, proxies: [node-" + QByteArray::number(g) + "-0, node-" +
            QByteArray::number(g) + "-1]}\n";
  yaml += "rules:\n  - MATCH," + groupName(0) + "\n";
  return yaml;
}

class NodeSheetWindow : public ::testing::Test {
 protected:
  // Signs in with the subscription and opens the node sheet from the dashboard's node
  // row; `beforePress` runs just before the row is pressed.
  void open(const QByteArray& yaml, const std::function<void()>& beforePress = {}) {
    app.panel().control("PUT", QStringLiteral("/_control/subscription"), yaml);
    ASSERT_TRUE(app.start());
    app.window()->resize(1000, 700);
    app.signIn();
    auto& c = app.root().container();
    ASSERT_TRUE(app.waitFor([&] { return c.read(actions::currentGroupsStateProvider).value.size() > 1; }, 30000))
        << "no groups from the engine";
    QQuickItem* row = app.waitForItem(QStringLiteral("proxySelector"), 15000);
    ASSERT_TRUE(row) << "no node row on the dashboard";
    if (beforePress) beforePress();
    ASSERT_TRUE(WindowFixture::press(row));
    tabs = app.waitForItem(QStringLiteral("proxyGroupTabs"), 10000);
    ASSERT_TRUE(tabs) << "the sheet shows no tab row";
  }
  QQuickItem* tab(int index) { return app.find(QStringLiteral("tab") + QString::number(index)); }
  bool marked(int index) {
    QQuickItem* t = tab(index);
    return t && t->property("selected").toBool();
  }
  std::optional<QString> storedGroup() {
    const auto profile = app.root().container().read(actions::currentProfileProvider);
    return profile ? profile->currentGroupName : std::nullopt;
  }

  WindowFixture app{QStringLiteral("v2board")};
  QQuickItem* tabs = nullptr;
};

TEST_F(NodeSheetWindow, ASwipeAfterATabPressMovesTheMarkedTab) {
  open(subscription(3, [](int g) { return "G" + QByteArray::number(g); }));
  // A bottom sheet across the whole desktop-wide window, 0.78 of its height, risen to
  // the window's bottom edge.
  QQuickItem* sheet = app.find(QStringLiteral("nodeSelectionSheet"));
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(app.waitFor(
      [&] { return std::abs(sheet->mapToScene(QPointF(0, sheet->height())).y() - app.window()->height()) < 1; }, 3000));
  EXPECT_DOUBLE_EQ(sheet->width(), app.window()->width());
  EXPECT_NEAR(sheet->height(), app.window()->height() * 0.78, 1);
  ASSERT_TRUE(app.waitFor([&] { return marked(0); }, 5000));

  ASSERT_TRUE(WindowFixture::press(tab(1)));
  ASSERT_TRUE(app.waitFor([&] { return marked(1) && !marked(0); }, 3000));
  EXPECT_TRUE(app.waitFor([&] { return storedGroup() == u"G1"_qs; }, 3000));

  // A swipe from right to left turns the pages to the next one: the pages are flicked
  // as a swipe flicks them.
  QQuickItem* pages = app.find(QStringLiteral("proxyGroupPages"));
  ASSERT_TRUE(pages);
  // The pages have turned to the tab pressed first.
  ASSERT_TRUE(app.waitFor([&] { return std::abs(pages->property("contentX").toDouble() - pages->width()) < 1; }, 3000))
      << pages->property("contentX").toDouble();
  ASSERT_TRUE(QMetaObject::invokeMethod(pages, "flick", Q_ARG(qreal, -2500), Q_ARG(qreal, 0)));
  EXPECT_TRUE(app.waitFor([&] { return marked(2) && !marked(1); }, 3000)) << "the tab row stayed behind the pages";
  EXPECT_TRUE(app.waitFor([&] { return storedGroup() == u"G2"_qs; }, 3000));
}

TEST_F(NodeSheetWindow, TheGroupMenuOfAnOverflowingRowTurnsToTheGroupPicked) {
  const int groups = 14;
  open(subscription(groups, [](int g) { return "Group with a long name " + QByteArray::number(g); }));
  // More groups than the row holds: the more button shows over its end.
  QQuickItem* more = app.waitForControl(l10n().proxyGroup(), 5000);
  ASSERT_TRUE(more) << "no more button over the overflowing tab row";
  ASSERT_TRUE(WindowFixture::press(more));
  QQuickItem* menu = app.waitForItem(QStringLiteral("proxyGroupMenu"), 5000);
  ASSERT_TRUE(menu) << "the group menu did not open";
  // One card per group (the tabs bear the same names: the cards are looked for in the
  // menu); the stored group is marked.
  const QString picked = QStringLiteral("Group with a long name 11");
  QQuickItem* choice = nullptr;
  QQuickItem* first = nullptr;
  ASSERT_TRUE(app.waitFor(
      [&] {
        choice = WindowFixture::findWhere(menu, picked, WindowFixture::pressable);
        first = WindowFixture::findWhere(menu, QStringLiteral("Group with a long name 0"), WindowFixture::pressable);
        return choice && first;
      },
      3000));
  EXPECT_TRUE(app.waitFor([&] { return first->property("isSelected").toBool(); }, 3000));
  EXPECT_FALSE(choice->property("isSelected").toBool());

  ASSERT_TRUE(WindowFixture::press(choice));
  EXPECT_TRUE(app.waitFor([&] { return !app.find(QStringLiteral("proxyGroupMenu")); }, 3000)) << "the menu stayed";
  EXPECT_TRUE(app.waitFor([&] { return storedGroup() == picked; }, 3000));
  EXPECT_TRUE(app.waitFor([&] { return marked(11); }, 3000)) << "the tab row does not mark the group picked";
  // The grid shown is the picked group's.
  EXPECT_TRUE(app.waitForControl(QStringLiteral("node-11-0"), 3000)) << "the pages did not turn to the group";
}

// The first frame that shows the current group's grid with its cards does not wait for
// the neighbouring group's page; that page is made after it, ready for a swipe.
TEST_F(NodeSheetWindow, TheFirstFrameOfTheGridHoldsOnlyTheCurrentPageAndItsNeighbourFollows) {
  int framesWithGrid = 0;
  bool neighbourInFirst = true;
  QMetaObject::Connection watch;
  open(subscription(3, [](int g) { return "G" + QByteArray::number(g); }), [&] {
    // At each synchronisation the scene is still (the main thread waits, or is the one
    // rendering), so its items can be read.
    watch = QObject::connect(
        app.window(), &QQuickWindow::beforeSynchronizing, app.window(),
        [&] {
          QQuickItem* current = app.find(QStringLiteral("proxyGrid_G0"));
          if (framesWithGrid > 0 || !current || !current->isVisible() || current->property("count").toInt() == 0)
            return;
          ++framesWithGrid;
          neighbourInFirst = app.find(QStringLiteral("proxyGrid_G1")) != nullptr;
        },
        Qt::DirectConnection);
  });
  ASSERT_TRUE(app.waitFor([&] { return framesWithGrid > 0; }, 5000)) << "no frame showed the first group's grid";
  EXPECT_FALSE(neighbourInFirst) << "the first frame waited for the neighbouring page";
  EXPECT_TRUE(app.waitFor([&] { return app.find(QStringLiteral("proxyGrid_G1")) != nullptr; }, 3000))
      << "the neighbouring page was not made after the first frame";
  // A page two tabs away is made only when visited.
  EXPECT_EQ(app.find(QStringLiteral("proxyGrid_G2")), nullptr);
  QObject::disconnect(watch);
}

}  // namespace
}  // namespace qor::test
