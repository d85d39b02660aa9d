#pragma once
// The state cells the panel client reads. They belong with the application's
// other cells and move there once those exist; until then they live here.

#include "models/clash_config.h"
#include "models/config.h"
#include "state/container.h"

namespace qor::panel {

// True while the engine runs.
inline const state::StateDef<bool> isStartProvider{"isStartProvider", [] { return false; }};
// True while the engine is suspended by the Wi-Fi rule.
inline const state::StateDef<bool> suspendProvider{"suspendProvider", [] { return false; }};
// The engine configuration laid over every profile (its mixed port carries the app's own traffic).
inline const state::StateDef<ClashConfig> patchClashConfigProvider{"patchClashConfigProvider", [] { return ClashConfig{}; }};
// The application settings.
inline const state::StateDef<AppSettingProps> appSettingProvider{"appSettingProvider", [] { return AppSettingProps{}; }};
// Whether the global state's first attach has completed.
inline const state::StateDef<bool> initProvider{"initProvider", [] { return false; }};

}  // namespace qor::panel
