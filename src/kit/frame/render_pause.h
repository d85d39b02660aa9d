#pragma once
// Stops the interface's frame production while the window is hidden, minimised or in
// the background, and starts it again when the user comes back. A pause takes effect
// 5 s after the first request of a quiet period (further requests in that window are
// dropped); resuming is immediate.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "base/clock.h"

namespace qor {
class Throttler;
}

namespace qor::kit {

// What produces frames. The window's gate holds back its update requests while
// frames are off.
class FrameGate {
 public:
  virtual ~FrameGate() = default;
  virtual void setFramesEnabled(bool enabled) = 0;
  virtual void scheduleFrame() = 0;
};

class Render {
 public:
  static constexpr std::int64_t kPauseDelayMs = 5000;
  Render(FrameGate& gate, Throttler& throttler);
  ~Render();

  void pause();
  void resume();
  void forceResume();
  // Renders now and pauses again when the pending (or a new) 5 s window ends.
  void active();
  bool isPaused() const { return paused_; }

 private:
  void doPause();
  void doResume();

  FrameGate& gate_;
  Throttler& throttler_;
  bool paused_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process-wide render control, when the composition root made one.
Render* render();
void setRender(Render* render);

// A gate on a Qt Quick window: while frames are off its update requests are held, and
// the first frame after is asked for explicitly. Its animations are held too: Qt Quick
// keeps advancing the animations of a hidden window on a timer of its own, every
// binding they drive included, though nothing is drawn. The animations running when
// frames go off, and those of the window that start while they are off, are paused
// and carry on from where they were when frames come back; behaviours and
// transitions are off meanwhile (a changed value takes its place at once) and those
// of their animations still running are completed.
class WindowFrameGate : public QObject, public FrameGate {
  Q_OBJECT
 public:
  // How often the tree of a window whose frames are off is looked at again for
  // what was made since.
  static constexpr int kRescanMs = 2000;

  explicit WindowFrameGate(QQuickWindow* window, QObject* parent = nullptr);
  void setFramesEnabled(bool enabled) override;
  void scheduleFrame() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void animationRunningChanged(bool running);

 private:
  void holdAnimations();
  void watchWindow();
  void releaseAnimations();
  void hold(QObject* animation);
  void watch(QObject* o);

  QPointer<QQuickWindow> window_;
  bool enabled_ = true;
  std::vector<QPointer<QObject>> held_;
  std::vector<QPointer<QObject>> disabled_;
  std::vector<QMetaObject::Connection> watches_;
  ClockTimer rescan_;
};

// What the window, tray and application-state managers tell the render control.
// isExiting answers whether the application is on its way out.
class RenderTriggers : public QObject {
  Q_OBJECT
 public:
  static constexpr std::int64_t kHoverIntervalMs = 200;
  RenderTriggers(Render& render, std::function<bool()> isExiting, QObject* parent = nullptr);

  // The application hid or showed the window.
  void windowHidden();
  void windowShown();
  void windowMinimized();
  void windowRestored();
  void windowFocusChanged(bool focused);
  void applicationResumed();
  // The pointer moved over the focused window: resumes at most once per 200 ms.
  void pointerHovered();
  void trayPressed();
  void trayEntryChosen();

  // Follows a window's visibility, state, focus and hover, and the application state.
  void follow(QQuickWindow* window);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Render& render_;
  std::function<bool()> isExiting_;
  std::int64_t lastHover_ = -1;
  QPointer<QQuickWindow> window_;
};

}  // namespace qor::kit
