// The home shell's navigation: what the view binds to follows the cells, a switch
// goes through the navigation action, and visited pages stay alive as kept.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "app/home/home_shell.h"
#include "shell/page_directory.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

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
  EXPECT_EQ(pagesOf(shell.items()), (QStringList{"dashboard", "plans", "profile"}));
  EXPECT_FALSE(shell.mobile());
  EXPECT_EQ(shell.currentPage(), QStringLiteral("dashboard"));
  EXPECT_EQ(shell.items().at(2).toMap().value(QStringLiteral("labelKey")), QStringLiteral("profileDesc"));

  shell.select(1);
  EXPECT_EQ(c.read(state::currentPageLabelProvider), PageLabel::plans);
  EXPECT_EQ(shell.currentIndex(), 1);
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
  EXPECT_EQ(pagesOf(shell.items()), (QStringList{"dashboard", "profile"}));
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

QStringList pagesOf(const HomeItemsModel& model) {
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row)
    out << model.data(model.index(row), HomeItemsModel::pageRole).toString();
  return out;
}

// The destinations' views live in the model's rows: a change of the items touches only
// the rows that came and went, so the loaders of the others and their pages stay.
TEST(HomeShell, AStoreChangeAddsOrRemovesOnlyThePlansRow) {
  state::Container c;
  c.set(state::viewSizeProvider, QSizeF(1000, 700));
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  HomeShell shell(c);
  auto& model = *shell.itemsModel();
  EXPECT_EQ(pagesOf(model), (QStringList{"dashboard", "plans", "profile", "logs"}));
  EXPECT_EQ(model.data(model.index(0), HomeItemsModel::urlRole).toUrl(), shell::pageUrl(shell::PageId::Dashboard));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  auto store = [&c](int on) {
    RemoteConfig remote;
    remote.store = on;
    c.set(actions::remoteConfigProvider, std::make_shared<const RemoteConfig>(remote));
  };
  store(0);
  EXPECT_EQ(pagesOf(model), (QStringList{"dashboard", "profile", "logs"}));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
  EXPECT_EQ(inserted.count(), 0);
  store(1);
  EXPECT_EQ(pagesOf(model), (QStringList{"dashboard", "plans", "profile", "logs"}));
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
  // The mobile layout drops the logs row only.
  shell.setViewSize(420, 800);
  EXPECT_EQ(pagesOf(model), (QStringList{"dashboard", "plans", "profile"}));
  EXPECT_EQ(removed.count(), 2);
  EXPECT_EQ(resets.count(), 0);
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
