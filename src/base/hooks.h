#pragma once
// The calls a lower layer makes up into a higher one (the panel client clearing the
// web views' data, the sign-in gate asking the start-up checks, ...) go through a
// registry of std::function slots, one struct per registry. The composition root
// owns one object of each and installs it for its own lifetime with HookScope; a
// test installs its own the same way, and the registry is back to what it was when
// the scope ends. Without an installed object the registry's fallback serves: a
// process-wide default whose empty slots are skipped by their callers.
//
//   struct SessionHooks { std::function<void()> clearWebData; ... };
//   SessionHooks& sessionHooks() { return installedHooks<SessionHooks>(); }
//
//   // the composition root, or a test:
//   panel::SessionHooks hooks;
//   hooks.clearWebData = [] { web::clearWebData(); };
//   HookScope<panel::SessionHooks> installed{hooks};

namespace qor {

namespace detail {
template <class Hooks>
Hooks*& installedSlot() {
  static Hooks* slot = nullptr;
  return slot;
}
}  // namespace detail

// The installed object of the registry, or its fallback.
template <class Hooks>
Hooks& installedHooks() {
  static Hooks fallback;
  Hooks* installed = detail::installedSlot<Hooks>();
  return installed ? *installed : fallback;
}

template <class Hooks>
class HookScope {
 public:
  explicit HookScope(Hooks& hooks) : previous_(detail::installedSlot<Hooks>()) {
    detail::installedSlot<Hooks>() = &hooks;
  }
  ~HookScope() { detail::installedSlot<Hooks>() = previous_; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  Hooks* previous_;
};

}  // namespace qor
