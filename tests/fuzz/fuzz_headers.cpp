// The subscription download's headers: subscription-userinfo and
// content-disposition.

#include "common/utils.h"
#include "fuzz_support.h"
#include "models/profile.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes that are not UTF-8 become replacement characters here, so both parsers get the same
  // decoded text, never raw bytes.
  const QString header = fuzz::text(data, size);
  (void)SubscriptionInfo::formHString(header);
  (void)Utils::getFileNameForDisposition(header);
  return 0;
}
