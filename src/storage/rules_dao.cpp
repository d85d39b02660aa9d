#include "storage/rules_dao.h"

#include <algorithm>

#include <QStringList>

#include "base/ids.h"
#include "models/profile.h"
#include "models/rule.h"

namespace qor {

namespace {

const QString kRules = QStringLiteral("rules");
const QString kLinks = QStringLiteral("profile_rule_mapping");

QString sceneName(RuleScene s) { return sql::text(enumName(s)); }

}  // namespace

StoredRuleAction parseStoredRuleAction(const QString& raw) {
  const QString t = raw.trimmed();
  if (t.isEmpty()) return {};
  const std::string name = t.toStdString();
  for (const auto& e : enumEntries<RuleAction>())
    if (e.name == name) return {e.value, std::nullopt, std::nullopt};
  for (const auto& e : enumEntries<RuleAction>())
    if (ruleActionKeyword(e.value) == t) return {e.value, std::nullopt, std::nullopt};
  const QString upper = t.toUpper();
  if (upper == u"DIRECT" || upper == u"REJECT" || upper == u"MATCH") return {RuleAction::DOMAIN, std::nullopt, upper};
  if (t.contains(u',')) {
    try {
      const Rule line = Rule::parse(t, 0);
      return {line.ruleAction, line.content, line.ruleTarget ? line.ruleTarget : line.subRule};
    } catch (const std::exception&) {
    }
  }
  return {};
}

std::optional<RuleScene> parseStoredRuleScene(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  for (const auto& e : enumEntries<RuleScene>())
    if (sql::text(e.name) == t) return e.value;
  return std::nullopt;
}

Rule RawRule::toRule(const std::optional<QString>& order) const {
  Rule r;
  r.id = id;
  r.ruleAction = ruleAction;
  r.content = content;
  r.ruleTarget = ruleTarget;
  r.ruleProvider = ruleProvider;
  r.subRule = subRule;
  r.noResolve = noResolve;
  r.src = src;
  r.order = order;
  return r;
}

RawRule RawRule::of(const Rule& r) {
  return RawRule{r.id, r.ruleAction, r.content, r.ruleTarget, r.ruleProvider, r.subRule, r.noResolve, r.src};
}

ProfileRuleLink RawProfileRuleLink::toLink() const { return ProfileRuleLink{profileId, ruleId, scene, order}; }

RawProfileRuleLink RawProfileRuleLink::of(const ProfileRuleLink& l, const std::optional<QString>& order) {
  return RawProfileRuleLink{l.key(), l.profileId, l.ruleId, l.scene, order ? order : l.order};
}

// Rules joined with the links that place them; one result per matching link.
Query<std::vector<Rule>> RulesDao::query(QString where, sql::Values params, QString orderBy) {
  const QString text =
      QStringLiteral(
          "SELECT r.id AS id, r.rule_action AS rule_action, r.content AS content, r.rule_target AS rule_target, "
          "r.rule_provider AS rule_provider, r.sub_rule AS sub_rule, r.no_resolve AS no_resolve, r.src AS src, "
          "m.\"order\" AS link_order FROM rules r INNER JOIN profile_rule_mapping m ON m.rule_id = r.id WHERE %1 "
          "ORDER BY %2")
          .arg(where, orderBy);
  Database* db = &db_;
  return Query<std::vector<Rule>>(db_, {kRules, kLinks}, [db, text, params]() -> QCoro::Task<std::vector<Rule>> {
    return db->run([text, params](sql::Connection& c) {
      std::vector<Rule> out;
      for (const auto& row : c.query(text, params)) {
        const auto& key = row.at(QStringLiteral("link_order"));
        out.push_back(sql::readRow<RawRule>(row).toRule(
            sql::isNull(key) ? std::nullopt : std::optional<QString>(sql::TextColumn::read(key))));
      }
      return out;
    });
  });
}

Query<std::vector<Rule>> RulesDao::queryGlobalAddedRules() {
  return query(QStringLiteral("m.profile_id IS NULL"), {}, QStringLiteral("m.\"order\" ASC"));
}

Query<std::vector<Rule>> RulesDao::queryAddedRules(qint64 profileId) {
  return query(QStringLiteral("(m.profile_id IS NULL OR (m.profile_id = ? AND m.scene IS NOT NULL AND m.scene = ?)) "
                              "AND m.rule_id NOT IN (SELECT d.rule_id FROM profile_rule_mapping d "
                              "WHERE d.profile_id = ? AND d.scene IS NOT NULL AND d.scene = ?)"),
               {profileId, sceneName(RuleScene::added), profileId, sceneName(RuleScene::disabled)},
               // NULL sorts first: the profile's own links before the global ones.
               QStringLiteral("CASE (m.profile_id IS NULL) WHEN 1 THEN 1 END ASC, m.\"order\" ASC"));
}

Query<std::vector<Rule>> RulesDao::queryProfileCustomRules(qint64 profileId) {
  return query(QStringLiteral("m.profile_id = ? AND m.scene IS NOT NULL AND m.scene = ?"),
               {profileId, sceneName(RuleScene::custom)}, QStringLiteral("m.\"order\" ASC"));
}

QCoro::Task<qint64> RulesDao::putGlobalRule(Rule rule) {
  return db_.run(
      [rule](sql::Connection& c) -> qint64 {
        return c.transaction([&]() -> qint64 {
          const auto rows = c.query(sql::upsertSql<RawRule>(), sql::rowValues(RawRule::of(rule)));
          if (rows.empty() || std::get<std::int64_t>(rows.front().at(0)) == 0) return 0;
          ProfileRuleLink link;
          link.ruleId = rule.id;
          link.order = rule.order;
          const auto linkRows =
              c.query(sql::upsertSql<RawProfileRuleLink>(), sql::rowValues(RawProfileRuleLink::of(link)));
          return linkRows.empty() ? 0 : std::get<std::int64_t>(linkRows.front().at(0));
        });
      },
      {kRules, kLinks});
}

QCoro::Task<void> RulesDao::delRules(std::set<qint64> ids) {
  sql::Values values(ids.begin(), ids.end());
  const auto cond = sql::in(QStringLiteral("id"), values);
  return db_.run(
      [cond](sql::Connection& c) { c.execute(QStringLiteral("DELETE FROM rules WHERE ") + cond.sql, cond.params); },
      {kRules});
}

QCoro::Task<int> RulesDao::orderGlobalRule(QString order, qint64 ruleId) {
  return db_.run(
      [order, ruleId](sql::Connection& c) {
        return c.execute(QStringLiteral("UPDATE profile_rule_mapping SET \"order\" = ? "
                                        "WHERE profile_id IS NULL AND rule_id = ? AND scene IS NULL"),
                         {order, ruleId});
      },
      {kLinks});
}

namespace {

// The most values one statement of the restore binds: below 999, the smallest limit
// any SQLite build starts with.
constexpr std::size_t kBindChunk = 500;

// Deletes the rows of `table` whose id is not among `kept`. An old store can hold more
// ids than one statement may bind, so they go into a temporary table in chunks and
// the deletion reads them from there.
void deleteRowsNotAmong(Batch& batch, const QString& table, const char* idType, const sql::Values& kept) {
  const QString keep = QStringLiteral("temp.\"qor_kept_%1\"").arg(table);
  batch.add(table, QStringLiteral("DROP TABLE IF EXISTS %1").arg(keep));
  batch.add(table, QStringLiteral("CREATE TABLE %1 (id %2 PRIMARY KEY)").arg(keep, QString::fromLatin1(idType)));
  for (std::size_t from = 0; from < kept.size(); from += kBindChunk) {
    const std::size_t to = std::min(kept.size(), from + kBindChunk);
    QStringList marks;
    for (std::size_t i = from; i < to; ++i) marks << QStringLiteral("(?)");
    batch.add(table,
              QStringLiteral("INSERT OR IGNORE INTO %1 (id) VALUES %2").arg(keep, marks.join(QStringLiteral(", "))),
              sql::Values(kept.begin() + std::ptrdiff_t(from), kept.begin() + std::ptrdiff_t(to)));
  }
  batch.add(table, QStringLiteral("DELETE FROM \"%1\" WHERE id NOT IN (SELECT id FROM %2)").arg(table, keep));
  batch.add(table, QStringLiteral("DROP TABLE %1").arg(keep));
}

}  // namespace

void RulesDao::restoreWithBatch(Batch& batch, const std::vector<Rule>& rules,
                                const std::vector<ProfileRuleLink>& links) {
  sql::Values ruleIds;
  for (const auto& r : rules) {
    batch.add(kRules, sql::upsertSql<RawRule>(), sql::rowValues(RawRule::of(r)));
    ruleIds.emplace_back(std::int64_t(r.id));
  }
  deleteRowsNotAmong(batch, kRules, "INTEGER", ruleIds);

  const auto keys = indexing().generateNKeysBetween(int(links.size()));
  sql::Values linkIds;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const auto row = RawProfileRuleLink::of(links[i], keys[i]);
    batch.add(kLinks, sql::upsertSql<RawProfileRuleLink>(), sql::rowValues(row));
    linkIds.emplace_back(row.id);
  }
  deleteRowsNotAmong(batch, kLinks, "TEXT", linkIds);
}

void RulesDao::resetOrdersOn(sql::Connection& c) {
  const auto rows = sql::readRows<RawProfileRuleLink>(c.query(
      sql::selectAllSql<RawProfileRuleLink>() + QStringLiteral(" ORDER BY scene ASC, \"order\" DESC, id DESC")));
  const auto keys = indexing().generateNKeysBetween(int(rows.size()));
  c.transaction([&] {
    for (std::size_t i = 0; i < rows.size(); ++i)
      c.query(sql::upsertSql<RawProfileRuleLink>(), sql::rowValues(RawProfileRuleLink::of(rows[i].toLink(), keys[i])));
  });
}

QCoro::Task<void> RulesDao::resetOrders() {
  return db_.run([](sql::Connection& c) { resetOrdersOn(c); }, {kLinks});
}

}  // namespace qor
