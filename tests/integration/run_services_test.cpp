// The run command's services: scripts/local_services.sh, which scripts/run.sh runs
// the application under, started as the run command starts it, in a temporary home.
// Through it the seeded subscription's two nodes carry requests (run_road_child drives
// the application), and nothing it started is left once the application has ended,
// the command was interrupted, terminated or killed, or the application was killed:
// no process that inherited the run's environment, no listener on its ports.

#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include "base/deployment.h"
#include "support/async_test.h"

using qor::test::spinUntil;

namespace {

// Every port of the deployment's local services: the test panels' and the nodes'.
std::vector<quint16> servicePorts() {
  std::vector<quint16> ports;
  const auto& local = qor::deploymentValue("localServices");
  for (const auto& [name, value] : local.items()) {
    const QString text = value.is_string() ? qor::toQString(value.get<std::string>()) : QString();
    if (text.startsWith(QLatin1String("http://127.0.0.1:"))) ports.push_back(quint16(text.section(u':', 2).toUInt()));
  }
  const qor::Json nodes = local.value("nodes", qor::Json::object());
  for (const auto& [name, node] : nodes.items()) ports.push_back(quint16(node.value("port", 0)));
  return ports;
}

bool accepts(quint16 port) {
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, port);
  return probe.waitForConnected(500);
}

std::vector<quint16> listening(const std::vector<quint16>& ports) {
  std::vector<quint16> out;
  for (quint16 p : ports)
    if (accepts(p)) out.push_back(p);
  return out;
}

class RunServices : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"microsocks", "tinyproxy", "setpriv", "python3"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        GTEST_SKIP() << program << " is not installed (scripts/setup.sh)";
    ports = servicePorts();
    ASSERT_GE(ports.size(), 7u);
    ASSERT_TRUE(listening(ports).empty()) << "another run of the local services holds the ports";
  }
  void TearDown() override {
    // Whatever the test left, the next one starts clean.
    if (script.state() != QProcess::NotRunning) {
      script.kill();
      script.waitForFinished(5000);
    }
    for (const QString& t : tags)
      for (qint64 pid : tagged(t)) ::kill(pid_t(pid), SIGKILL);
  }

  // The command under the services, as the run command starts it: a home of its own
  // ($HOME, the platform's data folder below it), the logs in the temporary folder.
  void start(const QStringList& command) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("QOR_BUILD_DIR"), QStringLiteral(QOR_BUILD_DIR));
    env.insert(QStringLiteral("QOR_DEPLOYMENT_FILE"), QStringLiteral(QOR_DEPLOYMENT_FILE));
    env.insert(QStringLiteral("QOR_RUN_LOGS"), logs());
    env.insert(QStringLiteral("QOR_RUN_TAG"), tag);
    tags << tag;
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"),
                 QStringList{QStringLiteral(QOR_SOURCE_DIR "/scripts/local_services.sh")} + command);
    ASSERT_TRUE(script.waitForStarted(5000));
  }
  // What the script and its command printed so far.
  QString output() {
    printed += QString::fromUtf8(script.readAll());
    return printed;
  }
  bool finish(int ms) {
    const bool done = spinUntil([&] { return script.state() == QProcess::NotRunning; }, ms);
    output();
    return done;
  }

  // Every process still running that was started with the environment of this run
  // (or of an earlier one of this test).
  std::vector<qint64> tagged() const { return tagged(tag); }
  static std::vector<qint64> tagged(const QString& runTag) {
    std::vector<qint64> out;
    const QByteArray needle = "QOR_RUN_TAG=" + runTag.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool numeric = false;
      const qint64 pid = entry.toLongLong(&numeric);
      if (!numeric) continue;
      QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
      if (!environ.open(QIODevice::ReadOnly)) continue;
      if (environ.readAll().split('\0').contains(needle)) out.push_back(pid);
    }
    return out;
  }
  // Nothing of the run is left: no process, no listener.
  void expectNothingLeft(const std::vector<quint16>& more = {}) {
    EXPECT_TRUE(spinUntil([&] { return tagged().empty(); }, 10000)) << tagged().size() << " processes left";
    std::vector<quint16> all = ports;
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(listening(all), std::vector<quint16>{});
  }

  QString home() const { return dir.filePath(QStringLiteral("home")); }
  QString logs() const { return dir.filePath(QStringLiteral("logs")); }

  QTemporaryDir dir;
  QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
  QStringList tags;  // every tag a start used
  std::vector<quint16> ports;
  QProcess script;
  QString printed;
};

TEST_F(RunServices, BothSeededNodesCarryARequestAndNothingIsLeftAfterTheApplicationExits) {
  start({qEnvironmentVariable("QOR_BIN_DIR") + QStringLiteral("/qor_run_road_child")});
  ASSERT_TRUE(finish(60000)) << output().toStdString();
  EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(script.exitCode(), 0) << output().toStdString();
  const QString out = output();
  // The application's home is the platform's one below the temporary $HOME.
  EXPECT_TRUE(out.contains(QStringLiteral("HOME ") + home() + QStringLiteral("/.local/share/qor/qor\n")))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("CARRIED local-a\n"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("CARRIED local-b\n"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("DONE\n"))) << out.toStdString();
  std::vector<quint16> mixed;
  const QString mixedLine = out.section(QStringLiteral("MIXED "), 1).section(u'\n', 0, 0);
  if (!mixedLine.isEmpty()) mixed.push_back(quint16(mixedLine.toUInt()));
  EXPECT_EQ(mixed.size(), 1u);
  expectNothingLeft(mixed);
}

TEST_F(RunServices, NothingIsLeftWhenTheRunEndsAnyOtherWay) {
  enum class Target { script, application };
  struct Case {
    const char* what;
    Target target;
    int signal;
    int exitCode;  // the script's, when it could end itself
  };
  const Case cases[] = {
      {"the command interrupted (Ctrl-C)", Target::script, SIGINT, 130},
      {"the command terminated", Target::script, SIGTERM, 143},
      {"the command killed", Target::script, SIGKILL, -1},
      {"the application killed", Target::application, SIGKILL, 128 + SIGKILL},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    printed.clear();
    // A stand-in application that says who it is and waits.
    start({QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("echo APP $$; exec sleep 300")});
    ASSERT_TRUE(spinUntil([&] { return output().contains(QStringLiteral("APP ")); }, 20000)) << output().toStdString();
    EXPECT_EQ(listening(ports), ports) << output().toStdString();
    const qint64 app = output().section(QStringLiteral("APP "), 1).section(u'\n', 0, 0).toLongLong();
    ASSERT_GT(app, 0);

    ASSERT_EQ(::kill(pid_t(k.target == Target::script ? script.processId() : app), k.signal), 0);
    ASSERT_TRUE(finish(20000)) << output().toStdString();
    if (k.exitCode >= 0) {
      EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(script.exitCode(), k.exitCode) << output().toStdString();
    }
    expectNothingLeft();
    if (HasFatalFailure()) return;
  }
}

TEST_F(RunServices, APortAlreadyTakenStopsTheStartAndStartsNothing) {
  QTcpServer squatter;
  ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, ports.back()));
  start({QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("echo APP $$")});
  ASSERT_TRUE(finish(20000));
  EXPECT_NE(script.exitCode(), 0);
  EXPECT_TRUE(output().contains(QStringLiteral("port %1 on 127.0.0.1 is already in use").arg(ports.back())))
      << output().toStdString();
  EXPECT_FALSE(output().contains(QStringLiteral("APP ")));
  squatter.close();
  expectNothingLeft();
}

}  // namespace
