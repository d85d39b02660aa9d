#include "models/rule.h"

#include <algorithm>

#include "base/ids.h"

namespace qor {

namespace {
const QString kSrc = QStringLiteral("src");
const QString kNoResolve = QStringLiteral("no-resolve");

QString trimmedOrEmpty(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }

// Splits at the commas that are outside parentheses, so that a logic rule's
// payload "((DOMAIN,a),(NETWORK,UDP))" stays one part.
QStringList splitOutsideParentheses(const QString& line) {
  QStringList parts;
  QString current;
  int depth = 0;
  for (const QChar c : line) {
    if (c == u'(') ++depth;
    if (c == u')' && depth > 0) --depth;
    if (c == u',' && depth == 0) {
      parts << current;
      current.clear();
    } else {
      current += c;
    }
  }
  parts << current;
  return parts;
}

std::optional<RuleAction> actionOfKeyword(const QString& keyword) {
  for (const auto& e : enumEntries<RuleAction>())
    if (ruleActionKeyword(e.value) == keyword) return e.value;
  return std::nullopt;
}
}  // namespace

Rule Rule::parse(const QString& line, std::optional<qint64> id) {
  Rule rule;
  rule.id = Snowflake::buildId(id);
  if (line.isEmpty()) {
    rule.ruleTarget = QStringLiteral("DIRECT");
    return rule;
  }
  const QString firstRaw = line.section(u',', 0, 0).trimmed();
  const auto keywordAction = actionOfKeyword(firstRaw);
  const bool logic = keywordAction && RuleActionExt::isLogic(*keywordAction);
  const QStringList raw = logic ? splitOutsideParentheses(line) : line.split(u',');

  // Options follow keyword, payload and target; a part anywhere else is data,
  // even when it spells an option (a process called "src").
  QStringList parts;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QString& part = raw[i];
    if (part.isEmpty()) continue;
    if (!logic && i >= 3) {
      const QString trimmed = part.trimmed();
      if (trimmed == kSrc || trimmed == kNoResolve) {
        if (part == kSrc) rule.src = true;
        if (part == kNoResolve) rule.noResolve = true;
        continue;
      }
    }
    parts << part.trimmed();
  }
  if (parts.isEmpty()) throw RuleParseError("Rule line has no parts: " + line.toStdString());

  const auto n = parts.size();
  rule.ruleAction = actionOfKeyword(parts.first()).value_or(RuleAction::DOMAIN);
  switch (rule.ruleAction) {
    case RuleAction::MATCH:
      if (n >= 2) rule.ruleTarget = parts.last();
      break;
    case RuleAction::SUB_RULE:
      if (n >= 3) rule.content = parts[1];
      if (n >= 2) rule.subRule = parts.last();
      break;
    case RuleAction::RULE_SET:
      if (n >= 3) rule.ruleTarget = parts.last();
      if (n >= 2) rule.ruleProvider = parts[1];
      break;
    default:
      if (n >= 2) rule.ruleTarget = parts.last();
      if (n >= 3) rule.content = parts[1];
      break;
  }
  return rule;
}

QString Rule::rawValue() const {
  const QString targetText = trimmedOrEmpty(target());
  if (ruleAction == RuleAction::MATCH) return QStringLiteral("MATCH,") + targetText;
  QStringList parts{ruleActionKeyword(ruleAction), trimmedOrEmpty(payload()), targetText};
  if (RuleActionExt::hasParams(ruleAction)) {
    if (src) parts << kSrc;
    if (noResolve) parts << kNoResolve;
  }
  return parts.join(u',');
}

bool Rule::isInjectable() const {
  if (trimmedOrEmpty(target()).isEmpty()) return false;
  if (ruleAction == RuleAction::MATCH) return true;
  return !trimmedOrEmpty(payload()).isEmpty();
}

Rule Rule::autoOrder(const std::optional<QString>& nextOrder) const {
  if (order && !order->isEmpty()) return *this;
  Rule copy = *this;
  copy.order = indexing().generateKeyBetween(std::nullopt, nextOrder);
  return copy;
}

std::vector<Rule> RulesExt::copyAndPut(const std::vector<Rule>& rules, const Rule& rule) {
  std::vector<Rule> out = rules;
  auto it = std::find_if(out.begin(), out.end(), [&](const Rule& r) { return r.id == rule.id; });
  if (it != out.end())
    *it = rule;
  else
    out.insert(out.begin(), rule);
  return out;
}

bool RuleActionExt::hasParams(RuleAction action) {
  switch (action) {
    case RuleAction::GEOIP:
    case RuleAction::IP_ASN:
    case RuleAction::SRC_IP_ASN:
    case RuleAction::IP_CIDR:
    case RuleAction::IP_CIDR6:
    case RuleAction::IP_SUFFIX:
    case RuleAction::RULE_SET: return true;
    default: return false;
  }
}

bool RuleActionExt::isLogic(RuleAction action) {
  return action == RuleAction::AND || action == RuleAction::OR || action == RuleAction::NOT ||
         action == RuleAction::SUB_RULE;
}

std::vector<RuleAction> RuleActionExt::addedRuleActions() {
  std::vector<RuleAction> out;
  for (const auto& e : enumEntries<RuleAction>())
    if (e.value != RuleAction::MATCH && e.value != RuleAction::RULE_SET && e.value != RuleAction::SUB_RULE)
      out.push_back(e.value);
  return out;
}

QStringList RuleTargetExt::baseTargets() { return {QStringLiteral("DIRECT"), QStringLiteral("REJECT")}; }

}  // namespace qor
