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

// What a press on a member of a group does.
struct ProxyPress {
  enum class Kind { refused, ignored, choose };
  Kind kind = Kind::ignored;
  QString target;  // for choose: the member to store ("" releases a fixed member)
};
// `stored` is the group's stored choice ("" for none), `shown` the member the group
// shows as selected ("" for none), `pressed` the member pressed. LoadBalance and Relay
// groups take no choice; in URLTest and Fallback groups a press on the fixed member
// releases it and a press on the engine's own pick, with nothing fixed, does nothing.
ProxyPress proxyPress(GroupType type, const QString& stored, const QString& shown, const QString& pressed);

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

  // Tests one member: a group stands for the member it shows as selected (with that
  // group's test URL); 0 is stored while the test runs, then the result, -1 on a
  // failure. Never fails; a name that resolves to nothing is not tested.
  QCoro::Task<> proxyDelayTest(Proxy proxy, std::optional<QString> testUrl);
  // Tests the proxies in batches of kDelayBatch, one batch after another, the members
  // of a batch at once; then moves the sort counter (also for no proxies).
  static constexpr std::size_t kDelayBatch = 50;
  QCoro::Task<> delayTest(std::vector<Proxy> proxies, std::optional<QString> testUrl);

  // A press on a member of a group's grid: refused (a notice) for groups that take no
  // choice, else stored in the profile at once and sent to the engine debounced.
  QCoro::Task<> pressProxy(QString groupName, QString proxyName);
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
