#include "pages.h"

#include "l10n/app_localizations.h"
#include "scene.h"
#include "shell/routes.h"
#include "panel/panel_cells.h"
#include "actions/action_cells.h"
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
// The editors' pages open over the dashboard as its cards open them; the editor
// with a short script.
bool openEditor(Scene& scene) {
  return scene.openPage(int(PageId::CodeEditor),
                        {{QStringLiteral("initialTitle"), QStringLiteral("Prefer the Hong Kong nodes")},
                         {QStringLiteral("initialText"),
                          QStringLiteral("// Puts the Hong Kong nodes first.\nconst main = (config) => {\n"
                                         "  const hk = config.proxies.filter((p) => /HK/.test(p.name));\n"
                                         "  config['proxy-groups'][0].proxies.unshift(...hk.map((p) => p.name));\n"
                                         "  return config;\n}\n")},
                         {QStringLiteral("languages"), QStringList{QStringLiteral("javaScript")}},
                         {QStringLiteral("sheetMaxWidth"), 600}});
}
bool openScripts(Scene& scene) { return scene.openPage(int(PageId::OverrideScripts), {{QStringLiteral("sheetMaxWidth"), 400}}); }
bool openRules(Scene& scene) { return scene.openPage(int(PageId::AddedRules), {{QStringLiteral("sheetMaxWidth"), 400}}); }
bool openLanding(Scene& scene) { return scene.openPage(int(PageId::LandingProxies), {{QStringLiteral("sheetMaxWidth"), 400}}); }

// The editors' lists: two override scripts (the first applied to the subscription
// profile) and three added rules, one of them with a target that is no policy.
void editorsLists(state::Container& c) {
  std::vector<Script> scripts;
  for (const auto& [id, label] : {std::pair<qint64, const char*>{101, "Prefer the Hong Kong nodes"}, {102, "Block ads"}}) {
    Script s;
    s.id = id;
    s.label = QString::fromUtf8(label);
    scripts.push_back(s);
  }
  c.set(actions::scriptsProvider, state::AsyncValue<std::vector<Script>>::data(scripts));
  auto profiles = c.read(state::profilesProvider);
  for (auto& p : profiles)
    if (p.id == kPanelProfileId) {
      p.overwriteType = OverwriteType::script;
      p.scriptId = 101;
    }
  c.set(state::profilesProvider, profiles);
  std::vector<Rule> rules;
  const std::vector<std::tuple<RuleAction, const char*, const char*>> lines{
      {RuleAction::DOMAIN_SUFFIX, "example.com", "DIRECT"},
      {RuleAction::IP_CIDR, "10.0.0.0/8", "REJECT"},
      {RuleAction::DOMAIN_KEYWORD, "video", "Streaming"}};
  qint64 id = 201;
  for (const auto& [action, content, target] : lines) {
    Rule r;
    r.id = id++;
    r.ruleAction = action;
    r.content = QString::fromUtf8(content);
    r.ruleTarget = QString::fromUtf8(target);
    r.order = QStringLiteral("a%1").arg(id);
    rules.push_back(r);
  }
  c.set(actions::globalRulesProvider, rules);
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
      {QStringLiteral("editors-code-editor"), PageId::Home, signedIn(), openEditor},
      {QStringLiteral("editors-override-scripts"), PageId::Home, signedIn(), openScripts, editorsLists},
      {QStringLiteral("editors-added-rules"), PageId::Home, signedIn(), openRules, editorsLists},
      {QStringLiteral("editors-landing-proxies"), PageId::Home, signedIn(), openLanding},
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
