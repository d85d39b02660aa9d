#include "kit/frame/render_pause.h"

#include <QEvent>
#include <QGuiApplication>

#include "base/clock.h"
#include "common/debouncer.h"
#include "common/print.h"

namespace qor::kit {

namespace {
Render* g_render = nullptr;
}

Render* render() { return g_render; }
void setRender(Render* r) { g_render = r; }

Render::Render(FrameGate& gate, Throttler& throttler) : gate_(gate), throttler_(throttler) {}

Render::~Render() {
  *alive_ = false;
  throttler_.cancel(FunctionTag::renderPause);
  if (g_render == this) g_render = nullptr;
}

void Render::pause() {
  throttler_.call(
      FunctionTag::renderPause,
      [this, alive = alive_] {
        if (*alive) doPause();
      },
      kPauseDelayMs);
}

void Render::resume() {
  throttler_.cancel(FunctionTag::renderPause);
  doResume();
}

void Render::forceResume() {
  throttler_.cancel(FunctionTag::renderPause);
  if (paused_)
    doResume();
  else
    gate_.scheduleFrame();
}

void Render::active() {
  doResume();
  pause();
}

void Render::doPause() {
  if (paused_) return;
  paused_ = true;
  gate_.setFramesEnabled(false);
  CommonPrint::log(QStringLiteral("pause"));
}

void Render::doResume() {
  if (!paused_) return;
  paused_ = false;
  gate_.setFramesEnabled(true);
  gate_.scheduleFrame();
  CommonPrint::log(QStringLiteral("resume"));
}

// ---------------------------------------------------------------------------

WindowFrameGate::WindowFrameGate(QQuickWindow* window, QObject* parent) : QObject(parent), window_(window) {
  if (window_) window_->installEventFilter(this);
}

void WindowFrameGate::setFramesEnabled(bool enabled) { enabled_ = enabled; }

void WindowFrameGate::scheduleFrame() {
  if (window_) window_->update();
}

bool WindowFrameGate::eventFilter(QObject* watched, QEvent* event) {
  if (!enabled_ && watched == window_ && event->type() == QEvent::UpdateRequest) return true;
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

RenderTriggers::RenderTriggers(Render& render, std::function<bool()> isExiting, QObject* parent)
    : QObject(parent), render_(render), isExiting_(std::move(isExiting)) {}

void RenderTriggers::windowHidden() { render_.pause(); }
void RenderTriggers::windowShown() { render_.forceResume(); }
void RenderTriggers::windowMinimized() { render_.pause(); }

void RenderTriggers::windowRestored() {
  if (!isExiting_ || !isExiting_()) render_.resume();
}

void RenderTriggers::windowFocusChanged(bool focused) {
  if (isExiting_ && isExiting_()) return;
  if (focused)
    render_.resume();
  else
    render_.pause();
}

void RenderTriggers::applicationResumed() { render_.resume(); }

void RenderTriggers::pointerHovered() {
  const std::int64_t now = clock().elapsedMillis();
  if (lastHover_ >= 0 && now - lastHover_ < kHoverIntervalMs) return;
  lastHover_ = now;
  render_.resume();
}

void RenderTriggers::trayPressed() { render_.resume(); }
void RenderTriggers::trayEntryChosen() { render_.active(); }

void RenderTriggers::follow(QQuickWindow* window) {
  window_ = window;
  if (!window) return;
  window->installEventFilter(this);
  connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
    if (visible)
      windowShown();
    else
      windowHidden();
  });
  connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
    if (state == Qt::WindowMinimized)
      windowMinimized();
    else
      windowRestored();
  });
  connect(window, &QWindow::activeChanged, this, [this] {
    if (window_ && window_->windowState() != Qt::WindowMinimized) windowFocusChanged(window_->isActive());
  });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) applicationResumed();
  });
}

bool RenderTriggers::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::MouseMove && window_->isActive()) pointerHovered();
  return QObject::eventFilter(watched, event);
}

}  // namespace qor::kit
