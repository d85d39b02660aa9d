/*
 * Derives what the proxy manager needs from the run state, the network settings and the Clash
 * configuration, and passes each change on to it. The proxy and DNS callbacks start a task, since
 * those manager methods are awaited; the guard callback calls straight through. The callbacks hold
 * the manager by reference, so it must outlive the returned subscriptions.
 */
#include "engine/system/proxy_cells.h"

#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::engine {

const state::DerivedDef<ProxyState> proxyStateProvider{
    "proxyStateProvider", [](state::Reader& r) {
      const NetworkProps net = r.watch(state::networkSettingProvider);
      // A suspended engine serves no one: the system proxy is off meanwhile.
      return ProxyState{r.watch(state::isStartProvider) && !r.watch(state::suspendProvider), net.systemProxy,
                        net.bypassDomain, r.watch(state::patchClashConfigProvider).mixedPort};
    }};

const state::DerivedDef<std::optional<ProxyGuardParams>> proxyGuardParamsProvider{
    "proxyGuardParamsProvider", [](state::Reader& r) -> std::optional<ProxyGuardParams> {
      const NetworkProps net = r.watch(state::networkSettingProvider);
      if (!r.watch(state::isStartProvider) || !net.systemProxy || !net.enableProxyGuard) return std::nullopt;
      return ProxyGuardParams(r.watch(state::patchClashConfigProvider).mixedPort, net.bypassDomain,
                              net.proxyGuardDuration);
    }};

const state::DerivedDef<std::pair<bool, bool>> autoSetSystemDnsStateProvider{
    "autoSetSystemDnsStateProvider", [](state::Reader& r) {
      // TUN that is switched on but not authorised counts as off, so onAutoSystemDnsState then
      // restores the servers instead of adding the resolver.
      const bool tun = r.watch(state::isStartProvider) && r.watch(state::patchClashConfigProvider).tun.enable &&
                       r.watch(state::authorizedTunEnableProvider) == TunAuthorizationState::authorized;
      return std::pair{tun, r.watch(state::networkSettingProvider).autoSetSystemDns};
    }};

std::vector<state::Subscription> bindProxyManager(state::Container& container, ProxyManager& manager) {
  std::vector<state::Subscription> subs;
  subs.push_back(container.watch(proxyStateProvider, [&manager](const ProxyState& s) {
    // The state is captured by value, because the task can still be running after the callback and
    // its reference are gone.
    async::spawn([&manager, s]() -> QCoro::Task<> { co_await manager.onProxyState(s); });
  }));
  subs.push_back(container.watch(proxyGuardParamsProvider,
                                 [&manager](const std::optional<ProxyGuardParams>& p) { manager.onGuardParams(p); }));
  subs.push_back(container.watch(autoSetSystemDnsStateProvider, [&manager](const std::pair<bool, bool>& s) {
    async::spawn([&manager, s]() -> QCoro::Task<> { co_await manager.onAutoSystemDnsState(s); });
  }));
  // onGuardParams stops the timer before it starts one, so applying the same parameters twice only
  // restarts the interval.
  manager.onGuardParams(container.read(proxyGuardParamsProvider));
  return subs;
}

}  // namespace qor::engine
