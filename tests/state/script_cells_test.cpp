// The one-script cell against a real database: read by its id, following writes.

#include <gtest/gtest.h>

#include "models/runtime.h"
#include "state/cells/rule_cells.h"
#include "state/cells/script_cells.h"
#include "storage/database_test_support.h"
#include "storage/scripts_dao.h"

namespace qor::state {
namespace {

using test::runTask;

Script scriptOf(qint64 id, const char* label) {
  Script s;
  s.id = id;
  s.label = QString::fromLatin1(label);
  return s;
}

// As the container is the later member, it goes first on destruction, while the database is still
// there.
struct ScriptsFixture {
  test::DbEnv env;
  Container c;
  ScriptsFixture() {
    Database& db = env.open();
    runTask(ScriptsDao(db).put(scriptOf(1, "one")));
    runTask(ScriptsDao(db).put(scriptOf(2, "two")));
    c.set(databaseProvider, &db);
  }
};

// Id 7 has no row and the last case has no id. Both give an empty result instead of a failure, so
// a caller can't tell them apart by the value.
TEST(ScriptCell, EachIdReadsItsOwnRowAndNoIdOrNoRowGivesNone) {
  ScriptsFixture f;
  struct Case {
    std::optional<qint64> id;
    std::optional<QString> label;
  } cases[] = {{2, QStringLiteral("two")}, {1, QStringLiteral("one")}, {7, std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& k : cases) {
    const auto got = runTask(storedScript(f.c, k.id));
    // The -1 appears only in the failure message, for the case without an id.
    EXPECT_EQ(got ? std::optional(got->label) : std::nullopt, k.label) << (k.id ? *k.id : -1);
  }
}

TEST(ScriptCell, AWatchedScriptFollowsItsRowBeingRenamedAndRemoved) {
  ScriptsFixture f;
  std::vector<QString> seen;
  auto sub = f.c.cell(scriptProvider, std::optional<qint64>(1)).watch([&](const AsyncValue<std::optional<Script>>& v) {
    if (v.hasData()) seen.push_back(*v.value ? (*v.value)->label : QStringLiteral("<none>"));
  });
  // Waits until the first value is in, so that "one" is seen before the rename.
  runTask(storedScript(f.c, 1));
  runTask(ScriptsDao(*f.env.db).put(scriptOf(1, "renamed")));
  // The same id is written again, so put replaces the row and the watched cell delivers the new
  // label.
  EXPECT_EQ(runTask(storedScript(f.c, 1))->label, QStringLiteral("renamed"));
  runTask(ScriptsDao(*f.env.db).remove(1));
  EXPECT_FALSE(runTask(storedScript(f.c, 1)).has_value());
  // Stops here when nothing was heard, because front and back need a non-empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), QStringLiteral("one"));
  EXPECT_EQ(seen.back(), QStringLiteral("<none>"));
}

TEST(ScriptCell, WithoutADatabaseAnIdIsAFailure) {
  Container c;
  EXPECT_NE(test::failureOf(storedScript(c, 1)), "");
  EXPECT_EQ(test::failureOf(storedScript(c, std::nullopt)), "");  // no id needs no database
}

}  // namespace
}  // namespace qor::state
