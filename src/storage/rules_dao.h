#pragma once
// Rules and profile-rule links. A rule is stored once in `rules`; a link in
// `profile_rule_mapping` places it in one list: the global list (no profile, no
// scene) or one profile's added, disabled or custom list, at an order key.

#include <optional>
#include <set>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "base/record.h"
#include "models/profile.h"
#include "models/rule.h"
#include "storage/database.h"
#include "storage/database_columns.h"

namespace qor {

// The tolerant reading of a stored action text: an action (never none), and the
// payload and target that a whole rule line stored there carried.
struct StoredRuleAction {
  RuleAction action = RuleAction::DOMAIN;
  std::optional<QString> content;
  std::optional<QString> target;
  friend bool operator==(const StoredRuleAction&, const StoredRuleAction&) = default;
};
StoredRuleAction parseStoredRuleAction(const QString& text);
std::optional<RuleScene> parseStoredRuleScene(const std::optional<QString>& text);

// rule_action: written as the action's name, read tolerantly.
struct RuleActionConverter {
  static constexpr std::string_view kType = "TEXT";
  static sql::Value write(RuleAction a) { return sql::EnumNameColumn<RuleAction>::write(a); }
  static RuleAction read(const sql::Value& v) { return parseStoredRuleAction(sql::TextColumn::read(v)).action; }
};

// scene: written as the scene's name; an unknown text reads as none.
struct RuleSceneConverter {
  static constexpr std::string_view kType = "TEXT";
  static sql::Value write(RuleScene s) { return sql::EnumNameColumn<RuleScene>::write(s); }
  static std::optional<RuleScene> readOptional(const sql::Value& v) {
    if (sql::isNull(v)) return std::nullopt;
    return parseStoredRuleScene(sql::TextColumn::read(v));
  }
};

struct RawRule {
  QOR_RECORD(RawRule)
  qint64 id = 0;
  RuleAction ruleAction = RuleAction::DOMAIN;
  std::optional<QString> content;
  std::optional<QString> ruleTarget;
  std::optional<QString> ruleProvider;
  std::optional<QString> subRule;
  bool noResolve = false;
  bool src = false;

  static constexpr std::string_view kTable = "rules";
  static constexpr std::string_view kKey = "id";
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"),
                      QOR_FIELD(ruleAction, "ruleAction"),
                      QOR_FIELD(content, "content"),
                      QOR_FIELD(ruleTarget, "ruleTarget"),
                      QOR_FIELD(ruleProvider, "ruleProvider"),
                      QOR_FIELD(subRule, "subRule"),
                      QOR_FIELD(noResolve, "noResolve"),
                      QOR_FIELD(src, "src")};
  }
  static constexpr auto columns() {
    return std::tuple{QOR_COLUMN(id, "id"),
                      QOR_COLUMN(ruleAction, "rule_action").with<RuleActionConverter>(),
                      QOR_COLUMN(content, "content"),
                      QOR_COLUMN(ruleTarget, "rule_target"),
                      QOR_COLUMN(ruleProvider, "rule_provider"),
                      QOR_COLUMN(subRule, "sub_rule"),
                      QOR_COLUMN(noResolve, "no_resolve").clause("DEFAULT 0"),
                      QOR_COLUMN(src, "src").clause("DEFAULT 0")};
  }

  Rule toRule(const std::optional<QString>& order) const;
  static RawRule of(const Rule& rule);
};

struct RawProfileRuleLink {
  QOR_RECORD(RawProfileRuleLink)
  QString id;
  std::optional<qint64> profileId;
  qint64 ruleId = 0;
  std::optional<RuleScene> scene;
  std::optional<QString> order;

  static constexpr std::string_view kTable = "profile_rule_mapping";
  static constexpr std::string_view kKey = "id";
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"), QOR_FIELD(profileId, "profileId"), QOR_FIELD(ruleId, "ruleId"),
                      QOR_FIELD(scene, "scene"), QOR_FIELD(order, "order")};
  }
  static constexpr auto columns() {
    return std::tuple{QOR_COLUMN(id, "id"),
                      QOR_COLUMN(profileId, "profile_id").clause("REFERENCES profiles (id) ON DELETE CASCADE"),
                      QOR_COLUMN(ruleId, "rule_id").clause("REFERENCES rules (id) ON DELETE CASCADE"),
                      QOR_COLUMN(scene, "scene").with<RuleSceneConverter>(), QOR_COLUMN(order, "order")};
  }

  ProfileRuleLink toLink() const;
  // The row of a link; the given order key replaces the link's own.
  static RawProfileRuleLink of(const ProfileRuleLink& link, const std::optional<QString>& order = std::nullopt);
};

class RulesDao {
 public:
  explicit RulesDao(Database& db) : db_(db) {}

  // The global rules, by key (links without a key first).
  Query<std::vector<Rule>> queryGlobalAddedRules();
  // A standard profile's rules: its added rules first, then the global ones it
  // has not disabled, each group by key.
  Query<std::vector<Rule>> queryAddedRules(qint64 profileId);
  Query<std::vector<Rule>> queryProfileCustomRules(qint64 profileId);

  // Stores a global rule and its link in one transaction; the link's row id, or 0.
  QCoro::Task<qint64> putGlobalRule(Rule rule);
  // Deletes the rules; their links stay (no query returns them).
  QCoro::Task<void> delRules(std::set<qint64> ids);
  // Gives a global rule's link a new key; the number of rows changed.
  QCoro::Task<int> orderGlobalRule(QString order, qint64 ruleId);
  // Adds to the batch what makes the two tables hold exactly these rules and links,
  // the links keyed afresh in list order.
  void restoreWithBatch(Batch& batch, const std::vector<Rule>& rules, const std::vector<ProfileRuleLink>& links);
  // Gives every link a fresh key, turning each list's key order around.
  QCoro::Task<void> resetOrders();
  // The same on the worker's connection (the schema upgrade uses it).
  static void resetOrdersOn(sql::Connection& c);

 private:
  Query<std::vector<Rule>> query(QString where, sql::Values params, QString orderBy);
  Database& db_;
};

}  // namespace qor
