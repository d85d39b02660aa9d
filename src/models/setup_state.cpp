#include "models/setup_state.h"

#include <algorithm>

namespace qor {

bool SetupState::needSetup(const std::optional<SetupState>& last) const {
  if (!last) return false;
  if (profileId != last->profileId) return true;
  if (profileLastUpdateDate != last->profileLastUpdateDate) return true;
  const bool scriptChanged = script != last->script;
  if (overwriteType == last->overwriteType) {
    switch (overwriteType) {
      case OverwriteType::script:
        if (scriptChanged) return true;
        break;
      case OverwriteType::standard:
        if (addedRules != last->addedRules) return true;
        break;
      case OverwriteType::custom:
        if (rules != last->rules || proxyGroups != last->proxyGroups) return true;
        break;
    }
  } else {
    // Another overwrite type swaps which rules, groups and script the engine gets,
    // so the old ones must not stay in place.
    return true;
  }
  if (overrideDns != last->overrideDns) return true;
  if (overrideDns && dns != last->dns) return true;
  return false;
}

ProxyGuardParams::ProxyGuardParams(int port, std::vector<QString> bypassDomain, int duration)
    : port_(port),
      bypassDomain_(std::move(bypassDomain)),
      duration_(std::clamp(duration, kMinDuration, kMaxDuration)) {}

std::size_t ProxyGuardParams::hash() const {
  std::size_t h = hashOf(port_);
  h = hashCombine(h, hashOf(duration_));
  return hashCombine(h, hashOf(bypassDomain_));
}

}  // namespace qor
