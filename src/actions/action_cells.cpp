/*
 * Defines the cells and the pure rules they rest on. Plain cells start empty, zero or loading and
 * are filled from elsewhere; derived cells compute their value from the cells they watch. The main
 * chain runs from the profile list and current id to the current profile, its selection map and
 * then the per-group choice. The delay cell joins that map with the engine's groups to find the
 * proxy really in use. The rules take plain values and touch no container.
 */
#include "actions/action_cells.h"

#include "common/utils.h"
#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::actions {

const state::StateDef<std::shared_ptr<const RemoteConfig>> remoteConfigProvider{
    "remoteConfigProvider", [] { return std::shared_ptr<const RemoteConfig>{}; }};
const state::StateDef<std::optional<AppLifecycleState>> appLifecycleStateProvider{
    "appLifecycleStateProvider", [] { return std::optional<AppLifecycleState>{}; }};
const state::StateDef<int> checkIpNumProvider{"checkIpNumProvider", [] { return 0; }};
// Starts as loading so that a reader can tell "not read yet" from "no scripts"; the rules below
// start as an empty list and make no such difference.
const state::StateDef<state::AsyncValue<std::vector<Script>>> scriptsProvider{
    "scriptsProvider", [] { return state::AsyncValue<std::vector<Script>>::loading(); }};
const state::StateDef<std::vector<Rule>> globalRulesProvider{"globalRulesProvider", [] { return std::vector<Rule>{}; }};

// If group A selects group B and B selects n1, the name goes from A to B to n1. The result is n1,
// not a group, with B's test URL.
SelectedProxyState computeRealSelectedProxyState(const QString& proxyName, const std::vector<Group>& groups,
                                                 const OrderedMap<QString>& selections) {
  SelectedProxyState state{proxyName, false, std::nullopt};
  if (proxyName.isEmpty()) return state;
  QStringList visited;
  while (true) {
    const auto g = GroupsExt::getGroup(groups, state.proxyName);
    if (!g) break;
    state.group = true;
    // Assigned at each group, even when this one has no URL of its own, so the last group passed
    // decides and an outer group's URL does not carry over.
    state.testUrl = g->testUrl;
    const QString next = g->getCurrentSelectedName(selections.value(g->name).value_or(QString()));
    // Stopping here leaves the name on the current group with `group` still true. With A selecting
    // B and B selecting A, the walk starts at A, moves to B, finds A already visited and returns B
    // as a group. Without this check the loop would not end.
    if (next.isEmpty() || visited.contains(next)) break;
    visited << state.proxyName;
    state.proxyName = next;
    // Provisional: the next turn sets it back to true if the new name is a group too.
    state.group = false;
  }
  return state;
}

// None has two causes, no id given or an id that matches no profile, and callers cannot tell them
// apart.
std::optional<Profile> profileOf(const std::vector<Profile>& profiles, const std::optional<qint64>& id) {
  if (!id) return std::nullopt;
  for (const auto& p : profiles)
    if (p.id == *id) return p;
  return std::nullopt;
}

GroupsState groupsForMode(const std::vector<Group>& groups, Mode mode) {
  GroupsState out;
  if (mode == Mode::direct) return out;
  for (const auto& g : groups) {
    // Applies to rule mode alone; global mode keeps hidden groups and GLOBAL. An absent hidden
    // flag counts as visible.
    if (mode == Mode::rule && (g.hidden.value_or(false) || g.name == kGlobalGroup)) continue;
    Group copy = g;
    // With `now` cleared in groups and members, two lists that differ only in the current
    // selection give the same result. The selected name has to come from
    // getSelectedProxyNameProvider instead.
    copy.now = QString();
    for (auto& member : copy.all) member.now = QString();
    out.value.push_back(std::move(copy));
  }
  return out;
}

bool canConnect(bool subscriptionValid, const std::vector<Group>& groups, const std::vector<Profile>& profiles) {
  if (subscriptionValid || !groups.empty()) return true;
  // Reached only without a valid subscription and without groups. The panel's profile is found by
  // its fixed id, and an entry with an empty link is not enough.
  const auto panelProfile = profileOf(profiles, kSubscriptionProfileId);
  return panelProfile && !panelProfile->url.isEmpty();
}

const state::DerivedDef<std::optional<Profile>> currentProfileProvider{
    "currentProfileProvider", [](state::Reader& r) {
      // Both cells are watched, so switching the id and editing the list each recompute the
      // profile. An id whose profile is gone gives none, and the selections below then become
      // empty.
      return profileOf(r.watch(state::profilesProvider), r.watch(state::currentProfileIdProvider));
    }};

const state::DerivedDef<OrderedMap<QString>> selectedMapProvider{"selectedMapProvider", [](state::Reader& r) {
                                                                   const auto profile = r.watch(currentProfileProvider);
                                                                   return profile ? profile->selectedMap
                                                                                  : OrderedMap<QString>{};
                                                                 }};

const state::DerivedDef<GroupsState> currentGroupsStateProvider{
    "currentGroupsStateProvider", [](state::Reader& r) {
      // The whole patched configuration is watched, although only its mode is used.
      return groupsForMode(r.watch(state::groupsProvider), r.watch(state::patchClashConfigProvider).mode);
    }};

const state::DerivedDef<UpdateParams> updateParamsProvider{"updateParamsProvider", [](state::Reader& r) {
                                                             return UpdateParams::fromClashConfig(
                                                                 r.watch(state::patchClashConfigProvider),
                                                                 r.watch(state::networkSettingProvider).routeMode);
                                                           }};

const state::DerivedDef<QString> effectiveTestUrlProvider{"effectiveTestUrlProvider", [](state::Reader& r) {
                                                            const auto remote = r.watch(remoteConfigProvider);
                                                            std::optional<QString> remoteUrl;
                                                            // An empty remote URL is passed on as absent, so
                                                            // that it does not look like a configured one.
                                                            if (remote && !remote->testUrl.isEmpty())
                                                              remoteUrl = remote->testUrl;
                                                            return Utils::resolveTestUrl(
                                                                remoteUrl, r.watch(state::appSettingProvider).testUrl);
                                                          }};

const state::DerivedDef<bool> dashboardCanConnectProvider{
    "dashboardCanConnectProvider", [](state::Reader& r) {
      // All three arguments are evaluated before the call, so each cell is watched even when a
      // valid subscription alone settles the answer.
      return canConnect(r.watch(panel::subscriptionStatusProvider).valid, r.watch(state::groupsProvider),
                        r.watch(state::profilesProvider));
    }};

const state::DerivedFamilyDef<QString, std::optional<QString>> getProxyNameProvider{
    "getProxyNameProvider",
    [](state::Reader& r, const QString& group) { return r.watch(selectedMapProvider).value(group); }};

const state::DerivedFamilyDef<std::optional<QString>, QString> realTestUrlProvider{
    "realTestUrlProvider", [](state::Reader& r, const std::optional<QString>& url) {
      return StringNullExt::takeFirstValid(url, {r.watch(effectiveTestUrlProvider)});
    }};

const state::DerivedFamilyDef<DelayKey, std::optional<int>> getDelayProvider{
    "getDelayProvider", [](state::Reader& r, const DelayKey& key) -> std::optional<int> {
      const auto real =
          computeRealSelectedProxyState(key.proxyName, r.watch(state::groupsProvider), r.watch(selectedMapProvider));
      // For a key with group A and URL u1, where A selects n1 and has URL u2, the lookup is n1
      // under u2 and u1 is ignored. If A's URL is blank, u1 is used, and if u1 is missing or blank
      // too, the effective test URL. A plain proxy passes no group, so it starts from the key's
      // URL.
      const QString url = real.testUrl && !real.testUrl->trimmed().isEmpty()
                              ? *real.testUrl
                              : r.watch(realTestUrlProvider, key.testUrl);
      return r.watch(state::delayDataSourceProvider).delayOf(url, real.proxyName);
    }};

// Goes one step only, unlike computeRealSelectedProxyState: if A selects group B, the answer for A
// is B, not the proxy that B selects.
const state::DerivedFamilyDef<QString, std::optional<QString>> getSelectedProxyNameProvider{
    "getSelectedProxyNameProvider", [](state::Reader& r, const QString& group) -> std::optional<QString> {
      const auto g = GroupsExt::getGroup(r.watch(state::groupsProvider), group);
      if (!g) return std::nullopt;
      // Without a stored choice an empty name is passed, and the group itself settles what counts
      // as selected.
      return g->getCurrentSelectedName(r.watch(getProxyNameProvider, group).value_or(QString()));
    }};

}  // namespace qor::actions
