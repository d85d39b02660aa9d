// What a page says when the panel fails it, through the application's real window
// against the test panel: the panel stopped, the panel slow past the client's limit,
// the session ended by the panel. The traffic page loads one record from the panel.

#include <QtQml/qqmlextensionplugin.h>

#include "l10n/app_localizations.h"
#include "shell/page_directory.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

const QString kTrafficPath = QStringLiteral("/api/v1/user/stat/getTrafficLog");

class FailureWindow : public ::testing::Test {
 protected:
  WindowFixture app{QStringLiteral("v2board")};
  void SetUp() override {
    ASSERT_TRUE(app.start());
    app.signIn();
  }
  bool openTraffic() {
    QQuickItem* nav = app.waitForItem(QStringLiteral("rootNavigator"));
    return nav && view::ViewContext::instance().open(nav, static_cast<int>(shell::PageId::TrafficDetail));
  }
};

TEST_F(FailureWindow, WithThePanelStoppedThePageSaysTheNetworkConnectionFailed) {
  app.panel().stop();
  ASSERT_TRUE(openTraffic());
  // The request is replayed and failed over first, on real time.
  EXPECT_TRUE(app.waitForItem(l10n().networkConnectionFailed(), 40000))
      << "the page does not say the network connection failed";
  EXPECT_FALSE(app.find(l10n().getTrafficLogFailed()));
}

TEST_F(FailureWindow, WithThePanelSlowPastTheLimitThePageSaysTheConnectionTimedOut) {
  app.panel().fault({{"path", kTrafficPath.toStdString()}, {"hang", true}});
  // From here the client's limits and its waits between replays run on this clock.
  ScopedVirtualClock clock{QDateTime::currentMSecsSinceEpoch() * 1000};
  ASSERT_TRUE(openTraffic());
  ASSERT_TRUE(app.waitFor([&] { return !app.panel().requests(kTrafficPath).empty(); }));
  QQuickItem* shown = nullptr;
  for (int step = 0; step < 120 && !shown; ++step) {
    clock->advance(5000);
    spinUntil([] { return false; }, 50);
    shown = app.find(l10n().networkConnectionTimeout());
  }
  EXPECT_TRUE(shown) << "the page does not say the connection timed out";
}

TEST_F(FailureWindow, WithTheSessionEndedByThePanelTheSignInPageOpens) {
  app.panel().control("POST", QStringLiteral("/_control/expire-tokens"));
  ASSERT_TRUE(openTraffic());
  EXPECT_TRUE(app.waitForRoute(QStringLiteral("/login")));
  QQuickItem* notice = app.waitForItem(QStringLiteral("notice"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(WindowFixture::accessibleName(notice), l10n().loginStatusExpired());
}

}  // namespace
}  // namespace qor::test
