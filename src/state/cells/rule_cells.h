#pragma once
// The stored rules as cells: the rules a standard profile runs, one cell per
// profile id that follows the database and goes once nobody watches it, and the
// selections that rule lists keep of their rules.

#include <set>
#include <vector>

#include <QCoro/QCoroTask>
#include <QString>

#include "models/rule.h"
#include "state/container.h"

namespace qor {
class Database;
}

namespace qor::state {

// The database the stored-rule cells read; none until the actions attach it.
extern const StateDef<Database*> databaseProvider;
// Makes the cell that reads through r read again whenever one of the tables is written.
void dependOnTables(Reader& r, Database* db, const QStringList& tables);

// The added rules of a standard profile (its own added rules, then the global rules
// it has not disabled), re-read after every write to the rules or their links.
extern const AsyncFamilyDef<qint64, std::vector<Rule>> addedRuleStreamProvider;

// The profile's added rules once its cell holds a fresh value; throws the cell's
// failure (also when no database is attached).
QCoro::Task<std::vector<Rule>> currentAddedRules(Container& c, qint64 profileId);

// The set of selected rule ids of one rule list, kept in the itemsProvider cell of
// the list's key. Each open list draws a key of its own, so selections never mix.
class RuleSelectionRef {
 public:
  RuleSelectionRef(Container& c, QString key) : container_(c), key_(std::move(key)) {}

  // Keeps the selection alive while the returned subscription lives; onChange hears
  // every later change. Gives the current selection.
  std::set<qint64> watchSelectedRuleIds(Subscription& subscription,
                                        std::function<void(const std::set<qint64>&)> onChange = {});
  std::set<qint64> readSelectedRuleIds() const;
  // Removes the id when selected, adds it otherwise.
  void toggleRuleSelection(qint64 ruleId);
  // Everything given becomes the selection, unless all of it is selected already:
  // then the selection is emptied.
  void selectAllRules(const std::set<qint64>& ruleIds);
  void clearRuleSelection();

 private:
  Container& container_;
  QString key_;
};

}  // namespace qor::state
