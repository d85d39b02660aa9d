// The record mechanism against hand-written nlohmann code for the same document.
#include "base/record.h"
#include "support/ratio.h"

namespace {

// Converts 1,000 JSON objects to structs and back, once through JsonCodec and once with each key
// spelled out. Both sides start from the same parsed document and fill the same type, so JSON text
// parsing and dumping count in neither.
struct Proxy {
  QOR_RECORD(Proxy)
  QString name;
  QString type;
  QString server;
  int port = 0;
  std::optional<QString> password;
  std::vector<QString> alpn;
  // The floor below repeats these six keys by hand, so a field changed here must change in its
  // read and write loops too, or the two sides stop doing equal work.
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(name, "name"), QOR_FIELD(type, "type"),         QOR_FIELD(server, "server"),
                      QOR_FIELD(port, "port"), QOR_FIELD(password, "password"), QOR_FIELD(alpn, "alpn")};
  }
};

qor::Json sampleDocument() {
  qor::Json list = qor::Json::array();
  for (int i = 0; i < 1000; ++i)
    list.push_back({{"name", "node-" + std::to_string(i)},
                    {"type", "ss"},
                    {"server", "10.0.0." + std::to_string(i % 250)},
                    {"port", 8000 + i},
                    {"password", "secret"},
                    {"alpn", {"h2", "http/1.1"}}});
  return list;
}

void BM_RecordsReadWrite(benchmark::State& state) {
  const qor::Json doc = sampleDocument();
  qor::bench::ratioAgainstFloor(
      state,
      [&] {
        std::vector<Proxy> proxies = qor::JsonCodec<std::vector<Proxy>>::read(doc);
        benchmark::DoNotOptimize(qor::JsonCodec<std::vector<Proxy>>::write(proxies));
      },
      [&] {
        // Floor: the same conversions written by hand.
        std::vector<Proxy> proxies;
        proxies.reserve(doc.size());
        for (const auto& e : doc) {
          Proxy p;
          // Indexing a const Json inserts nothing, so each key read here must exist in the sample.
          p.name = QString::fromStdString(e["name"].get<std::string>());
          p.type = QString::fromStdString(e["type"].get<std::string>());
          p.server = QString::fromStdString(e["server"].get<std::string>());
          p.port = e["port"].get<int>();
          // Relies on each sample entry having a string password; get would throw on null.
          p.password = QString::fromStdString(e["password"].get<std::string>());
          for (const auto& a : e["alpn"]) p.alpn.push_back(QString::fromStdString(a.get<std::string>()));
          proxies.push_back(std::move(p));
        }
        qor::Json out = qor::Json::array();
        for (const auto& p : proxies) {
          // Starting from an explicit array writes an empty list as [] rather than null.
          qor::Json alpn = qor::Json::array();
          for (const auto& a : p.alpn) alpn.push_back(a.toStdString());
          // Both password branches are wrapped in Json to give the conditional one type.
          out.push_back({{"name", p.name.toStdString()},
                         {"type", p.type.toStdString()},
                         {"server", p.server.toStdString()},
                         {"port", p.port},
                         {"password", p.password ? qor::Json(p.password->toStdString()) : qor::Json(nullptr)},
                         {"alpn", alpn}});
        }
        benchmark::DoNotOptimize(out);
      });
}
QOR_RATIO_BENCHMARK(BM_RecordsReadWrite);

}  // namespace

BENCHMARK_MAIN();
