// The engine's answers read into documents: the same value, member order and errors
// as the general reader, whatever the text.
#include <gtest/gtest.h>

#include <random>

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

}  // namespace
}  // namespace qor::engine
