/*
 * Tells the two kinds of file apart by trying: XOR yields base64 text, GCM decryption follows, and
 * its failure means plain.
 */
#include "stored_config.h"

#include <QString>

#include "storage/config_encrypt.h"

namespace standin {

QByteArray storedConfigText(const QByteArray& bytes) {
  const QByteArray base64 = qor::xorWithKey(bytes, qor::derivedDiskXorKey());
  if (const auto plain = qor::decryptConfigGcmWithKey(QString::fromLatin1(base64), qor::configDiskEncryptionKey()))
    return plain->toUtf8();
  return bytes;
}

}  // namespace standin
