#pragma once
// The settings cells: one per section of the stored Config, seeded at start-up from
// the Config read through the migration, and the joined configProvider whose change
// is what makes the settings be saved.

#include <optional>
#include <vector>

#include "models/config.h"
#include "models/profile.h"
#include "state/container.h"

namespace qor::state {

extern const StateDef<AppSettingProps> appSettingProvider;
extern const StateDef<NetworkProps> networkSettingProvider;
extern const StateDef<VpnProps> vpnSettingProvider;
extern const StateDef<ThemeProps> themeSettingProvider;
extern const StateDef<ProxiesStyleProps> proxiesStyleSettingProvider;
extern const StateDef<WindowProps> windowSettingProvider;
extern const StateDef<ClashConfig> patchClashConfigProvider;
extern const StateDef<bool> overrideDnsProvider;
extern const StateDef<std::vector<QString>> excludeSSIDsProvider;
extern const StateDef<std::optional<qint64>> currentProfileIdProvider;

// The stored profiles, loaded from the database at start-up.
extern const StateDef<std::vector<Profile>> profilesProvider;

// Every settings cell joined into one Config.
extern const DerivedDef<Config> configProvider;

// One override per settings cell, seeding it with its part of the Config.
std::vector<Override> buildConfigOverrides(const Config& config);

}  // namespace qor::state
