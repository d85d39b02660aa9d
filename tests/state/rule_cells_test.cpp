// The added-rule cells against a real database, and the rule-list selections.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "models/profile.h"
#include "models/rule.h"
#include "state/cells/rule_cells.h"
#include "storage/database_test_support.h"
#include "storage/rules_dao.h"

namespace qor::state {
namespace {

using test::runTask;

// Keeps the order of the rules, so the comparisons below check sorting as well as content.
std::vector<qint64> idsOf(const std::vector<Rule>& rules) {
  std::vector<qint64> out;
  for (const auto& r : rules) out.push_back(r.id);
  return out;
}

// The order key is text and decides the place in the list: "a0" sorts before "a1", whatever the
// ids are.
Rule globalRule(qint64 id, const char* order) {
  Rule r = Rule::parse(QStringLiteral("DOMAIN,r%1.example,DIRECT").arg(id), id);
  r.order = QString::fromLatin1(order);
  return r;
}

// The container is declared after the database environment, so it is destroyed first and its cells
// never outlive the database they read.
struct RulesFixture {
  test::DbEnv env;
  Container c;
  RulesFixture() {
    Database& db = env.open();
    runTask(db.rulesDao().putGlobalRule(globalRule(1, "a1")));
    runTask(db.rulesDao().putGlobalRule(globalRule(2, "a2")));
    // Rule 2 is switched off for profile 10 only.
    Batch batch;
    // The link belongs to profile 10, so profile 11 still gets rule 2. That is why the first test
    // expects {1} for one and {1, 2} for the other.
    const auto link = RawProfileRuleLink::of(test::link(10, 2, RuleScene::disabled));
    batch.add(QStringLiteral("profile_rule_mapping"), sql::upsertSql<RawProfileRuleLink>(), sql::rowValues(link));
    runTask(db.runBatch(std::move(batch)));
    c.set(databaseProvider, &db);
  }
};

TEST(AddedRuleStream, EachProfileReadsItsOwnAddedRules) {
  RulesFixture f;
  EXPECT_EQ(idsOf(runTask(currentAddedRules(f.c, 10))), (std::vector<qint64>{1}));
  EXPECT_EQ(idsOf(runTask(currentAddedRules(f.c, 11))), (std::vector<qint64>{1, 2}));
}

TEST(AddedRuleStream, AWatchedCellFollowsWritesAndGoesWhenUnwatched) {
  RulesFixture f;
  const std::size_t before = f.c.cellCount();
  std::vector<std::vector<qint64>> seen;
  {
    auto sub = f.c.cell(addedRuleStreamProvider, qint64(10)).watch([&](const AsyncValue<std::vector<Rule>>& v) {
      // States without data are skipped, so seen holds nothing but lists that were really read.
      if (v.hasData()) seen.push_back(idsOf(*v.value));
    });
    // Waits for the first list before the write. Otherwise the first entry of seen could already
    // contain rule 3.
    runTask(currentAddedRules(f.c, 10));
    // The key "a0" puts rule 3 ahead of rule 1, and rule 2 stays switched off, hence {3, 1}.
    runTask(f.env.db->rulesDao().putGlobalRule(globalRule(3, "a0")));
    EXPECT_EQ(idsOf(runTask(currentAddedRules(f.c, 10))), (std::vector<qint64>{3, 1}));
  }
  // Only the two ends are compared, so the test does not depend on how many lists arrive in
  // between.
  EXPECT_EQ(seen.front(), std::vector<qint64>{1});
  EXPECT_EQ(seen.back(), (std::vector<qint64>{3, 1}));
  QCoreApplication::processEvents();
  EXPECT_EQ(f.c.cellCount(), before);
}

TEST(AddedRuleStream, WithoutADatabaseTheValueIsAFailure) {
  Container c;
  EXPECT_NE(test::failureOf(currentAddedRules(c, 1)), "");
}

// The selection counts as full when it contains all the given ids, and then it is emptied
// completely: {1, 2, 3} with {1, 2} given leaves nothing, not {3}. Otherwise it becomes exactly
// the given ids, so {3} turns into {1, 2} and loses the 3.
TEST(RuleSelection, SelectAllEmptiesAFullSelectionAndCompletesAPartialOne) {
  struct Case {
    std::set<qint64> before, given, after;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3}, {1, 2}, {}}, {{1, 2}, {1, 2}, {}}, {{1}, {1, 2}, {1, 2}}, {{}, {1, 2}, {1, 2}}, {{3}, {1, 2}, {1, 2}},
  };
  for (const auto& tc : cases) {
    Container c;
    RuleSelectionRef selection(c, QStringLiteral("list-1"));
    // Holds the watch for the whole round, so the keyed selection cell is not left unwatched
    // between the calls.
    Subscription keep;
    selection.watchSelectedRuleIds(keep);
    for (const qint64 id : tc.before) selection.toggleRuleSelection(id);
    selection.selectAllRules(tc.given);
    EXPECT_EQ(selection.readSelectedRuleIds(), tc.after);
  }
}

TEST(RuleSelection, ToggleClearAndKeysAreSeparateAndAWatchHearsChanges) {
  Container c;
  RuleSelectionRef list(c, QStringLiteral("list-1"));
  RuleSelectionRef other(c, QStringLiteral("list-2"));
  Subscription keep, keepOther;
  std::vector<std::set<qint64>> heard;
  EXPECT_TRUE(list.watchSelectedRuleIds(keep, [&](const std::set<qint64>& s) { heard.push_back(s); }).empty());
  other.watchSelectedRuleIds(keepOther);
  // Larger than 2^53, so an id that passed through a double on the way would come back changed.
  const qint64 big = (qint64(1) << 60) + 7;
  list.toggleRuleSelection(big);
  list.toggleRuleSelection(5);
  list.toggleRuleSelection(5);
  EXPECT_EQ(list.readSelectedRuleIds(), std::set<qint64>{big});
  EXPECT_TRUE(other.readSelectedRuleIds().empty());
  list.clearRuleSelection();
  EXPECT_TRUE(list.readSelectedRuleIds().empty());
  // One call each for adding the big id, adding 5, removing 5 and clearing. The empty starting set
  // was returned by the watch call, not reported to the callback.
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard.front(), std::set<qint64>{big});
}

}  // namespace
}  // namespace qor::state
