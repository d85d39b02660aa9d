// Resident memory with the node sheet open on a subscription of 5,000 proxies in 300
// groups, against the dashboard on the panel's seeded three-node profile, each in a
// process of its own (the road starts the other one itself):
// - Session.DashboardOnTheSeededProfile prints the dashboard's resident memory;
// - Session.NodeSheetOn5000ProxiesAgainstTheDashboard signs in with the large
//   subscription, opens the node sheet from the dashboard, waits until its grid shows
//   the first group's cards, and fails when its resident memory is over 1.3 times the
//   first road's.
// Resident memory is read as the other roads read it: after a garbage collection, the
// deferred deletions and a trim of the C heap.

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "large_subscription.h"
#include "resident_memory.h"
#include "state/cells/app_state_cells.h"
#include "support/page_walk.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

namespace qor::test {
namespace {

constexpr const char* kDashboardFigure = "figure: resident on the seeded profile's dashboard";

TEST(Session, DashboardOnTheSeededProfile) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  ASSERT_TRUE(signedInDashboard(app, freePort()));
  std::printf("%s %.3f MB\n", kDashboardFigure, residentMb(app));
  std::fflush(stdout);
}

// The dashboard's figure from a process of its own; 0 when it gave none.
double dashboardOnTheSeededProfile() {
  QProcess road;
  road.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  road.start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=Session.DashboardOnTheSeededProfile")});
  if (!road.waitForFinished(120000) || road.exitCode() != 0) return 0;
  const QString out = QString::fromUtf8(road.readAllStandardOutput());
  const auto m = QRegularExpression(QRegularExpression::escape(QString::fromUtf8(kDashboardFigure)) +
                                    QStringLiteral(" ([0-9.]+) MB"))
                     .match(out);
  return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

TEST(Session, NodeSheetOn5000ProxiesAgainstTheDashboard) {
  const double dashboard = dashboardOnTheSeededProfile();
  ASSERT_GT(dashboard, 0) << "the dashboard road gave no figure";
  WindowFixture app{QStringLiteral("v2board")};
  app.panel().control("PUT", QStringLiteral("/_control/subscription"), bench::largeSubscription());
  ASSERT_TRUE(app.start());
  QQuickItem* from = signedInDashboard(app, freePort());
  ASSERT_TRUE(from);
  auto& c = app.root().container();
  ASSERT_TRUE(app.waitFor([&] { return c.read(actions::currentGroupsStateProvider).value.size() == 300; }, 60000))
      << "the engine did not give the 300 groups";
  QQuickItem* nav = navigatorOf(from);
  ASSERT_TRUE(nav);
  const int before = frontRouteOf(nav);
  ASSERT_TRUE(view::ViewContext::instance().open(from, int(shell::PageId::NodeSelection)));
  ASSERT_TRUE(app.waitFor([&] { return frontRouteOf(nav) != before && navigatorSettled(nav); }, 10000));
  QQuickItem* grid = nullptr;
  ASSERT_TRUE(app.waitFor(
      [&] {
        grid = app.find(QStringLiteral("proxyGrid_group 0"));
        return grid && grid->property("count").toInt() == 300;
      },
      10000))
      << "the sheet shows no grid of the first group's 300 nodes";
  spinUntil([] { return false; }, 500);  // the pages beside it, made after its first frame
  const double withSheet = residentMb(app);
  std::printf(
      "figure: resident with the node sheet open on 5,000 proxies %.1f MB, on the seeded profile's dashboard "
      "%.1f MB\n",
      withSheet, dashboard);
  std::printf("figure: node sheet on 5,000 proxies / dashboard %.3f x (bound 1.300)\n", withSheet / dashboard);
  EXPECT_LE(withSheet / dashboard, 1.3);
}

}  // namespace
}  // namespace qor::test
