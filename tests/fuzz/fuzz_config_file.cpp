// Stored engine configuration files: the protected forms undone, or the bytes taken
// as plain YAML.

#include "fuzz_support.h"
#include "storage/config_encrypt.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray in = fuzz::bytes(data, size);
  const std::optional<QString> uuid =
      size > 0 && data[0] % 2 ? std::optional<QString>(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"))
                              : std::nullopt;
  (void)decryptConfigBytes(in, uuid);
  const QString text = QString::fromUtf8(in);
  (void)decryptConfig(text, uuid);
  (void)decryptConfigObfuscated(text);
  (void)looksLikeYamlConfig(text);
  (void)isValidConfig(text);
  return 0;
}
