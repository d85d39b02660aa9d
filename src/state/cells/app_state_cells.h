#pragma once
// The runtime cells: what the engine and the platform report and the shell's view
// state. Left to themselves they start as a fresh AppState would, except the
// brightness (dark), the system version (0) and the engine status (disconnected);
// start-up seeds all 21 from its AppState through buildAppStateOverrides.

#include <memory>
#include <optional>
#include <vector>

#include <QSizeF>

#include "models/app_state.h"
#include "state/container.h"

namespace qor::state {

extern const StateDef<bool> initProvider;
extern const StateDef<bool> backBlockProvider;
extern const StateDef<PageLabel> currentPageLabelProvider;
extern const StateDef<std::vector<Package>> packagesProvider;
extern const StateDef<int> sortNumProvider;
extern const StateDef<QSizeF> viewSizeProvider;
extern const StateDef<double> sideWidthProvider;
extern const StateDef<DelayMap> delayDataSourceProvider;
extern const StateDef<std::vector<Group>> groupsProvider;
extern const StateDef<Brightness> systemBrightnessProvider;
extern const StateDef<std::optional<qint64>> runTimeProvider;
extern const StateDef<std::vector<ExternalProvider>> providersProvider;
extern const StateDef<std::optional<QString>> localIpProvider;
extern const StateDef<std::shared_ptr<FixedList<TrackerInfo>>> requestsProvider;
extern const StateDef<int> versionProvider;
extern const StateDef<std::shared_ptr<FixedList<Log>>> logsProvider;
extern const StateDef<std::shared_ptr<FixedList<Traffic>>> trafficsProvider;
extern const StateDef<Traffic> totalTrafficProvider;
extern const StateDef<TunAuthorizationState> authorizedTunEnableProvider;
extern const StateDef<SystemUiOverlayStyle> systemUiOverlayStyleStateProvider;
extern const StateDef<CoreStatus> coreStatusProvider;

// True while the engine runs.
extern const StateDef<bool> isStartProvider;
// True while the engine is suspended because the current Wi-Fi is excluded.
extern const StateDef<bool> suspendProvider;

// One override per AppState field, in field order, each seeding its cell with the
// field's value; the bounded lists are handed on as the very objects the record holds.
std::vector<Override> buildAppStateOverrides(const AppState& state);

}  // namespace qor::state
