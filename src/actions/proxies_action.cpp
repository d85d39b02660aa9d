/*
 * Keeps the groups cell, the delay cell and the choices stored in the current profile in line with
 * the engine. A press goes through pressProxy, which judges it with proxyPress, stores the choice
 * in the profile at once and leaves the engine switch to a debounced changeProxy; after that
 * switch the groups are read again. Delay tests write to the delay cell, and sortedGroups uses
 * those values when the groups are next read. The cells and the engine come from the shared
 * ActionEnv, whose engine pointer may be null.
 */
#include "actions/proxies_action.h"

#include <algorithm>

#include "actions/action_cells.h"
#include "actions/profiles_action.h"
#include "base/async.h"
#include "common/debouncer.h"
#include "common/list_ext.h"
#include "engine/core_method.h"
#include "l10n/app_localizations.h"
#include "common/print.h"
#include "engine/core_controller.h"
#include "engine/core_state_adapter.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::actions {

namespace {
bool isBuiltinOutbound(const QString& name) {
  return name == QStringLiteral("DIRECT") || name == QStringLiteral("REJECT");
}
}  // namespace

// With GLOBAL holding DIRECT, REJECT, A and B, a choice of DIRECT comes back as A. The name is
// returned unchanged for another group, for a missing group, and when GLOBAL holds nothing but the
// two built-ins.
QString settledSelection(const std::optional<Group>& group, const QString& groupName, const QString& member) {
  if (groupName != kGlobalGroup || !isBuiltinOutbound(member) || !group) return member;
  for (const auto& p : group->all)
    if (!isBuiltinOutbound(p.name)) return p.name;
  return member;
}

std::vector<Group> sortedGroups(std::vector<Group> groups, ProxiesSortType sortType, const DelayMap& delays,
                                const QString& testUrl) {
  if (sortType == ProxiesSortType::none) return groups;
  for (auto& g : groups) {
    if (sortType == ProxiesSortType::name) {
      std::stable_sort(g.all.begin(), g.all.end(), [](const Proxy& a, const Proxy& b) { return a.name < b.name; });
      continue;
    }
    // A group's own test URL wins unless it is missing or blank. Delays are stored per URL, so the
    // lookup has to use the one the group is tested with.
    const QString url = g.testUrl && !g.testUrl->trimmed().isEmpty() ? *g.testUrl : testUrl;
    // Measured delays first, fastest first; then those with no result; failed ones last.
    auto key = [&](const Proxy& p) { return DelayState{delays.delayOf(url, p.name).value_or(0), false}; };
    // The sort is stable, so members with equal keys, such as two untested ones, stay in the
    // engine's order. Delays of 120, none, -1 and 80 end up as 80, 120, none, -1.
    std::stable_sort(g.all.begin(), g.all.end(),
                     [&](const Proxy& a, const Proxy& b) { return key(a).compareTo(key(b)) < 0; });
  }
  return groups;
}

// In a URLTest group with A fixed, pressing A gives choose with an empty target and pressing B
// gives choose with B. With nothing fixed and A shown, pressing A is ignored while pressing B
// fixes B. A Selector takes the pressed member even when it is already the stored one.
ProxyPress proxyPress(GroupType type, const QString& stored, const QString& shown, const QString& pressed) {
  const bool computed = type == GroupType::URLTest || type == GroupType::Fallback;
  if (!computed && type != GroupType::Selector) return {ProxyPress::Kind::refused, {}};
  if (computed) {
    if (stored == pressed) return {ProxyPress::Kind::choose, QString()};
    if (stored.isEmpty() && shown == pressed) return {ProxyPress::Kind::ignored, {}};
  }
  return {ProxyPress::Kind::choose, pressed};
}

ProxiesAction::ProxiesAction(ActionEnv& env, ProfilesAction& profiles) : env_(env), profiles_(profiles) {}

// An exception ends the retries and leaves the groups cell as it was, while a list still empty
// after the last attempt is stored as empty.
QCoro::Task<> ProxiesAction::updateGroups(int maxAttempts) {
  if (!env_.core) co_return;
  auto& c = env_.container;
  try {
    std::vector<Group> groups;
    for (int attempt = 1; attempt <= std::max(1, maxAttempts); ++attempt) {
      groups = engine::groupsOf(co_await env_.core->getProxies());
      // The last attempt leaves the loop before the sleep, so three attempts wait at most twice,
      // 400 ms in all.
      if (!groups.empty() || attempt == maxAttempts) break;
      co_await async::sleep(kRetryGapMs);
    }
    // Sort type, delays and URL are read after the awaits, so a setting changed while the engine
    // was answering already counts.
    c.set(state::groupsProvider,
          sortedGroups(std::move(groups), c.read(state::proxiesStyleSettingProvider).sortType,
                       c.read(state::delayDataSourceProvider), c.read(effectiveTestUrlProvider)));
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("updateGroups failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
  }
}

ProxiesAction::~ProxiesAction() {
  // Both debounced callbacks hold this, so neither may stay queued once the object is gone.
  debouncer().cancel(FunctionTag::updateGroups);
  debouncer().cancel(FunctionTag::changeProxy);
}

void ProxiesAction::updateGroupsDebounce(std::optional<std::int64_t> delayMs) {
  debouncer().call(
      FunctionTag::updateGroups, [this] { async::spawn([this]() -> QCoro::Task<> { co_await updateGroups(); }); },
      delayMs);
}

QCoro::Task<> ProxiesAction::updateCurrentGroupName(QString groupName) {
  // The edit is made on a local copy and reaches the stored profile only through putProfile; an
  // unchanged name is not written.
  auto profile = env_.container.read(currentProfileProvider);
  if (!profile || profile->currentGroupName == groupName) co_return;
  profile->currentGroupName = groupName;
  co_await profiles_.putProfile(*profile);
}

// Callers must go on with the returned name, not the one they passed, because GLOBAL may have
// swapped it. It is returned even when no profile is current or nothing had to be written, so the
// engine can still be switched.
QCoro::Task<QString> ProxiesAction::updateCurrentSelectedMap(QString groupName, QString proxyName) {
  const QString member = settledSelection(GroupsExt::getGroup(env_.container.read(state::groupsProvider), groupName),
                                          groupName, proxyName);
  auto profile = env_.container.read(currentProfileProvider);
  if (profile && profile->selectedMap.value(groupName) != member) {
    // An empty member is stored as an entry, not removed; clearComputedGroupFixedSelection treats
    // an empty entry like a missing one.
    profile->selectedMap.insert(groupName, member);
    co_await profiles_.putProfile(*profile);
  }
  co_return member;
}

// Hands the group back to the engine's own pick by storing and then sending an empty name. Other
// group types and groups with nothing fixed return early, and open connections are left alone.
QCoro::Task<> ProxiesAction::clearComputedGroupFixedSelection(QString groupName) {
  const auto group = GroupsExt::getGroup(env_.container.read(state::groupsProvider), groupName);
  if (!group || (group->type != GroupType::URLTest && group->type != GroupType::Fallback)) co_return;
  const auto stored = env_.container.read(selectedMapProvider).value(groupName);
  if (!stored || stored->isEmpty()) co_return;
  co_await updateCurrentSelectedMap(groupName, QString());
  co_await changeProxy(groupName, QString(), false);
}

void ProxiesAction::changeProxyDebounce(QString groupName, QString proxyName) {
  debouncer().call(FunctionTag::changeProxy, [this, groupName, proxyName] {
    async::spawn([this, groupName, proxyName]() -> QCoro::Task<> {
      co_await changeProxy(groupName, proxyName);
      // Queued only after changeProxy has returned; a read made earlier could still show the old
      // member.
      updateGroupsDebounce(kGroupsAfterChangeMs);
    });
  });
}

// This only tells the engine. Storing the choice in the profile is left to
// updateCurrentSelectedMap, which callers run first.
QCoro::Task<> ProxiesAction::changeProxy(QString groupName, QString proxyName, bool resetConnections) {
  if (env_.core) {
    // A named local: this compiler destroys an aggregate temporary passed to an
    // awaited call twice, which released the group's and proxy's names once too often.
    ChangeProxyParams params{groupName, proxyName};
    co_await env_.core->changeProxy(std::move(params));
    if (resetConnections) {
      if (env_.container.read(state::appSettingProvider).closeConnections)
        co_await env_.core->closeConnections();
      else
        co_await env_.core->resetConnections();
    }
  }
  // Moved after the connection step, so a watcher reacts once the switch is done; it moves without
  // an engine too.
  env_.container.update(checkIpNumProvider, [](int n) { return n + 1; });
}

void ProxiesAction::setDelay(const Delay& delay) {
  env_.container.update(state::delayDataSourceProvider, [&](const DelayMap& m) { return engine::withDelay(m, delay); });
}

QCoro::Task<> ProxiesAction::proxyDelayTest(Proxy proxy, std::optional<QString> testUrl) {
  auto& c = env_.container;
  const auto real =
      computeRealSelectedProxyState(proxy.name, c.read(state::groupsProvider), c.read(selectedMapProvider));
  const std::vector<std::optional<QString>> fallbacks{
      StringNullExt::takeFirstValid(testUrl, {c.read(effectiveTestUrlProvider)})};
  // The order is the resolved group's own URL, then the caller's, then the effective one. The
  // running mark, the result and a failure are all stored under this same URL.
  const QString url = StringNullExt::takeFirstValid(real.testUrl, fallbacks);
  if (real.proxyName.isEmpty()) co_return;
  setDelay(Delay{real.proxyName, url, 0});
  std::exception_ptr failure;
  try {
    // Throwing here sends a missing engine down the same path as a failed test, so the 0 stored
    // above does not remain.
    if (!env_.core) throw std::runtime_error("engine not available");
    // A time-out is no failure here: the controller logs it at debug level and gives -1.
    const Delay result = co_await env_.core->getDelay(url, real.proxyName);
    setDelay(result);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The text stays empty for an exception not derived from std::exception; the member is still
    // marked as failed.
    QString why;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      why = QString::fromUtf8(e.what());
    } catch (...) {
    }
    CommonPrint::log(QStringLiteral("Delay test failed for ") + real.proxyName + QStringLiteral(": ") + why,
                     coreFailureLogLevel(failure));
    setDelay(Delay{real.proxyName, url, -1});
  }
}

QCoro::Task<> ProxiesAction::delayTest(std::vector<Proxy> proxies, std::optional<QString> testUrl) {
  // 120 proxies make batches of 50, 50 and 20.
  const auto batches = ListExt::batch(proxies, kDelayBatch);
  for (const auto& batch : batches) {
    std::vector<async::Shared<void>> running;
    running.reserve(batch.size());
    for (const auto& p : batch) running.push_back(async::share(proxyDelayTest(p, testUrl)));
    // Awaiting in a second loop lets the whole batch run together; awaiting in the loop above
    // would test one member at a time.
    for (auto& r : running) co_await r;
  }
  SortNum::add(env_.container);
}

QCoro::Task<> ProxiesAction::pressProxy(QString groupName, QString proxyName) {
  auto& c = env_.container;
  const auto group = GroupsExt::getGroup(c.read(state::groupsProvider), groupName);
  if (!group) co_return;
  const QString stored = c.read(getProxyNameProvider, groupName).value_or(QString());
  const QString shown = c.read(getSelectedProxyNameProvider, groupName).value_or(QString());
  const ProxyPress press = proxyPress(group->type, stored, shown, proxyName);
  if (press.kind == ProxyPress::Kind::refused) {
    env_.notice(l10n().notSelectedTip());
    co_return;
  }
  if (press.kind == ProxyPress::Kind::ignored) co_return;
  // The profile is written before the engine is switched, so the choice is kept even if the switch
  // fails.
  const QString used = co_await updateCurrentSelectedMap(groupName, press.target);
  // A selector may point at a URLTest or Fallback group, whose own fixed member is then released
  // so that the engine picks there again. For an ordinary proxy the call finds no group and
  // returns.
  if (group->type == GroupType::Selector && !used.isEmpty()) co_await clearComputedGroupFixedSelection(used);
  changeProxyDebounce(groupName, used);
}

QCoro::Task<> ProxiesAction::onEffectiveTestUrlChanged(QString url) {
  CommonPrint::log(QStringLiteral("effective test url changed, refreshing delay cache"));
  // Delays measured with the old URL must not count in later sorting, so members are untested
  // again from here.
  env_.container.set(state::delayDataSourceProvider, DelayMap{});
  if (env_.container.read(state::initProvider) && env_.core) co_await env_.core->setTestUrl(url);
  updateGroupsDebounce(kGroupsAfterTestUrlMs);
}

namespace SortNum {
// Gives the value before the step: with 4 stored, 5 is set and 4 returned.
int add(state::Container& c) {
  const int old = c.read(state::sortNumProvider);
  c.set(state::sortNumProvider, old + 1);
  return old;
}
}  // namespace SortNum

}  // namespace qor::actions
