/*
 * Joins a page's QML to a panel::HomePageLoader built on the container of the current AppRoot; the
 * loader reads `shown` and writes `loading` through callbacks.
 */
#include "home_subscription.h"

#include "app/app_root.h"
#include "panel/home_loader.h"

namespace qor::app {

HomeSubscription::HomeSubscription(QObject* parent) : QObject(parent) {
  // Made before a root exists, the object has no loader and firstFrame does nothing.
  AppRoot* root = AppRoot::current();
  if (!root) return;
  page_ = std::make_unique<panel::HomePageLoader>(
      root->container(), [this] { return shown_; },
      [this](bool on) {
        if (loading_ == on) return;  // redrawn only on a change
        loading_ = on;
        emit loadingChanged();
      });
}

HomeSubscription::~HomeSubscription() = default;

void HomeSubscription::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  emit shownChanged();
}

void HomeSubscription::firstFrame() {
  if (page_) page_->firstFrame();
}

}  // namespace qor::app
