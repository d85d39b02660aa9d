#include "pages.h"

#include "l10n/app_localizations.h"
#include "scene.h"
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

// The support and content pages over the signed-in home, as the account page and
// the dashboard open them.
bool openTickets(Scene& scene) { return scene.openPage(PageId::Tickets); }
bool openTicketDetail(Scene& scene) { return scene.openPage(PageId::TicketDetail, {{QStringLiteral("ticketId"), 1}}); }
bool openNewTicket(Scene& scene) { return scene.openPage(PageId::NewTicket); }
bool openTrafficDetail(Scene& scene) { return scene.openPage(PageId::TrafficDetail); }
bool openKnowledge(Scene& scene) { return scene.openPage(PageId::Knowledge); }
bool openKnowledgeArticle(Scene& scene) {
  return scene.openPage(PageId::KnowledgeArticle,
                        {{QStringLiteral("articleId"), 9}, {QStringLiteral("articleTitle"), QStringLiteral("Speeds by region")}});
}
bool openNotices(Scene& scene) { return scene.openPage(PageId::Notices); }
bool openMore(Scene& scene) { return scene.openPage(PageId::More); }

// The subscription told as expired and no nodes at hand: nothing to connect to.
void expiredSubscription(state::Container& c) {
  c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{false, QString()});
  c.set(state::groupsProvider, std::vector<Group>{});
  c.set(state::profilesProvider, std::vector<Profile>{});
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
      {QStringLiteral("support-tickets"), PageId::Home, signedIn(), openTickets},
      {QStringLiteral("support-ticket-detail"), PageId::Home, signedIn(), openTicketDetail},
      {QStringLiteral("support-new-ticket"), PageId::Home, signedIn(), openNewTicket},
      {QStringLiteral("support-traffic"), PageId::Home, signedIn(), openTrafficDetail},
      {QStringLiteral("support-knowledge"), PageId::Home, signedIn(), openKnowledge},
      {QStringLiteral("support-article"), PageId::Home, signedIn(), openKnowledgeArticle},
      {QStringLiteral("support-notices"), PageId::Home, signedIn(), openNotices},
      {QStringLiteral("support-more"), PageId::Home, signedIn(), openMore},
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
