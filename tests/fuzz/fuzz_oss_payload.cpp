// The remote configuration document in its payload forms (plain JSON, Base64, AES)
// and the record read from it.

#include "fuzz_support.h"
#include "models/panel/remote_config.h"
#include "panel/oss_codec.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString payload = fuzz::text(data, size);
  const QString decoded = panel::decodeOssRemotePayload(payload);
  const Json body = Json(decoded.toStdString());
  if (const auto doc = panel::parseOssRemoteJson(body)) (void)tryFromJson<RemoteConfig>(*doc);
  if (const auto j = fuzz::json(data, size)) {
    if (const auto doc = panel::parseOssRemoteJson(*j)) (void)tryFromJson<RemoteConfig>(*doc);
  }
  return 0;
}
