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

// Rule kinds are matched whatever their letter case, as the engine reads them.
std::optional<RuleAction> actionOfKeyword(const QString& keyword) {
  for (const auto& e : enumEntries<RuleAction>())
    if (ruleActionKeyword(e.value).compare(keyword, Qt::CaseInsensitive) == 0) return e.value;
  return std::nullopt;
}

bool isOptionText(const QString& part) { return part == kSrc || part == kNoResolve; }

// The parts of a regex rule: the keyword, the pattern with its commas, and the
// last non-empty part as the target. A line with one part after the keyword gives
// that part alone, which then reads as the target.
QStringList splitRegexLine(const QString& line) {
  const QStringList raw = line.split(u',');
  qsizetype last = raw.size() - 1;
  while (last > 0 && raw[last].isEmpty()) --last;
  QStringList parts{raw.first()};
  if (last < 1) return parts;
  const QString pattern = raw.mid(1, last - 1).join(u',');
  if (!pattern.isEmpty()) parts << pattern;
  parts << raw[last];
  return parts;
}
}  // namespace

Rule Rule::parse(const QString& line, std::optional<qint64> id) {
  Rule rule;
  rule.id = Snowflake::buildId(id);
  if (line.isEmpty()) {
    rule.ruleTarget = QStringLiteral("DIRECT");
    return rule;
  }
  const auto keywordAction = actionOfKeyword(line.section(u',', 0, 0).trimmed());
  const RuleAction action = keywordAction.value_or(RuleAction::DOMAIN);
  const QStringList raw = RuleActionExt::isLogic(action)        ? splitOutsideParentheses(line)
                          : RuleActionExt::holdsPattern(action) ? splitRegexLine(line)
                                                                : line.split(u',');

  QStringList parts;
  for (const QString& part : raw)
    if (!part.isEmpty()) parts << part.trimmed();
  if (std::all_of(parts.cbegin(), parts.cend(), isOptionText))
    throw RuleParseError("Rule line has nothing to read: " + line.toStdString());

  // An option is a whole part after the payload, and only where the rule kind
  // takes options; anywhere else the same text is data (a process called "src").
  if (RuleActionExt::hasParams(action)) {
    QStringList kept;
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i >= 2 && isOptionText(parts[i])) {
        (parts[i] == kSrc ? rule.src : rule.noResolve) = true;
        continue;
      }
      kept << parts[i];
    }
    parts = kept;
  }

  // Keyword, payload, target; what follows the target is left to the engine's
  // options. With only one part after the keyword that part is the target.
  const auto n = parts.size();
  const std::optional<QString> second = n >= 2 ? std::optional(parts[1]) : std::nullopt;
  const std::optional<QString> payload = n >= 3 ? second : std::nullopt;
  const std::optional<QString> target = n >= 3 ? std::optional(parts[2]) : second;
  rule.ruleAction = action;
  switch (action) {
    case RuleAction::MATCH:
      rule.ruleTarget = second;
      break;
    case RuleAction::SUB_RULE:
      rule.content = payload;
      rule.subRule = target;
      break;
    case RuleAction::RULE_SET:
      rule.ruleProvider = second;
      if (n >= 3) rule.ruleTarget = parts[2];
      break;
    default:
      rule.content = payload;
      rule.ruleTarget = target;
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
    case RuleAction::RULE_SET:
      return true;
    default:
      return false;
  }
}

bool RuleActionExt::holdsPattern(RuleAction action) {
  return action == RuleAction::DOMAIN_REGEX || action == RuleAction::PROCESS_NAME_REGEX ||
         action == RuleAction::PROCESS_PATH_REGEX;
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
