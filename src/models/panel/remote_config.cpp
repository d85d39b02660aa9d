/*
 * Reads and writes the remote configuration record in two forms: the document form leaves out the
 * cache-only keys, and the cache form builds on it and puts back those that are not empty.
 */
#include "models/panel/remote_config.h"

#include "common/json_ext.h"

namespace qor {

namespace {
// Kept only in the cached form, after the document keys.
constexpr const char* kCacheOnlyKeys[] = {"SubscribeUa", "SubPath", "TestUrl", "PrimaryColor"};
}  // namespace

QString panel::PanelDialect::read(const Json& j) {
  if (j.is_string()) {
    const QString t = toQString(j.get_ref<const std::string&>()).trimmed();
    if (!t.isEmpty()) return t;
  }
  return QStringLiteral("v2board");
}

RemoteConfig RemoteConfig::fromJson(const Json& j) {
  if (!j.is_object()) jsonTypeFail(j, "Map<String, dynamic>");
  return qor::fromJson<RemoteConfig>(normalizeStringKeyMap(j));
}

Json RemoteConfig::toJson() const {
  Json out = qor::toJson(*this);
  for (const char* key : kCacheOnlyKeys) out.erase(key);
  return out;
}

Json RemoteConfig::toOssCacheJson() const {
  Json out = toJson();
  const Json all = qor::toJson(*this);
  for (const char* key : kCacheOnlyKeys) {
    // The record has to write each cache-only key as a string: at() throws on a missing key, and
    // get_ref() on another kind.
    const Json& v = all.at(key);
    if (!v.get_ref<const std::string&>().empty()) out[key] = v;
  }
  return out;
}

}  // namespace qor
