/*
 * Turns settings changes into writes: the manager's watch on configProvider asks the store for a
 * save, and the delayed call reads the Config only when it runs, so a burst of changes ends in one
 * write of the latest state.
 */
#include "state/cells/config_save.h"

#include "common/debouncer.h"
#include "common/print.h"
#include "state/cells/settings_cells.h"
#include "storage/preferences.h"

namespace qor::state {

StoreAction::StoreAction(Container& container, Save save) : container_(container), save_(std::move(save)) {
  if (!save_) save_ = [](Config c) { return Preferences::instance().saveConfig(std::move(c)); };
}

StoreAction::~StoreAction() { debouncer().cancel(FunctionTag::savePreferences); }

void StoreAction::savePreferencesDebounce() {
  debouncer().call(FunctionTag::savePreferences,
                   [this] { async::spawn([this]() -> QCoro::Task<> { co_await savePreferences(); }); });
}

QCoro::Task<bool> StoreAction::savePreferences() {
  // This save covers what a pending one would have written.
  debouncer().cancel(FunctionTag::savePreferences);
  Config config = container_.read(configProvider);
  if (lastSaved_ && *lastSaved_ == config) co_return true;
  const bool ok = co_await save_(config);
  // Remembered only after success, so a Config that failed is tried again by the next call.
  if (ok)
    lastSaved_ = std::move(config);
  else
    CommonPrint::log(QStringLiteral("save preferences failed"), LogLevel::warning);
  co_return ok;
}

AppStateManager::AppStateManager(Container& container, StoreAction& store)
    : configWatch_(container.watch(configProvider, [&store](const Config&) { store.savePreferencesDebounce(); })) {}

}  // namespace qor::state
