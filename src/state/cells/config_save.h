#pragma once
// Saving the settings: every settings change reaches configProvider; the app-state
// manager hears of each unequal value and asks for a debounced save, which writes
// the Config of that moment unless it equals the one saved last.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "models/config.h"
#include "state/container.h"

namespace qor::state {

class StoreAction {
 public:
  // Writes one Config; true when the store reports success.
  using Save = std::function<QCoro::Task<bool>(Config)>;

  // Without a save, the process-wide preference store.
  explicit StoreAction(Container& container, Save save = {});
  // A save still pending under the tag is dropped with its owner.
  ~StoreAction();
  StoreAction(const StoreAction&) = delete;
  StoreAction& operator=(const StoreAction&) = delete;

  // Saves the current Config after the shared debouncer's delay (tag savePreferences);
  // a new call within the delay starts it again.
  void savePreferencesDebounce();
  // Saves the current Config now (a pending debounced save is dropped).
  QCoro::Task<bool> savePreferences();

  // The Config written last, none before the first write; seeded with the Config that
  // start-up read, so that an unchanged start saves nothing.
  const std::optional<Config>& lastSaved() const { return lastSaved_; }
  void setLastSaved(Config config) { lastSaved_ = std::move(config); }

 private:
  Container& container_;
  Save save_;
  std::optional<Config> lastSaved_;
};

// The manager that keeps the stored settings in step with the settings cells.
class AppStateManager {
 public:
  AppStateManager(Container& container, StoreAction& store);

 private:
  Subscription configWatch_;
};

}  // namespace qor::state
