// The home shell's navigation: what the view binds to follows the cells, a switch
// goes through the navigation action, and visited pages stay alive as kept.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "app/home/home_shell.h"
#include "state/cells/app_state_cells.h"

namespace qor::home {
namespace {

QStringList pagesOf(const QVariantList& items) {
  QStringList out;
  for (const auto& v : items) out << v.toMap().value(QStringLiteral("page")).toString();
  return out;
}

TEST(HomeShell, FollowsTheCellsAndSwitchesThroughTheNavigationAction) {
  state::Container c;
  c.set(state::viewSizeProvider, QSizeF(1000, 700));
  HomeShell shell(c);
  QSignalSpy items(&shell, &HomeShell::itemsChanged);
  QSignalSpy index(&shell, &HomeShell::currentIndexChanged);
  EXPECT_EQ(pagesOf(shell.items()), (QStringList{"dashboard", "proxies", "plans", "profile"}));
  EXPECT_FALSE(shell.mobile());
  EXPECT_EQ(shell.currentPage(), QStringLiteral("dashboard"));
  EXPECT_EQ(shell.items().at(3).toMap().value(QStringLiteral("labelKey")), QStringLiteral("profileDesc"));

  shell.select(2);
  EXPECT_EQ(c.read(state::currentPageLabelProvider), PageLabel::plans);
  EXPECT_EQ(shell.currentIndex(), 2);
  EXPECT_EQ(index.count(), 1);
  // A switch leaves the items alone, so the views of kept pages are not rebuilt.
  EXPECT_EQ(items.count(), 0);
  shell.select(9);
  shell.select(-1);
  EXPECT_EQ(c.read(state::currentPageLabelProvider), PageLabel::plans);

  // The store goes off while its page is shown: the shell falls back to the first item.
  RemoteConfig remote;
  remote.store = 0;
  c.set(actions::remoteConfigProvider, std::make_shared<const RemoteConfig>(remote));
  EXPECT_EQ(pagesOf(shell.items()), (QStringList{"dashboard", "proxies", "profile"}));
  EXPECT_EQ(items.count(), 1);
  EXPECT_EQ(shell.currentPage(), QStringLiteral("dashboard"));
  EXPECT_FALSE(shell.alivePages().contains(QStringLiteral("plans")));

  QSignalSpy mobile(&shell, &HomeShell::mobileChanged);
  shell.setViewSize(420, 800);
  EXPECT_TRUE(shell.mobile());
  EXPECT_EQ(mobile.count(), 1);
  shell.setViewSize(0, 0);  // a view not laid out yet changes nothing
  EXPECT_EQ(c.read(state::viewSizeProvider), QSizeF(420, 800));
}

TEST(HomeShell, KeptPagesStayAliveOnceVisited) {
  auto item = [](PageLabel label, bool keep) {
    NavigationItem i;
    i.label = label;
    i.keep = keep;
    return i;
  };
  const std::vector<NavigationItem> items{item(PageLabel::dashboard, true), item(PageLabel::proxies, false),
                                          item(PageLabel::profile, true)};
  struct Step {
    std::optional<PageLabel> current;
    QStringList live;
  };
  const Step steps[] = {
      {PageLabel::dashboard, {"dashboard"}},
      {PageLabel::proxies, {"dashboard", "proxies"}},
      {PageLabel::profile, {"dashboard", "profile"}},  // proxies is not kept
      {PageLabel::dashboard, {"dashboard", "profile"}},
      {PageLabel::proxies, {"dashboard", "proxies", "profile"}},
      {std::nullopt, {"dashboard", "profile"}},
  };
  std::set<PageLabel> visited;
  for (const auto& s : steps)
    EXPECT_EQ(livePages(items, s.current, visited), s.live) << (s.current ? int(*s.current) : -1);
}

}  // namespace
}  // namespace qor::home
