// A road through the application's real window: with the proxy running, the network
// settings page (opened as the tools menu opens it, through the page directory)
// switches the system proxy off and on again, and the system's proxy settings follow
// through the recorded command runner.

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>

#include "integration/road_fixture.h"
#include "l10n/app_localizations.h"
#include "shell/page_directory.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

// How often the system proxy was set (mode "manual") or cleared (mode "none").
int proxyCalls(const engine::RecordingRunner& commands, const char* mode) {
  int n = 0;
  for (const auto& call : commands.calls())
    if (call.arguments.contains(QStringLiteral("mode")) && call.arguments.contains(QLatin1String(mode))) ++n;
  return n;
}

TEST(SettingsWindow, TheNetworkPageSwitchesTheSystemProxyOfTheRunningProxy) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  auto& c = app.root().container();
  const quint16 mixedPort = freePort();
  c.update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  app.signIn();
  QQuickItem* connect = app.waitForControl(l10n().openConnect(), 30000);
  ASSERT_TRUE(connect);
  ASSERT_TRUE(app.waitFor([&] { return connect->isEnabled(); }, 30000));
  ASSERT_TRUE(WindowFixture::press(connect));
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::isStartProvider); }, 15000));
  ASSERT_TRUE(app.waitFor([&] { return proxyCalls(app.commands(), "manual") > 0; }, 5000));

  ASSERT_TRUE(view::ViewContext::instance().open(connect, int(shell::PageId::NetworkSettings)));
  QQuickItem* page = app.waitForItem(QStringLiteral("networkSettingsPage"));
  ASSERT_TRUE(page) << "the network settings page did not open";
  // The page's own switch, found by its accessible name on that page (the dashboard
  // below has a card of the same name).
  QQuickItem* systemProxy = nullptr;
  ASSERT_TRUE(app.waitFor(
      [&] { return (systemProxy = WindowFixture::findWhere(page, l10n().systemProxy(), WindowFixture::pressable)); },
      5000))
      << "no system proxy switch by name";
  const int cleared = proxyCalls(app.commands(), "none");
  ASSERT_TRUE(WindowFixture::press(systemProxy));
  EXPECT_FALSE(c.read(state::networkSettingProvider).systemProxy);
  EXPECT_TRUE(app.waitFor([&] { return proxyCalls(app.commands(), "none") > cleared; }, 5000)) << "not cleared";
  const int set = proxyCalls(app.commands(), "manual");
  ASSERT_TRUE(WindowFixture::press(systemProxy));
  EXPECT_TRUE(c.read(state::networkSettingProvider).systemProxy);
  EXPECT_TRUE(app.waitFor([&] { return proxyCalls(app.commands(), "manual") > set; }, 5000)) << "not set again";

  ASSERT_TRUE(WindowFixture::press(connect));
  EXPECT_TRUE(app.waitFor([&] { return !c.read(state::isStartProvider); }, 15000));
}

}  // namespace
}  // namespace qor::test
