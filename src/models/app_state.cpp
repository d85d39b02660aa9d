#include "models/app_state.h"

namespace qor {

AppState AppState::startup(Brightness brightness, int version) {
  AppState state;
  state.brightness = brightness;
  state.version = version;
  state.requests = std::make_shared<FixedList<TrackerInfo>>(kRequestsCapacity);
  state.logs = std::make_shared<FixedList<Log>>(kLogsCapacity);
  state.traffics = std::make_shared<FixedList<Traffic>>(kTrafficsCapacity);
  return state;
}

}  // namespace qor
