#include <deque>
#include <mutex>

#include "kit/color/scheme.h"

namespace qor::kit {

namespace {

struct Precomputed {
  Argb seed;
  DynamicSchemeVariant variant;
  Brightness brightness;
  ColorScheme scheme;
};

// The factory seeds' schemes, computed by the build (scheme_presets_gen).
constexpr Precomputed kPrecomputed[] = {
#include "kit/color/scheme_presets.inc"
};

}  // namespace

ColorScheme generateColorScheme(Argb seed, DynamicSchemeVariant variant, Brightness brightness) {
  for (const Precomputed& p : kPrecomputed)
    if (p.seed == seed && p.variant == variant && p.brightness == brightness) return p.scheme;
  // Any other seed costs up to tens of milliseconds, and the same few are asked for
  // again and again: on every brightness change, by each preview of a seed. The
  // last few are kept.
  struct Entry {
    Argb seed;
    DynamicSchemeVariant variant;
    Brightness brightness;
    ColorScheme scheme;
  };
  static std::mutex mutex;
  static std::deque<Entry> recent;
  constexpr std::size_t kKept = 8;
  {
    const std::lock_guard lock(mutex);
    for (const Entry& e : recent)
      if (e.seed == seed && e.variant == variant && e.brightness == brightness) return e.scheme;
  }
  ColorScheme scheme = computeColorScheme(seed, variant, brightness);
  const std::lock_guard lock(mutex);
  recent.push_front(Entry{seed, variant, brightness, scheme});
  if (recent.size() > kKept) recent.pop_back();
  return scheme;
}

}  // namespace qor::kit
