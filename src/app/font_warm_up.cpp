/*
 * Runs the caller's environment writes to completion before a thread loads fontconfig, and joins
 * that thread on destruction.
 */
#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace qor::app {

FontWarmUp::FontWarmUp(const std::function<void()>& writeEnvironment) {
  if (writeEnvironment) writeEnvironment();
  thread_ = std::thread([] { FcInit(); });
}

FontWarmUp::~FontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace qor::app
