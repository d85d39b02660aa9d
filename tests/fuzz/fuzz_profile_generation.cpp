// A subscription profile as YAML, read the way the engine hands it back (a JSON
// document), run through configuration generation and written as YAML again.

#include <yaml-cpp/yaml.h>

#include "engine/config/profile_builder.h"
#include "fuzz_support.h"

using namespace qor;

namespace {

// The JSON form of a YAML node; scalars that read as numbers or booleans become them.
Json nodeToJson(const YAML::Node& n, int depth = 0) {
  if (depth > 64) return nullptr;
  switch (n.Type()) {
    case YAML::NodeType::Map: {
      Json out = Json::object();
      for (const auto& kv : n) out[kv.first.Scalar()] = nodeToJson(kv.second, depth + 1);
      return out;
    }
    case YAML::NodeType::Sequence: {
      Json out = Json::array();
      for (const auto& v : n) out.push_back(nodeToJson(v, depth + 1));
      return out;
    }
    case YAML::NodeType::Scalar: {
      long long i = 0;
      bool b = false;
      if (n.Tag() != "!" && YAML::convert<long long>::decode(n, i)) return i;
      if (n.Tag() != "!" && YAML::convert<bool>::decode(n, b)) return b;
      return n.Scalar();
    }
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Json raw;
  try {
    raw = nodeToJson(YAML::Load(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)));
  } catch (const YAML::Exception&) {
    return 0;
  }
  if (!raw.is_object()) return 0;
  MakeRealProfileState state;
  try {
    state.rawConfig = JsonCodec<OrderedMap<Json>>::read(raw);
  } catch (const std::exception&) {
    return 0;
  }
  state.profileId = 1;
  state.profilesPath = QStringLiteral("/nonexistent/profiles");
  state.overrideDns = data[0] & 1;
  state.appendSystemDns = data[0] & 2;
  const OverwriteType type = (data[0] >> 2) % 3 == 0   ? OverwriteType::standard
                             : (data[0] >> 2) % 3 == 1 ? OverwriteType::script
                                                       : OverwriteType::custom;
  const Json generated = engine::makeRealProfile(state, type, QStringLiteral("secret"));
  const QString yaml = engine::toYaml(generated);
  // What the application writes must be YAML the engine can read back.
  try {
    (void)YAML::Load(yaml.toStdString());
  } catch (const YAML::Exception& e) {
    std::fprintf(stderr, "%s\n---\n%s\n", e.what(), yaml.toUtf8().constData());
    fuzz::fail("generated configuration is not YAML");
  }
  return 0;
}
