/*
 * Decides whether closing the window hides it or ends the application, reading the setting at the
 * moment of closing.
 */
#include "shell/system_action.h"

#include "shell/exit_coordinator.h"
#include "state/cells/settings_cells.h"

namespace qor::shell {

SystemAction::SystemAction(state::Container& container, state::StoreAction& store, ExitCoordinator& exit,
                           std::function<void()> hideWindow, std::function<void()> updateTray)
    : container_(container),
      store_(store),
      exit_(exit),
      hideWindow_(std::move(hideWindow)),
      updateTray_(std::move(updateTray)) {}

QCoro::Task<> SystemAction::handleClose() {
  if (container_.read(state::appSettingProvider).minimizeOnExit) {
    // Awaited before hiding, so the window stays up until the save has finished; the exit
    // coordinator is not involved on this path.
    co_await store_.savePreferences();
    if (hideWindow_) hideWindow_();
    co_return;
  }
  co_await handleExit();
}

QCoro::Task<> SystemAction::handleExit() { co_await exit_.exit(); }

void SystemAction::updateTray() {
  if (updateTray_) updateTray_();
}

}  // namespace qor::shell
