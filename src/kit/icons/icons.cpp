/*
 * Turns a picture name into its codepoint by replacing a known alias and then searching the table
 * by halves, which needs the table sorted by name.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "kit/icons/icon_table.h"

namespace qor::kit {

namespace {
// Names the screens use for pictures the font names otherwise.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {"globe", "public"}, {"earth", "public"}, {"user", "person"}, {"shop", "store"}, {"chevron_down", "expand_more"},
};
}  // namespace

std::optional<char32_t> iconCodepoint(std::string_view name) {
  for (const auto& [alias, real] : kAliases)
    if (alias == name) {
      name = real;
      break;
    }
  const IconEntry* begin = kIconTable;
  const IconEntry* end = kIconTable + kIconTableSize;
  const IconEntry* it = std::lower_bound(
      begin, end, name, [](const IconEntry& e, std::string_view n) { return std::string_view(e.name) < n; });
  // The search stops at the first name not less than the one asked for, so an unknown name lands
  // on a neighbour or the end.
  if (it == end || std::string_view(it->name) != name) return std::nullopt;
  return it->codepoint;
}

}  // namespace qor::kit
