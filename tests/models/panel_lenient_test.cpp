/*
 * Pins down how loosely typed JSON values turn into integers and texts. Tables list an input
 * beside its expected result, and a loop runs each row under SCOPED_TRACE, so a failure names the
 * row it came from. The integer readers share one table because their differences matter most: the
 * same input may be a number to one reader, zero to the next and an error to the strict one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "models/panel/lenient.h"

namespace qor {
namespace {

using panel::textForm;
using panel::wholeNumberText;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Overflow yields no value instead of wrapping: 0xFFFFFFFFFFFFFFFF is not read as -1. The lower
// limit needs its own row because its magnitude is one more than kMax, so parsing the digits first
// and negating afterwards would reject it.
TEST(PanelValues, WholeNumberText) {
  const struct {
    const char* text;
    std::optional<qint64> value;
  } cases[] = {
      {"42", 42},
      {" \t42 \n", 42},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"0x1F", 31},
      {"-0x10", -16},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"0xFFFFFFFFFFFFFFFF", std::nullopt},
      {"12.50", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"0x", std::nullopt},
      {"+-1", std::nullopt},
      {"1 2", std::nullopt},
      {"12abc", std::nullopt},
      {"0x1G", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wholeNumberText(QString::fromUtf8(c.text)), c.value);
  }
}

// Reals stay recognisable as reals, so 1.0 gives "1.0" while the integer 42 gives "42". Plain
// digits run up to 1e20 and the exponent form starts at 1e21. Texts pass through with their spaces
// kept.
TEST(PanelValues, TextFormOfValues) {
  const struct {
    Json value;
    const char* text;
  } cases[] = {
      {Json(1.0), "1.0"},
      {Json(12.5), "12.5"},
      {Json(-2.5), "-2.5"},
      {Json(0.0), "0.0"},
      {Json(0.1), "0.1"},
      {Json(0.1 + 0.2), "0.30000000000000004"},
      {Json(100.0), "100.0"},
      {Json(123456.789), "123456.789"},
      {Json(1e20), "100000000000000000000.0"},
      {Json(1e21), "1e+21"},
      {Json(1.5e22), "1.5e+22"},
      {Json(0.000001), "0.000001"},
      {Json(1.5e-7), "1.5e-7"},
      {Json(42), "42"},
      {Json(-3), "-3"},
      {Json(std::uint64_t(18446744073709551615ULL)), "18446744073709551615"},
      {Json(true), "true"},
      {Json(false), "false"},
      {Json(" as is "), " as is "},
      {Json::parse("[1,2]"), "[1,2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(textForm(c.value), QString::fromUtf8(c.text));
  }
}

// Each integer reader against every JSON kind. None is written as nullopt; a
// strict failure as kFails.
constexpr qint64 kFails = std::numeric_limits<qint64>::min() + 1;

template <class C>
std::optional<qint64> readOptional(const Json& j) {
  return C::read(j);
}
// Turns the exception into a value so that the strict reader fits the same table. Only
// JsonReadError is caught; another exception type would still fail the test.
qint64 readStrict(const Json& j) {
  try {
    return Int64Field::read(j);
  } catch (const JsonReadError&) {
    return kFails;
  }
}

TEST(PanelValues, IntegerReadersByJsonKind) {
  using N = std::optional<qint64>;
  const N none = std::nullopt;
  const struct {
    const char* json;
    N lenient;         // numbers and whole-number texts
    N orBool;          // ... and booleans
    qint64 flag;       // numbers and booleans, texts 0
    qint64 boolToInt;  // reals 0, whole-number texts
    qint64 strict;     // numbers only
  } cases[] = {
      {"7", 7, 7, 7, 7, 7},
      {"-7", -7, -7, -7, -7, -7},
      {"12.99", 12, 12, 12, 0, 12},
      {"-12.99", -12, -12, -12, 0, -12},
      {"1.0", 1, 1, 1, 0, 1},
      {"1e30", none, none, 0, 0, kFails},
      {"18446744073709551615", none, none, 0, 0, kFails},
      {R"("42")", 42, 42, 0, 42, kFails},
      {R"(" 42 ")", 42, 42, 0, 42, kFails},
      {R"("12.50")", none, none, 0, 0, kFails},
      {R"("")", none, none, 0, 0, kFails},
      {"true", none, 1, 1, 1, kFails},
      {"false", none, 0, 0, 0, kFails},
      {"[]", none, none, 0, 0, kFails},
      {"{}", none, none, 0, 0, kFails},
  };
  // Reals are cut toward zero, so -12.99 gives -12, and 1e30 lies outside qint64 and counts as
  // unreadable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Json j = Json::parse(c.json);
    EXPECT_EQ(readOptional<panel::LenientInt>(j), c.lenient);
    EXPECT_EQ(panel::LenientIntOrZero::read(j), c.lenient.value_or(0));
    EXPECT_EQ(readOptional<panel::LenientIntOrBool>(j), c.orBool);
    // The fallback replaces a missing result, not a zero: false stays 0 here, while [] becomes 1.
    EXPECT_EQ(panel::LenientIntOrBoolOr<1>::read(j), c.orBool.value_or(1));
    EXPECT_EQ(panel::FlagInt::read(j), c.flag);
    EXPECT_EQ(BoolToIntConverter::fromJson(j), c.boolToInt);
    EXPECT_EQ(readStrict(j), c.strict);
  }
}

// Writing a flag keeps only whether it is nonzero, so 2 is written as true and would be read back
// as 1.
TEST(PanelValues, WrittenForms) {
  EXPECT_EQ(BoolToIntConverter::toJson(3), Json(3));
  EXPECT_EQ(panel::FlagInt::write(2), Json(true));
  EXPECT_EQ(panel::FlagInt::write(0), Json(false));
  EXPECT_EQ(panel::LenientInt::write(std::nullopt), Json(nullptr));
}

// Here "4" gives 4 and 5.5 gives 5, while null, "x" and true are dropped. A value that is no list
// gives nullopt, which callers can tell apart from an empty list.
TEST(PanelValues, LenientIntListDropsUnreadableElementsInOrder) {
  EXPECT_EQ(panel::LenientIntList::read(Json::parse(R"([3, "4", null, "x", 5.5, true])")),
            (std::vector<qint64>{3, 4, 5}));
  EXPECT_EQ(panel::LenientIntList::read(Json::parse(R"({"a": 1})")), std::nullopt);
  EXPECT_EQ(panel::LenientIntList::read(Json::parse("[]")), std::vector<qint64>{});
}

}  // namespace
}  // namespace qor
