#include "models/config.h"

namespace qor {

std::vector<DashboardWidget> defaultDashboardWidgets() {
  using W = DashboardWidget;
  return {W::outboundMode, W::trafficUsage,       W::systemProxyButton,
          W::tunButton,    W::landingProxyButton, W::networkDetection};
}

std::vector<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& json) {
  if (!json.is_array()) return defaultDashboardWidgets();
  std::vector<DashboardWidget> out;
  for (const auto& e : json) {
    const auto widget =
        e.is_string() ? enumFromJsonName<DashboardWidget>(e.get_ref<const std::string&>()) : std::nullopt;
    if (!widget) return defaultDashboardWidgets();
    out.push_back(*widget);
  }
  return out;
}

std::vector<DashboardWidget> migrateNetworkDetectionWidget(std::vector<DashboardWidget> widgets) {
  auto older = defaultDashboardWidgets();
  older.pop_back();
  if (widgets == older) return defaultDashboardWidgets();
  return widgets;
}

std::vector<DashboardWidget> DashboardWidgetsField::read(const Json& j) {
  if (!j.is_array()) jsonTypeFail(j, "List<dynamic>?");
  return migrateNetworkDetectionWidget(dashboardWidgetsSafeFormJson(j));
}

AppSettingProps AppSettingProps::safeFromJson(const Json& json) {
  return json.is_null() ? AppSettingProps{} : fromJson<AppSettingProps>(json);
}

std::vector<Argb> defaultPrimaryColors() { return {kFactoryPrimaryColors.begin(), kFactoryPrimaryColors.end()}; }

ThemeProps ThemeProps::safeFromJson(const Json& json) {
  if (json.is_null()) return ThemeProps{};
  return tryFromJson<ThemeProps>(json).value_or(ThemeProps{});
}

ThemeProps ThemeSectionField::read(const Json& j) {
  if (!j.is_object()) jsonTypeFail(j, "Map<String, Object?>");
  return ThemeProps::safeFromJson(j);
}

std::pair<double, double> WindowProps::size() const {
  if (width <= 0 || height <= 0) return {750.0, 600.0};
  return {width, height};
}

Json Config::normalizeMap(const Json& json) {
  if (!json.is_object()) return Json::object();
  // Decoded documents already have text keys; the copy keeps the caller's value untouched.
  return json;
}

Config Config::realFromJson(const Json& json) {
  if (json.is_null()) return Config{};
  Config config = fromJson<Config>(normalizeMap(json));
  config.appSettingProps.developerMode = false;
  config.patchClashConfig.externalController = ExternalControllerStatus::close;
  return config;
}

}  // namespace qor
