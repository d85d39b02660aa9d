/*
 * Covers the profile record and the helpers around it: the subscription header parser, unique
 * labels, adding to a list, the JSON form and the keys of rule links. The list helpers return new
 * values and leave their input alone, and adding a profile passes its label through the same
 * uniqueness rule that is tested directly. The JSON tests pair toJson with fromJson for full
 * records and use tryFromJson where a refusal is expected.
 */
#include <gtest/gtest.h>

#include "models/profile.h"

namespace qor {
namespace {

// Keys are matched with case, and spaces around keys and values are dropped. A value that is not a
// whole number gives 0, so 1.5 does not become 1, yet 0x10 is read as 16. The last duplicate wins
// even when unreadable: 5 followed by "bad" ends as 0.
TEST(SubscriptionHeader, FormHStringCases) {
  struct Case {
    std::optional<QString> header;
    qint64 upload, download, total, expire;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 0, 0, 0, 0},
      {"upload=1; download=2; total=3; expire=4", 1, 2, 3, 4},
      {"upload=; =5; total=abc", 0, 0, 0, 0},
      {"UPLOAD=1", 0, 0, 0, 0},
      {"  upload  =  42  ;;", 42, 0, 0, 0},
      {"total=0x10;expire=-3", 0, 0, 16, -3},
      {"upload=5; upload=bad", 0, 0, 0, 0},
      {"download=9999999999999; other=1", 0, 9999999999999, 0, 0},
      {"expire=1.5", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto info = SubscriptionInfo::formHString(c.header);
    EXPECT_EQ(info, (SubscriptionInfo{c.upload, c.download, c.total, c.expire}))
        << c.header.value_or("<none>").toStdString();
  }
}

Profile labelled(qint64 id, const QString& label) {
  Profile p = Profile::normal(id);
  p.label = label;
  return p;
}

// A clash is judged against other ids only, so profile 1 may keep "Home". For id 10, "Home" and
// "Home(1)" are taken, which leads to "Home(2)". A label that already ends in a count has it
// raised, even one too large for 64 bits. Spaces are ignored in the comparison but kept when the
// label is free.
TEST(ProfileList, UniqueLabels) {
  const std::vector<Profile> list{labelled(1, "Home"),
                                  labelled(2, "Home(1)"),
                                  labelled(3, "Net(99)"),
                                  labelled(4, "(5)"),
                                  labelled(5, "Plan(999999999999999999999999999999)"),
                                  labelled(6, "")};
  struct Case {
    const char* label;
    qint64 id;
    const char* stored;
  };
  const std::vector<Case> cases = {
      {"Home", 10, "Home(2)"},
      {"Home", 1, "Home"},
      {"Net(99)", 10, "Net(100)"},
      {"(5)", 10, "(6)"},
      {"Plan(999999999999999999999999999999)", 10, "Plan(1000000000000000000000000000000)"},
      {"  Fresh ", 10, "  Fresh "},
      {"", 11, ""},
      {" Home ", 10, "Home(2)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProfilesExt::uniqueLabel(list, c.label, c.id), QString::fromUtf8(c.stored)) << c.label;
  // A blank label is checked as the id text.
  EXPECT_EQ(ProfilesExt::uniqueLabel({labelled(1, "7")}, "", 7), "7(1)");
}

TEST(ProfileList, CopyAndAddPutsInPlaceOrAppends) {
  const std::vector<Profile> list{labelled(1, "Home"), labelled(2, "Work")};
  const auto added = ProfilesExt::copyAndAddProfile(list, labelled(3, "Home"));
  ASSERT_EQ(added.a.size(), 3u);
  EXPECT_EQ(added.b.label, "Home(1)");
  EXPECT_EQ(added.a.back(), added.b);
  const auto third = ProfilesExt::copyAndAddProfile(added.a, labelled(4, "Home"));
  EXPECT_EQ(third.b.label, "Home(2)");
  // The id is already in the list, so the profile keeps its place at index 1, but its new label
  // still has to give way to that of profile 1.
  const auto replaced = ProfilesExt::copyAndAddProfile(list, labelled(2, "Home"));
  ASSERT_EQ(replaced.a.size(), 2u);
  EXPECT_EQ(replaced.a[1].label, "Home(1)");
  EXPECT_EQ(list[1].label, "Work");
  EXPECT_EQ(ProfilesExt::getProfile(list, 2)->label, "Work");
  EXPECT_EQ(ProfilesExt::getProfile(list, std::nullopt), std::nullopt);
}

TEST(ProfileModel, JsonFormAndReader) {
  // Ids above 2^53 must travel as integers; as a double this one would lose its final 5.
  Profile p = Profile::normal((qint64(1) << 62) + 5, "https://sub.example/x");
  p.lastUpdateDate = QDateTime::fromString("2024-05-01T10:00:00.000", Qt::ISODateWithMs);
  p.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
  p.selectedMap.insert("G", "A");
  p.unfoldSet = {"G"};
  p.overwriteType = OverwriteType::script;
  p.scriptId = (qint64(1) << 61) + 9;
  const Json j = toJson(p);
  EXPECT_EQ(j.size(), 13u);
  EXPECT_EQ(j["autoUpdateDuration"], 86400000000LL);
  EXPECT_EQ(fromJson<Profile>(j), p);
  EXPECT_EQ(p.type(), ProfileType::url);
  EXPECT_EQ(Profile::normal(1).type(), ProfileType::file);
  EXPECT_EQ(p.updatingKey(), "profile_4611686018427387909");

  // Only id and autoUpdateDuration are required, as the first two bad rows below show. An unknown
  // overwriteType falls back to standard instead of failing, while a wrong kind is refused even
  // inside subscriptionInfo.
  const auto minimal =
      fromJson<Profile>(Json::parse(R"({"id":3.5,"autoUpdateDuration":1000000,"overwriteType":"odd"})"));
  EXPECT_EQ(minimal.id, 3);
  EXPECT_TRUE(minimal.autoUpdate);
  EXPECT_EQ(minimal.overwriteType, OverwriteType::standard);
  for (const char* bad :
       {R"({"autoUpdateDuration":1})", R"({"id":1})", R"({"id":"1","autoUpdateDuration":1})",
        R"({"id":1,"autoUpdateDuration":1,"label":2})", R"({"id":1,"autoUpdateDuration":1,"unfoldSet":[1]})",
        R"({"id":1,"autoUpdateDuration":1,"subscriptionInfo":{"upload":"1"}})"})
    EXPECT_FALSE(tryFromJson<Profile>(Json::parse(bad))) << bad;
}

// The second "Alpha" is dropped and the first keeps its place. Since equality ignores order, the
// hash has to ignore it as well, or equal profiles would hash apart.
TEST(ProfileModel, UnfoldSetKeepsTheStoredOrderAndComparesByContent) {
  const auto p =
      fromJson<Profile>(Json::parse(R"({"id":1,"autoUpdateDuration":1,"unfoldSet":["Zeta","Alpha","Mid","Alpha"]})"));
  EXPECT_EQ(p.unfoldSet.values(), (std::vector<QString>{"Zeta", "Alpha", "Mid"}));
  EXPECT_EQ(toJson(p)["unfoldSet"].dump(), R"(["Zeta","Alpha","Mid"])");
  Profile reordered = p;
  reordered.unfoldSet = {"Mid", "Zeta", "Alpha"};
  EXPECT_EQ(reordered, p);
  EXPECT_EQ(hashOf(reordered), hashOf(p));
  reordered.unfoldSet.remove("Mid");
  EXPECT_NE(reordered, p);
}

// The parts that are set are joined with underscores and unset ones leave no gap. The last field
// does not enter the key: with "a0" there it is still "7".
TEST(ProfileModel, RuleLinkKeys) {
  struct Case {
    ProfileRuleLink link;
    const char* key;
  };
  const std::vector<Case> cases = {
      {{12, 34, RuleScene::added, {}}, "12_34_added"},   {{12, 34, {}, {}}, "12_34"},
      {{{}, 34, RuleScene::custom, {}}, "34_custom"},    {{{}, 7, {}, "a0"}, "7"},
      {{3, 7, RuleScene::disabled, {}}, "3_7_disabled"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.link.key(), c.key);
}

}  // namespace
}  // namespace qor
