// Generating the engine configuration for a large profile (5,000 proxies, 300
// groups, 30,000 rules): the whole application side (reading the engine's JSON,
// laying the settings over it, DNS and rules, YAML) against the floor of decoding
// the same JSON with the same reader (engine::readJson, which the engine's answers
// go through) and writing the same number of bytes.
#include <cstring>
#include <string>

#include "engine/config/profile_builder.h"
#include "engine/json_reader.h"
#include "support/ratio.h"

namespace {

std::string syntheticProfile() {
  qor::Json proxies = qor::Json::array();
  for (int i = 0; i < 5000; ++i)
    proxies.push_back({{"name", "node-" + std::to_string(i)},
                       {"type", "ss"},
                       {"server", "s" + std::to_string(i) + ".example.net"},
                       {"port", 10000 + i},
                       {"cipher", "aes-128-gcm"},
                       {"password", "secret"}});
  qor::Json groups = qor::Json::array();
  for (int g = 0; g < 300; ++g) {
    qor::Json members = qor::Json::array();
    for (int m = 0; m < 50; ++m) members.push_back("node-" + std::to_string((g * 17 + m) % 5000));
    groups.push_back(
        {{"name", "group-" + std::to_string(g)}, {"type", g % 3 ? "select" : "url-test"}, {"proxies", members}});
  }
  qor::Json rules = qor::Json::array();
  for (int r = 0; r < 30000; ++r)
    rules.push_back("DOMAIN-SUFFIX,site" + std::to_string(r) + ".example,group-" + std::to_string(r % 300));
  qor::Json doc = {{"proxies", proxies},
                   {"proxy-groups", groups},
                   {"rules", rules},
                   {"dns", {{"enable", true}, {"nameserver-policy", {{"+.a.example", "1.1.1.1,8.8.8.8"}}}}}};
  return doc.dump();
}

void BM_ConfigGeneration(benchmark::State& state) {
  const std::string wire = syntheticProfile();
  qor::MakeRealProfileState input;
  input.profilesPath = QStringLiteral("/tmp/profiles");
  input.profileId = 1;
  std::size_t outputBytes = 0;
  {
    const qor::Json raw = qor::Json::parse(wire);
    for (auto it = raw.begin(); it != raw.end(); ++it) input.rawConfig.insert(qor::toQString(it.key()), it.value());
    outputBytes = std::size_t(
        qor::engine::toYamlUtf8(qor::engine::makeRealProfile(input, qor::OverwriteType::standard, {})).size());
    // Each run below reads the profile itself, as the application does.
    input.rawConfig = {};
  }
  std::string sink(outputBytes, '\0');
  const std::string filler(outputBytes, 'x');
  qor::bench::ratioAgainstFloor(
      state,
      [&] {
        // As the application does: the parsed profile's values move into the state,
        // and from it into the generated document.
        qor::Json raw = qor::engine::readJson(wire);
        qor::MakeRealProfileState s = input;
        for (auto it = raw.begin(); it != raw.end(); ++it)
          s.rawConfig.insert(qor::toQString(it.key()), std::move(it.value()));
        const QByteArray bytes =
            qor::engine::toYamlUtf8(qor::engine::makeRealProfile(std::move(s), qor::OverwriteType::standard, {}));
        benchmark::DoNotOptimize(bytes.data());
      },
      [&] {
        // Floor: decode the same JSON and write as many bytes.
        const qor::Json raw = qor::engine::readJson(wire);
        benchmark::DoNotOptimize(raw.size());
        std::memcpy(sink.data(), filler.data(), outputBytes);
        benchmark::DoNotOptimize(sink.data());
      });
}
QOR_RATIO_BENCHMARK(BM_ConfigGeneration)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
