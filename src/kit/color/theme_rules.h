#pragma once
// What the theme settings decide: the seed colour in effect, the scheme for a
// brightness, whether the window is dark, and the text scale factor.

#include <optional>

#include "kit/color/scheme.h"
#include "models/config.h"

namespace qor::kit {

// The seed colour in effect: the configured colour while the theme is not factory;
// on a factory theme the remote configuration's colour when it has one, else the
// configured one, else the factory seed.
std::optional<Argb> effectivePrimaryColor(const ThemeProps& theme, std::optional<Argb> remoteColor);

// The scheme of `brightness` for `seed`; without a seed, the effective seed unless
// `ignoreConfig`, and the system accent colour when `ignoreConfig` is set or there
// is no effective seed. The variant is the theme's.
ColorScheme genColorScheme(const ThemeProps& theme, Brightness brightness, std::optional<Argb> seed, bool ignoreConfig,
                           std::optional<Argb> effectiveSeed, Argb systemAccent);

// Light or dark by the theme mode; the system mode follows the platform.
Brightness themeBrightness(ThemeMode mode, Brightness platform);

// The factor texts scale by: the setting's while it is on, else the platform's;
// always within 0.8..1.4.
double textScaleFactor(const TextScale& setting, double platformFactor = 1.0);

}  // namespace qor::kit
