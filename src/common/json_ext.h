#pragma once

#include <string_view>

#include <QByteArray>

#include "base/record.h"

namespace qor {

// The deepest nesting of lists and maps taken from outside (panel answers, the remote
// configuration, downloaded documents); the top-level value counts as one. Deeper
// input is refused before anything walks it: copying, printing or comparing a value
// goes one call deeper per level, and a hostile document could exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;

// Whether the JSON text nests lists and maps no deeper than maxDepth. A scan of the
// text (texts inside it skipped), without parsing.
bool jsonTextDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);
// Whether the value nests lists and maps no deeper than maxDepth. Walks the value
// without recursion, so any depth can be asked about.
bool jsonDepthWithin(const Json& value, int maxDepth = kMaxJsonDepth);

// JSON text from outside: the parsed value, or a discarded value when the text does
// not parse or nests deeper than kMaxJsonDepth.
Json parseOutsideJson(std::string_view text);
inline Json parseOutsideJson(const QByteArray& text) {
  return parseOutsideJson(std::string_view(text.constData(), std::size_t(text.size())));
}

// A new map from text keys to values, maps inside (also inside lists) normalised
// the same way; anything but a map gives an empty map. Fails with JsonReadError
// when the value nests deeper than kMaxJsonDepth; never otherwise.
Json normalizeStringKeyMap(const Json& value);

}  // namespace qor
