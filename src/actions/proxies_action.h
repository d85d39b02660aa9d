#pragma once
// Proxy groups, selections and delays: reading the groups from the engine, the
// current group and the per-group choices stored in the current profile, switching
// the engine's groups, and the delay cell.

#include <optional>

#include <QCoro/QCoroTask>

#include "actions/action_env.h"
#include "models/core_params.h"
#include "models/runtime.h"
#include "models/setup_state.h"

namespace qor::actions {

class ProfilesAction;

// The member used for a choice: in GLOBAL, DIRECT and REJECT give way to the group's
// first member that is neither (when there is one).
QString settledSelection(const std::optional<Group>& group, const QString& groupName, const QString& member);
// Members of each group in the order of the sort type: the engine's, by name, or by
// the delay stored for the test URL (no result after the measured ones, failed ones last).
std::vector<Group> sortedGroups(std::vector<Group> groups, ProxiesSortType sortType, const DelayMap& delays,
                                const QString& testUrl);

class ProxiesAction {
 public:
  static constexpr std::int64_t kRetryGapMs = 200;
  static constexpr std::int64_t kGroupsAfterChangeMs = 120;
  static constexpr std::int64_t kGroupsAfterTestUrlMs = 300;

  ProxiesAction(ActionEnv& env, ProfilesAction& profiles);

  // Its pending debounced calls go with it.

  ~ProxiesAction();

  // Reads the groups, retrying while the list is empty (200 ms apart); failures are logged.
  QCoro::Task<> updateGroups(int maxAttempts = 3);
  void updateGroupsDebounce(std::optional<std::int64_t> delayMs = std::nullopt);

  QCoro::Task<> updateCurrentGroupName(QString groupName);
  // Gives the member name used.
  QCoro::Task<QString> updateCurrentSelectedMap(QString groupName, QString proxyName);
  QCoro::Task<> clearComputedGroupFixedSelection(QString groupName);
  void changeProxyDebounce(QString groupName, QString proxyName);
  QCoro::Task<> changeProxy(QString groupName, QString proxyName, bool resetConnections = true);

  void setDelay(const Delay& delay);
  // A new effective test URL: the delay cache is cleared, the engine told, the groups re-read.
  QCoro::Task<> onEffectiveTestUrlChanged(QString url);

 private:
  ActionEnv& env_;
  ProfilesAction& profiles_;
};

// Counter whose every change re-sorts the groups.
namespace SortNum {
int add(state::Container& c);
}

}  // namespace qor::actions
