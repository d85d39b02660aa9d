/*
 * Takes the operating system from the compile-time target, unless a process-wide atomic override,
 * stored as the platform's number, is in force.
 */
#include "base/enums.h"

#include <atomic>
#include <optional>

namespace qor {

namespace {
// Windows is 0, so "no override" has to be negative.
std::atomic<int> gPlatformOverride{-1};
}

SupportPlatform currentPlatform() {
  const int o = gPlatformOverride.load();
  if (o >= 0) return static_cast<SupportPlatform>(o);
#if defined(Q_OS_MACOS) || defined(__APPLE__)
  return SupportPlatform::MacOS;
#elif defined(_WIN32)
  return SupportPlatform::Windows;
#elif defined(__ANDROID__)
  return SupportPlatform::Android;
#else
  return SupportPlatform::Linux;
#endif
}

void setCurrentPlatformForTests(std::optional<SupportPlatform> platform) {
  gPlatformOverride.store(platform ? static_cast<int>(*platform) : -1);
}

}  // namespace qor
