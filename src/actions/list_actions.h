#pragma once
// The list operations of the override scripts and the global rules: each changes
// the cell at once and writes the database, whose watch keeps the cell in step later.

#include <set>

#include <QCoro/QCoroTask>
#include <QString>

#include "actions/action_env.h"
#include "models/rule.h"
#include "models/runtime.h"

namespace qor::actions {

class Scripts {
 public:
  explicit Scripts(ActionEnv& env) : env_(env) {}

  // Replaces the script with the same id or appends it; writes its row.
  QCoro::Task<void> put(Script script);
  // Removes the script and its row; an absent id changes nothing. Its file stays.
  QCoro::Task<void> del(qint64 id);
  // Whether a listed script has exactly this label.
  bool isExists(const QString& label) const;

 private:
  ActionEnv& env_;
};

class GlobalRules {
 public:
  explicit GlobalRules(ActionEnv& env) : env_(env) {}

  // Id -1 gets a fresh id; no order key gets one before the first rule's. Replaces
  // the rule with the same id or goes to the front; the row and its link are written
  // together. The rule as stored.
  QCoro::Task<Rule> put(Rule rule);
  // Removes the rules, their rows and their links.
  QCoro::Task<void> delAll(std::set<qint64> ids);
  // Moves the rule at oldIndex to newIndex (counted without it) and gives it a key
  // between its new neighbours. Indices out of range change nothing.
  QCoro::Task<void> order(int oldIndex, int newIndex);

 private:
  ActionEnv& env_;
};

}  // namespace qor::actions
