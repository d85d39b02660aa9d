#pragma once
// The user's own proxy groups of a profile (table proxy_groups).

#include <optional>
#include <vector>

#include "base/enums.h"
#include "models/proxy_group.h"
#include "storage/database.h"
#include "storage/database_columns.h"

namespace qor {

// JSON array of texts (proxies, use).
using StringListConverter = sql::JsonTextColumn<std::vector<QString>>;

// type: written as the engine's name ("url-test"), read in either spelling and any case.
struct GroupTypeConverter {
  static constexpr std::string_view kType = "TEXT";
  static sql::Value write(GroupType t) { return sql::text(enumJsonName(t)); }
  static GroupType read(const sql::Value& v);
};

struct RawProxyGroup {
  QOR_RECORD(RawProxyGroup)
  qint64 id = 0;
  std::optional<qint64> profileId;
  QString name;
  GroupType type = GroupType::Selector;
  std::optional<std::vector<QString>> proxies;
  std::optional<std::vector<QString>> use;
  std::optional<QString> url;
  std::optional<int> interval;
  std::optional<int> timeout;
  std::optional<int> maxFailedTimes;
  std::optional<bool> lazy;
  std::optional<bool> disableUDP;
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

  static constexpr std::string_view kTable = "proxy_groups";
  static constexpr std::string_view kKey = "id";
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"),
                      QOR_FIELD(profileId, "profileId"),
                      QOR_FIELD(name, "name"),
                      QOR_FIELD(type, "type"),
                      QOR_FIELD(proxies, "proxies"),
                      QOR_FIELD(use, "use"),
                      QOR_FIELD(url, "url"),
                      QOR_FIELD(interval, "interval"),
                      QOR_FIELD(timeout, "timeout"),
                      QOR_FIELD(maxFailedTimes, "maxFailedTimes"),
                      QOR_FIELD(lazy, "lazy"),
                      QOR_FIELD(disableUDP, "disableUDP"),
                      QOR_FIELD(filter, "filter"),
                      QOR_FIELD(excludeFilter, "excludeFilter"),
                      QOR_FIELD(excludeType, "excludeType"),
                      QOR_FIELD(expectedStatus, "expectedStatus"),
                      QOR_FIELD(includeAll, "includeAll"),
                      QOR_FIELD(includeAllProxies, "includeAllProxies"),
                      QOR_FIELD(includeAllProviders, "includeAllProviders"),
                      QOR_FIELD(hidden, "hidden"),
                      QOR_FIELD(icon, "icon"),
                      QOR_FIELD(order, "order")};
  }
  static constexpr auto columns() {
    return std::tuple{QOR_COLUMN(id, "id"),
                      QOR_COLUMN(profileId, "profile_id").clause("REFERENCES profiles (id) ON DELETE CASCADE"),
                      QOR_COLUMN(name, "name"),
                      QOR_COLUMN(type, "type").with<GroupTypeConverter>(),
                      QOR_COLUMN(proxies, "proxies").with<StringListConverter>(),
                      QOR_COLUMN(use, "use").with<StringListConverter>(),
                      QOR_COLUMN(url, "url"),
                      QOR_COLUMN(interval, "interval"),
                      QOR_COLUMN(timeout, "timeout"),
                      QOR_COLUMN(maxFailedTimes, "max_failed_times"),
                      QOR_COLUMN(lazy, "lazy"),
                      QOR_COLUMN(disableUDP, "disable_u_d_p"),
                      QOR_COLUMN(filter, "filter"),
                      QOR_COLUMN(excludeFilter, "exclude_filter"),
                      QOR_COLUMN(excludeType, "exclude_type"),
                      QOR_COLUMN(expectedStatus, "expected_status"),
                      QOR_COLUMN(includeAll, "include_all"),
                      QOR_COLUMN(includeAllProxies, "include_all_proxies"),
                      QOR_COLUMN(includeAllProviders, "include_all_providers"),
                      QOR_COLUMN(hidden, "hidden"),
                      QOR_COLUMN(icon, "icon"),
                      QOR_COLUMN(order, "order")};
  }

  ProxyGroup toProxyGroup() const;
  // The group's own profile id wins over the given one; the given key over the group's.
  static RawProxyGroup of(const ProxyGroup& group, std::optional<qint64> profileId, std::optional<QString> order);
};

class ProxyGroupsDao {
 public:
  explicit ProxyGroupsDao(Database& db) : db_(db) {}

  // A profile's groups by key, keyless ones last.
  Query<std::vector<ProxyGroup>> query(qint64 profileId);
  // Adds to the batch: delete the profile's groups (all groups without a profile),
  // then write the list with fresh keys in list order.
  void setAllWithBatch(std::optional<qint64> profileId, Batch& batch, const std::vector<ProxyGroup>& groups);

 private:
  Database& db_;
};

}  // namespace qor
