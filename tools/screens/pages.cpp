#include "pages.h"

#include "l10n/app_localizations.h"
#include "scene.h"
#include "shell/routes.h"
#include "panel/panel_cells.h"
#include "actions/action_cells.h"
#include "shell/page_directory.h"
#include "state/cells/app_state_cells.h"

namespace qor::screens {

namespace {
using shell::PageId;

QUrl qml(const char* path) { return QUrl(QLatin1String("qrc:/qt/qml/") + QLatin1String(path)); }

State signedIn(bool engineRunning = false) {
  State s;
  s.signedIn = true;
  s.engineRunning = engineRunning;
  return s;
}

bool openModeSheet(Scene& scene) { return scene.showSheet(qml("Qor/Screens/ModeSheet.qml")); }

bool askLogout(Scene& scene) {
  const auto& l = AppLocalizations::current();
  return scene.showMessage(l.logoutConfirm(), l.logout(), l.confirmLogout());
}

// The subscription told as expired and no nodes at hand: nothing to connect to.
void expiredSubscription(state::Container& c) {
  c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{false, QString()});
  c.set(state::groupsProvider, std::vector<Group>{});
  c.set(state::profilesProvider, std::vector<Profile>{});
}
// Twenty groups of fifteen nodes with a spread of delays, the first chosen.
void manyNodes(state::Container& c) {
  std::vector<Group> groups;
  DelayMap delays;
  const QString url = c.read(actions::effectiveTestUrlProvider);
  const QStringList places = {QStringLiteral("Tokyo"), QStringLiteral("Singapore"), QStringLiteral("Frankfurt"),
                              QStringLiteral("Los Angeles"), QStringLiteral("Hong Kong")};
  for (int g = 0; g < 20; ++g) {
    Group group;
    group.name = g == 0 ? QStringLiteral("PROXY") : QStringLiteral("%1 %2").arg(places[g % places.size()]).arg(g);
    group.type = g % 4 == 1 ? GroupType::URLTest : GroupType::Selector;
    for (int n = 0; n < 15; ++n) {
      const QString name = QStringLiteral("%1 %2-%3").arg(places[(g + n) % places.size()]).arg(g + 1).arg(n + 1);
      group.all.push_back(Proxy{name, QStringLiteral("Shadowsocks"), {}});
      const int pick = (g * 15 + n) % 7;
      if (pick == 1) delays[url].insert(name, 0);
      else if (pick == 2) delays[url].insert(name, -1);
      else if (pick > 2) delays[url].insert(name, 40 + 90 * pick + n);
    }
    group.now = group.all.front().name;
    groups.push_back(std::move(group));
  }
  c.set(state::groupsProvider, groups);
  c.set(state::delayDataSourceProvider, delays);
}

bool openNodeSheet(Scene& scene) { return scene.showSheet(shell::pageUrl(PageId::NodeSelection)); }
}  // namespace

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), qml("Qor/Kit/Gallery/KitGallery.qml")},
      {QStringLiteral("rich-notice"), qml("Qor/Screens/RichNoticePage.qml")},
      {QStringLiteral("kit-dialog"), qml("Qor/Kit/Gallery/FrameDialogGallery.qml")},
      {QStringLiteral("kit-sheet"), qml("Qor/Kit/Gallery/FrameSheetGallery.qml")},
      {QStringLiteral("kit-menu"), qml("Qor/Kit/Gallery/FrameMenuGallery.qml")},
      {QStringLiteral("kit-display"), qml("Qor/Kit/Gallery/DisplayGallery.qml")},
      {QStringLiteral("kit-controls"), qml("Qor/Kit/Gallery/ControlsGallery.qml")},
      {QStringLiteral("kit-collections"), qml("Qor/Kit/Gallery/CollectionGallery.qml")},
      {QStringLiteral("kit-web"), qml("Qor/Kit/Gallery/WebGallery.qml")},
      {QStringLiteral("kit-list-input"), qml("Qor/Kit/Gallery/ListInputGallery.qml")},
      {QStringLiteral("gate"), PageId::Gate},
      {QStringLiteral("login"), PageId::Login},
      {QStringLiteral("register-v2board"), PageId::Register},
      {QStringLiteral("register-ppanel"), PageId::Register, State{.dialect = QStringLiteral("ppanel")}},
      {QStringLiteral("reset-password"), PageId::ResetPassword},
      {QStringLiteral("home"), PageId::Home, signedIn()},
      {QStringLiteral("home-sheet"), PageId::Home, signedIn(true), openModeSheet},
      {QStringLiteral("home-dialog"), PageId::Home, signedIn(), askLogout},
      {QStringLiteral("change-password"), PageId::ChangePassword, signedIn()},
      {QStringLiteral("dashboard-unavailable"), PageId::Home, signedIn(), {}, expiredSubscription},
      {QStringLiteral("dashboard-ready"), PageId::Home, signedIn()},
      {QStringLiteral("dashboard-running"), PageId::Home, signedIn(true)},
      {QStringLiteral("proxy-selector"), PageId::Home, signedIn(), {}, manyNodes},
      {QStringLiteral("node-sheet"), PageId::Home, signedIn(), openNodeSheet, manyNodes},
  };
  return all;
}

QStringList routesOf(const Page& page) {
  const auto* id = std::get_if<PageId>(&page.shows);
  if (!id || shell::pageEntry(*id).open != shell::PageOpen::RootRoute) return {};
  const auto route = [](PageId p) { return QString(shell::pageEntry(p).route); };
  if (*id == PageId::Gate) return {route(PageId::Gate)};
  const PageId base = page.state.signedIn ? PageId::Home : PageId::Login;
  if (*id == base) return {route(base)};
  return {route(base), route(*id)};
}

bool followsRoutes(const Page& page) {
  const auto* id = std::get_if<PageId>(&page.shows);
  return !id || *id != PageId::Gate;
}

}  // namespace qor::screens
