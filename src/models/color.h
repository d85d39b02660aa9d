#pragma once
// Colour helpers on 0xAARRGGBB values.

#include <optional>

#include "base/enums.h"
#include "models/json_fields.h"

namespace qor {

// The same colour with its HSL lightness lowered by amount/100 (held within 0..1).
// Below 1 the colour is unchanged; above 100 it is black.
Argb darken(Argb color, int amount = 10);

// The colour of a log line of a level; none keeps the text's default colour.
std::optional<Argb> logLevelColor(LogLevel level);

}  // namespace qor
