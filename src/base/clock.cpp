#include "base/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace qor {

namespace {
std::atomic<Clock*> gInstalled{nullptr};

// Made once and never destroyed: it serves static destructors that cancel their
// timers, and what still waits on a timer when the process ends stays held by it.
SystemClock& systemClock() {
  static SystemClock* c = new SystemClock;
  return *c;
}
}  // namespace

Clock& Clock::instance() {
  Clock* c = gInstalled.load(std::memory_order_acquire);
  return c ? *c : systemClock();
}

void Clock::install(Clock* clock) { gInstalled.store(clock, std::memory_order_release); }

struct SystemClock::Impl {
  QElapsedTimer elapsed;
  std::mutex mutex;
  std::atomic<TimerId> nextId{1};
  std::unordered_map<TimerId, QPointer<QTimer>> timers;
  // Timers that fired or were cancelled, kept for the next schedule on their thread
  // rather than deleted later: a deferred delete needs an event loop to return to,
  // which neither a program turning the loop by hand nor the end of the process
  // gives, and the timer would keep its callback and all that it holds.
  std::vector<QPointer<QTimer>> idle;

  // The one retired last first (a callback that schedules again gets its own timer).
  QTimer* takeIdle() {
    std::lock_guard lock(mutex);
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
      QTimer* t = *it;
      if (t && t->thread() == QThread::currentThread()) {
        idle.erase(std::next(it).base());
        return t;
      }
    }
    return nullptr;
  }
  // Drops the callback (and what it holds) and keeps the timer for reuse.
  void retire(QTimer* t) {
    QObject::disconnect(t, &QTimer::timeout, nullptr, nullptr);
    std::lock_guard lock(mutex);
    idle.emplace_back(t);
  }
};

SystemClock::SystemClock() : d(std::make_unique<Impl>()) { d->elapsed.start(); }
SystemClock::~SystemClock() = default;

std::int64_t SystemClock::nowMicros() const {
  return QDateTime::currentMSecsSinceEpoch() * 1000 + (d->elapsed.nsecsElapsed() / 1000) % 1000;
}

std::int64_t SystemClock::elapsedMillis() const { return d->elapsed.elapsed(); }

TimerId SystemClock::schedule(std::int64_t delayMs, std::function<void()> fn) {
  const TimerId id = d->nextId++;
  QTimer* timer = d->takeIdle();
  if (!timer) {
    timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
  }
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)]() mutable {
    {
      std::lock_guard lock(d->mutex);
      d->timers.erase(id);
    }
    // Taken out first: retiring the timer drops this callback, and the callback may
    // schedule again (and be handed this very timer).
    auto run = std::move(fn);
    d->retire(timer);
    run();
  });
  {
    std::lock_guard lock(d->mutex);
    d->timers.emplace(id, timer);
  }
  timer->start(int(std::clamp<std::int64_t>(delayMs, 0, INT32_MAX)));
  return id;
}

void SystemClock::cancel(TimerId id) {
  QPointer<QTimer> timer;
  {
    std::lock_guard lock(d->mutex);
    auto it = d->timers.find(id);
    if (it == d->timers.end()) return;
    timer = it->second;
    d->timers.erase(it);
  }
  if (timer) {
    timer->stop();
    d->retire(timer);
  }
}

VirtualClock::VirtualClock(std::int64_t startUnixMicros) : wallMicros_(startUnixMicros) {}

std::int64_t VirtualClock::nowMicros() const {
  std::lock_guard lock(mutex_);
  return wallMicros_;
}

std::int64_t VirtualClock::elapsedMillis() const {
  std::lock_guard lock(mutex_);
  return elapsedMs_;
}

TimerId VirtualClock::schedule(std::int64_t delayMs, std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  const TimerId id = nextId_++;
  timers_.emplace(std::make_pair(elapsedMs_ + std::max<std::int64_t>(0, delayMs), id), std::move(fn));
  return id;
}

void VirtualClock::cancel(TimerId id) {
  std::lock_guard lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
  }
}

void VirtualClock::advance(std::int64_t ms) {
  std::int64_t target;
  {
    std::lock_guard lock(mutex_);
    target = elapsedMs_ + ms;
  }
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (timers_.empty() || timers_.begin()->first.first > target) break;
      auto it = timers_.begin();
      const std::int64_t due = it->first.first;
      wallMicros_ += (due - elapsedMs_) * 1000;
      elapsedMs_ = due;
      fn = std::move(it->second);
      timers_.erase(it);
    }
    fn();
  }
  std::lock_guard lock(mutex_);
  wallMicros_ += (target - elapsedMs_) * 1000;
  elapsedMs_ = target;
}

void VirtualClock::setNowMicros(std::int64_t micros) {
  std::lock_guard lock(mutex_);
  wallMicros_ = micros;
}

std::size_t VirtualClock::pendingTimers() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

void ClockTimer::start(std::int64_t intervalMs, std::function<void()> fn, bool repeat) {
  stop();
  interval_ = intervalMs;
  repeat_ = repeat;
  fn_ = std::move(fn);
  arm();
}

void ClockTimer::arm() {
  std::weak_ptr<bool> alive = alive_;
  id_ = clock().schedule(interval_, [this, alive]() {
    if (alive.expired()) return;
    id_ = 0;
    if (repeat_) arm();
    auto fn = fn_;  // the callback may stop or restart this timer
    fn();
  });
}

void ClockTimer::stop() {
  if (id_ != 0) {
    clock().cancel(id_);
    id_ = 0;
  }
}

}  // namespace qor
