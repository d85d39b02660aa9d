// The database core: schema of a new file, opening, latched failures, batches,
// change notices and watched queries, upgrade of older files, restore.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include <QFile>

#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "storage/database_test_support.h"
#include "storage/profiles_dao.h"
#include "storage/proxy_groups_dao.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"

namespace qor {
namespace {

using test::link;

using test::DbEnv;
using test::runTask;

// Sorting by rowid gives the order of creation, so a test can compare the sequence as well as the
// names. The filter hides entries SQLite makes for itself, such as the automatic index behind a
// text primary key.
QString schemaQuery() {
  return QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
}

Profile profile(qint64 id, std::optional<qint64> order = std::nullopt) {
  Profile p;
  p.id = id;
  p.label = QStringLiteral("p%1").arg(id);
  p.order = order;
  return p;
}

// The rule gets no sort key; tests that depend on order leave the keys to the database or write
// them in SQL.
Rule rule(qint64 id, const char* line) { return Rule::parse(QString::fromUtf8(line), id); }

TEST(DatabaseOpen, NewFileHasTheTenEntitiesInOrderAndVersion3) {
  DbEnv env;
  auto& db = env.open();
  // A query is awaited before the schema is read, because its answer can come only once the tables
  // exist.
  EXPECT_TRUE(runTask(db.profilesDao().all().get()).empty());
  EXPECT_EQ(env.column(schemaQuery()), Database::allSchemaEntities());
  EXPECT_EQ(Database::allSchemaEntities(),
            (QStringList{"profiles", "scripts", "rules", "profile_rule_mapping", "proxy_groups", "icon_records",
                         "idx_rule_target", "idx_profile_scene_order", "idx_profile_name_order", "last_accessed_url"}));
  EXPECT_EQ(env.version(), 3);
  // The one clean-up over the empty tables has been recorded.
  EXPECT_TRUE(env.sanitized);
  // Even a new file counts as cleaned, so the next opening has no reason to run the clean-up
  // again.
  EXPECT_EQ(env.marks, 1);
}

// Closing can be repeated, but it is final: later work fails with an SqlError and does not open
// the file again.
TEST(DatabaseOpen, ClosingTwiceIsNoFailureAndAClosedDatabaseRefusesWork) {
  DbEnv env;
  auto& db = env.open();
  runTask(db.close());
  EXPECT_NO_THROW(runTask(db.close()));
  EXPECT_THROW(runTask(db.profilesDao().all().get()), sql::SqlError);
}

TEST(DatabaseOpen, TheFileIsReadableByItsOwnerOnlyWhateverTheUmask) {
  // Made under a permissive umask, and left open by an earlier version: both end 0600.
  const mode_t old = ::umask(0);
  // With a umask of 0 the process takes no permission bits away, so 0600 can only come from the
  // database code.
  DbEnv fresh;
  runTask(fresh.open().profilesDao().all().get());
  DbEnv older;
  {
    // Opening for writing leaves a file of zero bytes. SQLite takes that as an empty database, so
    // the schema is built in it, while the mode set below is one the opening has to tighten.
    QFile f(older.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ::chmod(older.path().toLocal8Bit().constData(), 0644);
  runTask(older.open().profilesDao().all().get());
  ::umask(old);
  for (const QString& path : {fresh.path(), older.path()}) {
    struct stat st {};
    // The mode also holds the file type, which the mask 0777 removes before the comparison.
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path.toStdString();
  }
  EXPECT_EQ(fresh.version(), 3);
}

// What a damaged file holds, and how much of it is kept.
struct DamagedFile {
  const char* name;
  // Gets the bytes of a working database and returns those to put in its place. A case may ignore
  // its input, as "garbage" does.
  std::function<QByteArray(const QByteArray& goodFile)> damage;
};

// Each case makes a good file, damages a copy of its bytes, opens that, and then checks both
// results: the old bytes set aside unchanged and a new, empty database in use.
TEST(DatabaseOpen, ADamagedFileIsKeptAsideAndANewDatabaseStarts) {
  // The cases run from bytes that are no database at all to a file whose beginning is right. An
  // SQLite header is 100 bytes long, so "header only" keeps exactly that and none of the content
  // it describes.
  const std::vector<DamagedFile> cases{
      {"garbage", [](const QByteArray&) { return QByteArray(8192, '\x5a'); }},
      {"truncated", [](const QByteArray& good) { return good.left(good.size() / 2); }},
      {"header only", [](const QByteArray& good) { return good.left(100); }},
      {"damaged pages",
       [](const QByteArray& good) {
         QByteArray b = good;
         // The first 4096 bytes stay whole, so the header still looks right and the damage shows
         // only further in. From there every seventh byte is overwritten: 4096, 4103, 4110 and so
         // on.
         for (qsizetype i = 4096; i < b.size(); i += 7) b[i] = char(0xff);
         return b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray good;
    {
      // This environment lives only in the inner block and has a file of its own. The database is
      // closed before its bytes are read, so no open connection still has something to write.
      DbEnv env;
      runTask(env.open().profilesDao().put(profile(1)));
      runTask(env.db->close());
      QFile f(env.path());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      good = f.readAll();
    }
    // Guards the "damaged pages" case: in a file of 4096 bytes or fewer its loop would change
    // nothing, and the test would open a good file.
    ASSERT_GT(good.size(), 4096);
    DbEnv env;
    const QByteArray damaged = c.damage(good);
    {
      QFile f(env.path());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(damaged);
    }
    auto& db = env.open();
    const auto profiles = runTask(db.profilesDao().all().get());
    // This has to stop the test when it fails, because the path is dereferenced below.
    ASSERT_TRUE(db.damagedFileKeptAt());
    EXPECT_TRUE(profiles.empty());
    QFile kept(*db.damagedFileKeptAt());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // A byte-for-byte comparison: the file must be moved aside as it was, with no attempt at
    // repair having changed it.
    EXPECT_EQ(kept.readAll(), damaged);
    // The new database is a whole one: it takes writes and has the current version.
    runTask(db.profilesDao().put(profile(2)));
    EXPECT_EQ(runTask(db.profilesDao().all().get()).size(), 1u);
    EXPECT_EQ(env.version(), 3);
  }
}

// SQLite keeps the text of a CREATE statement, so these exact comparisons notice a change in
// column order, quoting, defaults or checks. Such a change would reach new files only, as existing
// ones keep their old declaration.
TEST(DatabaseOpen, TablesAreDeclaredWithQuotedColumnsChecksAndKey) {
  DbEnv env;
  runTask(env.open().profilesDao().all().get());
  const auto rules = env.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'rules'"));
  ASSERT_EQ(rules.size(), 1);
  EXPECT_EQ(rules[0],
            "CREATE TABLE \"rules\" (\"id\" INTEGER NOT NULL, \"rule_action\" TEXT NOT NULL, \"content\" TEXT NULL, "
            "\"rule_target\" TEXT NULL, \"rule_provider\" TEXT NULL, \"sub_rule\" TEXT NULL, "
            "\"no_resolve\" INTEGER NOT NULL DEFAULT 0 CHECK (\"no_resolve\" IN (0, 1)), "
            "\"src\" INTEGER NOT NULL DEFAULT 0 CHECK (\"src\" IN (0, 1)), PRIMARY KEY (\"id\"))");
  // The column name "order" has to be quoted wherever it appears, since ORDER is an SQL keyword.
  const auto index = env.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_profile_scene_order'"));
  EXPECT_EQ(index,
            QStringList{"CREATE INDEX idx_profile_scene_order ON profile_rule_mapping (profile_id, scene, \"order\")"});
}

// The same current file is opened twice. With the flag unset, the second opening deletes the rule
// without a target together with its link and sets the flag once. With the flag set, it leaves
// both rows alone.
TEST(DatabaseOpen, CurrentFileRunsOnlyTheCleanUpAndOnlyWhileTheFlagIsUnset) {
  struct Case {
    bool flag;
    bool legacyRowKept;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    DbEnv env;
    runTask(env.open().profilesDao().all().get());
    // The database is let go before the file is changed from outside, so that the next open is a
    // real second opening.
    env.db.reset();
    // A rule without a target: the clean-up deletes it.
    env.exec({"INSERT INTO rules (id, rule_action, content) VALUES (1, 'DOMAIN', 'a.com')",
              "INSERT INTO profile_rule_mapping (id, rule_id) VALUES ('1', 1)"});
    env.sanitized = c.flag;
    // The first opening has already recorded its own clean-up, so the count starts again from zero
    // here.
    env.marks = 0;
    runTask(env.open().profilesDao().all().get());
    EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM rules")), QStringList{c.legacyRowKept ? "1" : "0"})
        << "flag " << c.flag;
    EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM profile_rule_mapping")),
              QStringList{c.legacyRowKept ? "1" : "0"});
    EXPECT_EQ(env.marks, c.flag ? 0 : 1);
    EXPECT_EQ(env.version(), 3);
  }
}

// The upgrade breaks off at the order reset, after other steps may have run. Everything done so
// far must be undone, and the version must stay 2 so that a later opening starts from the same
// point.
TEST(DatabaseOpen, FailedUpgradeKeepsTheVersionAndIsLatched) {
  DbEnv env;
  // A schema-2 file whose link table lacks the columns the order reset reads.
  env.exec(
      {"CREATE TABLE rules (id INTEGER PRIMARY KEY, rule_action TEXT NOT NULL, content TEXT, rule_target TEXT, "
       "rule_provider TEXT, sub_rule TEXT, no_resolve INTEGER NOT NULL DEFAULT 0, src INTEGER NOT NULL DEFAULT 0)",
       "CREATE TABLE profile_rule_mapping (id TEXT PRIMARY KEY, rule_id INTEGER)",
       "INSERT INTO rules (id, rule_action, content, rule_target) VALUES (1, 'DOMAIN_SUFFIX', 'a.com', 'DIRECT')",
       "PRAGMA user_version = 2"});
  auto& db = env.open();
  const std::string first = test::failureOf(db.profilesDao().all().get());
  // Another table is asked on purpose. If each query met its own error the messages would differ;
  // equal texts show that the failure of the opening is kept and given to all later work.
  const std::string second = test::failureOf(db.scriptsDao().all().get());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_EQ(env.version(), 2);
  // Were the flag set here, the next successful opening would skip a clean-up that never took
  // effect.
  EXPECT_FALSE(env.sanitized);
  // Nothing of the failed opening remains: no tables were added.
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'proxy_groups'")),
            QStringList{"0"});
}

// A higher version gets neither upgrade steps nor missing tables: the file keeps its single table,
// and only the number changes from 7 to 3.
TEST(DatabaseOpen, VersionAboveThreeIsOnlyMarkedThree) {
  DbEnv env;
  // Keeps the clean-up from running, as it works on rule tables that this file does not have.
  env.sanitized = true;
  env.exec({"CREATE TABLE keep_me (x INTEGER)", "PRAGMA user_version = 7"});
  // The statement uses no table, so it tests the opening alone.
  runTask(env.open().select(QStringLiteral("SELECT 1")));
  EXPECT_EQ(env.version(), 3);
  EXPECT_EQ(env.column(schemaQuery()), QStringList{"keep_me"});
}

// A watch delivers the current list once and then again after a write to its table.
TEST(DatabaseWatch, FiresAfterAWriteToItsTableAndNotAfterAnother) {
  DbEnv env;
  auto& db = env.open();
  std::vector<std::size_t> seen;
  auto watch = db.profilesDao().all().watch([&](const std::vector<Profile>& list) { seen.push_back(list.size()); });
  // Results arrive through the event loop, so the test has to keep it turning and cannot check at
  // once. Waiting for the first list also keeps it from merging with the one after the write.
  ASSERT_TRUE(test::spinUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen.back(), 0u);

  // The script is written first: if its notice reached this watch, the count of reads below would
  // be 3 instead of 2.
  Script s{5, QStringLiteral("s"), QDateTime::fromSecsSinceEpoch(100)};
  runTask(db.scriptsDao().put(s));
  runTask(db.profilesDao().put(profile(1)));
  ASSERT_TRUE(test::spinUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen.back(), 1u);
  // The script write started no re-read: one initial read, one after the profile write.
  EXPECT_EQ(watch->reloads(), 2);

  // Raw reads send no notice; a dropped handle hears nothing more.
  watch.reset();
  runTask(db.profilesDao().put(profile(2)));
  // Gives a notice that was still under way the chance to arrive; without this the check could
  // pass simply because nothing had been delivered yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.size(), 2u);
}

// The listing draws on two tables, so a write to either must start a new read. The sizes seen are
// 0, then 1 after the rule is put, then 1 again after its key changes.
TEST(DatabaseWatch, RulesOfAProfileFollowWritesToRulesAndLinks) {
  DbEnv env;
  auto& db = env.open();
  std::vector<std::size_t> seen;
  auto watch = db.rulesDao().queryAddedRules(1).watch([&](const std::vector<Rule>& r) { seen.push_back(r.size()); });
  ASSERT_TRUE(test::spinUntil([&] { return seen.size() == 1; }));
  runTask(db.rulesDao().putGlobalRule(rule(10, "DOMAIN,a.com,DIRECT")));
  ASSERT_TRUE(test::spinUntil([&] { return !seen.empty() && seen.back() == 1; }));
  runTask(db.rulesDao().orderGlobalRule(QStringLiteral("a5"), 10));
  // Three reads in all mean that putGlobalRule, which writes a rule and a link, caused only one.
  // The third list is delivered even though its size is the same as before.
  ASSERT_TRUE(test::spinUntil([&] { return watch->reloads() == 3 && seen.size() == 3; }));
}

// The delete succeeds and the insert, which names nothing but the id, is refused. Unless both are
// in one transaction, profile 1 would already be lost.
TEST(DatabaseBatch, AFailingStatementUndoesTheWholeBatch) {
  DbEnv env;
  auto& db = env.open();
  runTask(db.profilesDao().put(profile(1, 5)));
  Batch batch;
  batch.add(QStringLiteral("profiles"), QStringLiteral("DELETE FROM profiles"));
  batch.add(QStringLiteral("profiles"), QStringLiteral("INSERT INTO profiles (id) VALUES (?)"), {std::int64_t(2)});
  EXPECT_NE(test::failureOf(db.runBatch(batch)), "");
  EXPECT_EQ(env.column(QStringLiteral("SELECT id FROM profiles")), QStringList{"1"});
}

// --- Upgrade of older files ----------------------------------------------------

void buildSchema1(DbEnv& env) {
  // In this schema a rule is one line of text in "value", and several later tables do not exist.
  // Rule 2 has no target, so the clean-up has something to remove between two rules that must
  // stay.
  env.exec({"CREATE TABLE profiles (id INTEGER PRIMARY KEY, label TEXT NOT NULL)",
            "CREATE TABLE scripts (id INTEGER PRIMARY KEY, label TEXT NOT NULL, last_update_time INTEGER NOT NULL)",
            "CREATE TABLE rules (id INTEGER PRIMARY KEY, value TEXT NOT NULL)",
            "CREATE TABLE profile_rule_mapping (id TEXT PRIMARY KEY, profile_id INTEGER, rule_id INTEGER NOT NULL, "
            "scene TEXT, \"order\" TEXT)",
            "INSERT INTO rules (id, value) VALUES (1, 'GEOIP,CN,DIRECT')",
            "INSERT INTO rules (id, value) VALUES (2, 'DOMAIN-SUFFIX,b.com')",
            "INSERT INTO rules (id, value) VALUES (3, 'PROCESS-NAME,srcds,REJECT')",
            "INSERT INTO profile_rule_mapping VALUES ('1', NULL, 1, NULL, 'a0')",
            "INSERT INTO profile_rule_mapping VALUES ('2', NULL, 2, NULL, 'a1')",
            "INSERT INTO profile_rule_mapping VALUES ('3', NULL, 3, NULL, 'a2')", "PRAGMA user_version = 1"});
}

TEST(DatabaseUpgrade, SchemaOneGainsTablesAndColumnsAndKeepsItsRules) {
  DbEnv env;
  buildSchema1(env);
  auto& db = env.open();
  // The first query waits for the opening, so the whole upgrade has run by the time it returns.
  const auto rules = runTask(db.rulesDao().queryGlobalAddedRules().get());
  ASSERT_EQ(rules.size(), 2u);
  // Two resets turn the key order around twice: the original order is back.
  EXPECT_EQ(rules[0].rawValue(), "GEOIP,CN,DIRECT");
  EXPECT_EQ(rules[1].rawValue(), "PROCESS-NAME,srcds,REJECT");
  // Each part of the old line now has its own column. The line had no extra flags, so both flag
  // columns are 0.
  const auto geo =
      env.rows(QStringLiteral("SELECT rule_action, content, rule_target, no_resolve, src FROM rules WHERE id = 1"));
  ASSERT_EQ(geo.size(), 1u);
  EXPECT_EQ(geo[0].at(0), sql::Value(QStringLiteral("GEOIP")));
  EXPECT_EQ(geo[0].at(1), sql::Value(QStringLiteral("CN")));
  EXPECT_EQ(geo[0].at(2), sql::Value(QStringLiteral("DIRECT")));
  EXPECT_EQ(geo[0].at(3), sql::Value(std::int64_t(0)));
  EXPECT_EQ(geo[0].at(4), sql::Value(std::int64_t(0)));
  // The rule without a target and its link are gone.
  EXPECT_EQ(env.column(QStringLiteral("SELECT rule_id FROM profile_rule_mapping ORDER BY rule_id")),
            (QStringList{"1", "3"}));
  // The old text column has to go; otherwise a rule would be stored in two forms that could drift
  // apart.
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM pragma_table_info('rules') WHERE name = 'value'")),
            QStringList{"0"});
  // An upgraded file is not the same as a new one: it gains the tables and one index, but not the
  // other two indexes or last_accessed_url. Code must not count on those three being there.
  const auto entities = env.column(schemaQuery());
  for (const char* name : {"proxy_groups", "icon_records", "idx_rule_target"})
    EXPECT_TRUE(entities.contains(name)) << name;
  for (const char* name : {"idx_profile_scene_order", "idx_profile_name_order", "last_accessed_url"})
    EXPECT_FALSE(entities.contains(name)) << name;
  EXPECT_EQ(env.version(), 3);
  EXPECT_EQ(env.marks, 1);

  // The next opening runs neither the upgrade nor the clean-up.
  env.db.reset();
  // The reference db ended with the reset above, so from here on the database is reached through
  // env.db.
  env.open();
  runTask(env.db->select(QStringLiteral("SELECT 1")));
  EXPECT_EQ(env.marks, 1);
}

// With no rules table there are no lines to convert. The table is made directly in its current
// form, with rule_action, but idx_rule_target is left out, so a missing index does not mean a
// failed upgrade.
TEST(DatabaseUpgrade, SchemaOneWithoutRulesGetsTheCurrentTableButNoTargetIndex) {
  DbEnv env;
  env.exec(
      {"CREATE TABLE profile_rule_mapping (id TEXT PRIMARY KEY, profile_id INTEGER, rule_id INTEGER NOT NULL, "
       "scene TEXT, \"order\" TEXT)",
       "PRAGMA user_version = 1"});
  auto& db = env.open();
  EXPECT_TRUE(runTask(db.rulesDao().queryGlobalAddedRules().get()).empty());
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM pragma_table_info('rules') WHERE name = 'rule_action'")),
            QStringList{"1"});
  EXPECT_FALSE(env.column(schemaQuery()).contains("idx_rule_target"));
}

// One row for each thing the clean-up handles: a hyphenated action (1), an unknown scene (2), a
// missing target (3) and a whole line stored as the action (4).
TEST(DatabaseUpgrade, SchemaTwoIsCleanedAndItsKeysReset) {
  DbEnv env;
  env.exec(
      {"CREATE TABLE rules (id INTEGER PRIMARY KEY, rule_action TEXT NOT NULL, content TEXT, rule_target TEXT, "
       "rule_provider TEXT, sub_rule TEXT, no_resolve INTEGER NOT NULL DEFAULT 0, src INTEGER NOT NULL DEFAULT 0)",
       "CREATE TABLE profile_rule_mapping (id TEXT PRIMARY KEY, profile_id INTEGER, rule_id INTEGER NOT NULL, "
       "scene TEXT, \"order\" TEXT)",
       "INSERT INTO rules (id, rule_action, content, rule_target) VALUES (1, 'DOMAIN-SUFFIX', 'a.com', 'DIRECT')",
       "INSERT INTO rules (id, rule_action, content, rule_target) VALUES (2, 'GEOIP', 'CN', 'DIRECT')",
       "INSERT INTO rules (id, rule_action, content) VALUES (3, 'DOMAIN', 'gone.com')",
       "INSERT INTO rules (id, rule_action) VALUES (4, 'DOMAIN,c.com,REJECT')",
       "INSERT INTO profile_rule_mapping VALUES ('1', NULL, 1, NULL, 'a0')",
       "INSERT INTO profile_rule_mapping VALUES ('2', NULL, 2, 'bogus', 'a1')",
       "INSERT INTO profile_rule_mapping VALUES ('3', NULL, 3, NULL, 'a2')",
       "INSERT INTO profile_rule_mapping VALUES ('4', NULL, 4, NULL, 'a3')", "PRAGMA user_version = 2"});
  runTask(env.open().select(QStringLiteral("SELECT 1")));
  const auto rows = env.rows(QStringLiteral("SELECT id, rule_action, content, rule_target FROM rules ORDER BY id"));
  // Rule 3 has no target and is deleted, so index 2 is rule 4. Its missing target is no reason to
  // delete it, since the target is found inside the stored line.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at(1), sql::Value(QStringLiteral("DOMAIN_SUFFIX")));
  // A whole line stored as the action is split into its parts.
  EXPECT_EQ(rows[2].at(1), sql::Value(QStringLiteral("DOMAIN")));
  EXPECT_EQ(rows[2].at(2), sql::Value(QStringLiteral("c.com")));
  EXPECT_EQ(rows[2].at(3), sql::Value(QStringLiteral("REJECT")));
  // The unknown scene is cleared; one reset reverses the key order.
  EXPECT_EQ(env.column(QStringLiteral("SELECT id || ':' || ifnull(scene, 'NULL') || ':' || \"order\" FROM "
                                      "profile_rule_mapping ORDER BY id")),
            (QStringList{"1:NULL:a2", "2:NULL:a1", "4:NULL:a0"}));
  // The keys checked above also show the order of the steps. Links 1, 2 and 4 get a2, a1 and a0,
  // counted over three links; had the reset run before link 3 was deleted, link 1 would have a3.
  EXPECT_EQ(env.version(), 3);
}

// --- Restore ---------------------------------------------------------------------

TEST(DatabaseRestore, WritesAllTablesOrNothing) {
  DbEnv env;
  auto& db = env.open();
  runTask(db.profilesDao().put(profile(1, 0)));
  // A trigger makes the last table of the batch refuse its row.
  runTask(db.run([](sql::Connection& c) {
    // RAISE(ABORT) fails the insert of the group, by which time the other tables have been
    // written. Only an undo of the whole batch can leave them empty.
    c.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON proxy_groups BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }));
  ProxyGroup g;
  g.id = 9;
  g.name = QStringLiteral("g");
  EXPECT_NE(test::failureOf(db.restore({profile(2)}, {Script{3, QStringLiteral("s"), QDateTime::fromSecsSinceEpoch(0)}},
                                       {rule(4, "DOMAIN,a.com,DIRECT")}, {link(std::nullopt, 4, std::nullopt)}, {g})),
            "");
  for (const char* table : {"scripts", "rules", "profile_rule_mapping"})
    EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"0"}) << table;
  // Profile 2 was part of the failed restore, so seeing only profile 1 shows that its insert was
  // undone as well.
  EXPECT_EQ(env.column(QStringLiteral("SELECT id FROM profiles")), QStringList{"1"});
}

TEST(DatabaseRestore, EmptyListsWriteNothingAndProfilesAloneClearTheRest) {
  DbEnv env;
  auto& db = env.open();
  ProxyGroup g;
  g.id = 9;
  g.name = QStringLiteral("g");
  // Puts one row in each table, so that a count of 1 means kept and 0 means cleared.
  Batch seed;
  db.proxyGroupsDao().setAllWithBatch(5, seed, {g});
  db.rulesDao().restoreWithBatch(seed, {rule(4, "DOMAIN,a.com,DIRECT")}, {link(std::nullopt, 4, std::nullopt)});
  db.scriptsDao().setAllWithBatch(seed, {Script{3, QStringLiteral("s"), QDateTime::fromSecsSinceEpoch(0)}});
  runTask(db.runBatch(seed));
  runTask(db.profilesDao().put(profile(1)));

  // Five empty lists are taken as nothing to restore. Without this exception the call would wipe
  // the rules, scripts and groups.
  runTask(db.restore({}, {}, {}, {}, {}));
  for (const char* table : {"profiles", "scripts", "rules", "profile_rule_mapping", "proxy_groups"})
    EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"1"}) << table;

  // A single filled list makes it a real restore, and the empty lists then clear their tables.
  // Profiles are the exception: they are added or replaced but not deleted, so 1 stays beside 2.
  runTask(db.restore({profile(2)}, {}, {}, {}, {}));
  EXPECT_EQ(env.column(QStringLiteral("SELECT id FROM profiles ORDER BY id")), (QStringList{"1", "2"}));
  for (const char* table : {"scripts", "rules", "profile_rule_mapping", "proxy_groups"})
    EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"0"}) << table;
}

// An old store can hold more rules and links than one statement may bind; they are
// restored whole all the same, and what is not among them still goes.
TEST(DatabaseRestore, MoreIdsThanOneStatementMayBindAreRestoredWhole) {
  DbEnv env;
  auto& db = env.open();
  // Rule 90000 and its link are the stale rows. They are in neither list restored below, so both
  // must be gone at the end.
  runTask(db.restore({}, {}, {rule(90000, "DOMAIN,stale.com,DIRECT")}, {link(std::nullopt, 90000, std::nullopt)}, {}));
  // The smallest limit of bound values an SQLite build starts with; this one allows more.
  runTask(db.run([](sql::Connection& c) { c.setLimit(SQLITE_LIMIT_VARIABLE_NUMBER, 999); }));
  // 2500 rules and twice as many links are both well over the 999 values allowed, so neither list
  // of ids to keep fits in one statement. Setting the limit through db.run matters because it
  // belongs to the connection the restore will use.
  constexpr int kCount = 2500;
  std::vector<Rule> rules;
  std::vector<ProfileRuleLink> links;
  for (int id = 1; id <= kCount; ++id) {
    rules.push_back(rule(id, "DOMAIN,a.com,DIRECT"));
    // Each rule gets a global link and one for profile 7. For rule 1 the ids are "1" and
    // "7_1_added", so none replaces another and 2 * 2500 = 5000 links are expected.
    links.push_back(link(std::nullopt, id, std::nullopt));
    links.push_back(link(7, id, RuleScene::added));
  }
  // Comparing the failure text with an empty string prints the reason if the restore fails.
  EXPECT_EQ(test::failureOf(db.restore({profile(7)}, {}, rules, links, {})), "");
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM rules")), QStringList{QString::number(kCount)});
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM profile_rule_mapping")),
            QStringList{QString::number(2 * kCount)});
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM rules WHERE id = 90000")), QStringList{"0"});
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM profile_rule_mapping WHERE rule_id = 90000")),
            QStringList{"0"});
  // Nothing is left behind on the connection.
  const sql::Rows temporary = runTask(
      db.run([](sql::Connection& c) { return c.query(QStringLiteral("SELECT name FROM sqlite_temp_master")); }));
  // Temporary tables belong to one connection, which is why the query above goes through db.run.
  // One left behind would still be there at the next restore on that connection.
  EXPECT_TRUE(temporary.empty());
}

}  // namespace
}  // namespace qor
