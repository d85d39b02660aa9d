// The proxies tab view without a window: when the tabs are made again, which pages
// are built, what a group page lists, the grid's geometry and scroll offsets, and
// how a group's rows follow delays and choices.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QCoreApplication>
#include <QSignalSpy>

#include "actions/action_cells.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "dashboard/proxies_tab.h"

namespace qor::dashboard {
namespace {

Group group(const char* name, std::vector<const char*> members, GroupType type = GroupType::Selector) {
  Group g;
  g.name = QString::fromUtf8(name);
  g.type = type;
  for (const char* m : members) g.all.push_back(Proxy{QString::fromUtf8(m), QStringLiteral("Shadowsocks"), {}});
  return g;
}

void setProfile(state::Container& c, qint64 id, std::optional<QString> currentGroup,
                OrderedMap<QString> selected = {}) {
  Profile p;
  p.id = id;
  p.currentGroupName = std::move(currentGroup);
  p.selectedMap = std::move(selected);
  c.set(state::profilesProvider, std::vector<Profile>{p});
  c.set(state::currentProfileIdProvider, std::optional<qint64>(id));
}

// The group menu: a pick turns to its group's tab (and builds its page); a name that is
// no group now changes nothing. The menu marks the profile's current group as the view
// last heard it.
TEST(ProxiesTabs, AGroupPickedInTheMenuTurnsToItsTabAndAnUnknownNameDoesNothing) {
  state::Container c;
  c.set(state::groupsProvider, std::vector<Group>{group("A", {"a1"}), group("B", {"b1"}), group("C", {"c1"})});
  setProfile(c, 1, QStringLiteral("A"));
  ProxiesTabModel tabs(&c, nullptr);
  EXPECT_EQ(tabs.storedGroupName(), u"A"_qs);
  QSignalSpy moved(&tabs, &ProxiesTabModel::currentIndexChanged);
  EXPECT_EQ(tabs.pickGroup(QStringLiteral("gone")), -1);
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(tabs.pickGroup(QStringLiteral("C")), 2);
  EXPECT_EQ(tabs.currentIndex(), 2);
  EXPECT_TRUE(tabs.pageBuilt(2));
  EXPECT_EQ(moved.count(), 1);
  // The profile's current group changes elsewhere: the menu's mark follows, no tab moves.
  setProfile(c, 1, QStringLiteral("B"));
  EXPECT_EQ(tabs.storedGroupName(), u"B"_qs);
  EXPECT_EQ(tabs.currentIndex(), 2);
}

TEST(ProxiesTabs, TabsAreMadeAgainOnlyWhenTheGroupNamesChange) {
  state::Container c;
  c.set(state::groupsProvider, std::vector<Group>{group("A", {"a1"}), group("B", {"b1"})});
  setProfile(c, 1, QStringLiteral("B"));
  ProxiesTabModel tabs(&c, nullptr);
  EXPECT_EQ(tabs.tabs(), (QStringList{u"A"_qs, u"B"_qs}));
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_EQ(tabs.recreations(), 1);

  struct Step {
    std::vector<Group> groups;
    std::optional<QString> current;
    int recreations;
    int index;
  } steps[] = {
      // Only the current name changes (from elsewhere): no tab moves.
      {{group("A", {"a1"}), group("B", {"b1"})}, QStringLiteral("A"), 1, 1},
      // Members change, names do not: nothing.
      {{group("A", {"a1", "a2"}), group("B", {"b1"})}, QStringLiteral("A"), 1, 1},
      // A group added: made again, on the current name.
      {{group("A", {"a1"}), group("B", {"b1"}), group("C", {"c1"})}, QStringLiteral("A"), 2, 0},
      // Moved: made again.
      {{group("C", {"c1"}), group("A", {"a1"}), group("B", {"b1"})}, QStringLiteral("A"), 3, 1},
      // A current name that no group has: the first tab.
      {{group("X", {"x1"}), group("A", {"a1"})}, QStringLiteral("gone"), 4, 0},
  };
  for (const auto& s : steps) {
    setProfile(c, 1, s.current);
    c.set(state::groupsProvider, s.groups);
    EXPECT_EQ(tabs.recreations(), s.recreations);
    EXPECT_EQ(tabs.currentIndex(), s.index);
  }
  c.set(state::groupsProvider, std::vector<Group>{});
  EXPECT_FALSE(tabs.hasTabs());
  EXPECT_FALSE(tabs.currentGroup().has_value());
}

// A name that would reverse itself on screen is shown without its direction
// controls: the tab, the page title, the card. The names stay the keys.
TEST(ProxiesTabs, NamesAreShownWithoutDirectionControls) {
  state::Container c;
  const QString groupName = QStringLiteral("\u202EGROUP");
  const QString nodeName = QStringLiteral("RTL-\u202Eedon\u2066x\u2069");
  Group g = group("", {});
  g.name = groupName;
  g.all.push_back(Proxy{nodeName, QStringLiteral("Shadowsocks"), {}});
  c.set(state::groupsProvider, std::vector<Group>{g});
  setProfile(c, 1, groupName);
  ProxiesTabModel tabs(&c, nullptr);
  ASSERT_EQ(tabs.tabItems().size(), 1);
  EXPECT_EQ(tabs.tabItems().front().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("GROUP"));
  EXPECT_EQ(tabs.tabs(), QStringList{groupName});
  ProxyGroupModel* rows = tabs.groupModel(0);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->groupName(), groupName);
  EXPECT_EQ(rows->title(), QStringLiteral("GROUP"));
  EXPECT_EQ(rows->data(rows->index(0), ProxyGroupModel::NameRole).toString(), QStringLiteral("RTL-edonx"));
}

TEST(ProxiesTabs, FarPagesStayUnbuiltUntilVisited) {
  struct Case {
    int index, current;
    std::set<int> loaded;
    bool built;
  } cases[] = {
      {0, 0, {}, true}, {1, 0, {}, true},  {2, 0, {}, false},     {4, 2, {}, false},
      {3, 2, {}, true}, {0, 5, {0}, true}, {7, 2, {2, 5}, false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(pageBuilt(k.index, k.current, k.loaded), k.built) << k.index << "@" << k.current;
  // Until the current page has been drawn its neighbours wait; visited pages stay.
  const Case beforeFirstFrame[] = {
      {0, 0, {}, true}, {1, 0, {}, false}, {3, 2, {}, false}, {1, 2, {1, 2}, true}, {2, 2, {}, true}};
  for (const auto& k : beforeFirstFrame)
    EXPECT_EQ(pageBuilt(k.index, k.current, k.loaded, false), k.built) << k.index << "@" << k.current;

  state::Container c;
  std::vector<Group> many;
  for (const char* n : {"G0", "G1", "G2", "G3", "G4"}) many.push_back(group(n, {"x"}));
  c.set(state::groupsProvider, many);
  ProxiesTabModel tabs(&c, nullptr);
  EXPECT_FALSE(tabs.pageBuilt(3));
  tabs.selectTab(3);
  tabs.selectTab(0);
  EXPECT_TRUE(tabs.pageBuilt(3));  // visited
  EXPECT_FALSE(tabs.pageBuilt(4));
}

TEST(ProxiesTabs, GlobalHidesDirectAndRejectOnlyInGlobalMode) {
  const Group global = group("GLOBAL", {"DIRECT", "REJECT", "direct", "hk", "REJECT-DROP"});
  const Group other = group("PROXY", {"DIRECT", "REJECT", "hk"});
  auto names = [](const std::vector<Proxy>& ps) {
    QStringList out;
    for (const auto& p : ps) out << p.name;
    return out;
  };
  EXPECT_EQ(names(shownMembers(global, Mode::global)), (QStringList{u"direct"_qs, u"hk"_qs, u"REJECT-DROP"_qs}));
  EXPECT_EQ(names(shownMembers(global, Mode::rule)).size(), 5);
  EXPECT_EQ(names(shownMembers(other, Mode::global)).size(), 3);
}

TEST(ProxiesTabs, CellHeightsAndTheOffsetOfTheSelectedRow) {
  struct Height {
    ProxyCardType type;
    double line, height;
  } heights[] = {{ProxyCardType::expand, 20, 76}, {ProxyCardType::shrink, 20, 70}, {ProxyCardType::min, 20, 64},
                 {ProxyCardType::expand, 24, 80}, {ProxyCardType::expand, 40, 84}, {ProxyCardType::min, 16, 64}};
  for (const auto& h : heights) EXPECT_EQ(sheetItemHeight(h.type, h.line), h.height) << h.line;

  struct Offset {
    int index, columns;
    double max, offset;
  } offsets[] = {
      {0, 2, 1000, 8},           // first row: the top padding only
      {1, 2, 1000, 8},           // same row
      {2, 2, 1000, 86 + 8},      // second row: one cell and one gap above
      {9, 2, 1000, 4 * 86 + 8},  // fifth row
      {9, 2, 100, 100},          // clamped to the scroll range
      {9, 2, 0, 0},              // a grid that fits is never scrolled
      {5, 0, 1000, 5 * 86 + 8},  // no columns count as one
  };
  for (const auto& o : offsets) EXPECT_EQ(scrollToSelectedOffset(o.index, o.columns, 76, o.max), o.offset) << o.index;
}

TEST(ProxiesTabs, ScrollOffsetsAreKeptPerProfileAndGroup) {
  state::Container c;
  c.set(state::groupsProvider, std::vector<Group>{group("A", {"a"}), group("B", {"b"})});
  setProfile(c, 7, QStringLiteral("A"));
  {
    ProxiesTabModel first(&c, nullptr);
    first.saveOffset(QStringLiteral("A"), 320);
  }
  ProxiesTabModel reopened(&c, nullptr);
  EXPECT_EQ(reopened.savedOffset(QStringLiteral("A")), 320);
  EXPECT_EQ(reopened.savedOffset(QStringLiteral("B")), 0);
  setProfile(c, 8, QStringLiteral("A"));
  EXPECT_EQ(reopened.savedOffset(QStringLiteral("A")), 0);
  EXPECT_EQ(pageStorageKey(std::nullopt, QStringLiteral("A")), u"null_proxiesTabList_A"_qs);
}

TEST(ProxiesTabs, DelayChips) {
  AppLocalizations::load(u"en");
  struct Case {
    std::optional<int> delay;
    ChipKind kind;
    QString text;
  } cases[] = {
      {std::nullopt, ChipKind::Untested, {}}, {0, ChipKind::Testing, {}},
      {-1, ChipKind::Timeout, u"Timeout"_qs}, {1, ChipKind::Fast, u"1 ms"_qs},
      {599, ChipKind::Fast, u"599 ms"_qs},    {600, ChipKind::Slow, u"600 ms"_qs},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(chipKind(k.delay), k.kind) << k.delay.value_or(-99);
    EXPECT_EQ(chipText(k.delay), k.text) << k.delay.value_or(-99);
  }
}

TEST(ProxiesTabs, AGroupsRowsChangeInPlaceAsResultsArrive) {
  state::Container c;
  Group g = group("PROXY", {"a", "b", "c", "d"});
  g.now = QStringLiteral("b");
  Group auto_ = group("AUTO", {"c", "d"}, GroupType::URLTest);
  auto_.now = QStringLiteral("c");
  c.set(state::groupsProvider, std::vector<Group>{g, auto_});
  setProfile(c, 1, QStringLiteral("PROXY"), OrderedMap<QString>{{QStringLiteral("AUTO"), QStringLiteral("d")}});
  ProxiesTabModel tabs(&c, nullptr);
  ProxyGroupModel* rows = tabs.groupModel(0);
  ProxyGroupModel* computed = tabs.groupModel(1);
  ASSERT_TRUE(rows && computed);
  EXPECT_EQ(rows->rowCount(), 4);
  EXPECT_EQ(rows->selectedRow(), 1);  // the engine's `now` fills an empty choice
  EXPECT_TRUE(rows->data(rows->index(1), ProxyGroupModel::CheckRole).toBool());
  // In the group the engine chooses for: the selected state follows its pick, the
  // mark the member the user fixed.
  EXPECT_TRUE(computed->data(computed->index(0), ProxyGroupModel::SelectedRole).toBool());
  EXPECT_FALSE(computed->data(computed->index(0), ProxyGroupModel::CheckRole).toBool());
  EXPECT_TRUE(computed->data(computed->index(1), ProxyGroupModel::FixedMarkRole).toBool());

  QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
  const QString url = c.read(actions::effectiveTestUrlProvider);
  for (const char* name : {"c", "a", "d"})
    c.update(state::delayDataSourceProvider, [&](DelayMap m) {
      m.insert(url, QString::fromUtf8(name), 42);
      return m;
    });
  EXPECT_EQ(reset.count(), 0);
  // The results of one turn are told together once the event loop turns: rows 0 and
  // 2-3 as two runs.
  EXPECT_EQ(changed.count(), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
  EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 0);
  EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>().row(), 2);
  EXPECT_EQ(changed.at(1).at(1).value<QModelIndex>().row(), 3);
  EXPECT_EQ(rows->data(rows->index(0), ProxyGroupModel::ChipTextRole).toString(), u"42 ms"_qs);
  EXPECT_EQ(rows->data(rows->index(1), ProxyGroupModel::ChipKindRole).toInt(), int(ProxyGroupModel::Untested));
  // A result for a node no row shows changes no row.
  c.update(state::delayDataSourceProvider, [&](DelayMap m) {
    m.insert(url, QStringLiteral("elsewhere"), 9);
    return m;
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 2);
  // A result waiting to be told, then new members: the rows are replaced once, and
  // the waiting row (gone now) is not told afterwards.
  c.update(state::delayDataSourceProvider, [&](DelayMap m) {
    m.insert(url, QStringLiteral("d"), 43);
    return m;
  });
  c.set(state::groupsProvider, std::vector<Group>{group("PROXY", {"a", "e"}), auto_});
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(rows->rowCount(), 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 2);
}

// Each write is told to exactly the rows that show that node under that URL, however
// many there are, as one change of the chip per run of rows once the event loop
// turns; what cannot be told as writes is read row by row.
TEST(ProxiesTabs, ADelayWriteTellsTheRowsThatShowItsNodeUnderItsUrl) {
  state::Container c;
  Group auto_ = group("AUTO", {"c", "d"}, GroupType::URLTest);
  auto_.now = QStringLiteral("c");
  Group own = group("OWN", {"d"}, GroupType::URLTest);
  own.now = QStringLiteral("d");
  own.testUrl = QStringLiteral("http://own/");
  c.set(state::groupsProvider, std::vector<Group>{group("PROXY", {"a", "b", "AUTO", "c", "OWN"}), auto_, own});
  setProfile(c, 1, QStringLiteral("PROXY"));
  ProxiesTabModel tabs(&c, nullptr);
  ProxyGroupModel* rows = tabs.groupModel(0);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->rowCount(), 5);  // a, b, AUTO (shows c), c, OWN (shows d under its URL)
  const QString eff = c.read(actions::effectiveTestUrlProvider);
  const QString ownUrl = QStringLiteral("http://own/");
  QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

  using Writes = std::vector<std::tuple<QString, const char*, std::optional<int>>>;
  struct Step {
    const char* what;
    std::optional<Writes> writes;  // none: the map is cleared
    std::vector<int> told;
  } steps[] = {
      {"a node two rows show", Writes{{eff, "c", 0}}, {2, 3}},
      {"the same value again", Writes{{eff, "c", 0}}, {}},
      {"a node under a group's own URL", Writes{{ownUrl, "d", 50}}, {4}},
      {"that node under another URL", Writes{{eff, "d", 70}}, {}},
      {"a shown node under a URL its rows do not read", Writes{{ownUrl, "c", 9}}, {}},
      {"a URL nobody reads", Writes{{u"http://other/"_qs, "a", 5}}, {}},
      {"two writes at once", Writes{{eff, "a", 20}, {eff, "b", 21}}, {0, 1}},
      {"everything cleared", std::nullopt, {0, 1, 2, 3, 4}},
      // The new table's places hold other nodes than before the clear (c was first).
      {"a node first stored after the clear", Writes{{eff, "a", 30}}, {0}},
      {"the node first stored before it", Writes{{eff, "c", 40}}, {2, 3}},
      {"the first again", Writes{{eff, "a", 31}}, {0}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    changed.clear();
    if (step.writes)
      c.update(state::delayDataSourceProvider, [&](DelayMap m) {
        for (const auto& [url, name, value] : *step.writes) m.insert(url, QString::fromUtf8(name), value);
        return m;
      });
    else
      c.set(state::delayDataSourceProvider, DelayMap{});
    EXPECT_EQ(changed.count(), 0);  // not yet: the rest of this turn's results may follow
    QCoreApplication::processEvents();
    std::vector<int> told;
    for (const auto& signal : changed) {
      for (int r = signal.at(0).value<QModelIndex>().row(); r <= signal.at(1).value<QModelIndex>().row(); ++r)
        told.push_back(r);
      auto roles = signal.at(2).value<QList<int>>();
      std::sort(roles.begin(), roles.end());
      EXPECT_EQ(roles, (QList<int>{ProxyGroupModel::ChipKindRole, ProxyGroupModel::ChipTextRole}));
    }
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, step.told);
    // Each row once, neighbours in one change.
    int runs = 0;
    for (std::size_t i = 0; i < step.told.size(); ++i) runs += i == 0 || step.told[i - 1] + 1 != step.told[i];
    EXPECT_EQ(changed.count(), runs);
    // What the rows show is what a fresh read of the cell gives.
    ProxyGroupModel fresh(c, nullptr, QStringLiteral("PROXY"));
    for (int r = 0; r < rows->rowCount(); ++r)
      for (const int role : {int(ProxyGroupModel::ChipKindRole), int(ProxyGroupModel::ChipTextRole)})
        EXPECT_EQ(rows->data(rows->index(r), role), fresh.data(fresh.index(r), role)) << r;
  }
  EXPECT_EQ(rows->data(rows->index(4), ProxyGroupModel::ChipKindRole).toInt(), int(ProxyGroupModel::Untested));
  EXPECT_EQ(reset.count(), 0);
}

}  // namespace
}  // namespace qor::dashboard
