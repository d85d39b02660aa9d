/*
 * Two settable cells, the accent colour and the remote colour, feed two derived ones. The
 * effective seed combines the theme setting with the remote colour, and each requested scheme
 * combines the theme, the accent colour and, only for some requests, that effective seed.
 */
#include "kit/state/color_cells.h"

#include "common/theme_ext.h"
#include "kit/color/theme_rules.h"
#include "state/cells/settings_cells.h"

namespace qor::kit {

const state::StateDef<Argb> systemAccentColorProvider{"systemAccentColorProvider", [] { return kFactoryPrimaryColor; }};
// Starts empty, which is distinct from holding a colour.
const state::StateDef<std::optional<Argb>> remotePrimaryColorProvider{"remotePrimaryColorProvider",
                                                                      [] { return std::optional<Argb>{}; }};
const state::DerivedDef<std::optional<Argb>> effectivePrimaryColorProvider{
    "effectivePrimaryColorProvider", [](state::Reader& r) {
      return effectivePrimaryColor(r.watch(state::themeSettingProvider), r.watch(remotePrimaryColorProvider));
    }};
const state::DerivedFamilyDef<ColorSchemeRequest, ColorScheme> genColorSchemeProvider{
    "genColorSchemeProvider", [](state::Reader& r, const ColorSchemeRequest& req) {
      const ThemeProps theme = r.watch(state::themeSettingProvider);
      // The effective seed only matters when none is given and the configuration counts.
      const auto effective = (!req.seed && !req.ignoreConfig) ? r.watch(effectivePrimaryColorProvider) : std::nullopt;
      // A request with its own seed or with ignoreConfig passes nullopt as effective and never
      // watches that cell.
      return genColorScheme(theme, req.brightness, req.seed, req.ignoreConfig, effective,
                            r.watch(systemAccentColorProvider));
    }};

}  // namespace qor::kit
