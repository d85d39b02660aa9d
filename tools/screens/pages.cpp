#include "pages.h"

#include "l10n/app_localizations.h"
#include "scene.h"
#include "shell/routes.h"
#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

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
// A page of the tools menu, opened over the home shell as the menu opens it.
OpenStep toolsPage(const char* name, int maxWidth = 400) {
  const QUrl url = qml((QByteArray("Qor/Views/qml/") + name + ".qml").constData());
  return [url, maxWidth](Scene& scene) { return scene.showExtend(url, maxWidth); };
}

void developerMode(state::Container& c) {
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.developerMode = true;
    return p;
  });
}

// Another seed and variant than the factory's, so the whole window takes other colours.
void otherVariant(state::Container& c) {
  c.update(state::themeSettingProvider, [](ThemeProps p) {
    p.primaryColor = 0xFF665390;
    p.schemeVariant = DynamicSchemeVariant::fruitSalad;
    return p;
  });
}

// The in-app log on, with an entry of each level.
void someLogs(state::Container& c) {
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  c.update(state::logsProvider, [](const std::shared_ptr<FixedList<Log>>& old) {
    auto next = std::make_shared<FixedList<Log>>(old->copyWith());
    const std::pair<LogLevel, const char*> lines[] = {
        {LogLevel::info, "[TCP] 127.0.0.1:50412 --> api.example.com:443 match DomainSuffix using Proxy"},
        {LogLevel::warning, "dial tcp 93.184.216.34:443: i/o timeout"},
        {LogLevel::error, "proxy HK 01 health check failed"},
        {LogLevel::debug, "dns resolve example.org: 2 answers"}};
    for (const auto& [level, text] : lines) {
      Log l = Log::app(QString::fromUtf8(text));
      l.logLevel = level;
      next->add(std::move(l));
    }
    return next;
  });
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
      {QStringLiteral("tools-menu"), PageId::Home, signedIn(), toolsPage("ToolsMenuPage", 350)},
      {QStringLiteral("tools-menu-developer"), PageId::Home, signedIn(), toolsPage("ToolsMenuPage", 350), developerMode},
      {QStringLiteral("theme-settings"), PageId::Home, signedIn(), toolsPage("ThemeSettingsPage", 350)},
      {QStringLiteral("theme-settings-variant"), PageId::Home, signedIn(), toolsPage("ThemeSettingsPage", 350), otherVariant},
      {QStringLiteral("connections"), PageId::Home, signedIn(true), toolsPage("ConnectionsPage")},
      {QStringLiteral("logs"), PageId::Home, signedIn(), toolsPage("LogsPage"), someLogs},
      {QStringLiteral("resources"), PageId::Home, signedIn(), toolsPage("ResourcesPage")},
      {QStringLiteral("about"), PageId::Home, signedIn(), toolsPage("AboutPage", 350)},
      {QStringLiteral("developer"), PageId::Home, signedIn(), toolsPage("DeveloperPage"), developerMode},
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
