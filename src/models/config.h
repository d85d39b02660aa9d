#pragma once
// The persisted settings: current profile, settings sections, the user's patch of
// the engine settings and the Wi-Fi names that switch the running state.

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "base/record.h"
#include "common/theme_ext.h"
#include "models/clash_config.h"
#include "models/defaults.h"
#include "models/json_fields.h"
#include "models/model_enums.h"

namespace qor {

// outboundMode, trafficUsage, systemProxyButton, tunButton, landingProxyButton, networkDetection.
std::vector<DashboardWidget> defaultDashboardWidgets();
// Never fails: null, a non-list or any entry that names no card gives the default list.
std::vector<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& json);
// Upgrades the older five-card default (the same list without networkDetection) once.
std::vector<DashboardWidget> migrateNetworkDetectionWidget(std::vector<DashboardWidget> widgets);

// A card list must be a list; its entries fall back as a whole.
struct DashboardWidgetsField {
  static std::vector<DashboardWidget> read(const Json& j);
  static Json write(const std::vector<DashboardWidget>& v) { return JsonCodec<std::vector<DashboardWidget>>::write(v); }
};

struct AppSettingProps {
  QOR_RECORD(AppSettingProps)
  std::optional<QString> locale;
  std::vector<DashboardWidget> dashboardWidgets = defaultDashboardWidgets();
  bool onlyStatisticsProxy = false;
  bool autoLaunch = false;
  bool silentLaunch = false;
  bool autoRun = false;
  bool openLogs = false;
  bool closeConnections = true;
  QString testUrl = ModelDefaults::testUrl();
  bool isAnimateToPage = true;
  bool autoCheckUpdate = true;
  bool allowInsecureCertificate = false;
  bool disclaimerAccepted = false;
  bool batteryOptimizationTip = false;
  bool minimizeOnExit = true;
  bool hidden = false;
  bool developerMode = false;
  bool showTrayTitle = false;
  QString customUserAgent;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(locale, "locale"),
                      QOR_FIELD(dashboardWidgets, "dashboardWidgets").with<DashboardWidgetsField>(),
                      QOR_FIELD(onlyStatisticsProxy, "onlyStatisticsProxy"),
                      QOR_FIELD(autoLaunch, "autoLaunch"),
                      QOR_FIELD(silentLaunch, "silentLaunch"),
                      QOR_FIELD(autoRun, "autoRun"),
                      QOR_FIELD(openLogs, "openLogs"),
                      QOR_FIELD(closeConnections, "closeConnections"),
                      QOR_FIELD(testUrl, "testUrl"),
                      QOR_FIELD(isAnimateToPage, "isAnimateToPage"),
                      QOR_FIELD(autoCheckUpdate, "autoCheckUpdate"),
                      QOR_FIELD(allowInsecureCertificate, "allowInsecureCertificate"),
                      QOR_FIELD(disclaimerAccepted, "disclaimerAccepted"),
                      QOR_FIELD(batteryOptimizationTip, "batteryOptimizationTip"),
                      QOR_FIELD(minimizeOnExit, "minimizeOnExit"),
                      QOR_FIELD(hidden, "hidden"),
                      QOR_FIELD(developerMode, "developerMode"),
                      QOR_FIELD(showTrayTitle, "showTrayTitle"),
                      QOR_FIELD(customUserAgent, "customUserAgent")};
  }

  // Null gives the defaults; it catches nothing: a damaged section fails the read.
  static AppSettingProps safeFromJson(const Json& json);
};

struct NetworkProps {
  QOR_RECORD(NetworkProps)
  bool systemProxy = true;
  bool enableProxyGuard = false;
  int proxyGuardDuration = 30;
  std::vector<QString> bypassDomain = ModelDefaults::bypassDomain();
  RouteMode routeMode = RouteMode::config;
  bool autoSetSystemDns = true;
  bool appendSystemDns = false;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(systemProxy, "systemProxy"),
                      QOR_FIELD(enableProxyGuard, "enableProxyGuard"),
                      QOR_FIELD(proxyGuardDuration, "proxyGuardDuration").with<IntField>(),
                      QOR_FIELD(bypassDomain, "bypassDomain"),
                      QOR_FIELD(routeMode, "routeMode"),
                      QOR_FIELD(autoSetSystemDns, "autoSetSystemDns"),
                      QOR_FIELD(appendSystemDns, "appendSystemDns")};
  }
};

struct AccessControlProps {
  QOR_RECORD(AccessControlProps)
  bool enable = false;
  AccessControlMode mode = AccessControlMode::rejectSelected;
  std::vector<QString> acceptList;
  std::vector<QString> rejectList;
  AccessSortType sort = AccessSortType::none;
  bool isFilterSystemApp = true;
  bool isFilterNonInternetApp = true;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(enable, "enable"),
                      QOR_FIELD(mode, "mode"),
                      QOR_FIELD(acceptList, "acceptList"),
                      QOR_FIELD(rejectList, "rejectList"),
                      QOR_FIELD(sort, "sort"),
                      QOR_FIELD(isFilterSystemApp, "isFilterSystemApp"),
                      QOR_FIELD(isFilterNonInternetApp, "isFilterNonInternetApp")};
  }
};

struct VpnProps {
  QOR_RECORD(VpnProps)
  bool enable = true;
  bool systemProxy = true;
  bool ipv6 = true;
  bool allowBypass = true;
  bool dnsHijacking = false;
  AccessControlProps accessControlProps;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(enable, "enable"),
                      QOR_FIELD(systemProxy, "systemProxy"),
                      QOR_FIELD(ipv6, "ipv6"),
                      QOR_FIELD(allowBypass, "allowBypass"),
                      QOR_FIELD(dnsHijacking, "dnsHijacking"),
                      QOR_FIELD(accessControlProps, "accessControlProps")};
  }
};

struct TextScale {
  QOR_RECORD(TextScale)
  bool enable = false;
  double scale = 1.0;

  static constexpr auto fields() { return std::tuple{QOR_FIELD(enable, "enable"), QOR_FIELD(scale, "scale")}; }
};

inline constexpr Argb kDefaultPrimaryColor = kFactoryPrimaryColor;
std::vector<Argb> defaultPrimaryColors();
inline std::optional<Argb> noColor() { return std::nullopt; }

struct ThemeProps {
  QOR_RECORD(ThemeProps)
  std::optional<Argb> primaryColor = kDefaultPrimaryColor;
  std::vector<Argb> primaryColors = defaultPrimaryColors();
  ThemeMode themeMode = ThemeMode::system;
  DynamicSchemeVariant schemeVariant = DynamicSchemeVariant::content;
  bool pureBlack = false;
  TextScale textScale;

  static constexpr auto fields() {
    return std::tuple{
        QOR_FIELD(primaryColor, "primaryColor").with<OptionalOf<TruncatedInt<Argb>>>().defaultsTo(&noColor),
        QOR_FIELD(primaryColors, "primaryColors").with<ListOf<TruncatedInt<Argb>>>(),
        QOR_FIELD(themeMode, "themeMode"),
        QOR_FIELD(schemeVariant, "schemeVariant"),
        QOR_FIELD(pureBlack, "pureBlack"),
        QOR_FIELD(textScale, "textScale")};
  }

  // Null gives the defaults; an object that cannot be read gives the defaults too.
  static ThemeProps safeFromJson(const Json& json);
};

// A theme section must be an object; what is inside falls back as a whole.
struct ThemeSectionField {
  static ThemeProps read(const Json& j);
  static Json write(const ThemeProps& v) { return toJson(v); }
};

struct ProxiesStyleProps {
  QOR_RECORD(ProxiesStyleProps)
  ProxiesType type = ProxiesType::tab;
  ProxiesSortType sortType = ProxiesSortType::none;
  ProxiesLayout layout = ProxiesLayout::standard;
  ProxiesIconStyle iconStyle = ProxiesIconStyle::standard;
  ProxyCardType cardType = ProxyCardType::expand;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(type, "type"), QOR_FIELD(sortType, "sortType"), QOR_FIELD(layout, "layout"),
                      QOR_FIELD(iconStyle, "iconStyle"), QOR_FIELD(cardType, "cardType")};
  }
};

struct WindowProps {
  QOR_RECORD(WindowProps)
  double width = 0.0;
  double height = 0.0;
  std::optional<double> top;
  std::optional<double> left;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(width, "width"), QOR_FIELD(height, "height"), QOR_FIELD(top, "top"),
                      QOR_FIELD(left, "left")};
  }

  // The window size to open with: 750 by 600 unless both sides are positive.
  std::pair<double, double> size() const;
};

struct Config {
  QOR_RECORD(Config)
  std::optional<qint64> currentProfileId;
  bool overrideDns = false;
  AppSettingProps appSettingProps;
  NetworkProps networkProps;
  VpnProps vpnProps;
  ThemeProps themeProps;
  ProxiesStyleProps proxiesStyleProps;
  WindowProps windowProps;
  ClashConfig patchClashConfig;
  std::vector<QString> excludeSSIDs;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(currentProfileId, "currentProfileId").with<OptInt64Field>(),
                      QOR_FIELD(overrideDns, "overrideDns"),
                      QOR_FIELD(appSettingProps, "appSettingProps"),
                      QOR_FIELD(networkProps, "networkProps"),
                      QOR_FIELD(vpnProps, "vpnProps"),
                      QOR_FIELD(themeProps, "themeProps").with<ThemeSectionField>(),
                      QOR_FIELD(proxiesStyleProps, "proxiesStyleProps"),
                      QOR_FIELD(windowProps, "windowProps"),
                      QOR_FIELD(patchClashConfig, "patchClashConfig"),
                      QOR_FIELD(excludeSSIDs, "excludeSSIDs")};
  }

  // Reads the stored settings. Null gives the defaults; damage outside the theme
  // section, the card list and the TUN and DNS sections throws JsonReadError.
  // Developer mode is always off and the external controller closed afterwards.
  static Config realFromJson(const Json& json);
  // A deep copy whose every nested value is an object with text keys; a value that
  // is not an object gives an empty one.
  static Json normalizeMap(const Json& json);
};

}  // namespace qor
