#pragma once

#include "base/record.h"

namespace qor {

// A new map from text keys to values, maps inside (also inside lists) normalised
// the same way; anything but a map gives an empty map. Never fails.
Json normalizeStringKeyMap(const Json& value);

}  // namespace qor
