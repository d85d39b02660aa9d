// The configuration's YAML text read back by a YAML reader gives the same document:
// a table of the shapes and texts that trip writers, and many random documents.

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <random>

#include <QString>

#include "engine/config/yaml_writer.h"

namespace qor::engine {
namespace {

// The document a YAML reader sees: quoted scalars are texts, plain ones numbers,
// booleans or null.
Json read(const YAML::Node& n) {
  switch (n.Type()) {
    case YAML::NodeType::Map: {
      Json out = Json::object();
      for (const auto& kv : n) out[kv.first.Scalar()] = read(kv.second);
      return out;
    }
    case YAML::NodeType::Sequence: {
      Json out = Json::array();
      for (const auto& e : n) out.push_back(read(e));
      return out;
    }
    case YAML::NodeType::Scalar: {
      if (n.Tag() == "!") return n.Scalar();
      std::int64_t i = 0;
      double d = 0;
      bool b = false;
      const std::string& s = n.Scalar();
      if (s.find_first_of(".eE") == std::string::npos && YAML::convert<std::int64_t>::decode(n, i)) return i;
      if (YAML::convert<double>::decode(n, d)) return d;
      if (YAML::convert<bool>::decode(n, b)) return b;
      return "<plain " + s + ">";
    }
    case YAML::NodeType::Null:
      return nullptr;
    default:
      return "<undefined>";
  }
}

Json roundTrip(const Json& doc) { return read(YAML::Load(writeYaml(doc).toStdString())); }

TEST(YamlWriter, ShapesAndTextsReadBackAsWritten) {
  const char* cases[] = {
      R"({"a": 1, "b": -2, "c": 1.5, "d": true, "e": false, "f": null, "g": "text"})",
      R"({"true": "true", "null": "null", "yes": "0123", "On": "~", "1": "1.0", "": "", "-x": "- y"})",
      R"({"nested": {"map": {"deeper": [1, [2, [3, {}]], {"k": []}]}}, "empty": {}, "none": []})",
      R"({"list": [{"name": "a", "type": "ss"}, {"name": "b", "proxies": ["x", "y"]}, [], {}, [[1], [2, 3]]]})",
      R"({"texts": ["a: b", "#c", "d #e", "'f'", "\"g\"", "h\\i", "j\nk", "l\tm", "\u0001\u001f\u007f", " lead", "trail "]})",
      R"({"seps": ["\u0085", "\u2028", "\u2029", "日本語", "emoji 😀"], "key with: colon": 1, "key\"quote": 2})",
      R"({"big": 9223372036854775807, "small": -9223372036854775808, "u": 18446744073709551615, "f": 1e30, "g": -0.0001})",
      R"([1, "two", {"three": 3}])",
  };
  for (const char* c : cases) {
    const Json doc = Json::parse(c);
    EXPECT_EQ(roundTrip(doc), doc) << c << "\n" << writeYaml(doc).toStdString();
  }
}

TEST(YamlWriter, KeysPastTheImplicitLimitReadBack) {
  for (std::size_t n : {std::size_t(999), std::size_t(1000), std::size_t(1024), std::size_t(5000)}) {
    Json doc = Json::object();
    doc[std::string(n, 'k')] = {{"inner", std::string(n, '\x01')}};
    doc["after"] = 1;
    EXPECT_EQ(roundTrip(doc), doc) << n;
  }
}

TEST(YamlWriter, TextsThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  // Stray bytes would be replaced when the text is stored, lengthening a key past
  // the implicit limit after the writer measured it: the writer replaces them itself,
  // one replacement character a byte.
  Json doc = Json::object();
  doc["hosts"][std::string(400, '\xb4') + "a.test"] = "\xff\xfe ok \xc3\xa9 \xe2\x82";
  const std::string yaml = writeYaml(doc).toStdString();
  EXPECT_EQ(QString::fromUtf8(yaml.data(), qsizetype(yaml.size())).toStdString(), yaml);
  std::string replaced;
  for (int i = 0; i < 400; ++i) replaced += "\xef\xbf\xbd";
  const Json expected = {
      {"hosts", {{replaced + "a.test", "\xef\xbf\xbd\xef\xbf\xbd ok \xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd"}}}};
  EXPECT_EQ(roundTrip(doc), expected);
}

// Random documents of every shape, with texts drawn from the characters that need care.
Json randomValue(std::mt19937& rng, int depth) {
  static const std::vector<std::string> pieces{
      "a", "Z", "0", "-", "_", ":", " ", "#", "'", "\"", "\\", "\n", "\t", "\x01",   "~",    "{",    "}",    "[",
      "]", ",", "&", "*", "!", "|", ">", "%", "@", "`",  "?",  "é",  "日", "\u2028", "true", "null", "0x1F", ".5"};
  auto text = [&] {
    std::string s;
    const int n = int(rng() % 6);
    for (int i = 0; i < n; ++i) s += pieces[rng() % pieces.size()];
    return s;
  };
  const unsigned kind = rng() % (depth > 3 ? 5 : 7);
  switch (kind) {
    case 0:
      return text();
    case 1:
      return std::int64_t(rng()) - std::int64_t(rng());
    case 2:
      return double(int(rng() % 20000) - 10000) / 64.0;
    case 3:
      return bool(rng() % 2);
    case 4:
      return nullptr;
    case 5: {
      Json m = Json::object();
      const int n = int(rng() % 5);
      for (int i = 0; i < n; ++i) m[text()] = randomValue(rng, depth + 1);
      return m;
    }
    default: {
      Json a = Json::array();
      const int n = int(rng() % 5);
      for (int i = 0; i < n; ++i) a.push_back(randomValue(rng, depth + 1));
      return a;
    }
  }
}

TEST(YamlWriter, RandomDocumentsReadBackAsWritten) {
  std::mt19937 rng(20261227);
  for (int i = 0; i < 3000; ++i) {
    Json doc = Json::object();
    doc["v"] = randomValue(rng, 0);
    ASSERT_EQ(roundTrip(doc), doc) << doc.dump() << "\n" << writeYaml(doc).toStdString();
  }
}

}  // namespace
}  // namespace qor::engine
