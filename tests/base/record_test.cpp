#include <gtest/gtest.h>

#include "base/record.h"

namespace qor {
namespace {

enum class Shade { light, dark };
}  // namespace
QOR_ENUM(Shade, {Shade::light, "light"}, {Shade::dark, "dark", "night"});
namespace {

struct Point {
  QOR_RECORD(Point)
  int x = 0;
  int y = 0;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(x, "x"), QOR_FIELD(y, "y")}; }
};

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

static_assert(fieldTableComplete<Sample>());

TEST(Record, WritesEveryFieldInDeclarationOrderWithNulls) {
  Sample s;
  const std::string text = toJson(s).dump();
  EXPECT_EQ(
      text,
      R"({"id":0,"display-label":"none","ratio":null,"weight":0.0,"shade":"light","points":[],"groups":{},"origin":null})");
}

TEST(Record, LargeIdsAndRealsRoundTripExactly) {
  Sample s;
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
    if (*c.errorPart == 0) {
      EXPECT_EQ(fromJson<Sample>(Json::parse(c.json)).shade, Shade::light);
      continue;
    }
    try {
      fromJson<Sample>(Json::parse(c.json));
      ADD_FAILURE() << "read should fail";
    } catch (const JsonReadError& e) {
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
  d.groups.insert("x", {"q", "p"});
  EXPECT_NE(a, d);
}

TEST(Record, TextFormNamesEachFieldInOrder) {
  Sample s;
  s.id = 7;
  s.shade = Shade::dark;
  s.points = {{1, 2}};
  s.origin = Point{0, 1};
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
  const QVariantMap m = toVariant(s).toMap();
  EXPECT_EQ(m.value("display-label").toString(), "none");
  EXPECT_EQ(m.value("points").toList().at(0).toMap().value("y").toInt(), 2);
  EXPECT_EQ(variantToJson(m)["points"][0]["x"], 1);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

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

}  // namespace
}  // namespace qor
