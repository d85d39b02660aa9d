#pragma once
// One routing rule of the engine, its camelCase JSON form and its rule line.

#include <optional>
#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/enums.h"
#include "base/record.h"
#include "models/json_fields.h"

namespace qor {

// A rule line that leaves nothing to read.
class RuleParseError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Rule {
  QOR_RECORD(Rule)
  qint64 id = -1;  // -1: not stored yet
  RuleAction ruleAction = RuleAction::DOMAIN;
  std::optional<QString> content;
  std::optional<QString> ruleTarget;
  std::optional<QString> ruleProvider;
  std::optional<QString> subRule;
  bool noResolve = false;
  bool src = false;
  std::optional<QString> order;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id").with<Int64Field>().defaultsTo([] { return qint64(-1); }),
                      QOR_FIELD(ruleAction, "ruleAction"),
                      QOR_FIELD(content, "content"),
                      QOR_FIELD(ruleTarget, "ruleTarget"),
                      QOR_FIELD(ruleProvider, "ruleProvider"),
                      QOR_FIELD(subRule, "subRule"),
                      QOR_FIELD(noResolve, "noResolve"),
                      QOR_FIELD(src, "src"),
                      QOR_FIELD(order, "order")};
  }

  // Reads a rule line: keyword (any letter case), payload, target, then options.
  // Without an id the rule gets a new one. Throws RuleParseError when the line
  // holds nothing but commas and option texts.
  static Rule parse(const QString& line, std::optional<qint64> id = std::nullopt);

  // The engine's rule line.
  QString rawValue() const;
  // Whether the rule has what the engine needs: a target, and a payload unless MATCH.
  bool isInjectable() const;
  // The rule itself when it has an order key, else a copy keyed before `nextOrder`.
  Rule autoOrder(const std::optional<QString>& nextOrder) const;

  // The payload is the provider for RULE_SET, the content otherwise; the target is
  // the sub-rule for SUB_RULE, the rule target otherwise.
  std::optional<QString> payload() const { return ruleAction == RuleAction::RULE_SET ? ruleProvider : content; }
  std::optional<QString> target() const { return ruleAction == RuleAction::SUB_RULE ? subRule : ruleTarget; }
};

namespace RulesExt {
// A new list with the rule of the same id replaced in place, or the rule put in front.
std::vector<Rule> copyAndPut(const std::vector<Rule>& rules, const Rule& rule);
}  // namespace RulesExt

namespace RuleActionExt {
// The actions whose lines carry the "src" and "no-resolve" options.
bool hasParams(RuleAction action);
// Whether the payload is a parenthesised list of rules that holds commas itself.
bool isLogic(RuleAction action);
// Whether the payload is a regular expression, which may hold commas itself.
bool holdsPattern(RuleAction action);
// Every action the add-rule dialog offers: all but MATCH, RULE_SET and SUB_RULE.
std::vector<RuleAction> addedRuleActions();
}  // namespace RuleActionExt

namespace RuleTargetExt {
// "DIRECT" and "REJECT", in that order.
QStringList baseTargets();
}  // namespace RuleTargetExt

}  // namespace qor
