/*
 * Checks how records, structs with a field table, turn into JSON, text, hashes and variants and
 * how they are read back. Sample covers many kinds of field, from plain numbers to nested records,
 * a map and an enumeration. A read goes from the text through Json::parse to fromJson, which fills
 * in defaults for missing keys and reports damage with the path to the place. Further tests cover
 * required keys, members in any order, times compared with QDateTime, and reading against an
 * earlier value so that unchanged texts are shared.
 */
#include <gtest/gtest.h>

#include "base/record.h"

namespace qor {
namespace {

enum class Shade { light, dark };
}  // namespace
// dark has a third argument, its JSON name: it is written and read as night, while its text form
// stays Shade.dark.
QOR_ENUM(Shade, {Shade::light, "light"}, {Shade::dark, "dark", "night"});
namespace {

struct Point {
  QOR_RECORD(Point)
  int x = 0;
  int y = 0;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(x, "x"), QOR_FIELD(y, "y")}; }
};

// The member label goes by another key, display-label, and shade alone falls back to its default
// when its value cannot be read.
struct Sample {
  QOR_RECORD(Sample)
  qint64 id = 0;
  QString label = "none";
  std::optional<double> ratio;
  double weight = 0.0;
  Shade shade = Shade::light;
  std::vector<Point> points;
  OrderedMap<std::vector<QString>> groups;
  std::optional<Point> origin;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"),
                      QOR_FIELD(label, "display-label"),
                      QOR_FIELD(ratio, "ratio"),
                      QOR_FIELD(weight, "weight"),
                      QOR_FIELD(shade, "shade").orDefault(),
                      QOR_FIELD(points, "points"),
                      QOR_FIELD(groups, "groups"),
                      QOR_FIELD(origin, "origin")};
  }
};

// Evaluated while compiling, so a table that does not pass stops the build before any test runs.
static_assert(fieldTableComplete<Sample>());

TEST(Record, WritesEveryFieldInDeclarationOrderWithNulls) {
  Sample s;
  const std::string text = toJson(s).dump();
  // An empty optional is written as null instead of being left out, and a real of zero keeps its
  // decimal point.
  EXPECT_EQ(
      text,
      R"({"id":0,"display-label":"none","ratio":null,"weight":0.0,"shade":"light","points":[],"groups":{},"origin":null})");
}

TEST(Record, LargeIdsAndRealsRoundTripExactly) {
  Sample s;
  // 2 to the 60th plus 1 needs 61 bits and a double holds 53, so a detour through a real would
  // lose the 1.
  s.id = (qint64(1) << 60) + 1;
  s.ratio = 2.0;
  const std::string text = toJson(s).dump();
  EXPECT_NE(text.find("1152921504606846977"), std::string::npos);
  EXPECT_NE(text.find("\"ratio\":2.0"), std::string::npos);
  const Sample back = fromJson<Sample>(Json::parse(text));
  EXPECT_EQ(back.id, (qint64(1) << 60) + 1);
  EXPECT_EQ(back, s);
}

TEST(Record, MissingOrNullKeysTakeDefaults) {
  // A null for a field that is not optional counts as missing, so label takes its default and not
  // an empty text.
  const Sample s = fromJson<Sample>(Json::parse(R"({"display-label":null,"weight":3})"));
  EXPECT_EQ(s.label, "none");
  EXPECT_EQ(s.weight, 3.0);  // an integer is a valid real
  EXPECT_FALSE(s.origin.has_value());
}

TEST(Record, DamageFailsTheReadNamingTheKeyUnlessTheFieldFallsBack) {
  struct Case {
    const char* json;
    const char* errorPart;  // empty: the read succeeds
  } cases[] = {
      {R"({"id":"12"})", "id"},
      {R"({"id":1.5})", "id"},
      {R"({"points":[{"x":1},{"x":"a"}]})", "points: [1]: x"},
      {R"({"shade":"Night"})", ""},  // wrong case, but this field falls back
      {R"({"groups":{"a":[1]}})", "groups: a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // An empty errorPart marks the case where reading goes on: Night is not a name of Shade, and
    // light comes from the field's default.
    if (*c.errorPart == 0) {
      EXPECT_EQ(fromJson<Sample>(Json::parse(c.json)).shade, Shade::light);
      continue;
    }
    try {
      fromJson<Sample>(Json::parse(c.json));
      ADD_FAILURE() << "read should fail";
    } catch (const JsonReadError& e) {
      // The parts follow the path from the outside in: points: [1]: x is key x of the second
      // element.
      EXPECT_NE(std::string(e.what()).find(c.errorPart), std::string::npos) << e.what();
    }
  }
}

TEST(Record, EqualityAndHashFollowNestedContent) {
  Sample a;
  a.points = {{1, 2}, {3, 4}};
  a.groups.insert("x", {"p", "q"});
  a.groups.insert("y", {});
  Sample b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(hashOf(a), hashOf(b));
  // Maps compare by keys and values, not by insertion order.
  Sample c = a;
  c.groups = OrderedMap<std::vector<QString>>{{"y", {}}, {"x", {"p", "q"}}};
  EXPECT_EQ(a, c);
  EXPECT_EQ(hashOf(a), hashOf(c));
  b.points[1].y = 5;
  EXPECT_NE(a, b);
  Sample d = a;
  // insert under a key already there replaces its value; inside a list the order does count,
  // unlike among the keys.
  d.groups.insert("x", {"q", "p"});
  EXPECT_NE(a, d);
}

TEST(Record, TextFormNamesEachFieldInOrder) {
  Sample s;
  s.id = 7;
  s.shade = Shade::dark;
  s.points = {{1, 2}};
  s.origin = Point{0, 1};
  // Uses the member names, label and not display-label, and the enumeration's own name, dark and
  // not night.
  EXPECT_EQ(textOf(s),
            "Sample(id: 7, label: none, ratio: null, weight: 0.0, shade: Shade.dark, points: [Point(x: 1, y: 2)], "
            "groups: {}, origin: Point(x: 0, y: 1))");
}

TEST(Record, EnumerationsUseJsonNamesAndExactCase) {
  EXPECT_EQ(JsonCodec<Shade>::write(Shade::dark), "night");
  EXPECT_EQ(JsonCodec<Shade>::read("night"), Shade::dark);
  EXPECT_THROW(JsonCodec<Shade>::read("dark"), JsonReadError);
  try {
    enumFromJson<Shade>("Light");
    ADD_FAILURE() << "a name in the wrong case was read";
  } catch (const EnumNameError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument: \"Light\" is not one of the supported values: light, night");
  }
}

TEST(Record, ReachesQmlAsVariantMap) {
  Sample s;
  s.points = {{1, 2}};
  // Keys of the map are the JSON keys, so QML has to ask for display-label.
  const QVariantMap m = toVariant(s).toMap();
  EXPECT_EQ(m.value("display-label").toString(), "none");
  EXPECT_EQ(m.value("points").toList().at(0).toMap().value("y").toInt(), 2);
  EXPECT_EQ(variantToJson(m)["points"][0]["x"], 1);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// Serves as the default of a required field: it runs when the key is missing and throws through
// jsonFail instead of giving a value. The reader puts the key in front, which makes the message
// order_id: required.
std::int64_t mustBePresent() { jsonFail("required"); }

struct Strict {
  QOR_RECORD(Strict)
  std::int64_t id = 0;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(id, "order_id").defaultsTo(mustBePresent)}; }
};

TEST(Record, ARequiredKeyThatIsMissingNamesItself) {
  try {
    fromJson<Strict>(Json::parse(R"({"other":1})"));
    ADD_FAILURE();
  } catch (const JsonReadError& e) {
    EXPECT_STREQ(e.what(), "order_id: required");
  }
  EXPECT_EQ(fromJson<Strict>(Json::parse(R"({"order_id":5})")).id, 5);
}

// Members are found wherever they stand: in the field order, reversed, among keys the
// record does not know, or with some missing.
TEST(Record, ReadsTheSameWhateverTheOrderOfTheMembers) {
  Sample full;
  full.id = 7;
  full.label = "seven";
  full.ratio = 0.5;
  full.weight = 2.5;
  full.shade = Shade::dark;
  full.points = {Point{1, 2}};
  full.origin = Point{3, 4};
  const Json written = toJson(full);
  std::vector<std::pair<std::string, Json>> members;
  for (auto it = written.begin(); it != written.end(); ++it) members.emplace_back(it.key(), it.value());
  // Json keeps members in the order of insertion, so the order of the list becomes the order the
  // reader meets.
  auto objectOf = [](const std::vector<std::pair<std::string, Json>>& list) {
    Json o = Json::object();
    for (const auto& [k, v] : list) o[k] = v;
    return o;
  };
  std::vector<std::pair<std::string, Json>> backwards(members.rbegin(), members.rend());
  // Numbers follow the field table, from 0 for id to 7 for origin. points-too starts like a known
  // key and holds a text, so taking it for points would fail the read.
  std::vector<std::pair<std::string, Json>> mixed = {{"unknown", 1},       members[5], {"x-other", "a"}, members[0],
                                                     members[7],           members[3], members[1],       members[2],
                                                     {"points-too", "no"}, members[6], members[4]};
  std::vector<std::pair<std::string, Json>> some = {members[3], {"extra", nullptr}, members[0]};
  Sample partial;
  partial.id = 7;
  partial.weight = 2.5;
  const struct {
    const char* name;
    Json object;
    Sample expected;
  } cases[] = {
      {"field order", objectOf(members), full},
      {"reversed", objectOf(backwards), full},
      {"mixed with unknown keys", objectOf(mixed), full},
      {"some missing, out of order", objectOf(some), partial},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fromJson<Sample>(c.object), c.expected);
  }
}

// Times as the engine writes them are read without QDateTime's parser, and read exactly
// as it reads them: the same instant, zone kind and offset; every other form goes to it.
TEST(Record, TimesReadAsQDateTimeReadsThem) {
  // The fraction is rounded to milliseconds, not cut off: .0005 and .0004999 try both sides of the
  // half, while .9999 would carry into the seconds, a case left to QDateTime.
  const struct {
    const char* text;
    bool quick;  // read by the quick reader
  } cases[] = {
      {"2024-01-01T08:00:00Z", true},
      {"2024-01-01t08:00:00z", true},
      {"2024-01-01T08:00:00.000Z", true},
      {"2024-02-29T23:59:59.999Z", true},
      {"2024-01-01T08:00:00.1Z", true},
      {"2024-01-01T08:00:00.12+08:00", true},
      {"2024-01-01T08:00:00.123456789+08:00", true},
      {"2024-01-01T08:00:00.0005-05:30", true},
      {"2024-01-01T08:00:00.0004999+00:00", true},
      {"2024-01-01T08:00:00.12345Z", true},
      {"1999-12-31T23:00:00.5004-23:59", true},
      {"2024-01-01T08:00:00+00:00", true},
      {"2024-01-01T08:00:00-00:00", true},
      {"2024-07-15T12:34:56.789012345-07:00", true},
      {"2024-01-01T23:59:59.9999Z", false},  // rounds up into the next second
      {"2024-01-01T08:00:00.9996+01:00", false},
      {"2024-01-01T08:00:00", false},   // local time
      {"2024-01-01 08:00:00Z", false},  // a space for the T
      {"2024-01-01T08:00:00+0800", false},
      {"2024-01-01T08:00:00.1234567891Z", false},
      {"2024-01-01T24:00:00Z", false},
      {"2024-01-01T08:00Z", false},
      {"2024-01-01", false},
      {"2023-02-29T08:00:00Z", false},  // no such day
      {"2024-13-01T08:00:00Z", false},
      {"2024-01-01T08:60:00Z", false},
      {"2024-01-01T08:00:60Z", false},
      {"2024-01-01T08:00:00+24:00", false},
      {"2024-01-01T08:00:00+08:60", false},
      {"2024-01-01T08:00:00.Z", false},
      {"2024-01-01T08:00:00.12a+08:00", false},
      {"0000-01-01T08:00:00Z", false},
      {"2024-01-0aT08:00:00Z", false},
      {"not a time at all, twenty", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QDateTime qt = QDateTime::fromString(QString::fromLatin1(c.text), Qt::ISODateWithMs);
    const auto quick = readRfc3339(c.text);
    // False means handed on, not invalid: the form without a zone is still a local time that
    // QDateTime reads below.
    EXPECT_EQ(quick.has_value(), c.quick);
    if (quick) {
      ASSERT_TRUE(qt.isValid());
      EXPECT_EQ(quick->toMSecsSinceEpoch(), qt.toMSecsSinceEpoch());
      // The instant alone is not enough: 08:00+08:00 and 00:00Z are the same instant but differ in
      // zone kind and offset.
      EXPECT_EQ(quick->timeSpec(), qt.timeSpec());
      EXPECT_EQ(quick->offsetFromUtc(), qt.offsetFromUtc());
      EXPECT_EQ(quick->toString(Qt::ISODateWithMs), qt.toString(Qt::ISODateWithMs));
    }
    // The codec reads what QDateTime reads, and fails where it fails.
    if (qt.isValid()) {
      const QDateTime read = JsonCodec<QDateTime>::read(Json(c.text));
      EXPECT_EQ(read, qt);
      EXPECT_EQ(read.timeSpec(), qt.timeSpec());
      EXPECT_EQ(read.offsetFromUtc(), qt.offsetFromUtc());
    } else {
      EXPECT_THROW(JsonCodec<QDateTime>::read(Json(c.text)), JsonReadError);
    }
  }
}

struct Entry {
  QOR_RECORD(Entry)
  QString id;
  QString name;
  std::vector<QString> tags;
  std::optional<Point> at;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"), QOR_FIELD(name, "name"), QOR_FIELD(tags, "tags"), QOR_FIELD(at, "at")};
  }
  // Names the field by which an element is matched with one of the list before; its position in
  // the list plays no part.
  static constexpr auto key() { return QOR_FIELD(id, "id"); }
};

struct Entries {
  QOR_RECORD(Entries)
  std::vector<Entry> list;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(list, "list")}; }
};

// Read against the list before, a list reads what it reads alone, and every text that
// is what the record of the same key held before is that record's text, shared.
TEST(Record, ReadAgainstThePreviousValueSharesWhatDidNotChange) {
  const Entries before{{Entry{"a", "alpha", {"x", "y"}, Point{1, 2}}, Entry{"b", "beta", {"z"}, std::nullopt},
                        Entry{"c", "gamma", {}, Point{3, 4}}, Entry{"é", "naïve", {"ü"}, std::nullopt}}};
  auto entry = [](const char* id, const char* name, std::vector<QString> tags) {
    return Entry{QString::fromUtf8(id), QString::fromUtf8(name), std::move(tags), std::nullopt};
  };
  // Flags go id, name, then tags by position: the name ALPHA and the tags x, w against alpha and
  // x, y give {1, 0, 1, 0}. The texts outside ASCII are expected to read equal without being
  // shared.
  const struct {
    const char* name;
    Entries next;
    // For each entry of next, the texts expected to be shared with before: id, name, tags.
    std::vector<std::vector<bool>> shared;
    bool secondWithoutKey = false;  // the second element's key left out of the text
  } cases[] = {
      {"the same list", before, {{1, 1, 1, 1}, {1, 1, 1}, {1, 1}, {0, 0, 0}}},
      {"one gone at the front, one come at the end",
       {{before.list[1], before.list[2], entry("d", "delta", {"x"})}},
       {{1, 1, 1}, {1, 1}, {0, 0, 0}}},
      {"reordered, a name and a tag changed",
       {{entry("c", "gamma", {}), entry("a", "ALPHA", {"x", "w"}), entry("b", "beta", {"z", "z2"})}},
       {{1, 1}, {1, 0, 1, 0}, {1, 1, 1, 0}}},
      {"a key unknown before, a key missing",
       {{entry("q", "alpha", {"x"}), Entry{"", "beta", {}, std::nullopt}}},
       {{0, 0, 0}, {0, 0}},
       true},
  };
  const auto sharedWith = [](const QString& a, const QString& b) {
    // The same address means one shared buffer. Empty texts are left out, because unrelated empty
    // strings can have one address as well.
    return !a.isEmpty() && a.constData() == b.constData();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is written to new JSON, so sharing seen below comes from the read and not from
    // next being copied from before.
    Json written = toJson(c.next);
    // Without its key the second element matches nothing, so beta is not shared though b has the
    // same name.
    if (c.secondWithoutKey) written["list"][1].erase("id");
    const Entries read = fromJson<Entries>(written, &before);
    // Passing before may change only where texts are stored, not what is read.
    ASSERT_EQ(read, fromJson<Entries>(written));
    ASSERT_EQ(read.list.size(), c.shared.size());
    for (std::size_t i = 0; i < read.list.size(); ++i) {
      const Entry& e = read.list[i];
      // Stays null for a key that before does not have, and the flags of that entry are then false
      // throughout.
      const Entry* old = nullptr;
      for (const Entry& b : before.list)
        if (b.id == e.id) old = &b;
      std::vector<bool> got{old && sharedWith(e.id, old->id), old && sharedWith(e.name, old->name)};
      for (std::size_t t = 0; t < e.tags.size(); ++t)
        got.push_back(old && t < old->tags.size() && sharedWith(e.tags[t], old->tags[t]));
      EXPECT_EQ(got, c.shared[i]) << "entry " << i;
    }
  }
  // A damaged element still fails the read, naming its place.
  Json damaged = toJson(before);
  damaged["list"][2]["name"] = 5;
  try {
    fromJson<Entries>(damaged, &before);
    ADD_FAILURE();
  } catch (const JsonReadError& e) {
    EXPECT_STREQ(e.what(), "list: [2]: name: type 'int' is not a subtype of type 'String'");
  }
}

}  // namespace
}  // namespace qor
