/*
 * Edits the script and global rule lists held in state cells and mirrors each edit in the
 * database. An edit works on a copy of the cell's list, sets the cell before the first await, then
 * writes through a DAO or a transaction. Without a database the edit lives in the cell alone.
 */
#include "actions/list_actions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "actions/action_cells.h"
#include "base/ids.h"
#include "storage/database.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"

namespace qor::actions {

namespace {

template <class T>
auto findId(std::vector<T>& items, qint64 id) {
  return std::find_if(items.begin(), items.end(), [id](const T& x) { return x.id == id; });
}

QString tableOf(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

}  // namespace

QCoro::Task<void> Scripts::put(Script script) {
  auto value = env_.container.read(scriptsProvider);
  std::vector<Script> list = value.value.value_or(std::vector<Script>());
  auto at = findId(list, script.id);
  if (at != list.end())
    *at = script;
  else
    list.push_back(script);
  env_.container.set(scriptsProvider, state::AsyncValue<std::vector<Script>>::data(std::move(list)));
  if (!env_.database) co_return;
  ScriptsDao dao(*env_.database);
  co_await dao.put(std::move(script));
}

QCoro::Task<void> Scripts::del(qint64 id) {
  auto value = env_.container.read(scriptsProvider);
  std::vector<Script> list = value.value.value_or(std::vector<Script>());
  auto at = findId(list, id);
  if (at == list.end()) co_return;
  list.erase(at);
  env_.container.set(scriptsProvider, state::AsyncValue<std::vector<Script>>::data(std::move(list)));
  if (!env_.database) co_return;
  ScriptsDao dao(*env_.database);
  co_await dao.remove(id);
}

bool Scripts::isExists(const QString& label) const {
  const auto list = env_.container.read(scriptsProvider).value.value_or(std::vector<Script>());
  return std::any_of(list.begin(), list.end(), [&](const Script& s) { return s.label == label; });
}

QCoro::Task<Rule> GlobalRules::put(Rule rule) {
  std::vector<Rule> list = env_.container.read(globalRulesProvider);
  if (rule.id == -1) rule.id = snowflake().id();
  // Taken from the list before the rule is put in; an empty list, or a first rule without a key,
  // gives none.
  const std::optional<QString> first = list.empty() ? std::nullopt : list.front().order;
  rule = rule.autoOrder(first);
  env_.container.set(globalRulesProvider, RulesExt::copyAndPut(list, rule));
  if (env_.database) {
    RulesDao dao(*env_.database);
    // The DAO call consumes its argument, and the keyed rule is still needed as the result.
    Rule stored = rule;
    co_await dao.putGlobalRule(std::move(stored));
  }
  co_return rule;
}

QCoro::Task<void> GlobalRules::delAll(std::set<qint64> ids) {
  std::vector<Rule> list = env_.container.read(globalRulesProvider);
  std::erase_if(list, [&](const Rule& r) { return ids.count(r.id) > 0; });
  env_.container.set(globalRulesProvider, std::move(list));
  // An empty set would make an IN condition with nothing in it, so it stops here.
  if (!env_.database || ids.empty()) co_return;
  const sql::Values values(ids.begin(), ids.end());
  const auto rules = sql::in(QStringLiteral("id"), values);
  const auto links = sql::in(QStringLiteral("rule_id"), values);
  const QString rulesTable = tableOf(RawRule::kTable);
  const QString linksTable = tableOf(RawProfileRuleLink::kTable);
  // The links go with their rules: a link left behind would point at nothing.
  auto work = [rules, links, rulesTable, linksTable](sql::Connection& c) {
    c.transaction([&] {
      c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE ").arg(linksTable) + links.sql, links.params);
      c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE ").arg(rulesTable) + rules.sql, rules.params);
    });
  };
  const QStringList written{rulesTable, linksTable};
  co_await env_.database->run(std::move(work), written);
}

QCoro::Task<void> GlobalRules::order(int oldIndex, int newIndex) {
  std::vector<Rule> list = env_.container.read(globalRulesProvider);
  const int count = int(list.size());
  if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex >= count) co_return;
  Rule moved = list[std::size_t(oldIndex)];
  // Removal comes first, so newIndex counts positions in the shortened list. Moving A from 0 to 2
  // in A, B, C, D leaves B, C, D; the neighbours are then C and D, and the result is B, C, A, D.
  list.erase(list.begin() + oldIndex);
  std::optional<QString> before;
  std::optional<QString> after;
  if (newIndex > 0) before = list[std::size_t(newIndex - 1)].order;
  // At the last position newIndex equals the shortened size, so there is no key after; at 0 there
  // is none before.
  if (newIndex < int(list.size())) after = list[std::size_t(newIndex)].order;
  moved.order = indexing().generateKeyBetween(before, after);
  list.insert(list.begin() + newIndex, moved);
  env_.container.set(globalRulesProvider, std::move(list));
  if (!env_.database || !moved.order) co_return;
  RulesDao dao(*env_.database);
  const QString key = *moved.order;
  // The other rules keep their keys, so one row is enough to store the move.
  co_await dao.orderGlobalRule(key, moved.id);
}

}  // namespace qor::actions
