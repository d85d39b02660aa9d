// The connect road through the application's real window: sign in with the seeded
// account, press the dashboard's connect button as a screen reader does, send a
// request through the engine's mixed port to a loopback server, press again, and the
// system proxy is cleared (as the recording command runner saw).

#include <QtQml/qqmlextensionplugin.h>

#include "engine/campus.h"
#include "integration/road_fixture.h"
#include "panel/notice_client.h"
#include "support/window_fixture.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

using actions::road_test::fetchThroughProxy;

// The seeded account signed in through the sign-in page's fields and a click on its
// button.
// Whether a library whose file name holds `part` is mapped into this process.
bool loaded(const char* part) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// How often the system proxy was set (mode "manual") or cleared (mode "none").
int proxyCalls(const engine::RecordingRunner& commands, const char* mode) {
  int n = 0;
  for (const auto& call : commands.calls())
    if (call.arguments.contains(QStringLiteral("mode")) && call.arguments.contains(QLatin1String(mode))) ++n;
  return n;
}

TEST(DashboardWindow, ConnectBrowseAndDisconnectFromTheDashboard) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  const quint16 mixedPort = freePort();
  auto& c = app.root().container();
  c.update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  app.signIn();

  QQuickItem* connect = app.waitForControl(l10n().openConnect(), 30000);
  ASSERT_TRUE(connect) << "no connect button by name";
  ASSERT_TRUE(app.waitFor([&] { return connect->isEnabled(); }, 30000)) << "the connect button never became enabled";
  // Nothing heavy came with the dashboard: no controls style, no web engine, no blur.
  for (const char* library :
       {"qtquickcontrols2basicstyleplugin", "QtQuickControls2Basic", "WebEngine", "qtgraphicaleffects", "Core5Compat"})
    EXPECT_FALSE(loaded(library)) << library << " was loaded with the dashboard";
  ASSERT_TRUE(WindowFixture::press(connect));
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::isStartProvider); }, 15000));

  Origin origin;
  QTcpSocket browser;
  EXPECT_EQ(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  EXPECT_FALSE(origin.peers.isEmpty());

  QQuickItem* disconnect = app.waitForControl(l10n().disconnecting());
  ASSERT_TRUE(disconnect) << "the button is not named for disconnecting while running";
  EXPECT_TRUE(app.waitFor([&] { return proxyCalls(app.commands(), "manual") > 0; }, 5000))
      << "the system proxy was not set";
  const int clearedBefore = proxyCalls(app.commands(), "none");
  ASSERT_TRUE(WindowFixture::press(disconnect));
  EXPECT_TRUE(app.waitFor([&] { return !c.read(state::isStartProvider); }, 15000));
  EXPECT_TRUE(app.waitFor([&] { return proxyCalls(app.commands(), "none") > clearedBefore; }, 5000))
      << "the system proxy was not cleared";
  EXPECT_TRUE(app.waitForControl(l10n().openConnect()));
}

void click(WindowFixture& app, QQuickItem* item, QPointF at) {
  QTest::mouseClick(app.window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
}

// Opens the Feature sheet with a click on its button (sign-in closed the day's notice,
// which would take the click).
bool openFeatureSheet(WindowFixture& app) {
  QQuickItem* feature = app.waitForItem(QStringLiteral("featureButton"));
  if (!feature) return false;
  click(app, feature, QPointF(feature->width() / 2, feature->height() / 2));
  return app.waitForItem(QStringLiteral("featureSheet")) != nullptr;
}

// The Feature sheet's TUN card: its switch acts without opening the sheet, and the
// sheet the card opens shows the network settings' TUN row in the same state.
TEST(DashboardWindow, TheTunCardSwitchesAndOpensTheTunRows) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  app.signIn();
  auto& c = app.root().container();
  ASSERT_TRUE(openFeatureSheet(app));
  QQuickItem* toggle = app.waitForItem(QStringLiteral("featureSwitch_tunButton"));
  ASSERT_TRUE(toggle) << "no TUN card on the Feature sheet";
  EXPECT_FALSE(app.find(QStringLiteral("featureSwitch_vpnButton"))) << "the VPN card is offered on a desktop";
  ASSERT_FALSE(c.read(state::patchClashConfigProvider).tun.enable);
  ASSERT_TRUE(WindowFixture::press(toggle));
  EXPECT_TRUE(c.read(state::patchClashConfigProvider).tun.enable);
  app.waitFor([] { return false; }, 300);
  EXPECT_FALSE(app.find(QStringLiteral("tunOptionsSheet"))) << "the switch opened the sheet";

  QQuickItem* card = app.find(QStringLiteral("featureCard_tunButton"));
  ASSERT_TRUE(card);
  click(app, card, QPointF(24, card->height() - 12));
  QQuickItem* row = app.waitForItem(QStringLiteral("tunItem"));
  ASSERT_TRUE(row) << "the card did not open the TUN rows";
  EXPECT_TRUE(row->property("checkedValue").toBool());
  EXPECT_TRUE(app.find(QStringLiteral("autoSetSystemDnsItem")) && app.find(QStringLiteral("tunStackItem")));
}

// Campus mode from the Feature sheet's card: its switch turns the mode on (the remote
// configuration's campus hosts are in the engine's configuration, with use-hosts on)
// and off again (exactly those hosts go).
TEST(DashboardWindow, TheCampusSwitchTurnsCampusModeOnAndOff) {
  WindowFixture app{QStringLiteral("v2board")};
  Json doc = panel::testing::remoteDocument({app.panel().origin()});
  doc["campusHosts"] = Json::array({"10.20.30.40 gate.campus.qor.test"});
  app.panel().putObject(QStringLiteral("config/qor.json"), doc);
  ASSERT_TRUE(app.start());
  app.signIn();
  auto& c = app.root().container();
  auto campusHost = [&] {
    return c.read(state::patchClashConfigProvider).hosts.value(QStringLiteral("gate.campus.qor.test"));
  };
  ASSERT_TRUE(openFeatureSheet(app));
  QQuickItem* toggle = app.waitForItem(QStringLiteral("campusSwitch"));
  ASSERT_TRUE(toggle) << "no campus switch on the Feature sheet";
  EXPECT_EQ(WindowFixture::accessibleName(toggle), l10n().campusNetworkMode());
  ASSERT_FALSE(campusHost().has_value());

  ASSERT_TRUE(WindowFixture::press(toggle));
  EXPECT_TRUE(app.waitFor([&] { return campusHost() == QStringLiteral("10.20.30.40"); }, 10000))
      << "the campus host did not reach the engine's configuration";
  EXPECT_TRUE(c.read(state::patchClashConfigProvider).dns.useHosts);
  EXPECT_TRUE(runTask(app.root().campus().isEnabled()));
  EXPECT_TRUE(app.waitFor([&] { return toggle->property("checked").toBool() && toggle->isEnabled(); }, 5000));

  ASSERT_TRUE(WindowFixture::press(toggle));
  EXPECT_TRUE(app.waitFor([&] { return !campusHost().has_value(); }, 10000)) << "the campus host stayed";
  EXPECT_EQ(c.read(state::patchClashConfigProvider).dns.useHosts,
            !c.read(state::patchClashConfigProvider).hosts.empty());
  EXPECT_FALSE(runTask(app.root().campus().isEnabled()));
  EXPECT_TRUE(app.waitFor([&] { return !toggle->property("checked").toBool(); }, 5000));
}

// The notice text the bar shows.
QString noticeBarText(WindowFixture& app) {
  QQuickItem* bar = app.find(QStringLiteral("noticeBar"));
  QObject* model = bar ? bar->property("model").value<QObject*>() : nullptr;
  return model ? model->property("text").toString() : QString();
}

// Signed in, the dashboard asks for the notices itself: the panel's newest notice is
// on the bar without anyone refreshing.
TEST(DashboardWindow, AfterSignInTheBarShowsThePanelsNewestNotice) {
  WindowFixture app{QStringLiteral("v2board")};
  app.panel().control("POST", QStringLiteral("/_control/notices"),
                      QByteArrayLiteral(R"({"title": "Fresh", "content": "<p>Fresh <b>lines</b> today</p>"})"));
  ASSERT_TRUE(app.start());
  app.signIn();
  EXPECT_TRUE(app.waitFor([&] { return noticeBarText(app) == QStringLiteral("Fresh lines today"); }, 15000))
      << noticeBarText(app).toStdString();
}

// With the bar hidden (the newest notice has no content) the notice centre is still
// one press away.
TEST(DashboardWindow, TheNoticeCentreOpensTheNoticesWithTheBarHidden) {
  WindowFixture app{QStringLiteral("v2board")};
  app.panel().control("POST", QStringLiteral("/_control/notices"),
                      QByteArrayLiteral(R"({"title": "Empty", "content": ""})"));
  ASSERT_TRUE(app.start());
  app.signIn();
  QQuickItem* bell = app.waitForControl(l10n().noticeCenter(), 15000);
  ASSERT_TRUE(bell) << "no notice centre button by name";
  auto& c = app.root().container();
  ASSERT_TRUE(app.waitFor(
      [&] {
        return c.read(panel::clientNoticesProvider).hasData() && !c.read(panel::clientNoticesProvider).value->empty();
      },
      15000));
  EXPECT_FALSE(app.find(QStringLiteral("noticeBar"))) << "the bar shows a notice without content";
  ASSERT_TRUE(WindowFixture::press(bell));
  EXPECT_TRUE(app.waitForItem(QStringLiteral("noticesPage"), 10000)) << "the notices page did not open";
}

// The node row opens the node-selection sheet; a node pressed in its grid, as a
// screen reader presses it, becomes the engine's choice for the group.
TEST(DashboardWindow, ANodeChosenInTheSheetBecomesTheEnginesChoice) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  auto& c = app.root().container();
  const quint16 mixedPort = freePort();
  c.update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  app.signIn();
  ASSERT_TRUE(app.waitFor([&] { return !c.read(actions::currentGroupsStateProvider).value.empty(); }, 30000))
      << "no groups from the engine";
  // The seeded subscription's first group and a member other than the one in use.
  const Group group = c.read(actions::currentGroupsStateProvider).value.front();
  auto engineChoice = [&] {
    for (const auto& g : engine::groupsOf(runTask(app.root().actions().manager().controller().getProxies())))
      if (g.name == group.name) return g.now.value_or(QString());
    return QString();
  };
  const QString before = engineChoice();
  QString target;
  for (const auto& p : group.all)
    if (p.name != before && target.isEmpty()) target = p.name;
  ASSERT_FALSE(target.isEmpty()) << "the group has one member only";

  QQuickItem* row = app.waitForItem(QStringLiteral("proxySelector"), 15000);
  ASSERT_TRUE(row) << "no node row on the dashboard";
  ASSERT_TRUE(WindowFixture::press(row));
  QQuickItem* card = app.waitForControl(target, 10000);
  ASSERT_TRUE(card) << "the sheet shows no card for " << target.toStdString();
  EXPECT_TRUE(app.find(QStringLiteral("nodeSelectionSheet")));
  ASSERT_TRUE(WindowFixture::press(card));
  EXPECT_TRUE(app.waitFor([&] { return engineChoice() == target; }, 8000)) << engineChoice().toStdString();
  EXPECT_TRUE(app.waitFor([&] { return WindowFixture::accessibleDescription(row).contains(target); }, 5000))
      << WindowFixture::accessibleDescription(row).toStdString();
  QQuickItem* close = app.waitForControl(l10n().turnOff(), 3000);
  ASSERT_TRUE(close);
  ASSERT_TRUE(WindowFixture::press(close));
  EXPECT_TRUE(app.waitFor([&] { return !app.find(QStringLiteral("nodeSelectionSheet")); }, 3000));
}

}  // namespace
}  // namespace qor::test
