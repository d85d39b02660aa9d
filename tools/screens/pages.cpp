#include "pages.h"

#include "actions/app_actions.h"
#include "l10n/app_localizations.h"
#include "scene.h"

#include <QQuickItem>
#include "shell/routes.h"
#include "panel/panel_cells.h"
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
// The shop's destination shown, once its plans have come from the panel.
void showPlans(state::Container& c) {
  actions::NavigationAction::toPage(c, PageLabel::plans);
  Scene::waitUntil([] { return false; }, 1500);
}

// Buy on the first plan's card, as a user presses it: its detail is fetched and shown.
bool openPlanDetail(Scene& scene) {
  QQuickItem* card = nullptr;
  if (!Scene::waitUntil([&] { return (card = scene.find(QStringLiteral("planCard_1"))) != nullptr; }, 10000)) return false;
  QQuickItem* buy = nullptr;
  for (QQuickItem* item : card->findChildren<QQuickItem*>())
    if (item->objectName() == QLatin1String("buyButton") && item->isVisible()) buy = item;
  if (!buy || !Scene::press(buy)) return false;
  if (!Scene::waitUntil([&] { return scene.find(QStringLiteral("planDetailPage")) != nullptr; }, 10000)) return false;
  Scene::waitUntil([] { return false; }, 1200);  // the previews and the subscription come in
  scene.markPagePushed();
  return true;
}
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
      {QStringLiteral("plans-v2board"), PageId::Home, signedIn(), {}, showPlans},
      {QStringLiteral("plan-detail-v2board"), PageId::Home, signedIn(), openPlanDetail, showPlans},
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
