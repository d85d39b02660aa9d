// The one binding of the settings rows: every field writes only itself (checked on
// the whole joined Config), follows only itself, refuses what it cannot take, and is
// saved by the settings' debounced save into the preference file (on a virtual
// clock). The DNS reset, the port form, the excluded Wi-Fi model, and the system
// proxy's recorded argument lists as the network rows switch it.

#include <gtest/gtest.h>

#include <functional>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "actions/view_cells.h"
#include "actions/wifi_ssid.h"
#include "base/clock.h"
#include "engine/system/proxy_cells.h"
#include "engine/system/system_proxy.h"
#include "shell/global_state.h"
#include "shell/window_manager.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/config_save.h"
#include "state/cells/settings_cells.h"
#include "storage/preferences.h"
#include "support/async_test.h"
#include "views/excluded_wifi.h"
#include "views/port_form.h"
#include "view/setting_field.h"

namespace qor::views {
namespace {

using view::DnsReset;
using view::SettingField;
using view::TestUrlState;
using F = SettingField::Field;
using test::runTask;
using test::spinUntil;

QStringList strings(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* s : list) out << QString::fromUtf8(s);
  return out;
}
// The same texts in the type Config holds; strings() gives them in the type a row hands over.
std::vector<QString> vec(std::initializer_list<const char*> list) {
  std::vector<QString> out;
  for (const char* s : list) out.push_back(QString::fromUtf8(s));
  return out;
}

struct WriteCase {
  F field;
  QVariant value;
  // Makes by hand, on a copy of the starting Config, the one change the write should make.
  std::function<void(Config&)> expect;
};

std::vector<WriteCase> writeCases() {
  // "b.test" stands before "a.test" on purpose. The value read back is compared as a list, entry
  // by entry, so a binding that sorted the keys would fail.
  const QVariantList policy{QVariantMap{{"key", "b.test"}, {"value", "1.1.1.1"}},
                            QVariantMap{{"key", "a.test"}, {"value", "https://dns.test/q"}}};
  OrderedMap<QString> policyMap;
  policyMap.insert("b.test", "1.1.1.1");
  policyMap.insert("a.test", "https://dns.test/q");
  // Each value has to differ from the default, or the case proves nothing. Some values come in
  // another form than they are stored: "-5" and "45" are texts for numbers, and two switches stand
  // for engine choices. Texts are taken as typed, so the three blanks of the listen address stay.
  return {
      {F::OverrideDns, true, [](Config& c) { c.overrideDns = true; }},
      {F::DnsEnable, false, [](Config& c) { c.patchClashConfig.dns.enable = false; }},
      {F::DnsListen, "   ", [](Config& c) { c.patchClashConfig.dns.listen = "   "; }},
      {F::DnsUseHosts, false, [](Config& c) { c.patchClashConfig.dns.useHosts = false; }},
      {F::DnsUseSystemHosts, false, [](Config& c) { c.patchClashConfig.dns.useSystemHosts = false; }},
      {F::DnsIpv6, false, [](Config& c) { c.patchClashConfig.dns.ipv6 = false; }},
      {F::DnsRespectRules, true, [](Config& c) { c.patchClashConfig.dns.respectRules = true; }},
      {F::DnsPreferH3, true, [](Config& c) { c.patchClashConfig.dns.preferH3 = true; }},
      {F::DnsMode, "redirHost", [](Config& c) { c.patchClashConfig.dns.enhancedMode = DnsMode::redirHost; }},
      {F::DnsFakeIpRange, "10.0.0.0/8", [](Config& c) { c.patchClashConfig.dns.fakeIpRange = "10.0.0.0/8"; }},
      {F::DnsFakeIpFilter, strings({"*.lan"}), [](Config& c) { c.patchClashConfig.dns.fakeIpFilter = vec({"*.lan"}); }},
      {F::DnsDefaultNameserver, strings({"9.9.9.9", "1.1.1.1"}),
       [](Config& c) {
         c.patchClashConfig.dns.defaultNameserver = vec({"9.9.9.9", "1.1.1.1"});
       }},
      {F::DnsNameserverPolicy, policy, [policyMap](Config& c) { c.patchClashConfig.dns.nameserverPolicy = policyMap; }},
      {F::DnsNameserver, strings({"tls://1.1.1.1"}),
       [](Config& c) { c.patchClashConfig.dns.nameserver = vec({"tls://1.1.1.1"}); }},
      {F::DnsFallback, QStringList{}, [](Config& c) { c.patchClashConfig.dns.fallback = {}; }},
      {F::DnsProxyServerNameserver, strings({"x"}),
       [](Config& c) { c.patchClashConfig.dns.proxyServerNameserver = vec({"x"}); }},
      {F::FallbackGeoip, false, [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geoip = false; }},
      {F::FallbackGeoipCode, "US", [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geoipCode = "US"; }},
      {F::FallbackGeosite, strings({"gfw"}),
       [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geosite = vec({"gfw"}); }},
      {F::FallbackIpcidr, QStringList{}, [](Config& c) { c.patchClashConfig.dns.fallbackFilter.ipcidr = {}; }},
      {F::FallbackDomain, strings({"+.a.test"}),
       [](Config& c) { c.patchClashConfig.dns.fallbackFilter.domain = vec({"+.a.test"}); }},
      {F::GlobalUa, "agent/1", [](Config& c) { c.patchClashConfig.globalUa = QString("agent/1"); }},
      {F::KeepAliveInterval, "-5", [](Config& c) { c.patchClashConfig.keepAliveInterval = -5; }},
      {F::TestUrl, "ftp://probe.test", [](Config& c) { c.appSettingProps.testUrl = "ftp://probe.test"; }},
      {F::MixedPort, 7000, [](Config& c) { c.patchClashConfig.mixedPort = 7000; }},
      {F::Hosts, QVariantList{QVariantMap{{"key", "nas.lan"}, {"value", "10.0.0.2"}}},
       [](Config& c) { c.patchClashConfig.hosts.insert("nas.lan", "10.0.0.2"); }},
      {F::Ipv6, false, [](Config& c) { c.patchClashConfig.ipv6 = false; }},
      {F::AllowLan, true, [](Config& c) { c.patchClashConfig.allowLan = true; }},
      {F::UnifiedDelay, false, [](Config& c) { c.patchClashConfig.unifiedDelay = false; }},
      {F::AppendSystemDns, true, [](Config& c) { c.networkProps.appendSystemDns = true; }},
      {F::FindProcess, false, [](Config& c) { c.patchClashConfig.findProcessMode = FindProcessMode::off; }},
      {F::TcpConcurrent, false, [](Config& c) { c.patchClashConfig.tcpConcurrent = false; }},
      {F::GeodataLowMemory, false, [](Config& c) { c.patchClashConfig.geodataLoader = GeodataLoader::standard; }},
      {F::SystemProxy, false, [](Config& c) { c.networkProps.systemProxy = false; }},
      {F::ProxyGuard, true, [](Config& c) { c.networkProps.enableProxyGuard = true; }},
      {F::ProxyGuardInterval, "45", [](Config& c) { c.networkProps.proxyGuardDuration = 45; }},
      {F::BypassDomain, strings({"*.corp", "localhost"}),
       [](Config& c) {
         c.networkProps.bypassDomain = vec({"*.corp", "localhost"});
       }},
      {F::Tun, true, [](Config& c) { c.patchClashConfig.tun.enable = true; }},
      {F::AutoSetSystemDns, false, [](Config& c) { c.networkProps.autoSetSystemDns = false; }},
      {F::TunStack, "gvisor", [](Config& c) { c.patchClashConfig.tun.stack = TunStack::gvisor; }},
      {F::VpnEnable, false, [](Config& c) { c.vpnProps.enable = false; }},
      {F::VpnSystemProxy, false, [](Config& c) { c.vpnProps.systemProxy = false; }},
      {F::MinimizeOnExit, false, [](Config& c) { c.appSettingProps.minimizeOnExit = false; }},
      {F::AutoLaunch, true, [](Config& c) { c.appSettingProps.autoLaunch = true; }},
      {F::SilentLaunch, true, [](Config& c) { c.appSettingProps.silentLaunch = true; }},
      {F::AutoRun, true, [](Config& c) { c.appSettingProps.autoRun = true; }},
      {F::CloseConnections, false, [](Config& c) { c.appSettingProps.closeConnections = false; }},
      {F::OnlyStatisticsProxy, true, [](Config& c) { c.appSettingProps.onlyStatisticsProxy = true; }},
      {F::AutoCheckUpdate, false, [](Config& c) { c.appSettingProps.autoCheckUpdate = false; }},
      {F::AllowInsecureCertificate, true, [](Config& c) { c.appSettingProps.allowInsecureCertificate = true; }},
  };
}

TEST(SettingFields, EachWritesOnlyItsOwnFieldAndReadsItBack) {
  const auto cases = writeCases();
  // Every field of the binding is in the table.
  ASSERT_EQ(cases.size(), std::size_t(F::AllowInsecureCertificate));
  for (const auto& w : cases) {
    // A fresh container for each case, so that every write starts from the defaults and no earlier
    // case can hide a change.
    state::Container c;
    SettingField field(w.field, &c);
    // The comparison covers the whole Config. A write that also touched a neighbouring field would
    // make it unequal, even if its own field were right.
    Config expected = c.read(state::configProvider);
    w.expect(expected);
    // Without this, a case equal to the default would pass with a write() that does nothing.
    ASSERT_NE(expected, c.read(state::configProvider)) << int(w.field) << ": the case changes nothing";
    EXPECT_TRUE(field.write(w.value)) << int(w.field);
    EXPECT_EQ(c.read(state::configProvider), expected) << int(w.field);
    // What the row shows is what it wrote (numbers from their texts).
    const QVariant shown = field.value();
    // A number typed as text comes back as an integer, so "45" is compared as 45. Lists are
    // compared as string lists, and the other values directly.
    if (w.value.typeId() == QMetaType::QString && shown.typeId() == QMetaType::Int)
      EXPECT_EQ(shown.toInt(), w.value.toString().toInt()) << int(w.field);
    else if (w.value.typeId() == QMetaType::QStringList)
      EXPECT_EQ(shown.toStringList(), w.value.toStringList()) << int(w.field);
    else
      EXPECT_EQ(shown, w.value) << int(w.field);
  }
}

TEST(SettingFields, ARowHearsOnlyOfItsOwnField) {
  state::Container c;
  SettingField listen(F::DnsListen, &c);
  SettingField guard(F::ProxyGuard, &c);
  // Each spied field shares its section with a field written below: DnsListen with the fake-IP
  // range, ProxyGuard with the bypass list. The section changes, yet the spied values do not, so
  // no signal may come.
  QSignalSpy listenSpy(&listen, &SettingField::valueChanged);
  QSignalSpy guardSpy(&guard, &SettingField::valueChanged);
  SettingField(F::DnsFakeIpRange, &c).write(QStringLiteral("10.1.0.0/16"));
  SettingField(F::BypassDomain, &c).write(strings({"a.test"}));
  EXPECT_EQ(listenSpy.count(), 0);
  EXPECT_EQ(guardSpy.count(), 0);
  listen.write(QStringLiteral("127.0.0.1:53"));
  // A change made elsewhere (the campus mode, another page) shows at once.
  c.update(state::networkSettingProvider, [](NetworkProps p) {
    // Changes the setting in the container and bypasses the field object, which must still send
    // its one signal and show the new value.
    p.enableProxyGuard = true;
    return p;
  });
  EXPECT_EQ(listenSpy.count(), 1);
  EXPECT_EQ(guardSpy.count(), 1);
  EXPECT_EQ(guard.value(), QVariant(true));
}

TEST(SettingFields, ValuesAFieldCannotTakeWriteNothing) {
  state::Container c;
  const Config before = c.read(state::configProvider);
  // The reasons differ: no number, an empty text for a port, a number for a text, an unknown name,
  // a text for a switch, and a host entry without a key. "fake-ip" is refused because the name
  // used here is "fakeIp".
  const std::vector<std::pair<F, QVariant>> refused{
      {F::KeepAliveInterval, "abc"},
      {F::MixedPort, ""},
      {F::DnsListen, 5},
      {F::TunStack, "fast"},
      {F::DnsMode, "fake-ip"},
      {F::Tun, "yes"},
      {F::Hosts, QVariantList{QVariantMap{{"value", "1.2.3.4"}}}},
  };
  for (const auto& [f, v] : refused) EXPECT_FALSE(SettingField(f, &c).write(v)) << int(f);
  // One comparison after the loop is enough, since the cases share a container and any stored
  // value would still show.
  EXPECT_EQ(c.read(state::configProvider), before);
  EXPECT_FALSE(SettingField(F::None, &c).write(true));
}

TEST(SettingFields, TheGuardIntervalStaysWithinItsLimits) {
  state::Container c;
  SettingField interval(F::ProxyGuardInterval, &c);
  // Numbers outside 5 to 600 are not refused but moved to the nearest limit: "4" is stored as 5
  // and "601" as 600, while both limits themselves are kept.
  for (const auto& [text, stored] :
       std::vector<std::pair<QString, int>>{{"4", 5}, {"5", 5}, {"600", 600}, {"601", 600}}) {
    interval.write(text);
    EXPECT_EQ(c.read(state::networkSettingProvider).proxyGuardDuration, stored) << text.toStdString();
  }
}

TEST(SettingFields, TheSwitchesOfTwoEngineChoicesAndTheOptionsOfTheStack) {
  state::Container c;
  SettingField find(F::FindProcess, &c), loader(F::GeodataLowMemory, &c), stack(F::TunStack, &c), mode(F::DnsMode, &c);
  EXPECT_EQ(find.value(), QVariant(true));    // always
  EXPECT_EQ(loader.value(), QVariant(true));  // memconservative
  // Each switch maps two engine values onto on and off: always becomes off, and memconservative
  // becomes standard.
  find.toggle();
  loader.toggle();
  EXPECT_EQ(c.read(state::patchClashConfigProvider).findProcessMode, FindProcessMode::off);
  EXPECT_EQ(c.read(state::patchClashConfigProvider).geodataLoader, GeodataLoader::standard);
  // The order is checked too, because it is the order in which the choices are offered. The names
  // are the texts that write() takes.
  EXPECT_EQ(stack.choices(), strings({"gvisor", "system", "mixed"}));
  EXPECT_EQ(stack.value(), QVariant("mixed"));
  EXPECT_EQ(mode.choices(), strings({"normal", "fakeIp", "redirHost", "hosts"}));
  EXPECT_EQ(mode.value(), QVariant("fakeIp"));
}

// The settings as the application saves them: a preference file, the debounced save.
struct SavedSettings {
  SavedSettings()
      : prefs(dir.path() + QStringLiteral("/shared_preferences.json")),
        store(container,
              [this](Config config) -> QCoro::Task<bool> {
                // Counts the calls of the save, which lets a test tell one combined save from
                // several.
                ++saves;
                co_return co_await prefs.saveConfig(std::move(config));
              }),
        manager(container, store) {
    // Marks the starting configuration as already saved, so a configuration equal to it gives the
    // store nothing to write.
    store.setLastSaved(container.read(state::configProvider));
  }
  Json savedConfig() {
    // Reads back through the same Preferences object. Without a stored configuration the result is
    // an empty Json.
    const auto map = runTask(prefs.getConfigMap());
    return map ? *map : Json();
  }
  // Members are built in this order whatever the constructor lists: the clock before the store
  // that is timed by it, the directory before the path made from it, and the container before the
  // store and manager that use it.
  ScopedVirtualClock clock;
  QTemporaryDir dir;
  Preferences prefs;
  state::Container container;
  int saves = 0;
  state::StoreAction store;
  state::AppStateManager manager;
};

TEST(SettingFields, AWriteIsSavedOnceAfterSixHundredMillisecondsAndAnEqualOneNotAtAll) {
  SavedSettings s;
  SettingField bypass(F::BypassDomain, &s.container);
  SettingField listen(F::DnsListen, &s.container);
  bypass.write(strings({"*.corp", "10.*"}));
  listen.write(QStringLiteral("0.0.0.0:53"));
  // Both writes happen at the same virtual moment. At 599 ms nothing is saved; the next
  // millisecond brings one save that holds both changes.
  s.clock->advance(599);
  EXPECT_EQ(s.saves, 0);
  s.clock->advance(1);
  // The debounce runs on the virtual clock, but the save itself is asynchronous work. It needs
  // real waiting, here up to 3000 ms.
  ASSERT_TRUE(spinUntil([&] { return s.saves == 1; }, 3000));
  const Json saved = s.savedConfig();
  EXPECT_EQ(saved["networkProps"]["bypassDomain"], Json::parse(R"(["*.corp", "10.*"])"));
  EXPECT_EQ(saved["patchClashConfig"]["dns"]["listen"], "0.0.0.0:53");
  // The saved list reads back as the row's list.
  EXPECT_EQ(Config::realFromJson(saved).networkProps.bypassDomain, vec({"*.corp", "10.*"}));

  // An editor closed without changes hands back the same list: nothing to save.
  bypass.write(bypass.value());
  listen.write(QStringLiteral("0.0.0.0:53"));
  s.clock->advance(1000);
  // The condition never holds, so this waits out its 50 ms. A save started by mistake gets time to
  // show up in the count.
  spinUntil([] { return false; }, 50);
  EXPECT_EQ(s.saves, 1);
}

TEST(DnsReset, PutsTheDefaultSectionBackAndKeepsEverythingElse) {
  SavedSettings s;
  auto& c = s.container;
  c.set(state::overrideDnsProvider, true);
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    // The changes fall on both sides of the line: ports, mode, tun and hosts must survive the
    // reset, while the values under `dns` must go.
    p.mixedPort = 7000;
    p.mode = Mode::global;
    p.tun.enable = true;
    p.hosts.insert("nas.lan", "10.0.0.2");
    p.dns.listen = "127.0.0.1:53";
    // The write table above has no field for this one, so it shows that the reset replaces the
    // section as a whole instead of going through the fields.
    p.dns.directNameserver = vec({"223.5.5.5"});
    p.dns.directNameserverFollowPolicy = true;
    p.dns.fallbackFilter.geoipCode = "US";
    return p;
  });
  ClashConfig expected = c.read(state::patchClashConfigProvider);
  // Only the DNS section is replaced in a copy of the current settings, so the comparison also
  // proves that the rest was kept.
  expected.dns = Dns{};
  DnsReset(&c).reset();
  EXPECT_EQ(c.read(state::patchClashConfigProvider), expected);
  EXPECT_TRUE(c.read(state::overrideDnsProvider));
  // The setup changes and the reset fall into the same debounce period, so they lead to a single
  // save.
  s.clock->advance(600);
  ASSERT_TRUE(spinUntil([&] { return s.saves == 1; }, 3000));
  // A reset of the default section is an equal configuration: no second save.
  DnsReset(&c).reset();
  s.clock->advance(1000);
  spinUntil([] { return false; }, 50);
  EXPECT_EQ(s.saves, 1);
}

TEST(PortForm, SubmitWritesAllFivePortsOrNothing) {
  state::Container c;
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    // Gives the hidden SOCKS field a port of its own, which the mixed port can then collide with.
    p.socksPort = 7891;
    return p;
  });
  PortForm form(&c);
  // The indexes used by setText() and errors() follow this order: mixed, HTTP, SOCKS, redir,
  // tproxy.
  EXPECT_EQ(form.texts(), strings({"7892", "0", "7891", "0", "0"}));
  // Read once: a later change elsewhere does not show in the open form.
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    // From here the stored port is 8000 while the form still says 7892. A refused submit is
    // therefore recognized by the 8000 staying in place.
    p.mixedPort = 8000;
    return p;
  });
  EXPECT_EQ(form.texts().at(0), "7892");
  // No message before the first edit.
  EXPECT_EQ(form.errors(), strings({"", "", "", "", ""}));

  form.setText(0, "7891");  // the hidden SOCKS field holds 7891
  EXPECT_FALSE(form.errors().at(0).isEmpty());
  // Both fields hold 7891, and a hidden field counts in the duplicate check as well.
  EXPECT_FALSE(form.submit());
  EXPECT_EQ(c.read(state::patchClashConfigProvider).mixedPort, 8000);

  // Expanded, the zeros are out of range: nothing is saved until the form is collapsed.
  form.setText(0, "7890");
  // The same texts give different answers: a zero is an error in an expanded form, while untouched
  // hidden zeros are accepted in a collapsed one.
  form.setExpanded(true);
  EXPECT_FALSE(form.submit());
  EXPECT_FALSE(form.errors().at(1).isEmpty());
  form.setExpanded(false);
  // The open form wins over the change made elsewhere: its 7890 replaces the stored 8000, and the
  // other four ports are written with the values it holds.
  ASSERT_TRUE(form.submit());
  const ClashConfig after = c.read(state::patchClashConfigProvider);
  EXPECT_EQ(std::vector<int>({after.mixedPort, after.port, after.socksPort, after.redirPort, after.tproxyPort}),
            std::vector<int>({7890, 0, 7891, 0, 0}));
}

TEST(PortForm, AHiddenFieldThatHoldsNoNumberIsNeverStored) {
  state::Container c;
  PortForm form(&c);
  form.setExpanded(true);
  form.setText(1, "12ab");
  form.setExpanded(false);
  // A valid mixed port, so the hidden "12ab" alone is what stops the submit.
  form.setText(0, "7000");
  EXPECT_FALSE(form.submit());
  EXPECT_TRUE(form.expanded());  // opened so the message shows
  // Nothing is stored in part: the valid 7000 is held back together with the text that is no
  // number.
  EXPECT_EQ(c.read(state::patchClashConfigProvider), ClashConfig{});
}

// A port outside what the form allows never reaches the settings, whether its field
// is on screen or was typed into before the form was collapsed; a stored port that
// cannot exist is not written back either.
TEST(PortForm, NoPortOutsideTheRangeIsStoredShownOrHidden) {
  struct Case {
    const char* name;
    int field;
    const char* text;
    bool hiddenAtSubmit;
    bool stored;
  };
  // 65535 is the highest port, so 65536 is the first one past it. The long number does not even
  // fit a 32-bit integer and must fail as a text, not wrap round to some valid port.
  const Case cases[] = {
      {"mixed port 0", 0, "0", false, false},
      {"mixed port 70000", 0, "70000", false, false},
      {"mixed port past every integer", 0, "99999999999", false, false},
      {"SOCKS port 0 while shown", 2, "0", false, false},
      {"SOCKS port 70000, then collapsed", 2, "70000", true, false},
      {"SOCKS port 65536, then collapsed", 2, "65536", true, false},
      {"redir port -1, then collapsed", 3, "-1", true, false},
      {"SOCKS port 7891, then collapsed", 2, "7891", true, true},
      {"mixed port 7890", 0, "7890", false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    state::Container c;
    PortForm form(&c);
    // The mixed port is visible in a collapsed form. Expanding it there would fail the submit
    // through the zeros of the other fields, so only the cases for those fields expand it.
    form.setExpanded(k.field != 0);
    form.setText(k.field, k.text);
    // Collapsing keeps what was typed, so the hidden text still takes part in the submit.
    if (k.hiddenAtSubmit) form.setExpanded(false);
    EXPECT_EQ(form.submit(), k.stored);
    const ClashConfig after = c.read(state::patchClashConfigProvider);
    const std::vector<int> ports{after.mixedPort, after.port, after.socksPort, after.redirPort, after.tproxyPort};
    if (k.stored) {
      EXPECT_EQ(ports[std::size_t(k.field)], QString(k.text).toInt());
    } else {
      // The whole section is compared, so a refused submit may not store any of the five ports,
      // including those that were fine.
      EXPECT_EQ(after, ClashConfig{});
      EXPECT_TRUE(form.expanded() || k.field == 0);  // a refused hidden field is opened to show why
    }
  }
  // A stored value no port can have is not written back by a submit that never showed it.
  state::Container c;
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    // Put straight into the container, past the form's checks. The form then reads 70000 into a
    // field that is hidden when it opens.
    p.tproxyPort = 70000;
    return p;
  });
  PortForm form(&c);
  form.setText(0, "7890");
  EXPECT_FALSE(form.submit());
  EXPECT_TRUE(form.expanded());
  // The default 7892 is still there: the valid 7890 was not stored, because the hidden tproxy port
  // stopped the whole submit.
  EXPECT_EQ(c.read(state::patchClashConfigProvider).mixedPort, 7892);
}

TEST(PortForm, ResetStoresTheDefaultsWhateverTheFieldsHold) {
  state::Container c;
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    // The five ports all differ from their defaults, and allowLan is a neighbour in the same
    // section that the reset must leave alone.
    p.mixedPort = 7000;
    p.port = 2000;
    p.socksPort = 2001;
    p.redirPort = 2002;
    p.tproxyPort = 2003;
    p.allowLan = true;
    return p;
  });
  PortForm form(&c);
  form.setText(0, "junk");
  // The reset does not go through the checks of submit(), so the junk text cannot hold it back.
  form.resetPorts();
  ClashConfig expected;
  expected.allowLan = true;
  EXPECT_EQ(c.read(state::patchClashConfigProvider), expected);
}

TEST(ExcludedWifiModel, SelectionDeleteAndEdit) {
  state::Container c;
  // Set before the model is built, which then starts with these three entries.
  c.set(state::excludeSSIDsProvider, vec({"A", "B", "C"}));
  ExcludedWifi wifi(&c);
  EXPECT_TRUE(wifi.tap("A"));  // no selection: the editor opens
  wifi.toggleSelected("B");
  EXPECT_FALSE(wifi.tap("C"));  // selection mode: the tap selects
  EXPECT_EQ(wifi.selected(), strings({"B", "C"}));
  wifi.selectAll();
  EXPECT_EQ(wifi.selected(), strings({"A", "B", "C"}));
  // With everything selected already, the same call clears the selection.
  wifi.selectAll();
  EXPECT_TRUE(wifi.selected().isEmpty());
  // The first argument is the new name and the second the entry it replaces. The replacement goes
  // to the end, so A, B, C becomes B, C, D.
  EXPECT_TRUE(wifi.save("D", "A"));
  EXPECT_EQ(c.read(state::excludeSSIDsProvider), vec({"B", "C", "D"}));
  EXPECT_FALSE(wifi.save("B", "B"));  // unchanged
  // The limit lies at 32 characters: 33 are refused here, and the next line shows that exactly 32
  // are taken.
  EXPECT_FALSE(wifi.save(QString(33, u'x'), ""));
  EXPECT_TRUE(wifi.save(QString(32, u'x'), ""));
  wifi.toggleSelected("B");
  wifi.toggleSelected("D");
  // The list is B, C, D and the long name at this point. Removing B and D leaves C and the long
  // name in their old order, and also ends the selection mode.
  wifi.deleteSelected();
  EXPECT_EQ(c.read(state::excludeSSIDsProvider), vec({"C", QString(32, u'x').toUtf8().constData()}));
  EXPECT_FALSE(wifi.selectionMode());
  // Moves the entry at index 1 to index 0, so the long name now stands before C.
  wifi.move(1, 0);
  EXPECT_EQ(wifi.ssids().first(), QString(32, u'x'));
}

TEST(ExcludedWifiModel, ThePermissionButtonFollowsThePlatformsAnswer) {
  struct Case {
    // Empty when the platform gives no answer at all, which is a different case from an answer
    // with an unknown number.
    std::optional<int> answer;
    ExcludedWifi::Permission stored;
    // Empty when the button press must send no follow signal.
    std::optional<ExcludedWifi::Follow> follow;
  };
  using P = ExcludedWifi::Permission;
  using W = ExcludedWifi::Follow;
  const std::vector<Case> cases{
      {0, P::Granted, std::nullopt},
      {1, P::Denied, W::DeniedMessage},
      {std::nullopt, P::Denied, W::DeniedMessage},
      {2, P::PermanentlyDenied, W::DeniedMessage},
      {7, P::Denied, std::nullopt},  // no state named: nothing changes, nothing shows
  };
  for (const auto& k : cases) {
    state::Container c;
    // The answer comes from the callback instead of a real bus. The model is given only the
    // container, yet the manager has to live until the request has ended.
    actions::WifiSsidManager manager(QDBusConnection(QStringLiteral("none")),
                                     [a = k.answer]() -> QCoro::Task<std::optional<int>> { co_return a; });
    ExcludedWifi wifi(&c);
    QSignalSpy follows(&wifi, &ExcludedWifi::follow);
    wifi.pressPermission();
    // The answer arrives asynchronously, so the stored permission and the signal are read only
    // after the request is over.
    ASSERT_TRUE(spinUntil([&] { return !wifi.requesting(); }, 3000));
    EXPECT_EQ(wifi.permission(), k.stored) << k.answer.value_or(-1);
    // The signal count is what separates the answers 1 and 7: both leave the permission at Denied,
    // but only 1 shows a message. A missing answer is printed as -1.
    ASSERT_EQ(follows.count(), k.follow ? 1 : 0) << k.answer.value_or(-1);
    if (k.follow) {
      EXPECT_EQ(follows.at(0).at(0).value<W>(), *k.follow);
    }
  }
  // Permanently denied: the guide, without asking the platform again.
  state::Container c;
  int asked = 0;
  actions::WifiSsidManager manager(QDBusConnection(QStringLiteral("none")),
                                   [&asked]() -> QCoro::Task<std::optional<int>> {
                                     // Counts the questions to the platform; the check at the end
                                     // expects none.
                                     ++asked;
                                     co_return 0;
                                   });
  // Stored before the press, because the button decides by the permission already known.
  c.set(actions::locationPermissionsProvider, actions::WifiSsidPermission::permanentlyDenied);
  ExcludedWifi wifi(&c);
  QSignalSpy follows(&wifi, &ExcludedWifi::follow);
  wifi.pressPermission();
  // No spinning is needed here: the guide is announced within the press itself, as nothing has to
  // be waited for.
  ASSERT_EQ(follows.count(), 1);
  EXPECT_EQ(follows.at(0).at(0).value<W>(), W::Guide);
  EXPECT_EQ(asked, 0);
}

TEST(ApplicationRows, AQuickOnOffOnOfLaunchAtLoginGivesOneRegistrationWithTheLastValue) {
  // In place before the window manager is built, so the delay of the registration runs on the
  // virtual clock.
  ScopedVirtualClock clock;
  shell::GlobalState global;
  state::Container c;
  std::vector<bool> registered;
  // Records each registration and its value in place of a real one, so both the number and the
  // last state can be checked.
  shell::WindowManager windows(c, global, [&registered](bool on) { registered.push_back(on); });
  SettingField autoLaunch(F::AutoLaunch, &c);
  // The switch starts off, so three toggles give on, off and on. They are 50 ms apart, which is
  // too close for any of them to be registered alone.
  autoLaunch.toggle();
  clock->advance(50);
  autoLaunch.toggle();
  clock->advance(50);
  autoLaunch.toggle();
  EXPECT_TRUE(registered.empty());
  // Long enough for the delayed registration and for any extra one. The result has to be a single
  // true, not one entry for each toggle.
  clock->advance(5000);
  EXPECT_EQ(registered, std::vector<bool>{true});
  EXPECT_TRUE(c.read(state::appSettingProvider).autoLaunch);
}

// The system proxy as the network rows switch it, through the recorded command runner.
TEST(NetworkRows, SystemProxyOnAndOffWithAChangedBypassListRunTheseArgumentLists) {
  using engine::RecordingRunner;
  using Call = RecordingRunner::Call;
  const QString ns = engine::MacSystemProxy::kNetworkSetup;
  // Only the listing needs real output: its first line is a heading, and "Wi-Fi" is the one
  // service the later commands are run for. The other commands just succeed.
  RecordingRunner runner([&ns](const Call& call) {
    if (call.program == ns && call.arguments == QStringList{"-listallnetworkservices"})
      return RecordingRunner::success("An asterisk (*) denotes that a network service is disabled.\nWi-Fi\n");
    return RecordingRunner::success();
  });
  engine::MacSystemProxy driver(runner, "198.18.0.2");
  QTemporaryDir dir;
  engine::ProxyManager proxies(driver, engine::SystemProxyMarker(dir.path() + "/marker"));
  state::Container c;
  SettingField systemProxy(F::SystemProxy, &c);
  SettingField bypass(F::BypassDomain, &c);
  // The row is on by default, so starting the engine below is enough to switch the system proxy
  // on.
  ASSERT_EQ(systemProxy.value(), QVariant(true));
  // Ties the container's settings to the proxy manager. From here on the rows only write settings,
  // and the commands follow from the changes.
  auto bound = engine::bindProxyManager(c, proxies);
  c.set(state::isStartProvider, true);  // the engine runs
  // Five commands are expected for switching on: the listing, three proxy settings and the bypass
  // list.
  ASSERT_TRUE(spinUntil([&] { return runner.calls().size() >= 5; }, 3000));
  // Gives late commands 100 ms to arrive before the record is cleared, so they cannot be mistaken
  // for the effect of the next write.
  spinUntil([] { return false; }, 100);
  runner.clear();

  // While the proxy is on, a new bypass list sets it again with that list.
  bypass.write(strings({"*.corp", "localhost"}));
  // 7892 is the default mixed port. Each bypass entry is an argument of its own, not one joined
  // text, and the order of the commands counts as well.
  const std::vector<Call> on{
      {ns, {"-listallnetworkservices"}},
      {ns, {"-setwebproxy", "Wi-Fi", "127.0.0.1", "7892"}},
      {ns, {"-setsecurewebproxy", "Wi-Fi", "127.0.0.1", "7892"}},
      {ns, {"-setsocksfirewallproxy", "Wi-Fi", "127.0.0.1", "7892"}},
      {ns, {"-setproxybypassdomains", "Wi-Fi", "*.corp", "localhost"}},
  };
  // Waits for at least the expected number; the comparison after it then fails on a wrong or
  // surplus command.
  ASSERT_TRUE(spinUntil([&] { return runner.calls().size() >= on.size(); }, 3000));
  EXPECT_EQ(runner.calls(), on);

  runner.clear();
  systemProxy.write(false);
  // Switching off turns off the three proxy kinds of the service and sends no command for the
  // bypass list.
  const std::vector<Call> off{
      {ns, {"-listallnetworkservices"}},
      {ns, {"-setwebproxystate", "Wi-Fi", "off"}},
      {ns, {"-setsecurewebproxystate", "Wi-Fi", "off"}},
      {ns, {"-setsocksfirewallproxystate", "Wi-Fi", "off"}},
  };
  ASSERT_TRUE(spinUntil([&] { return runner.calls().size() >= off.size(); }, 3000));
  EXPECT_EQ(runner.calls(), off);
}

}  // namespace
}  // namespace qor::views
