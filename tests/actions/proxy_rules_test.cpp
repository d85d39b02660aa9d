// Which members a delay test picks, which group it tests, and what a press on a
// member of a group does.

#include <gtest/gtest.h>

#include "actions/proxies_action.h"

namespace qor::actions {
namespace {

// The default type is an ordinary node's, so a row that gives only a name tests the name alone.
Proxy member(const char* name, const char* type = "Shadowsocks") {
  return Proxy{QString::fromUtf8(name), QString::fromUtf8(type), {}};
}

// A member can be dropped for its name or for its type. "reject" goes although its type is an
// ordinary one, and "auto" goes because of URLTest. Names are compared whole, which is why
// "DIRECT-ish" stays.
TEST(DelayTestChoice, OnlyNodesThatAreNeitherGroupsNorBuiltInTargetsAreTested) {
  struct Case {
    Proxy proxy;
    bool kept;
  } cases[] = {
      {member("hk-1"), true},
      {member("DIRECT", "Direct"), false},
      {member("reject-drop", "RejectDrop"), false},
      {member("Pass", "Pass"), false},
      {member("COMPATIBLE", "Compatible"), false},
      {member("reject"), false},
      {member("auto", "URLTest"), false},
      {member("chain", "Relay"), false},
      {member("lb", "LoadBalance"), false},
      {member("fb", "Fallback"), false},
      {member("sel", "Selector"), false},
      // The group kinds are matched as the engine spells them: another case is a node.
      {member("chain2", "relay"), true},
      {member("DIRECT-ish"), true},
  };
  std::vector<Proxy> all, expected;
  for (const auto& k : cases) {
    all.push_back(k.proxy);
    if (k.kept) expected.push_back(k.proxy);
    // Each member is first judged alone, so a wrong verdict is reported under its own name; the
    // combined list is compared after the loop.
    EXPECT_EQ(selectableDelayTestProxies({k.proxy}).size(), k.kept ? 1u : 0u) << k.proxy.name.toStdString();
  }
  EXPECT_EQ(selectableDelayTestProxies(all), expected);  // order kept
}

// An unknown, empty or null name falls back to the first group, "A" here. With no groups there is
// nothing to fall back to, and the result is empty even though a name was given.
TEST(DelayTestChoice, TheNamedGroupElseTheFirst) {
  const std::vector<Group> groups{Group{.name = QStringLiteral("A")}, Group{.name = QStringLiteral("B")}};
  struct Case {
    std::optional<QString> name;
    std::optional<QString> chosen;
  } cases[] = {
      {QStringLiteral("B"), QStringLiteral("B")},
      {QStringLiteral("missing"), QStringLiteral("A")},
      {QString(), QStringLiteral("A")},
      {std::nullopt, QStringLiteral("A")},
  };
  for (const auto& k : cases) {
    const auto g = preferredDelayTestGroup(k.name, groups);
    // Asserted rather than expected because the next line dereferences the result.
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->name, *k.chosen) << k.name.value_or(QStringLiteral("<none>")).toStdString();
  }
  EXPECT_FALSE(preferredDelayTestGroup(QStringLiteral("A"), {}).has_value());
}

// The outcome depends on the group type, the stored choice, the member shown as current and the
// member pressed. Pressing the stored member again keeps it in a Selector (target "a"), but in
// URLTest and Fallback it gives an empty target. The stored choice decides this, not the shown
// one: with "b" stored and "a" shown, pressing "b" still releases it.
TEST(ProxyPressRule, WhatAPressOnAMemberDoes) {
  using K = ProxyPress::Kind;
  struct Case {
    GroupType type;
    const char* stored;
    const char* shown;
    const char* pressed;
    K kind;
    const char* target;
  } cases[] = {
      {GroupType::LoadBalance, "", "a", "b", K::refused, ""},
      {GroupType::Relay, "", "a", "a", K::refused, ""},
      {GroupType::Selector, "a", "a", "b", K::choose, "b"},
      {GroupType::Selector, "a", "a", "a", K::choose, "a"},
      {GroupType::Selector, "", "", "a", K::choose, "a"},
      // The engine's own pick with nothing fixed: nothing happens.
      {GroupType::URLTest, "", "a", "a", K::ignored, ""},
      // Another member: it is fixed.
      {GroupType::URLTest, "", "a", "b", K::choose, "b"},
      // The fixed member again: released.
      {GroupType::URLTest, "b", "a", "b", K::choose, ""},
      {GroupType::Fallback, "b", "b", "b", K::choose, ""},
      {GroupType::Fallback, "b", "b", "c", K::choose, "c"},
      {GroupType::Fallback, "", "c", "c", K::ignored, ""},
  };
  for (const auto& k : cases) {
    const auto got =
        proxyPress(k.type, QString::fromUtf8(k.stored), QString::fromUtf8(k.shown), QString::fromUtf8(k.pressed));
    EXPECT_EQ(got.kind, k.kind) << enumName(k.type) << " " << k.stored << "/" << k.shown << "/" << k.pressed;
    // The target has meaning only for a choose result, so the empty targets in the refused and
    // ignored rows are placeholders and are not compared.
    if (got.kind == K::choose) {
      EXPECT_EQ(got.target, QString::fromUtf8(k.target));
    }
  }
}

}  // namespace
}  // namespace qor::actions
