// System proxy and DNS through the recorded command runner, the marker file, the
// exit path on SIGTERM and the engine's authorisation for TUN.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "engine/system/authorize_core.h"
#include "engine/system/proxy_manager.h"
#include "engine/system/system_proxy.h"
#include "shell/exit_coordinator.h"
#include "support/async_test.h"

using namespace qor;
using namespace qor::engine;
using qor::test::runTask;
using qor::test::spinUntil;
using Call = RecordingRunner::Call;

namespace {

// The driver's own constant, so expected calls follow it if the tool's path changes; the
// administrator prompt test also spells the path out as /usr/sbin/networksetup, which must stay
// equal to this.
const QString NS = MacSystemProxy::kNetworkSetup;

// Builds one expected record. Tests compare whole vectors of these with what the runner recorded,
// so the program, each argument, their order and the number of calls all have to match.
Call call(const QString& program, QStringList args) { return Call{program, std::move(args)}; }

// A Mac with Wi-Fi and Ethernet enabled, Bluetooth disabled, the default route on en0
// (Wi-Fi) whose DNS servers are 192.168.1.1 and 8.8.8.8.
CommandResult mac(const Call& c, QStringList* dns) {
  // `dns` points at the fixture's list, so a write through -setdnsservers shows up in the next
  // -getdnsservers. Proxy settings are not kept here: tests on this responder judge the proxy by
  // the recorded commands.
  const QStringList& a = c.arguments;
  // The heading line holds an asterisk too, and a leading asterisk marks a disabled service. The
  // driver has to drop both lines and keep Wi-Fi and Ethernet, in this order.
  if (c.program == NS && a == QStringList{"-listallnetworkservices"})
    return RecordingRunner::success(
        "An asterisk (*) denotes that a network service is disabled.\nWi-Fi\n*Bluetooth PAN\nEthernet\n");
  if (c.program == MacSystemProxy::kRoute)
    return RecordingRunner::success("   route to: default\n    gateway: 192.168.1.1\n  interface: en0\n");
  // Ethernet comes first here although the default route uses en0. A driver that took the first
  // service instead of matching the device would change Ethernet's DNS, and the tests that name
  // Wi-Fi would fail.
  if (c.program == NS && a == QStringList{"-listnetworkserviceorder"})
    return RecordingRunner::success(
        "An asterisk (*) denotes that a network service is disabled.\n(1) Ethernet\n(Hardware Port: Ethernet, Device: "
        "en5)\n\n"
        "(2) Wi-Fi\n(Hardware Port: Wi-Fi, Device: en0)\n");
  // With no servers set, the answer is a sentence, not empty output. The driver must read it as an
  // empty list and not take its words for addresses.
  if (c.program == NS && a.value(0) == "-getdnsservers")
    return RecordingRunner::success(dns->isEmpty() ? "There aren't any DNS Servers set on Wi-Fi.\n" : dns->join('\n'));
  // mid(2) skips the option and the service name. The single word Empty clears the list:
  // {"-setdnsservers", "Wi-Fi", "Empty"} leaves `dns` with no entries, while any other tail
  // replaces the list as given.
  if (c.program == NS && a.value(0) == "-setdnsservers") {
    *dns = a.mid(2) == QStringList{"Empty"} ? QStringList{} : a.mid(2);
    return RecordingRunner::success();
  }
  // Anything else succeeds, including the proxy writes, the cache flush, killall and the
  // administrator prompt. A test that needs a refusal puts its own responder in front of this one.
  return RecordingRunner::success();
}

// Runs the macOS driver alone, without a manager or marker, and checks the exact commands it
// issues.
class MacDriverTest : public ::testing::Test {
 protected:
  MacDriverTest() : runner([this](const Call& c) { return mac(c, &dns); }), driver(runner, "198.18.0.2") {}
  // Picks out the calls whose first argument is the option, in the order they ran, for tests that
  // care about one command and not the whole sequence.
  std::vector<Call> callsOf(const QString& option) {
    std::vector<Call> out;
    for (const auto& c : runner.calls())
      if (c.arguments.value(0) == option) out.push_back(c);
    return out;
  }
  // Values such as service names and bypass entries must reach a tool as separate arguments. A
  // shell, or an argument -c that hands one a command line, would let characters in those values
  // be interpreted.
  void expectNoShell() {
    for (const auto& c : runner.calls()) {
      EXPECT_NE(c.program, "/bin/sh");
      EXPECT_NE(c.program, "sh");
      EXPECT_FALSE(c.arguments.contains("-c")) << c.program.toStdString();
    }
  }
  QStringList dns{"192.168.1.1", "8.8.8.8"};
  RecordingRunner runner;
  MacSystemProxy driver;
};

// One listing comes first, then four writes per enabled service, finishing Wi-Fi before Ethernet.
// Bluetooth PAN is disabled and must not appear at all.
TEST_F(MacDriverTest, SetsAndClearsTheProxyOnEveryEnabledService) {
  ASSERT_TRUE(
      runTask(driver.setProxy(7892, {"localhost", "*.local", "10.0.0.0/8", "-rf", "a b", "$(x)", "192.168.*"})));
  const std::vector<Call> set{
      call(NS, {"-listallnetworkservices"}),
      call(NS, {"-setwebproxy", "Wi-Fi", "127.0.0.1", "7892"}),
      call(NS, {"-setsecurewebproxy", "Wi-Fi", "127.0.0.1", "7892"}),
      call(NS, {"-setsocksfirewallproxy", "Wi-Fi", "127.0.0.1", "7892"}),
      call(NS, {"-setproxybypassdomains", "Wi-Fi", "localhost", "*.local", "10.0.0.0/8", "192.168.0.0/16"}),
      call(NS, {"-setwebproxy", "Ethernet", "127.0.0.1", "7892"}),
      call(NS, {"-setsecurewebproxy", "Ethernet", "127.0.0.1", "7892"}),
      call(NS, {"-setsocksfirewallproxy", "Ethernet", "127.0.0.1", "7892"}),
      call(NS, {"-setproxybypassdomains", "Ethernet", "localhost", "*.local", "10.0.0.0/8", "192.168.0.0/16"})};
  EXPECT_EQ(runner.calls(), set);

  // Forgets the recorded calls so that the next comparison covers clearProxy alone, including its
  // own fresh listing of services.
  runner.clear();
  ASSERT_TRUE(runTask(driver.clearProxy()));
  // Clearing by itself switches the three proxies off per service and writes no server, port or
  // bypass list. Putting back former values is the work of restoreProxy.
  const std::vector<Call> cleared{call(NS, {"-listallnetworkservices"}),
                                  call(NS, {"-setwebproxystate", "Wi-Fi", "off"}),
                                  call(NS, {"-setsecurewebproxystate", "Wi-Fi", "off"}),
                                  call(NS, {"-setsocksfirewallproxystate", "Wi-Fi", "off"}),
                                  call(NS, {"-setwebproxystate", "Ethernet", "off"}),
                                  call(NS, {"-setsecurewebproxystate", "Ethernet", "off"}),
                                  call(NS, {"-setsocksfirewallproxystate", "Ethernet", "off"})};
  EXPECT_EQ(runner.calls(), cleared);
  expectNoShell();
}

// No bypass domains has to be written as the word Empty, since networksetup takes that word, and
// not a missing argument, as the request to clear the list.
TEST_F(MacDriverTest, EmptyBypassListIsWrittenAsEmpty) {
  runTask(driver.setProxy(1, {}));
  EXPECT_EQ(callsOf("-setproxybypassdomains")[0].arguments, (QStringList{"-setproxybypassdomains", "Wi-Fi", "Empty"}));
}

// updateDns(false) puts our resolver in and updateDns(true) takes it out. Both end by flushing the
// cache and sending HUP to mDNSResponder, so that answers from the former servers are not kept.
TEST_F(MacDriverTest, DnsIsSetOnTheDefaultServiceAndRestored) {
  ASSERT_TRUE(runTask(driver.updateDns(false)));
  const std::vector<Call> set{call(MacSystemProxy::kRoute, {"-n", "get", "default"}),
                              call(NS, {"-listnetworkserviceorder"}),
                              call(NS, {"-getdnsservers", "Wi-Fi"}),
                              call(NS, {"-setdnsservers", "Wi-Fi", "198.18.0.2", "192.168.1.1", "8.8.8.8"}),
                              call(MacSystemProxy::kDscacheutil, {"-flushcache"}),
                              call(MacSystemProxy::kKillall, {"-HUP", "mDNSResponder"})};
  EXPECT_EQ(runner.calls(), set);

  runner.clear();
  ASSERT_TRUE(runTask(driver.updateDns(true)));
  // There is no route lookup this time: the same driver goes straight to Wi-Fi, the service it
  // changed. It still reads the present servers before writing.
  const std::vector<Call> restored{
      call(NS, {"-getdnsservers", "Wi-Fi"}), call(NS, {"-setdnsservers", "Wi-Fi", "192.168.1.1", "8.8.8.8"}),
      call(MacSystemProxy::kDscacheutil, {"-flushcache"}), call(MacSystemProxy::kKillall, {"-HUP", "mDNSResponder"})};
  EXPECT_EQ(runner.calls(), restored);
  EXPECT_EQ(dns, (QStringList{"192.168.1.1", "8.8.8.8"}));
  expectNoShell();
}

TEST_F(MacDriverTest, RestoreAfterARestartDropsOnlyOurResolver) {
  dns = {"198.18.0.2"};
  ASSERT_TRUE(runTask(driver.updateDns(true)));
  EXPECT_EQ(callsOf("-setdnsservers")[0].arguments, (QStringList{"-setdnsservers", "Wi-Fi", "Empty"}));
}

TEST_F(MacDriverTest, DeniedChangeGoesThroughTheAdministratorPromptWithValuesAsArguments) {
  // Refuses the direct -setdnsservers alone. The prompt's own command line starts with a different
  // argument, so it falls through to mac() and succeeds.
  runner.setResponder([this](const Call& c) {
    if (c.arguments.value(0) == "-setdnsservers") return RecordingRunner::failure(14, "requires admin");
    return mac(c, &dns);
  });
  runTask(driver.updateDns(false));
  // Exactly one prompt may appear for one refused change, as each would ask the user for a
  // password.
  std::vector<Call> prompts;
  for (const auto& c : runner.calls())
    if (c.program == MacSystemProxy::kOsascript) prompts.push_back(c);
  ASSERT_EQ(prompts.size(), 1u);
  const QStringList& a = prompts[0].arguments;
  // indexOf looks for an argument equal to the whole path, so a script line that merely mentions
  // it does not match. From there on, the arguments must be the refused command word for word.
  const QStringList tail = a.mid(a.indexOf("/usr/sbin/networksetup"));
  EXPECT_EQ(tail, (QStringList{NS, "-setdnsservers", "Wi-Fi", "198.18.0.2", "192.168.1.1", "8.8.8.8"}));
  // The script's own lines never carry a value.
  for (const QString& line : a.mid(0, a.size() - tail.size()))
    EXPECT_FALSE(line.contains("Wi-Fi")) << line.toStdString();
}

TEST(BypassEntries, OnlyHostLikeEntriesReachTheTools) {
  EXPECT_EQ(safeBypassEntries({"localhost", " 127.0.0.1 ", "*.lan", "[::1]", "<local>", "192.168.0.0/16", "-x", "a;b",
                               "a b", "`id`", "", "x'y"}),
            (QStringList{"localhost", "127.0.0.1", "*.lan", "[::1]", "<local>", "192.168.0.0/16"}));
}

// Whether the address lies in one of the ranges ("a.b.c.d/n").
bool inRanges(const QStringList& ranges, const QString& address) {
  const auto value = [](const QString& a) {
    quint32 v = 0;
    for (const QString& g : a.split('.')) v = (v << 8) | g.toUInt();
    return v;
  };
  for (const QString& r : ranges) {
    // An entry without a slash, such as localhost, reads as zero bits and would match any address.
    // The table below therefore gives such entries no addresses to try.
    const int bits = r.section('/', 1).toInt();
    // Shifting a 32-bit value by 32 is undefined in C++, so zero bits gets its mask directly. For
    // /14 the shift is 18, which gives 0xFFFC0000.
    const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
    if ((value(r.section('/', 0, 0)) & mask) == (value(address) & mask)) return true;
  }
  return false;
}

// A star after digits stands for exactly one more digit in that group, capped at 255. 172.2* is
// 172.20 to 172.29, not 172.2 or 172.200, and 10.25* is 10.250 to 10.255. A star in a group of its
// own covers the whole group.
TEST(BypassEntries, PrefixPatternsBecomeTheRangesTheyStandFor) {
  struct Case {
    QString entry;
    QStringList ranges;
    QStringList inside, outside;
  };
  // The ranges are the fewest aligned blocks that cover the span. For 20 to 29 these are 20-23
  // (/14), 24-27 (/14) and 28-29 (/15); for 250 to 255 they are 250-251 (/15) and 252-255 (/14).
  const Case cases[] = {
      {"172.2*",
       {"172.20.0.0/14", "172.24.0.0/14", "172.28.0.0/15"},
       {"172.20.0.1", "172.25.3.4", "172.29.255.255"},
       {"172.2.1.1", "172.19.0.1", "172.30.0.1", "172.200.1.1", "172.255.0.1"}},
      {"127.*", {"127.0.0.0/8"}, {"127.0.0.1", "127.255.1.2"}, {"128.0.0.1", "12.7.0.1"}},
      {"172.16.*", {"172.16.0.0/16"}, {"172.16.9.9"}, {"172.17.0.1", "172.1.6.1"}},
      {"192.168.1.*", {"192.168.1.0/24"}, {"192.168.1.77"}, {"192.168.10.1"}},
      {"192.168.1.2*",
       {"192.168.1.20/30", "192.168.1.24/30", "192.168.1.28/31"},
       {"192.168.1.20", "192.168.1.29"},
       {"192.168.1.2", "192.168.1.30", "192.168.1.200"}},
      {"10.25*", {"10.250.0.0/15", "10.252.0.0/14"}, {"10.250.0.1", "10.255.255.255"}, {"10.25.0.1", "10.249.0.1"}},
      // No group of that form exists: the entry matches nothing.
      {"10.26*", {}, {}, {"10.26.0.1", "10.0.0.1"}},
      // Not a prefix pattern: kept as written.
      {"localhost", {"localhost"}, {}, {}},
      {"*.local", {"*.local"}, {}, {}},
      {"10.0.0.0/8", {"10.0.0.0/8"}, {}, {}},
      {"300.*", {"300.*"}, {}, {}},
      {"10.1.2.3", {"10.1.2.3"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    // The result is checked twice: by its exact text, which fixes the order and the block sizes,
    // and by addresses just inside and outside the span, which would expose a wrong expectation in
    // the table itself.
    const QStringList ranges = bypassAsRanges(c.entry);
    EXPECT_EQ(ranges, c.ranges);
    for (const QString& a : c.inside) EXPECT_TRUE(inRanges(ranges, a)) << a.toStdString();
    for (const QString& a : c.outside) EXPECT_FALSE(inRanges(ranges, a)) << a.toStdString();
  }
}

// GSettings as gsettings shows and takes it: each key's value in its text form.
class GnomeSettings {
 public:
  // Starts as a user's working manual proxy, with different ports for http and https and an empty
  // socks host, so a restore that mixed up keys or skipped empty values would show. Texts carry
  // quotes, numbers do not.
  GnomeSettings() {
    values = {{"org.gnome.system.proxy mode", "'manual'"},
              {"org.gnome.system.proxy autoconfig-url", "''"},
              {"org.gnome.system.proxy ignore-hosts", "['localhost', 'intranet.corp.example']"},
              {"org.gnome.system.proxy.http host", "'corp-proxy.example'"},
              {"org.gnome.system.proxy.http port", "3128"},
              {"org.gnome.system.proxy.https host", "'corp-proxy.example'"},
              {"org.gnome.system.proxy.https port", "3129"},
              {"org.gnome.system.proxy.socks host", "''"},
              {"org.gnome.system.proxy.socks port", "0"}};
  }
  // Takes "get schema key" and "set schema key value". A key that is not in the map fails for
  // both, so a set can never add one, and comparing the whole map with an earlier copy is a full
  // check.
  CommandResult operator()(const Call& c) {
    if (c.program != GnomeSystemProxy::kGsettings || c.arguments.size() < 3) return RecordingRunner::failure();
    const QString key = c.arguments[1] + ' ' + c.arguments[2];
    if (!values.contains(key)) return RecordingRunner::failure(1, "No such key");
    if (c.arguments[0] == "get") return RecordingRunner::success(values[key] + '\n');
    if (c.arguments[0] != "set" || c.arguments.size() != 4) return RecordingRunner::failure();
    // A bare word where a text is expected is taken as it is, as gsettings does.
    const QString v = c.arguments[3];
    // Whether a key holds text is told from its present value: mode set to none is stored as
    // 'none', while a port such as 7892 or a list in brackets is stored unchanged. An empty text
    // still starts with a quote, so it counts too.
    values[key] = values[key].startsWith('\'') && !v.startsWith('\'') ? "'" + v + "'" : v;
    return RecordingRunner::success();
  }
  // Open to the tests, which seed it, copy it before a connect and compare it afterwards.
  QMap<QString, QString> values;
};

// The list ends up as one text in brackets with each entry quoted, and one pattern may give
// several entries. The mode was 'manual' from the start, so it is the socks port, at first 0, that
// shows the write took place.
TEST(GnomeDriver, WritesRangesForPrefixPatterns) {
  GnomeSettings settings;
  RecordingRunner runner([&](const Call& c) { return settings(c); });
  GnomeSystemProxy driver(runner);
  ASSERT_TRUE(runTask(driver.setProxy(7892, {"localhost", "172.2*", "10.*", "a b"})));
  EXPECT_EQ(settings.values["org.gnome.system.proxy ignore-hosts"],
            "['localhost', '172.20.0.0/14', '172.24.0.0/14', '172.28.0.0/15', '10.0.0.0/8']");
  EXPECT_EQ(settings.values["org.gnome.system.proxy mode"], "'manual'");
  EXPECT_EQ(settings.values["org.gnome.system.proxy.socks port"], "7892");
}

// Joins the manager, the GNOME driver and the marker over a simulated GSettings, so that tests can
// compare the user's settings before and after a connect.
class GnomeManagerTest : public ::testing::Test {
 protected:
  // The members are built in the order they are declared: `dir` must exist before markerPath() is
  // used, and the runner before the driver that works through it. They are torn down in reverse,
  // so the folder goes last.
  GnomeManagerTest()
      : runner([this](const Call& c) { return settings(c); }),
        driver(runner),
        manager(driver, SystemProxyMarker(markerPath())) {}
  QString markerPath() const { return dir.path() + "/" + SystemProxyMarker::kFileName; }
  // The saved settings lie beside the marker, in the same folder, so a process given only the
  // marker's path can find them.
  QString savedPath() const { return dir.path() + "/" + SystemProxyMarker::kSavedFileName; }
  QTemporaryDir dir;
  GnomeSettings settings;
  RecordingRunner runner;
  GnomeSystemProxy driver;
  ProxyManager manager;
};

// The state's fields are, in order, whether the engine is started, whether the system proxy is
// wanted, the bypass list and the port. Both flags have to be true for the proxy to be set.
TEST_F(GnomeManagerTest, ClearingPutsBackExactlyWhatTheUserHad) {
  const auto before = settings.values;
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {"localhost"}, 7892})));
  ASSERT_EQ(settings.values["org.gnome.system.proxy.http host"], "'127.0.0.1'");
  // Kept for the owner alone while the proxy is ours; set again (the guard) keeps the first.
  EXPECT_EQ(QFile::permissions(savedPath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {"localhost"}, 7893})));
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{false, true, {"localhost"}, 7893})));
  EXPECT_EQ(settings.values, before);
  EXPECT_FALSE(QFile::exists(markerPath()));
  EXPECT_FALSE(QFile::exists(savedPath()));

  // A proxy the user set afterwards is what the next connect saves.
  settings.values["org.gnome.system.proxy mode"] = "'auto'";
  // The first disconnect deleted the saved file, so the next connect has to read the settings
  // afresh. Had the old copy survived, the quit would bring back the corporate proxy over the
  // user's newer choice.
  settings.values["org.gnome.system.proxy autoconfig-url"] = "'http://wpad.corp.example/proxy.pac'";
  const auto changed = settings.values;
  runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
  runTask(manager.stopProxyAndFlushDns());
  EXPECT_EQ(settings.values, changed);
}

TEST_F(GnomeManagerTest, TheStartAfterAKillPutsBackTheUserSettings) {
  const auto before = settings.values;
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {}, 7892})));
  // The run dies; the next process knows only the files beside the marker.
  GnomeSystemProxy nextDriver(runner);
  // Shares the runner, and so the simulated settings, with the first manager but none of its
  // memory. The fixture's manager takes no further part, which stands for the killed process.
  ProxyManager next(nextDriver, SystemProxyMarker(markerPath()));
  EXPECT_TRUE(runTask(next.recoverStaleMarker()));
  EXPECT_EQ(settings.values, before);
  EXPECT_FALSE(QFile::exists(markerPath()));
  EXPECT_FALSE(QFile::exists(savedPath()));
}

// The saved file may be missing, cut short, or valid JSON that lacks most of the keys. In each
// case recovery still counts as done, so the marker and the saved file are both removed.
TEST_F(GnomeManagerTest, UnreadableSavedSettingsFallBackToTurningTheProxyOff) {
  struct Case {
    const char* name;
    QByteArray saved;  // empty: no file
  };
  const Case cases[] = {{"no file", {}},
                        {"damaged", "{\"gsettings\": {\"org.gnome"},
                        {"a key missing", R"({"gsettings": {"org.gnome.system.proxy mode": "'manual'"}})"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from the user's corporate proxy again, as the case before left the mode at
    // 'none'.
    settings = GnomeSettings();
    // Writes the marker by hand, without a connect, so nothing is saved beside it unless the case
    // supplies the bytes.
    SystemProxyMarker(markerPath()).write();
    if (!c.saved.isEmpty()) {
      // The file closes, and so reaches the disk, when this block ends, which is before the
      // recovering manager reads it.
      QFile f(savedPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.saved);
    }
    GnomeSystemProxy nextDriver(runner);
    ProxyManager next(nextDriver, SystemProxyMarker(markerPath()));
    EXPECT_TRUE(runTask(next.recoverStaleMarker()));
    // Nothing is guessed at, but the proxy does not stay pointing at a dead port.
    EXPECT_EQ(settings.values["org.gnome.system.proxy mode"], "'none'");
    // The host is left as found: turning off touches the mode, and a partly readable save is not
    // applied in part.
    EXPECT_EQ(settings.values["org.gnome.system.proxy.http host"], "'corp-proxy.example'");
    EXPECT_FALSE(QFile::exists(markerPath()));
    EXPECT_FALSE(QFile::exists(savedPath()));
  }
}

// A Mac's proxy settings as networksetup shows and takes them. Writing a server
// turns that proxy on, and writing the automatic configuration address turns it on,
// as the tool does.
struct MacProxySetting {
  bool enabled = false;
  QString server;
  int port = 0;
  // Lets the tests compare a whole setting at once, the leftover server and port of a switched-off
  // proxy included.
  bool operator==(const MacProxySetting&) const = default;
};

struct MacServiceSetting {
  // The tests fill this struct by position, as in kOfficeWifi, so the order of the fields must not
  // change. The order web, secure web, socks is also the one the driver writes them in.
  MacProxySetting web, secureWeb, socks;
  QStringList bypass;
  QString autoProxyUrl;
  bool autoProxyEnabled = false;
  bool operator==(const MacServiceSetting&) const = default;
};

// Unlike mac(), this keeps the proxy state of each service, so a test can look at where the
// settings end up as well as at the commands that led there.
class MacSettings {
 public:
  CommandResult operator()(const Call& c) {
    const QStringList& a = c.arguments;
    // The route and the DNS servers as on the Mac above.
    if (c.program != NS || a.value(0) == "-listnetworkserviceorder" || a.value(0).endsWith("dnsservers"))
      return mac(c, &dns);
    // Has to come before the check on the service name, because the listing carries no second
    // argument and would be refused there.
    if (a == QStringList{"-listallnetworkservices"}) {
      QString out = "An asterisk (*) denotes that a network service is disabled.\n*Bluetooth PAN\n";
      for (const QString& s : services) out += s + '\n';
      return RecordingRunner::success(out);
    }
    const QString option = a.value(0);
    if (!option.startsWith("-get") && !option.startsWith("-set")) return RecordingRunner::failure();
    // A service must be in `values` as well as in `services`; one that is merely listed gets the
    // tool's error on its first command. Tests that add a service therefore fill both.
    if (a.size() < 2 || !values.contains(a[1]))
      return RecordingRunner::failure(
          4, a.value(1) + " is not a recognized network service.\n** Error: The parameters were not valid.\n");
    MacServiceSetting& s = values[a[1]];
    // An empty list is answered with a sentence, as for DNS, so the driver has to tell it from a
    // real domain when it saves.
    if (option == "-getproxybypassdomains")
      return RecordingRunner::success(s.bypass.isEmpty() ? "There aren't any bypass domains set on " + a[1] + ".\n"
                                                         : s.bypass.join('\n') + '\n');
    if (option == "-setproxybypassdomains") {
      s.bypass = a.mid(2) == QStringList{"Empty"} ? QStringList{} : a.mid(2);
      return RecordingRunner::success();
    }
    // With no address the answer reads "URL: (null)" and "Enabled: No", and (null) must not be
    // saved as if it were an address.
    if (option == "-getautoproxyurl")
      return RecordingRunner::success(
          QString("URL: %1\nEnabled: %2\n")
              .arg(s.autoProxyUrl.isEmpty() ? "(null)" : s.autoProxyUrl, s.autoProxyEnabled ? "Yes" : "No"));
    // Since this also switches automatic configuration on, restoring an address the user had kept
    // while off takes a second command, -setautoproxystate off, after it.
    if (option == "-setautoproxyurl" && a.size() == 3) {
      s.autoProxyUrl = a[2];
      s.autoProxyEnabled = true;
      return RecordingRunner::success();
    }
    if (option == "-setautoproxystate" && a.size() == 3) {
      s.autoProxyEnabled = a[2] == "on";
      return RecordingRunner::success();
    }
    const std::pair<const char*, MacProxySetting*> kinds[] = {
        {"webproxy", &s.web}, {"securewebproxy", &s.secureWeb}, {"socksfirewallproxy", &s.socks}};
    // The names are compared whole, so -setwebproxy, -setsecurewebproxy and -setwebproxystate
    // cannot be taken for one another even though they share parts.
    for (const auto& [name, p] : kinds) {
      if (option == QString("-get") + name)
        return RecordingRunner::success(QString("Enabled: %1\nServer: %2\nPort: %3\nAuthenticated Proxy Enabled: 0\n")
                                            .arg(p->enabled ? "Yes" : "No", p->server)
                                            .arg(p->port));
      // Four arguments are the option, service, host and port. The proxy is switched on whatever
      // it was before, which is why a restore has to write the state after the server and not
      // ahead of it.
      if (option == QString("-set") + name && a.size() == 4) {
        *p = MacProxySetting{true, a[2], a[3].toInt()};
        return RecordingRunner::success();
      }
      if (option == QString("-set") + name + "state" && a.size() == 3) {
        p->enabled = a[2] == "on";
        return RecordingRunner::success();
      }
    }
    // Reached by an unknown option or a wrong number of arguments, so a malformed command fails as
    // a command and not silently.
    return RecordingRunner::failure(4, "** Error: The parameters were not valid.\n");
  }
  QStringList services{"Wi-Fi"};  // the enabled ones, in order
  QStringList dns{"192.168.1.1"};
  QMap<QString, MacServiceSetting> values{{"Wi-Fi", {}}};
};

// Mixes the cases a restore must tell apart: two proxies that are on, one that is off but has a
// server, and an automatic configuration address kept while off.
const MacServiceSetting kOfficeWifi{{true, "corp-proxy.example", 3128},   {true, "corp-proxy.example", 3129},
                                    {false, "socks.example", 1080},       {"*.local", "169.254/16"},
                                    "http://wpad.corp.example/proxy.pac", false};

// Tests saveProxy and restoreProxy on the driver alone, with settings that really change between
// the two.
class MacSavedProxyTest : public ::testing::Test {
 protected:
  MacSavedProxyTest() : runner([this](const Call& c) { return settings(c); }), driver(runner, "198.18.0.2") {}
  // Puts the networksetup path in front of each argument list, so that expected sequences show
  // just the arguments.
  std::vector<Call> nsCalls(const std::vector<QStringList>& args) {
    std::vector<Call> out;
    for (const QStringList& a : args) out.push_back(call(NS, a));
    return out;
  }
  MacSettings settings;
  RecordingRunner runner;
  MacSystemProxy driver;
};

// Each case saves the user's settings, lets ours overwrite them, restores, and then checks both
// the commands and the final state.
TEST_F(MacSavedProxyTest, RestoreWritesBackEachSavedState) {
  const QString pac = "http://wpad.corp.example/proxy.pac";
  struct Case {
    const char* name;
    MacServiceSetting user;
    std::vector<QStringList> restore;  // after the listing of services
  };
  // A proxy with a server gets two commands, the server and then the state; without one there is
  // nothing to write, so it is just switched off. The automatic configuration follows the same
  // rule with its address.
  const Case cases[] = {
      {"web and secure web on, several bypass domains",
       {{true, "corp-proxy.example", 3128},
        {true, "10.0.0.5", 8443},
        {},
        {"*.local", "169.254/16", "intranet"},
        {},
        false},
       {{"-setwebproxy", "Wi-Fi", "corp-proxy.example", "3128"},
        {"-setwebproxystate", "Wi-Fi", "on"},
        {"-setsecurewebproxy", "Wi-Fi", "10.0.0.5", "8443"},
        {"-setsecurewebproxystate", "Wi-Fi", "on"},
        {"-setsocksfirewallproxystate", "Wi-Fi", "off"},
        {"-setproxybypassdomains", "Wi-Fi", "*.local", "169.254/16", "intranet"},
        {"-setautoproxystate", "Wi-Fi", "off"}}},
      {"off with a leftover host, no bypass domains",
       {{}, {}, {false, "socks.example", 1080}, {}, {}, false},
       {{"-setwebproxystate", "Wi-Fi", "off"},
        {"-setsecurewebproxystate", "Wi-Fi", "off"},
        {"-setsocksfirewallproxy", "Wi-Fi", "socks.example", "1080"},
        {"-setsocksfirewallproxystate", "Wi-Fi", "off"},
        {"-setproxybypassdomains", "Wi-Fi", "Empty"},
        {"-setautoproxystate", "Wi-Fi", "off"}}},
      {"automatic configuration on",
       {{}, {}, {}, {"localhost"}, pac, true},
       {{"-setwebproxystate", "Wi-Fi", "off"},
        {"-setsecurewebproxystate", "Wi-Fi", "off"},
        {"-setsocksfirewallproxystate", "Wi-Fi", "off"},
        {"-setproxybypassdomains", "Wi-Fi", "localhost"},
        {"-setautoproxyurl", "Wi-Fi", pac},
        {"-setautoproxystate", "Wi-Fi", "on"}}},
      {"automatic configuration address kept while off",
       {{}, {}, {}, {}, pac, false},
       {{"-setwebproxystate", "Wi-Fi", "off"},
        {"-setsecurewebproxystate", "Wi-Fi", "off"},
        {"-setsocksfirewallproxystate", "Wi-Fi", "off"},
        {"-setproxybypassdomains", "Wi-Fi", "Empty"},
        {"-setautoproxyurl", "Wi-Fi", pac},
        {"-setautoproxystate", "Wi-Fi", "off"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.values["Wi-Fi"] = c.user;
    const std::optional<Json> saved = runTask(driver.saveProxy());
    ASSERT_TRUE(saved.has_value());
    // Overwrites the servers and the bypass list, so a restore that did nothing could not pass.
    ASSERT_TRUE(runTask(driver.setProxy(7892, {"localhost"})));
    runner.clear();
    ASSERT_TRUE(runTask(driver.restoreProxy(*saved)));
    std::vector<QStringList> expected{{"-listallnetworkservices"}};
    expected.insert(expected.end(), c.restore.begin(), c.restore.end());
    EXPECT_EQ(runner.calls(), nsCalls(expected));
    // What is on is the user's; a proxy that had no server keeps ours only while off.
    const MacServiceSetting now = settings.values["Wi-Fi"];
    // The pairs hold copies of the user's setting and the present one for each kind of proxy. The
    // switch has to match in all three; server and port are compared just where the user had a
    // server, since otherwise ours is left behind.
    for (const auto& [was, is] :
         {std::pair{c.user.web, now.web}, {c.user.secureWeb, now.secureWeb}, {c.user.socks, now.socks}}) {
      EXPECT_EQ(is.enabled, was.enabled);
      if (!was.server.isEmpty()) {
        EXPECT_EQ(is, was);
      }
    }
    EXPECT_EQ(now.bypass, c.user.bypass);
    EXPECT_EQ(now.autoProxyUrl, c.user.autoProxyUrl);
    EXPECT_EQ(now.autoProxyEnabled, c.user.autoProxyEnabled);
  }
}

// A save is complete or it is nothing. If one reading were skipped, a later restore would put back
// settings with a gap, so a single bad answer has to make saveProxy return no value.
TEST_F(MacSavedProxyTest, AReadingThatFailsOrIsNotUnderstoodSavesNothing) {
  settings.values["Wi-Fi"] = kOfficeWifi;
  struct Case {
    const char* option;
    CommandResult answer;
  };
  const QString invalid = "Wi-Fi is not a recognized network service.\n** Error: The parameters were not valid.\n";
  // The bad answers cover failed commands, error text with a zero status, values outside the
  // expected form, a server that would be read as an option, and output lacking a needed line.
  // Empty output is not the tool's way of saying there are no bypass domains, so that fails too.
  const Case cases[] = {
      {"-getwebproxy", RecordingRunner::failure(4, invalid)},
      {"-getsecurewebproxy", RecordingRunner::failure(1)},
      {"-getsocksfirewallproxy", RecordingRunner::success(invalid)},  // the tool's error with a zero status
      {"-getwebproxy", RecordingRunner::success("Enabled: Maybe\nServer: corp-proxy.example\nPort: 3128\n")},
      {"-getwebproxy", RecordingRunner::success("Enabled: Yes\nServer: corp-proxy.example\nPort: http\n")},
      {"-getwebproxy", RecordingRunner::success("Enabled: Yes\nServer: -x\nPort: 3128\n")},
      {"-getproxybypassdomains", RecordingRunner::failure(4, invalid)},
      {"-getproxybypassdomains", RecordingRunner::success(invalid)},
      {"-getproxybypassdomains", RecordingRunner::success("")},
      {"-getautoproxyurl", RecordingRunner::failure(1)},
      {"-getautoproxyurl", RecordingRunner::success("URL: http://wpad.corp.example/proxy.pac\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " answered " + c.answer.text().toStdString());
    // Replaces the answer to one option and leaves the rest to the simulated Mac, so the refusal
    // can only come from that reading.
    runner.setResponder(
        [&](const Call& call) { return call.arguments.value(0) == c.option ? c.answer : settings(call); });
    EXPECT_FALSE(runTask(driver.saveProxy()).has_value());
  }
}

// A saved object is checked in full before it is used. One wrong field discards all of it, and the
// driver falls back to the same commands as clearProxy.
TEST_F(MacSavedProxyTest, SavedSettingsNotUnderstoodTurnTheProxiesOff) {
  settings.values["Wi-Fi"] = kOfficeWifi;
  const std::optional<Json> good = runTask(driver.saveProxy());
  ASSERT_TRUE(good.has_value());
  // Edits a fresh copy of a real save, so each case differs from a valid one in a single field of
  // the Wi-Fi entry.
  const auto changed = [&](const std::function<void(Json&)>& change) {
    Json j = *good;
    change(j["networksetup"]["Wi-Fi"]);
    return j;
  };
  // The first case holds the form the GNOME driver saves. 70000 is above 65535, the highest port,
  // and a port given as text is refused even though "3128" would convert.
  const std::pair<const char*, Json> cases[] = {
      {"no services", Json{{"gsettings", Json::object()}}},
      {"services not an object", Json{{"networksetup", "Wi-Fi"}}},
      {"a proxy missing", changed([](Json& s) { s.erase("socks"); })},
      {"a port as text", changed([](Json& s) { s["web"]["port"] = "3128"; })},
      {"a port out of range", changed([](Json& s) { s["web"]["port"] = 70000; })},
      {"a server like an option", changed([](Json& s) { s["web"]["server"] = "-setdnsservers"; })},
      {"a bypass domain with a space", changed([](Json& s) { s["bypass"] = Json::array({"a b"}); })},
      {"an address that is not one", changed([](Json& s) { s["autoproxy"]["url"] = "-x"; })},
  };
  for (const auto& [name, saved] : cases) {
    SCOPED_TRACE(name);
    runner.clear();
    // True although nothing was put back: the proxies are off, which is enough for the caller to
    // treat the clear as done.
    EXPECT_TRUE(runTask(driver.restoreProxy(saved)));
    // The good fields are not written either: no server, bypass or automatic configuration command
    // may appear.
    EXPECT_EQ(runner.calls(), nsCalls({{"-listallnetworkservices"},
                                       {"-setwebproxystate", "Wi-Fi", "off"},
                                       {"-setsecurewebproxystate", "Wi-Fi", "off"},
                                       {"-setsocksfirewallproxystate", "Wi-Fi", "off"}}));
  }
}

// Adds the manager and its marker to the simulated Mac. The base class is built first, so the
// driver and runner exist when the manager is given them.
class MacManagerTest : public MacSavedProxyTest {
 protected:
  MacManagerTest() : manager(driver, SystemProxyMarker(markerPath())) {
    settings.services = {"Wi-Fi", "Ethernet"};
    // Ethernet starts with no proxy at all, beside the full Wi-Fi entry. The map sorts Ethernet
    // first, but the commands have to follow the order of `services`, where Wi-Fi leads.
    settings.values = {{"Wi-Fi", kOfficeWifi}, {"Ethernet", {}}};
  }
  QString markerPath() const { return dir.path() + "/" + SystemProxyMarker::kFileName; }
  QString savedPath() const { return dir.path() + "/" + SystemProxyMarker::kSavedFileName; }
  QTemporaryDir dir;
  ProxyManager manager;
};

TEST_F(MacManagerTest, ConnectThenDisconnectPutsBackTheUserSettings) {
  const auto before = settings.values;
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {"localhost"}, 7892})));
  ASSERT_EQ(settings.values["Wi-Fi"].web, (MacProxySetting{true, "127.0.0.1", 7892}));
  EXPECT_EQ(QFile::permissions(savedPath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  // Set again (the guard): the settings saved first are the ones that come back.
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {"localhost"}, 7893})));
  runner.clear();
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{false, true, {"localhost"}, 7893})));
  // The whole restore in one listing: Wi-Fi gets servers, states, bypass domains and address back,
  // and socks is written and then switched off. Ethernet had nothing saved but empty values, so it
  // gets the off states and an Empty bypass list.
  EXPECT_EQ(runner.calls(), nsCalls({{"-listallnetworkservices"},
                                     {"-setwebproxy", "Wi-Fi", "corp-proxy.example", "3128"},
                                     {"-setwebproxystate", "Wi-Fi", "on"},
                                     {"-setsecurewebproxy", "Wi-Fi", "corp-proxy.example", "3129"},
                                     {"-setsecurewebproxystate", "Wi-Fi", "on"},
                                     {"-setsocksfirewallproxy", "Wi-Fi", "socks.example", "1080"},
                                     {"-setsocksfirewallproxystate", "Wi-Fi", "off"},
                                     {"-setproxybypassdomains", "Wi-Fi", "*.local", "169.254/16"},
                                     {"-setautoproxyurl", "Wi-Fi", "http://wpad.corp.example/proxy.pac"},
                                     {"-setautoproxystate", "Wi-Fi", "off"},
                                     {"-setwebproxystate", "Ethernet", "off"},
                                     {"-setsecurewebproxystate", "Ethernet", "off"},
                                     {"-setsocksfirewallproxystate", "Ethernet", "off"},
                                     {"-setproxybypassdomains", "Ethernet", "Empty"},
                                     {"-setautoproxystate", "Ethernet", "off"}}));
  // Ethernet is not compared, because its switched-off proxies still carry our server.
  EXPECT_EQ(settings.values["Wi-Fi"], before["Wi-Fi"]);
  EXPECT_FALSE(QFile::exists(markerPath()));
  EXPECT_FALSE(QFile::exists(savedPath()));
}

TEST_F(MacManagerTest, TheStartAfterAKillPutsBackTheUserSettings) {
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {}, 7892})));
  // A service enabled while connected gets our proxy from the guard, with nothing of the user's saved.
  settings.services << "USB LAN";
  settings.values["USB LAN"] = {};
  // The same state again stands for the guard's next turn. It lists the services afresh and so
  // reaches USB LAN, while the saved file still knows just Wi-Fi and Ethernet.
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {}, 7892})));
  ASSERT_TRUE(settings.values["USB LAN"].web.enabled);
  // The run dies; the next process knows only the files beside the marker.
  MacSystemProxy nextDriver(runner, "198.18.0.2");
  ProxyManager next(nextDriver, SystemProxyMarker(markerPath()));
  EXPECT_TRUE(runTask(next.recoverStaleMarker()));
  EXPECT_EQ(settings.values["Wi-Fi"], kOfficeWifi);
  for (const QString& s : QStringList{"Ethernet", "USB LAN"}) {
    SCOPED_TRACE(s.toStdString());
    const MacServiceSetting& v = settings.values[s];
    // Just the switches are checked, as neither service had a server to write back over ours. For
    // USB LAN, off is the fallback, since no saved entry tells what it had.
    EXPECT_FALSE(v.web.enabled || v.secureWeb.enabled || v.socks.enabled);
  }
  EXPECT_FALSE(QFile::exists(markerPath()));
  EXPECT_FALSE(QFile::exists(savedPath()));
}

// Covers a stopped engine, a started one with the system proxy unwanted, and the quit. Reading the
// settings is allowed, changing them is not.
TEST_F(MacManagerTest, ARunThatNeverSetTheProxyRunsNoSetCommand) {
  const auto before = settings.values;
  for (const ProxyState& state : {ProxyState{false, true, {}, 7892}, ProxyState{true, false, {}, 7892}})
    runTask(manager.onProxyState(state));
  runTask(manager.stopProxyAndFlushDns());
  for (const auto& c : runner.calls())
    EXPECT_FALSE(c.arguments.value(0).startsWith("-set")) << c.arguments.join(' ').toStdString();
  EXPECT_EQ(settings.values, before);
}

// ---------------------------------------------------------------------------
// The proxy manager and its marker

class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest()
      : runner([this](const Call& c) {
          // The flags are taken inside the responder because the order matters: looking at the
          // file after the task has ended could not tell whether the marker came before the
          // command.
          if (c.arguments.value(0) == "-setwebproxy") markerAtSet = QFile::exists(markerPath());
          if (c.arguments.value(0) == "-setwebproxystate") {
            markerAtClear = QFile::exists(markerPath());
            // Fails the web proxy's off command alone, after the marker has been noted, so that a
            // test can make a clear go wrong halfway.
            if (failClear) return RecordingRunner::failure();
          }
          return mac(c, &dns);
        }),
        driver(runner, "198.18.0.2"),
        manager(driver, SystemProxyMarker(markerPath())) {}
  QString markerPath() const { return dir.path() + "/" + SystemProxyMarker::kFileName; }
  // Counts recorded calls by their option. mac() has two enabled services, so one pass over them
  // gives a count of 2.
  int count(const QString& option) {
    return int(std::count_if(runner.calls().begin(), runner.calls().end(),
                             [&](const Call& c) { return c.arguments.value(0) == option; }));
  }

  QTemporaryDir dir;
  QStringList dns{"192.168.1.1"};
  bool markerAtSet = false, markerAtClear = false, failClear = false;
  RecordingRunner runner;
  MacSystemProxy driver;
  ProxyManager manager;
};

// The marker is what tells a later start that the proxy is ours. Written after the set, or removed
// before the clear, it would leave a moment in which a killed run could strand the proxy
// unnoticed.
TEST_F(ManagerTest, MarkerIsWrittenBeforeSettingAndRemovedAfterClearing) {
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, true, {"localhost"}, 7892})));
  EXPECT_TRUE(markerAtSet);
  EXPECT_TRUE(QFile::exists(markerPath()));
  ASSERT_TRUE(runTask(manager.onProxyState(ProxyState{true, false, {}, 7892})));
  EXPECT_TRUE(markerAtClear);
  EXPECT_FALSE(QFile::exists(markerPath()));
}

// Only started together with wanted sets the proxy; the other three combinations take it back.
TEST_F(ManagerTest, ProxyStateDecidesSetOrClear) {
  struct Case {
    bool isStart, systemProxy;
    const char* expected;
  };
  // Each state after a set of ours: the proxy is set again or taken back.
  for (const Case& c : {Case{true, true, "-setwebproxy"}, Case{false, true, "-setwebproxystate"},
                        Case{true, false, "-setwebproxystate"}, Case{false, false, "-setwebproxystate"}}) {
    // Puts our proxy in place before each case, because a manager that has set nothing leaves the
    // settings alone and would issue no off command.
    runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
    runner.clear();
    runTask(manager.onProxyState(ProxyState{c.isStart, c.systemProxy, {}, 7892}));
    EXPECT_EQ(count(c.expected), 2) << c.isStart << c.systemProxy;
  }
}

// Switching the proxy off without having set it would disable one the user configured, so a
// clearing state has to be ignored until this run has made a set.
TEST_F(ManagerTest, AProxyThisRunDidNotSetIsNeverTouched) {
  // The states that clear, and the quit, on a run that never set a proxy.
  for (const ProxyState& state : {ProxyState{false, true, {}, 7892}, ProxyState{true, false, {}, 7892}})
    runTask(manager.onProxyState(state));
  runTask(manager.stopProxyAndFlushDns());
  for (const char* option :
       {"-setwebproxystate", "-setsecurewebproxystate", "-setsocksfirewallproxystate", "-setwebproxy"})
    EXPECT_EQ(count(option), 0) << option;
  EXPECT_FALSE(QFile::exists(markerPath()));

  // Once set and taken back, a later quit leaves the settings alone too.
  runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
  runTask(manager.onProxyState(ProxyState{false, true, {}, 7892}));
  runner.clear();
  runTask(manager.stopProxyAndFlushDns());
  EXPECT_EQ(count("-setwebproxystate"), 0);
}

// The proxy may still point at our port after a failed clear. The marker has to stay so that the
// next start tries again, and the caller is told by the false result.
TEST_F(ManagerTest, AFailedClearKeepsTheMarker) {
  runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
  failClear = true;
  EXPECT_FALSE(runTask(manager.onProxyState(ProxyState{false, true, {}, 7892})));
  EXPECT_TRUE(QFile::exists(markerPath()));
}

TEST_F(ManagerTest, StaleMarkerAtStartClearsTheProxyAndRestoresDns) {
  // Stands for a killed run that left its marker but no saved settings, so the proxies are
  // switched off and not restored.
  SystemProxyMarker(markerPath()).write();
  dns = {"198.18.0.2", "192.168.1.1"};
  EXPECT_TRUE(runTask(manager.recoverStaleMarker()));
  EXPECT_EQ(count("-setwebproxystate"), 2);
  EXPECT_EQ(count("-setsocksfirewallproxystate"), 2);
  EXPECT_GE(count("-flushcache"), 1);
  EXPECT_EQ(dns, QStringList{"192.168.1.1"});
  EXPECT_FALSE(QFile::exists(markerPath()));

  runner.clear();
  // The marker is gone after the first recovery, so a second one returns false and runs no command
  // at all, not even a listing.
  EXPECT_FALSE(runTask(manager.recoverStaleMarker()));
  EXPECT_TRUE(runner.calls().empty());
}

// On the virtual clock the interval is exact: nothing at 4999 ms, the first turn at 5000 ms and
// the next at 10000 ms, each writing to two services.
TEST_F(ManagerTest, GuardSetsTheProxyAgainEachInterval) {
  ScopedVirtualClock clock;
  manager.onGuardParams(ProxyGuardParams(7892, {}, 2));  // held to at least 5 s
  clock->advance(4999);
  EXPECT_EQ(count("-setwebproxy"), 0);
  clock->advance(1);
  // The timer starts a task that finishes through the event loop, so the test has to let the loop
  // run until both services are written.
  spinUntil([&] { return count("-setwebproxy") == 2; }, 2000);
  clock->advance(5000);
  spinUntil([&] { return count("-setwebproxy") == 4; }, 2000);
  EXPECT_EQ(count("-setwebproxy"), 4);
  // No parameters stops the guard. The 20000 ms that follow would have held four more turns, or
  // eight more writes, had it still been running.
  manager.onGuardParams(std::nullopt);
  clock->advance(20000);
  QCoreApplication::processEvents();
  EXPECT_EQ(count("-setwebproxy"), 4);
  EXPECT_FALSE(manager.guardActive());
}

// The cases share one manager and run in sequence: in, out, in, out. Each half of the pair is
// false once, and either is enough to take our resolver out. Adding it again must not double it or
// lose the user's server.
TEST_F(ManagerTest, AutoSystemDnsAddsOnlyWhenBothHold) {
  struct Case {
    std::pair<bool, bool> state;
    QStringList expected;
  };
  for (const Case& c : {Case{{true, true}, {"198.18.0.2", "192.168.1.1"}}, Case{{true, false}, {"192.168.1.1"}},
                        Case{{true, true}, {"198.18.0.2", "192.168.1.1"}}, Case{{false, true}, {"192.168.1.1"}}}) {
    runTask(manager.onAutoSystemDnsState(c.state));
    EXPECT_EQ(dns, c.expected);
  }
}

// The DNS change needs the marker just as the proxy does, even though no proxy was set in this
// run.
TEST_F(ManagerTest, OurResolverLeftByAKilledRunIsTakenOutAtTheNextStart) {
  // With TUN the resolver goes into the DNS servers; the run dies without a word.
  runTask(manager.onAutoSystemDnsState({true, true}));
  ASSERT_EQ(dns, (QStringList{"198.18.0.2", "192.168.1.1"}));
  EXPECT_TRUE(QFile::exists(markerPath()));

  // The next process knows nothing of what the first one saved.
  MacSystemProxy nextDriver(runner, "198.18.0.2");
  ProxyManager next(nextDriver, SystemProxyMarker(markerPath()));
  EXPECT_TRUE(runTask(next.recoverStaleMarker()));
  EXPECT_EQ(dns, QStringList{"192.168.1.1"});
  EXPECT_FALSE(QFile::exists(markerPath()));
}

// One marker file covers two changes. Removing it when the first is undone would leave the other
// unrecoverable after a kill, so it may go only with the last of them.
TEST_F(ManagerTest, TheMarkerStaysWhileEitherTheProxyOrOurResolverIsSet) {
  runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
  runTask(manager.onAutoSystemDnsState({true, true}));
  runTask(manager.onProxyState(ProxyState{false, true, {}, 7892}));
  EXPECT_TRUE(QFile::exists(markerPath()));
  runTask(manager.onAutoSystemDnsState({false, true}));
  EXPECT_FALSE(QFile::exists(markerPath()));

  // The other order, and the exit's restore.
  runTask(manager.onAutoSystemDnsState({true, true}));
  runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
  runTask(manager.onAutoSystemDnsState({false, true}));
  EXPECT_TRUE(QFile::exists(markerPath()));
  runTask(manager.onAutoSystemDnsState({true, true}));
  // Clears the proxy but leaves our resolver in the DNS servers, so the marker has to outlive this
  // step and goes with restoreDns below.
  runTask(manager.stopProxyAndFlushDns());
  EXPECT_TRUE(QFile::exists(markerPath()));
  runTask(manager.restoreDns());
  EXPECT_FALSE(QFile::exists(markerPath()));
  EXPECT_EQ(dns, QStringList{"192.168.1.1"});
}

// A termination signal has to take the same way out as a normal quit: both steps finish, and the
// quit callback runs last.
TEST_F(ManagerTest, SigtermClearsTheProxyBeforeTheProcessQuits) {
  runTask(manager.onProxyState(ProxyState{true, true, {}, 7892}));
  // Places our resolver in the list directly, not through the manager, so the exit has to take it
  // out by its address.
  dns = {"198.18.0.2", "192.168.1.1"};
  runner.clear();
  std::size_t callsAtQuit = 0;
  bool quit = false;
  // Notes the number of commands at the moment of quitting. If it still equals the total
  // afterwards, no command was started behind the quit.
  shell::ExitCoordinator coordinator([&] {
    callsAtQuit = runner.calls().size();
    quit = true;
  });
  // Four steps are expected in this order; the first and last are left empty, and the middle two
  // clear the proxy and restore the DNS servers.
  coordinator.setSteps(
      {{}, [this] { return manager.stopProxyAndFlushDns(); }, [this] { return manager.restoreDns(); }, {}});
  // Must come before the signal is raised: by default SIGTERM would end the test process on the
  // spot.
  shell::installExitSignalHandlers(coordinator);
  std::raise(SIGTERM);
  ASSERT_TRUE(spinUntil([&] { return quit; }, 5000));
  EXPECT_EQ(count("-setwebproxystate"), 2);
  EXPECT_EQ(callsAtQuit, runner.calls().size());
  EXPECT_FALSE(QFile::exists(markerPath()));
  EXPECT_EQ(dns, QStringList{"192.168.1.1"});
}

// ---------------------------------------------------------------------------
// Authorising the engine for TUN

class AuthorizeTest : public ::testing::Test {
 protected:
  // Writes a small file in place of the engine, so that its hash is real and can be computed in
  // the test. The file is closed on return, before anything hashes it.
  void SetUp() override {
    core = dir.path() + "/QorCore";
    QFile f(core);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("engine bytes");
  }
  // Runs one authorisation with chosen answers. The stat texts are "owner mode", the path in the
  // last argument tells the engine from its folder, and any other command, the prompt included,
  // succeeds.
  AuthorizeCode authorize(const QString& expected, const QString& coreStat, const QString& folderStat) {
    runner.setResponder([&](const Call& c) {
      if (c.program == CoreAuthorizer::kStat)
        return RecordingRunner::success(c.arguments.last() == core ? coreStat : folderStat);
      return RecordingRunner::success();
    });
    CoreAuthorizer a(runner, core, expected);
    return runTask(a.authorizeCore());
  }
  // True if an administrator prompt was run. The recorded calls build up across runs, so the
  // caller clears them before each case.
  bool elevated() const {
    return std::any_of(runner.calls().begin(), runner.calls().end(),
                       [](const Call& c) { return c.program == CoreAuthorizer::kOsascript; });
  }
  QTemporaryDir dir;
  QString core;
  RecordingRunner runner;
};

// The prompt may appear only when the hash matches and the folder belongs to root and is not
// writable by others. Otherwise the file could be swapped after the check, and the wrong one would
// be given root rights.
TEST_F(AuthorizeTest, Outcomes) {
  const QString good = CoreAuthorizer::fileSha256(core);
  struct Case {
    const char* name;
    QString expected, coreStat, folderStat;
    AuthorizeCode code;
    bool elevates;
  };
  // Modes are octal: 104755 is a regular file with the setuid bit and 755, and 40777 is a folder
  // anyone may write to. Owner 0 is root, 501 an ordinary user. The upper-case hash shows that
  // letter case does not matter.
  const Case cases[] = {
      {"already root and setuid", good, "0 104755", "0 40755", AuthorizeCode::none, false},
      {"hash mismatch", QString(64, 'a'), "501 100755", "0 40755", AuthorizeCode::error, false},
      {"no build hash", "", "501 100755", "0 40755", AuthorizeCode::error, false},
      {"folder not root's", good, "501 100755", "501 40755", AuthorizeCode::error, false},
      {"folder writable by others", good, "501 100755", "0 40777", AuthorizeCode::error, false},
      {"stat failed", good, "", "", AuthorizeCode::error, false},
      {"authorised", good.toUpper(), "501 100755", "0 40755", AuthorizeCode::success, true},
  };
  for (const Case& c : cases) {
    runner.clear();
    EXPECT_EQ(authorize(c.expected, c.coreStat, c.folderStat), c.code) << c.name;
    EXPECT_EQ(elevated(), c.elevates) << c.name;
  }
}

// The path travels as the last argument and is not pasted into the script, so quotes or spaces in
// a folder name cannot change what runs with administrator rights.
TEST_F(AuthorizeTest, ThePathIsAnArgumentOfTheFixedScript) {
  const QStringList args = CoreAuthorizer::elevationArguments(core);
  EXPECT_EQ(args.last(), core);
  for (const QString& a : args.mid(0, args.size() - 1)) EXPECT_FALSE(a.contains(core));
}

}  // namespace
