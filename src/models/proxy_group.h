#pragma once
// One proxy group the application keeps for a profile and hands to the engine,
// and the helpers on group kinds.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/enums.h"
#include "base/ids.h"
#include "base/record.h"
#include "models/json_fields.h"

namespace qor {

inline qint64 newSnowflakeId() { return snowflake().id(); }

struct ProxyGroup {
  QOR_RECORD(ProxyGroup)
  std::optional<qint64> profileId;
  qint64 id = 0;
  QString name;
  GroupType type = GroupType::Selector;
  std::optional<std::vector<QString>> proxies;
  std::optional<std::vector<QString>> use;
  std::optional<int> interval;
  std::optional<bool> lazy;
  std::optional<bool> disableUDP;
  std::optional<QString> url;
  std::optional<int> timeout;
  std::optional<int> maxFailedTimes;
  std::optional<QString> filter;
  std::optional<QString> excludeFilter;
  std::optional<QString> excludeType;
  std::optional<QString> expectedStatus;
  std::optional<bool> includeAll;
  std::optional<bool> includeAllProxies;
  std::optional<bool> includeAllProviders;
  std::optional<bool> hidden;
  std::optional<QString> icon;
  std::optional<QString> order;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(profileId, "profileId").with<OptInt64Field>(),
                      QOR_FIELD(id, "id").with<Int64Field>().defaultsTo(&newSnowflakeId),
                      QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(type, "type").defaultsTo(&requiredKey<GroupType>),
                      QOR_FIELD(proxies, "proxies"),
                      QOR_FIELD(use, "use"),
                      QOR_FIELD(interval, "interval").with<OptIntField>(),
                      QOR_FIELD(lazy, "lazy"),
                      QOR_FIELD(disableUDP, "disable-udp"),
                      QOR_FIELD(url, "url"),
                      QOR_FIELD(timeout, "timeout").with<OptIntField>(),
                      QOR_FIELD(maxFailedTimes, "max-failed-times").with<OptIntField>(),
                      QOR_FIELD(filter, "filter"),
                      QOR_FIELD(excludeFilter, "exclude-filter"),
                      QOR_FIELD(excludeType, "exclude-type"),
                      QOR_FIELD(expectedStatus, "expected-status"),
                      QOR_FIELD(includeAll, "include-all"),
                      QOR_FIELD(includeAllProxies, "include-all-proxies"),
                      QOR_FIELD(includeAllProviders, "include-all-providers"),
                      QOR_FIELD(hidden, "hidden"),
                      QOR_FIELD(icon, "icon"),
                      QOR_FIELD(order, "order")};
  }
};

namespace GroupTypeExtension {
// "Selector", "URLTest", "Fallback", "LoadBalance", "Relay".
QStringList valueList();
// The kinds whose current member the engine chooses itself.
bool isComputedSelected(GroupType type);
// The kind whose value name equals the text exactly, else none.
std::optional<GroupType> getGroupType(const QString& text);
}  // namespace GroupTypeExtension

namespace GroupTypeExt {
// Reads an engine kind text in either spelling, any letter case; throws JsonReadError otherwise.
GroupType parse(const QString& text);
}  // namespace GroupTypeExt

}  // namespace qor
