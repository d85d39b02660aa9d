#pragma once
// A colour scheme: the colour of every role the screens paint with, generated from
// one seed colour by tonal palettes (dynamic colour). The light and the dark scheme
// take the same palettes at different tones.

#include <functional>

#include "kit/color/hct.h"
#include "models/model_enums.h"

namespace qor::kit {

// Role list in one place: X(name) for each role of a scheme.
// clang-format off
#define QOR_SCHEME_ROLES(X) \
  X(primary) \
  X(onPrimary) \
  X(primaryContainer) \
  X(onPrimaryContainer) \
  X(inversePrimary) \
  X(secondary) \
  X(onSecondary) \
  X(secondaryContainer) \
  X(onSecondaryContainer) \
  X(tertiary) \
  X(onTertiary) \
  X(tertiaryContainer) \
  X(onTertiaryContainer) \
  X(error) \
  X(onError) \
  X(errorContainer) \
  X(onErrorContainer) \
  X(surface) \
  X(onSurface) \
  X(surfaceVariant) \
  X(onSurfaceVariant) \
  X(surfaceDim) \
  X(surfaceBright) \
  X(surfaceContainerLowest) \
  X(surfaceContainerLow) \
  X(surfaceContainer) \
  X(surfaceContainerHigh) \
  X(surfaceContainerHighest) \
  X(inverseSurface) \
  X(onInverseSurface) \
  X(outline) \
  X(outlineVariant) \
  X(shadow) \
  X(scrim) \
  X(surfaceTint)
// clang-format on

struct ColorScheme {
#define QOR_SCHEME_FIELD(name) Argb name = 0xFF000000;
  QOR_SCHEME_ROLES(QOR_SCHEME_FIELD)
#undef QOR_SCHEME_FIELD
  Brightness brightness = Brightness::light;

  bool isDark() const { return brightness == Brightness::dark; }
  friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// The five palettes a variant derives from the seed.
struct SchemePalettes {
  TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;
};

SchemePalettes palettesFor(Argb seed, DynamicSchemeVariant variant);

// The scheme of one seed, variant and brightness. The same arguments always give
// the same scheme. The factory seeds' schemes are computed when the application is
// built, and the last few others are kept.
ColorScheme generateColorScheme(Argb seed, DynamicSchemeVariant variant, Brightness brightness);

// The same scheme solved afresh, neither looked up nor kept: what the build computes
// the factory seeds' schemes with. A seed of the content or fidelity variant costs
// tens of milliseconds (its temperatures are solved for every hue).
ColorScheme computeColorScheme(Argb seed, DynamicSchemeVariant variant, Brightness brightness);

// The pure-black change of a dark scheme: opaque black surface and the surface
// container darkened by 5; every other role as it was. Without the flag the very
// scheme comes back.
ColorScheme toPureBlack(const ColorScheme& scheme, bool pureBlack);

}  // namespace qor::kit
