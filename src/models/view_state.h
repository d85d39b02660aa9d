#pragma once
// Small records that state cells combine from settings and runtime data, so that a
// watcher is told of a change only when the record really differs.

#include <chrono>
#include <optional>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "base/ordered_map.h"
#include "base/record.h"
#include "models/callback.h"
#include "models/json_fields.h"
#include "models/model_enums.h"
#include "models/runtime.h"

namespace qor {

struct TrayState {
  QOR_RECORD(TrayState)
  Mode mode = Mode::rule;
  int port = 0;
  bool autoLaunch = false;
  bool systemProxy = false;
  bool tunEnable = false;
  bool isStart = false;
  std::optional<QString> locale;
  Brightness brightness = Brightness::dark;
  std::vector<Group> groups;
  OrderedMap<QString> selectedMap;
  bool showTrayTitle = false;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(mode, "mode"),
                      QOR_FIELD(port, "port"),
                      QOR_FIELD(autoLaunch, "autoLaunch"),
                      QOR_FIELD(systemProxy, "systemProxy"),
                      QOR_FIELD(tunEnable, "tunEnable"),
                      QOR_FIELD(isStart, "isStart"),
                      QOR_FIELD(locale, "locale"),
                      QOR_FIELD(brightness, "brightness"),
                      QOR_FIELD(groups, "groups"),
                      QOR_FIELD(selectedMap, "selectedMap"),
                      QOR_FIELD(showTrayTitle, "showTrayTitle")};
  }
};

struct TrayTitleState {
  QOR_RECORD(TrayTitleState)
  Traffic traffic;
  bool showTrayTitle = false;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(traffic, "traffic"), QOR_FIELD(showTrayTitle, "showTrayTitle")};
  }
  // The newest sample, or the zero sample when there is none.
  static TrayTitleState of(const std::vector<Traffic>& traffics, bool showTrayTitle);
};

struct NavigationState {
  QOR_RECORD(NavigationState)
  PageLabel pageLabel = PageLabel::dashboard;
  std::vector<NavigationItem> navigationItems;
  ViewMode viewMode = ViewMode::mobile;
  std::optional<QString> locale;
  int currentIndex = 0;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(pageLabel, "pageLabel"), QOR_FIELD(navigationItems, "navigationItems"),
                      QOR_FIELD(viewMode, "viewMode"), QOR_FIELD(locale, "locale"),
                      QOR_FIELD(currentIndex, "currentIndex")};
  }

  // The last position of an item labelled `pageLabel`, 0 when there is none.
  static int indexOf(const std::vector<NavigationItem>& items, PageLabel pageLabel);
  static NavigationState of(PageLabel pageLabel, std::vector<NavigationItem> items, ViewMode viewMode,
                            std::optional<QString> locale);
};

struct NavigationItemsState {
  QOR_RECORD(NavigationItemsState)
  std::vector<NavigationItem> value;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(value, "value")}; }
};

struct MoreToolsSelectorState {
  QOR_RECORD(MoreToolsSelectorState)
  std::vector<NavigationItem> navigationItems;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(navigationItems, "navigationItems")}; }
};

struct GroupsState {
  QOR_RECORD(GroupsState)
  std::vector<Group> value;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(value, "value")}; }
};

struct DashboardState {
  QOR_RECORD(DashboardState)
  std::vector<DashboardWidget> dashboardWidgets;
  double contentWidth = 0.0;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(dashboardWidgets, "dashboardWidgets"), QOR_FIELD(contentWidth, "contentWidth")};
  }
};

struct ProxiesTabState {
  QOR_RECORD(ProxiesTabState)
  std::vector<Group> groups;
  std::optional<QString> currentGroupName;
  ProxyCardType proxyCardType = ProxyCardType::expand;
  int columns = 0;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(groups, "groups"), QOR_FIELD(currentGroupName, "currentGroupName"),
                      QOR_FIELD(proxyCardType, "proxyCardType"), QOR_FIELD(columns, "columns")};
  }
};

// The button of a notice: its label and what it runs after closing the notice.
struct MessageActionState {
  QOR_RECORD(MessageActionState)
  QString label;
  Callback<void()> action;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(label, "label"), QOR_FIELD(action, "action")}; }
};

struct CommonMessage {
  QOR_RECORD(CommonMessage)
  QString id;
  QString text;
  std::chrono::microseconds duration = std::chrono::seconds(3);
  std::optional<MessageActionState> actionState;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"), QOR_FIELD(text, "text"),
                      QOR_FIELD(duration, "duration").with<MicrosecondsField>(), QOR_FIELD(actionState, "actionState")};
  }
  // A notice with a fresh random id, shown for 3 seconds.
  static CommonMessage create(const QString& text, std::optional<MessageActionState> action = std::nullopt);
};

struct AppBarSearchState {
  QOR_RECORD(AppBarSearchState)
  Callback<void(const QString&)> onSearch;
  bool autoAddSearch = true;
  std::optional<QString> query;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(onSearch, "onSearch"), QOR_FIELD(autoAddSearch, "autoAddSearch"),
                      QOR_FIELD(query, "query")};
  }
};

struct AppBarState {
  QOR_RECORD(AppBarState)
  // Names of extra app-bar actions; the system makes none.
  std::vector<QString> actions;
  std::optional<AppBarSearchState> searchState;
  std::optional<QString> editState;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(actions, "actions"), QOR_FIELD(searchState, "searchState"),
                      QOR_FIELD(editState, "editState")};
  }
};

}  // namespace qor
