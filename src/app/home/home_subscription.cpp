/*
 * Joins the page's QML to a panel::HomePageLoader built on the view context's container; without a
 * container there is no loader and `loading` stays false.
 */
#include "app/home/home_subscription.h"

#include "app/home/home_shell.h"
#include "panel/home_loader.h"
#include "view/view_context.h"

namespace qor::home {

HomeSubscription::HomeSubscription(QObject* parent) : QObject(parent) {
  state::Container* container = view::ViewContext::instance().container();
  if (!container) return;
  page_ = std::make_unique<panel::HomePageLoader>(
      *container, [this] { return shown_; },
      [this](bool on) {
        if (loading_ == on) return;  // redrawn only on a change
        loading_ = on;
        emit loadingChanged();
      });
}

// Defined here because the header only forward-declares HomePageLoader, and unique_ptr needs the
// complete type to delete it.
HomeSubscription::~HomeSubscription() = default;

void HomeSubscription::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  emit shownChanged();
}

void HomeSubscription::firstFrame() {
  if (page_) page_->firstFrame();
}

}  // namespace qor::home
