#pragma once
// Picture names of the Material Icons font and their codepoints, sorted by name.

#include <cstddef>
#include <optional>
#include <string_view>

namespace qor::kit {

struct IconEntry {
  const char* name;
  char32_t codepoint;
};
extern const IconEntry kIconTable[];
extern const std::size_t kIconTableSize;

// The codepoint of a picture name; the few names the screens use that the font
// spells differently ("globe") are mapped first.
std::optional<char32_t> iconCodepoint(std::string_view name);

}  // namespace qor::kit
