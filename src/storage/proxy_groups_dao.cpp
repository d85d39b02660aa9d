#include "storage/proxy_groups_dao.h"

#include "base/ids.h"
#include "models/proxy_group.h"

namespace qor {

namespace {
const QString kGroups = QStringLiteral("proxy_groups");
}

GroupType GroupTypeConverter::read(const sql::Value& v) {
  try {
    return GroupTypeExt::parse(sql::TextColumn::read(v));
  } catch (const JsonReadError& e) {
    throw sql::SqlError(e.what());
  }
}

ProxyGroup RawProxyGroup::toProxyGroup() const {
  ProxyGroup g;
  g.profileId = profileId;
  g.id = id;
  g.name = name;
  g.type = type;
  g.proxies = proxies;
  g.use = use;
  g.interval = interval;
  g.lazy = lazy;
  g.disableUDP = disableUDP;
  g.url = url;
  g.timeout = timeout;
  g.maxFailedTimes = maxFailedTimes;
  g.filter = filter;
  g.excludeFilter = excludeFilter;
  g.excludeType = excludeType;
  g.expectedStatus = expectedStatus;
  g.includeAll = includeAll;
  g.includeAllProxies = includeAllProxies;
  g.includeAllProviders = includeAllProviders;
  g.hidden = hidden;
  g.icon = icon;
  g.order = order;
  return g;
}

RawProxyGroup RawProxyGroup::of(const ProxyGroup& g, std::optional<qint64> profileId, std::optional<QString> order) {
  return RawProxyGroup{g.id,
                       g.profileId ? g.profileId : profileId,
                       g.name,
                       g.type,
                       g.proxies,
                       g.use,
                       g.url,
                       g.interval,
                       g.timeout,
                       g.maxFailedTimes,
                       g.lazy,
                       g.disableUDP,
                       g.filter,
                       g.excludeFilter,
                       g.excludeType,
                       g.expectedStatus,
                       g.includeAll,
                       g.includeAllProxies,
                       g.includeAllProviders,
                       g.hidden,
                       g.icon,
                       order ? order : g.order};
}

Query<std::vector<ProxyGroup>> ProxyGroupsDao::query(qint64 profileId) {
  Database* db = &db_;
  return Query<std::vector<ProxyGroup>>(db_, {kGroups}, [db, profileId]() -> QCoro::Task<std::vector<ProxyGroup>> {
    return db->run([profileId](sql::Connection& c) {
      std::vector<ProxyGroup> out;
      for (const auto& raw : sql::readRows<RawProxyGroup>(
               c.query(sql::selectAllSql<RawProxyGroup>() +
                           QStringLiteral(" WHERE profile_id = ? ORDER BY \"order\" ASC NULLS LAST"),
                       {profileId})))
        out.push_back(raw.toProxyGroup());
      return out;
    });
  });
}

void ProxyGroupsDao::setAllWithBatch(std::optional<qint64> profileId, Batch& batch,
                                     const std::vector<ProxyGroup>& groups) {
  if (profileId)
    batch.add(kGroups, QStringLiteral("DELETE FROM proxy_groups WHERE profile_id = ?"), {*profileId});
  else
    batch.add(kGroups, QStringLiteral("DELETE FROM proxy_groups"));
  const auto keys = indexing().generateNKeysBetween(int(groups.size()));
  for (std::size_t i = 0; i < groups.size(); ++i)
    batch.add(kGroups, sql::upsertSql<RawProxyGroup>(),
              sql::rowValues(RawProxyGroup::of(groups[i], profileId, keys[i])));
}

}  // namespace qor
