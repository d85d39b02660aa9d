#include "common/debouncer.h"

namespace qor {

namespace {

// Cancels a timer on the clock that holds it; a clock a test has since removed
// holds nothing any more.
void cancelTimer(const detail::TagTimer& entry) {
  if (entry.clock == &clock()) clock().cancel(entry.timer);
}

}  // namespace

Debouncer::~Debouncer() {
  for (const auto& [tag, entry] : pending_) cancelTimer(entry);
}

Throttler::~Throttler() {
  for (const auto& [tag, entry] : windows_) cancelTimer(entry);
}

void Debouncer::call(FunctionTag tag, std::function<void()> fn, std::optional<std::int64_t> durationMs) {
  cancel(tag);
  const std::uint64_t generation = ++generation_;
  const TimerId timer =
      clock().schedule(durationMs.value_or(kDefaultDebounceMs), [this, tag, generation, fn = std::move(fn)] {
        auto it = pending_.find(tag);
        if (it == pending_.end() || it->second.generation != generation) return;
        pending_.erase(it);
        fn();
      });
  pending_[tag] = detail::TagTimer{timer, &clock(), generation};
}

void Debouncer::cancel(FunctionTag tag) {
  auto it = pending_.find(tag);
  if (it == pending_.end()) return;
  cancelTimer(it->second);
  pending_.erase(it);
}

bool Debouncer::isPending(FunctionTag tag) const { return pending_.contains(tag); }

bool Throttler::call(FunctionTag tag, std::function<void()> fn, std::int64_t durationMs, bool fire) {
  // A window opened on a clock that has since been replaced can never close.
  if (auto it = windows_.find(tag); it != windows_.end() && it->second.clock != &clock()) windows_.erase(it);
  if (windows_.contains(tag)) return true;
  const std::uint64_t generation = ++generation_;
  auto close = [this, tag, generation] {
    auto it = windows_.find(tag);
    if (it == windows_.end() || it->second.generation != generation) return false;
    windows_.erase(it);
    return true;
  };
  if (fire) {
    const TimerId timer = clock().schedule(durationMs, [close] { close(); });
    windows_[tag] = detail::TagTimer{timer, &clock(), generation};
    fn();
  } else {
    // The window closes before fn runs, so fn may open the next one.
    const TimerId timer = clock().schedule(durationMs, [close, fn = std::move(fn)] {
      if (close()) fn();
    });
    windows_[tag] = detail::TagTimer{timer, &clock(), generation};
  }
  return false;
}

void Throttler::cancel(FunctionTag tag) {
  auto it = windows_.find(tag);
  if (it == windows_.end()) return;
  cancelTimer(it->second);
  windows_.erase(it);
}

bool Throttler::isOpen(FunctionTag tag) const { return windows_.contains(tag); }

Debouncer& debouncer() {
  static Debouncer instance;
  return instance;
}

Throttler& throttler() {
  static Throttler instance;
  return instance;
}

}  // namespace qor
