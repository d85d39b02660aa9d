// The view context's pieces that need no window: the link opener's allow-list and
// the page directory.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "shell/page_directory.h"
#include "shell/routes.h"
#include "view/link_opener.h"
#include "state/cells/app_state_cells.h"
#include "view/view_context.h"

namespace qor::view {
namespace {

TEST(LinkOpener, OpensOnlyWebAndMailLinks) {
  struct Case {
    const char* link;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/plan?id=1", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/a", true},
      {"mailto:support@example.com", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"qor://open", false},
      {"tg://resolve?domain=x", false},
      {"mailto:", false},
      {"https://", false},
      {"/relative/path", false},
      {"", false},
  };
  for (const auto& k : cases) {
    LinkOpener opener;
    // Set before the first open(), because the test reads the accepted links back from opened().
    opener.record();
    QSignalSpy refused(&opener, &LinkOpener::refused);
    EXPECT_EQ(opener.open(QString::fromLatin1(k.link)), k.opened) << k.link;
    EXPECT_EQ(opener.opened().size(), k.opened ? 1 : 0) << k.link;
    // Each link ends in exactly one of two ways: recorded as opened, or announced once through
    // refused().
    EXPECT_EQ(refused.count(), k.opened ? 0 : 1) << k.link;
  }
}

TEST(PageDirectory, EveryRootRouteIsKnownOnceAndMapsBack) {
  QStringList routes;
  for (const auto& page : shell::pageDirectory()) {
    EXPECT_TRUE(QString(page.url).startsWith(QLatin1String("qrc:/qt/qml/Qor/"))) << QString(page.url).toStdString();
    if (page.open == shell::PageOpen::RootRoute) {
      EXPECT_FALSE(routes.contains(QString(page.route)));
      // Collected in directory order and compared as a list further down, so routes::all() must
      // name the same routes in the same order.
      routes << QString(page.route);
      // Fatal on purpose: the next line dereferences the result.
      ASSERT_TRUE(shell::pageForRoute(QString(page.route)));
      EXPECT_EQ(shell::pageForRoute(QString(page.route))->id, page.id);
    } else {
      EXPECT_TRUE(page.route.isEmpty());
    }
    if (page.open == shell::PageOpen::Destination) {
      ASSERT_TRUE(page.destination);
      EXPECT_EQ(shell::pageForDestination(*page.destination)->id, page.id);
    }
  }
  EXPECT_EQ(shell::routes::all(), routes);
  EXPECT_EQ(routes.first(), QStringLiteral("/"));
  EXPECT_FALSE(shell::routes::isKnown(QStringLiteral("/nowhere")));
  EXPECT_FALSE(shell::pageForRoute(QString()));
}

TEST(ViewContext, OpensRootRoutesAndDestinationsThroughTheDirectory) {
  state::Container container;
  shell::RootNavigator navigator;
  // The context is one shared instance, while the container and navigator are locals of this test.
  // It has to be detached before they go out of scope.
  auto& context = ViewContext::instance();
  context.attach({.container = &container, .navigator = &navigator});
  EXPECT_TRUE(context.open(nullptr, int(shell::PageId::ChangePassword)));
  EXPECT_EQ(navigator.current(), QStringLiteral("/change_password"));
  EXPECT_TRUE(context.open(nullptr, int(shell::PageId::Profile)));
  // A destination does not move the navigator to a route; it sets the current page label in the
  // container.
  EXPECT_EQ(container.read(state::currentPageLabelProvider), PageLabel::profile);
  // Page numbers come in as plain integers, so values that name no page must be answered with
  // false.
  EXPECT_FALSE(context.open(nullptr, -1));
  EXPECT_FALSE(context.open(nullptr, 999));
  EXPECT_EQ(context.routeUrl(QStringLiteral("/home")), shell::pageUrl(shell::PageId::Home));
  EXPECT_EQ(context.destinationUrl(QStringLiteral("logs")), shell::pageUrl(shell::PageId::Logs));
  EXPECT_TRUE(context.routeUrl(QStringLiteral("/nowhere")).isEmpty());
  context.detach();
  EXPECT_FALSE(context.attached());
  EXPECT_FALSE(context.open(nullptr, int(shell::PageId::Home)));
}

}  // namespace
}  // namespace qor::view
