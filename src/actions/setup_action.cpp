/*
 * Starts and stops a run, applies the current profile to the engine and sends it the running
 * settings. updateStatus leads: it has the engine brought up, applies the profile and opens the
 * listener, in an order that depends on whether the engine was just started. A status token tells
 * an older start or stop that a newer call has replaced it, while two serial queues keep listener
 * steps, and setups, from overlapping among themselves. A setup gathers its input from the cells
 * and the database and, once applied, has the groups read again.
 */
#include "actions/setup_action.h"

#include "l10n/app_localizations.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "actions/core_action.h"
#include "actions/proxies_action.h"
#include "base/clock.h"
#include "common/app_path.h"
#include "common/debouncer.h"
#include "common/print.h"
#include "engine/config/config_setup.h"
#include "engine/core_controller.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/rule_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/proxy_groups_dao.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"

namespace qor::actions {

SetupAction::SetupAction(ActionEnv& env, CoreAction& core, ProxiesAction& proxies, CommonAction& common,
                         engine::ConfigSetup* setup)
    : env_(env), core_(core), proxies_(proxies), common_(common), setup_(setup) {}

// The debounced callbacks hold this, so they are taken out of the queue before the object goes.
SetupAction::~SetupAction() {
  for (const auto tag : {FunctionTag::updateStatus, FunctionTag::applyProfile, FunctionTag::updateConfig})
    debouncer().cancel(tag);
}

bool SetupAction::isStarted() const { return env_.container.read(state::isStartProvider); }

void SetupAction::bumpCheckIp() {
  env_.container.update(checkIpNumProvider, [](int n) { return n + 1; });
}

// ---------------------------------------------------------------------------
// Start and stop

namespace {

// Whether something accepts a TCP connection on the loopback port, looked at for a
// short while: the engine may open the port a moment after it answered.
QCoro::Task<bool> acceptsConnection(quint16 port) {
  // A port that stays closed is given up after 15 attempts with 100 ms after each, about 1.5 s
  // plus the time the connects take.
  constexpr int kAttempts = 15;
  constexpr std::int64_t kPauseMs = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Polling with short sleeps leaves the event loop free to drive the socket. connectToHost
    // leaves the unconnected state at once, so meeting that state again means the attempt failed.
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
      co_await async::sleep(10);
    if (socket.state() == QAbstractSocket::ConnectedState) {
      socket.abort();
      co_return true;
    }
    co_await async::sleep(kPauseMs);
  }
  co_return false;
}

}  // namespace

// Marks the run as started only after the port check, and throws before that if the port stays
// closed. With applyWhenClosed a closed port gets one forced setup and a second look; without it
// the first look decides. With no engine the run is marked as started without a check.
QCoro::Task<> SetupAction::startListener(bool applyWhenClosed) {
  auto& c = env_.container;
  if (env_.core) {
    const int port = c.read(state::patchClashConfigProvider).mixedPort;
    // Built before the awaits, so the message names the port that is probed even if the setting
    // changes meanwhile.
    const QString closed = l10n().mixedPortNotOpen(port);
    const bool listening = co_await env_.core->startListener();
    if (!listening) throw std::runtime_error(closed.toStdString());
    // The engine answers true even when it holds no configuration and opens nothing:
    // the run counts as started only once the port takes a connection.
    bool open = port > 0 && port <= 65535;
    // A port outside 1 to 65535 counts as closed here without a probe.
    if (open) open = co_await acceptsConnection(quint16(port));
    if (!open && applyWhenClosed) {
      // A failure here (the configuration cannot be written, the engine refuses it)
      // is the cause the user reads.
      co_await applyProfileOrThrow(true, false);
      open = co_await acceptsConnection(quint16(port));
    }
    if (!open) throw std::runtime_error(closed.toStdString());
  }
  // A start repeated during a run keeps the first start time, so the run time does not jump back
  // to zero; clearRunState is what resets it.
  if (!startTime_) startTime_ = clock().nowMillis();
  c.set(state::isStartProvider, true);
  c.set(state::runTimeProvider, clock().nowMillis() - *startTime_);
  if (env_.startUpdateTasks) {
    std::vector<std::function<void()>> tasks;
    tasks.emplace_back([this] {
      // The check keeps a tick that comes after the run has ended from reading an empty start
      // time.
      if (startTime_) env_.container.set(state::runTimeProvider, clock().nowMillis() - *startTime_);
    });
    tasks.emplace_back([this] { async::spawn([this]() -> QCoro::Task<> { co_await common_.updateTraffic(); }); });
    env_.startUpdateTasks(std::move(tasks));
  }
  bumpCheckIp();
}

// Nothing is awaited here, so the run state goes in one step, and endRunAfterEngineLoss can use it
// with no engine to answer.
void SetupAction::clearRunState() {
  startTime_.reset();
  env_.container.set(state::isStartProvider, false);
  if (env_.stopUpdateTasks) env_.stopUpdateTasks();
}

QCoro::Task<> SetupAction::stopListener() {
  // Cleared before the engine is asked, so the run counts as ended even when the engine is absent
  // or fails. Such a failure is only logged, which lets updateStatus go on to its own clean-up.
  clearRunState();
  if (!env_.core || !core_.isInitialized()) co_return;
  try {
    co_await env_.core->stopListener();
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("stop listener failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
  }
}

QCoro::Task<> SetupAction::updateStatus(bool start) {
  // A start holding token 5 that is waiting while a stop takes token 6 finds 5 != 6 at its next
  // check and returns, leaving the cells to the newer call. The check is repeated after awaits
  // because another call can come in during each of them.
  const std::uint64_t token = ++statusToken_;
  auto superseded = [this, token] { return token != statusToken_; };
  auto& c = env_.container;
  if (!start) {
    // A profile apply still waiting in the debouncer would otherwise run after the stop.
    debouncer().cancel(FunctionTag::applyProfile);
    // Named before the await: this compiler mishandles capturing temporaries there.
    auto stopStep = [this]() -> QCoro::Task<> { co_await stopListener(); };
    co_await statusSerial_.run(stopStep);
    // The cells are emptied below, which would wipe what a newer start has set.
    if (superseded()) co_return;
    if (env_.core && core_.isInitialized()) {
      try {
        co_await env_.core->resetTraffic();
      } catch (const std::exception& e) {
        CommonPrint::log(QStringLiteral("reset traffic failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
      }
    }
    c.set(state::trafficsProvider, std::make_shared<FixedList<Traffic>>(AppState::kTrafficsCapacity));
    c.set(state::totalTrafficProvider, Traffic{});
    c.set(state::runTimeProvider, std::nullopt);
    bumpCheckIp();
    co_return;
  }
  // The token is checked when the step's turn comes, not when it is queued, so a start overtaken
  // while waiting opens nothing.
  auto startStep = [this, superseded]() -> QCoro::Task<> {
    if (!superseded()) co_await startListener(false);
  };
  auto startOrApplyStep = [this, superseded]() -> QCoro::Task<> {
    if (!superseded()) co_await startListener(true);
  };
  // The cause leaves the handler as text because C++ allows no co_await inside a catch block, and
  // the clean-up has to await.
  QString failure;
  try {
    const bool restarted = co_await core_.tryStartCore();
    if (superseded()) co_return;
    if (restarted || !c.read(state::initProvider)) {
      // A fresh engine knows no configuration: the profile first, the listener after.
      // The same at start-up, before the application is initialised: the engine was
      // just connected and nothing has been applied yet.
      co_await applyProfileOrThrow(true, false);
      if (superseded()) co_return;
      co_await statusSerial_.run(startStep);
    } else {
      // An engine that was already running is expected to hold a configuration, so the listener
      // opens first and the profile follows in a debounced, forced apply. If the port turns out
      // closed, startListener applies the profile itself.
      co_await statusSerial_.run(startOrApplyStep);
      if (superseded()) co_return;
      applyProfileDebounce(true);
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure.isEmpty()) co_return;
  CommonPrint::log(QStringLiteral("start failed: ") + failure, LogLevel::warning);
  // The failure is logged in either case, but only the latest call may stop the listener and show
  // the notice.
  if (superseded()) co_return;
  // Nothing is left half on: the run state goes, and the engine is told to keep its
  // port closed, so that a later load does not open it behind a "disconnected".
  auto stopStep = [this]() -> QCoro::Task<> { co_await stopListener(); };
  co_await statusSerial_.run(stopStep);
  if (superseded()) co_return;
  c.set(state::runTimeProvider, std::nullopt);
  env_.notice(l10n().startFailedWithCause(failure));
}

// ---------------------------------------------------------------------------
// Setup

QCoro::Task<SetupState> SetupAction::currentSetupState() {
  // Without a profile only the DNS part is filled. Without a database the profile's own fields are
  // filled too, but no rules, groups or script.
  auto& c = env_.container;
  SetupState s;
  const auto profile = c.read(currentProfileProvider);
  s.overrideDns = c.read(state::overrideDnsProvider);
  s.dns = c.read(state::patchClashConfigProvider).dns;
  if (!profile) co_return s;
  s.profileId = profile->id;
  if (profile->lastUpdateDate) s.profileLastUpdateDate = profile->lastUpdateDate->toMSecsSinceEpoch();
  s.overwriteType = profile->overwriteType;
  if (!env_.database) co_return s;
  // Only the data of the chosen overwrite type is loaded: a standard profile gets addedRules and
  // leaves rules, proxyGroups and script at their defaults.
  switch (profile->overwriteType) {
    case OverwriteType::standard:
      s.addedRules = co_await state::currentAddedRules(c, profile->id);
      break;
    case OverwriteType::custom:
      s.rules = co_await RulesDao(*env_.database).queryProfileCustomRules(profile->id).get();
      s.proxyGroups = co_await ProxyGroupsDao(*env_.database).query(profile->id).get();
      break;
    case OverwriteType::script:
      if (profile->scriptId) s.script = co_await ScriptsDao(*env_.database).get(*profile->scriptId).get();
      break;
  }
  co_return s;
}

// Rules, groups and script come from currentSetupState, which reads the current profile and not
// the argument, so the caller must pass the current profile.
QCoro::Task<engine::ProfileSetupInput> SetupAction::setupInput(const Profile& profile) {
  auto& c = env_.container;
  const SetupState s = co_await currentSetupState();
  engine::ProfileSetupInput in;
  in.profile = profile;
  in.patch = c.read(state::patchClashConfigProvider);
  in.network = c.read(state::networkSettingProvider);
  in.overrideDns = c.read(state::overrideDnsProvider);
  in.addedRules = s.addedRules;
  in.customGroups = s.proxyGroups;
  in.customRules = s.rules;
  if (s.script) {
    // The script text comes from the file named after the script's id; if that cannot be opened,
    // scriptText keeps its default.
    QFile f(AppPath::scriptPath(QString::number(s.script->id)));
    if (f.open(QIODevice::ReadOnly)) in.scriptText = QString::fromUtf8(f.readAll());
  }
  in.testUrl = c.read(effectiveTestUrlProvider);
  in.defaultUA = defaultUA_ ? defaultUA_() : QString();
  co_return in;
}

// True means applied or nothing to do, false means no current profile or no setup object, and
// failures come as exceptions. Unforced, the present state is compared with the last applied one
// and an unchanged state skips the setup.
QCoro::Task<bool> SetupAction::applyProfileOrThrow(bool force, bool silence) {
  if (!force) {
    const SetupState next = co_await currentSetupState();
    const auto last = env_.lastSetupState ? env_.lastSetupState() : std::nullopt;
    if (!next.needSetup(last)) co_return true;
  }
  if (!env_.container.read(currentProfileProvider)) co_return false;
  // startListener can get here from inside a statusSerial_ step, so setups need a queue of their
  // own: on a shared one the step would wait for itself.
  co_return co_await setupSerial_.run([this, silence]() { return runSetup(silence); });
}

QCoro::Task<bool> SetupAction::runSetup(bool silence) {
  // Read again, since the current profile may have changed or gone while this call waited in
  // setupSerial_.
  auto profile = env_.container.read(currentProfileProvider);
  if (!profile || !setup_) co_return false;
  if (!silence && env_.setLoading) env_.setLoading(true);
  // The destructor ends the loading mark on each way out: early return, normal end or exception. A
  // silent setup never set the mark, so it does not clear it either.
  struct EndLoading {
    ActionEnv& env;
    bool on;
    ~EndLoading() {
      if (on && env.setLoading) env.setLoading(false);
    }
  } endLoading{env_, !silence};
  // A profile whose file has gone (a store carried over from an older layout) is
  // downloaded again before it is applied. The panel's subscription profile is left
  // to the subscription sync, which owns it.
  if (profile->id != kSubscriptionProfileId && missingProfileUpdate_) {
    const bool updated = co_await missingProfileUpdate_(*profile);
    // The update may have stored a newer profile, which makes the copy in hand stale, or the
    // profile may be gone by now.
    if (updated) profile = env_.container.read(currentProfileProvider);
    if (!profile) co_return false;
  }
  // Taken before the input is gathered. If a rule or setting changes while the engine is loading,
  // the older state is the one recorded, so the next unforced apply can see the difference.
  const SetupState state = co_await currentSetupState();
  engine::ProfileSetupInput input = co_await setupInput(*profile);
  const engine::SetupReport report = co_await setup_->apply(std::move(input));
  for (const QString& notice : report.notices) env_.notice(notice);
  // Recorded only after apply has returned; when it throws, the previous state stays and the
  // failed setup is not taken as done.
  if (env_.setLastSetupState) env_.setLastSetupState(state);
  co_await proxies_.updateGroups();
  bumpCheckIp();
  co_return true;
}

// For callers that want no exception: a std::exception becomes a log line, a notice and false.
// updateStatus uses applyProfileOrThrow instead, so the cause goes into its own start failure
// notice.
QCoro::Task<bool> SetupAction::applyProfile(bool force, bool silence) {
  try {
    co_return co_await applyProfileOrThrow(force, silence);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    CommonPrint::log(QStringLiteral("applyProfile failed: ") + text, LogLevel::warning);
    env_.notice(text);
  }
  co_return false;
}

void SetupAction::applyProfileDebounce(bool force) {
  debouncer().call(FunctionTag::applyProfile,
                   [this, force] { async::spawn([this, force]() -> QCoro::Task<> { co_await applyProfile(force); }); });
}

// ---------------------------------------------------------------------------
// Mode and running settings

QCoro::Task<> SetupAction::changeMode(Mode mode) {
  auto& c = env_.container;
  c.update(state::patchClashConfigProvider, [mode](ClashConfig p) {
    p.mode = mode;
    return p;
  });
  // The mode is stored in any case; what follows only settles which member GLOBAL uses.
  if (mode != Mode::global) co_return;
  const auto group = GroupsExt::getGroup(c.read(state::groupsProvider), kGlobalGroup);
  if (!group) co_return;
  const auto before = c.read(selectedMapProvider).value(kGlobalGroup);
  QString choice = group->getCurrentSelectedName(before.value_or(QString()));
  // With nothing selected and the members DIRECT, A and B, the choice is DIRECT here, and
  // updateCurrentSelectedMap turns it into A.
  if (choice.isEmpty() && !group->all.empty()) choice = group->all.front().name;
  if (choice.isEmpty()) co_return;
  const QString used = co_await proxies_.updateCurrentSelectedMap(kGlobalGroup, choice);
  co_await proxies_.updateCurrentGroupName(kGlobalGroup);
  // The engine is switched only during a run and only when the stored choice really changed;
  // connections are not reset.
  if (isStarted() && before != used) co_await proxies_.changeProxy(kGlobalGroup, used, false);
}

void SetupAction::updateConfigDebounce() {
  debouncer().call(FunctionTag::updateConfig, [this] {
    async::spawn([this]() -> QCoro::Task<> {
      // Nothing awaits the spawned task, so errors from updateConfig have to be reported here.
      try {
        co_await updateConfig();
      } catch (const std::exception& e) {
        CommonPrint::log(QStringLiteral("updateConfig failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
        env_.notice(QString::fromUtf8(e.what()));
      }
    });
  });
}

QCoro::Task<> SetupAction::updateConfig() {
  auto& c = env_.container;
  UpdateParams params = c.read(updateParamsProvider);
  if (!co_await requestAdmin(params.tun.enable)) co_return;
  // Read again because requestAdmin may just have changed it. params is a local copy, so the
  // engine can get TUN off while the user's setting stays on.
  params.tun.enable =
      params.tun.enable && c.read(state::authorizedTunEnableProvider) == TunAuthorizationState::authorized;
  QString error;
  // The external controller never listens without the run's secret.
  const QString secret = engine::ConfigSetup::controllerSecret();
  if (env_.core && core_.isInitialized()) error = co_await env_.core->updateConfig(params, secret);
  bumpCheckIp();
  // The engine reports a refusal as text; throwing it gives callers one way to handle failures.
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

QCoro::Task<bool> SetupAction::requestAdmin(bool tun) {
  auto& c = env_.container;
  if (!tun || c.read(state::authorizedTunEnableProvider) != TunAuthorizationState::none) co_return true;
  // Set before the await, so a second call arriving while authorisation is under way does not ask
  // again; it goes on with TUN off.
  c.set(state::authorizedTunEnableProvider, TunAuthorizationState::unauthorized);
  // Starting from error means that without an authorizeCore_ callback TUN stays unauthorised and
  // the user gets the notice.
  AuthorizeCode code = AuthorizeCode::error;
  if (authorizeCore_) code = co_await authorizeCore_();
  if (code == AuthorizeCode::none || code == AuthorizeCode::success)
    c.set(state::authorizedTunEnableProvider, TunAuthorizationState::authorized);
  // A refusal keeps the setting but TUN does not run: the user is told, not left with
  // a switch that shows on for a TUN that is off.
  if (code == AuthorizeCode::error) env_.notice(l10n().tunDesc());
  // Only success gives false, and updateConfig then returns before sending anything. After an
  // error it goes on and sends the other settings with TUN off.
  co_return code != AuthorizeCode::success;
}

// A start time already set, or the autoRun setting, leads to a full start. Otherwise the profile
// is applied silently, and only if its state changed, without marking a run as started.
QCoro::Task<> SetupAction::initStatus() {
  if (startTime_ || env_.container.read(state::appSettingProvider).autoRun) {
    co_await updateStatus(true);
  } else {
    co_await applyProfile(false, true);
  }
}

// Makes no engine call, since the engine is gone. A second report of the same loss finds the run
// already ended and returns, so the user gets one notice.
void SetupAction::endRunAfterEngineLoss(const QString& cause) {
  if (!isStarted()) return;
  ++statusToken_;  // whatever start or stop was under way is over
  CommonPrint::log(QStringLiteral("engine lost while running, run ended: ") + cause, LogLevel::warning);
  clearRunState();
  auto& c = env_.container;
  c.set(state::trafficsProvider, std::make_shared<FixedList<Traffic>>(AppState::kTrafficsCapacity));
  c.set(state::totalTrafficProvider, Traffic{});
  c.set(state::runTimeProvider, std::nullopt);
  bumpCheckIp();
  env_.notice(cause);
}

// The counter stays put while a local IP is held, so a known address starts no further check.
void SetupAction::tryCheckIp() {
  if (!env_.container.read(state::localIpProvider)) bumpCheckIp();
}

}  // namespace qor::actions
