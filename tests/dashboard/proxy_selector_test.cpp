// The dashboard's node row without a window: the group it follows, what it shows of
// that group and the delay pill.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "actions/action_cells.h"
#include "dashboard/proxy_selector.h"
#include "l10n/app_localizations.h"
#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::dashboard {
namespace {

// Builds a group from plain names. Each member becomes a Shadowsocks `Proxy`, even one that names
// another group, so a nested group can be recognised only by finding its name in the list of
// groups.
Group group(const char* name, GroupType type, std::vector<const char*> members, const char* now = nullptr,
            const char* testUrl = nullptr) {
  Group g;
  g.name = QString::fromUtf8(name);
  g.type = type;
  for (const char* m : members) g.all.push_back(Proxy{QString::fromUtf8(m), QStringLiteral("Shadowsocks"), {}});
  // Skipped when `now` is null, so the field keeps its default; the EMPTY case below depends on a
  // group that reports no current node.
  if (now) g.now = QString::fromUtf8(now);
  if (testUrl) g.testUrl = QString::fromUtf8(testUrl);
  return g;
}

// A name only has to contain "global", and list order decides between several: "my-global-nodes"
// wins over the later exact "GLOBAL". "Glob" does not match and is chosen just for being first. An
// empty list gives no group at all.
TEST(ProxySelectorRules, TheGroupNamedGlobalInAnyCaseElseTheFirst) {
  struct Case {
    std::vector<QString> names;
    std::optional<QString> chosen;
  } cases[] = {
      {{u"PROXY"_qs, u"GLOBAL"_qs}, u"GLOBAL"_qs},
      {{u"PROXY"_qs, u"my-global-nodes"_qs, u"GLOBAL"_qs}, u"my-global-nodes"_qs},
      {{u"PROXY"_qs, u"Auto"_qs}, u"PROXY"_qs},
      {{u"Glob"_qs}, u"Glob"_qs},
      {{}, std::nullopt},
  };
  for (const auto& k : cases) EXPECT_EQ(selectorGroupName(k.names), k.chosen);
}

TEST(ProxySelectorRules, WhatTheRowShowsOfItsGroup) {
  // The fallback texts below are compared in English, so the catalogue has to be loaded first.
  AppLocalizations::load(u"en");
  // SEL reports n1 as its current node while the cases store AUTO for it, which shows that a
  // stored choice goes before `now`. FIX has no test URL, hence the empty URLs expected of it.
  const std::vector<Group> groups{
      group("SEL", GroupType::Selector, {"AUTO", "n1"}, "n1", "http://sel"),
      group("AUTO", GroupType::URLTest, {"n2", "n3"}, "n2", "http://auto"),
      group("FIX", GroupType::URLTest, {"n2", "n3"}, "n2"),
      group("EMPTY", GroupType::Selector, {"n1"}),
      group("PLAIN", GroupType::Selector, {"n1", "n2"}, "n1"),
  };
  // `selection` lists the group's pick, the node the pick ends at, the group's own test URL, the
  // nested group's test URL, and whether the pick is itself a group. For a plain node the first
  // two are equal.
  struct Case {
    const char* groupName;
    OrderedMap<QString> selections;
    QString text;
    SelectorSelection selection;
  } cases[] = {
      // A select group whose choice is a url-test group showing another member.
      {"SEL",
       {{u"SEL"_qs, u"AUTO"_qs}},
       u"AUTO - n2"_qs,
       {u"AUTO"_qs, u"n2"_qs, u"http://sel"_qs, u"http://auto"_qs, true}},
      // ... whose fixed member wins over its pick.
      {"SEL",
       {{u"SEL"_qs, u"AUTO"_qs}, {u"AUTO"_qs, u"n3"_qs}},
       u"AUTO - n3"_qs,
       {u"AUTO"_qs, u"n3"_qs, u"http://sel"_qs, u"http://auto"_qs, true}},
      // A url-test group with and without a fixed member.
      {"FIX", {{u"FIX"_qs, u"n3"_qs}}, u"n3"_qs, {u"n3"_qs, u"n3"_qs, QString(), QString(), false}},
      {"FIX", {}, u"n2"_qs, {u"n2"_qs, u"n2"_qs, QString(), QString(), false}},
      // No choice and no `now`: no node.
      {"EMPTY", {}, u"No nodes available"_qs, {std::nullopt, std::nullopt, QString(), QString(), false}},
      {"PLAIN", {}, u"n1"_qs, {u"n1"_qs, u"n1"_qs, QString(), QString(), false}},
  };
  for (const auto& k : cases) {
    const auto s = selectorSelection(true, QString::fromUtf8(k.groupName), groups, k.selections);
    EXPECT_EQ(s, k.selection) << k.groupName;
    EXPECT_EQ(selectorDisplayText(true, true, QString(), s), k.text) << k.groupName;
  }
  // A false first argument empties the selection although SEL exists; an unknown group name does
  // the same.
  EXPECT_EQ(selectorSelection(false, u"SEL"_qs, groups, {}), SelectorSelection{});
  EXPECT_EQ(selectorSelection(true, u"MISSING"_qs, groups, {}), SelectorSelection{});
  // Without members or while inactive.
  EXPECT_EQ(selectorDisplayText(false, true, u"x"_qs, {}), u"Click to update nodes"_qs);
  // The second flag is looked at before the first: when it is false the message is shown, or
  // "Invalid subscription" if the message is empty, whether or not there are members.
  EXPECT_EQ(selectorDisplayText(false, false, QString(), {}), u"Invalid subscription"_qs);
  EXPECT_EQ(selectorDisplayText(true, false, u"Plan expired"_qs, {}), u"Plan expired"_qs);
}

// Zero and negative delays count as no measurement. Each bound belongs to the slower tone: 99 is
// green, 100 to 199 orange, 200 red.
TEST(ProxySelectorRules, DelayPillAndNarrowForm) {
  struct Case {
    std::optional<int> delay;
    DelayTone tone;
  } cases[] = {{std::nullopt, DelayTone::None}, {0, DelayTone::None},     {-1, DelayTone::None}, {99, DelayTone::Green},
               {100, DelayTone::Orange},        {199, DelayTone::Orange}, {200, DelayTone::Red}};
  // The -99 only labels a missing delay in a failure's message, apart from the real -1 case.
  for (const auto& k : cases) EXPECT_EQ(delayTone(k.delay), k.tone) << k.delay.value_or(-99);
  EXPECT_TRUE(isNarrow(399));
  EXPECT_FALSE(isNarrow(400));
}

TEST(ProxySelectorModel, FollowsTheCellsAndShowsTheNestedNodesDelay) {
  AppLocalizations::load(u"en");
  state::Container c;
  // Declared after the container it points to, so it is destroyed first.
  ProxySelectorModel row(&c);
  EXPECT_FALSE(row.active());
  EXPECT_EQ(row.displayText(), u"Invalid subscription"_qs);
  c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{false, u"Plan expired"_qs});
  EXPECT_EQ(row.displayText(), u"Plan expired"_qs);

  // The row is read straight after each `set` or `update` with no event loop turn between, so it
  // has to follow the cells synchronously. No name contains "global", so PROXY is followed, and
  // its AUTO leads on to n2.
  c.set(state::groupsProvider, std::vector<Group>{group("PROXY", GroupType::Selector, {"AUTO", "n1"}, "AUTO"),
                                                  group("AUTO", GroupType::URLTest, {"n2"}, "n2", "http://auto")});
  EXPECT_TRUE(row.active());
  EXPECT_EQ(row.groupName(), u"PROXY"_qs);
  EXPECT_EQ(row.displayText(), u"AUTO - n2"_qs);
  EXPECT_TRUE(row.delayText().isEmpty());
  // A delay is found by test URL and node together. PROXY has no URL here, so the entry goes under
  // AUTO's.
  c.update(state::delayDataSourceProvider, [](DelayMap m) {
    m.insert(u"http://auto"_qs, u"n2"_qs, 150);
    return m;
  });
  EXPECT_EQ(row.delayText(), u"150ms"_qs);
  EXPECT_EQ(row.delayToneValue(), int(ProxySelectorModel::Orange));
  // Results for other nodes, or for the node under another URL, leave the row as it is.
  QSignalSpy told(&row, &ProxySelectorModel::changed);
  c.update(state::delayDataSourceProvider, [](DelayMap m) {
    m.insert(u"http://auto"_qs, u"n1"_qs, 90);
    m.insert(u"http://other"_qs, u"n2"_qs, 80);
    return m;
  });
  EXPECT_EQ(told.count(), 0);
  EXPECT_EQ(row.delayText(), u"150ms"_qs);
  // A failed test stored as -1 clears the pill, and this is the one change the spy counts across
  // both updates.
  c.update(state::delayDataSourceProvider, [](DelayMap m) {
    m.insert(u"http://auto"_qs, u"n2"_qs, -1);
    return m;
  });
  EXPECT_TRUE(row.delayText().isEmpty());
  EXPECT_EQ(told.count(), 1);
  EXPECT_TRUE(row.press());
}

}  // namespace
}  // namespace qor::dashboard
