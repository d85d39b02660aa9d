// The application's own window, started as the executable starts it, against the
// local test panel in each dialect and the stand-in engine.

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shell/global_state.h"
#include "shell/page_directory.h"
#include "shop/checkout_dialog_model.h"
#include "support/live_objects.h"
#include "support/page_walk.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

class WindowRoad : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowRoad, TheSeededAccountSignsInToTheHomeShell) {
  WindowFixture app{QString::fromLatin1(GetParam())};
  ASSERT_TRUE(app.start());
  app.signIn();
  EXPECT_TRUE(app.waitForItem(QStringLiteral("homePage")));
  EXPECT_TRUE(app.waitForItem(QStringLiteral("homePage_dashboard")));
}

INSTANTIATE_TEST_SUITE_P(Dialects, WindowRoad, ::testing::Values("v2board", "ppanel"));

QObject* destinationPage(WindowFixture& app, const char* page) {
  auto* loader = app.find(QStringLiteral("homePage_") + QLatin1String(page));
  return loader ? loader->property("item").value<QObject*>() : nullptr;
}

// A root route pushed over the home shell and closed again leaves the home shell and
// the destinations it keeps as they were: the same objects, not made again.
TEST(Window, ReturningFromAPushedRouteKeepsTheHomePageAndItsPages) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  app.signIn();
  ASSERT_TRUE(app.waitFor([&] { return destinationPage(app, "dashboard") != nullptr; }));
  const QPointer<QQuickItem> home = app.find(QStringLiteral("homePage"));
  const QPointer<QObject> dashboard = destinationPage(app, "dashboard");
  ASSERT_TRUE(home && dashboard);

  // Opened through the page directory, as a page of any module opens it.
  ASSERT_TRUE(view::ViewContext::instance().open(home, int(shell::PageId::ChangePassword)));
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/change_password")));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("changePasswordPage")));
  QTest::keyClick(app.window(), Qt::Key_Escape);
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/home")));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("homePage")));
  EXPECT_TRUE(home && dashboard);
  EXPECT_EQ(app.find(QStringLiteral("homePage")), home.data());
  EXPECT_EQ(destinationPage(app, "dashboard"), dashboard.data());
  EXPECT_EQ(app.root().global().navigator().stack(), QStringList{QStringLiteral("/home")});
}

// Every page of the directory is made from its address in the window's engine.
TEST(Window, EveryPageOfTheDirectoryIsMade) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQmlEngine* engine = qmlEngine(app.window());
  ASSERT_TRUE(engine);
  for (const auto& page : shell::pageDirectory()) {
    QQmlComponent component(engine, shell::pageUrl(page.id));
    ASSERT_TRUE(component.isReady()) << QString(page.url).toStdString() << ": "
                                     << component.errorString().toStdString();
    // The checkout dialog is made only for a payment: its model is required.
    // (A model with a parent stays the test's: the engine never collects it.)
    QObject keeper;
    QVariantMap props;
    if (page.id == shell::PageId::CheckoutDialog)
      props.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(
                                                new shop::CheckoutDialogModel(shop::CheckoutDialogRequest{}, &keeper)));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(props));
    EXPECT_TRUE(made) << QString(page.url).toStdString() << ": " << component.errorString().toStdString();
  }
}

// Every page a session opens, shown and left twice more after a first visit of them
// all, leaves no more live objects of any class than there were: what a page makes
// goes with it. (The first visit may keep what is meant to stay: the page's compiled
// component, a destination the home shell keeps.) Qt's pool threads come and go with
// the raster painting and are not the pages'.
TEST(Window, APageShownAndLeftAgainLeavesNoObjectBehind) {
  LiveObjects objects;
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQuickItem* from = signedInDashboard(app, freePort());
  ASSERT_TRUE(from);
  struct Visit {
    QString page;
    std::function<bool()> once;
  };
  std::vector<Visit> visits;
  for (int i = 0; i < int(std::size(kWalkDestinations)); ++i)
    visits.push_back(
        {QString(shell::pageEntry(kWalkDestinations[i]).url), [&, i] { return visitDestination(app, from, i); }});
  for (shell::PageId id : kWalkPages)
    visits.push_back({QString(shell::pageEntry(id).url), [&, id] { return openAndClose(app, from, id); }});
  // The first visits, while the sign-in's follow-up requests settle.
  for (const Visit& visit : visits) ASSERT_TRUE(visit.once()) << visit.page.toStdString();
  const std::set<QByteArray> notThePages{"QThreadPoolThread", "QEventDispatcherGlib"};
  for (const Visit& visit : visits) {
    letGo(app);
    const auto before = objects.byClass();
    ASSERT_TRUE(visit.once() && visit.once()) << visit.page.toStdString();
    letGo(app);
    std::string left;
    for (const auto& [name, more] : LiveObjects::grown(before, objects.byClass()))
      if (!notThePages.count(name)) left += " " + name.toStdString() + " +" + std::to_string(more);
    EXPECT_EQ(left, "") << visit.page.toStdString() << " left objects behind";
  }
}

// Every page the directory opens in a side sheet on a wide window shows a visible,
// named button in its bar that closes the sheet: a mouse user is never left with only
// the barrier.
TEST(Window, EveryPageInASideSheetHasANamedButtonThatClosesIt) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQuickItem* from = signedInDashboard(app, freePort());
  ASSERT_TRUE(from);
  QQuickItem* nav = navigatorOf(from);
  ASSERT_TRUE(nav);
  ASSERT_GT(nav->width(), 600);
  auto* model = nav->property("model").value<QObject*>();
  const std::set<QString> wayOut{QStringLiteral("backButton"), QStringLiteral("sheetCloseButton"),
                                 QStringLiteral("sheetBackButton")};
  const shell::PageId shownInSideSheets[] = {
      shell::PageId::TunOptions,      shell::PageId::SystemProxyOptions,
      shell::PageId::LandingProxies,  shell::PageId::AddedRules,
      shell::PageId::OverrideScripts, shell::PageId::DnsSettings,
      shell::PageId::AdvancedConfig,  shell::PageId::BasicConfig,
      shell::PageId::NetworkSettings, shell::PageId::ApplicationSettings,
      shell::PageId::ThemeSettings,   shell::PageId::ToolsMenu,
      shell::PageId::About,           shell::PageId::Orders,
      shell::PageId::Tickets,         shell::PageId::TrafficDetail,
      shell::PageId::Knowledge,       shell::PageId::Notices,
  };
  for (shell::PageId id : shownInSideSheets) {
    const QString page = QString(shell::pageEntry(id).url);
    const int before = frontRouteOf(nav);
    ASSERT_TRUE(view::ViewContext::instance().open(from, int(id))) << page.toStdString();
    ASSERT_TRUE(app.waitFor([&] { return frontRouteOf(nav) != before && navigatorSettled(nav); }, 5000))
        << page.toStdString();
    const int route = frontRouteOf(nav);
    QString kind;
    QMetaObject::invokeMethod(model, "kindOf", Q_RETURN_ARG(QString, kind), Q_ARG(int, route));
    EXPECT_EQ(kind, QStringLiteral("sideSheet")) << page.toStdString();
    QVariant layer;
    QMetaObject::invokeMethod(nav, "routeItem", Q_RETURN_ARG(QVariant, layer), Q_ARG(QVariant, route));
    auto* sheet = layer.value<QQuickItem*>();
    ASSERT_TRUE(sheet) << page.toStdString();
    // Wait for the slide-in, then take the first visible way out.
    ASSERT_TRUE(app.waitFor([&] { return sheet->property("shown").toBool(); }, 5000)) << page.toStdString();
    QQuickItem* button = nullptr;
    for (QQuickItem* item : sheet->findChildren<QQuickItem*>())
      if (wayOut.count(item->objectName()) && item->isVisible() && item->width() > 0) {
        button = item;
        break;
      }
    ASSERT_TRUE(button) << page.toStdString() << ": no back or close button";
    EXPECT_FALSE(button->property("text").toString().isEmpty()) << page.toStdString();
    EXPECT_TRUE(button->activeFocusOnTab()) << page.toStdString();
    QTest::mouseClick(app.window(), Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_TRUE(app.waitFor([&] { return frontRouteOf(nav) == before && navigatorSettled(nav); }, 5000))
        << page.toStdString() << ": the button did not close the sheet";
    if (frontRouteOf(nav) != before) QMetaObject::invokeMethod(nav, "back");
  }
}

}  // namespace
}  // namespace qor::test
