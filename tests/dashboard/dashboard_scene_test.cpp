// The real dashboard page over the application's actions and the stand-in engine
// (started through the composition root, signed in against the test panel): the
// connect button pressed through its accessibility action starts the engine's run,
// and the mode strip's Global segment switches the engine's mode, as the route of a
// request through the engine shows.

#include <QAccessible>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include "integration/road_fixture.h"
#include "support/page_host.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)

namespace qor::actions::road_test {
namespace {

bool pressByAccessibility(QQuickItem* item) {
  QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
  if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

QString accessibleName(QQuickItem* item) {
  QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  return a ? a->text(QAccessible::Name) : QString();
}

// Whether a request the engine routes now goes through the GLOBAL group.
bool routedThroughGlobal(app::AppRoot& root, quint16 mixedPort, quint16 originPort) {
  QTcpSocket browser;  // kept open so that the engine still lists its connection
  const QByteArray got = fetchThroughProxy(browser, mixedPort, originPort);
  if (got != QByteArray("hello")) return false;
  for (const auto& connection : runTask(root.actions().manager().controller().getConnections()))
    if (std::find(connection.chains.begin(), connection.chains.end(), kGlobalGroup) != connection.chains.end())
      return true;
  return false;
}

using DashboardScene = MainRoad;

TEST_F(DashboardScene, TheButtonStartsTheEngineAndTheStripSwitchesItsMode) {
  // The first node of GLOBAL speaks a protocol the stand-in engine does not, so it goes
  // out directly: a request in global mode reaches the origin through it.
  panelProcess.control(
      "PUT", QStringLiteral("/_control/subscription"),
      QByteArrayLiteral("mixed-port: 7890\nmode: rule\nproxies:\n"
                        "  - {name: relay, type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: x}\n"
                        "proxy-groups:\n  - {name: PROXY, type: select, proxies: [DIRECT, relay]}\n"
                        "rules:\n  - MATCH,PROXY\n"));
  startApp();
  signInWithProfile();
  c().set(state::initProvider, true);
  ASSERT_TRUE(spinUntil([&] { return c().read(state::coreStatusProvider) == CoreStatus::connected; }, 10000));

  test::PageHost page(QStringLiteral("qrc:/qt/qml/Qor/Dashboard/qml/DashboardPage.qml"), 1000, 700);
  ASSERT_TRUE(page.window()) << page.error().toStdString();
  QQuickItem* button = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (button = page.find(QStringLiteral("connectButton"))) && button->isEnabled(); }));
  EXPECT_EQ(accessibleName(button), l10n().openConnect());

  ASSERT_TRUE(pressByAccessibility(button));
  ASSERT_TRUE(spinUntil([&] { return c().read(state::isStartProvider); }, 10000));
  EXPECT_TRUE(spinUntil([&] { return accessibleName(button) == l10n().disconnecting(); }, 3000));
  EXPECT_FALSE(routedThroughGlobal(*root, mixedPort, origin.server.serverPort()));

  QQuickItem* global = page.find(QStringLiteral("modeGlobal"));
  ASSERT_TRUE(global);
  EXPECT_EQ(accessibleName(global), l10n().global());
  ASSERT_TRUE(pressByAccessibility(global));
  ASSERT_TRUE(spinUntil([&] { return c().read(state::patchClashConfigProvider).mode == Mode::global; }, 3000));
  // The running engine takes the mode through the debounced configuration update.
  EXPECT_TRUE(spinUntil([&] { return routedThroughGlobal(*root, mixedPort, origin.server.serverPort()); }, 8000));

  ASSERT_TRUE(pressByAccessibility(button));
  EXPECT_TRUE(spinUntil([&] { return !c().read(state::isStartProvider); }, 10000));
  page.close();
}

}  // namespace
}  // namespace qor::actions::road_test
