/*
 * Counts taps within a timed window: longPress opens it, and a timer running out or the last tap
 * closes it through resetAll.
 */
#include "views/developer_gesture.h"

namespace qor::views {

void DeveloperGesture::cancelTimers() {
  if (armTimer_) clock().cancel(armTimer_);
  if (tapTimer_) clock().cancel(tapTimer_);
  armTimer_ = tapTimer_ = 0;
}

void DeveloperGesture::longPress() {
  cancelTimers();
  armed_ = true;
  count_ = 0;
  armTimer_ = clock().schedule(kArmMs, [this] {
    // Cleared first, so cancelTimers does not cancel a timer that has already fired.
    armTimer_ = 0;
    resetAll();
  });
  emit stateChanged();
}

void DeveloperGesture::tap() {
  if (!armed_) return;
  ++count_;
  if (count_ < kTaps) {
    if (tapTimer_) clock().cancel(tapTimer_);
    tapTimer_ = clock().schedule(kTapGapMs, [this] {
      tapTimer_ = 0;
      resetAll();
    });
    emit stateChanged();
    return;
  }
  // Listeners still see armed true and the full tap count here.
  emit completed();
  resetAll();
}

void DeveloperGesture::resetAll() {
  cancelTimers();
  const bool was = armed_ || count_ != 0;
  armed_ = false;
  count_ = 0;
  if (was) emit stateChanged();
}

}  // namespace qor::views
