#pragma once
// Value sets that belong to the settings and view records rather than to the
// engine: dashboard cards, theme mode, colour-scheme variant, brightness.

#include <vector>

#include "base/enums.h"

namespace qor {

// The dashboard's cards. The value names are the stored form of the user's card list.
enum class DashboardWidget {
  outboundMode,
  trafficUsage,
  tunButton,
  vpnButton,
  systemProxyButton,
  intranetIp,
  campusNetwork,
  landingProxyButton,
  networkDetection,
  addedRulesButton,
  overrideScriptsButton
};
QOR_ENUM(DashboardWidget, {DashboardWidget::outboundMode, "outboundMode"},
         {DashboardWidget::trafficUsage, "trafficUsage"}, {DashboardWidget::tunButton, "tunButton"},
         {DashboardWidget::vpnButton, "vpnButton"}, {DashboardWidget::systemProxyButton, "systemProxyButton"},
         {DashboardWidget::intranetIp, "intranetIp"}, {DashboardWidget::campusNetwork, "campusNetwork"},
         {DashboardWidget::landingProxyButton, "landingProxyButton"},
         {DashboardWidget::networkDetection, "networkDetection"},
         {DashboardWidget::addedRulesButton, "addedRulesButton"},
         {DashboardWidget::overrideScriptsButton, "overrideScriptsButton"});

// The platforms on which a card is offered.
std::vector<SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget);
// Whether the card is offered on the running platform.
bool isDashboardWidgetSupported(DashboardWidget widget);

enum class ThemeMode { system, light, dark };
QOR_ENUM(ThemeMode, {ThemeMode::system, "system"}, {ThemeMode::light, "light"}, {ThemeMode::dark, "dark"});

// The dynamic-colour scheme variants.
enum class DynamicSchemeVariant {
  tonalSpot,
  fidelity,
  monochrome,
  neutral,
  vibrant,
  expressive,
  content,
  rainbow,
  fruitSalad
};
QOR_ENUM(DynamicSchemeVariant, {DynamicSchemeVariant::tonalSpot, "tonalSpot"},
         {DynamicSchemeVariant::fidelity, "fidelity"}, {DynamicSchemeVariant::monochrome, "monochrome"},
         {DynamicSchemeVariant::neutral, "neutral"}, {DynamicSchemeVariant::vibrant, "vibrant"},
         {DynamicSchemeVariant::expressive, "expressive"}, {DynamicSchemeVariant::content, "content"},
         {DynamicSchemeVariant::rainbow, "rainbow"}, {DynamicSchemeVariant::fruitSalad, "fruitSalad"});

enum class Brightness { dark, light };
QOR_ENUM(Brightness, {Brightness::dark, "dark"}, {Brightness::light, "light"});

}  // namespace qor
