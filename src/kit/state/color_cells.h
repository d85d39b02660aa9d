#pragma once
// The colour cells: the platform's accent colour, the remote configuration's colour,
// the seed colour in effect, and the family of generated colour schemes that the
// theme and any page showing another seed's colours read.

#include <optional>

#include "kit/color/scheme.h"
#include "models/json_fields.h"
#include "state/container.h"

namespace qor::kit {

// One generated scheme: for a brightness, a seed (none: the effective seed, or the
// system accent colour with ignoreConfig or when there is no effective seed).
struct ColorSchemeRequest {
  QOR_RECORD(ColorSchemeRequest)
  Brightness brightness = Brightness::light;
  std::optional<Argb> seed;
  bool ignoreConfig = false;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(brightness, "brightness"), QOR_FIELD(seed, "seed"),
                      QOR_FIELD(ignoreConfig, "ignoreConfig")};
  }
};

extern const state::StateDef<Argb> systemAccentColorProvider;
extern const state::StateDef<std::optional<Argb>> remotePrimaryColorProvider;
extern const state::DerivedDef<std::optional<Argb>> effectivePrimaryColorProvider;
extern const state::DerivedFamilyDef<ColorSchemeRequest, ColorScheme> genColorSchemeProvider;

}  // namespace qor::kit
