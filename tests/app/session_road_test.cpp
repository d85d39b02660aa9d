// The panel session through the application's real window, against the test panel
// and the stand-in engine: what one sign-in asks of the panel, and a session the
// panel ends while the user is connected.

#include <QFile>
#include <QtQml/qqmlextensionplugin.h>

#include "common/app_path.h"
#include "shell/page_directory.h"
#include "support/page_walk.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

QByteArray subscriptionProfileBytes() {
  QFile f(AppPath::getProfilePath(QStringLiteral("999999")));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One sign-in downloads the subscription once and asks for the remote configuration
// (and probes the panel's host with its guest settings) at most once.
TEST(SessionRoad, OneSignInSyncsOnceAndAsksForTheConfigurationOnce) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  runTask(app.root().startupChecksDone());
  spinUntil([] { return false; }, 500);  // the sign-in page's own check
  auto& panel = app.panel();
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  app.signIn();
  ASSERT_TRUE(app.waitFor([] { return !subscriptionProfileBytes().isEmpty(); }, 30000));
  spinUntil([] { return false; }, 4000);  // what the sign-in starts after the home shell opens
  EXPECT_EQ(panel.requests(QStringLiteral("/sub/")).size(), 1u);
  // The loader's record and the dashboard's subscription card's own.
  EXPECT_LE(panel.requests(QStringLiteral("/api/v1/user/getSubscribe")).size(), 2u);
  EXPECT_LE(panel.requests(QStringLiteral("/oss/config/")).size(), 1u);
  EXPECT_LE(panel.requests(QStringLiteral("/api/v1/guest/comm/config")).size(), 1u);
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/passport/auth/login")).size(), 1u);
}

// The panel ends the session while the user is connected: the user reads why, the
// sign-in page opens, and the subscription profile stays until the next sign-in
// replaces it with a fresh download.
TEST(SessionRoad, AnEndedSessionSaysSoAndKeepsTheProfileForTheNextSignIn) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  QQuickItem* connect = signedInDashboard(app, freePort());
  ASSERT_TRUE(connect);
  auto& c = app.root().container();
  ASSERT_TRUE(WindowFixture::press(connect));
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::isStartProvider); }, 15000));
  const QByteArray before = subscriptionProfileBytes();
  ASSERT_FALSE(before.isEmpty());

  auto& panel = app.panel();
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  QQuickItem* home = app.find(QStringLiteral("homePage"));
  ASSERT_TRUE(home);
  ASSERT_TRUE(view::ViewContext::instance().open(home, int(shell::PageId::Profile)));
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::currentPageLabelProvider) == PageLabel::profile; }, 5000));
  QQuickItem* refresh = app.waitForItem(QStringLiteral("accountRefresh"));
  ASSERT_TRUE(refresh);
  ASSERT_TRUE(WindowFixture::press(refresh));

  ASSERT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  QQuickItem* notice = app.waitForItem(QStringLiteral("notice"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(WindowFixture::accessibleName(notice), l10n().loginStatusExpired());
  spinUntil([] { return false; }, 1000);
  EXPECT_EQ(subscriptionProfileBytes(), before);
  EXPECT_TRUE(notice->isVisible());  // it stays until it is closed

  // The account's nodes changed meanwhile: the next sign-in brings the new ones.
  panel.control("PUT", QStringLiteral("/_control/subscription"),
                "proxies:\n  - {name: local-renewed, type: http, server: 127.0.0.1, port: 9}\n"
                "proxy-groups:\n  - {name: PROXY, type: select, proxies: [local-renewed, DIRECT]}\n"
                "rules:\n  - MATCH,PROXY\n");
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  app.signIn();
  const auto renewedShown = [&] {
    for (const auto& g : c.read(state::groupsProvider))
      for (const auto& p : g.all)
        if (p.name == QStringLiteral("local-renewed")) return true;
    return false;
  };
  ASSERT_TRUE(app.waitFor(renewedShown, 30000)) << panel.requests(QStringLiteral("/sub/")).size() << " downloads";
  spinUntil([] { return false; }, 1000);
  EXPECT_EQ(panel.requests(QStringLiteral("/sub/")).size(), 1u);
  EXPECT_FALSE(subscriptionProfileBytes().isEmpty());
  EXPECT_NE(subscriptionProfileBytes(), before);
}

}  // namespace
}  // namespace qor::test
