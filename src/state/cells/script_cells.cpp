/*
 * Loads one script by id in a keyed cell that reloads when the database or the query's tables
 * change, and lets a coroutine wait for that cell's first settled value.
 */
#include "state/cells/script_cells.h"

#include <algorithm>
#include <stdexcept>

#include "base/async.h"
#include "state/cells/rule_cells.h"
#include "storage/database.h"
#include "storage/scripts_dao.h"

namespace qor::state {

const AsyncFamilyDef<std::optional<qint64>, std::optional<Script>> scriptProvider{
    "scriptProvider", [](Reader r, std::optional<qint64> id) -> QCoro::Task<std::optional<Script>> {
      // Returns before anything is watched, so the cell for no id depends on nothing and needs no
      // database.
      if (!id) co_return std::nullopt;
      Database* db = r.watch(databaseProvider);
      if (!db) throw std::runtime_error("no database to read the script from");
      auto query = ScriptsDao(*db).get(*id);
      const QStringList tables = query.tables();
      dependOnTables(r, db, tables);
      co_return co_await query.get();
    }};

QCoro::Task<std::optional<Script>> storedScript(Container& c, std::optional<qint64> id) {
  auto& cell = c.cell(scriptProvider, id);
  // Watching keeps the keyed cell alive until its value is there.
  async::Shared<AsyncValue<std::optional<Script>>> settled;
  auto settle = [settled](const AsyncValue<std::optional<Script>>& v) mutable {
    // Loading values are passed over even when they carry the former script; the first data or
    // failure settles the wait, later ones are ignored.
    if (!v.isLoading() && !settled.isSettled()) settled.resolve(v);
  };
  Subscription keep = cell.watch(settle);
  settle(cell.get());
  const AsyncValue<std::optional<Script>> value = co_await settled;
  if (value.hasError()) throw std::runtime_error(value.error.toStdString());
  // Two optionals are nested: the outer one says whether the cell holds data, the inner one
  // whether there is a script.
  if (!value.value) co_return std::nullopt;
  co_return *value.value;
}

}  // namespace qor::state
