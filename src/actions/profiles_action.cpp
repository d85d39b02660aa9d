/*
 * Adds, updates and deletes profiles across the state cells, the database and the files on disk.
 * Edits change the profiles cell first and the stored data after it. Deleting the current profile
 * also picks another, or runs the stop callback when none is left. Two upkeep tasks drop proxy
 * groups whose members have vanished and profiles that repeat the panel subscription's address,
 * the latter through deleteProfile().
 */
#include "actions/profiles_action.h"

#include "actions/app_actions.h"

#include <algorithm>
#include <set>

#include <QDir>
#include <QFile>

#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "common/app_path.h"
#include "common/print.h"
#include "engine/core_controller.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/profiles_dao.h"
#include "storage/proxy_groups_dao.h"

namespace qor::actions {

std::vector<Profile> withProfile(std::vector<Profile> profiles, const Profile& profile) {
  // A match is replaced where it stands, so the list keeps its order; a new profile goes to the
  // end.
  for (auto& p : profiles)
    if (p.id == profile.id) {
      p = profile;
      return profiles;
    }
  profiles.push_back(profile);
  return profiles;
}

std::vector<qint64> duplicateSubscriptionProfiles(const std::vector<Profile>& profiles) {
  const auto panelProfile = profileOf(profiles, kSubscriptionProfileId);
  std::vector<qint64> out;
  // A blank panel address has to stop here, or every other profile with a blank address would
  // count as its duplicate.
  if (!panelProfile || panelProfile->url.trimmed().isEmpty()) return out;
  for (const auto& p : profiles)
    if (p.id != kSubscriptionProfileId && p.url.trimmed() == panelProfile->url.trimmed()) out.push_back(p.id);
  return out;
}

std::vector<ProxyGroup> groupsFittingProxies(const std::vector<ProxyGroup>& groups,
                                             const std::vector<QString>& proxyNames) {
  // Members may be proxies of the config, the two built-in names or groups. With proxies n1 and
  // n2, a group of DIRECT and n1 is kept and one of n1 and n9 is dropped.
  std::set<QString> known(proxyNames.begin(), proxyNames.end());
  known.insert(QStringLiteral("DIRECT"));
  known.insert(QStringLiteral("REJECT"));
  for (const auto& g : groups) known.insert(g.name);
  std::vector<ProxyGroup> kept;
  for (const auto& g : groups) {
    // A group without a member list counts as having no members, and all_of is true for an empty
    // range, so it is kept.
    const auto& members = g.proxies ? *g.proxies : std::vector<QString>{};
    if (std::all_of(members.begin(), members.end(), [&](const QString& m) { return known.count(m) > 0; }))
      kept.push_back(g);
  }
  return kept;
}

ProfilesAction::ProfilesAction(ActionEnv& env) : env_(env) {}

QCoro::Task<> ProfilesAction::putProfile(Profile profile) {
  auto& c = env_.container;
  c.update(state::profilesProvider, [&](const std::vector<Profile>& all) { return withProfile(all, profile); });
  // A profile put in while none is current becomes the current one.
  if (!c.read(state::currentProfileIdProvider)) c.set(state::currentProfileIdProvider, profile.id);
  if (env_.database) co_await ProfilesDao(*env_.database).put(profile);
}

QCoro::Task<> ProfilesAction::deleteProfile(qint64 id) {
  auto& c = env_.container;
  std::vector<Profile> rest;
  for (const auto& p : c.read(state::profilesProvider))
    if (p.id != id) rest.push_back(p);
  c.set(state::profilesProvider, rest);
  if (env_.database) co_await ProfilesDao(*env_.database).remove(id);
  QFile::remove(AppPath::getProfilePath(QString::number(id)));
  // What the engine kept for the profile (its providers) lies in profiles/<id>/.
  const QString dataDir = AppPath::profilesPath() + u'/' + QString::number(id);
  removeTreeInside(AppPath::home(), dataDir);
  // rmdir removes only an empty directory, so the contents have to go first.
  QDir().rmdir(dataDir);
  if (c.read(state::currentProfileIdProvider) != id) co_return;
  if (!rest.empty()) {
    c.set(state::currentProfileIdProvider, rest.front().id);
    co_return;
  }
  c.set(state::currentProfileIdProvider, std::nullopt);
  if (stop_) co_await stop_();
}

QCoro::Task<> ProfilesAction::repairCustomProxyGroupsAfterUpdate(qint64 id) {
  if (!env_.database || !env_.core) co_return;
  try {
    ProxyGroupsDao dao(*env_.database);
    const auto groups = co_await dao.query(id).get();
    if (groups.empty()) co_return;
    const Json config = co_await env_.core->getConfig(AppPath::getProfilePath(QString::number(id)));
    std::vector<QString> names;
    if (config.contains("proxies") && config["proxies"].is_array())
      for (const auto& p : config["proxies"])
        if (p.is_object() && p.value("name", Json()).is_string())
          names.push_back(toQString(p["name"].get<std::string>()));
    const auto kept = groupsFittingProxies(groups, names);
    QStringList keptNames;
    for (const auto& g : kept) keptNames << g.name;
    CommonPrint::log(QStringLiteral("custom proxy groups kept after update: ") + keptNames.join(QStringLiteral(", ")));
    // kept is a subset of groups, so equal sizes mean that nothing was dropped and no write is
    // needed.
    if (kept.size() == groups.size()) co_return;
    Batch batch;
    dao.setAllWithBatch(id, batch, kept);
    co_await env_.database->runBatch(std::move(batch));
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("repair custom proxy groups failed: ") + QString::fromUtf8(e.what()),
                     LogLevel::warning);
  }
}

QCoro::Task<> ProfilesAction::removeDuplicateSubscriptionProfiles() {
  // The ids are collected before the loop starts, so deleteProfile() can change the profiles cell
  // without disturbing it.
  for (const qint64 id : duplicateSubscriptionProfiles(env_.container.read(state::profilesProvider))) {
    CommonPrint::log(QStringLiteral("remove duplicate subscription profile ") + QString::number(id));
    co_await deleteProfile(id);
  }
}

}  // namespace qor::actions
