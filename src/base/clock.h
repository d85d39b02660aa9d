#pragma once
// One source of time for the whole process. Every timer and every "now" goes
// through the installed Clock, so a test can swap in a VirtualClock and run a
// 300 s rule in milliseconds by advancing time instead of sleeping.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <QObject>
#include <QPointer>

namespace qor {

using TimerId = std::uint64_t;

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock Unix time.
  virtual std::int64_t nowMicros() const = 0;
  std::int64_t nowMillis() const { return nowMicros() / 1000; }
  // Monotonic milliseconds, for intervals.
  virtual std::int64_t elapsedMillis() const = 0;
  // Runs fn once after delayMs on the thread that scheduled it. The returned id cancels it.
  virtual TimerId schedule(std::int64_t delayMs, std::function<void()> fn) = 0;
  virtual void cancel(TimerId id) = 0;

  // The process-wide clock (the system clock unless a test installed another).
  static Clock& instance();
  // Installs a clock; nullptr restores the system clock. The caller keeps ownership.
  static void install(Clock* clock);
};

inline Clock& clock() { return Clock::instance(); }

class SystemClock final : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;
  std::int64_t nowMicros() const override;
  std::int64_t elapsedMillis() const override;
  TimerId schedule(std::int64_t delayMs, std::function<void()> fn) override;
  void cancel(TimerId id) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Time moves only when the test says so; due timers run in order, each at its time.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(std::int64_t startUnixMicros = 1735689600000000LL /* 2025-01-01 */);
  std::int64_t nowMicros() const override;
  std::int64_t elapsedMillis() const override;
  TimerId schedule(std::int64_t delayMs, std::function<void()> fn) override;
  void cancel(TimerId id) override;

  // Moves time forward, running every timer that falls due on the way (also those
  // scheduled while advancing).
  void advance(std::int64_t ms);
  // Sets the wall clock without running timers (for clocks that jump).
  void setNowMicros(std::int64_t micros);
  std::size_t pendingTimers() const;

 private:
  mutable std::recursive_mutex mutex_;
  std::int64_t wallMicros_;
  std::int64_t elapsedMs_ = 0;
  TimerId nextId_ = 1;
  std::multimap<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

// Installs a VirtualClock for the life of the guard.
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(std::int64_t startUnixMicros = 1735689600000000LL) : clock_(startUnixMicros) {
    Clock::install(&clock_);
  }
  ~ScopedVirtualClock() { Clock::install(nullptr); }
  VirtualClock& operator*() { return clock_; }
  VirtualClock* operator->() { return &clock_; }

 private:
  VirtualClock clock_;
};

// A repeating or one-shot timer on the installed clock, owned by whoever started it.
class ClockTimer {
 public:
  ClockTimer() = default;
  ~ClockTimer() { stop(); }
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  void start(std::int64_t intervalMs, std::function<void()> fn, bool repeat = true);
  void stop();
  bool isActive() const { return id_ != 0; }
  std::int64_t interval() const { return interval_; }

 private:
  void arm();
  TimerId id_ = 0;
  std::int64_t interval_ = 0;
  bool repeat_ = true;
  std::function<void()> fn_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor
