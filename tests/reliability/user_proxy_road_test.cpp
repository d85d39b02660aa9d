// The user's own system proxy on a real GNOME settings store: a session bus of its
// own with dconf, the home and every XDG folder in a temporary folder, so nothing
// of the machine is read or changed. The application's process (qor_road_child
// with the gsettings driver) quits without connecting, connects and disconnects,
// and is killed while connected; each time the proxy the user set by hand is what
// the settings hold afterwards. A second start on the same home with another
// runtime folder raises the first and leaves its proxy alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "panel/panel_fixture.h"
#include "support/async_test.h"
#include "support/loopback.h"

using qor::test::spinUntil;

namespace {

const QStringList kKeys{
    "org.gnome.system.proxy mode",       "org.gnome.system.proxy autoconfig-url", "org.gnome.system.proxy ignore-hosts",
    "org.gnome.system.proxy.http host",  "org.gnome.system.proxy.http port",      "org.gnome.system.proxy.https host",
    "org.gnome.system.proxy.https port", "org.gnome.system.proxy.socks host",     "org.gnome.system.proxy.socks port"};

// One run of the application's process, its printed lines as they come.
class Child {
 public:
  explicit Child(const QProcessEnvironment& env) {
    proc_.setProcessEnvironment(env);
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(qEnvironmentVariable("QOR_BIN_DIR") + QStringLiteral("/qor_road_child"), QStringList());
  }
  ~Child() {
    if (proc_.state() != QProcess::NotRunning) killHard();
  }
  bool waitFor(const QString& prefix, int ms = 60000) {
    spinUntil(
        [&] {
          read();
          return has(prefix) || proc_.state() == QProcess::NotRunning;
        },
        ms);
    read();
    return has(prefix);
  }
  void killHard() {
    ::kill(pid_t(proc_.processId()), SIGKILL);
    proc_.waitForFinished(5000);
  }
  int finish() {
    proc_.waitForFinished(60000);
    read();
    return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : -1;
  }
  std::string output() const { return lines_.join(u'\n').toStdString(); }
  // The settings the process itself read when it printed the line.
  QString system(const QString& prefix, const QString& key) const {
    for (const QString& l : lines_)
      if (l.startsWith(prefix)) {
        const auto j = nlohmann::json::parse(l.mid(prefix.size()).toStdString(), nullptr, false);
        if (j.is_object() && j.contains("system") && j["system"].contains(key.toStdString()))
          return QString::fromStdString(j["system"][key.toStdString()].get<std::string>());
      }
    return {};
  }

 private:
  void read() {
    while (proc_.canReadLine()) lines_ << QString::fromUtf8(proc_.readLine()).trimmed();
  }
  bool has(const QString& prefix) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const QString& l) { return l.startsWith(prefix); });
  }
  QProcess proc_;
  QStringList lines_;
};

class UserProxyRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("gsettings").isEmpty() ||
        QStandardPaths::findExecutable("dbus-daemon").isEmpty())
      GTEST_SKIP() << "gsettings or dbus-daemon missing";
    const QString user = work.filePath("user");
    for (const char* d : {"config", "cache", "data", "runtime", "runtime2"}) ASSERT_TRUE(QDir().mkpath(user + "/" + d));
    ::chmod(QFile::encodeName(user + "/runtime").constData(), 0700);
    ::chmod(QFile::encodeName(user + "/runtime2").constData(), 0700);
    env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", user);
    env.insert("XDG_CONFIG_HOME", user + "/config");
    env.insert("XDG_CACHE_HOME", user + "/cache");
    env.insert("XDG_DATA_HOME", user + "/data");
    env.insert("XDG_RUNTIME_DIR", user + "/runtime");
    env.insert("GSETTINGS_BACKEND", "dconf");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    bus.setProcessEnvironment(env);
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(spinUntil([&] { return bus.canReadLine() || bus.state() == QProcess::NotRunning; }, 10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    if (get("org.gnome.system.proxy mode").isEmpty()) GTEST_SKIP() << "no proxy schema or settings backend";

    // The user's own proxy, set by hand.
    set("org.gnome.system.proxy.http host", "corp-proxy.example");
    set("org.gnome.system.proxy.http port", "3128");
    set("org.gnome.system.proxy.https host", "corp-proxy.example");
    set("org.gnome.system.proxy.https port", "3129");
    set("org.gnome.system.proxy ignore-hosts", "['localhost', 'intranet.corp.example']");
    set("org.gnome.system.proxy mode", "manual");
    users = settings();
    ASSERT_EQ(users["org.gnome.system.proxy mode"], "'manual'");
    // The store is the temporary one.
    ASSERT_TRUE(QFile::exists(user + "/config/dconf/user"));

    home = work.filePath("home");
    env.insert("QOR_ROAD_HOME", home);
    env.insert("QOR_ROAD_PANEL", panel.origin());
    env.insert("QOR_ROAD_DRIVER", "gnome");
    port = qor::test::freePort();
    env.insert("QOR_ROAD_PORT", QString::number(port));
  }
  void TearDown() override {
    if (bus.state() != QProcess::NotRunning) {
      bus.kill();
      bus.waitForFinished(3000);
    }
  }

  QString gsettings(const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start("gsettings", args);
    p.waitForFinished(10000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
  }
  QString get(const QString& key) const { return gsettings(QStringList{"get"} + key.split(' ')); }
  void set(const QString& key, const QString& value) const {
    gsettings(QStringList{"set"} + key.split(' ') + QStringList{value});
  }
  QMap<QString, QString> settings() const {
    QMap<QString, QString> out;
    for (const QString& k : kKeys) out[k] = get(k);
    return out;
  }
  // Whether the process saw its own proxy when it printed the line.
  bool oursAt(const Child& child, const QString& line) const {
    return child.system(line, "org.gnome.system.proxy mode") == "'manual'" &&
           child.system(line, "org.gnome.system.proxy.http host") == "'127.0.0.1'" &&
           child.system(line, "org.gnome.system.proxy.http port") == QString::number(port);
  }
  bool ours() const {
    return get("org.gnome.system.proxy mode") == "'manual'" &&
           get("org.gnome.system.proxy.http host") == "'127.0.0.1'" &&
           get("org.gnome.system.proxy.http port") == QString::number(port);
  }
  QProcessEnvironment withMode(const QString& mode, const QString& killAt = {}) const {
    QProcessEnvironment e = env;
    e.insert("QOR_ROAD_MODE", mode);
    if (!killAt.isEmpty()) e.insert("QOR_KILL_AT", killAt);
    return e;
  }
  // Signs in and starts the engine, then quits: no connect, so no proxy of ours.
  void seed() {
    Child child(withMode("seed"));
    ASSERT_EQ(child.finish(), 0) << child.output();
  }
  static std::string shown(const QMap<QString, QString>& values) {
    QStringList lines;
    for (auto it = values.begin(); it != values.end(); ++it) lines << it.key() + " = " + it.value();
    return lines.join(u'\n').toStdString();
  }
  QString marker() const { return QDir(home).filePath("system_proxy_active.marker"); }
  QString saved() const { return QDir(home).filePath("system_proxy_saved.json"); }

  qor::panel::testing::TestPanelProcess panel;
  QTemporaryDir work;
  QProcess bus;
  QProcessEnvironment env;
  QMap<QString, QString> users;
  QString home;
  int port = 0;
};

TEST_F(UserProxyRoad, TheUsersProxyIsKeptThroughQuitConnectAndKill) {
  // A start and quit that never connected changes nothing.
  seed();
  EXPECT_EQ(settings(), users);

  // Connect, then disconnect: the proxy is ours while connected, the user's after.
  {
    Child child(withMode("road"));
    ASSERT_TRUE(child.waitFor("CONNECTED ")) << child.output();
    EXPECT_TRUE(oursAt(child, "CONNECTED ")) << child.output();
    ASSERT_TRUE(child.waitFor("DISCONNECTED ")) << child.output();
    EXPECT_EQ(settings(), users);
    ASSERT_EQ(child.finish(), 0) << child.output();
  }
  EXPECT_EQ(settings(), users);
  EXPECT_FALSE(QFile::exists(saved()));

  // Killed while connected: the proxy stays ours until the next start puts the
  // user's back before anything else.
  {
    Child child(withMode("road", "connected"));
    ASSERT_TRUE(child.waitFor("HOLD connected")) << child.output();
    // The bypass list reached the desktop as address ranges.
    const QString ignored = get("org.gnome.system.proxy ignore-hosts");
    EXPECT_TRUE(ignored.contains("'172.20.0.0/14'")) << ignored.toStdString();
    EXPECT_FALSE(ignored.contains("172.2*")) << ignored.toStdString();
    child.killHard();
  }
  EXPECT_TRUE(ours()) << shown(settings());
  EXPECT_TRUE(QFile::exists(marker()));
  EXPECT_EQ(QFile::permissions(saved()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            0);
  Child again(withMode("road"));
  ASSERT_TRUE(again.waitFor("STARTED ")) << again.output();
  EXPECT_EQ(settings(), users);
  ASSERT_TRUE(again.waitFor("CONNECTED ")) << again.output();
  EXPECT_TRUE(oursAt(again, "CONNECTED ")) << again.output();
  ASSERT_EQ(again.finish(), 0) << again.output();
  EXPECT_EQ(settings(), users);
  EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(UserProxyRoad, ASecondStartOnTheSameHomeRaisesTheFirstAndLeavesItsProxy) {
  seed();
  Child first(withMode("road", "connected"));
  ASSERT_TRUE(first.waitFor("HOLD connected")) << first.output();
  ASSERT_TRUE(ours());

  // The same home, another runtime folder.
  QProcessEnvironment other = withMode("road");
  other.insert("XDG_RUNTIME_DIR", work.filePath("user/runtime2"));
  Child second(other);
  EXPECT_EQ(second.finish(), 0) << second.output();
  EXPECT_TRUE(second.waitFor("ALREADY RUNNING", 0)) << second.output();
  EXPECT_TRUE(first.waitFor("RAISED", 10000)) << first.output();
  EXPECT_TRUE(ours());
  EXPECT_TRUE(QFile::exists(marker()));
}

}  // namespace
