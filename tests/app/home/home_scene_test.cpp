// The live home shell: a press in the side bar or the tab bar reaches the navigation,
// the page shown follows, a visited page stays alive, and the layout follows the width.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "app/home/home_shell.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "panel/panel_fixture.h"
#include "state/cells/app_state_cells.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)

namespace qor::home {
namespace {

using panel::testing::pumpUntil;

// Searched in the visual tree: the delegates of a repeater are not its QObject children.
QQuickItem* find(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (auto* c : item->childItems())
    if (auto* found = find(c, name)) return found;
  return nullptr;
}

QQuickItem* child(QObject* root, const QString& name) {
  if (auto* window = qobject_cast<QQuickWindow*>(root)) return find(window->contentItem(), name);
  if (auto* item = qobject_cast<QQuickItem*>(root)) return find(item, name);
  return nullptr;
}

bool loaded(QObject* root, const char* page) {
  auto* loader = child(root, QStringLiteral("homePage_") + QLatin1String(page));
  return loader && loader->property("item").value<QObject*>() != nullptr;
}

TEST(HomePageScene, PressesSwitchPagesAndVisitedPagesStayAlive) {
  state::Container container;
  attachContainer(&container);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  host.setData(QByteArrayLiteral("import QtQuick\n"
                                 "Window { width: 1000; height: 700; visible: true\n"
                                 "  Loader { anchors.fill: parent; source: \"qrc:/qt/qml/Qor/Home/qml/HomePage.qml\" } }\n"),
               QUrl(QStringLiteral("qrc:/tests/HomeHost.qml")));
  std::unique_ptr<QObject> window(host.create());
  ASSERT_TRUE(window) << host.errorString().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return child(window.get(), QStringLiteral("sideItem_plans")) != nullptr; }));
  // The view reports its size once the window has laid it out.
  EXPECT_TRUE(pumpUntil([&] { return container.read(state::viewSizeProvider) == QSizeF(1000, 700); }));
  EXPECT_GT(container.read(state::sideWidthProvider), 0.0);
  EXPECT_TRUE(loaded(window.get(), "dashboard"));
  EXPECT_FALSE(loaded(window.get(), "plans"));

  auto* plans = child(window.get(), QStringLiteral("sideItem_plans"));
  EXPECT_EQ(plans->property("text").toString(), l10n().plans());
  QMetaObject::invokeMethod(plans, "clicked");
  ASSERT_TRUE(pumpUntil([&] { return loaded(window.get(), "plans"); }));
  EXPECT_EQ(container.read(state::currentPageLabelProvider), PageLabel::plans);
  EXPECT_TRUE(child(window.get(), QStringLiteral("homePage_plans"))->isVisible());
  EXPECT_FALSE(child(window.get(), QStringLiteral("homePage_dashboard"))->isVisible());
  EXPECT_TRUE(loaded(window.get(), "dashboard"));  // kept

  // The mobile width: the tab bar replaces the side bar and takes no width from the pages.
  window->setProperty("width", 420);
  window->setProperty("height", 800);
  auto* tabBar = child(window.get(), QStringLiteral("liquidTabBar"));
  ASSERT_TRUE(tabBar);
  ASSERT_TRUE(pumpUntil([&] { return tabBar->isVisible(); }));
  EXPECT_FALSE(child(window.get(), QStringLiteral("homeSideBar"))->isVisible());
  EXPECT_EQ(tabBar->property("currentIndex").toInt(), 2);
  auto* profileTab = child(tabBar, QStringLiteral("tab3"));
  ASSERT_TRUE(profileTab);
  QMetaObject::invokeMethod(profileTab, "clicked");
  ASSERT_TRUE(pumpUntil([&] { return container.read(state::currentPageLabelProvider) == PageLabel::profile; }));
  EXPECT_TRUE(pumpUntil([&] { return loaded(window.get(), "profile"); }));
  EXPECT_TRUE(loaded(window.get(), "plans"));
  window.reset();
  attachContainer(nullptr);
}

}  // namespace
}  // namespace qor::home

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  qor::lang::registerL10nQml();
  qor::AppLocalizations::load(u"en");
  return RUN_ALL_TESTS();
}
