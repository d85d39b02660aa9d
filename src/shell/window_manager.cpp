/*
 * Carries window events into the settings and the low-power switch, and carries the
 * launch-at-login setting out to a callback. The two directions are independent: geometry and
 * activity come in through method calls, while the setting is followed by a subscription held for
 * the manager's lifetime.
 */
#include "shell/window_manager.h"

#include "common/debouncer.h"
#include "shell/global_state.h"
#include "state/cells/settings_cells.h"

namespace qor::shell {

WindowManager::WindowManager(state::Container& container, GlobalState& global, AutoLaunchUpdate autoLaunch,
                             QObject* parent)
    : QObject(parent), container_(container), global_(global), autoLaunch_(std::move(autoLaunch)) {
  autoLaunchWatch_ = container_.cell(state::appSettingProvider)
                         .select([](const AppSettingProps& p) { return p.autoLaunch; },
                                 [this](const bool& enable) {
                                   debouncer().call(FunctionTag::autoLaunch, [this, enable] {
                                     if (autoLaunch_) autoLaunch_(enable);
                                   });
                                 });
}

void WindowManager::windowGeometryChanged(const QRect& g) {
  // An empty or invalid rectangle is dropped whole, position included, so the last usable geometry
  // stays stored.
  if (g.width() <= 0 || g.height() <= 0) return;
  // Changes a copy of the current value, so the other window settings keep theirs: a rectangle at
  // 100,50 sized 800 by 600 sets left 100, top 50, width 800 and height 600.
  container_.update(state::windowSettingProvider, [&](WindowProps p) {
    p.width = g.width();
    p.height = g.height();
    p.left = g.x();
    p.top = g.y();
    return p;
  });
}

void WindowManager::windowActiveChanged(bool visibleAndForeground) { global_.setLowPower(!visibleAndForeground); }

}  // namespace qor::shell
