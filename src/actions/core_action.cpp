/*
 * Brings the engine process up and tracks whether it is ready, with the progress of a restart
 * published in coreStatusProvider. A restart replaces the process, then initCore() hands it its
 * parameters, and the recorded process revision marks it as initialised. Two single-flight guards,
 * one for restarts and one for initialisations, let overlapping callers share one run.
 */
#include "actions/core_action.h"

#include "actions/proxies_action.h"
#include "base/clock.h"
#include "common/print.h"
#include "engine/core_controller.h"
#include "engine/core_process.h"
#include "state/cells/app_state_cells.h"

namespace qor::actions {

bool ManagedEngineProcess::isRunning() const { return process_.isRunning(); }
int ManagedEngineProcess::revision() const { return process_.revision(); }
QCoro::Task<> ManagedEngineProcess::restart() { co_await process_.restart(); }

CoreAction::CoreAction(ActionEnv& env, EngineProcess& process, std::function<InitParams()> initArguments)
    : env_(env), process_(process), initArguments_(std::move(initArguments)) {}

// Readiness is tied to one process: with revision 3 initialised, a restart to revision 4 makes
// this false until doInit() records 4.
bool CoreAction::isInitialized() const { return process_.isRunning() && initializedRevision_ == process_.revision(); }

QCoro::Task<bool> CoreAction::tryStartCore() {
  if (process_.isRunning() || isRestarting()) co_return false;
  const std::int64_t now = clock().elapsedMillis();
  if (lastStartAt_ && now - *lastStartAt_ < kStartIntervalMs) co_return false;
  // Stamped before the await, so a failed attempt uses up the interval too: after a start at 10000
  // ms, a call at 13999 is refused and one at 14000 may go ahead.
  lastStartAt_ = now;
  co_await restartCore();
  co_return true;
}

QCoro::Task<bool> CoreAction::restartCore(bool force) {
  ++restartRequests_;
  if (force) CommonPrint::log(QStringLiteral("restart core (forced)"));
  co_return co_await restartFlight_.run([this]() { return doRestart(); });
}

QCoro::Task<bool> CoreAction::doRestart() {
  env_.container.set(state::coreStatusProvider, CoreStatus::connecting);
  QString failure;
  try {
    co_await process_.restart();
    co_await initCore();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  // initCore() can return without throwing and without success, when there is no controller or the
  // engine answers false, so the outcome is checked again here.
  if (!failure.isEmpty() || !isInitialized()) {
    if (failure.isEmpty()) failure = QStringLiteral("core not initialized");
    CommonPrint::log(QStringLiteral("restart core failed: ") + failure, LogLevel::warning);
    env_.container.set(state::coreStatusProvider, CoreStatus::disconnected);
    env_.notice(failure);
    co_return false;
  }
  env_.container.set(state::coreStatusProvider, CoreStatus::connected);
  co_return true;
}

QCoro::Task<> CoreAction::initCore() {
  if (isInitialized()) {
    if (proxies_) co_await proxies_->updateGroups();
    co_return;
  }
  if (!env_.core) co_return;
  co_await initFlight_.run([this]() { return doInit(); });
}

QCoro::Task<void> CoreAction::doInit() {
  if (isInitialized()) co_return;
  // Read before the await: if the process is replaced while the call waits, the old number gets
  // recorded and the new process still counts as uninitialised.
  const int revision = process_.revision();
  // Built before the await: this compiler can destroy an argument temporary of an
  // awaited call twice, and these arguments share the home path's text.
  InitParams params;
  if (initArguments_) params = initArguments_();
  const bool ok = co_await env_.core->initCore(std::move(params));
  CommonPrint::log(QStringLiteral("init result: ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
  if (!ok) co_return;
  initializedRevision_ = revision;
  if (onInitialized_) onInitialized_();
}

}  // namespace qor::actions
