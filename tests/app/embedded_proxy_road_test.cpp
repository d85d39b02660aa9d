// The user's engine when an API host is down: signed in through the real window,
// connected, a node chosen in the node sheet, then a host search in which one listed
// API host does not answer; then the same disconnected, where the fall-back proxy
// borrows the engine until the next reset of the API host. Two real local nodes carry
// the traffic, so the origin sees which node a request came through; the operator's
// fall-back proxy leads through the other one. The fall-back proxy listens on the
// engine's default mixed port.

#include <QtQml/qqmlextensionplugin.h>

#include "engine/core_controller.h"
#include "engine/core_manager.h"
#include "engine/embedded_proxy.h"
#include "integration/road_fixture.h"
#include "panel/config_service.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "support/local_nodes.h"
#include "support/window_fixture.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

using actions::road_test::accepts;

class EmbeddedProxyRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LocalNode::available()) GTEST_SKIP() << "microsocks and tinyproxy are not installed (scripts/setup.sh)";
    ASSERT_TRUE(socksNode.start());
    ASSERT_TRUE(httpNode.start());
    app = std::make_unique<WindowFixture>(QStringLiteral("v2board"));
    const QString yaml = twoNodeSubscription(socksNode, httpNode);
    app->panel().control("PUT", QStringLiteral("/_control/subscription"), yaml.toUtf8());
    app->panel().putObject(QStringLiteral("config/qor.json"), remote({app->panel().origin()}));
    ASSERT_TRUE(app->start());
    mixedPort = freePort();
    cells().update(state::patchClashConfigProvider, [this](ClashConfig p) {
      p.mixedPort = mixedPort;
      return p;
    });
  }
  void TearDown() override { app.reset(); }

  // The remote configuration with these API hosts; its fall-back proxy leads through
  // the SOCKS node.
  Json remote(const std::vector<QString>& hosts) {
    Json doc = panel::testing::remoteDocument(hosts);
    doc["proxies"] = Json::array(
        {Json{{"name", "operator-fallback"}, {"type", "socks5"}, {"server", "127.0.0.1"}, {"port", socksNode.port()}}});
    return doc;
  }
  state::Container& cells() { return app->root().container(); }
  QByteArray fetch(QTcpSocket& browser) {
    return actions::road_test::fetchThroughProxy(browser, mixedPort, origin.server.serverPort());
  }
  std::optional<Group> engineGroup(const QString& name) {
    auto& controller = app->root().actions().manager().controller();
    for (const Group& g : engine::groupsOf(runTask(controller.getProxies())))
      if (g.name == name) return g;
    return std::nullopt;
  }

  LocalNode socksNode{LocalNode::Kind::socks5, QStringLiteral("127.0.0.2")};
  LocalNode httpNode{LocalNode::Kind::http, QStringLiteral("127.0.0.3")};
  Origin origin;
  std::unique_ptr<WindowFixture> app;
  quint16 mixedPort = 0;
};

TEST_F(EmbeddedProxyRoad, AHostDownLeavesTheUsersNodeAndConfiguration) {
  app->signIn();
  ASSERT_TRUE(app->waitForItem(QStringLiteral("homePage_dashboard"), 15000));

  // Connected through the group's first node.
  QQuickItem* selector = app->waitForControl(QStringLiteral("proxySelector"), 15000);
  ASSERT_TRUE(selector) << "no node row on the dashboard";
  ASSERT_TRUE(
      app->waitFor([&] { return WindowFixture::accessibleDescription(selector).contains(u"socks-node"); }, 30000))
      << WindowFixture::accessibleDescription(selector).toStdString();
  QQuickItem* button = app->waitForControl(l10n().openConnect(), 30000);
  ASSERT_TRUE(button) << "no connect button by name";
  ASSERT_TRUE(app->waitFor([&] { return button->isEnabled(); }, 30000));
  ASSERT_TRUE(WindowFixture::press(button));
  ASSERT_TRUE(app->waitFor([&] { return cells().read(state::isStartProvider); }, 20000));
  ASSERT_TRUE(app->waitFor([&] { return accepts(mixedPort); }, 20000)) << "the mixed port never opened";

  // The HTTP node chosen in the sheet carries the requests.
  ASSERT_TRUE(WindowFixture::press(selector));
  ASSERT_TRUE(app->waitForItem(QStringLiteral("nodeSelectionSheet"), 5000));
  QQuickItem* card = app->waitForControl(QStringLiteral("http-node"), 10000);
  ASSERT_TRUE(card) << "the sheet shows no card for http-node";
  ASSERT_TRUE(WindowFixture::press(card));
  ASSERT_TRUE(
      app->waitFor([&] { return WindowFixture::accessibleDescription(selector).contains(u"http-node"); }, 8000));
  QTcpSocket chosen;
  ASSERT_TRUE(app->waitFor(
      [&] {
        chosen.abort();
        return fetch(chosen) == "hello" && origin.peers.last() == httpNode.outgoing();
      },
      10000))
      << "the chosen node did not carry the request";
  chosen.close();

  // One listed API host stops answering; a forced search probes every host.
  QTcpServer gone;
  ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
  const QString down = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
  gone.close();
  app->panel().putObject(QStringLiteral("config/qor.json"), remote({down, app->panel().origin()}));
  EXPECT_TRUE(runTask(panel::ConfigService::instance().checkAvailability(true)));
  runTask(app->root().embeddedProxy().settled());
  EXPECT_FALSE(app->root().embeddedProxy().isEnabled());

  // The next request through the user's mixed port still leaves through the chosen node.
  // A subscription sync that the new document starts may reload the engine meanwhile,
  // so the request is tried again while the port is being reopened.
  const qsizetype seen = origin.peers.size();
  QTcpSocket next;
  EXPECT_TRUE(app->waitFor(
      [&] {
        next.abort();
        return fetch(next) == "hello";
      },
      10000))
      << "no request through the mixed port arrived";
  ASSERT_GT(origin.peers.size(), seen) << "the request through the mixed port did not arrive";
  EXPECT_EQ(origin.peers.last(), httpNode.outgoing()) << "the request did not go through the chosen node";
  next.close();

  // The engine still runs the user's configuration: the user's group and choice, on
  // the user's port, and panel traffic takes that port.
  const auto group = engineGroup(QStringLiteral("PROXY"));
  ASSERT_TRUE(group) << "the user's group is gone from the engine";
  EXPECT_EQ(group->now, QStringLiteral("http-node"));
  const auto global = engineGroup(QStringLiteral("GLOBAL"));
  ASSERT_TRUE(global);
  for (const Proxy& p : global->all) EXPECT_NE(p.name, QStringLiteral("operator-fallback"));
  EXPECT_EQ(panel::embeddedProxyService().findProxy(QUrl(QStringLiteral("https://panel.example/api/v1"))),
            QStringLiteral("PROXY localhost:%1").arg(mixedPort));
  EXPECT_TRUE(WindowFixture::accessibleDescription(selector).contains(u"http-node"));

  // Disconnected, the same search lends the engine to the fall-back proxy.
  QQuickItem* off = app->waitForControl(l10n().disconnecting(), 10000);
  ASSERT_TRUE(off) << "no disconnect button by name";
  ASSERT_TRUE(WindowFixture::press(off));
  ASSERT_TRUE(app->waitFor([&] { return !cells().read(state::isStartProvider); }, 15000));
  ASSERT_TRUE(app->waitFor([&] { return !accepts(mixedPort); }, 10000)) << "the mixed port stayed open";
  EXPECT_TRUE(runTask(panel::ConfigService::instance().checkAvailability(true)));
  runTask(app->root().embeddedProxy().settled());
  ASSERT_TRUE(app->root().embeddedProxy().isEnabled());
  EXPECT_EQ(engineGroup(QStringLiteral("GLOBAL")).value_or(Group{}).now, QStringLiteral("operator-fallback"));
  EXPECT_FALSE(engineGroup(QStringLiteral("PROXY")));

  // The proxy ends with the next reset of the API host: the user's configuration is
  // back in the engine, the user's port closed as the user left it.
  runTask(panel::ConfigService::instance().resetApiUrl());
  runTask(app->root().embeddedProxy().settled());
  EXPECT_FALSE(app->root().embeddedProxy().isEnabled());
  const auto restored = engineGroup(QStringLiteral("PROXY"));
  ASSERT_TRUE(restored) << "the user's group did not come back";
  EXPECT_EQ(restored->now, QStringLiteral("http-node"));
  EXPECT_FALSE(accepts(mixedPort));
  EXPECT_FALSE(accepts(quint16(engine::EngineEmbeddedProxy::kPort)));

  // Connecting again: the chosen node carries the request on the user's port.
  QQuickItem* on = app->waitForControl(l10n().openConnect(), 10000);
  ASSERT_TRUE(on);
  ASSERT_TRUE(WindowFixture::press(on));
  ASSERT_TRUE(app->waitFor([&] { return cells().read(state::isStartProvider); }, 20000));
  ASSERT_TRUE(app->waitFor([&] { return accepts(mixedPort); }, 20000)) << "the mixed port never opened";
  QTcpSocket again;
  EXPECT_EQ(fetch(again), QByteArray("hello"));
  EXPECT_EQ(origin.peers.last(), httpNode.outgoing());
}

}  // namespace
}  // namespace qor::test
