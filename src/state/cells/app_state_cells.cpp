/*
 * Defines global state cells of the running application, each as a name and a function that makes
 * its starting value, and builds the overrides that start them from an AppState instead. A cell
 * backed by AppState therefore has two places here, its definition and its entry in
 * buildAppStateOverrides(). Leaving out the entry still compiles, and the cell then starts from
 * its default whatever the AppState holds.
 */
#include "state/cells/app_state_cells.h"

namespace qor::state {

namespace {
// Makes a new list on every call, so two cells built from one definition do not share storage. The
// cells hold the list by shared pointer, and shared pointers compare by address: changing the list
// in place and setting the same pointer tells no watcher, so a different list object has to be set
// for that.
template <class T>
std::shared_ptr<FixedList<T>> emptyList(int capacity) {
  return std::make_shared<FixedList<T>>(capacity);
}
}  // namespace

const StateDef<bool> initProvider{"initProvider", [] { return false; }};
const StateDef<bool> backBlockProvider{"backBlockProvider", [] { return false; }};
const StateDef<PageLabel> currentPageLabelProvider{"currentPageLabelProvider", [] { return PageLabel::dashboard; }};
const StateDef<std::vector<Package>> packagesProvider{"packagesProvider", [] { return std::vector<Package>{}; }};
const StateDef<int> sortNumProvider{"sortNumProvider", [] { return 0; }};
// QSizeF compares approximately, so setting a size that differs only by rounding noise counts as
// no change and tells no watcher.
const StateDef<QSizeF> viewSizeProvider{"viewSizeProvider", [] { return QSizeF(0, 0); }};
const StateDef<double> sideWidthProvider{"sideWidthProvider", [] { return 0.0; }};
const StateDef<DelayMap> delayDataSourceProvider{"delayDataSourceProvider", [] { return DelayMap{}; }};
const StateDef<std::vector<Group>> groupsProvider{"groupsProvider", [] { return std::vector<Group>{}; }};
const StateDef<Brightness> systemBrightnessProvider{"systemBrightnessProvider", [] { return Brightness::dark; }};
// None is a value of its own here, apart from 0: going from none to 0 is a change that watchers
// hear of.
const StateDef<std::optional<qint64>> runTimeProvider{"runTimeProvider", [] { return std::optional<qint64>{}; }};
const StateDef<std::vector<ExternalProvider>> providersProvider{"providersProvider",
                                                                [] { return std::vector<ExternalProvider>{}; }};
const StateDef<std::optional<QString>> localIpProvider{"localIpProvider", [] { return std::optional<QString>{}; }};
const StateDef<std::shared_ptr<FixedList<TrackerInfo>>> requestsProvider{
    "requestsProvider", [] { return emptyList<TrackerInfo>(AppState::kRequestsCapacity); }};
const StateDef<int> versionProvider{"versionProvider", [] { return 0; }};
const StateDef<std::shared_ptr<FixedList<Log>>> logsProvider{"logsProvider",
                                                             [] { return emptyList<Log>(AppState::kLogsCapacity); }};
const StateDef<std::shared_ptr<FixedList<Traffic>>> trafficsProvider{
    "trafficsProvider", [] { return emptyList<Traffic>(AppState::kTrafficsCapacity); }};
const StateDef<Traffic> totalTrafficProvider{"totalTrafficProvider", [] { return Traffic{}; }};
const StateDef<TunAuthorizationState> authorizedTunEnableProvider{"authorizedTunEnableProvider",
                                                                  [] { return TunAuthorizationState::none; }};
const StateDef<SystemUiOverlayStyle> systemUiOverlayStyleStateProvider{"systemUiOverlayStyleStateProvider",
                                                                       [] { return SystemUiOverlayStyle{}; }};
const StateDef<CoreStatus> coreStatusProvider{"coreStatusProvider", [] { return CoreStatus::disconnected; }};

// This cell and the next have no entry in buildAppStateOverrides(), so that list leaves them
// starting at false.
const StateDef<bool> isStartProvider{"isStartProvider", [] { return false; }};
const StateDef<bool> suspendProvider{"suspendProvider", [] { return false; }};

std::vector<Override> buildAppStateOverrides(const AppState& s) {
  // The entries keep the order of the definitions above, which makes a left-out cell easy to spot
  // when the two are compared.
  return {
      initProvider.overrideWith(s.isInit),
      backBlockProvider.overrideWith(s.backBlock),
      currentPageLabelProvider.overrideWith(s.pageLabel),
      packagesProvider.overrideWith(s.packages),
      sortNumProvider.overrideWith(s.sortNum),
      viewSizeProvider.overrideWith(s.viewSize),
      sideWidthProvider.overrideWith(s.sideWidth),
      delayDataSourceProvider.overrideWith(s.delayMap),
      groupsProvider.overrideWith(s.groups),
      systemBrightnessProvider.overrideWith(s.brightness),
      runTimeProvider.overrideWith(s.runTime),
      providersProvider.overrideWith(s.providers),
      localIpProvider.overrideWith(s.localIp),
      requestsProvider.overrideWith(s.requests),
      versionProvider.overrideWith(s.version),
      logsProvider.overrideWith(s.logs),
      trafficsProvider.overrideWith(s.traffics),
      totalTrafficProvider.overrideWith(s.totalTraffic),
      authorizedTunEnableProvider.overrideWith(s.authorizedTunEnable),
      systemUiOverlayStyleStateProvider.overrideWith(s.systemUiOverlayStyle),
      coreStatusProvider.overrideWith(s.coreStatus),
  };
}

}  // namespace qor::state
