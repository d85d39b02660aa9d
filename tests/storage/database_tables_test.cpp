// The access objects: orderings, whole-list rewrites, stored forms and the
// tolerant readers of stored rule texts.

#include <gtest/gtest.h>

#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "storage/database_tables.h"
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

// Only id and order are set, so a test that needs a link, dates or lists adds them afterwards.
// Leaving order out gives a profile without a position, the case that listings put last.
Profile profile(qint64 id, std::optional<qint64> order = std::nullopt) {
  Profile p;
  p.id = id;
  p.order = order;
  return p;
}

// Keeps list order, so one comparison checks both which profiles came back and how they were
// sorted.
std::vector<qint64> idsOf(const std::vector<Profile>& list) {
  std::vector<qint64> out;
  for (const auto& p : list) out.push_back(p.id);
  return out;
}

// The rows go in by neither key, so the result can only come from the sort: 2 (order 0), 4 (order
// 1), then 1 and 3, which have no order and fall back to id. SQLite puts nulls first in an
// ascending sort, so the query has to place them last itself.
TEST(ProfilesDao, ListsByOrderWithNoneLastThenById) {
  DbEnv env;
  auto& dao = env.open().profilesDao();
  for (const auto& p : {profile(4, 1), profile(3), profile(2, 0), profile(1)}) runTask(dao.put(p));
  EXPECT_EQ(idsOf(runTask(dao.all().get())), (std::vector<qint64>{2, 4, 1, 3}));
}

// The order values carried by the given profiles are ignored; the place in the list decides.
// Profile 2 arrives with 9 and is stored with 0, profile 1 arrives with 8 and is stored with 1,
// and profile 3 is deleted because the list lacks it.
TEST(ProfilesDao, SetAllRenumbersInListOrderAndDeletesTheRest) {
  DbEnv env;
  auto& dao = env.open().profilesDao();
  for (const auto& p : {profile(1, 7), profile(2, 3), profile(3, 0)}) runTask(dao.put(p));
  runTask(dao.setAll({profile(2, 9), profile(1, 8)}));
  EXPECT_EQ(env.column(QStringLiteral("SELECT id || ':' || \"order\" FROM profiles ORDER BY id")),
            (QStringList{"1:1", "2:0"}));
  // An empty list is still a full rewrite, so it removes every row instead of doing nothing.
  runTask(dao.setAll({}));
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM profiles")), QStringList{"0"});
}

// Looks at the raw cells as well as the profile read back, because some columns hold less
// precision than the field they come from.
TEST(ProfilesDao, StoredFormsReadBack) {
  DbEnv env;
  auto& dao = env.open().profilesDao();
  Profile p = profile(1);
  p.url = QStringLiteral("https://panel.example/sub?token=secret");
  // The column counts whole milliseconds and the rest is cut off, not rounded: 1999 microseconds
  // become 1.
  p.autoUpdateDuration = std::chrono::microseconds(1999);
  // The 750 ms are there to be lost: the column keeps whole seconds, so 1700000000750 is stored as
  // 1700000000.
  p.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(1700000000750LL);
  runTask(dao.put(p));
  const auto row =
      env.rows(QStringLiteral("SELECT url, auto_update_duration_millis, subscription_info, unfold_set, selected_map, "
                              "last_update_date FROM profiles"));
  ASSERT_EQ(row.size(), 1u);
  // The URL carries the panel token: it is never stored in the clear.
  EXPECT_TRUE(std::get<QString>(row[0].at(0)).startsWith(QStringLiteral("enc1:")));
  EXPECT_EQ(row[0].at(1), sql::Value(std::int64_t(1)));
  // Missing subscription info is a real null, while an empty set and an empty map are written as
  // "[]" and "{}". The indexes follow the column order of the SELECT above.
  EXPECT_TRUE(sql::isNull(row[0].at(2)));
  EXPECT_EQ(row[0].at(3), sql::Value(QStringLiteral("[]")));
  EXPECT_EQ(row[0].at(4), sql::Value(QStringLiteral("{}")));
  EXPECT_EQ(row[0].at(5), sql::Value(std::int64_t(1700000000)));

  const auto back = runTask(dao.all().get()).at(0);
  EXPECT_EQ(back.url, p.url);
  EXPECT_EQ(back.autoUpdateDuration, std::chrono::milliseconds(1));
  EXPECT_EQ(back.lastUpdateDate, QDateTime::fromSecsSinceEpoch(1700000000));
  EXPECT_FALSE(back.subscriptionInfo.has_value());

  // A plain URL from an older row still reads.
  env.exec({"UPDATE profiles SET url = 'https://plain.example/sub'"});
  EXPECT_EQ(runTask(dao.all().get()).at(0).url, "https://plain.example/sub");
}

// One unreadable link must neither fail the whole list nor be lost when the profile, now without a
// link, is written back.
TEST(ProfilesDao, AnUndecryptableLinkReadsAsNoneAndIsKeptAsStored) {
  DbEnv env;
  auto& dao = env.open().profilesDao();
  std::vector<Profile> stored;
  for (qint64 id : {1, 2, 3}) {
    Profile p = profile(id);
    p.url = QStringLiteral("https://panel.example/sub/%1").arg(id);
    stored.push_back(p);
    runTask(dao.put(p));
  }
  // A link sealed under another installation's key: well formed, but its tag fails.
  const QString foreign =
      QStringLiteral("enc1:") + QString::fromLatin1(QByteArray(48, '\x5a').toBase64(QByteArray::Base64UrlEncoding));
  // The cell is written through a separate connection and around the DAO, since put would store
  // its own sealed form of the URL.
  sql::Connection c;
  c.open(env.path());
  c.execute(QStringLiteral("UPDATE profiles SET url = ? WHERE id = 2"), {foreign});

  // None of the profiles has an order yet, so they sort by id and index 1 is profile 2.
  const auto read = runTask(dao.all().get());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], stored[0]);
  EXPECT_EQ(read[2], stored[2]);
  // Clearing the link is the only change made to the expected profile, so the comparison proves
  // that the other fields of the damaged row are still read.
  Profile withoutLink = stored[1];
  withoutLink.url.clear();
  EXPECT_EQ(read[1], withoutLink);

  // Start-up rewrites the whole list it read: the unreadable cell stays as it was.
  runTask(dao.setAll(read));
  // Both ways of writing are tried with the empty link that was read. If either stored that
  // emptiness, the sealed text would be gone for good.
  runTask(dao.put(read[1]));
  EXPECT_EQ(env.column(QStringLiteral("SELECT url FROM profiles WHERE id = 2")), QStringList{foreign});
  EXPECT_EQ(runTask(dao.all().get()).size(), 3u);

  // A link given again replaces it.
  runTask(dao.put(stored[1]));
  const auto again = runTask(dao.all().get());
  ASSERT_EQ(again.size(), 3u);
  // Profile 2 is last because put writes the order it is given: setAll had numbered the three 0, 1
  // and 2, and the later puts of profile 2 carry no order, which sorts behind the numbered ones.
  EXPECT_EQ(again.back().id, 2);
  EXPECT_EQ(again.back().url, stored[1].url);
}

// The names are deliberately not in alphabetical order, so a container that sorts its entries
// would fail here.
TEST(ProfilesDao, UnfoldSetRoundTripsInStoredOrder) {
  DbEnv env;
  auto& dao = env.open().profilesDao();
  Profile p = profile(1);
  p.unfoldSet = {"Zeta", "Alpha", "Mid"};
  runTask(dao.put(p));
  EXPECT_EQ(env.column(QStringLiteral("SELECT unfold_set FROM profiles")), QStringList{R"(["Zeta","Alpha","Mid"])"});
  // A repeated name keeps its first place only: b, a, b, c reads as b, a, c. Writing the profile
  // back then stores the shortened list.
  env.exec({R"(UPDATE profiles SET unfold_set = '["b","a","b","c"]')"});
  const auto back = runTask(dao.all().get()).at(0);
  EXPECT_EQ(back.unfoldSet.values(), (std::vector<QString>{"b", "a", "c"}));
  runTask(dao.put(back));
  EXPECT_EQ(env.column(QStringLiteral("SELECT unfold_set FROM profiles")), QStringList{R"(["b","a","c"])"});
}

// Unlike a link that cannot be decrypted, these cells make the whole read fail instead of falling
// back to a default. The text '{}' is valid JSON, but an object where a list is expected.
TEST(ProfilesDao, UnreadableRowsFailTheQuery) {
  for (const char* damage : {"UPDATE profiles SET overwrite_type = 'other'", "UPDATE profiles SET unfold_set = '{}'",
                             "UPDATE profiles SET selected_map = 'not json'"}) {
    // A new database for each kind of damage, so that an earlier one cannot be what makes the read
    // fail.
    DbEnv env;
    auto& dao = env.open().profilesDao();
    runTask(dao.put(profile(1)));
    env.exec({damage});
    EXPECT_NE(test::failureOf(dao.all().get()), "") << damage;
  }
}

// With the delete first, only the old row 9 goes and the upserts then add 1 and 2. With the delete
// last, the same condition also removes the rows just written. A caller that deletes afterwards
// therefore needs a condition that spares its own new rows.
TEST(TableHelpers, SetAllDeletesBeforeOrAfterTheUpserts) {
  struct Case {
    bool preDelete;
    QStringList left;
  };
  for (const Case& c : {Case{true, {"1", "2"}}, Case{false, {}}}) {
    DbEnv env;
    auto& db = env.open();
    runTask(db.profilesDao().put(profile(9)));
    // The batch only collects statements; nothing reaches the database until runBatch gets it.
    Batch batch;
    // A condition that holds for every row.
    setAllRows(batch, std::vector<RawProfile>{RawProfile::of(profile(1)), RawProfile::of(profile(2))},
               sql::notIn(QStringLiteral("id"), {}), c.preDelete);
    runTask(db.runBatch(batch));
    EXPECT_EQ(env.column(QStringLiteral("SELECT id FROM profiles ORDER BY id")), c.left) << c.preDelete;
  }
}

// An id without a row is an ordinary answer, an empty optional, and not a failure of the query.
TEST(ScriptsDao, GetOfAnUnknownIdGivesNothing) {
  DbEnv env;
  EXPECT_FALSE(runTask(env.open().scriptsDao().get(5).get()).has_value());
}

// --- Rules ---------------------------------------------------------------------

Rule rule(qint64 id, const char* line, std::optional<QString> order = std::nullopt) {
  // The rule text has no place for a sort key, so the key is set after parsing.
  Rule r = Rule::parse(QString::fromUtf8(line), id);
  r.order = order;
  return r;
}

// Repeated ids are kept, since a rule can be listed twice for one profile.
std::vector<qint64> ruleIds(const std::vector<Rule>& rules) {
  std::vector<qint64> out;
  for (const auto& r : rules) out.push_back(r.id);
  return out;
}

// Writes rows and links directly, keys as given.
void seed(Database& db, const std::vector<Rule>& rules, const std::vector<ProfileRuleLink>& links) {
  // The lists are copied into the closure, so the work owns its data whenever it runs.
  runTask(db.run([rules, links](sql::Connection& c) {
    // The DAO's restore numbers the keys itself, so a null key or one such as "z9" would not
    // survive it. Rules are written before the links that name them.
    for (const auto& r : rules) c.query(sql::upsertSql<RawRule>(), sql::rowValues(RawRule::of(r)));
    for (const auto& l : links)
      c.query(sql::upsertSql<RawProfileRuleLink>(), sql::rowValues(RawProfileRuleLink::of(l)));
  }));
}

// Profile 1 has rule 1 at "a5" and rule 3 at "z9", which gives 1, 3. The global links follow as 4
// (no key), 1 and 2, less the disabled 2. Rule 1 therefore appears twice: the two parts are joined
// without removing duplicates.
TEST(RulesDao, AddedRulesComeFirstDisabledOnesAreLeftOutAndKeylessLinksLead) {
  DbEnv env;
  auto& db = env.open();
  seed(db,
       {rule(1, "DOMAIN,a.com,DIRECT"), rule(2, "DOMAIN,b.com,DIRECT"), rule(3, "DOMAIN,c.com,DIRECT"),
        rule(4, "DOMAIN,d.com,DIRECT")},
       {link(std::nullopt, 1, std::nullopt, "a0"), link(std::nullopt, 2, std::nullopt, "a1"),
        link(std::nullopt, 4, std::nullopt, std::nullopt), link(1, 3, RuleScene::added, "z9"),
        link(1, 2, RuleScene::disabled, "a0"), link(1, 1, RuleScene::added, "a5")});
  // Profile 1: its own added links by key, then the global ones it keeps.
  EXPECT_EQ(ruleIds(runTask(db.rulesDao().queryAddedRules(1).get())), (std::vector<qint64>{1, 3, 4, 1}));
  // Profile 2 disables nothing.
  EXPECT_EQ(ruleIds(runTask(db.rulesDao().queryAddedRules(2).get())), (std::vector<qint64>{4, 1, 2}));
  // Links of a profile play no part here, so rule 2 is listed although profile 1 disables it.
  EXPECT_EQ(ruleIds(runTask(db.rulesDao().queryGlobalAddedRules().get())), (std::vector<qint64>{4, 1, 2}));
  // Profile 1 has added and disabled links but no custom one, so the scene filter leaves nothing.
  EXPECT_TRUE(runTask(db.rulesDao().queryProfileCustomRules(1).get()).empty());
}

TEST(RulesDao, PutGlobalRuleReplacesTheWholeRowAndWritesItsLink) {
  DbEnv env;
  auto& dao = env.open().rulesDao();
  // A global link has neither profile nor scene, and its id is just the rule id, "7".
  runTask(dao.putGlobalRule(rule(7, "IP-CIDR,1.0.0.0/8,DIRECT,no-resolve", QStringLiteral("a3"))));
  EXPECT_EQ(env.column(QStringLiteral("SELECT id || ':' || ifnull(profile_id, 'NULL') || ':' || ifnull(scene, 'NULL') "
                                      "|| ':' || \"order\" FROM profile_rule_mapping")),
            QStringList{"7:NULL:NULL:a3"});
  // The same id with less in it: the old content and the no-resolve flag must not linger, so
  // content becomes null and the flag 0.
  runTask(dao.putGlobalRule(rule(7, "MATCH,REJECT", QStringLiteral("a3"))));
  EXPECT_EQ(env.column(
                QStringLiteral("SELECT rule_action || ':' || ifnull(content, 'NULL') || ':' || no_resolve FROM rules")),
            QStringList{"MATCH:NULL:0"});
}

TEST(RulesDao, OrderDeleteAndRestore) {
  DbEnv env;
  auto& db = env.open();
  auto& dao = db.rulesDao();
  seed(db, {rule(1, "DOMAIN,a.com,DIRECT"), rule(2, "DOMAIN,b.com,DIRECT")},
       {link(std::nullopt, 1, std::nullopt, "a0"), link(std::nullopt, 2, RuleScene::custom, "a1")});
  // The result is the number of links changed. Only a link with neither profile nor scene counts
  // as global here.
  EXPECT_EQ(runTask(dao.orderGlobalRule(QStringLiteral("b0"), 1)), 1);
  EXPECT_EQ(runTask(dao.orderGlobalRule(QStringLiteral("b0"), 2)), 0);  // its link carries a scene
  EXPECT_EQ(runTask(dao.orderGlobalRule(QStringLiteral("b0"), 3)), 0);  // no link at all
  // Only the rule is deleted. Its link stays, so two links remain, but the listing skips a link
  // whose rule is gone. Rule 2 is still listed although its link has a scene: this query is wider
  // than orderGlobalRule.
  runTask(dao.delRules({1}));
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM profile_rule_mapping")), QStringList{"2"});
  EXPECT_EQ(ruleIds(runTask(dao.queryGlobalAddedRules().get())), (std::vector<qint64>{2}));
  // An empty list deletes nothing here, the opposite of what it means to a whole-list rewrite.
  runTask(dao.delRules({}));
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM rules")), QStringList{"1"});

  // Repeated link keys: the last wins; rules not listed are deleted.
  Batch batch;
  // The keys given are ignored and the place in the list counts: the three links get a0, a1 and
  // a2. The first two share the id "3_5_added", so the second replaces the first and a1 stays. The
  // global link has the id "5" and a2.
  dao.restoreWithBatch(batch, {rule(5, "DOMAIN,e.com,DIRECT")},
                       {link(3, 5, RuleScene::added, "x"), link(3, 5, RuleScene::added, "y"),
                        link(std::nullopt, 5, std::nullopt, std::nullopt)});
  runTask(db.runBatch(batch));
  EXPECT_EQ(env.column(QStringLiteral("SELECT id || ':' || \"order\" FROM profile_rule_mapping ORDER BY id")),
            (QStringList{"3_5_added:a1", "5:a2"}));
  EXPECT_EQ(env.column(QStringLiteral("SELECT id FROM rules")), QStringList{"5"});
  Batch empty;
  // As a whole-list rewrite, restoring empty lists removes what is left.
  dao.restoreWithBatch(empty, {}, {});
  runTask(db.runBatch(empty));
  EXPECT_EQ(env.column(QStringLiteral("SELECT count(*) FROM rules")), QStringList{"0"});
}

// The link that came first gets the last key, and the other way round. A second run would bring
// the old order back, which the upgrade from schema 1 relies on.
TEST(RulesDao, ResetOrdersTurnsTheKeyOrderAround) {
  DbEnv env;
  auto& db = env.open();
  seed(db, {rule(1, "DOMAIN,a.com,DIRECT"), rule(2, "DOMAIN,b.com,DIRECT"), rule(3, "DOMAIN,c.com,DIRECT")},
       {link(4, 1, RuleScene::added, "a0"), link(4, 2, RuleScene::added, "a1"), link(4, 3, RuleScene::added, "a2")});
  runTask(db.rulesDao().resetOrders());
  EXPECT_EQ(env.column(QStringLiteral("SELECT \"order\" FROM profile_rule_mapping ORDER BY rule_id")),
            (QStringList{"a2", "a1", "a0"}));
}

// Odd action or scene text never fails the read; it ends in a fallback value.
TEST(RuleStorage, StoredActionsReadTolerantly) {
  struct Case {
    const char* text;
    RuleAction action;
    std::optional<QString> content;
    std::optional<QString> target;
  };
  // Hyphen and underscore are the same, and outer spaces are dropped. A lone target such as
  // "direct" becomes the target of a DOMAIN rule. Blank or unknown text gives DOMAIN with no
  // content and no target. A whole line is split, so "GEOIP,CN,DIRECT" fills all three parts.
  const Case cases[] = {
      {"DOMAIN-SUFFIX", RuleAction::DOMAIN_SUFFIX, {}, {}},
      {"DOMAIN_SUFFIX", RuleAction::DOMAIN_SUFFIX, {}, {}},
      {"  MATCH ", RuleAction::MATCH, {}, {}},
      {"direct", RuleAction::DOMAIN, {}, QStringLiteral("DIRECT")},
      {"", RuleAction::DOMAIN, {}, {}},
      {"   ", RuleAction::DOMAIN, {}, {}},
      {"nonsense", RuleAction::DOMAIN, {}, {}},
      {"GEOIP,CN,DIRECT", RuleAction::GEOIP, QStringLiteral("CN"), QStringLiteral("DIRECT")},
  };
  for (const auto& c : cases) {
    const auto read = parseStoredRuleAction(QString::fromUtf8(c.text));
    EXPECT_EQ(read, (StoredRuleAction{c.action, c.content, c.target})) << c.text;
  }
  EXPECT_EQ(parseStoredRuleScene(std::nullopt), std::nullopt);
  EXPECT_EQ(parseStoredRuleScene(QString()), std::nullopt);
  // Scenes are trimmed but must match in case, so "Added" counts as unknown and reads as no scene.
  EXPECT_EQ(parseStoredRuleScene(QStringLiteral("Added")), std::nullopt);
  EXPECT_EQ(parseStoredRuleScene(QStringLiteral(" custom ")), RuleScene::custom);
}

// --- Proxy groups ------------------------------------------------------------------

ProxyGroup group(qint64 id, std::optional<qint64> profileId = std::nullopt) {
  // No order is set, since setAllWithBatch gives out the keys. A profile id is passed only for a
  // group that belongs to another profile than the list it is given in.
  ProxyGroup g;
  g.id = id;
  g.name = QStringLiteral("g%1").arg(id);
  g.profileId = profileId;
  return g;
}

TEST(ProxyGroupsDao, ReplacesOneProfilesGroupsInListOrder) {
  DbEnv env;
  auto& db = env.open();
  auto& dao = db.proxyGroupsDao();
  ProxyGroup withList = group(3);
  // An empty list of proxies is not the same as no list, and the two must stay distinct after
  // storing.
  withList.proxies = std::vector<QString>{};
  Batch batch;
  dao.setAllWithBatch(5, batch, {group(1), group(2), withList, group(4, 7)});
  // Both calls share a batch, so each delete has to be limited to its own profile. Otherwise this
  // call would remove the groups just written for profile 5.
  dao.setAllWithBatch(6, batch, {group(9)});
  runTask(db.runBatch(batch));
  const auto groups = runTask(dao.query(5).get());
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].order, "a0");
  EXPECT_EQ(groups[2].order, "a2");
  EXPECT_FALSE(groups[0].proxies.has_value());
  EXPECT_EQ(groups[2].proxies, std::vector<QString>{});
  EXPECT_EQ(runTask(dao.query(7).get()).size(), 1u);  // its own profile id wins

  Batch clear;
  // Clears profile 5 only. Group 4 came in with that profile's list but was stored under 7, so it
  // stays.
  dao.setAllWithBatch(5, clear, {});
  runTask(db.runBatch(clear));
  EXPECT_EQ(env.column(QStringLiteral("SELECT profile_id FROM proxy_groups ORDER BY profile_id")),
            (QStringList{"6", "7"}));

  // A keyless row comes last; the type reads in any case; another type fails.
  env.exec({"INSERT INTO proxy_groups (id, profile_id, name, type, \"order\") VALUES (20, 6, 'k', 'URL-TEST', NULL)",
            "UPDATE proxy_groups SET \"order\" = 'b0' WHERE id = 9"});
  // Here a missing key sorts last, while rule links without a key come first.
  const auto six = runTask(dao.query(6).get());
  ASSERT_EQ(six.size(), 2u);
  EXPECT_EQ(six[1].id, 20);
  EXPECT_EQ(six[1].type, GroupType::URLTest);
  // Group types have no fallback: unlike an unknown rule action, an unknown type fails the read.
  env.exec({"UPDATE proxy_groups SET type = 'chain' WHERE id = 20"});
  EXPECT_NE(test::failureOf(dao.query(6).get()), "");
}

}  // namespace
}  // namespace qor
