#include "kit/frame/render_pause.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>

#include <unordered_set>
#include <utility>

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

void WindowFrameGate::setFramesEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    releaseAnimations();
  else
    holdAnimations();
}

namespace {
enum class AnimationRole { none, root, grouped, changeOfValue };

// How the gate treats an animation: a root one it pauses; one of a group follows its
// group; one that a behaviour or a transition runs (and that refuses to be paused
// from outside) it completes, since it only carries a value to where it lands anyway
// and, run by an animator in a window that draws nothing, it would never end.
AnimationRole roleOf(const QObject* o) {
  if (!o->inherits("QQuickAbstractAnimation")) return AnimationRole::none;
  const QObject* owner = o->parent();
  if (!owner) return AnimationRole::root;
  if (owner->inherits("QQuickAnimationGroup")) return AnimationRole::grouped;
  if (owner->inherits("QQuickBehavior") || owner->inherits("QQuickTransition")) return AnimationRole::changeOfValue;
  return AnimationRole::root;
}

// Every object of the window: its object tree and its item tree, which differ where
// an item was given a visual parent only (the pages of a stack view, the contents of
// popups).
template <class Visit>
void visitWindow(QObject* o, std::unordered_set<QObject*>& seen, Visit& visit) {
  if (!o || !seen.insert(o).second) return;
  visit(o);
  for (QObject* child : o->children()) visitWindow(child, seen, visit);
  if (auto* item = qobject_cast<QQuickItem*>(o))
    for (QQuickItem* child : item->childItems()) visitWindow(child, seen, visit);
}
}  // namespace

void WindowFrameGate::holdAnimations() {
  watchWindow();
  // What is made while frames are off (a page opened behind the hidden window, a
  // loader's item, a delegate) joins the object tree without a signal anyone can
  // follow: the tree is looked at again now and then.
  rescan_.start(kRescanMs, [this] { watchWindow(); });
}

void WindowFrameGate::watchWindow() {
  if (!window_) return;
  std::unordered_set<QObject*> seen;
  auto visit = [this](QObject* o) { watch(o); };
  visitWindow(window_, seen, visit);
  visitWindow(window_->contentItem(), seen, visit);
}

// Behaviours and transitions go off, so that a value changed while frames are off
// takes its place at once; a root animation is held if it runs, and held as it
// starts if it starts later.
void WindowFrameGate::watch(QObject* o) {
  if ((o->inherits("QQuickBehavior") || o->inherits("QQuickTransition")) && o->property("enabled").toBool()) {
    o->setProperty("enabled", false);
    disabled_.emplace_back(o);
  }
  const AnimationRole role = roleOf(o);
  if (role == AnimationRole::none || role == AnimationRole::grouped) return;
  if (o->property("running").toBool()) hold(o);
  const auto watching =
      connect(o, SIGNAL(runningChanged(bool)), this, SLOT(animationRunningChanged(bool)), Qt::UniqueConnection);
  if (watching) watches_.push_back(watching);
}

void WindowFrameGate::animationRunningChanged(bool running) {
  if (running && !enabled_ && sender()) hold(sender());
}

void WindowFrameGate::hold(QObject* animation) {
  if (roleOf(animation) == AnimationRole::changeOfValue) {
    QMetaObject::invokeMethod(animation, "complete");
    return;
  }
  if (animation->property("paused").toBool()) return;  // paused by its owner: stays so
  animation->setProperty("paused", true);
  held_.emplace_back(animation);
}

void WindowFrameGate::releaseAnimations() {
  rescan_.stop();
  for (const auto& c : watches_) disconnect(c);
  watches_.clear();
  for (const auto& changer : std::exchange(disabled_, {}))
    if (changer) changer->setProperty("enabled", true);
  for (const auto& animation : std::exchange(held_, {}))
    if (animation && animation->property("paused").toBool()) animation->setProperty("paused", false);
}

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
