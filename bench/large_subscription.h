#pragma once
// The subscription of a large service, as its panel serves it: 5,000 proxies in 300
// groups (the first holding 300), each group choosing among its own members. Shared
// by the benchmarks that start the application or its window on it.

#include <QByteArray>

namespace qor::bench {

inline QByteArray largeSubscription() {
  QByteArray proxies, groups;
  int node = 0;
  for (int g = 0; g < 300; ++g) {
    const int size = g == 0 ? 300 : (5000 - 300) / 299 + (g <= (5000 - 300) % 299 ? 1 : 0);
    QByteArray members;
    for (int i = 0; i < size; ++i, ++node) {
      const QByteArray name = "node " + QByteArray::number(node);
      proxies += "  - {name: \"" + name +
                 "\", type: ss, server: 127.0.0.1, port: " + QByteArray::number(20000 + node % 1000) +
                 ", cipher: aes-128-gcm, password: bench}\n";
      members += (i ? ", \"" : "\"") + name + "\"";
    }
    groups += "  - {name: \"group " + QByteArray::number(g) + "\", type: select, proxies: [" + members + "]}\n";
  }
  return "mixed-port: 7890\nmode: rule\nproxies:\n" + proxies + "proxy-groups:\n" + groups +
         "rules:\n  - MATCH,group 0\n";
}

}  // namespace qor::bench
