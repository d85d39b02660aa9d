#pragma once
// The cells the proxy manager follows, derived from the engine's run state and
// the network settings, and the wiring that makes it follow them.

#include <optional>
#include <utility>
#include <vector>

#include "engine/system/proxy_manager.h"
#include "models/setup_state.h"
#include "state/container.h"

namespace qor::engine {

// Engine started, system-proxy setting, bypass list, mixed port.
extern const state::DerivedDef<ProxyState> proxyStateProvider;
// None unless the engine runs with the system proxy and the guard on.
extern const state::DerivedDef<std::optional<ProxyGuardParams>> proxyGuardParamsProvider;
// (engine runs TUN and TUN is authorised, automatic system DNS).
extern const state::DerivedDef<std::pair<bool, bool>> autoSetSystemDnsStateProvider;

// The manager follows the three cells from now on, starting with their current values.
std::vector<state::Subscription> bindProxyManager(state::Container& container, ProxyManager& manager);

}  // namespace qor::engine
