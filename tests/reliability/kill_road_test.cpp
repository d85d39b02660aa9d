// The application's process killed with SIGKILL at each step of the connect road,
// then started again on the same home: the next start puts the system proxy and the
// DNS servers back, the marker says what is set, the stores still open and the
// stored profile is the one that was downloaded. The process is qor_road_child; the
// computer's network settings are a file it changes as the tools would.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/deployment.h"
#include "base/record.h"
#include "panel/panel_fixture.h"
#include "support/async_test.h"
#include "support/loopback.h"

using namespace qor;
using qor::test::spinUntil;

namespace {

const QString kUserDns = QStringLiteral("192.168.1.1");

Json readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Json();
  Json j = Json::parse(f.readAll().toStdString(), nullptr, false);
  return j.is_discarded() ? Json() : j;
}

QByteArray fileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Whether the process has ended (a zombie no one has reaped yet has).
bool processGone(qint64 pid) {
  if (::kill(pid_t(pid), 0) != 0) return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// Whether any of the service's proxies is on.
bool anyProxyOn(const Json& service) {
  for (const char* kind : {"web", "secureweb", "socks"})
    if (service.contains(kind) && service[kind].value("on", false)) return true;
  return false;
}

// One run of the child: its environment, its printed lines as they come.
class Child {
 public:
  Child(const QProcessEnvironment& env, const QString& killAt) {
    QProcessEnvironment e = env;
    if (!killAt.isEmpty()) e.insert(QStringLiteral("QOR_KILL_AT"), killAt);
    if (killAt.startsWith(QLatin1String("setup-config")))
      e.insert(QStringLiteral("QOR_STANDIN_SETUP_HOLD_MS"), QStringLiteral("1500"));
    proc_.setProcessEnvironment(e);
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(qEnvironmentVariable("QOR_BIN_DIR") + QStringLiteral("/qor_road_child"), QStringList());
  }
  ~Child() {
    if (proc_.state() != QProcess::NotRunning) {
      proc_.kill();
      proc_.waitForFinished(3000);
    }
  }
  // The rest of the first line that starts with prefix, waiting for it.
  std::optional<QString> waitFor(const QString& prefix, int ms = 60000) {
    spinUntil(
        [&] {
          readLines();
          return find(prefix).has_value() || proc_.state() == QProcess::NotRunning;
        },
        ms);
    readLines();
    return find(prefix);
  }
  Json json(const QString& prefix) {
    const auto line = find(prefix);
    return line ? Json::parse(line->toStdString(), nullptr, false) : Json();
  }
  void killHard() {
    ::kill(pid_t(proc_.processId()), SIGKILL);
    proc_.waitForFinished(5000);
  }
  int finish() {
    proc_.waitForFinished(60000);
    readLines();
    return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : -1;
  }
  QStringList lines() const { return lines_; }

 private:
  void readLines() {
    while (proc_.canReadLine()) lines_ << QString::fromUtf8(proc_.readLine()).trimmed();
  }
  std::optional<QString> find(const QString& prefix) const {
    for (const QString& l : lines_)
      if (l.startsWith(prefix)) return l.mid(prefix.size()).trimmed();
    return std::nullopt;
  }
  QProcess proc_;
  QStringList lines_;
};

class KillRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    systemPath = work.filePath(QStringLiteral("network.json"));
    // One enabled service with the user's own DNS server and no proxy.
    const Json off{{"on", false}, {"host", ""}, {"port", 0}};
    const Json settings{{"Wi-Fi",
                         {{"web", off},
                          {"secureweb", off},
                          {"socks", off},
                          {"bypass", Json::array()},
                          {"dns", Json::array({toStd(kUserDns)})}}}};
    QFile f(systemPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(settings.dump()));
    f.close();
    home = work.filePath(QStringLiteral("home"));
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_ROAD_HOME"), home);
    env.insert(QStringLiteral("QOR_ROAD_PANEL"), panel.origin());
    env.insert(QStringLiteral("QOR_ROAD_SYSTEM"), systemPath);
    env.insert(QStringLiteral("QOR_ROAD_PORT"), QString::number(qor::test::freePort()));
  }

  Json service() const { return readJson(systemPath)["Wi-Fi"]; }
  QString marker() const { return QDir(home).filePath(QStringLiteral("system_proxy_active.marker")); }
  QString profileFile() const { return QDir(home).filePath(QStringLiteral("profiles/999999.yaml")); }

  void expectRestored(const Json& snapshot) {
    EXPECT_FALSE(snapshot.value("marker", true));
    EXPECT_FALSE(anyProxyOn(snapshot["system"]["Wi-Fi"])) << snapshot.dump();
    EXPECT_EQ(snapshot["system"]["Wi-Fi"]["dns"], Json::array({toStd(kUserDns)})) << snapshot.dump();
  }

  // Every file of the home that a store kept aside as damaged.
  QStringList keptAside() const {
    QStringList out;
    for (const QString& name : QDir(home).entryList(QDir::Files))
      if (name.contains(QLatin1String(".corrupt-"))) out << name;
    return out;
  }

  panel::testing::TestPanelProcess panel;
  QTemporaryDir work;
  QString systemPath;
  QString home;
  QProcessEnvironment env;
};

TEST_F(KillRoad, EveryStepKilledComesBackRestoredWithItsStoresIntact) {
  {
    QProcessEnvironment seed = env;
    seed.insert(QStringLiteral("QOR_ROAD_MODE"), QStringLiteral("seed"));
    Child child(seed, {});
    ASSERT_EQ(child.finish(), 0) << child.lines().join(u'\n').toStdString();
  }
  const QByteArray profile = fileHash(profileFile());
  ASSERT_FALSE(profile.isEmpty());

  QProcessEnvironment road = env;
  road.insert(QStringLiteral("QOR_ROAD_MODE"), QStringLiteral("road"));
  QProcessEnvironment tunRoad = road;
  tunRoad.insert(QStringLiteral("QOR_ROAD_TUN"), QStringLiteral("1"));
  const std::string resolver = deploymentText("engineSystem.tunDnsResolver").toStdString();
  QProcessEnvironment coldRoad = road;
  coldRoad.insert(QStringLiteral("QOR_ROAD_COLD"), QStringLiteral("1"));
  struct Step {
    const char* name;
    // What the settings and the home hold at the moment of the kill.
    bool proxyOn = false;
    bool resolver = false;
    bool marker = true;
    const QProcessEnvironment* killed = nullptr;  // the killed run's road; none: the plain one
    const QProcessEnvironment* next = nullptr;    // the next run's road; none: the plain one
  };
  // In the order the road reaches them: the marker written before the first proxy
  // is set; all set; the profile loading after the listener opened; the first proxy
  // about to be turned off; all off but the marker not yet removed. Then the first
  // load of an engine started by the connect itself, before anything is set; and a
  // TUN run without the system proxy, killed with our resolver in the DNS servers.
  const Step steps[] = {
      {.name = "marker"},
      {.name = "proxy-set", .proxyOn = true},
      {.name = "setup-config", .proxyOn = true},
      {.name = "disconnect", .proxyOn = true},
      {.name = "disconnect-cleared"},
      {.name = "setup-config", .marker = false, .killed = &coldRoad},
      {.name = "tun-dns", .resolver = true, .killed = &tunRoad, .next = &tunRoad},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.name) + (step.killed == &coldRoad ? " (engine started by the connect)" : ""));
    const bool tun = step.next == &tunRoad;
    qint64 enginePid = 0;
    {
      Child child(step.killed ? *step.killed : road, QString::fromLatin1(step.name));
      const auto held = child.waitFor(QStringLiteral("HOLD "));
      ASSERT_EQ(held, QString::fromLatin1(step.name)) << child.lines().join(u'\n').toStdString();
      enginePid = child.waitFor(QStringLiteral("ENGINE ")).value_or(QString()).toLongLong();
      child.killHard();
    }
    // Killed: the marker is there whenever a proxy or our resolver may be set.
    EXPECT_EQ(anyProxyOn(service()), step.proxyOn) << service().dump();
    EXPECT_EQ(service()["dns"].front() == resolver, step.resolver) << service().dump();
    EXPECT_EQ(QFile::exists(marker()), step.marker);
    // The engine leaves when its application's connection closes.
    if (enginePid > 0) {
      EXPECT_TRUE(spinUntil([&] { return processGone(enginePid); }, 5000));
    }

    Child again(step.next ? *step.next : road, {});
    const auto started = again.waitFor(QStringLiteral("STARTED "));
    ASSERT_TRUE(started.has_value()) << again.lines().join(u'\n').toStdString();
    const Json snapshot = again.json(QStringLiteral("STARTED "));
    expectRestored(snapshot);
    EXPECT_EQ(snapshot["profiles"], Json::array({999999}));
    EXPECT_EQ(snapshot["current"], Json(999999));

    // It connects as before: every proxy on the mixed port and the user's DNS kept,
    // or with TUN our resolver first and no proxy.
    ASSERT_TRUE(again.waitFor(QStringLiteral("CONNECTED ")).has_value()) << again.lines().join(u'\n').toStdString();
    const Json connected = again.json(QStringLiteral("CONNECTED "))["system"]["Wi-Fi"];
    if (tun) {
      EXPECT_EQ(connected["dns"], Json::array({resolver, toStd(kUserDns)}));
      EXPECT_FALSE(anyProxyOn(connected));
    } else {
      for (const char* kind : {"web", "secureweb", "socks"}) {
        EXPECT_TRUE(connected[kind].value("on", false)) << kind;
        EXPECT_EQ(connected[kind].value("port", 0), env.value(QStringLiteral("QOR_ROAD_PORT")).toInt()) << kind;
      }
      EXPECT_EQ(connected["dns"], Json::array({toStd(kUserDns)}));
    }
    ASSERT_EQ(again.finish(), 0) << again.lines().join(u'\n').toStdString();
    expectRestored(again.json(QStringLiteral("DISCONNECTED ")));
    EXPECT_FALSE(QFile::exists(marker()));
    EXPECT_FALSE(anyProxyOn(service()));

    // Nothing was found damaged and put aside; the stores read as they should.
    EXPECT_EQ(keptAside(), QStringList());
    EXPECT_TRUE(readJson(QDir(home).filePath(QStringLiteral("shared_preferences.json"))).is_object());
    EXPECT_EQ(fileHash(profileFile()), profile);
  }
}

}  // namespace
