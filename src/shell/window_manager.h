#pragma once
// The window manager: keeps the window's size and position in the settings (the
// settings save follows), registers launch at login when the setting changes
// (debounced under autoLaunch), and puts the update timers in low-power mode while
// the window is hidden or the application is in the background.

#include <functional>

#include <QObject>
#include <QRect>

#include "state/container.h"

namespace qor::shell {

class GlobalState;

class WindowManager : public QObject {
  Q_OBJECT
 public:
  using AutoLaunchUpdate = std::function<void(bool enable)>;
  WindowManager(state::Container& container, GlobalState& global, AutoLaunchUpdate autoLaunch,
                QObject* parent = nullptr);

  // The window moved or was resized (logical pixels).
  void windowGeometryChanged(const QRect& geometry);
  // Shown and in the foreground, or not.
  void windowActiveChanged(bool visibleAndForeground);

 private:
  state::Container& container_;
  GlobalState& global_;
  AutoLaunchUpdate autoLaunch_;
  state::Subscription autoLaunchWatch_;
};

}  // namespace qor::shell
