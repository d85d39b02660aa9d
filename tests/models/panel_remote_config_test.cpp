/*
 * Checks how the remote configuration and its link groups are read from JSON, written back and
 * stored in a cache form. Most tests start from a small readable document, change one or two keys
 * and look at the outcome, so a difference can be traced to those keys. Flags and the panel type
 * tolerate odd values, whereas texts, lists and objects of the wrong kind make the whole reading
 * fail. The writing tests use a fully filled document and rely on the Json type keeping its keys
 * in insertion order.
 */
#include <gtest/gtest.h>

#include "models/panel/remote_config.h"
#include "models/panel_test_support.h"

namespace qor {
namespace {

using paneltest::fails;
using paneltest::parse;

// Holds just the keys that have no default. A new required key must be added here, or nearly all
// tests below fail at their first reading. It returns a fresh value on each call, so a row can
// change its document without affecting the next row.
Json minimalDocument() {
  return parse(R"({"host_source":"https://site","Customer":"https://group","crisp":"site-id",
                   "InviteLink":"https://site/#/register?code=","UpdateUrl":"","hosts":["https://api"],"Carousel":[]})");
}

TEST(RemoteConfigRecord, MinimalDocumentTakesTheDefaults) {
  const RemoteConfig c = RemoteConfig::fromJson(minimalDocument());
  EXPECT_EQ(c.hostSource, "https://site");
  EXPECT_EQ(c.updateUrl, "");
  EXPECT_EQ(c.hosts, std::vector<QString>{"https://api"});
  // These two flags default to 1 and the other five to 0, so a missing key leaves the feature
  // behind it on in one group and off in the other.
  EXPECT_EQ(c.knowledgeCenter, 1);
  EXPECT_EQ(c.store, 1);
  for (qint64 flag : {c.exchange, c.trafficDetails, c.onlineTicket, c.renewalTrafficNotice, c.checkIn})
    EXPECT_EQ(flag, 0);
  EXPECT_EQ(c.type, "v2board");
  EXPECT_TRUE(c.proxies.empty());
  EXPECT_TRUE(c.campusHosts.empty());
  EXPECT_TRUE(c.carousel.empty());
  EXPECT_FALSE(c.appUpdate.has_value());
  for (const QString& text : {c.more, c.subscribeUa, c.subPath, c.testUrl, c.primaryColor}) EXPECT_EQ(text, "");
}

// Store and exchange get the same input because their defaults differ, which shows when a default
// applies. Absent and null take the default, giving 1 and 0. An unreadable value such as "abc",
// 2.5 or [] gives 0 for both, so it does not fall back to the 1 of Store.
TEST(RemoteConfigRecord, FlagsAsIntegers) {
  const struct {
    const char* value;  // null pointer: the key is absent
    qint64 store;
    qint64 exchange;
  } cases[] = {
      {nullptr, 1, 0},    {"null", 1, 0},     {"false", 0, 0}, {"true", 1, 1}, {R"("0")", 0, 0},
      {R"("abc")", 0, 0}, {R"(" 5 ")", 5, 5}, {"3", 3, 3},     {"2.5", 0, 0},  {"[]", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "absent");
    Json doc = minimalDocument();
    if (c.value) {
      doc["Store"] = parse(c.value);
      doc["exchange"] = parse(c.value);
    }
    const RemoteConfig r = RemoteConfig::fromJson(doc);
    EXPECT_EQ(r.store, c.store);
    EXPECT_EQ(r.exchange, c.exchange);
  }
}

// The text is trimmed before use, so " ppanel " gives "ppanel". Blank texts and values of another
// kind fall back to "v2board" without failing the document.
TEST(RemoteConfigRecord, PanelDialect) {
  const struct {
    const char* value;
    const char* type;
  } cases[] = {{R"(" ppanel ")", "ppanel"}, {R"("v2board")", "v2board"}, {"5", "v2board"},
               {R"("   ")", "v2board"},     {"null", "v2board"},         {"{}", "v2board"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Json doc = minimalDocument();
    doc["type"] = parse(c.value);
    EXPECT_EQ(RemoteConfig::fromJson(doc).type, c.type);
  }
}

// Optional keys are strict too: More may be absent, but 5 is refused. The same goes for appUpdate,
// which may be missing but may not be a list. One bad element is enough to fail a list, as with
// [1] for hosts or a carousel entry that lacks its address.
TEST(RemoteConfigRecord, DamagedDocumentsCannotBeRead) {
  const struct {
    const char* key;
    const char* value;  // null pointer: the key is removed
  } cases[] = {
      {"hosts", nullptr},
      {"hosts", "null"},
      {"hosts", R"("https://api")"},
      {"hosts", "[1]"},
      {"Carousel", nullptr},
      {"Carousel", R"({"Carouselimages":"a","Carouseladdress":"b"})"},
      {"Carousel", "[1]"},
      {"Carousel", R"([{"Carouselimages":"a"}])"},
      {"host_source", nullptr},
      {"Customer", "null"},
      {"crisp", "5"},
      {"InviteLink", "[]"},
      {"UpdateUrl", nullptr},
      {"More", "5"},
      {"SubscribeUa", "true"},
      {"PrimaryColor", "4279858898"},
      {"appUpdate", "[]"},
      {"proxies", R"("x")"},
      {"proxies", "[1]"},
      {"campusHosts", "[1]"},
  };
  for (const auto& c : cases) {
    // The null check matters, since appending a null pointer to a std::string is undefined
    // behaviour.
    SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "absent"));
    Json doc = minimalDocument();
    if (c.value)
      doc[c.key] = parse(c.value);
    else
      doc.erase(c.key);
    EXPECT_TRUE(fails([&] { RemoteConfig::fromJson(doc); }));
  }
  EXPECT_TRUE(fails([] { RemoteConfig::fromJson(parse("[]")); }));
}

// A document 100,000 levels deep fails its reading instead of exhausting the stack.
TEST(RemoteConfigRecord, ADocumentNestedTooDeeplyFailsItsReading) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "[";
  // Opening and closing brackets match in number, so the text is well-formed JSON. It is parsed
  // outside the fails call below, so an exception from the parser would break the test instead of
  // passing for the expected failure.
  deep.append(100000, ']');
  Json doc = minimalDocument();
  doc["Carousel"] = Json::parse(deep);
  EXPECT_TRUE(fails([&] { RemoteConfig::fromJson(doc); }));
}

// Gives the flags in mixed kinds, as number, boolean and text, so the writing tests can show that
// they come out as plain integers. TestUrl stays empty so that the cache form has one extra to
// leave out.
Json fullDocument() {
  Json doc = minimalDocument();
  doc["exchange"] = 1;
  doc["TrafficDetails"] = true;
  doc["OnlineTicket"] = "1";
  doc["KnowledgeCenter"] = 0;
  doc["Store"] = 1;
  doc["hosts"] = parse(R"(["https://a","https://b"])");
  doc["proxies"] = parse(R"([{"name":"fallback","type":"ss","server":"1.2.3.4","port":8388}])");
  doc["Carousel"] = parse(R"([{"Carouselimages":"https://i/1.png","Carouseladdress":"https://go"}])");
  doc["campusHosts"] = parse(R"(["10.0.0.1 portal.campus"])");
  doc["More"] = "links.example";
  doc["appUpdate"] = parse(R"({"version":"1.2.3","url":"https://u"})");
  doc["renewalTrafficNotice"] = 1;
  doc["checkIn"] = 1;
  doc["type"] = "ppanel";
  doc["SubscribeUa"] = "agent/1";
  doc["SubPath"] = "/api/sub";
  doc["TestUrl"] = "";
  doc["PrimaryColor"] = "#3366FF";
  return doc;
}

// The key order comes from the writer, not from the input, where hosts stands before exchange. The
// four extras, from SubscribeUa to PrimaryColor, are set in the input yet missing from this form;
// only the cache form carries them.
TEST(RemoteConfigRecord, WritesTheDocumentKeysInOrder) {
  const Json written = RemoteConfig::fromJson(fullDocument()).toJson();
  std::vector<std::string> keys;
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"host_source", "Customer", "crisp", "InviteLink", "UpdateUrl", "exchange",
                                            "TrafficDetails", "OnlineTicket", "KnowledgeCenter", "Store", "hosts",
                                            "proxies", "Carousel", "campusHosts", "More", "appUpdate",
                                            "renewalTrafficNotice", "checkIn", "type"}));
  EXPECT_EQ(written.at("TrafficDetails"), Json(1));
  EXPECT_EQ(written.at("OnlineTicket"), Json(1));
  EXPECT_EQ(written.at("Carousel").at(0).at("Carouseladdress"), "https://go");
  // A missing update is written as null, so the key is present either way.
  EXPECT_EQ(RemoteConfig::fromJson(minimalDocument()).toJson().at("appUpdate"), Json(nullptr));
}

TEST(RemoteConfigRecord, CacheFormAddsOnlyNonEmptyExtrasAndReadsBackTheSame) {
  const RemoteConfig full = RemoteConfig::fromJson(fullDocument());
  const Json cached = full.toOssCacheJson();
  std::vector<std::string> tail;
  auto it = cached.begin();
  // Skips the 19 keys that toJson writes, leaving the extras. A key added to the regular form must
  // raise this number, otherwise it shows up in the tail.
  std::advance(it, 19);
  for (; it != cached.end(); ++it) tail.push_back(it.key());
  EXPECT_EQ(tail, (std::vector<std::string>{"SubscribeUa", "SubPath", "PrimaryColor"}));  // TestUrl is empty

  // Passing through dump and parse shows that the cached text alone is enough to rebuild the
  // record.
  const RemoteConfig back = RemoteConfig::fromJson(Json::parse(cached.dump()));
  EXPECT_EQ(back.toOssCacheJson(), cached);
  EXPECT_EQ(back.subscribeUa, "agent/1");
  EXPECT_EQ(back.testUrl, "");
  EXPECT_EQ(back.type, "ppanel");
  EXPECT_EQ(back.proxies, full.proxies);
  EXPECT_EQ(back.appUpdate, full.appUpdate);

  const RemoteConfig minimal = RemoteConfig::fromJson(minimalDocument());
  EXPECT_FALSE(minimal.toOssCacheJson().contains("SubscribeUa"));
  // With no extras set, both forms are equal. Leaving out an empty extra loses nothing, because an
  // absent one reads as an empty text again.
  EXPECT_EQ(minimal.toOssCacheJson(), minimal.toJson());
  EXPECT_EQ(RemoteConfig::fromJson(minimal.toOssCacheJson()).subscribeUa, "");
}

// The needConnected key may be absent or null, both meaning false, but the number 1 is refused,
// unlike the flags of RemoteConfig. Text, icon and link are required texts.
TEST(MoreLinkRecords, ReadAndWrite) {
  const MoreLinkConfig c = MoreLinkConfig::fromJson(parse(
      R"({"groups":[{"name":"Help","list":[{"text":"Docs","icon":"book","link":"https://d"},
                                          {"text":"Status","icon":"pulse","link":"https://s","needConnected":true}]}]})"));
  // The size checks are ASSERTs because the indexing below would be undefined on a shorter list.
  ASSERT_EQ(c.groups.size(), 1u);
  ASSERT_EQ(c.groups[0].list.size(), 2u);
  EXPECT_FALSE(c.groups[0].list[0].needConnected);
  EXPECT_TRUE(c.groups[0].list[1].needConnected);
  EXPECT_EQ(c.groups[0].list[0].toJson().dump(),
            R"({"text":"Docs","icon":"book","link":"https://d","needConnected":false})");
  EXPECT_EQ(MoreLinkConfig::fromJson(c.toJson()).toJson(), c.toJson());

  const struct {
    const char* json;
    bool fails;
  } cases[] = {
      {R"({"text":"a","icon":"b","link":"c","needConnected":null})", false},
      {R"({"text":"a","link":"c"})", true},
      {R"({"text":"a","icon":null,"link":"c"})", true},
      {R"({"text":"a","icon":"b","link":5})", true},
      {R"({"text":"a","icon":"b","link":"c","needConnected":1})", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    EXPECT_EQ(fails([&] { MoreLink::fromJson(parse(k.json)); }), k.fails);
  }
  // The lists are required at both levels: a group without its list fails, and so does a document
  // without groups.
  EXPECT_TRUE(fails([] { MoreLinkGroup::fromJson(parse(R"({"name":"x"})")); }));
  EXPECT_TRUE(fails([] { MoreLinkConfig::fromJson(parse(R"({})")); }));
}

}  // namespace
}  // namespace qor
