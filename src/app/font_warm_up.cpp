#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace qor::app {

FontWarmUp::FontWarmUp() : thread_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace qor::app
