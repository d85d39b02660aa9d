#pragma once
// Closing the window and leaving the application.

#include <functional>

#include <QCoro/QCoroTask>

#include "state/cells/config_save.h"
#include "state/container.h"

namespace qor::shell {

class ExitCoordinator;

class SystemAction {
 public:
  // hideWindow hides the main window; updateTray redraws the tray.
  SystemAction(state::Container& container, state::StoreAction& store, ExitCoordinator& exit,
               std::function<void()> hideWindow, std::function<void()> updateTray = {});

  // With minimizeOnExit on, saves the whole Config at once and hides the window;
  // otherwise leaves through the exit coordinator.
  QCoro::Task<> handleClose();
  QCoro::Task<> handleExit();
  void updateTray();

 private:
  state::Container& container_;
  state::StoreAction& store_;
  ExitCoordinator& exit_;
  std::function<void()> hideWindow_;
  std::function<void()> updateTray_;
};

}  // namespace qor::shell
