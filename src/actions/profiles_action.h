#pragma once
// The stored profiles: keeping the profiles cell and the database in step, the
// current profile, deleting a profile with its file, and the clean-ups after an
// update and at start-up.

#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "actions/action_env.h"
#include "models/profile.h"
#include "models/proxy_group.h"

namespace qor::actions {

// The list with the profile in place of the one with its id, or appended.
std::vector<Profile> withProfile(std::vector<Profile> profiles, const Profile& profile);
// Ids of profiles that repeat the panel subscription profile's link.
std::vector<qint64> duplicateSubscriptionProfiles(const std::vector<Profile>& profiles);
// The custom groups whose members all still exist among the profile's proxies, its
// groups (kept ones included) and the built-in outbounds.
std::vector<ProxyGroup> groupsFittingProxies(const std::vector<ProxyGroup>& groups,
                                             const std::vector<QString>& proxyNames);

class ProfilesAction {
 public:
  explicit ProfilesAction(ActionEnv& env);
  // Stops the engine when the last profile goes.
  void setStop(std::function<QCoro::Task<>()> stop) { stop_ = std::move(stop); }

  // Stores the profile; it becomes current when none is.
  QCoro::Task<> putProfile(Profile profile);
  // Removes the profile, its row and its file; the first remaining one becomes
  // current, or none (and the engine stops). Failures are thrown.
  QCoro::Task<> deleteProfile(qint64 id);
  // Drops the profile's custom groups that no longer fit its proxies; never fails.
  QCoro::Task<> repairCustomProxyGroupsAfterUpdate(qint64 id);
  QCoro::Task<> removeDuplicateSubscriptionProfiles();

 private:
  ActionEnv& env_;
  std::function<QCoro::Task<>()> stop_;
};

}  // namespace qor::actions
