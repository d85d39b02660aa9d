#include "common/json_ext.h"

namespace qor {

namespace {

Json normalizeValue(const Json& value) {
  if (value.is_object()) return normalizeStringKeyMap(value);
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& element : value) out.push_back(normalizeValue(element));
    return out;
  }
  return value;
}

}  // namespace

Json normalizeStringKeyMap(const Json& value) {
  Json out = Json::object();
  if (!value.is_object()) return out;
  for (const auto& [key, element] : value.items()) out[key] = normalizeValue(element);
  return out;
}

}  // namespace qor
