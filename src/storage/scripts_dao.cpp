#include "storage/scripts_dao.h"

#include "models/runtime.h"
#include "storage/database_tables.h"

namespace qor {

Script RawScript::toScript() const { return Script{id, label, lastUpdateTime}; }
RawScript RawScript::of(const Script& s) { return RawScript{s.id, s.label, s.lastUpdateTime}; }

Query<std::optional<Script>> ScriptsDao::get(qint64 id) {
  Database* db = &db_;
  return Query<std::optional<Script>>(db_, {tableName<RawScript>()}, [db, id]() {
    return db->run([id](sql::Connection& c) -> std::optional<Script> {
      const auto rows =
          sql::readRows<RawScript>(c.query(sql::selectAllSql<RawScript>() + QStringLiteral(" WHERE id = ?"), {id}));
      if (rows.empty()) return std::nullopt;
      return rows.front().toScript();
    });
  });
}

Query<std::vector<Script>> ScriptsDao::all() {
  return selectAll<RawScript>(db_, QString(), [](const RawScript& r) { return r.toScript(); });
}

QCoro::Task<qint64> ScriptsDao::put(Script script) { return putRow(db_, RawScript::of(script)); }

QCoro::Task<int> ScriptsDao::remove(qint64 id) {
  return removeRows<RawScript>(db_, sql::in(QStringLiteral("id"), {id}));
}

void ScriptsDao::setAllWithBatch(Batch& batch, const std::vector<Script>& scripts) {
  std::vector<RawScript> rows;
  for (const auto& s : scripts) rows.push_back(RawScript::of(s));
  setAllRows(batch, rows, idsNotIn(rows), false);
}

}  // namespace qor
