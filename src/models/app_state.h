#pragma once
// The starting values of the runtime state cells, built once at start-up.

#include <memory>
#include <optional>
#include <vector>

#include <QSizeF>
#include <QString>

#include "base/enums.h"
#include "base/record.h"
#include "models/core_params.h"
#include "models/fixed_list.h"
#include "models/json_fields.h"
#include "models/model_enums.h"
#include "models/runtime.h"
#include "models/setup_state.h"

namespace qor {

// One installed application for the per-application access control.
struct Package {
  QOR_RECORD(Package)
  QString packageName;
  QString label;
  bool system = false;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(packageName, "packageName"), QOR_FIELD(label, "label"), QOR_FIELD(system, "system")};
  }
};

// The platform's system overlay style; every part unset is the platform's default.
struct SystemUiOverlayStyle {
  QOR_RECORD(SystemUiOverlayStyle)
  std::optional<Argb> statusBarColor;
  std::optional<Brightness> statusBarIconBrightness;
  std::optional<Argb> systemNavigationBarColor;
  std::optional<Brightness> systemNavigationBarIconBrightness;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(statusBarColor, "statusBarColor"),
                      QOR_FIELD(statusBarIconBrightness, "statusBarIconBrightness"),
                      QOR_FIELD(systemNavigationBarColor, "systemNavigationBarColor"),
                      QOR_FIELD(systemNavigationBarIconBrightness, "systemNavigationBarIconBrightness")};
  }
};

struct AppState {
  static constexpr int kRequestsCapacity = 1000;
  static constexpr int kLogsCapacity = 1000;
  static constexpr int kTrafficsCapacity = 30;

  bool isInit = false;
  bool backBlock = false;
  PageLabel pageLabel = PageLabel::dashboard;
  std::vector<Package> packages;
  int sortNum = 0;
  QSizeF viewSize{0, 0};
  double sideWidth = 0.0;
  DelayMap delayMap;
  std::vector<Group> groups;
  Brightness brightness = Brightness::dark;
  std::optional<qint64> runTime;
  std::vector<ExternalProvider> providers;
  std::optional<QString> localIp;
  // The bounded lists are handed on as these very objects; they compare by identity.
  std::shared_ptr<FixedList<TrackerInfo>> requests;
  int version = 0;
  std::shared_ptr<FixedList<Log>> logs;
  std::shared_ptr<FixedList<Traffic>> traffics;
  Traffic totalTraffic;
  TunAuthorizationState authorizedTunEnable = TunAuthorizationState::none;
  SystemUiOverlayStyle systemUiOverlayStyle;
  CoreStatus coreStatus = CoreStatus::connecting;

  friend bool operator==(const AppState&, const AppState&) = default;

  // The values start-up gives: fresh bounded lists (1000 requests, 1000 log lines,
  // 30 traffic samples), the platform's brightness and the system's major version.
  static AppState startup(Brightness brightness, int version);
};

}  // namespace qor
