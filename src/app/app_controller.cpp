#include "app_controller.h"

#include "base/async.h"

namespace qor::app {

AppController::AppController(shell::GlobalState& global, shell::QmlPresenter& presenter, QString startupError,
                             QObject* parent)
    : QObject(parent), global_(global), presenter_(presenter), startupError_(std::move(startupError)) {}

void AppController::handleBack() {
  if (global_.navigator().pop()) return;
  handleClose();
}

void AppController::handleClose() {
  if (!system_) return;
  auto* system = system_;
  async::spawn([system]() -> QCoro::Task<> { co_await system->handleClose(); });
}

void AppController::windowGeometryChanged(int x, int y, int width, int height) {
  if (windows_) windows_->windowGeometryChanged(QRect(x, y, width, height));
}

void AppController::windowActiveChanged(bool visibleAndForeground) {
  if (windows_) windows_->windowActiveChanged(visibleAndForeground);
}

void AppController::showWindow() {
  if (!window_) return;
  window_->show();
  window_->raise();
  window_->requestActivate();
}

}  // namespace qor::app
