/*
 * Holds the layout, colour and navigation rules as plain functions and builds the screens' derived
 * cells on them. The view size leads to the view mode, then the content width, the proxy columns
 * and the proxy tab state. The remote configuration and the settings decide the full navigation
 * list, which is then filtered separately for the navigation itself and for the tools list.
 * Derived cells read their inputs through watch and write to no other cell, so a new input belongs
 * in a watch call.
 */
#include "actions/view_cells.h"

#include <algorithm>
#include <cmath>

#include "actions/action_cells.h"
#include "models/config.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::actions {

// Both bounds are inclusive: 600 is mobile and 840 is laptop. currentNavigationItemsStateProvider
// compares the width with 600 itself, so a change to that bound has to be made in both places.
ViewMode viewModeOf(double width) {
  if (width <= 600) return ViewMode::mobile;
  if (width <= 840) return ViewMode::laptop;
  return ViewMode::desktop;
}

// Above 600 the layout setting plays no part and the grid has 2 columns. At 500, 500 / 300 rounds
// up to 2, so tight gives 3, standard 2 and loose 1. The lower clamp keeps a width of 0 at 2
// before the layout adjusts it.
int proxiesColumns(double contentWidth, ProxiesLayout layout) {
  if (contentWidth > 600) return 2;
  const int c = std::clamp(int(std::ceil(contentWidth / 300)), 2, 5);
  switch (layout) {
    case ProxiesLayout::tight:
      return std::min(c + 1, 6);
    case ProxiesLayout::standard:
      return c;
    case ProxiesLayout::loose:
      return std::max(c - 1, 1);
  }
  return c;
}

std::optional<Argb> parseHexColor(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(u'#')) t = t.mid(1);
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t = t.mid(2);
  // Only full forms pass, so a three-digit short form gives none. Eight hex digits are also the
  // most that fit in the 32-bit value read below.
  if (t.size() != 6 && t.size() != 8) return std::nullopt;
  bool ok = false;
  const quint32 v = t.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // Six digits get an opaque alpha: "#1976D2" becomes 0xFF1976D2. Eight digits carry their own
  // alpha in front, so "801976D2" is kept as it is.
  return Argb(t.size() == 6 ? (0xFF000000u | v) : v);
}

namespace Navigation {
// Builds the full list in display order; modes tells the later filters where each item may appear.
// The dashboard and profile items are present whatever the flags.
std::vector<NavigationItem> getItems(bool hasStore, bool openLogs, bool hasMore) {
  using M = NavigationItemMode;
  const std::vector<M> both{M::mobile, M::desktop};
  auto item = [](QString icon, PageLabel label, QString builder, std::vector<M> modes,
                 std::optional<QString> description = std::nullopt) {
    NavigationItem i;
    i.icon = std::move(icon);
    i.label = label;
    i.builder = std::move(builder);
    i.modes = std::move(modes);
    i.description = std::move(description);
    return i;
  };
  std::vector<NavigationItem> items;
  items.push_back(
      item(QStringLiteral("space_dashboard"), PageLabel::dashboard, QStringLiteral("DashboardFragment"), both));
  if (hasStore)
    items.push_back(item(QStringLiteral("store"), PageLabel::plans, QStringLiteral("PlansFragment"), both,
                         QStringLiteral("plansDesc")));
  items.push_back(item(QStringLiteral("person"), PageLabel::profile, QStringLiteral("ProfileFragment"), both,
                       QStringLiteral("profileDesc")));
  if (hasMore) items.push_back(item(QStringLiteral("apps"), PageLabel::more, QStringLiteral("MorePage"), both));
  // Connections and resources carry the more mode alone, so they are reached through the tools
  // list and not the main navigation.
  items.push_back(item(QStringLiteral("lan"), PageLabel::connections, QStringLiteral("ConnectionsView"), {M::more},
                       QStringLiteral("connectionsDesc")));
  items.push_back(item(QStringLiteral("storage"), PageLabel::resources, QStringLiteral("ResourcesView"), {M::more},
                       QStringLiteral("resourcesDesc")));
  // With the log off the item stays in the list but has no modes, so the mode filters below pass
  // over it.
  items.push_back(item(QStringLiteral("adb"), PageLabel::logs, QStringLiteral("LogsView"),
                       openLogs ? std::vector<M>{M::desktop, M::more} : std::vector<M>{}, QStringLiteral("logsDesc")));
  return items;
}

bool offersMore(const RemoteConfig& remote) {
  return !remote.more.isEmpty() ||
         std::ranges::any_of(remote.carousel, [](const Carousel& c) { return !c.carouselImages.isEmpty(); });
}

QString labelKey(const NavigationItem& item) {
  if (item.label == PageLabel::profile && item.description) return *item.description;
  return enumNameText(item.label);
}
}  // namespace Navigation

// Starts false, so dashboardUiActiveProvider stays false until focus has been reported.
const state::StateDef<bool> windowFocusedProvider{"windowFocusedProvider", [] { return false; }};

const state::DerivedDef<ViewMode> viewModeProvider{
    "viewModeProvider", [](state::Reader& r) { return viewModeOf(r.watch(state::viewSizeProvider).width()); }};

const state::DerivedDef<bool> isMobileViewProvider{
    "isMobileViewProvider", [](state::Reader& r) { return r.watch(viewModeProvider) == ViewMode::mobile; }};

const state::DerivedDef<double> contentWidthProvider{"contentWidthProvider", [](state::Reader& r) {
                                                       const double width = r.watch(state::viewSizeProvider).width();
                                                       // In the mobile layout the side bar's width is not
                                                       // read at all and the full view width counts.
                                                       if (r.watch(viewModeProvider) == ViewMode::mobile) return width;
                                                       // The floor of 0 covers a side bar wider than the
                                                       // view: 700 less 720 gives 0, not -20.
                                                       return std::max(0.0, width - r.watch(state::sideWidthProvider));
                                                     }};

const state::DerivedDef<bool> dashboardUiActiveProvider{
    "dashboardUiActiveProvider", [](state::Reader& r) {
      return r.watch(windowFocusedProvider) && r.watch(state::currentPageLabelProvider) == PageLabel::dashboard;
    }};

const state::DerivedDef<DashboardState> dashboardStateProvider{
    "dashboardStateProvider", [](state::Reader& r) {
      DashboardState s;
      s.dashboardWidgets = r.watch(state::appSettingProvider).dashboardWidgets;
      s.contentWidth = r.watch(contentWidthProvider);
      return s;
    }};

const state::DerivedDef<int> getProxiesColumnsProvider{
    "getProxiesColumnsProvider", [](state::Reader& r) {
      return proxiesColumns(r.watch(contentWidthProvider), r.watch(state::proxiesStyleSettingProvider).layout);
    }};

const state::StateDef<QString> proxiesSearchProvider{"proxiesSearchProvider", [] { return QString(); }};

const state::DerivedDef<ProxiesTabState> proxiesTabStateProvider{
    "proxiesTabStateProvider", [](state::Reader& r) {
      ProxiesTabState s;
      const QString query = r.watch(proxiesSearchProvider).trimmed();
      // Each group is taken as a copy, so cutting down its proxies for the search leaves the
      // source cell's groups whole.
      for (Group g : r.watch(currentGroupsStateProvider).value) {
        if (!query.isEmpty()) {
          std::vector<Proxy> kept;
          for (const auto& p : g.all)
            if (p.name.contains(query, Qt::CaseInsensitive)) kept.push_back(p);
          // A search drops groups without a match. With a blank query nothing is filtered, and a
          // group that has no proxies is kept.
          if (kept.empty()) continue;
          g.all = std::move(kept);
        }
        s.groups.push_back(std::move(g));
      }
      // The name comes from the profile and is not matched against the search, so it can name a
      // group that was just dropped.
      if (const auto profile = r.watch(currentProfileProvider)) s.currentGroupName = profile->currentGroupName;
      s.proxyCardType = r.watch(state::proxiesStyleSettingProvider).cardType;
      s.columns = r.watch(getProxiesColumnsProvider);
      return s;
    }};

const state::DerivedDef<ProxiesTabControllerState> proxiesTabControllerStateProvider{
    "proxiesTabControllerStateProvider", [](state::Reader& r) {
      // Built from the filtered tab state, so the names follow the search and keep the order of
      // the groups shown there.
      const auto tab = r.watch(proxiesTabStateProvider);
      ProxiesTabControllerState s;
      for (const auto& g : tab.groups) s.first.push_back(g.name);
      s.second = tab.currentGroupName;
      return s;
    }};

const state::StateDef<NetworkDetectionState> networkDetectionProvider{"networkDetectionProvider",
                                                                      [] { return NetworkDetectionState{}; }};

const state::DerivedDef<NavigationItemsState> navigationItemsStateProvider{
    "navigationItemsStateProvider", [](state::Reader& r) {
      const auto remote = r.watch(remoteConfigProvider);
      // Until a remote configuration is there the store is offered and the more page is not. Once
      // it is, a store value of 0 hides the store.
      const bool hasStore = !remote || remote->store != 0;
      const bool hasMore = remote && Navigation::offersMore(*remote);
      return NavigationItemsState{Navigation::getItems(hasStore, r.watch(state::appSettingProvider).openLogs, hasMore)};
    }};

const state::DerivedDef<MoreToolsSelectorState> moreToolsSelectorStateProvider{
    "moreToolsSelectorStateProvider", [](state::Reader& r) {
      const bool mobile = r.watch(viewModeProvider) == ViewMode::mobile;
      MoreToolsSelectorState s;
      for (const auto& item : r.watch(navigationItemsStateProvider).value) {
        const auto has = [&](NavigationItemMode m) {
          return std::find(item.modes.begin(), item.modes.end(), m) != item.modes.end();
        };
        // An item that also has the desktop mode is listed here only in the mobile view. With the
        // log on, logs is therefore in this list at a width of 500, while at 900 it sits in the
        // main navigation instead.
        if (has(NavigationItemMode::more) && (!has(NavigationItemMode::desktop) || mobile))
          s.navigationItems.push_back(item);
      }
      return s;
    }};

const state::DerivedDef<NavigationItemsState> currentNavigationItemsStateProvider{
    "currentNavigationItemsStateProvider", [](state::Reader& r) {
      // Laptop and desktop widths share the desktop items; exactly 600 still gives the mobile
      // ones.
      const NavigationItemMode mode =
          r.watch(state::viewSizeProvider).width() > 600 ? NavigationItemMode::desktop : NavigationItemMode::mobile;
      NavigationItemsState s;
      for (const auto& item : r.watch(navigationItemsStateProvider).value)
        if (std::find(item.modes.begin(), item.modes.end(), mode) != item.modes.end()) s.value.push_back(item);
      return s;
    }};

const state::DerivedDef<NavigationState> navigationStateProvider{
    "navigationStateProvider", [](state::Reader& r) {
      return NavigationState::of(r.watch(state::currentPageLabelProvider),
                                 r.watch(currentNavigationItemsStateProvider).value, r.watch(viewModeProvider),
                                 r.watch(state::appSettingProvider).locale);
    }};

const state::DerivedDef<std::optional<Argb>> effectivePrimaryColorProvider{
    "effectivePrimaryColorProvider", [](state::Reader& r) -> std::optional<Argb> {
      const ThemeProps theme = r.watch(state::themeSettingProvider);
      // A theme that differs from the defaults in any compared field wins as a whole, even when
      // its primaryColor is unset; that is the one case that yields none.
      if (!(theme == ThemeProps{})) return theme.primaryColor;
      // With the default theme the operator's colour comes first. One that does not parse is
      // passed over for the theme's own colour, then for the fixed 0xFF1976D2.
      if (const auto remote = r.watch(remoteConfigProvider))
        if (const auto c = parseHexColor(remote->primaryColor)) return c;
      return theme.primaryColor ? theme.primaryColor : std::optional<Argb>(Argb(0xFF1976D2u));
    }};

// Starts as denied, which keeps wifiSuspendsProvider false until a grant is written here.
const state::StateDef<WifiSsidPermission> locationPermissionsProvider{"locationPermissionsProvider",
                                                                      [] { return WifiSsidPermission::denied; }};
const state::StateDef<std::optional<QString>> currentSsidProvider{"currentSsidProvider",
                                                                  [] { return std::optional<QString>{}; }};

const state::DerivedDef<bool> wifiSuspendsProvider{
    "wifiSuspendsProvider", [](state::Reader& r) {
      if (r.watch(locationPermissionsProvider) != WifiSsidPermission::granted) return false;
      const auto ssid = r.watch(currentSsidProvider);
      // An unknown or empty name never suspends, even if the exclusion list holds an empty entry.
      if (!ssid || ssid->isEmpty()) return false;
      const auto excluded = r.watch(state::excludeSSIDsProvider);
      // The whole name has to match, including case: "Home" in the list does not cover "home".
      return std::find(excluded.begin(), excluded.end(), *ssid) != excluded.end();
    }};

}  // namespace qor::actions
