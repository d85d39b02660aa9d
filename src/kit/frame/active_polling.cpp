/*
 * Keeps a poll coroutine repeating while three flags allow it. State changes go through sync,
 * which starts or stops the loop; run awaits the poll and schedule arms the timer that calls run
 * again. Pending callbacks check the shared alive_ flag before using the object, then generation_
 * to see whether their loop is still the current one.
 */
#include "kit/frame/active_polling.h"

#include "base/async.h"
#include "common/print.h"

namespace qor::kit {

ActivePolling::ActivePolling(QString ownerName, Poll poll) : ownerName_(std::move(ownerName)), poll_(std::move(poll)) {}

ActivePolling::~ActivePolling() {
  removed();
  *alive_ = false;
}

void ActivePolling::inserted(bool appResumed) {
  mounted_ = true;
  appResumed_ = appResumed;
  // The flags are read when the callback fires, so a removed() in between keeps polling from
  // starting.
  clock().schedule(0, [this, alive = alive_] {
    if (*alive && mounted_) sync();
  });
}

void ActivePolling::setPageActive(bool active) {
  if (active == pageActive_) return;
  pageActive_ = active;
  sync();
}

void ActivePolling::setAppResumed(bool resumed) {
  if (resumed == appResumed_) return;
  appResumed_ = resumed;
  sync();
}

void ActivePolling::removed() {
  // A repeated call, such as the destructor's after an explicit removed(), changes nothing.
  if (!mounted_ && !polling_) return;
  mounted_ = false;
  appResumed_ = false;
  stopPolling();
}

void ActivePolling::startPolling() {
  if (!canPoll() || polling_) return;
  polling_ = true;
  ++generation_;
  run(generation_);
}

void ActivePolling::stopPolling() {
  polling_ = false;
  // Stopping also advances the number, so a poll still awaiting cannot pass as current after a
  // restart: started as 1, stopped at 2, restarted as 3.
  ++generation_;
  if (timer_) {
    clock().cancel(timer_);
    timer_ = 0;
  }
}

void ActivePolling::sync() {
  if (canPoll())
    startPolling();
  else
    stopPolling();
}

bool ActivePolling::isCurrent(std::int64_t generation) const {
  return canPoll() && polling_ && generation == generation_;
}

void ActivePolling::run(std::int64_t generation) {
  async::spawn([this, generation, alive = alive_]() -> QCoro::Task<> {
    IsCurrent current = [this, generation, alive] { return *alive && isCurrent(generation); };
    QString error;
    bool failed = false;
    try {
      co_await poll_(current);
    } catch (const std::exception& e) {
      failed = true;
      error = QString::fromUtf8(e.what());
    } catch (...) {
      failed = true;
      error = QStringLiteral("unknown error");  // not user text: the log's
    }
    // The object may have been destroyed during the await, so this comes before any member is
    // touched.
    if (!*alive) co_return;
    if (failed) CommonPrint::log(ownerName_ + QStringLiteral(" poll error: ") + error, LogLevel::warning);
    // A failed poll reaches this too, so an error is logged and the loop carries on.
    if (isCurrent(generation)) schedule(generation);
  });
}

void ActivePolling::schedule(std::int64_t generation) {
  timer_ = clock().schedule(kIntervalMs, [this, generation, alive = alive_] {
    if (!*alive) return;
    // The timer has fired, so its id is cleared before stopPolling could try to cancel it.
    timer_ = 0;
    if (isCurrent(generation)) run(generation);
  });
}

void safeUpdate(QObject* owner, std::function<void()> change, bool immediate) {
  if (!owner) return;
  if (immediate) {
    change();
    return;
  }
  QPointer<QObject> guard(owner);
  QMetaObject::invokeMethod(
      owner,
      [guard, change = std::move(change)] {
        if (guard) change();
      },
      Qt::QueuedConnection);
}

}  // namespace qor::kit
