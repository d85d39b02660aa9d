#pragma once
// The shared debouncer and throttler: calls are grouped by FunctionTag, and each tag
// has at most one pending timer on the installed clock. Both belong to the thread
// that runs the event loop.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "base/clock.h"
#include "base/enums.h"

namespace qor {

inline constexpr std::int64_t kDefaultDebounceMs = 600;

namespace detail {
// The one timer pending under a tag, with the clock that holds it and the round it
// belongs to (a timer of an earlier round that still fires finds a newer one).
struct TagTimer {
  TimerId timer = 0;
  Clock* clock = nullptr;
  std::uint64_t generation = 0;
};
}  // namespace detail

// Only the last call of a burst runs, one duration after it was made.
class Debouncer {
 public:
  Debouncer() = default;
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;
  ~Debouncer();
  // Replaces the call pending under the tag. A failure of fn is not caught here.
  void call(FunctionTag tag, std::function<void()> fn, std::optional<std::int64_t> durationMs = std::nullopt);
  // The pending call of the tag never runs; nothing happens when none is pending.
  void cancel(FunctionTag tag);
  bool isPending(FunctionTag tag) const;

 private:
  std::map<FunctionTag, detail::TagTimer> pending_;
  std::uint64_t generation_ = 0;
};

// One call per window: calls while a tag's window is open are dropped.
class Throttler {
 public:
  Throttler() = default;
  Throttler(const Throttler&) = delete;
  Throttler& operator=(const Throttler&) = delete;
  ~Throttler();
  // True when the call was dropped. With fire, fn runs now and the window only
  // closes after the duration; without, fn runs when the window closes.
  bool call(FunctionTag tag, std::function<void()> fn, std::int64_t durationMs = kDefaultDebounceMs, bool fire = false);
  // Forgets the tag's window (and its pending run), so the next call is accepted.
  void cancel(FunctionTag tag = FunctionTag::renderPause);
  bool isOpen(FunctionTag tag) const;

 private:
  std::map<FunctionTag, detail::TagTimer> windows_;
  std::uint64_t generation_ = 0;
};

// The process-wide instances, created on first use.
Debouncer& debouncer();
Throttler& throttler();

}  // namespace qor
