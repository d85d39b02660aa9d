/*
 * Maps each dashboard card to the platforms that offer it, and tests the running platform against
 * that list.
 */
#include "models/model_enums.h"

#include <algorithm>

namespace qor {

std::vector<SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget) {
  using P = SupportPlatform;
  switch (widget) {
    case DashboardWidget::tunButton:
    case DashboardWidget::systemProxyButton:
      return {P::Windows, P::MacOS, P::Linux};
    case DashboardWidget::vpnButton:
      return {P::Android};
    // A card without a case of its own, including one added to the enum later, is offered on these
    // four platforms.
    default:
      return {P::Windows, P::MacOS, P::Linux, P::Android};
  }
}

bool isDashboardWidgetSupported(DashboardWidget widget) {
  const auto platforms = dashboardWidgetPlatforms(widget);
  return std::find(platforms.begin(), platforms.end(), currentPlatform()) != platforms.end();
}

}  // namespace qor
