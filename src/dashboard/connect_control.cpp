/*
 * Carries out presses of the connect button and the status pill. Each reads its state from the
 * container, lets a rule function decide, and acts through an ActionSink whose members may be
 * unset, hence the checks before each call. viewContextSink supplies the sink that forwards to the
 * view context.
 */
#include "dashboard/connect_control.h"

#include "actions/action_cells.h"
#include "base/async.h"
#include "common/debouncer.h"
#include "dashboard/dashboard_rules.h"
#include "l10n/app_localizations.h"
#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "view/view_context.h"

namespace qor::dashboard {

std::shared_ptr<ActionSink> viewContextSink() {
  auto sink = std::make_shared<ActionSink>();
  // Each call looks the context up when it is made: the application may have
  // detached it (a debounced start that comes due then does nothing).
  sink->updateStatus = [](bool start) { view::ViewContext::instance().actions()->updateStatus(start); };
  sink->updateSystemProxy = [] { view::ViewContext::instance().actions()->updateSystemProxy(); };
  sink->notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  sink->ask = [](shell::MessageRequest request) -> QCoro::Task<std::optional<bool>> {
    shell::QmlPresenter* presenter = view::ViewContext::instance().presenter();
    // No presenter gives the same answer as a dismissed question, so pressStatus does not restart.
    if (!presenter) co_return std::nullopt;
    const std::optional<bool> answer = co_await presenter->message(std::move(request));
    co_return answer;
  };
  sink->restartCore = [] { view::ViewContext::instance().actions()->restartCore(); };
  sink->changeMode = [](const QString& mode) { view::ViewContext::instance().actions()->changeMode(mode); };
  return sink;
}

void pressConnect(state::Container& c, const std::shared_ptr<ActionSink>& sink) {
  const bool running = c.read(state::runTimeProvider).has_value();
  const auto press = connectPress(running, c.read(actions::dashboardCanConnectProvider),
                                  c.read(state::networkSettingProvider).systemProxy);
  switch (press) {
    case ConnectPress::stop:
      // A start still waiting must not run after this stop.
      debouncer().cancel(FunctionTag::updateStatus);
      if (sink->updateStatus) sink->updateStatus(false);
      return;
    case ConnectPress::explain: {
      const QString message = c.read(panel::subscriptionStatusProvider).message;
      // The subscription status may carry no message; the general no-plan text then stands in.
      if (sink->notify) sink->notify(message.isEmpty() ? l10n().noPlan() : message);
      return;
    }
    case ConnectPress::switchProxyOnThenStart:
      // The proxy setting is switched at once; only the start below waits for the debounce.
      if (sink->updateSystemProxy) sink->updateSystemProxy();
      [[fallthrough]];
    case ConnectPress::start:
      debouncer().call(
          FunctionTag::updateStatus,
          [sink] {
            if (sink->updateStatus) sink->updateStatus(true);
          },
          kConnectDebounceMs);
      return;
  }
}

// The sink is taken by value so that the coroutine keeps it alive while the question is open. The
// container is read only before that wait.
QCoro::Task<> pressStatus(state::Container& c, std::shared_ptr<ActionSink> sink) {
  const QString key = restartPromptKey(c.read(state::coreStatusProvider));
  if (key.isEmpty() || !sink->ask) co_return;
  const auto& l = l10n();
  shell::MessageRequest request;
  request.text = l.text(key);
  request.title = l.tip();
  request.confirmText = l.confirm();
  const std::optional<bool> answer = co_await sink->ask(std::move(request));
  // Cancel and dismissal both end here without a restart.
  if (answer.value_or(false) && sink->restartCore) sink->restartCore();
}

}  // namespace qor::dashboard
