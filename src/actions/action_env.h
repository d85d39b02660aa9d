#pragma once
// What every action object reaches: the state container, the engine's methods, the
// database and the ways to report to the user. The application fills it from its
// singletons; tests give their own pieces and leave the rest empty.

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "models/setup_state.h"
#include "state/container.h"

namespace qor {
class Database;
namespace engine {
class CoreController;
}
}  // namespace qor

namespace qor::actions {

struct ActionEnv {
  explicit ActionEnv(state::Container& c) : container(c) {}

  state::Container& container;
  // None: engine calls are skipped.
  engine::CoreController* core = nullptr;
  Database* database = nullptr;
  // A short notice to the user.
  std::function<void(const QString&)> notify;
  // The proxies loading indicator.
  std::function<void(bool)> setLoading;
  // The periodic update tasks while the engine runs (run time first, then traffic).
  std::function<void(std::vector<std::function<void()>>)> startUpdateTasks;
  std::function<void()> stopUpdateTasks;
  // The engine setup applied last, kept by the global state.
  std::function<std::optional<SetupState>()> lastSetupState;
  std::function<void(SetupState)> setLastSetupState;

  void notice(const QString& text) const {
    if (notify) notify(text);
  }
};

}  // namespace qor::actions
