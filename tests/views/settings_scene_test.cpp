// The real settings pages in the kit's navigator, as the root window shows them, over
// the application's settings cells and the debounced save into a preference file:
// rows pressed through the accessibility press action write their one field (read
// back from the cells and the saved file), dialogs refuse what their rules refuse and
// stop typing at their limits, and a dismissed dialog changes nothing.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "actions/wifi_ssid.h"
#include "kit/qml/theme.h"
#include "l10n/app_localizations.h"
#include "models/panel/remote_config.h"
#include "shell/routes.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/config_save.h"
#include "state/cells/settings_cells.h"
#include "storage/preferences.h"
#include "support/async_test.h"
#include "support/page_host.h"
#include "view/view_context.h"

// Runs the real QML pages against live application state and checks what each user action leaves
// behind. The fixture joins a state container, a save callback that counts its calls, a preference
// file in a temporary folder and a navigator inside a window. A test opens a page, finds items by
// object name, presses or types, and then compares the state with an expected copy, often the
// whole Config, so a write to a neighbouring field fails too. Pages and dialogs come and go
// through the event loop, so steps that depend on them spin until the item appears or is gone.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)

namespace qor::views {
namespace {

using test::runTask;
using test::spinUntil;

// Walks the tree depth first, parent before children, and appends to the list without clearing it,
// so a caller that polls has to clear it first. The name has to match exactly: an empty name
// collects the visible items that have no object name, which the hosts test uses.
void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
  if (item->objectName() == name && item->isVisible()) out.push_back(item);
  for (auto* c : item->childItems()) collect(c, name, out);
}

// GoogleTest builds a new fixture for each test, so the container, the file and the save count
// start afresh. The view context and the kit's theme are reached through instance() and are not
// members here, which is why the destructor has to detach the context.
class SettingsScene : public ::testing::Test {
 protected:
  SettingsScene()
      : prefs(dir.path() + QStringLiteral("/shared_preferences.json")),
        store(container,
              [this](Config config) -> QCoro::Task<bool> {
                // The count goes up before the write is awaited, so it says that a save was
                // started, whatever the write then returns.
                ++saves;
                co_return co_await prefs.saveConfig(std::move(config));
              }),
        manager(container, store) {
    // The store learns the starting Config before a page can change anything. The list editor test
    // relies on an unchanged state causing no save.
    store.setLastSaved(container.read(state::configProvider));
    view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  }
  // The body runs before the members are destroyed. The window goes first, while the context its
  // items work with is still attached; then the context is detached, before the container and
  // navigator it points to are destroyed.
  ~SettingsScene() override {
    window.reset();
    view::ViewContext::instance().detach();
  }

  // The page of the directory as the first page of a navigator filling the window.
  void open(shell::PageId id, int width = 1000, int height = 700) {
    QQmlComponent host(&engine);
    // Each arg call fills the lowest-numbered marker left, so the three calls must stay in the
    // order width, height, page URL. The alias makes the inner navigator readable from outside as
    // the window's nav property.
    host.setData(QStringLiteral("import QtQuick\nimport Qor.Kit\n"
                                "Window { width: %1; height: %2; visible: true\n"
                                "  property alias nav: nav\n"
                                "  Navigator { id: nav; objectName: \"navigator\"; anchors.fill: parent\n"
                                "    Component.onCompleted: nav.resetPages([Qt.createComponent(\"%3\")]) } }\n")
                     .arg(width)
                     .arg(height)
                     .arg(shell::pageUrl(id).toString())
                     .toUtf8(),
                 QUrl(QStringLiteral("qrc:/tests/SettingsHost.qml")));
    // A second call in the same test replaces the window: create() runs first and reset then
    // deletes the old one, so both exist for a moment. A QML error gives null here, and the next
    // line prints the component's error text.
    window.reset(qobject_cast<QQuickWindow*>(host.create()));
    ASSERT_TRUE(window) << host.errorString().toStdString();
    window->requestActivate();
    ASSERT_TRUE(spinUntil([&] { return window->isExposed(); }));
  }
  QObject* nav() const { return window->property("nav").value<QObject*>(); }
  // The last visible item of that name (a dialog lies above the page).
  QQuickItem* find(const QString& name) const {
    std::vector<QQuickItem*> found;
    collect(window->contentItem(), name, found);
    return found.empty() ? nullptr : found.back();
  }
  // The lambda stores what it finds on each pass, so the result is the item seen last, or null
  // once the budget has run out. Callers assert on it before using it.
  QQuickItem* waitFor(const QString& name, int budgetMs = 5000) {
    QQuickItem* item = nullptr;
    spinUntil([&] { return (item = find(name)) != nullptr; }, budgetMs);
    return item;
  }
  // This is also true at once for an item that has not appeared yet. It proves a closing only
  // after the test has seen the item, as by a waitFor or by pressing a button inside the dialog.
  bool gone(const QString& name) {
    return spinUntil([&] { return find(name) == nullptr; }, 5000);
  }
  // The accessibility press action, as a screen reader activates a control.
  bool press(const QString& name) {
    // False means that the item did not appear, has no accessible interface or does not offer the
    // press action. True says only that the action was sent: a refused submit and a tap on a
    // read-only row return true as well, so the effect needs its own check.
    QQuickItem* item = waitFor(name);
    QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  // Replaces the focused field's text by typing, key by key.
  void typeInto(const QString& name, const QString& text) {
    QQuickItem* field = waitFor(name);
    // The ASSERT macros leave with a plain return, so a helper that uses them must return void, as
    // this one and open do.
    ASSERT_TRUE(field) << name.toStdString();
    field->forceActiveFocus();
    ASSERT_TRUE(spinUntil([&] { return field->hasActiveFocus(); }));
    // Select all and Backspace empty the field first, so an empty text just clears it. The keys
    // then arrive one at a time as real events, which lets the field's own limit act on each.
    // Through toLatin1 this works for Latin-1 characters; others would turn into a zero character.
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    for (const QChar ch : text) QTest::keyClick(window.get(), ch.toLatin1());
  }
  // An item that does not appear within the budget reads as an empty string, so a comparison with
  // a non-empty text also proves that the item is there.
  QString textOf(const QString& name) {
    QQuickItem* item = waitFor(name);
    return item ? item->property("text").toString() : QString();
  }
  // Back acts on whatever lies on top, so the same call closes a dialog, a list editor or an
  // opened page.
  void dismiss() { QMetaObject::invokeMethod(nav(), "back"); }
  Config config() { return container.read(state::configProvider); }
  // The Config the preference file holds once the debounced save ran.
  Config savedAfterTheSave(int savesBefore) {
    // The wait ends as soon as the count exceeds the given one; with 0 the first save of the test
    // is enough. This is an EXPECT because the function returns a value, which ASSERT does not
    // allow. If no map can be read, a default Config comes back and differs from any changed
    // expectation.
    EXPECT_TRUE(spinUntil([&] { return saves > savesBefore; }, 3000));
    const auto map = runTask(prefs.getConfigMap());
    return map ? Config::realFromJson(*map) : Config{};
  }

  // The order of these members matters, as they are built downwards and destroyed upwards. prefs
  // takes its path from dir, the store's callback uses saves and prefs, manager takes container
  // and store, and window stands after engine so that it is destroyed first.
  QTemporaryDir dir;
  Preferences prefs;
  state::Container container;
  int saves = 0;
  state::StoreAction store;
  state::AppStateManager manager;
  shell::RootNavigator navigator;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
};

TEST_F(SettingsScene, DnsSwitchRowsEachWriteOnlyTheirFieldAndTheSaveFollows) {
  open(shell::PageId::DnsSettings);
  struct Row {
    const char* name;
    std::function<void(Config&)> flip;
  };
  // Each flip makes on the expected copy the change its row should make in the application. A new
  // switch on the page needs its object name and its flip here.
  const std::vector<Row> rows{
      {"overrideDnsItem", [](Config& c) { c.overrideDns = !c.overrideDns; }},
      {"dnsStatusItem", [](Config& c) { c.patchClashConfig.dns.enable = !c.patchClashConfig.dns.enable; }},
      {"dnsUseHostsItem", [](Config& c) { c.patchClashConfig.dns.useHosts = !c.patchClashConfig.dns.useHosts; }},
      {"dnsUseSystemHostsItem",
       [](Config& c) { c.patchClashConfig.dns.useSystemHosts = !c.patchClashConfig.dns.useSystemHosts; }},
      {"dnsIpv6Item", [](Config& c) { c.patchClashConfig.dns.ipv6 = !c.patchClashConfig.dns.ipv6; }},
      {"dnsRespectRulesItem",
       [](Config& c) { c.patchClashConfig.dns.respectRules = !c.patchClashConfig.dns.respectRules; }},
      {"dnsPreferH3Item", [](Config& c) { c.patchClashConfig.dns.preferH3 = !c.patchClashConfig.dns.preferH3; }},
      {"geoipItem",
       [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geoip = !c.patchClashConfig.dns.fallbackFilter.geoip; }},
  };
  // The expected Config is carried from row to row, so the third check covers the first two flips
  // as well and would notice a later row undoing an earlier one.
  Config expected = config();
  for (const auto& r : rows) {
    // A switch row is reported as its switch.
    ASSERT_TRUE(waitFor(r.name)) << r.name;
    QQuickItem* toggle = test::PageHost::find(find(r.name), QStringLiteral("rowSwitch"));
    ASSERT_TRUE(toggle) << r.name;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_TRUE(a && a->actionInterface()) << r.name;
    // The state is compared right after this call without spinning, so the switch has to write its
    // field synchronously.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    r.flip(expected);
    EXPECT_EQ(config(), expected) << r.name;
  }
  EXPECT_EQ(savedAfterTheSave(0), expected);
}

TEST_F(SettingsScene, TheListenDialogKeepsItsLimitRefusesEmptyAndTakesBlanks) {
  open(shell::PageId::DnsSettings);
  const Config before = config();
  ASSERT_TRUE(press("dnsListenItem"));
  typeInto("inputField", QString(256, u'1'));
  EXPECT_EQ(textOf("inputField").size(), 255);  // the 256th character is refused
  typeInto("inputField", "");
  ASSERT_TRUE(press("submitButton"));
  EXPECT_EQ(textOf("inputError"), l10n().emptyTip(l10n().listen()));
  EXPECT_TRUE(find("inputDialog"));  // it stays open
  dismiss();
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(config(), before);

  ASSERT_TRUE(press("dnsListenItem"));
  // Three blanks are not empty, so the dialog takes them, and they are stored untrimmed. Both the
  // cells and the file must give back exactly three blanks.
  typeInto("inputField", "   ");
  ASSERT_TRUE(press("submitButton"));
  ASSERT_TRUE(gone("inputDialog"));
  Config expected = before;
  expected.patchClashConfig.dns.listen = "   ";
  EXPECT_EQ(config(), expected);
  EXPECT_EQ(savedAfterTheSave(0).patchClashConfig.dns.listen, "   ");
}

TEST_F(SettingsScene, EachInputDialogStopsTypingAtItsLimit) {
  open(shell::PageId::DnsSettings);
  for (const auto& [row, limit] :
       std::vector<std::pair<QString, int>>{{"fakeIpRangeItem", 64}, {"geoipCodeItem", 16}}) {
    ASSERT_TRUE(press(row)) << row.toStdString();
    // One character more than the limit is typed: 65 for a limit of 64, 17 for 16. The text need
    // not be a valid value, since the dialog is dismissed without a submit.
    typeInto("inputField", QString(limit + 1, u'a'));
    EXPECT_EQ(textOf("inputField").size(), limit) << row.toStdString();
    dismiss();
    ASSERT_TRUE(gone("inputDialog"));
  }
  EXPECT_EQ(config(), Config{});
}

TEST_F(SettingsScene, TheDnsModeIsChosenByItsOwnNameAndADismissalKeepsIt) {
  open(shell::PageId::DnsSettings);
  ASSERT_TRUE(waitFor("dnsModeItem"));
  EXPECT_EQ(find("dnsModeItem")->property("subtitle").toString(), "fakeIp");
  ASSERT_TRUE(press("dnsModeItem"));
  ASSERT_TRUE(waitFor("optionsDialog"));
  dismiss();
  ASSERT_TRUE(gone("optionsDialog"));
  EXPECT_EQ(config().patchClashConfig.dns.enhancedMode, DnsMode::fakeIp);
  ASSERT_TRUE(press("dnsModeItem"));
  // Options are named by their index, so option2 is the third one and must be redirHost.
  // Reordering the modes in the dialog breaks this line.
  ASSERT_TRUE(press("option2"));
  ASSERT_TRUE(gone("optionsDialog"));
  Config expected;
  expected.patchClashConfig.dns.enhancedMode = DnsMode::redirHost;
  EXPECT_EQ(config(), expected);
  // The mode has two spellings: the row shows the enum name, as in fakeIp, while the JSON uses the
  // hyphenated form.
  EXPECT_EQ(toJson(config().patchClashConfig.dns)["enhanced-mode"], "redir-host");
}

TEST_F(SettingsScene, TheResetAsksFirstAndThenKeepsTheOverrideAndTheEngineSettings) {
  // These values differ from the defaults on purpose. After the reset the DNS part must be back to
  // Dns{}, while the override flag, the mixed port 7000 and the enabled tun must survive; with
  // default values a reset that went too far would go unnoticed.
  container.set(state::overrideDnsProvider, true);
  container.update(state::patchClashConfigProvider, [](ClashConfig c) {
    c.mixedPort = 7000;
    c.tun.enable = true;
    c.dns.listen = "127.0.0.1:53";
    c.dns.nameserver = {"tls://9.9.9.9"};
    return c;
  });
  open(shell::PageId::DnsSettings);
  const Config before = config();
  ASSERT_TRUE(press("dnsResetButton"));
  ASSERT_TRUE(press("cancelButton"));
  ASSERT_TRUE(gone("messageDialog"));
  EXPECT_EQ(config(), before);
  ASSERT_TRUE(press("dnsResetButton"));
  ASSERT_TRUE(waitFor("messageDialog"));
  // Going back counts as a refusal, just like the cancel button, so both ways out are tried before
  // the confirmation.
  dismiss();
  ASSERT_TRUE(gone("messageDialog"));
  EXPECT_EQ(config(), before);
  ASSERT_TRUE(press("dnsResetButton"));
  ASSERT_TRUE(press("confirmButton"));
  Config expected = before;
  expected.patchClashConfig.dns = Dns{};
  // Confirming closes a dialog first, so the write may come a little later and is waited for
  // instead of read at once.
  ASSERT_TRUE(spinUntil([&] { return config() == expected; }));
  // The rows show the defaults at once.
  EXPECT_EQ(find("dnsListenItem")->property("subtitle").toString(), Dns{}.listen);
  EXPECT_EQ(savedAfterTheSave(0), expected);
}

TEST_F(SettingsScene, AListEditorClosedUnchangedSavesNothingAndAnAddedEntryIsSaved) {
  open(shell::PageId::DnsSettings);
  ASSERT_TRUE(press("nameserverItem"));
  ASSERT_TRUE(waitFor("addButton"));
  dismiss();  // Back hands the unchanged list back
  ASSERT_TRUE(gone("addButton"));
  // The condition stays false, so this simply runs the event loop for 900 ms. Checking the count
  // straight away would prove nothing, because a debounced save would not have fired yet.
  spinUntil([] { return false; }, 900);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(config(), Config{});

  ASSERT_TRUE(press("fallbackItem"));
  ASSERT_TRUE(press("addButton"));
  // The first default entry is certain to be a duplicate, as the list starts from the defaults.
  // This needs the default fallback list to be non-empty.
  typeInto("valueInput", Dns{}.fallback.front());
  ASSERT_TRUE(press("confirmButton"));
  EXPECT_EQ(textOf("valueError"), l10n().existsTip(l10n().value()));  // already in the list
  typeInto("valueInput", "tls://9.9.9.9");
  ASSERT_TRUE(press("confirmButton"));
  ASSERT_TRUE(gone("addDialog"));
  // Closing the add dialog leaves the editor open; the list reaches the Config when Back closes
  // the editor. The new entry stands at the end, hence the push_back below.
  dismiss();
  ASSERT_TRUE(gone("addButton"));
  Config expected;
  expected.patchClashConfig.dns.fallback.push_back("tls://9.9.9.9");
  EXPECT_EQ(config(), expected);
  EXPECT_EQ(savedAfterTheSave(0), expected);
}

TEST_F(SettingsScene, TheGuardIntervalShowsWithTheGuardAndKeepsItsLimits) {
  open(shell::PageId::NetworkSettings);
  ASSERT_TRUE(waitFor("proxyGuardItem"));
  EXPECT_EQ(find("proxyGuardIntervalItem"), nullptr);  // no room taken while the guard is off
  ASSERT_TRUE(press("proxyGuardItem"));
  ASSERT_TRUE(waitFor("proxyGuardIntervalItem"));
  EXPECT_EQ(find("proxyGuardIntervalItem")->property("subtitle").toString(),
            "30 " + l10n().seconds());  // the value, a blank and the unit
  ASSERT_TRUE(press("proxyGuardIntervalItem"));
  // These are the nearest values outside the range of 5 to 600. A refusal keeps the dialog open,
  // so the next value is typed into the same field.
  for (const char* bad : {"4", "601"}) {
    typeInto("inputField", bad);
    ASSERT_TRUE(press("submitButton"));
    EXPECT_EQ(textOf("inputError"), l10n().proxyGuardIntervalDesc()) << bad;
  }
  typeInto("inputField", "600");
  ASSERT_TRUE(press("submitButton"));
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(config().networkProps.proxyGuardDuration, 600);
  // Reset, offered while the interval is not 30, stores 30 without a submit.
  ASSERT_TRUE(press("proxyGuardIntervalItem"));
  ASSERT_TRUE(press("resetButton"));
  ASSERT_TRUE(gone("inputDialog"));
  // Only the guard switch differs from the defaults here. The interval went from 30 to 600 and
  // back to 30 by the reset, so it needs no line of its own.
  Config expected;
  expected.networkProps.enableProxyGuard = true;
  EXPECT_EQ(config(), expected);
  EXPECT_EQ(savedAfterTheSave(0), expected);
}

TEST_F(SettingsScene, ApplicationSwitchesEachWriteOnlyTheirFlag) {
  open(shell::PageId::ApplicationSettings, 420, 800);
  struct Row {
    const char* name;
    bool AppSettingProps::*flag;
  };
  const std::vector<Row> rows{
      {"minimizeOnExitItem", &AppSettingProps::minimizeOnExit},
      {"autoLaunchItem", &AppSettingProps::autoLaunch},
      {"silentLaunchItem", &AppSettingProps::silentLaunch},
      {"autoRunItem", &AppSettingProps::autoRun},
      {"closeConnectionsItem", &AppSettingProps::closeConnections},
      {"onlyStatisticsProxyItem", &AppSettingProps::onlyStatisticsProxy},
      {"autoCheckUpdateItem", &AppSettingProps::autoCheckUpdate},
      {"allowInsecureCertificateItem", &AppSettingProps::allowInsecureCertificate},
  };
  Config expected = config();
  for (const auto& r : rows) {
    QQuickItem* row = waitFor(r.name);
    ASSERT_TRUE(row) << r.name;
    // Emitting the row's signal takes the path of a tap beside the switch, unlike the DNS test,
    // which presses the switch itself.
    QMetaObject::invokeMethod(row, "clicked");  // a tap on the row
    // The dot binds tighter than the pointer-to-member operator, so this reads the flag r.flag of
    // expected.appSettingProps and turns it over.
    expected.appSettingProps.*r.flag = !(expected.appSettingProps.*r.flag);
    EXPECT_EQ(config(), expected) << r.name;
  }
  EXPECT_EQ(savedAfterTheSave(0), expected);
}

TEST_F(SettingsScene, BasicRowsUserAgentKeepAliveAndTheTestUrlWhileTheRemoteSetsOne) {
  container.update(state::patchClashConfigProvider, [](ClashConfig c) {
    c.globalUa = QStringLiteral("agent/1");
    return c;
  });
  open(shell::PageId::BasicConfig);
  // The User-Agent: a dismissed dialog keeps it, its one option (Default) clears it.
  EXPECT_EQ(waitFor("uaItem")->property("subtitle").toString(), "agent/1");
  ASSERT_TRUE(press("uaItem"));
  ASSERT_TRUE(waitFor("optionsDialog"));
  dismiss();
  ASSERT_TRUE(gone("optionsDialog"));
  EXPECT_EQ(config().patchClashConfig.globalUa, QStringLiteral("agent/1"));
  ASSERT_TRUE(press("uaItem"));
  // The default option stores no value at all, so the field must be nullopt and not an empty
  // string.
  ASSERT_TRUE(press("option0"));
  ASSERT_TRUE(gone("optionsDialog"));
  EXPECT_EQ(config().patchClashConfig.globalUa, std::nullopt);
  EXPECT_EQ(find("uaItem")->property("subtitle").toString(), l10n().defaultText());

  // Keep-alive: messages for "" and "abc", a negative number is stored.
  ASSERT_TRUE(press("keepAliveItem"));
  typeInto("inputField", "abc");
  ASSERT_TRUE(press("submitButton"));
  EXPECT_EQ(textOf("inputError"), l10n().numberTip(l10n().interval()));
  typeInto("inputField", "-5");
  ASSERT_TRUE(press("submitButton"));
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(config().patchClashConfig.keepAliveInterval, -5);

  // The test URL: capitals in the scheme are refused; read-only while the remote sets one.
  ASSERT_TRUE(press("testUrlItem"));
  typeInto("inputField", "HTTP://probe.test");
  ASSERT_TRUE(press("submitButton"));
  EXPECT_EQ(textOf("inputError"), l10n().urlTip(l10n().testUrl()));
  typeInto("inputField", "ftp://probe.test");
  ASSERT_TRUE(press("submitButton"));
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(config().appSettingProps.testUrl, "ftp://probe.test");
  auto remote = std::make_shared<RemoteConfig>();
  remote->testUrl = QStringLiteral("https://remote.test/generate_204");
  container.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(remote));
  // While the remote sets a URL the row goes on showing the stored one, so the remote value must
  // not replace the user's own setting.
  ASSERT_TRUE(spinUntil([&] { return find("testUrlItem")->property("subtitle").toString() == "ftp://probe.test"; }));
  ASSERT_TRUE(press("testUrlItem"));
  // Pressing reports success even on a read-only row, so a dialog gets 300 ms in which it could
  // open before its absence is checked.
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(find("inputDialog"), nullptr);  // a tap does nothing
  // A second object is made because the container now shares the first one as const; changing that
  // one in place would alter a value already handed out.
  remote = std::make_shared<RemoteConfig>();
  remote->testUrl = QStringLiteral("   ");  // blanks only: editable again
  container.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(remote));
  ASSERT_TRUE(press("testUrlItem"));
  ASSERT_TRUE(waitFor("inputDialog"));
  dismiss();
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(config().appSettingProps.testUrl, "ftp://probe.test");
}

TEST_F(SettingsScene, ThePortDialogRefusesTheHiddenConflictAndWritesAllFive) {
  container.update(state::patchClashConfigProvider, [](ClashConfig c) {
    c.socksPort = 7891;
    return c;
  });
  open(shell::PageId::BasicConfig);
  ASSERT_TRUE(press("portItem"));
  typeInto("portField0", "7891");
  // The message appears while typing, before any submit. 7891 is within the range but equals the
  // stored SOCKS port, so the conflict rule answers; 1023 further down is below 1024 and meets the
  // range rule instead.
  EXPECT_EQ(textOf("portError0"), l10n().portConflictTip());
  ASSERT_TRUE(press("portSubmitButton"));
  EXPECT_TRUE(find("portDialog"));
  typeInto("portField0", "1023");
  EXPECT_EQ(textOf("portError0"), l10n().portTip(l10n().mixedPort()));
  typeInto("portField0", "7890");
  ASSERT_TRUE(press("portSubmitButton"));
  ASSERT_TRUE(gone("portDialog"));
  ClashConfig expected;
  expected.socksPort = 7891;
  expected.mixedPort = 7890;
  EXPECT_EQ(container.read(state::patchClashConfigProvider), expected);
  EXPECT_EQ(find("portItem")->property("subtitle").toString(), "7890");

  // A dismissal saves nothing; a cancelled reset keeps the typed text; a confirmed one
  // stores the defaults.
  ASSERT_TRUE(press("portItem"));
  typeInto("portField0", "8000");
  ASSERT_TRUE(press("portMoreButton"));
  // The further fields are unfolded by the button, and index 4 is the last of the five. Going back
  // with them open and 8000 typed must still leave the stored ports alone.
  ASSERT_TRUE(waitFor("portField4"));
  dismiss();
  ASSERT_TRUE(gone("portDialog"));
  EXPECT_EQ(container.read(state::patchClashConfigProvider), expected);
  ASSERT_TRUE(press("portItem"));
  typeInto("portField0", "8000");
  ASSERT_TRUE(press("portResetButton"));
  ASSERT_TRUE(press("cancelButton"));
  ASSERT_TRUE(gone("messageDialog"));
  EXPECT_EQ(textOf("portField0"), "8000");
  ASSERT_TRUE(press("portResetButton"));
  ASSERT_TRUE(press("confirmButton"));
  ASSERT_TRUE(gone("portDialog"));
  // The confirmed reset also clears the SOCKS port 7891, although its field was not unfolded in
  // this dialog.
  EXPECT_EQ(container.read(state::patchClashConfigProvider), ClashConfig{});
}

TEST_F(SettingsScene, HostsAreMaskedAndReadOnlyWhileTheDnsOverrideUsesThem) {
  container.update(state::patchClashConfigProvider, [](ClashConfig c) {
    // The two entries cover both mask forms. Three labels and four numbers give ****.****.**** and
    // ***.***.***.***; an empty domain still gives one ****, and an IPv6 address gives four groups
    // whatever its length.
    c.hosts.insert("nas.home.lan", "10.0.0.2");
    c.hosts.insert("", "fe80::1");
    return c;
  });
  container.set(state::overrideDnsProvider, true);
  open(shell::PageId::BasicConfig);
  const Config before = config();
  ASSERT_TRUE(press("hostsItem"));
  ASSERT_TRUE(waitFor("pageScroller"));
  std::vector<QString> shown;
  ASSERT_TRUE(spinUntil([&] {
    shown.clear();
    std::vector<QQuickItem*> rows;
    // The host rows are looked for among the items without an object name and recognised by a star
    // in their title. An item without a title property reads as empty and is skipped. No order of
    // the two rows is assumed.
    collect(window->contentItem(), QString(), rows);
    for (auto* item : rows)
      if (item->property("title").toString().contains(u'*'))
        shown.push_back(item->property("title").toString() + " " + item->property("subtitle").toString());
    return std::find(shown.begin(), shown.end(), "**** ****:****:****:****") != shown.end() &&
           std::find(shown.begin(), shown.end(), "****.****.**** ***.***.***.***") != shown.end();
  }));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "****.****.**** ***.***.***.***"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "**** ****:****:****:****"), shown.end());
  EXPECT_EQ(find("addButton"), nullptr);
  dismiss();
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(config(), before);
}

TEST_F(SettingsScene, ExcludedNamesOfThirtyTwoBytesAreTakenLongerOnesAreNot) {
  // No D-Bus connection is opened under this name, so the manager works with a disconnected one
  // and the test needs no bus. The permission request answers 0, which the page shows as
  // authorized.
  actions::WifiSsidManager wifi(QDBusConnection(QStringLiteral("none")),
                                []() -> QCoro::Task<std::optional<int>> { co_return 0; });
  open(shell::PageId::ExcludedWifi, 420, 800);
  ASSERT_TRUE(waitFor("ssidsEmpty"));
  EXPECT_EQ(textOf("permissionButton"), l10n().tapToAuthorize());
  ASSERT_TRUE(press("permissionButton"));
  ASSERT_TRUE(spinUntil([&] { return textOf("permissionButton") == l10n().authorized(); }));
  EXPECT_EQ(find("messageDialog"), nullptr);  // granted: no dialog

  ASSERT_TRUE(press("addSsidButton"));
  // The field lets the 33rd character through, so here the refusal comes from the length rule on
  // submit and not from a typing limit as in the DNS dialogs.
  typeInto("inputField", QString(33, u'x'));
  ASSERT_TRUE(press("submitButton"));
  EXPECT_EQ(textOf("inputError"), l10n().ssidTooLongTip("SSID"));
  typeInto("inputField", QString(32, u'x'));
  ASSERT_TRUE(press("submitButton"));
  ASSERT_TRUE(gone("inputDialog"));
  ASSERT_TRUE(press("addSsidButton"));
  typeInto("inputField", "cafe");
  ASSERT_TRUE(press("submitButton"));
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(container.read(state::excludeSSIDsProvider), (std::vector<QString>{QString(32, u'x'), "cafe"}));
  // An edit that is dismissed changes nothing.
  ASSERT_TRUE(press("ssid_cafe"));
  ASSERT_TRUE(waitFor("inputDialog"));
  dismiss();
  ASSERT_TRUE(gone("inputDialog"));
  EXPECT_EQ(savedAfterTheSave(0).excludeSSIDs, (std::vector<QString>{QString(32, u'x'), "cafe"}));
}

TEST_F(SettingsScene, ANamePressedAndHeldIsDraggedToItsNewPlace) {
  container.set(state::excludeSSIDsProvider, std::vector<QString>{"A", "B", "C"});
  open(shell::PageId::ExcludedWifi, 420, 800);
  QQuickItem* a = waitFor("ssid_A");
  QQuickItem* c = waitFor("ssid_C");
  ASSERT_TRUE(a && c);
  const QPoint from = a->mapToScene(QPointF(a->width() / 3, a->height() / 2)).toPoint();
  // The release point lies a little above the middle of C, yet A must land behind it: with A taken
  // out the list is B, C, and the new place is index 2, the end.
  const QPoint to = c->mapToScene(QPointF(c->width() / 3, c->height() * 0.4)).toPoint();
  QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
  // The drag begins with holding still, so the pointer must not move until the lifted copy is
  // shown.
  ASSERT_TRUE(spinUntil([&] { return find("liftedSsid") != nullptr; }, 3000)) << "not lifted";
  // The way is cut into fifths with 20 ms before each move, and the last step lands exactly on the
  // target. Over 100 pixels that would be 20, 40, 60, 80 and 100.
  for (int i = 1; i <= 5; ++i) QTest::mouseMove(window.get(), from + (to - from) * i / 5, 20);
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
  ASSERT_TRUE(spinUntil(
      [&] {
        return container.read(state::excludeSSIDsProvider) == std::vector<QString>{"B", "C", "A"};
      },
      3000));
  EXPECT_EQ(find("inputDialog"), nullptr);  // a drag opens no editor
}

TEST_F(SettingsScene, TheAdvancedEntriesOpenTheirPages) {
  open(shell::PageId::AdvancedConfig);
  ASSERT_TRUE(press("networkEntry"));
  ASSERT_TRUE(waitFor("networkSettingsPage"));
  dismiss();
  ASSERT_TRUE(gone("networkSettingsPage"));
  ASSERT_TRUE(press("dnsEntry"));
  ASSERT_TRUE(waitFor("dnsSettingsPage"));
}

// The side sheet a page lies in: the first item above it that carries a sheet's
// width and blur.
QQuickItem* sheetOf(QQuickItem* page) {
  // The search starts at the page itself and asks for both properties together, so an item that
  // has just one of them is passed over. Null means that no sheet lies above the page.
  for (QQuickItem* p = page; p; p = p->parentItem())
    if (p->property("maxWidth").isValid() && p->property("blur").isValid()) return p;
  return nullptr;
}

TEST_F(SettingsScene, TheSettingsPagesOpenAtTheirOwnWidth) {
  struct Case {
    shell::PageId from;
    const char* entry;
    const char* page;
    int width;
    bool blur;
  } cases[] = {
      {shell::PageId::AdvancedConfig, "networkEntry", "networkSettingsPage", 400, false},
      {shell::PageId::AdvancedConfig, "dnsEntry", "dnsSettingsPage", 400, false},
      {shell::PageId::AdvancedConfig, "addedRulesEntry", "addedRulesPage", 400, false},
      {shell::PageId::AdvancedConfig, "scriptsEntry", "overrideScriptsPage", 400, false},
      {shell::PageId::BasicConfig, "onDemandItem", "excludedWifiPage", 400, true},
      {shell::PageId::ToolsMenu, "toolsBasicConfig", "basicConfigPage", 400, true},
      {shell::PageId::ToolsMenu, "toolsAdvancedConfig", "advancedConfigPage", 400, true},
      {shell::PageId::ToolsMenu, "toolsApplication", "applicationSettingsPage", 400, true},
      {shell::PageId::ToolsMenu, "toolsTheme", "themeSettingsPage", 350, true},
  };
  // Each case opens its starting page in a new window, so no sheet of an earlier case is left to
  // be found. The trace names the entry in a failure message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    open(c.from);
    ASSERT_TRUE(press(QString::fromLatin1(c.entry)));
    QQuickItem* page = waitFor(QString::fromLatin1(c.page));
    ASSERT_TRUE(page);
    QQuickItem* sheet = sheetOf(page);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("maxWidth").toInt(), c.width);
    EXPECT_EQ(sheet->property("blur").toBool(), c.blur);
  }
}

TEST_F(SettingsScene, TheToolsMenuOpensAgainWhereItWasLeft) {
  open(shell::PageId::ToolsMenu, 1000, 300);
  QQuickItem* scroller = waitFor(QStringLiteral("pageScroller"));
  ASSERT_TRUE(scroller);
  // The window is only 300 high so that the menu overflows. The layout has to give the content its
  // height before a scroll position can be set and kept.
  ASSERT_TRUE(spinUntil([&] { return scroller->property("contentHeight").toDouble() > 400; }));
  scroller->setProperty("contentY", 120.0);
  // The old page must be gone before the second opening. Without this line open would create the
  // new window first and delete the old one afterwards.
  window.reset();
  open(shell::PageId::ToolsMenu, 1000, 300);
  scroller = waitFor(QStringLiteral("pageScroller"));
  ASSERT_TRUE(scroller);
  EXPECT_TRUE(spinUntil([&] { return qAbs(scroller->property("contentY").toDouble() - 120.0) < 0.5; }))
      << scroller->property("contentY").toDouble();
  scroller->setProperty("contentY", 0.0);  // the next opening starts at the top again
}

TEST_F(SettingsScene, EveryLogLevelIsDrawnInItsColourInBothThemes) {
  container.update(state::logsProvider, [](const std::shared_ptr<FixedList<Log>>& old) {
    // The lines are added to a copy and a new pointer is returned, so the list that readers
    // already hold stays unchanged.
    auto next = std::make_shared<FixedList<Log>>(old->copyWith());
    for (const LogLevel level :
         {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error, LogLevel::silent}) {
      Log l;
      l.logLevel = level;
      // The payload starts with the level's name, by which the checks below tell the rows apart.
      // An info line reads "info line".
      l.payload = enumNameText(level) + QStringLiteral(" line");
      next->add(std::move(l));
    }
    return next;
  });
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    SCOPED_TRACE(mode == ThemeMode::dark ? "dark" : "light");
    container.update(state::themeSettingProvider, [mode](ThemeProps p) {
      p.themeMode = mode;
      return p;
    });
    // The theme has to have switched before the page is opened and the colours are read; otherwise
    // the dark pass could compare against the light scheme.
    ASSERT_TRUE(spinUntil([&] { return kit::Theme::instance()->dark() == (mode == ThemeMode::dark); }));
    open(shell::PageId::Logs);
    std::vector<QQuickItem*> rows;
    ASSERT_TRUE(spinUntil([&] {
      rows.clear();
      collect(window->contentItem(), QStringLiteral("logPayload"), rows);
      return rows.size() == 5;
    }));
    // fromRgba keeps the alpha channel, which the QColor constructor taking a QRgb ignores, so the
    // full rgba values can be compared.
    const QColor text = QColor::fromRgba(kit::Theme::instance()->scheme().onSurface);
    const QColor surface = QColor::fromRgba(kit::Theme::instance()->scheme().surface);
    for (QQuickItem* row : rows) {
      const QString payload = row->property("text").toString();
      const QColor drawn = row->property("color").value<QColor>();
      SCOPED_TRACE(payload.toStdString());
      EXPECT_EQ(drawn.alpha(), 255);
      if (payload.startsWith(QStringLiteral("info"))) {
        EXPECT_EQ(drawn.rgba(), text.rgba());  // no colour of its own: the theme's text colour
      } else if (payload.startsWith(QStringLiteral("debug"))) {
        EXPECT_EQ(drawn.rgba(), 0xFFBDBDBDu);
      } else if (payload.startsWith(QStringLiteral("silent"))) {
        EXPECT_EQ(drawn.rgba(), 0xFF616161u);
      }
      // This holds for the five levels in both themes. Warning and error have no fixed colour
      // expected above, so for them the test asks for full opacity and a colour other than the
      // background.
      EXPECT_NE(drawn.rgba(), surface.rgba());
    }
  }
}

}  // namespace
}  // namespace qor::views
