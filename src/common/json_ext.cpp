/*
 * Checks the nesting of JSON before recursive code walks it. Text is scanned before it is parsed,
 * and a built value is walked with an explicit stack before normalizeMap and normalizeValue
 * recurse over it. Both checks count alike: [[1]] has depth 2.
 */
#include "common/json_ext.h"

#include <utility>
#include <vector>

namespace qor {

namespace {

Json normalizeValue(const Json& value);

Json normalizeMap(const Json& value) {
  Json out = Json::object();
  if (!value.is_object()) return out;
  for (const auto& [key, element] : value.items()) out[key] = normalizeValue(element);
  return out;
}

// Recursive, but only ever over values whose depth was checked first.
Json normalizeValue(const Json& value) {
  if (value.is_object()) return normalizeMap(value);
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& element : value) out.push_back(normalizeValue(element));
    return out;
  }
  return value;
}

}  // namespace

bool jsonTextDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inText = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      // Skips the escaped character, so that in "a\"[" the inner quote does not end the text and
      // the bracket is not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
      continue;
    }
    switch (c) {
      case '"':
        inText = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth) return false;
        break;
      case ']':
      case '}':
        // A stray closer must not push the depth below zero, or later openers would get extra
        // levels.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

bool jsonDepthWithin(const Json& value, int maxDepth) {
  std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    // Scalars are skipped before the depth test, so [1] is within a limit of 1.
    if (!v->is_structured()) continue;
    if (depth > maxDepth) return false;
    for (const auto& element : *v) pending.emplace_back(&element, depth + 1);
  }
  return true;
}

Json parseOutsideJson(std::string_view text) {
  if (!jsonTextDepthWithin(text)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

Json normalizeStringKeyMap(const Json& value) {
  if (!jsonDepthWithin(value)) jsonFail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  return normalizeMap(value);
}

}  // namespace qor
