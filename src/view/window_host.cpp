/*
 * Passes the root window's requests on to the shell objects handed over in attach(). Each pointer
 * is tested before use, so without its part a call falls back to a fixed size, an empty version or
 * no action.
 */
#include "view/window_host.h"

#include "base/async.h"
#include "shell/global_state.h"
#include "shell/system_action.h"
#include "shell/window_manager.h"

namespace qor::view {

void WindowHost::attach(Parts parts) {
  parts_ = std::move(parts);
  emit changed();
}

int WindowHost::initialWidth() const { return parts_.global ? int(parts_.global->windowSize().width()) : 1000; }
int WindowHost::initialHeight() const { return parts_.global ? int(parts_.global->windowSize().height()) : 700; }

QString WindowHost::version() const { return parts_.global ? parts_.global->packageInfo().version : QString(); }

void WindowHost::handleBack() {
  if (parts_.global && parts_.global->navigator().pop()) return;
  handleClose();
}

void WindowHost::handleClose() {
  if (!parts_.system) return;
  auto* system = parts_.system;
  async::spawn([system]() -> QCoro::Task<> { co_await system->handleClose(); });
}

void WindowHost::windowGeometryChanged(int x, int y, int width, int height) {
  if (parts_.windows) parts_.windows->windowGeometryChanged(QRect(x, y, width, height));
}

void WindowHost::windowActiveChanged(bool visibleAndForeground) {
  if (parts_.windows) parts_.windows->windowActiveChanged(visibleAndForeground);
}

void WindowHost::showWindow() {
  if (!window_) return;
  // show() alone does not lift an already visible window above others or give it focus, so the
  // raise and the activation request follow it.
  window_->show();
  window_->raise();
  window_->requestActivate();
}

}  // namespace qor::view
