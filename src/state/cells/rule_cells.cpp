/*
 * Reads a profile's added rules through a keyed asynchronous cell and keeps rule selections in
 * itemsProvider cells. The load depends on databaseProvider and on the tables its query names, so
 * a new database or a write to those tables starts it again. Selections are stored as text and
 * turned into numeric ids on the way out.
 */
#include "state/cells/rule_cells.h"

#include <algorithm>

#include "state/cells/family_cells.h"
#include "storage/database.h"
#include "storage/rules_dao.h"

namespace qor::state {

const StateDef<Database*> databaseProvider{"databaseProvider", []() -> Database* { return nullptr; }};

void dependOnTables(Reader& r, Database* db, const QStringList& tables) {
  // The Subscription carries the disconnect: beginComputation clears the former ones before each
  // reload, so connections do not pile up.
  r.dependOn([db, tables](std::function<void()> changed) {
    const auto connection =
        QObject::connect(db, &Database::tablesChanged, db, [tables, changed](const QStringList& written) {
          // One common table is enough: for tables {a, b} a write to {b, c} reloads, a write to
          // {c} does not.
          if (std::any_of(written.begin(), written.end(), [&](const QString& t) { return tables.contains(t); }))
            changed();
        });
    return Subscription([connection] { QObject::disconnect(connection); });
  });
}

const AsyncFamilyDef<qint64, std::vector<Rule>> addedRuleStreamProvider{
    "addedRuleStreamProvider", [](Reader r, qint64 profileId) -> QCoro::Task<std::vector<Rule>> {
      Database* db = r.watch(databaseProvider);
      if (!db) throw std::runtime_error("no database to read the added rules from");
      auto query = RulesDao(*db).queryAddedRules(profileId);
      const QStringList tables = query.tables();
      dependOnTables(r, db, tables);
      // The dependency stands before the wait, so a write during the query starts a newer load and
      // this result is dropped as stale.
      co_return co_await query.get();
    }};

QCoro::Task<std::vector<Rule>> currentAddedRules(Container& c, qint64 profileId) {
  auto& cell = c.cell(addedRuleStreamProvider, profileId);
  // Watching keeps the keyed cell alive until its value is there.
  async::Shared<AsyncValue<std::vector<Rule>>> settled;
  auto settle = [settled](const AsyncValue<std::vector<Rule>>& v) mutable {
    if (!v.isLoading() && !settled.isSettled()) settled.resolve(v);
  };
  Subscription keep = cell.watch(settle);
  // A cell that is already loaded may not change again, so its present value is offered too;
  // otherwise the wait might never end.
  settle(cell.get());
  const AsyncValue<std::vector<Rule>> value = co_await settled;
  if (value.hasError()) throw std::runtime_error(value.error.toStdString());
  co_return *value.value;
}

namespace {
// Text sorts "10" before "9"; the numeric set restores the order that std::includes needs below.
std::set<qint64> idsOf(const ItemSet& items) {
  std::set<qint64> out;
  for (const QString& item : items) out.insert(item.toLongLong());
  return out;
}
ItemSet itemsOf(const std::set<qint64>& ids) {
  ItemSet out;
  for (const qint64 id : ids) out.insert(QString::number(id));
  return out;
}
}  // namespace

std::set<qint64> RuleSelectionRef::watchSelectedRuleIds(Subscription& subscription,
                                                        std::function<void(const std::set<qint64>&)> onChange) {
  auto& cell = container_.cell(itemsProvider, key_);
  subscription = cell.watch([onChange](const ItemSet& items) {
    if (onChange) onChange(idsOf(items));
  });
  return idsOf(cell.get());
}

std::set<qint64> RuleSelectionRef::readSelectedRuleIds() const { return idsOf(container_.read(itemsProvider, key_)); }

void RuleSelectionRef::toggleRuleSelection(qint64 ruleId) {
  // With no watcher on the key, the cell and this change go after the current event.
  container_.cell(itemsProvider, key_).update([ruleId](ItemSet s) {
    return toggled(std::move(s), QString::number(ruleId));
  });
}

void RuleSelectionRef::selectAllRules(const std::set<qint64>& ruleIds) {
  container_.cell(itemsProvider, key_).update([&ruleIds](const ItemSet& s) {
    const std::set<qint64> selected = idsOf(s);
    // Selected {1, 2, 3} with {1, 2} given empties everything, 3 included; selected {1, 3} becomes
    // {1, 2}. An empty argument counts as all selected and also empties the selection.
    const bool allSelected = std::includes(selected.begin(), selected.end(), ruleIds.begin(), ruleIds.end());
    return allSelected ? ItemSet{} : itemsOf(ruleIds);
  });
}

void RuleSelectionRef::clearRuleSelection() { container_.cell(itemsProvider, key_).set(ItemSet{}); }

}  // namespace qor::state
