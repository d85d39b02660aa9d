#include "app/app_root.h"

#include "panel/currency_symbol.h"
#include "account/login_completion.h"
#include "account/start_gate.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "actions/action_cells.h"
#include "actions/ticket_badge.h"
#include "actions/update_check.h"
#include "actions/wifi_ssid.h"
#include "common/app_path.h"
#include "common/print.h"
#include "common/utils.h"
#include "dashboard/session_offers.h"
#include "support/content_models.h"
#include "support/chat_session.h"
#include "engine/campus.h"
#include "engine/config/config_setup.h"
#include "engine/core_controller.h"
#include "engine/core_manager.h"
#include "engine/embedded_proxy.h"
#include "l10n/app_localizations.h"
#include "base/hooks.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/http_overrides.h"
#include "panel/panel_cells.h"
#include "panel/request.h"
#include "panel/session.h"
#include "shell/exit_coordinator.h"
#include "shell/presenter.h"
#include "shell/routes.h"
#include "shell/system_action.h"
#include "shop/reset_traffic.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/config_save.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "view/view_context.h"
#include "web/web_profiles.h"
#include "kit/qml/qr_code_item.h"

namespace qor::app {

namespace {
AppRoot* gCurrent = nullptr;
}

// What campus mode reads: the remote configuration's host lines, the current
// profile as the engine reads it, and an engine restart.
class AppRoot::Campus final : public engine::CampusSources {
 public:
  explicit Campus(AppRoot& root) : root_(root) {}
  QCoro::Task<QStringList> remoteHostLines() override {
    QStringList lines;
    if (const auto remote = root_.container().read(actions::remoteConfigProvider))
      for (const auto& l : remote->campusHosts) lines << l;
    co_return lines;
  }
  QCoro::Task<Json> currentProfile() override {
    const auto id = root_.container().read(state::currentProfileIdProvider);
    if (!id) co_return Json::object();
    const QString path = AppPath::getProfilePath(QString::number(*id));
    co_return co_await root_.actions().manager().controller().getConfig(path);
  }
  QCoro::Task<> restartEngine() override { co_await root_.actions().core().restartCore(); }

 private:
  AppRoot& root_;
};

// Each registry's calls land in this root's parts while the root lives; a test's own
// registry installed before it comes back after.
struct AppRoot::Hooks {
  panel::SessionHooks session;
  panel::PanelRefreshHooks refresh;
  panel::CurrencyHooks currency;
  account::GateHooks gate;
  account::LoginCompletionHooks loginCompletion;
  kit::QrSaveHooks qrSave;
  HookScope<panel::SessionHooks> sessionInstalled{session};
  HookScope<panel::PanelRefreshHooks> refreshInstalled{refresh};
  HookScope<panel::CurrencyHooks> currencyInstalled{currency};
  HookScope<account::GateHooks> gateInstalled{gate};
  HookScope<account::LoginCompletionHooks> loginCompletionInstalled{loginCompletion};
  HookScope<kit::QrSaveHooks> qrSaveInstalled{qrSave};
};

AppRoot* AppRoot::current() { return gCurrent; }

AppRoot::AppRoot(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), hooks_(std::make_unique<Hooks>()) {
  if (options_.global) {
    global_ = options_.global;
  } else {
    ownGlobal_ = std::make_unique<shell::GlobalState>();
    global_ = ownGlobal_.get();
  }
  if (options_.presenter) global_->setPresenter(options_.presenter);
  if (options_.exit) {
    exit_ = options_.exit;
  } else {
    ownExit_ = std::make_unique<shell::ExitCoordinator>(options_.quit);
    exit_ = ownExit_.get();
  }
  if (!options_.database) options_.database = &Database::instance();
  if (!options_.startup.database) options_.startup.database = options_.database;
  // The editors import files through the platform's open dialog; pages save theirs
  // through the same save dialog as the logs export.
  if (options_.pickOpenPath || options_.pickSavePath) {
    filePicker_ = std::make_unique<view::PathFilePicker>(
        options_.pickOpenPath, [this](QString suggestedName) { return askSavePath(std::move(suggestedName)); });
    view::setFilePicker(filePicker_.get());
  }
}

AppRoot::~AppRoot() {
  *alive_ = false;
  if (gCurrent == this) gCurrent = nullptr;
  watches_.clear();
  // Nothing process-wide may keep pointing into what goes now.
  panel::setEmbeddedProxyService(nullptr);
  hooks_.reset();
  if (filePicker_ && view::filePicker() == filePicker_.get()) view::setFilePicker(nullptr);
  view::ViewContext::instance().detach();
  if (global_) {
    global_->hooks() = shell::AttachHooks{};
    global_->setPresenter(nullptr);
  }
  updateCheck_.reset();
  campus_.reset();
  actions_.reset();
}

QCoro::Task<std::optional<QString>> AppRoot::start() {
  const auto failure = co_await shell::startUp(*global_, options_.startup);
  if (failure) co_return failure;
  gCurrent = this;
  wireServices();
  co_await restorePanelSession();
  co_return std::nullopt;
}

QCoro::Task<> AppRoot::attach() {
  const bool first = !global_->isAttached();
  co_await global_->attach();
  if (!first) co_return;
  CommonPrint::log(
      QStringLiteral("attached: engine %1, run %2")
          .arg(actions_->core().isInitialized() ? QStringLiteral("connected") : QStringLiteral("not connected"),
               container().read(state::isStartProvider) ? QStringLiteral("on") : QStringLiteral("off")));
  reportDamagedStores();
}

void AppRoot::reportDamagedStores() {
  // A store the start could not read was kept aside and a new one started; a
  // preference store that could not be started at all is the global state's
  // question, which ends the application.
  if (!global_->preferencesOpened()) return;
  QStringList kept;
  Preferences& prefs = options_.startup.preferences ? *options_.startup.preferences : Preferences::instance();
  if (const auto p = prefs.damagedFileKeptAt()) kept << *p;
  if (const auto d = options_.database->damagedFileKeptAt()) kept << *d;
  if (kept.isEmpty()) return;
  CommonPrint::log(QStringLiteral("damaged stores kept aside: ") + kept.join(QStringLiteral(", ")), LogLevel::warning);
  // The new store is already in place; the question is only whether the damaged
  // copies kept aside may go. Confirm removes them (they may still hold the old
  // session), anything else keeps them for the user to look at.
  async::spawn([global = global_, kept]() -> QCoro::Task<> {
    const QString text = AppLocalizations::current().cacheCorrupt();
    const std::optional<bool> answer = co_await global->showMessage(text);
    if (answer != std::optional<bool>(true)) co_return;
    for (const QString& path : kept) {
      if (!QFile::remove(path))
        CommonPrint::log(QStringLiteral("removing a damaged store failed: ") + path, LogLevel::warning);
    }
  });
}

void AppRoot::wireServices() {
  auto& c = container();
  // The subscription download's User-Agent and the engine's default global-ua carry
  // the application's version.
  panel::setPackageVersion(global_->packageInfo().version);
  panel::setExtraUserAgentTag(global_->uaExtraTag);

  store_ = std::make_unique<state::StoreAction>(c);
  store_->setLastSaved(c.read(state::configProvider));
  appStateManager_ = std::make_unique<state::AppStateManager>(c, *store_);
  system_ = std::make_unique<shell::SystemAction>(
      c, *store_, *exit_,
      [this] {
        if (options_.hideWindow) options_.hideWindow();
      },
      [this] {
        if (options_.updateTray) options_.updateTray();
      });

  actions::AppActions::Options o;
  o.coreExecutable = options_.coreExecutable;
  o.socketBaseDir = options_.socketBaseDir;
  o.database = options_.database;
  o.system = system_.get();
  o.store = store_.get();
  o.saveLogs = [this](QByteArray bytes, QString name) { return saveFile(std::move(bytes), std::move(name)); };
  o.systemVersion = [this] { return container().read(state::versionProvider); };
  actions_ = std::make_unique<actions::AppActions>(c, std::move(o));
  // The engine's global-ua when the user set none: the subscription agent, which
  // carries the version (and the remote configuration's agent when it names one).
  actions_->setup().setDefaultUserAgent([] { return panel::Request::instance().subscriptionUserAgent(); });

  exit_->setSteps({});
  auto& steps = exit_->steps();
  steps.tray = [this]() -> QCoro::Task<> {
    if (options_.disposeTray) options_.disposeTray();
    co_return;
  };
  steps.beforeQuit = [this]() -> QCoro::Task<> { co_await store_->savePreferences(); };
  actions_->installInto(*global_, *exit_);

  auto& hooks = global_->hooks();
  hooks.updateTray = [this] {
    if (options_.updateTray) options_.updateTray();
  };
  hooks.autoLaunch = [this](bool on) {
    if (options_.autoLaunch) options_.autoLaunch(on);
  };
  hooks.showWindow = [this](bool visible) {
    if (options_.showWindow) options_.showWindow(visible);
  };
  hooks.exitApp = [this] { exit_->requestExit(); };

  updateCheck_ = std::make_unique<actions::UpdateCheck>(actions_->env(), *global_);
  hooks.scheduleUpdateCheck = [this] { updateCheck_->scheduleAutoCheckUpdateAfterUiReady(); };

  // The current Wi-Fi name, which the excluded networks suspend the engine on, as
  // NetworkManager reports it on the system bus.
  wifiSsid_ = std::make_unique<actions::WifiSsidManager>(QDBusConnection::systemBus());
  watches_.push_back(actions::bindWifiSsid(c, *wifiSsid_));
  wifiSsid_->start();

  wireEngine();
  wirePanelSession();
  wireViews();

  // The interface language follows the setting while the application runs.
  watches_.push_back(c.cell(state::appSettingProvider)
                         .select([](const AppSettingProps& p) { return p.locale; },
                                 [](const std::optional<QString>& locale) {
                                   if (auto id = Utils::getLocaleForString(locale))
                                     AppLocalizations::load(*id);
                                   else
                                     AppLocalizations::loadPlatform();
                                 }));
}

void AppRoot::wireEngine() {
  auto& controller = actions_->manager().controller();
  // The embedded proxy runs on the real engine; the engine is started when needed,
  // and handed back with the user's profile when the proxy goes off.
  engine::ControllerEmbeddedEngine::Hooks engineHooks;
  engineHooks.isRunning = [this] { return actions_->manager().process().isRunning(); };
  engineHooks.ensureRunning = [this]() -> QCoro::Task<bool> {
    co_await actions_->connectEngine();
    co_return actions_->core().isInitialized();
  };
  engineHooks.applyUserProfile = [this]() -> QCoro::Task<> { co_await actions_->setup().applyProfile(true, true); };
  engineHooks.stop = [this]() -> QCoro::Task<> {
    co_await actions_->manager().process().stop();
    container().set(state::coreStatusProvider, CoreStatus::disconnected);
  };
  embeddedEngine_ = std::make_unique<engine::ControllerEmbeddedEngine>(controller, std::move(engineHooks));
  embeddedProxy_ = std::make_unique<engine::EngineEmbeddedProxy>(*embeddedEngine_);
  panel::setEmbeddedProxyService(embeddedProxy_.get());
  // Every load of the user's configuration replaces the fall-back one.
  auto& env = actions_->env();
  env.setLastSetupState = [this, recorded = std::move(env.setLastSetupState)](SetupState s) {
    if (recorded) recorded(std::move(s));
    if (embeddedProxy_) embeddedProxy_->userConfigurationLoaded();
  };
  panel::KorvelHttpOverrides::install();

  campusSources_ = std::make_unique<Campus>(*this);
  campus_ = std::make_unique<engine::CampusNetwork>(container(), *campusSources_);
  actions_->setCampus(campus_.get());
}

void AppRoot::wirePanelSession() {
  auto& c = container();
  panel::installPanelSessionHooks(c);
  auto& h = hooks_->session;
  h.isResumed = [&c]() -> std::optional<bool> {
    const auto state = c.read(actions::appLifecycleStateProvider);
    if (!state) return std::nullopt;
    return *state == actions::AppLifecycleState::resumed;
  };
  h.profileIds = [&c] {
    std::vector<QString> ids;
    for (const auto& p : c.read(state::profilesProvider)) ids.push_back(QString::number(p.id));
    return ids;
  };
  h.deleteProfile = [this](QString id) -> QCoro::Task<> {
    co_await actions_->profiles().deleteProfile(id.toLongLong());
  };
  // Stays until the user closes it: the sign-in page opens beneath it at once.
  h.tellSessionEnded = [this](const QString& text) {
    if (!options_.presenter) {
      global_->showNotifier(text);
      return;
    }
    shell::NoticeRequest notice;
    notice.text = text;
    notice.sticky = true;
    notice.error = true;
    async::spawn(
        [presenter = options_.presenter, notice]() -> QCoro::Task<> { co_await presenter->showNotice(notice); });
  };
  h.showLogin = [this] { global_->navigator().replaceAll(shell::routes::login); };
  h.resetDashboardFlags = [] { dashboard::resetDashboardFlags(); };
}

void AppRoot::wireViews() {
  auto& c = container();
  // The views of every module reach the application through the view context.
  view::ViewBindings views;
  views.container = &c;
  views.actions = actions_.get();
  views.updateCheck = updateCheck_.get();
  views.navigator = &global_->navigator();
  views.presenter = options_.presenter;
  views.notify = [this](const QString& text) { global_->showNotifier(text); };
  view::ViewContext::instance().attach(std::move(views));
  // The account page and the subscription card buy a traffic reset through the shop.
  view::ViewContext::instance().actions()->setTrafficResetPurchase(
      [](QObject* from, qint64 planId) { return shop::startResetTrafficPurchase(from, planId); });
  // The gate's warm-up joins the availability check and renewal that start() began.
  hooks_->gate.startupChecks = [this] { return startupChecksDone(); };
  hooks_->gate.sessionRestored = [this] { return startupChecks_.has_value(); };
  hooks_->currency.hasToken = [] {
    const auto token = panel::ApiService::instance().token();
    return token && !token->isEmpty();
  };
  hooks_->currency.fetchWithdrawConfig = [] { return panel::ApiService::instance().fetchWithdrawConfig(); };
  auto& refresh = hooks_->refresh;
  refresh.refreshCurrency = [&c] { return panel::CurrencySymbolState::refresh(c); };
  refresh.restoreCurrencyFromCache = [&c] { return panel::CurrencySymbolState::restoreFromCache(c); };
  // The badges of unpaid orders and open tickets follow the panel refresh.
  refresh.refreshUserStatistics = [&c] { return support::refreshUserStatistics(c); };
  hooks_->session.clearCurrencySymbol = [&c] { return panel::CurrencySymbolState::clear(c); };
  // The next account's web pages (payments, chat) must not find this one's cookies.
  hooks_->session.clearWebData = [] { web::clearWebData(); };
  hooks_->session.clearChatState = [] { return support::ChatSession::clearKeptState(); };
  // A QR code is saved where the platform's save dialog says, suggested in downloads.
  hooks_->qrSave.askSavePath = [this](QString suggestedName) { return askSavePath(std::move(suggestedName)); };
  hooks_->loginCompletion.updateTray = [this] {
    if (options_.updateTray) options_.updateTray();
  };
}

QCoro::Task<> AppRoot::restorePanelSession() {
  // The start order of the panel client: the cached remote configuration, the saved
  // API base and token; then, in the background, the availability check and the
  // start-up re-login.
  auto& config = panel::ConfigService::instance();
  auto& api = panel::ApiService::instance();
  co_await config.loadCachedRemoteConfig();
  container().set(actions::remoteConfigProvider, config.currentConfig());
  co_await api.loadSavedApiBaseUrl();
  co_await api.loadSavedToken();
  CommonPrint::log(QStringLiteral("panel session restored: remote configuration %1, API base %2, token %3")
                       .arg(config.currentConfig() ? QStringLiteral("cached") : QStringLiteral("none"),
                            api.apiBaseUrl() ? QStringLiteral("saved") : QStringLiteral("none"),
                            api.token() ? QStringLiteral("held") : QStringLiteral("none")));
  startupChecks_ = async::share(panelStartupChecks());
}

QCoro::Task<> AppRoot::startupChecksDone() {
  if (!startupChecks_) co_return;
  auto checks = *startupChecks_;
  co_await checks;
}

QCoro::Task<> AppRoot::panelStartupChecks() {
  auto alive = alive_;
  const bool available = co_await panel::ConfigService::instance().checkAvailability();
  if (!*alive) co_return;
  CommonPrint::log(QStringLiteral("panel availability: ") +
                   (available ? QStringLiteral("ok") : QStringLiteral("failed")));
  if (!available || !panel::ApiService::instance().token()) co_return;
  co_await panel::ApiService::instance().refreshTokenOnAppStartup();
}

QString AppRoot::defaultSaveFolder() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return dir.isEmpty() ? QDir::homePath() : dir;
}

QCoro::Task<std::optional<QString>> AppRoot::askSavePath(QString suggestedName) {
  if (!options_.pickSavePath) co_return std::nullopt;
  co_return co_await options_.pickSavePath(defaultSaveFolder() + u'/' + suggestedName);
}

QCoro::Task<bool> AppRoot::saveFile(QByteArray bytes, QString suggestedName) {
  const auto path = co_await askSavePath(std::move(suggestedName));
  if (!path || path->isEmpty()) co_return false;
  QFile f(*path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error(f.errorString().toStdString());
  co_return true;
}

void AppRoot::handleTrayEntry(const QString& id) {
  auto& c = container();
  if (id == QStringLiteral("show")) {
    if (options_.showWindow) options_.showWindow(true);
  } else if (id == QStringLiteral("exit")) {
    exit_->requestExit();
  } else if (id.startsWith(QStringLiteral("mode:"))) {
    if (const auto mode = enumFromName<Mode>(id.mid(5).toStdString())) {
      auto* setup = &actions_->setup();
      const Mode m = *mode;
      async::spawn([setup, m]() -> QCoro::Task<> { co_await setup->changeMode(m); });
    }
  } else if (id == QStringLiteral("systemProxy")) {
    actions_->system().updateSystemProxy();
  } else if (id == QStringLiteral("tun")) {
    c.update(state::patchClashConfigProvider, [](ClashConfig p) {
      p.tun.enable = !p.tun.enable;
      return p;
    });
  } else if (id == QStringLiteral("autoLaunch")) {
    c.update(state::appSettingProvider, [](AppSettingProps p) {
      p.autoLaunch = !p.autoLaunch;
      return p;
    });
  }
}

}  // namespace qor::app
