#pragma once
// The cells the screens read that follow the window, the theme and the navigation:
// the view mode and content width, whether the dashboard is in front, the proxy
// grid's columns and tab state, the network check, the navigation items and the
// seed colour in effect; and the Wi-Fi rule that suspends the engine.

#include <optional>
#include <vector>

#include "base/enum.h"
#include "models/runtime.h"
#include "models/view_records.h"
#include "models/panel/remote_config.h"
#include "models/view_state.h"
#include "state/container.h"

namespace qor::actions {
enum class WifiSsidPermission { granted, denied, permanentlyDenied };
}
namespace qor {
QOR_ENUM(actions::WifiSsidPermission, {actions::WifiSsidPermission::granted, "granted"},
         {actions::WifiSsidPermission::denied, "denied"},
         {actions::WifiSsidPermission::permanentlyDenied, "permanentlyDenied"});
}

namespace qor::actions {

// Whether the window has focus (shown and in the foreground).
extern const state::StateDef<bool> windowFocusedProvider;
// Mobile up to 600 logical pixels of view width, laptop up to 840, desktop above.
extern const state::DerivedDef<ViewMode> viewModeProvider;
extern const state::DerivedDef<bool> isMobileViewProvider;
// The view width less the side bar outside the mobile layout.
extern const state::DerivedDef<double> contentWidthProvider;
// The window has focus and the home shell shows the dashboard.
extern const state::DerivedDef<bool> dashboardUiActiveProvider;
// The dashboard's card list from the settings and the width it lays out in.
extern const state::DerivedDef<DashboardState> dashboardStateProvider;
extern const state::DerivedDef<int> getProxiesColumnsProvider;
extern const state::StateDef<QString> proxiesSearchProvider;
extern const state::DerivedDef<ProxiesTabState> proxiesTabStateProvider;
// The names of the tab state's groups and its current group name.
using ProxiesTabControllerState = std::pair<std::vector<QString>, std::optional<QString>>;
extern const state::DerivedDef<ProxiesTabControllerState> proxiesTabControllerStateProvider;
extern const state::StateDef<NetworkDetectionState> networkDetectionProvider;
extern const state::DerivedDef<NavigationItemsState> navigationItemsStateProvider;
extern const state::DerivedDef<MoreToolsSelectorState> moreToolsSelectorStateProvider;
// The navigation items the current layout offers: those for the desktop above 600
// logical pixels of view width, else those for the mobile view.
extern const state::DerivedDef<NavigationItemsState> currentNavigationItemsStateProvider;
// The home shell's navigation: the current page among the offered items.
extern const state::DerivedDef<NavigationState> navigationStateProvider;
// The seed colour in effect (ARGB), none when there is none.
extern const state::DerivedDef<std::optional<Argb>> effectivePrimaryColorProvider;
extern const state::StateDef<WifiSsidPermission> locationPermissionsProvider;
// The Wi-Fi name the machine is on; none while unknown.
extern const state::StateDef<std::optional<QString>> currentSsidProvider;
// Whether the engine is to be suspended by the Wi-Fi rule.
extern const state::DerivedDef<bool> wifiSuspendsProvider;

// The rules behind the cells.
ViewMode viewModeOf(double width);
int proxiesColumns(double contentWidth, ProxiesLayout layout);
std::optional<Argb> parseHexColor(const QString& text);

namespace Navigation {
// The home shell's destinations; `plans` only with the store, `logs` only with the
// in-app log on, `more` only when the operator puts links or banners there.
std::vector<NavigationItem> getItems(bool hasStore = true, bool openLogs = false, bool hasMore = false);
// The remote configuration names a link document or at least one banner picture.
bool offersMore(const RemoteConfig& remote);
// The message key of an item's navigation label: the profile page's description when
// it has one, else the name of the item's page label.
QString labelKey(const NavigationItem& item);
}  // namespace Navigation

}  // namespace qor::actions
