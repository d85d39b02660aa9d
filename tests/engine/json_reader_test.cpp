// The engine's answers read into documents: the same value, member order and errors
// as the general reader, whatever the text.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "engine/json_reader.h"

namespace qor::engine {
namespace {

void expectSameAsGeneralReader(const std::string& text) {
  const Json general = Json::parse(text);
  const Json read = readJson(text);
  EXPECT_EQ(read, general) << text;
  // Equal documents may still differ in order; the written text may not.
  EXPECT_EQ(read.dump(), general.dump()) << text;
}

TEST(JsonReader, ReadsEveryShapeAsTheGeneralReader) {
  const char* texts[] = {
      "null",
      "true",
      "-0",
      "12345678901234567890",
      "-9223372036854775808",
      "1.5e300",
      "\"\\u00e9\\ud83d\\ude00\\n\"",
      "{}",
      "[]",
      "[[],{},[{}]]",
      R"({"b":1,"a":{"z":[1,2,{"y":null}],"x":"t"},"c":[{"k":1},{"k":2,"j":3}]})",
      // A key given twice: its first place, its last value, at every depth.
      R"({"a":1,"b":2,"a":{"n":[1]},"c":{"d":1,"d":2}})",
      R"([{"id":1,"metadata":{"host":"h","host":"h2"}},{"id":2}])",
      "  {\"spaced\" : [ 1 , 2 ] }\n",
  };
  for (const char* t : texts) expectSameAsGeneralReader(t);
}

TEST(JsonReader, RefusesWhatTheGeneralReaderRefusesWithItsMessage) {
  const char* texts[] = {"",        "{",     "[1,]", R"({"a" 1})",          R"({"a":1}})",
                         "\"\\x\"", "[1] 2", "tru",  "{\"a\":[1,{\"b\":}]}"};
  for (const char* t : texts) {
    std::string expected;
    try {
      [[maybe_unused]] const Json general = Json::parse(t);
      ADD_FAILURE() << "the general reader took " << t;
    } catch (const Json::parse_error& e) {
      expected = e.what();
    }
    try {
      [[maybe_unused]] const Json read = readJson(std::string_view(t));
      ADD_FAILURE() << "read " << t;
    } catch (const Json::parse_error& e) {
      EXPECT_EQ(std::string(e.what()), expected) << t;
    }
  }
}

// Either the same document with the same kind of value at every place (a whole
// number read as unsigned by one and signed by the other would still compare
// equal), or the same error.
void expectSameKinds(const Json& a, const Json& b, const std::string& text) {
  ASSERT_EQ(a.type(), b.type()) << text;
  if (a.is_object()) {
    ASSERT_EQ(a.size(), b.size()) << text;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      ASSERT_EQ(i.key(), j.key()) << text;
      expectSameKinds(*i, *j, text);
    }
  } else if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size()) << text;
    for (std::size_t i = 0; i < a.size(); ++i) expectSameKinds(a[i], b[i], text);
  }
}

void expectSameOutcome(const std::string& text) {
  std::optional<Json> general, read;
  std::string generalError, readError;
  try {
    general = Json::parse(text);
  } catch (const Json::exception& e) {
    generalError = e.what();
  }
  try {
    read = readJson(text);
  } catch (const Json::exception& e) {
    readError = e.what();
  }
  ASSERT_EQ(read.has_value(), general.has_value()) << text << " | " << generalError << " | " << readError;
  EXPECT_EQ(readError, generalError) << text;
  if (!general) return;
  EXPECT_EQ(read->dump(), general->dump()) << text;
  expectSameKinds(*read, *general, text);
}

TEST(JsonReader, AgreesWithTheGeneralReaderAtTheEdges) {
  const std::string texts[] = {
      // Whole numbers at the ends of the unsigned and signed ranges, and past them.
      "18446744073709551615", "18446744073709551616", "-9223372036854775809", "[0,-0,7,-7]",
      // Doubles: fractions, exponents, an underflow and an overflow.
      "0.1", "-0.0", "1E+2", "2e-3", "1e-400", "1e400", "[1.7976931348623157e308]",
      // Numbers the grammar refuses.
      "01", "-", "1.", "1e", "1e+", ".5", "+1", "0x10", "-a",
      // Strings: escapes, surrogate pairs, and what may not stand in a string.
      R"("\u0000\u001f\u007f\"\\\/\b\f\n\r\t")", R"("\uD83D\uDE00")", R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")",
      R"("\u12")", R"("\u12G4")", "\"\x01\"", "\"\x7f\"", "\"tab\there\"", "\"open",
      // UTF-8: well-formed sequences of every length, and the ill-formed ones.
      "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"", "\"\xc0\x80\"", "\"\xc1\xbf\"", "\"\xe0\x80\x80\"",
      "\"\xed\xa0\x80\"", "\"\xf0\x80\x80\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"", "\"\x80\"",
      "\"\xc3\"", "\"\xe2\x82\"",
      // Literals, separators and what may follow a value.
      "true", "false", "nul", "truex", "[true false]", "{\"a\":1,}", "{,}", "[,1]", "{\"a\"}", "{1:2}",
      " \t\r\n[ 1 ,\t2 ]\r\n", "[1]\f", std::string("[1]\0", 4), std::string("[1]\0x", 5), std::string("\0", 1),
      "\xef\xbb\xbf[1]", "[1]]",
      // Keys given twice, in small and large objects.
      R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"a":{"x":[1]},"j":null})",
      R"({"k":[{"k":1,"k":2}],"k":3})"};
  for (const std::string& t : texts) expectSameOutcome(t);
  // Nesting far deeper than any answer, in lists and in objects.
  expectSameOutcome(std::string(5000, '[') + std::string(5000, ']'));
  std::string objects;
  for (int i = 0; i < 3000; ++i) objects += R"({"a":)";
  objects += "1" + std::string(3000, '}');
  expectSameOutcome(objects);
}

// Random documents of nested objects and lists, with keys that repeat, read back
// from their text.
Json randomValue(std::mt19937& rng, int depth) {
  const int kind = int(rng() % (depth > 4 ? 4u : 6u));
  switch (kind) {
    case 0:
      return Json(nullptr);
    case 1:
      return Json(int(rng() % 2000) - 1000);
    case 2:
      return Json("s" + std::to_string(rng() % 50));
    case 3:
      return Json(rng() % 2 == 0);
    case 4: {
      Json list = Json::array();
      for (unsigned n = rng() % 6; n > 0; --n) list.push_back(randomValue(rng, depth + 1));
      return list;
    }
    default: {
      Json object = Json::object();
      for (unsigned n = rng() % 7; n > 0; --n) object["k" + std::to_string(rng() % 5)] = randomValue(rng, depth + 1);
      return object;
    }
  }
}

TEST(JsonReader, AgreesWithTheGeneralReaderOnRandomDocuments) {
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    std::string text = randomValue(rng, 0).dump();
    // Splice a repeated key into some objects' texts, which a dump never writes.
    if (const auto at = text.find("{\"k"); at != std::string::npos && i % 3 == 0) text.insert(at + 1, "\"k1\":[0],");
    expectSameAsGeneralReader(text);
  }
}

// Documents' texts with bytes changed, taken away or put in: each is read as the
// general reader reads it, or refused with its error.
TEST(JsonReader, AgreesWithTheGeneralReaderOnDamagedTexts) {
  std::mt19937 rng(11);
  const std::string alphabet = "{}[]\",:\\/ -+.0123456789eEtfnulrsau\x01\x7f\xc3\xa9\xed\xa0\xf0\x9f\xff";
  for (int i = 0; i < 3000; ++i) {
    std::string text = randomValue(rng, 0).dump();
    if (i % 4 == 0) text.insert(0, R"({"s":"\u00e9\ud83d\ude00x","n":[-1.5e3,18446744073709551615,-0]})");
    for (unsigned edits = 1 + rng() % 3; edits > 0; --edits) {
      const std::size_t at = text.empty() ? 0 : rng() % text.size();
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0:
          if (!text.empty()) text[at] = c;
          break;
        case 1:
          if (!text.empty()) text.erase(at, 1);
          break;
        default:
          text.insert(at, 1, c);
      }
    }
    expectSameOutcome(text);
  }
}

}  // namespace
}  // namespace qor::engine
