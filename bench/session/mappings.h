#pragma once
// The process's mappings as the kernel counts their resident pages
// (/proc/self/smaps), so that growth of resident memory can be placed: the C heap's
// main arena, its other arenas, thread stacks, the QML engine's own heap, files.
// A snapshot is taken at two points and the mappings whose resident pages moved are
// printed, largest first.

#include <malloc.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace qor::test {

struct Mapping {
  quint64 start = 0, end = 0;
  QByteArray perms, name;
  double rssKb = 0;
  bool guarded = false;  // a no-access page right below it, as a thread's stack has
};

class Mappings {
 public:
  static Mappings now() {
    // What an earlier reading of the file left free is given back first, as the
    // resident memory readings do, so that it does not count here.
    malloc_trim(0);
    Mappings out;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return out;
    Mapping* current = nullptr;
    quint64 lastNoAccessEnd = 0;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      const int dash = line.indexOf('-');
      const int space = line.indexOf(' ');
      if (dash > 0 && space > dash && isHexRange(line, dash, space)) {
        const QList<QByteArray> f = line.simplified().split(' ');
        Mapping m;
        m.start = line.left(dash).toULongLong(nullptr, 16);
        m.end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
        m.perms = f.value(1);
        m.name = f.size() > 5 ? f.mid(5).join(' ') : QByteArray();
        m.guarded = lastNoAccessEnd == m.start;
        if (m.perms.startsWith("---")) lastNoAccessEnd = m.end;
        out.all_[m.start] = m;
        current = &out.all_[m.start];
        continue;
      }
      if (current && line.startsWith("Rss:")) current->rssKb = line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return out;
  }

  // What kind of memory a mapping is, as far as its shape tells.
  static const char* kind(const Mapping& m) {
    const quint64 size = m.end - m.start;
    if (m.name == "[heap]") return "C heap, main arena";
    if (m.name == "[stack]") return "main stack";
    // The QML engine's garbage-collected heap lives in a memory file of its own.
    if (m.name.contains("JSGCHeap")) return "QML engine's heap";
    if (m.name.startsWith('/')) return m.perms.contains('w') ? "files, written" : "files";
    if (!m.name.isEmpty()) return "other named";
    if (m.guarded && size >= 1024 * 1024 && size <= 16 * 1024 * 1024) return "thread stack";
    // glibc's other arenas are reserved 64 MB at a time and aligned to it.
    if (m.start % (64ull << 20) == 0 || size == (64ull << 20)) return "C heap, other arena";
    return "anonymous";
  }

  // Resident MB by kind.
  std::map<QByteArray, double> byKind() const {
    std::map<QByteArray, double> out;
    for (const auto& [start, m] : all_) out[kind(m)] += m.rssKb / 1024.0;
    return out;
  }

  void printByKind(const char* when) const {
    std::printf("resident by kind %s:", when);
    for (const auto& [k, mb] : byKind()) std::printf(" %s %.1f;", k.constData(), mb);
    std::printf("\n");
  }

  // The mappings whose resident pages moved from `before`, largest first.
  static void printMoved(const Mappings& before, const Mappings& after, double atLeastKb = 64) {
    struct Row {
      double delta;
      Mapping m;
      const char* what;
    };
    std::vector<Row> rows;
    // A mapping is the same one while it starts at the same address (a heap or an
    // arena grows and shrinks at its end).
    for (const auto& [start, m] : after.all_) {
      const auto was = before.all_.find(start);
      const bool same = was != before.all_.end();
      const double delta = m.rssKb - (same ? was->second.rssKb : 0);
      if (std::abs(delta) >= atLeastKb) rows.push_back({delta, m, same ? "same" : "new"});
    }
    for (const auto& [start, m] : before.all_)
      if (!after.all_.count(start) && m.rssKb >= atLeastKb) rows.push_back({-m.rssKb, m, "gone"});
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return std::abs(a.delta) > std::abs(b.delta); });
    std::printf("mappings moved:\n");
    for (std::size_t i = 0; i < rows.size() && i < 25; ++i) {
      const Row& r = rows[i];
      std::printf("  %+8.0f kB %-4s %012llx %8.0f kB %s %s (%s)\n", r.delta, r.what, (unsigned long long)r.m.start,
                  double(r.m.end - r.m.start) / 1024.0, r.m.perms.constData(), r.m.name.constData(), kind(r.m));
    }
  }

 private:
  static bool isHexRange(const QByteArray& line, int dash, int space) {
    for (int i = 0; i < space; ++i) {
      const char c = line.at(i);
      if (i != dash && !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }
  std::map<quint64, Mapping> all_;
};

}  // namespace qor::test
