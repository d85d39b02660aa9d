// The scripts and global-rules list operations against a real database: the list
// changes at once and the rows, links and order keys stored match it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "actions/action_cells.h"
#include "actions/list_actions.h"
#include "common/app_path.h"
#include "storage/database.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::actions;
using qor::test::runTask;

namespace {

class ListActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPath::setHomeForTests(home.path());
    const QString path = home.filePath(QStringLiteral("database.sqlite"));
    db = std::make_unique<Database>(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                                                    []() -> QCoro::Task<bool> { co_return true; },
                                                    []() -> QCoro::Task<void> { co_return; }});
    env.database = db.get();
  }
  void TearDown() override {
    runTask(db->close());
    AppPath::setHomeForTests(std::nullopt);
  }

  std::vector<qint64> scriptIds() {
    std::vector<qint64> ids;
    const auto listed = container.read(scriptsProvider).value.value_or(std::vector<Script>());
    for (const auto& s : listed) ids.push_back(s.id);
    return ids;
  }
  std::vector<qint64> storedScriptIds() {
    std::vector<qint64> ids;
    for (const auto& s : runTask(ScriptsDao(*db).all().get())) ids.push_back(s.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::vector<qint64> ruleIds() {
    std::vector<qint64> ids;
    for (const auto& r : container.read(globalRulesProvider)) ids.push_back(r.id);
    return ids;
  }
  // The global rules as the database orders them, with their keys.
  std::vector<Rule> storedRules() { return runTask(RulesDao(*db).queryGlobalAddedRules().get()); }
  std::vector<qint64> storedRuleIds() {
    std::vector<qint64> ids;
    for (const auto& r : storedRules()) ids.push_back(r.id);
    return ids;
  }
  // Row counts of the rules and links tables, whatever the queries join.
  std::pair<int, int> rowCounts() {
    return runTask(db->run([](sql::Connection& c) {
      const auto rules = c.query(QStringLiteral("SELECT COUNT(*) FROM rules"));
      const auto links = c.query(QStringLiteral("SELECT COUNT(*) FROM profile_rule_mapping"));
      return std::pair<int, int>(int(std::get<std::int64_t>(rules.front().at(0))),
                                 int(std::get<std::int64_t>(links.front().at(0))));
    }));
  }

  static Script script(qint64 id, const QString& label) {
    Script s;
    s.id = id;
    s.label = label;
    return s;
  }
  static Rule rule(qint64 id, const QString& content, std::optional<QString> order = std::nullopt) {
    Rule r;
    r.id = id;
    r.content = content;
    r.ruleTarget = QStringLiteral("DIRECT");
    r.order = std::move(order);
    return r;
  }
  // Three global rules stored with keys a1 < a2 < a3, the list as the database has it.
  void seedRules(GlobalRules& rules) {
    runTask(rules.put(rule(3, QStringLiteral("c.test"), QStringLiteral("a3"))));
    runTask(rules.put(rule(2, QStringLiteral("b.test"), QStringLiteral("a2"))));
    runTask(rules.put(rule(1, QStringLiteral("a.test"), QStringLiteral("a1"))));
    ASSERT_EQ(ruleIds(), (std::vector<qint64>{1, 2, 3}));
    ASSERT_EQ(storedRuleIds(), ruleIds());
  }

  QTemporaryDir home;
  std::unique_ptr<Database> db;
  state::Container container;
  ActionEnv env{container};
};

}  // namespace

TEST_F(ListActionsTest, ScriptsPutReplacesOrAppendsAndDelRemovesRowButNotFile) {
  Scripts scripts(env);
  runTask(scripts.put(script(10, QStringLiteral("ten"))));
  runTask(scripts.put(script(20, QStringLiteral("twenty"))));
  runTask(scripts.put(script(10, QStringLiteral("ten again"))));  // same id: in place
  EXPECT_EQ(scriptIds(), (std::vector<qint64>{10, 20}));
  EXPECT_EQ(container.read(scriptsProvider).value->front().label, QStringLiteral("ten again"));
  EXPECT_TRUE(container.read(scriptsProvider).hasData());
  EXPECT_EQ(storedScriptIds(), (std::vector<qint64>{10, 20}));
  EXPECT_EQ(runTask(ScriptsDao(*db).get(10).get())->label, QStringLiteral("ten again"));

  const QString file = home.filePath(QStringLiteral("scripts/10.js"));
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();

  struct Case {
    qint64 id;
    std::vector<qint64> left;
  };
  const std::vector<Case> cases{{99, {10, 20}}, {10, {20}}, {10, {20}}, {20, {}}};
  for (const auto& c : cases) {
    runTask(scripts.del(c.id));
    EXPECT_EQ(scriptIds(), c.left) << c.id;
    EXPECT_EQ(storedScriptIds(), c.left) << c.id;
  }
  EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ListActionsTest, ScriptsIsExistsMatchesTheExactLabel) {
  Scripts scripts(env);
  EXPECT_FALSE(scripts.isExists(QStringLiteral("mine")));  // still loading: nothing listed
  runTask(scripts.put(script(1, QStringLiteral("mine"))));
  runTask(scripts.put(script(2, QStringLiteral("other one"))));
  struct Case {
    const char* label;
    bool exists;
  };
  const std::vector<Case> cases{{"mine", true}, {"other one", true}, {"Mine", false},
                                {"min", false}, {"mine ", false},    {"", false}};
  for (const auto& c : cases) EXPECT_EQ(scripts.isExists(QString::fromUtf8(c.label)), c.exists) << c.label;
}

TEST_F(ListActionsTest, GlobalRulesPutGivesIdsKeysAndPlaces) {
  GlobalRules rules(env);
  seedRules(rules);

  // A new rule: a fresh id, a key before the first rule's, the front of the list.
  const Rule fresh = runTask(rules.put(rule(-1, QStringLiteral("new.test"))));
  EXPECT_GT(fresh.id, 0);
  ASSERT_TRUE(fresh.order);
  EXPECT_LT(*fresh.order, QStringLiteral("a1"));
  EXPECT_EQ(ruleIds(), (std::vector<qint64>{fresh.id, 1, 2, 3}));

  // An empty key counts as none; a known id is replaced where it stands.
  const Rule edited = runTask(rules.put(rule(2, QStringLiteral("b2.test"), QString())));
  ASSERT_TRUE(edited.order);
  EXPECT_FALSE(edited.order->isEmpty());
  EXPECT_LT(*edited.order, *fresh.order);
  EXPECT_EQ(ruleIds(), (std::vector<qint64>{fresh.id, 1, 2, 3}));
  EXPECT_EQ(container.read(globalRulesProvider)[2].content, QStringLiteral("b2.test"));

  // A kept key: the link's key is updated, not a second link added.
  runTask(rules.put(rule(3, QStringLiteral("c.test"), QStringLiteral("a1V"))));
  const auto stored = storedRules();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(rowCounts(), std::make_pair(4, 4));
  // By key: the edited rule, the fresh one, then a1 and a1V.
  EXPECT_EQ(storedRuleIds(), (std::vector<qint64>{2, fresh.id, 1, 3}));
  EXPECT_EQ(stored[0].content, QStringLiteral("b2.test"));
  EXPECT_EQ(stored[0].order, edited.order);
}

TEST_F(ListActionsTest, GlobalRulesDelAllRemovesListRowsAndLinks) {
  GlobalRules rules(env);
  seedRules(rules);
  struct Case {
    std::set<qint64> ids;
    std::vector<qint64> left;
  };
  const std::vector<Case> cases{{{}, {1, 2, 3}}, {{42}, {1, 2, 3}}, {{1, 3, 42}, {2}}, {{2}, {}}};
  for (const auto& c : cases) {
    runTask(rules.delAll(c.ids));
    EXPECT_EQ(ruleIds(), c.left);
    EXPECT_EQ(storedRuleIds(), c.left);
    EXPECT_EQ(rowCounts(), std::make_pair(int(c.left.size()), int(c.left.size())));
  }
}

TEST_F(ListActionsTest, GlobalRulesOrderMovesAndStoresAKeyBetweenNeighbours) {
  struct Case {
    int from;
    int to;  // counted with the moved rule taken out
    std::vector<qint64> expected;
  };
  const std::vector<Case> cases{
      {0, 2, {2, 3, 1}},                     // to the end: after the last
      {2, 0, {3, 1, 2}},                     // to the front: before the first
      {0, 1, {2, 1, 3}},                     // between two
      {2, 1, {1, 3, 2}}, {1, 1, {1, 2, 3}},  // same place
      {3, 0, {1, 2, 3}},                     // out of range: nothing
      {0, 3, {1, 2, 3}}, {-1, 0, {1, 2, 3}},
  };
  GlobalRules rules(env);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    runTask(rules.delAll({1, 2, 3}));
    seedRules(rules);
    runTask(rules.order(c.from, c.to));
    EXPECT_EQ(ruleIds(), c.expected);
    EXPECT_EQ(storedRuleIds(), c.expected);
    const auto list = container.read(globalRulesProvider);
    const auto stored = storedRules();
    ASSERT_EQ(stored.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(stored[i].order, list[i].order);
    EXPECT_EQ(rowCounts(), std::make_pair(3, 3));
  }
}
