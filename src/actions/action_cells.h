#pragma once
// The cells the action objects keep and the views read, derived from the runtime
// and settings cells: the current profile and its selections, the groups shown for
// the outbound mode, the engine settings that may change while it runs, the
// effective test URL and whether the dashboard may connect.

#include <memory>
#include <optional>
#include <vector>

#include "models/core_params.h"
#include "models/panel/remote_config.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "models/setup_state.h"
#include "models/view_state.h"
#include "state/cell.h"
#include "state/container.h"

namespace qor::actions {
// The application's lifecycle state as the platform reports it.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };
}  // namespace qor::actions

namespace qor {
QOR_ENUM(actions::AppLifecycleState, {actions::AppLifecycleState::resumed, "resumed"},
         {actions::AppLifecycleState::inactive, "inactive"}, {actions::AppLifecycleState::hidden, "hidden"},
         {actions::AppLifecycleState::paused, "paused"}, {actions::AppLifecycleState::detached, "detached"});
}

namespace qor::actions {

inline constexpr qint64 kSubscriptionProfileId = 999999;
inline const QString kGlobalGroup = QStringLiteral("GLOBAL");

// None until the platform has reported a lifecycle state.
extern const state::StateDef<std::optional<AppLifecycleState>> appLifecycleStateProvider;

// The remote configuration last loaded; none before the first.
extern const state::StateDef<std::shared_ptr<const RemoteConfig>> remoteConfigProvider;
// Raised whenever the exit address may have changed; the network check follows it.
extern const state::StateDef<int> checkIpNumProvider;

extern const state::DerivedDef<std::optional<Profile>> currentProfileProvider;
// The current profile's selections; empty without a current profile.
extern const state::DerivedDef<OrderedMap<QString>> selectedMapProvider;
// Rule mode: groups neither hidden nor GLOBAL; global mode: all; direct mode: none.
// Groups and members are copies without `now`.
extern const state::DerivedDef<GroupsState> currentGroupsStateProvider;
// The engine settings that follow the patched configuration while it runs.
extern const state::DerivedDef<UpdateParams> updateParamsProvider;
// The user's test URL when it is one, else the remote configuration's, else the default.
extern const state::DerivedDef<QString> effectiveTestUrlProvider;
// A valid subscription, engine groups, or a panel subscription profile with a link.
extern const state::DerivedDef<bool> dashboardCanConnectProvider;
// Per group: the choice stored in the current profile, absent when none.
extern const state::DerivedFamilyDef<QString, std::optional<QString>> getProxyNameProvider;
// Per group: the name shown as selected; none when the group does not exist.
extern const state::DerivedFamilyDef<QString, std::optional<QString>> getSelectedProxyNameProvider;

// The stored override scripts in the database's order, kept in step with the table;
// loading until the first read.
extern const state::StateDef<state::AsyncValue<std::vector<Script>>> scriptsProvider;
// The rules linked to no profile, by their link's order key, kept in step with the database.
extern const state::StateDef<std::vector<Rule>> globalRulesProvider;
// Per test URL (may be absent): that URL when not blank, else the effective test URL.
extern const state::DerivedFamilyDef<std::optional<QString>, QString> realTestUrlProvider;

// The key of a delay cell: a proxy or group name and the test URL asked for.
struct DelayKey {
  QOR_RECORD(DelayKey)
  QString proxyName;
  std::optional<QString> testUrl;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(proxyName, "proxyName"), QOR_FIELD(testUrl, "testUrl")};
  }
};
// The stored delay of the proxy a name really uses (through the groups' selections),
// for the test URL of the last group passed on the way, else the real test URL of
// the key's; none when nothing is stored.
extern const state::DerivedFamilyDef<DelayKey, std::optional<int>> getDelayProvider;

// Pure rules behind the cells, reachable by tests.
// Follows a name through the groups: each group gives way to its selected member
// (with its choice in `selections`) and lends its test URL, until a name that is no
// group or a group that selects nothing. A loop of groups stops where it closes.
SelectedProxyState computeRealSelectedProxyState(const QString& proxyName, const std::vector<Group>& groups,
                                                 const OrderedMap<QString>& selections);
GroupsState groupsForMode(const std::vector<Group>& groups, Mode mode);
bool canConnect(bool subscriptionValid, const std::vector<Group>& groups, const std::vector<Profile>& profiles);
std::optional<Profile> profileOf(const std::vector<Profile>& profiles, const std::optional<qint64>& id);

}  // namespace qor::actions
