/*
 * Translates between group kinds and their texts, in two separate ways. valueList and getGroupType
 * use the enum's own names, while parse accepts the engine's spellings.
 */
#include "models/proxy_group.h"

namespace qor {

QStringList GroupTypeExtension::valueList() {
  QStringList out;
  for (const auto& e : enumEntries<GroupType>()) out << QString::fromUtf8(e.name.data(), qsizetype(e.name.size()));
  return out;
}

// LoadBalance is not included.
bool GroupTypeExtension::isComputedSelected(GroupType type) {
  return type == GroupType::URLTest || type == GroupType::Fallback;
}

std::optional<GroupType> GroupTypeExtension::getGroupType(const QString& text) {
  return enumFromName<GroupType>(text.toStdString());
}

GroupType GroupTypeExt::parse(const QString& text) {
  // Lowered once, so the literals below must be lower case: "URL-Test" matches "url-test". An
  // unlisted text throws instead of falling back to a default kind.
  const QString lower = text.toLower();
  if (lower == u"url-test" || lower == u"urltest") return GroupType::URLTest;
  if (lower == u"select" || lower == u"selector") return GroupType::Selector;
  if (lower == u"fallback") return GroupType::Fallback;
  if (lower == u"load-balance" || lower == u"loadbalance") return GroupType::LoadBalance;
  if (lower == u"relay") return GroupType::Relay;
  jsonFail("UnimplementedError");
}

}  // namespace qor
