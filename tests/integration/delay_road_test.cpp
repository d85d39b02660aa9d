// Delay tests through the stand-in engine over the real socket: how many run at once
// and in which batches (read from the stand-in's own record of the tests it was
// running), which node and test URL a group member is tested as, and what a failing
// engine call leaves behind.

#include <QFile>
#include <QTemporaryDir>

#include "actions/proxies_action.h"
#include "integration/road_fixture.h"

namespace qor::actions::road_test {
namespace {

constexpr int kHoldMs = 150;

// A subscription of `count` nodes that each answer a delay test after kHoldMs, in one
// select group, plus the nested groups and failing nodes the other tests use.
QByteArray subscription(int count) {
  QByteArray yaml = "mixed-port: 7890\nmode: rule\nproxies:\n";
  QByteArray members;
  for (int i = 0; i < count; ++i) {
    const QByteArray name = "n" + QByteArray::number(i);
    yaml += "  - {name: " + name +
            ", type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: x, "
            "x-stand-in-delay: " +
            QByteArray::number(kHoldMs) + "}\n";
    members += ", " + name;
  }
  yaml +=
      "  - {name: broken, type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: x, "
      "x-stand-in-delay: error}\n";
  yaml +=
      "proxy-groups:\n"
      "  - {name: PROXY, type: select, proxies: [AUTO, INNER" +
      members +
      ", broken]}\n"
      "  - {name: AUTO, type: url-test, url: 'http://127.0.0.1:1/auto', proxies: [n1, n2]}\n"
      "  - {name: INNER, type: select, url: 'http://127.0.0.1:1/inner', proxies: [n3, n2]}\n"
      "rules:\n  - MATCH,PROXY\n";
  return yaml;
}

struct DelayRecord {
  bool start = false;
  int inFlight = 0;
  QString name;
};

std::vector<DelayRecord> readRecord(const QString& path) {
  QFile f(path);
  std::vector<DelayRecord> out;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 3) continue;
    out.push_back({parts[0] == "start", parts[1].toInt(), QString::fromUtf8(parts[2])});
  }
  return out;
}

// The sizes of the runs of tests that overlapped: a new run begins with a start while
// nothing else was running.
std::vector<int> overlappingRuns(const std::vector<DelayRecord>& record) {
  std::vector<int> runs;
  for (const auto& r : record) {
    if (!r.start) continue;
    if (r.inFlight == 1) runs.push_back(0);
    if (!runs.empty()) ++runs.back();
  }
  return runs;
}

class DelayRoad : public MainRoad {
 protected:
  void SetUp() override {
    MainRoad::SetUp();
    recordPath = recordDir.filePath(QStringLiteral("delays.log"));
    qputenv("QOR_STANDIN_DELAY_LOG", recordPath.toUtf8());
  }
  void TearDown() override {
    MainRoad::TearDown();
    qunsetenv("QOR_STANDIN_DELAY_LOG");
  }
  void startWith(int nodes) {
    panelProcess.control("PUT", QStringLiteral("/_control/subscription"), subscription(nodes));
    startApp();
    signInWithProfile();
    runTask(proxies().updateGroups());
    ASSERT_TRUE(GroupsExt::getGroup(c().read(state::groupsProvider), QStringLiteral("PROXY")).has_value());
    QFile::remove(recordPath);
  }
  ProxiesAction& proxies() { return root->actions().proxies(); }
  std::optional<int> stored(const QString& url, const QString& name) {
    return c().read(state::delayDataSourceProvider).delayOf(url, name);
  }
  std::vector<Proxy> nodes(int from, int to) {
    std::vector<Proxy> out;
    for (int i = from; i < to; ++i)
      out.push_back(Proxy{QStringLiteral("n%1").arg(i), QStringLiteral("Shadowsocks"), {}});
    return out;
  }

  QTemporaryDir recordDir;
  QString recordPath;
};

TEST_F(DelayRoad, ManyProxiesAreTestedInBatchesOfFiftyOneBatchAtATime) {
  startWith(120);
  const int sortBefore = c().read(state::sortNumProvider);
  const QString url = QStringLiteral("http://127.0.0.1:1/batch");
  runTask(proxies().delayTest(nodes(0, 120), url));

  const auto record = readRecord(recordPath);
  int maxInFlight = 0, starts = 0;
  for (const auto& r : record) {
    maxInFlight = std::max(maxInFlight, r.inFlight);
    starts += r.start ? 1 : 0;
  }
  EXPECT_EQ(starts, 120);
  EXPECT_EQ(maxInFlight, 50);
  EXPECT_EQ(overlappingRuns(record), (std::vector<int>{50, 50, 20}));
  // Every result is stored (0.3 of the measured value) and the groups are sorted again.
  for (int i : {0, 49, 50, 119}) EXPECT_EQ(stored(url, QStringLiteral("n%1").arg(i)), qRound(0.3 * kHoldMs)) << i;
  EXPECT_EQ(c().read(state::sortNumProvider), sortBefore + 1);

  // No proxies: nothing is tested and the groups are still sorted again.
  QFile::remove(recordPath);
  runTask(proxies().delayTest({}, url));
  EXPECT_TRUE(readRecord(recordPath).empty());
  EXPECT_EQ(c().read(state::sortNumProvider), sortBefore + 2);
}

TEST_F(DelayRoad, AGroupMemberIsTestedAsTheNodeItSelectsWithItsTestUrl) {
  startWith(4);
  struct Case {
    Proxy member;
    std::optional<QString> given;
    QString testedName;
    QString testedUrl;
  } cases[] = {
      // The url-test group stands for the node it shows, with its own test URL.
      {{QStringLiteral("AUTO"), QStringLiteral("URLTest"), {}},
       QStringLiteral("http://127.0.0.1:1/given"),
       QStringLiteral("n1"),
       QStringLiteral("http://127.0.0.1:1/auto")},
      // A select group likewise: its choice, its test URL.
      {{QStringLiteral("INNER"), QStringLiteral("Selector"), {}},
       std::nullopt,
       QStringLiteral("n3"),
       QStringLiteral("http://127.0.0.1:1/inner")},
      // A plain node keeps the URL given.
      {{QStringLiteral("n2"), QStringLiteral("Shadowsocks"), {}},
       QStringLiteral("  http://127.0.0.1:1/given  "),
       QStringLiteral("n2"),
       QStringLiteral("http://127.0.0.1:1/given")},
      // No URL given: the effective test URL.
      {{QStringLiteral("n0"), QStringLiteral("Shadowsocks"), {}},
       std::nullopt,
       QStringLiteral("n0"),
       c().read(effectiveTestUrlProvider)},
  };
  for (const auto& k : cases) {
    QFile::remove(recordPath);
    runTask(proxies().proxyDelayTest(k.member, k.given));
    const auto record = readRecord(recordPath);
    ASSERT_FALSE(record.empty()) << k.member.name.toStdString();
    EXPECT_EQ(record.front().name, k.testedName) << k.member.name.toStdString();
    EXPECT_EQ(stored(k.testedUrl, k.testedName), qRound(0.3 * kHoldMs)) << k.member.name.toStdString();
    EXPECT_FALSE(stored(k.testedUrl, k.member.name).has_value() && k.member.name != k.testedName);
  }
}

TEST_F(DelayRoad, AFailingEngineCallStoresMinusOne) {
  startWith(4);
  const QString url = QStringLiteral("http://127.0.0.1:1/fail");
  // The engine answers an error for the broken node and for a name it does not know.
  runTask(proxies().delayTest({Proxy{QStringLiteral("broken"), QStringLiteral("Shadowsocks"), {}},
                               Proxy{QStringLiteral("gone"), QStringLiteral("Shadowsocks"), {}},
                               Proxy{QStringLiteral("n0"), QStringLiteral("Shadowsocks"), {}}},
                              url));
  EXPECT_EQ(stored(url, QStringLiteral("broken")), -1);
  EXPECT_EQ(stored(url, QStringLiteral("gone")), -1);
  EXPECT_EQ(stored(url, QStringLiteral("n0")), qRound(0.3 * kHoldMs));
}

}  // namespace
}  // namespace qor::actions::road_test
