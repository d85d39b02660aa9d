/*
 * Defines the settings cells with their plain defaults, joins ten of them into one Config, and
 * splits a Config back into start values for the same ten. The join and the split mirror each
 * other: a section has to appear in both to be saved and to come back at the next start.
 */
#include "state/cells/settings_cells.h"

namespace qor::state {

// The container finds a cell by the address of its definition; the text only names it. The default
// is used only when no override was given for that address.
const StateDef<AppSettingProps> appSettingProvider{"appSettingProvider", [] { return AppSettingProps{}; }};
const StateDef<NetworkProps> networkSettingProvider{"networkSettingProvider", [] { return NetworkProps{}; }};
const StateDef<VpnProps> vpnSettingProvider{"vpnSettingProvider", [] { return VpnProps{}; }};
const StateDef<ThemeProps> themeSettingProvider{"themeSettingProvider", [] { return ThemeProps{}; }};
const StateDef<ProxiesStyleProps> proxiesStyleSettingProvider{"proxiesStyleSettingProvider",
                                                              [] { return ProxiesStyleProps{}; }};
const StateDef<WindowProps> windowSettingProvider{"windowSettingProvider", [] { return WindowProps{}; }};
const StateDef<ClashConfig> patchClashConfigProvider{"patchClashConfigProvider", [] { return ClashConfig{}; }};
const StateDef<bool> overrideDnsProvider{"overrideDnsProvider", [] { return false; }};
const StateDef<std::vector<QString>> excludeSSIDsProvider{"excludeSSIDsProvider",
                                                          [] { return std::vector<QString>{}; }};
const StateDef<std::optional<qint64>> currentProfileIdProvider{"currentProfileIdProvider",
                                                               [] { return std::optional<qint64>{}; }};
// Not part of the joined Config, so a change to the profiles alone does not recompute
// configProvider or ask for a settings save.
const StateDef<std::vector<Profile>> profilesProvider{"profilesProvider", [] { return std::vector<Profile>{}; }};

const DerivedDef<Config> configProvider{"configProvider", [](Reader& r) {
                                          // Starts from the defaults, so a field without a line
                                          // below would keep its default here and be saved that
                                          // way. Each watch both reads the section and subscribes
                                          // to it: when overrideDns goes from false to true, all
                                          // ten are read again and the watchers hear of the new,
                                          // unequal Config. With read instead of watch, a change
                                          // to that section would go unnoticed.
                                          Config c;
                                          c.currentProfileId = r.watch(currentProfileIdProvider);
                                          c.overrideDns = r.watch(overrideDnsProvider);
                                          c.appSettingProps = r.watch(appSettingProvider);
                                          c.networkProps = r.watch(networkSettingProvider);
                                          c.vpnProps = r.watch(vpnSettingProvider);
                                          c.themeProps = r.watch(themeSettingProvider);
                                          c.proxiesStyleProps = r.watch(proxiesStyleSettingProvider);
                                          c.windowProps = r.watch(windowSettingProvider);
                                          c.patchClashConfig = r.watch(patchClashConfigProvider);
                                          c.excludeSSIDs = r.watch(excludeSSIDsProvider);
                                          return c;
                                        }};

// The result belongs in the Container's constructor: an override is looked up only when its cell
// is first created. configProvider needs no entry, as it is computed from these cells and so
// starts equal to c in the ten fields.
std::vector<Override> buildConfigOverrides(const Config& c) {
  return {
      currentProfileIdProvider.overrideWith(c.currentProfileId),
      overrideDnsProvider.overrideWith(c.overrideDns),
      appSettingProvider.overrideWith(c.appSettingProps),
      networkSettingProvider.overrideWith(c.networkProps),
      vpnSettingProvider.overrideWith(c.vpnProps),
      themeSettingProvider.overrideWith(c.themeProps),
      proxiesStyleSettingProvider.overrideWith(c.proxiesStyleProps),
      windowSettingProvider.overrideWith(c.windowProps),
      patchClashConfigProvider.overrideWith(c.patchClashConfig),
      excludeSSIDsProvider.overrideWith(c.excludeSSIDs),
  };
}

}  // namespace qor::state
