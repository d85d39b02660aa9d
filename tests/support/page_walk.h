#pragma once
// Walking the pages of the real window (support/window_fixture.h) as a long session
// does: the home destinations shown and left, and the sheets, settings pages and
// tools opened over the dashboard and closed by Back, each to the end of its motion.

#include <cstdio>

#include <QQmlEngine>
#include <QQuickItem>

#include "actions/view_cells.h"
#include "state/cells/app_state_cells.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

namespace qor::test {

// The home destinations other than the dashboard, with the labels they show under.
inline constexpr shell::PageId kWalkDestinations[] = {shell::PageId::Plans, shell::PageId::Profile,
                                                      shell::PageId::Connections, shell::PageId::Resources,
                                                      shell::PageId::Logs};
inline constexpr PageLabel kWalkDestinationLabels[] = {PageLabel::plans, PageLabel::profile, PageLabel::connections,
                                                       PageLabel::resources, PageLabel::logs};
// The pages opened over the dashboard: its sheets and link pages, the settings, the
// tools.
inline constexpr shell::PageId kWalkPages[] = {
    shell::PageId::NodeSelection,  shell::PageId::TunOptions,      shell::PageId::SystemProxyOptions,
    shell::PageId::LandingProxies, shell::PageId::AddedRules,      shell::PageId::OverrideScripts,
    shell::PageId::DnsSettings,    shell::PageId::AdvancedConfig,  shell::PageId::BasicConfig,
    shell::PageId::PortSettings,   shell::PageId::NetworkSettings, shell::PageId::ApplicationSettings,
    shell::PageId::ThemeSettings,  shell::PageId::ToolsMenu,       shell::PageId::About,
};

// What the pages let go of is gone: the QML engine's garbage collected and the
// deferred deletions done.
inline void letGo(WindowFixture& app) {
  spinUntil([] { return false; }, 300);
  if (QQmlEngine* engine = qmlEngine(app.window()->contentItem())) engine->collectGarbage();
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// The kit navigator an item lies in.
inline QQuickItem* navigatorOf(QQuickItem* item) {
  for (; item; item = item->parentItem())
    if (item->property("kitNavigator").toBool()) return item;
  return nullptr;
}

// The route in front (a page, a sheet or a dialog), and whether the navigator's
// motion has ended.
inline int frontRouteOf(QQuickItem* nav) { return nav->property("model").value<QObject*>()->property("top").toInt(); }
inline bool navigatorSettled(QQuickItem* nav) {
  auto* stack = nav->property("pages").value<QObject*>();
  return stack && !stack->property("busy").toBool();
}

// The signed-in dashboard's connect button, once it can be pressed; the engine's
// mixed port is set first.
inline QQuickItem* signedInDashboard(WindowFixture& app, quint16 mixedPort) {
  app.root().container().update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  app.signIn();
  QQuickItem* connect = app.waitForControl(l10n().openConnect(), 30000);
  if (connect && app.waitFor([&] { return connect->isEnabled(); }, 30000)) return connect;
  return nullptr;
}

// The i-th of kWalkDestinations shown, then the dashboard again.
inline bool visitDestination(WindowFixture& app, QQuickItem* from, int i) {
  auto& c = app.root().container();
  auto& view = view::ViewContext::instance();
  if (!view.open(from, int(kWalkDestinations[i]))) return false;
  if (!app.waitFor([&] { return c.read(state::currentPageLabelProvider) == kWalkDestinationLabels[i]; }, 5000))
    return false;
  spinUntil([] { return false; }, 30);  // its frame
  if (!view.open(from, int(shell::PageId::Dashboard))) return false;
  return app.waitFor([&] { return c.read(state::currentPageLabelProvider) == PageLabel::dashboard; }, 5000);
}

// A page opened over the dashboard and closed by Back, both to the end of their motion.
inline bool openAndClose(WindowFixture& app, QQuickItem* from, shell::PageId id) {
  QQuickItem* nav = navigatorOf(from);
  if (!nav) return false;
  const int before = frontRouteOf(nav);
  if (!view::ViewContext::instance().open(from, int(id))) return false;
  if (!app.waitFor([&] { return frontRouteOf(nav) != before && navigatorSettled(nav); }, 5000)) {
    std::printf("page %d: not shown (front route %d, before %d)\n", int(id), frontRouteOf(nav), before);
    return false;
  }
  spinUntil([] { return false; }, 20);
  QMetaObject::invokeMethod(nav, "back");
  if (app.waitFor([&] { return frontRouteOf(nav) == before && navigatorSettled(nav); }, 5000)) return true;
  std::printf("page %d: not closed by Back (front route %d, before %d)\n", int(id), frontRouteOf(nav), before);
  return false;
}

}  // namespace qor::test
