// The live home shell: a press in the side bar or the tab bar reaches the navigation,
// the page shown follows, a visited page stays alive, and the layout follows the width.

#include <gtest/gtest.h>

#include <QPointer>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "actions/action_cells.h"
#include "app/home/home_shell.h"
#include "view/view_context.h"
#include "l10n/app_localizations.h"
#include "panel/panel_fixture.h"
#include "state/cells/app_state_cells.h"
#include "support/page_host.h"

// In a static build nothing else refers to the plugin classes, so these imports make the linker
// keep them and let the engine find the modules.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)

namespace qor::home {
namespace {

using panel::testing::pumpUntil;

// A window is not an item, so the search starts at its content item, while an item is searched
// from itself, which lets a caller narrow the search to one bar. A null root or another kind of
// object gives null.
QQuickItem* child(QObject* root, const QString& name) {
  if (auto* window = qobject_cast<QQuickWindow*>(root)) return test::PageHost::find(window->contentItem(), name);
  if (auto* item = qobject_cast<QQuickItem*>(root)) return test::PageHost::find(item, name);
  return nullptr;
}

// False both when the loader is missing and when it exists without an item, so a false result
// alone does not tell which.
bool loaded(QObject* root, const char* page) {
  auto* loader = child(root, QStringLiteral("homePage_") + QLatin1String(page));
  return loader && loader->property("item").value<QObject*>() != nullptr;
}

TEST(HomePageScene, PressesSwitchPagesAndVisitedPagesStayAlive) {
  state::Container container;
  // The context is one shared instance that is given the address of this local container: it is
  // attached before the page is built and detached at the end of the test, while the container
  // still exists.
  view::ViewContext::instance().attach({.container = &container});
  test::PageHost page(QStringLiteral("qrc:/qt/qml/Qor/Home/qml/HomePage.qml"), 1000, 700);
  QQuickWindow* window = page.window();
  ASSERT_TRUE(window) << page.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return child(window, QStringLiteral("sideItem_plans")) != nullptr; }));
  // The view reports its size once the window has laid it out.
  EXPECT_TRUE(pumpUntil([&] { return container.read(state::viewSizeProvider) == QSizeF(1000, 700); }));
  EXPECT_GT(container.read(state::sideWidthProvider), 0.0);
  EXPECT_TRUE(loaded(window, "dashboard"));
  EXPECT_FALSE(loaded(window, "plans"));

  auto* plans = child(window, QStringLiteral("sideItem_plans"));
  EXPECT_EQ(plans->property("text").toString(), l10n().plans());
  // Invoked by name, the signal fires without a mouse event, so position and hit testing play no
  // part in this test.
  QMetaObject::invokeMethod(plans, "clicked");
  ASSERT_TRUE(pumpUntil([&] { return loaded(window, "plans"); }));
  EXPECT_EQ(container.read(state::currentPageLabelProvider), PageLabel::plans);
  EXPECT_TRUE(child(window, QStringLiteral("homePage_plans"))->isVisible());
  // Hidden and unloaded are checked apart: the dashboard's loader must be invisible here while it
  // still holds its page.
  EXPECT_FALSE(child(window, QStringLiteral("homePage_dashboard"))->isVisible());
  EXPECT_TRUE(loaded(window, "dashboard"));  // kept

  // The mobile width: the tab bar replaces the side bar and takes no width from the pages.
  window->setProperty("width", 420);
  window->setProperty("height", 800);
  auto* tabBar = child(window, QStringLiteral("liquidTabBar"));
  ASSERT_TRUE(tabBar);
  ASSERT_TRUE(pumpUntil([&] { return tabBar->isVisible(); }));
  EXPECT_FALSE(child(window, QStringLiteral("homeSideBar"))->isVisible());
  // The items run dashboard, plans, profile from 0, so the plans page chosen in the side bar must
  // show as index 1 here, and tab2 below is the profile.
  EXPECT_EQ(tabBar->property("currentIndex").toInt(), 1);
  auto* profileTab = child(tabBar, QStringLiteral("tab2"));
  ASSERT_TRUE(profileTab);
  QMetaObject::invokeMethod(profileTab, "clicked");
  ASSERT_TRUE(pumpUntil([&] { return container.read(state::currentPageLabelProvider) == PageLabel::profile; }));
  EXPECT_TRUE(pumpUntil([&] { return loaded(window, "profile"); }));
  EXPECT_TRUE(loaded(window, "plans"));
  page.close();
  view::ViewContext::instance().detach();
}

// Gives the page itself where loaded() gives only a yes or no, so that a test can compare
// identity. Null when there is no loader or it holds nothing.
QObject* pageIn(QObject* root, const char* page) {
  auto* loader = child(root, QStringLiteral("homePage_") + QLatin1String(page));
  return loader ? loader->property("item").value<QObject*>() : nullptr;
}

// The store's destination comes and goes with the remote configuration; the pages of
// the other destinations are the same objects before and after.
TEST(HomePageScene, AStoreChangeKeepsTheOtherDestinationsPages) {
  state::Container container;
  view::ViewContext::instance().attach({.container = &container});
  test::PageHost page(QStringLiteral("qrc:/qt/qml/Qor/Home/qml/HomePage.qml"), 1000, 700);
  QQuickWindow* window = page.window();
  ASSERT_TRUE(window) << page.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return loaded(window, "dashboard"); }));
  // The profile is visited first so that two pages, one shown and one hidden, are alive when the
  // items change.
  QMetaObject::invokeMethod(child(window, QStringLiteral("sideItem_profile")), "clicked");
  ASSERT_TRUE(pumpUntil([&] { return loaded(window, "profile"); }));
  // A QPointer turns null when its object is deleted. A raw pointer could not show that, and might
  // even equal a new page made at the same address.
  const QPointer<QObject> dashboard = pageIn(window, "dashboard");
  const QPointer<QObject> profile = pageIn(window, "profile");
  auto store = [&](int on) {
    RemoteConfig remote;
    remote.store = on;
    container.set(actions::remoteConfigProvider, std::make_shared<const RemoteConfig>(remote));
  };
  store(0);
  // Waits for the loader itself to go, which is more than an empty loader: the whole destination
  // must have been removed.
  ASSERT_TRUE(pumpUntil([&] { return child(window, QStringLiteral("homePage_plans")) == nullptr; }));
  store(1);
  ASSERT_TRUE(pumpUntil([&] { return child(window, QStringLiteral("sideItem_plans")) != nullptr; }));
  EXPECT_TRUE(dashboard && profile);
  EXPECT_EQ(pageIn(window, "dashboard"), dashboard.data());
  EXPECT_EQ(pageIn(window, "profile"), profile.data());
  // Without the plans the profile moves from index 2 to 1, and back to 2 when they return. The
  // current page is kept by label, so it must survive both moves.
  EXPECT_EQ(container.read(state::currentPageLabelProvider), PageLabel::profile);
  page.close();
  view::ViewContext::instance().detach();
}

}  // namespace
}  // namespace qor::home

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The application object must exist before a test makes a window. The English texts are loaded
  // before the tests run because one compares a label with l10n().
  QGuiApplication app(argc, argv);
  qor::AppLocalizations::load(u"en");
  return RUN_ALL_TESTS();
}
