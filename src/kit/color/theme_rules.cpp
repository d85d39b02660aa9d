/*
 * Settles the theme settings by precedence: each function picks one value from the settings, the
 * platform or a fallback. The colour from effectivePrimaryColor has the type genColorScheme takes
 * as its effective seed, and the scheme itself comes from generateColorScheme.
 */
#include "kit/color/theme_rules.h"

#include <algorithm>

#include "common/theme_ext.h"

namespace qor::kit {

std::optional<Argb> effectivePrimaryColor(const ThemeProps& theme, std::optional<Argb> remoteColor) {
  const auto configured = theme.primaryColor ? std::optional<Argb>(Argb(*theme.primaryColor)) : std::nullopt;
  // A theme that is not factory ignores the remote colour, and is the only case that can return no
  // colour.
  if (!isFactoryTheme(theme)) return configured;
  if (remoteColor) return remoteColor;
  return configured ? configured : std::optional<Argb>(kFactoryPrimaryColor);
}

ColorScheme genColorScheme(const ThemeProps& theme, Brightness brightness, std::optional<Argb> seed, bool ignoreConfig,
                           std::optional<Argb> effectiveSeed, Argb systemAccent) {
  Argb chosen = systemAccent;
  if (seed)
    chosen = *seed;
  else if (!ignoreConfig && effectiveSeed)
    chosen = *effectiveSeed;
  return generateColorScheme(chosen, theme.schemeVariant, brightness);
}

Brightness themeBrightness(ThemeMode mode, Brightness platform) {
  switch (mode) {
    case ThemeMode::light:
      return Brightness::light;
    case ThemeMode::dark:
      return Brightness::dark;
    case ThemeMode::system:
      break;
  }
  return platform;
}

double textScaleFactor(const TextScale& setting, double platformFactor) {
  // The clamp covers the platform's factor too: 2.0 becomes 1.4.
  return std::clamp(setting.enable ? setting.scale : platformFactor, 0.8, 1.4);
}

}  // namespace qor::kit
