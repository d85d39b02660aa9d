/*
 * Builds the action objects, binds them to each other and connects them to the cells, the engine
 * process and the shell. The constructor creates everything, registers the profile sink and
 * subscribes; installInto then supplies the reporting, update-task and exit functions and launches
 * start(). Setting changes travel from the cells into debounced applies or group refreshes, while
 * engine losses and restarts arrive as process signals. closing_ is shared by those signal
 * handlers and the shutdown path, and once it is set neither a crash nor a start is acted on. Most
 * callbacks hold `this`, so the object has to outlive the work it spawns.
 */
#include "actions/app_actions_install.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "base/deployment.h"
#include "common/app_path.h"
#include "common/print.h"
#include "engine/campus.h"
#include "engine/config/config_setup.h"
#include "engine/config/profile_check.h"
#include "engine/core_controller.h"
#include "engine/core_manager.h"
#include "engine/core_process.h"
#include "engine/core_state_adapter.h"
#include "engine/system/authorize_core.h"
#include "engine/system/proxy_cells.h"
#include "engine/system/proxy_manager.h"
#include "panel/config_service.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "panel/request.h"
#include "shell/exit_coordinator.h"
#include "shell/global_state.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/profile_files.h"

namespace qor::actions {

namespace {

// The engine's configuration check as the profile files need it.
class EngineValidator final : public ConfigValidator {
 public:
  explicit EngineValidator(engine::CoreController& core) : core_(core) {}
  QCoro::Task<ConfigValidation> validateConfigBytes(QByteArray plain) override {
    // An empty text from the engine means the configuration is valid; any other text becomes the
    // failure's message.
    const QString error = co_await core_.validateConfigBytes(std::move(plain));
    co_return error.isEmpty() ? ConfigValidation::ok() : ConfigValidation::failed(error);
  }

 private:
  engine::CoreController& core_;
};

// The faults the user can be told about in words of their own are looked for first,
// on a worker (a profile can be megabytes): such a profile is refused before the
// engine is sent it. What passes goes to the engine's own check.
class CheckedValidator final : public ConfigValidator {
 public:
  explicit CheckedValidator(engine::CoreController& core) : engine_(core) {}
  QCoro::Task<ConfigValidation> validateConfigBytes(QByteArray plain) override {
    // The worker and the engine check read the same constant buffer. The worker's own share keeps
    // the bytes alive for as long as it runs.
    auto shared = std::make_shared<const QByteArray>(std::move(plain));
    QFuture<std::optional<engine::ProfileFault>> checked =
        QtConcurrent::run([shared] { return engine::profileFault(*shared); });
    const std::optional<engine::ProfileFault> fault = co_await checked;
    // A known fault leaves as an exception, not as a failed ConfigValidation, so callers have to
    // expect both ways of refusal.
    if (fault) throw panel::ProfileRefusal(engine::refusalText(*fault));
    co_return co_await engine_.validateConfigBytes(*shared);
  }

 private:
  EngineValidator engine_;
};

// Whether a profile is due for its automatic update.
bool dueForUpdate(const Profile& p, std::int64_t nowMs) {
  // The subscription profile is never picked here, whatever its autoUpdate flag says, and neither
  // is a profile without a URL.
  if (p.id == kSubscriptionProfileId || !p.autoUpdate || p.url.isEmpty()) return false;
  // A profile that has never been updated is due at once.
  if (!p.lastUpdateDate) return true;
  const auto durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(p.autoUpdateDuration).count();
  // The limit itself counts as due: last updated at 1,000,000 ms with an interval of 3,600 s, a
  // profile is due from 4,600,000 ms on.
  return p.lastUpdateDate->toMSecsSinceEpoch() + durationMs <= nowMs;
}

}  // namespace

// What the panel client needs of the profiles and the engine.
class AppActions::Sink final : public panel::ProfileSink {
 public:
  // The validator takes the controller out of manager_, so a Sink can only be made once the
  // manager exists.
  explicit Sink(AppActions& a) : a_(a), validator_(a.manager_->controller()) {}
  std::vector<Profile> profiles() const override { return a_.env_.container.read(state::profilesProvider); }
  std::optional<qint64> currentProfileId() const override {
    return a_.env_.container.read(state::currentProfileIdProvider);
  }
  void setCurrentProfileId(std::optional<qint64> id) override {
    a_.env_.container.set(state::currentProfileIdProvider, id);
  }
  QCoro::Task<> putProfile(Profile profile) override { co_await a_.profiles_->putProfile(std::move(profile)); }
  QCoro::Task<> deleteProfile(qint64 id) override { co_await a_.profiles_->deleteProfile(id); }
  QCoro::Task<> repairCustomProxyGroupsAfterUpdate(qint64 id) override {
    co_await a_.profiles_->repairCustomProxyGroupsAfterUpdate(id);
  }
  // The throwing variant is used so that the reason of a failed apply reaches the panel client.
  QCoro::Task<bool> applyProfile(bool force, bool silence) override {
    co_return co_await a_.setup_->applyProfileOrThrow(force, silence);
  }
  QCoro::Task<Profile> updateProfile(Profile profile) override {
    // The ProfileFiles object lives in the coroutine frame and so lasts through the await. The
    // updated profile is only returned; storing it is left to a separate putProfile.
    ProfileFiles files(validator_, panel::Request::instance());
    co_return co_await files.update(std::move(profile));
  }
  // Not part of the sink interface: the constructor's missing-profile callback uses it. An empty
  // result means that nothing was updated.
  QCoro::Task<std::optional<Profile>> updateWhenFileMissing(Profile profile) {
    ProfileFiles files(validator_, panel::Request::instance());
    co_return co_await files.checkAndUpdateAndCopy(std::move(profile));
  }
  bool isInitialized() const override { return a_.core_->isInitialized(); }
  // Goes through connectEngine and not initCore directly, so a process that is not running is
  // started first.
  QCoro::Task<> initCore() override { co_await a_.connectEngine(); }
  QCoro::Task<> updateGroups(int maxAttempts) override { co_await a_.proxies_->updateGroups(maxAttempts); }
  std::vector<Group> groups() const override { return a_.env_.container.read(state::groupsProvider); }
  std::vector<Group> currentGroups() const override { return a_.env_.container.read(currentGroupsStateProvider).value; }
  QCoro::Task<bool> refreshCampusHostsIfEnabled() override {
    // campus_ is looked up at each call, so a campus set after construction is found; until then
    // the answer is false.
    if (!a_.campus_) co_return false;
    co_return co_await a_.campus_->refreshHostsIfEnabled();
  }
  QCoro::Task<> delayTest(std::vector<Proxy> proxies, std::optional<QString> testUrl) override {
    co_await a_.proxies_->delayTest(std::move(proxies), std::move(testUrl));
  }

 private:
  AppActions& a_;
  CheckedValidator validator_;
};

AppActions::AppActions(state::Container& container, Options options, QObject* parent)
    : QObject(parent), env_(container), options_(std::move(options)) {
  // The members are declared in the order they are built here. They are destroyed in reverse, so
  // an object outlives those made later that hold a reference to it. Keep both orders alike when
  // adding one.
  manager_ = std::make_unique<engine::CoreManager>(options_.coreExecutable, options_.socketBaseDir);
  auto& controller = manager_->controller();
  env_.core = &controller;
  env_.database = options_.database;
  process_ = std::make_unique<ManagedEngineProcess>(manager_->process());
  configEngine_ = std::make_unique<engine::ControllerConfigEngine>(controller);
  configSetup_ = std::make_unique<engine::ConfigSetup>(*configEngine_);
  profiles_ = std::make_unique<ProfilesAction>(env_);
  proxies_ = std::make_unique<ProxiesAction>(env_, *profiles_);
  auto systemVersion = options_.systemVersion;
  // Evaluated anew whenever the arguments are asked for. Without a systemVersion function the
  // version is 0.
  auto initArguments = [systemVersion] { return InitParams{AppPath::home(), systemVersion ? systemVersion() : 0}; };
  controller.setInitArguments(initArguments);
  core_ = std::make_unique<CoreAction>(env_, *process_, initArguments);
  core_->setProxies(proxies_.get());
  // applyOpenLogs does nothing before initialisation, so a log setting made earlier takes effect
  // through this callback.
  core_->setOnInitialized([this] { applyOpenLogs(); });
  common_ = std::make_unique<CommonAction>(env_);
  setup_ = std::make_unique<SetupAction>(env_, *core_, *proxies_, *common_, configSetup_.get());
  setup_->setAuthorizeCore([]() -> QCoro::Task<AuthorizeCode> {
    engine::CoreAuthorizer authorizer(engine::commandRunner(),
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/QorCore"),
                                      deploymentText("engineSystem.coreSha256"));
    co_return co_await authorizer.authorizeCore();
  });
  // profiles_ is built before setup_, so its way to stop the run is handed over afterwards. The
  // lambda looks setup_ up when called.
  profiles_->setStop([this]() -> QCoro::Task<> { co_await setup_->updateStatus(false); });
  system_ = std::make_unique<SystemAction>(env_, options_.system);
  store_ = std::make_unique<StoreAction>(env_, options_.store, system_.get());
  logs_ = std::make_unique<LogsAction>(env_, options_.saveLogs);
  geo_ = std::make_unique<GeoResourceAction>(env_, *setup_);
  networkDetection_ =
      std::make_unique<NetworkDetection>(env_, options_.ipCheck ? options_.ipCheck : deploymentIpCheck());
  connectivity_ = std::make_unique<ConnectivityWatch>(
      container, options_.reachability ? options_.reachability() : systemReachability(), localIpAddress);

  engine::CoreStateAdapter::Hooks hooks;
  // Goes through env_.notice at call time, so the notifier that installInto sets later is picked
  // up; before that the texts are dropped.
  hooks.notify = [this](const QString& text) { env_.notice(text); };
  // The debounced call lets several providers that load close together share one refresh of the
  // groups.
  hooks.providerLoaded = [this](const QString&) { proxies_->updateGroupsDebounce(); };
  adapter_ = std::make_unique<engine::CoreStateAdapter>(container, hooks);
  adapter_->attach(*manager_);
  proxyManager_ = std::make_unique<engine::ProxyManager>(engine::systemProxyDriver(), engine::SystemProxyMarker());

  sink_ = std::make_unique<Sink>(*this);
  // The panel client gets a plain pointer; sink_ keeps the ownership and the destructor withdraws
  // the pointer.
  panel::setProfileSink(sink_.get());
  setup_->setMissingProfileUpdate([this](Profile profile) -> QCoro::Task<bool> {
    const std::optional<Profile> updated = co_await sink_->updateWhenFileMissing(std::move(profile));
    if (!updated) co_return false;
    // The updated record is stored before true is returned, so the caller goes on with a profile
    // that is already in place.
    co_await profiles_->putProfile(*updated);
    co_return true;
  });
  // The listeners come after all the actions because their callbacks dereference them without a
  // check.
  watchCells();
  followEngine();
  if (env_.database) storeWatches_ = keepStoresInStep(container, *env_.database);
}

AppActions::~AppActions() {
  // The sink is withdrawn first, as the pointer would dangle once sink_ is destroyed. The watches
  // are then dropped while the actions they call still exist.
  panel::setProfileSink(nullptr);
  storeWatches_.clear();
  watches_.clear();
}

void AppActions::watchCells() {
  auto& c = env_.container;
  watches_.push_back(c.watch(updateParamsProvider, [this](const UpdateParams&) { setup_->updateConfigDebounce(); }));
  watches_.push_back(c.watch(effectiveTestUrlProvider, [this](const QString& url) {
    // The URL is captured by value because the coroutine may go on after the listener has
    // returned.
    async::spawn([this, url]() -> QCoro::Task<> { co_await proxies_->onEffectiveTestUrlChanged(url); });
  }));
  // The Wi-Fi rule suspends the engine's part in the system proxy and the panel's
  // proxy answer.
  c.set(state::suspendProvider, c.read(wifiSuspendsProvider));
  watches_.push_back(c.watch(wifiSuspendsProvider, [&c](bool on) { c.set(state::suspendProvider, on); }));
  // The network check follows the check counter while the dashboard shows it.
  auto checkNetwork = [this] {
    auto& c = env_.container;
    // A request that comes before initialisation is skipped here; the listener on initProvider
    // below makes up for it when the flag turns true.
    if (!c.read(state::initProvider)) return;
    const auto widgets = c.read(state::appSettingProvider).dashboardWidgets;
    if (std::find(widgets.begin(), widgets.end(), DashboardWidget::networkDetection) == widgets.end()) return;
    networkDetection_->startCheck();
  };
  watches_.push_back(c.watch(checkIpNumProvider, [checkNetwork](int) { checkNetwork(); }));
  watches_.push_back(c.watch(state::initProvider, [checkNetwork](bool) { checkNetwork(); }));
  watches_.push_back(c.watch(state::sortNumProvider, [this](int) { proxies_->updateGroupsDebounce(); }));
  // Only a change of sortType refreshes the groups; other changes to the proxies' style do not
  // reach the callback.
  watches_.push_back(c.cell(state::proxiesStyleSettingProvider)
                         .select([](const ProxiesStyleProps& p) { return p.sortType; },
                                 [this](const ProxiesSortType&) { proxies_->updateGroupsDebounce(); }));
  watches_.push_back(
      c.cell(state::appSettingProvider)
          .select([](const AppSettingProps& p) { return p.openLogs; }, [this](const bool&) { applyOpenLogs(); }));

  auto& config = panel::ConfigService::instance();
  // The cell is seeded with the current configuration, and the signal below replaces it from then
  // on.
  c.set(remoteConfigProvider, config.currentConfig());
  connect(&config, &panel::ConfigService::configNotifier, this, [this](std::shared_ptr<const RemoteConfig> next) {
    // The old configuration has to be read before the cell is overwritten, or there would be
    // nothing to compare with.
    const auto previous = env_.container.read(remoteConfigProvider);
    env_.container.set(remoteConfigProvider, next);
    const QString before = previous ? previous->subscribeUa : QString();
    const QString after = next ? next->subscribeUa : QString();
    // A missing configuration counts as an empty subscribeUa: going from none to one with an empty
    // text applies nothing, going from "a" to "b" applies the profile again. Before initialisation
    // only the cell changes.
    if (before != after && env_.container.read(state::initProvider)) setup_->applyProfileDebounce(true);
  });
}

void AppActions::applyOpenLogs() {
  if (!core_->isInitialized()) return;
  if (env_.container.read(state::appSettingProvider).openLogs)
    manager_->controller().startLog();
  else
    manager_->controller().stopLog();
}

void AppActions::followEngine() {
  auto& process = manager_->process();
  // A process that ends without being asked to: the run ends at once so that the
  // system proxy never points at a port nobody serves.
  connect(&process, &engine::CoreProcess::crashed, this, [this](const QString& cause) {
    // closeEngine ends the process on purpose, so its end is not reported as a loss.
    if (closing_) return;
    setup_->endRunAfterEngineLoss(cause);
  });
  // The lifecycle brings a lost engine back on its own; it is then initialised and
  // given the current profile again, ready for the next connect.
  connect(&process, &engine::CoreProcess::started, this, [this](int) {
    // A start that belongs to a restart by core_ is left to that restart, so the engine is not
    // initialised from two places.
    if (closing_ || core_->isRestarting()) return;
    // A counter and not a flag, since starts can overlap: after two of them it stands at 2, and
    // the first to finish leaves 1, still restoring. It rises before the spawn so that
    // isRestoringEngine is true at once.
    ++restoring_;
    async::spawn([this]() -> QCoro::Task<> {
      co_await core_->initCore();
      // closing_ is tested again because shutdown may have begun while initCore was awaited.
      if (!closing_ && core_->isInitialized()) co_await setup_->applyProfile(true, true);
      --restoring_;
    });
  });
}

QCoro::Task<> AppActions::start() {
  // Awaited before the binding, so the clean-up is over by the time cell changes can drive the
  // proxy manager.
  co_await proxyManager_->recoverStaleMarker();
  // The subscriptions join watches_ and end with the others in the destructor.
  for (auto& s : engine::bindProxyManager(env_.container, *proxyManager_)) watches_.push_back(std::move(s));
}

QCoro::Task<> AppActions::connectEngine() {
  if (!process_->isRunning()) {
    co_await core_->restartCore();
    co_return;
  }
  co_await core_->initCore();
}

QCoro::Task<> AppActions::closeEngine() {
  // Stopping the engine on purpose is not a crash; closing twice is closing once.
  if (closing_) co_return;
  // Set before the await, so the crash handler already sees it when the process ends and a second
  // call returns at the top.
  closing_ = true;
  co_await manager_->process().close();
}

QCoro::Task<> AppActions::autoUpdateProfiles() {
  // Read once, so every profile in this round is measured against the same moment, however long
  // the downloads take.
  const std::int64_t now = clock().nowMillis();
  EngineValidator validator(manager_->controller());
  ProfileFiles files(validator, panel::Request::instance());
  for (const auto& p : env_.container.read(state::profilesProvider)) {
    if (!dueForUpdate(p, now)) continue;
    // The try block sits inside the loop: one profile that fails is logged and the rest still get
    // their turn.
    try {
      Profile updated = co_await files.update(p);
      co_await profiles_->putProfile(updated);
      // The current id is read after the awaits, as the user may have switched profiles during the
      // download. Other profiles are only stored.
      if (env_.container.read(state::currentProfileIdProvider) == p.id) setup_->applyProfileDebounce(false);
    } catch (const std::exception& e) {
      CommonPrint::log(QStringLiteral("auto update profile failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
  }
  // Reached after failed updates too, so a bad round does not end the cycle.
  scheduleProfileAutoUpdate(kProfileAutoUpdateMs);
}

void AppActions::scheduleProfileAutoUpdate(std::int64_t delayMs) {
  // Each firing runs one round, and the round itself arms the next, so a slow round is not
  // overtaken by another.
  autoUpdate_.start(
      delayMs, [this] { async::spawn([this]() -> QCoro::Task<> { co_await autoUpdateProfiles(); }); }, false);
}

void AppActions::installInto(shell::GlobalState& global, shell::ExitCoordinator& exit) {
  auto& c = env_.container;
  // The functions below keep a reference to `global`, so it has to stay alive as long as env_ may
  // call them.
  env_.notify = [&global](const QString& text) { global.showNotifier(text); };
  env_.startUpdateTasks = [&global](std::vector<std::function<void()>> tasks) {
    global.startUpdateTasks(std::move(tasks));
  };
  env_.stopUpdateTasks = [&global] { global.stopUpdateTasks(); };
  env_.lastSetupState = [&global] { return global.lastSetupState(); };
  env_.setLastSetupState = [&global](SetupState s) { global.setLastSetupState(std::move(s)); };

  auto& hooks = global.hooks();
  hooks.restorePanelCache = [&c]() -> QCoro::Task<> { co_await panel::PanelAction::restorePanelCache(c); };
  // Spawned and not awaited, so start-up does not wait for the panel's answer.
  hooks.startPanelRefresh = [&c] {
    async::spawn([&c]() -> QCoro::Task<> { co_await panel::PanelAction::refreshPanelDataSilently(c, false, true); });
  };
  hooks.removeDuplicateProfiles = [this]() -> QCoro::Task<> {
    co_await profiles_->removeDuplicateSubscriptionProfiles();
  };
  hooks.connectEngine = [this]() -> QCoro::Task<> {
    // The network is followed from the first attach on, after the first frame.
    connectivity_->start();
    co_await connectEngine();
  };
  hooks.initStatus = [this]() -> QCoro::Task<> { co_await setup_->initStatus(); };
  hooks.startProfileAutoUpdate = [this](std::int64_t delayMs) {
    // The first run after start-up, then every 1200 s from the end of each run.
    scheduleProfileAutoUpdate(delayMs > 0 ? delayMs : kProfileAutoUpdateMs);
  };

  auto& steps = exit.steps();
  steps.stopProxyAndFlushDns = [this]() -> QCoro::Task<> { co_await proxyManager_->stopProxyAndFlushDns(); };
  steps.restoreDns = [this]() -> QCoro::Task<> { co_await proxyManager_->restoreDns(); };
  // The step already installed is copied before it is replaced. It runs first and the engine is
  // closed after it; assigning without this copy would lose it.
  auto before = steps.beforeQuit;
  steps.beforeQuit = [this, before]() -> QCoro::Task<> {
    if (before) co_await before();
    co_await closeEngine();
  };
  // Only launched here: installInto may return before the stale marker is dealt with and the proxy
  // manager is bound.
  async::spawn([this]() -> QCoro::Task<> { co_await start(); });
}

}  // namespace qor::actions
