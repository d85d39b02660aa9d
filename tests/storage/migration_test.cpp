// Conversion of the older storage layout: ids, links, script files, profile file
// copies, the stored version, and a start-up step that fails.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "storage/database_test_support.h"
#include "storage/migration.h"
#include "storage/migration_pass.h"
#include "storage/preferences.h"
#include "storage/profiles_dao.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"

namespace qor {
namespace {

using test::olderMap;
using test::Pass;
using test::runTask;

// Makes the parent folders first, because a temporary home starts empty. A failed ASSERT leaves
// this helper but not the calling test, which goes on and fails at its later checks.
void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// A missing file and an empty one both read as empty bytes, so a comparison with non-empty content
// also proves that the file exists.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr qint64 kDay = 86400000000LL;

struct Home {
  QTemporaryDir dir;
  QString path(const QString& rel) const { return dir.filePath(rel); }
};

TEST(MigrationConvert, OlderMapBecomesRecordsFilesAndCurrentKeys) {
  ScopedVirtualClock clock;
  Home home;
  writeFile(home.path("profiles/p1.yaml"), "proxies: []\n");
  // This is where profiles/../x.yaml leads, the path the second profile's id "../x" would give if
  // it were joined to the folder. The file has to exist, or the check that it was not copied would
  // prove nothing.
  writeFile(home.path("x.yaml"), "outside the profiles folder\n");

  const MigrationData data = Migration::convert(olderMap(), home.dir.path(), home.dir.path());
  const Json& m = *data.configMap;

  EXPECT_EQ(m["appSettingProps"]["autoLaunch"], true);
  EXPECT_EQ(m["proxiesStyleProps"]["type"], "list");
  // Two older top-level entries meet here: the isAccessControl flag becomes "enable" inside the
  // accessControl object, and the result moves under vpnProps.
  EXPECT_EQ(m["vpnProps"]["accessControlProps"], Json::parse(R"({"mode": "acceptSelected", "enable": true})"));

  // Equal older ids share one new id; the file holds the later content; an entry
  // without content makes neither a script nor a file.
  ASSERT_EQ(data.scripts.size(), 2u);
  // The older map lists s1 twice and s2 without content, so two records come out. Both carry the
  // same new id, which is why one script file is enough.
  EXPECT_EQ(data.scripts[0].id, data.scripts[1].id);
  EXPECT_EQ(readFile(home.path(QStringLiteral("scripts/%1.js").arg(data.scripts[0].id))), "b()");
  EXPECT_EQ(QDir(home.path("scripts")).entryList(QDir::Files).size(), 1);

  // One rule comes from the top-level list (r1) and one from the first profile's addedRules (r2).
  // The link checks below rely on that order.
  ASSERT_EQ(data.rules.size(), 2u);
  ASSERT_EQ(data.profiles.size(), 2u);
  const Profile& p1 = data.profiles[0];
  EXPECT_EQ(p1.overwriteType, OverwriteType::script);
  // References must follow the renumbering: the profile named its script "s1" and the map named
  // its current profile "p1", and both have to point at the new ids.
  EXPECT_EQ(p1.scriptId, data.scripts[0].id);
  EXPECT_EQ(m["currentProfileId"], p1.id);

  // Links: the global rule, the profile's added rule, and the disabled global rule;
  // the never-met id makes none.
  ASSERT_EQ(data.links.size(), 3u);
  // A global link's key is the bare rule id, while a profile's link puts the profile id in front
  // and the kind behind. Profile 7 with added rule 9 would give "7_9_added".
  EXPECT_EQ(data.links[0].key(), QString::number(data.rules[0].id));
  EXPECT_EQ(data.links[1].key(), QStringLiteral("%1_%2_added").arg(p1.id).arg(data.rules[1].id));
  EXPECT_EQ(data.links[2].key(), QStringLiteral("%1_%2_disabled").arg(p1.id).arg(data.rules[0].id));

  // The profile file is copied to its new name; the id "../x" reaches no path.
  EXPECT_EQ(readFile(home.path(QStringLiteral("profiles/%1.yaml").arg(p1.id))), "proxies: []\n");
  // The profile with the unusable id is still converted, as the count of two above shows; it just
  // gets no file.
  EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("profiles/%1.yaml").arg(data.profiles[1].id))));
  EXPECT_TRUE(data.proxyGroups.empty());
}

// Wrong types and a missing duration must throw rather than be skipped. The last text differs from
// the profile accepted in the next test just by its absent autoUpdateDuration. Each case gets a
// fresh home, so files made before a throw cannot reach the next one.
TEST(MigrationConvert, MalformedOlderMapsFail) {
  for (const char* text : {
           R"({"proxiesStyle": {}, "rules": [{"id": 5}]})",
           R"({"proxiesStyle": {}, "appSetting": 3})",
           R"({"proxiesStyle": {}, "scripts": {}})",
           R"({"proxiesStyle": {}, "profiles": [{"id": "p", "autoUpdateDuration": 1, "overwrite": []}]})",
           R"({"proxiesStyle": {}, "profiles": [{"id": "p"}]})",
       }) {
    Home home;
    EXPECT_ANY_THROW(Migration::convert(Json::parse(text), home.dir.path(), home.dir.path())) << text;
  }
}

TEST(MigrationConvert, UnknownCurrentProfileAndMissingFilesGiveNothing) {
  Home home;
  const auto data = Migration::convert(Json::parse(R"({"proxiesStyle": null, "currentProfileId": "gone",
                      "profiles": [{"id": "p", "autoUpdateDuration": 1}]})"),
                                       home.dir.path(), home.dir.path());
  // No profile has the id "gone", so the selection becomes null instead of pointing at a record
  // that does not exist.
  EXPECT_TRUE(data.configMap->at("currentProfileId").is_null());
  // An absent appSetting gives an empty object, unlike one of the wrong type, which fails the
  // conversion in the test above.
  EXPECT_EQ(data.configMap->at("appSettingProps"), Json::object());
  // No older file: nothing is made under either name.
  EXPECT_FALSE(QDir(home.path("profiles")).exists());
}

// --- The whole pass -----------------------------------------------------------

TEST(MigrationPass, OlderLayoutIsStoredAndVersionOneWrittenAfterTheStep) {
  Pass pass;
  writeFile(pass.db.dir.filePath("profiles/p1.yaml"), "proxies: []\n");
  ASSERT_TRUE(runTask(pass.prefs.setString(QStringLiteral("clash_config"), QStringLiteral("{\"mode\": \"global\"}"))));
  // No version was stored beforehand, which reads as 0 and makes the pass convert the map and run
  // the restore step.
  runTask(pass.migration.migrationIfNeeded(olderMap(), Migration::restoreStep(*pass.db.db, pass.prefs)));

  EXPECT_EQ(runTask(pass.prefs.getVersion()), 1);
  EXPECT_FALSE(runTask(pass.prefs.getClashConfigMap()).has_value());
  const auto profiles = runTask(pass.db.db->profilesDao().all().get());
  ASSERT_EQ(profiles.size(), 2u);
  // The conversion hands over two script records with one shared id; in the database they end up
  // as a single row.
  EXPECT_EQ(runTask(pass.db.db->scriptsDao().all().get()).size(), 1u);
  EXPECT_EQ(runTask(pass.db.db->rulesDao().queryGlobalAddedRules().get()).size(), 1u);
  // p1 runs its added rule; the global rule is switched off for it.
  const auto added = runTask(pass.db.db->rulesDao().queryAddedRules(profiles[0].id).get());
  ASSERT_EQ(added.size(), 1u);
  // The raw text joins action, content and target with commas, here from the profile's own rule
  // r2.
  EXPECT_EQ(added[0].rawValue(), "GEOIP,CN,DIRECT");
  EXPECT_TRUE(QFile::exists(pass.db.dir.filePath(QStringLiteral("profiles/%1.yaml").arg(profiles[0].id))));
}

TEST(MigrationPass, AFailedStepKeepsVersionZeroAndACurrentMapIsNotConvertedAgain) {
  Pass pass;
  ASSERT_TRUE(runTask(pass.prefs.setInt(QStringLiteral("version"), 0)));
  int calls = 0;
  const std::string failure =
      test::failureOf(pass.migration.migrationIfNeeded(olderMap(), [&](MigrationData) -> QCoro::Task<Config> {
        ++calls;
        throw std::runtime_error("step failed");
        // Never reached, but a co_return is what makes the lambda a coroutine. Without it the
        // throw would leave the call itself instead of travelling through the awaited task, which
        // is the path under test.
        co_return Config{};
      }));
  EXPECT_EQ(failure, "step failed");
  EXPECT_EQ(runTask(pass.prefs.getVersion()), 0);

  // The settings already saved in the current layout: handed over unchanged.
  const Json current = Json::parse(R"({"appSettingProps": {"autoLaunch": true}, "currentProfileId": 42})");
  // Stays empty unless the step runs, which separates "not called" from "called with empty data".
  std::optional<MigrationData> seen;
  runTask(pass.migration.migrationIfNeeded(current, [&](MigrationData data) -> QCoro::Task<Config> {
    seen = data;
    co_return Config::realFromJson(*data.configMap);
  }));
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen->configMap, current);
  EXPECT_TRUE(seen->rules.empty() && seen->profiles.empty() && seen->scripts.empty() && seen->links.empty());
  // The first pass left version 0, so this one runs the step again and writes the version once the
  // step has returned.
  EXPECT_EQ(runTask(pass.prefs.getVersion()), 1);
  EXPECT_EQ(calls, 1);
}

TEST(MigrationPass, OlderEngineSettingsStayUntilVersionOneIsStored) {
  Pass pass;
  const QString clash = QStringLiteral(R"({"mode": "global", "ipv6": true})");
  ASSERT_TRUE(runTask(pass.prefs.setString(QStringLiteral("clash_config"), clash)));
  const std::string failure =
      test::failureOf(pass.migration.migrationIfNeeded(olderMap(), [&](MigrationData) -> QCoro::Task<Config> {
        throw std::runtime_error("database locked");
        co_return Config{};
      }));
  EXPECT_EQ(failure, "database locked");
  // The older engine settings are an input of the conversion. Had the failed pass removed them,
  // the retry below would have nothing to convert.
  EXPECT_EQ(runTask(pass.prefs.getString(QStringLiteral("clash_config"))), clash);

  // The next start converts again, the older engine settings included.
  std::optional<Json> patch;
  runTask(pass.migration.migrationIfNeeded(olderMap(), [&](MigrationData data) -> QCoro::Task<Config> {
    patch = data.configMap->at("patchClashConfig");
    co_return Config::realFromJson(*data.configMap);
  }));
  EXPECT_EQ(patch, Json::parse(clash.toStdString()));
  EXPECT_EQ(runTask(pass.prefs.getVersion()), 1);
  EXPECT_FALSE(runTask(pass.prefs.getString(QStringLiteral("clash_config"))).has_value());
}

TEST(MigrationPass, AVersionThatCannotBeStoredFailsThePassAndKeepsTheOlderEngineSettings) {
  Pass pass;
  ASSERT_TRUE(runTask(pass.prefs.setString(QStringLiteral("clash_config"), QStringLiteral(R"({"mode": "rule"})"))));
  const std::string failure =
      test::failureOf(pass.migration.migrationIfNeeded(olderMap(), [&](MigrationData data) -> QCoro::Task<Config> {
        // The records are stored; then the preference file turns read-only.
        FileExt::setWriteHookForTests([](qint64) { throw FileError("read-only file system"); });
        // The step itself succeeds, so the failure has to come from the version write that follows
        // it.
        co_return Config::realFromJson(*data.configMap);
      }));
  // The hook is not tied to this test's objects. It must be cleared before anything else writes,
  // or later tests in the process would fail too.
  FileExt::setWriteHookForTests({});
  EXPECT_EQ(failure, "the stored layout version could not be written");
  EXPECT_EQ(runTask(pass.prefs.getVersion()), 0);
  EXPECT_TRUE(runTask(pass.prefs.getClashConfigMap()).has_value());
}

TEST(MigrationPass, TheConversionsOwnFailureReachesTheCaller) {
  Pass pass;
  bool stepCalled = false;
  const std::string failure = test::failureOf(pass.migration.migrationIfNeeded(
      Json::parse(R"({"proxiesStyle": {}, "rules": [{"id": 5}]})"), [&](MigrationData) -> QCoro::Task<Config> {
        stepCalled = true;
        co_return Config{};
      }));
  // The conversion runs before the step, so its error text arrives unchanged and the step is never
  // entered.
  EXPECT_EQ(failure, "a rule id is not a text");
  EXPECT_FALSE(stepCalled);
  EXPECT_EQ(runTask(pass.prefs.getVersion()), 0);
}

TEST(MigrationPass, VersionOneReadsOrClearsWithoutTheStep) {
  struct Case {
    const char* map;
    bool cleared;
  };
  for (const Case c :
       {Case{R"({"appSettingProps": {"autoLaunch": true}})", false}, Case{R"({"appSettingProps": 7})", true}}) {
    Pass pass;
    // Storing version 1 first is what makes the pass treat the map as current and leave the step
    // out.
    runTask(pass.prefs.setVersion());
    // An unrelated key shows which way the pass went: it survives a plain read and disappears when
    // the preferences are cleared.
    runTask(pass.prefs.setString(QStringLiteral("other"), QStringLiteral("kept?")));
    bool stepCalled = false;
    const Config config =
        runTask(pass.migration.migrationIfNeeded(Json::parse(c.map), [&](MigrationData) -> QCoro::Task<Config> {
          stepCalled = true;
          co_return Config{};
        }));
    EXPECT_FALSE(stepCalled) << c.map;
    EXPECT_EQ(runTask(pass.prefs.getString(QStringLiteral("other"))).has_value(), !c.cleared) << c.map;
    // The readable map sets autoLaunch to true. After a clear the caller gets a config with the
    // flag off, so the two outcomes differ here as well.
    EXPECT_EQ(config.appSettingProps.autoLaunch, !c.cleared) << c.map;
    // Clearing removes the version along with the other keys, so reading 1 in the cleared case
    // means it was written again afterwards.
    EXPECT_EQ(runTask(pass.prefs.getVersion()), 1);
  }
}

}  // namespace
}  // namespace qor
