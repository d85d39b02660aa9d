#pragma once
// Helpers every table shares: write one row, rewrite a whole list in a batch,
// remove by a condition, and list rows as models.

#include <functional>
#include <vector>

#include "storage/database.h"
#include "storage/database_columns.h"

namespace qor {

template <class Row>
QString tableName() {
  return sql::text(Row::kTable);
}

// One upsert; the row id it reports.
template <class Row>
QCoro::Task<qint64> putRow(Database& db, Row row) {
  return db.run(
      [row](sql::Connection& c) -> qint64 {
        const auto rows = c.query(sql::upsertSql<Row>(), sql::rowValues(row));
        return rows.empty() ? 0 : std::get<std::int64_t>(rows.front().at(0));
      },
      {tableName<Row>()});
}

// Deletes every row for which the condition holds; the number deleted.
template <class Row>
QCoro::Task<int> removeRows(Database& db, sql::Condition where) {
  return db.run(
      [where](sql::Connection& c) {
        return c.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(sql::quoted(Row::kTable), where.sql),
                         where.params);
      },
      {tableName<Row>()});
}

// Queues the upsert of every row and a delete of the rows for which `where` holds,
// before the upserts when preDelete, after them otherwise.
template <class Row>
void setAllRows(Batch& batch, const std::vector<Row>& rows, const sql::Condition& where, bool preDelete) {
  const QString table = tableName<Row>();
  const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2").arg(sql::quoted(Row::kTable), where.sql);
  if (preDelete) batch.add(table, remove, where.params);
  for (const auto& r : rows) batch.add(table, sql::upsertSql<Row>(), sql::rowValues(r));
  if (!preDelete) batch.add(table, remove, where.params);
}

// `id NOT IN (the rows' ids)`.
template <class Row>
sql::Condition idsNotIn(const std::vector<Row>& rows) {
  sql::Values ids;
  for (const auto& r : rows) ids.emplace_back(std::int64_t(r.id));
  return sql::notIn(QStringLiteral("id"), ids);
}

// Every row (with an optional ORDER BY text), each turned into a model.
template <class Row, class Map>
auto selectAll(Database& db, QString orderBy, Map map) {
  using Model = std::decay_t<decltype(map(std::declval<const Row&>()))>;
  Database* d = &db;
  return Query<std::vector<Model>>(db, {tableName<Row>()}, [d, orderBy, map]() {
    return d->run([orderBy, map](sql::Connection& c) {
      QString text = sql::selectAllSql<Row>();
      if (!orderBy.isEmpty()) text += QStringLiteral(" ORDER BY ") + orderBy;
      std::vector<Model> out;
      for (const auto& r : sql::readRows<Row>(c.query(text))) out.push_back(map(r));
      return out;
    });
  });
}

}  // namespace qor
