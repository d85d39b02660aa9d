#include "models/core_params.h"

namespace qor {

UpdateParams UpdateParams::fromClashConfig(const ClashConfig& config, RouteMode routeMode) {
  return UpdateParams{config.tun.getRealTun(routeMode),
                      config.mixedPort,
                      config.allowLan,
                      config.findProcessMode,
                      config.mode,
                      config.logLevel,
                      config.ipv6,
                      config.tcpConcurrent,
                      config.externalController,
                      config.unifiedDelay,
                      config.geoAutoUpdate,
                      config.geoUpdateInterval};
}

std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& map) {
  if (map.is_null()) return std::nullopt;
  if (!map.is_object()) jsonTypeFail(map, "Map<String, dynamic>");
  Json lower = Json::object();
  for (const auto& [from, to] : {std::pair{"Upload", "upload"}, std::pair{"Download", "download"},
                                 std::pair{"Total", "total"}, std::pair{"Expire", "expire"}}) {
    auto it = map.find(from);
    if (it != map.end()) lower[to] = *it;
  }
  return fromJson<SubscriptionInfo>(lower);
}

}  // namespace qor
