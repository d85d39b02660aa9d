#include "storage/prefs_cipher.h"

#include "storage/config_encrypt.h"
#include "storage/installation_key.h"

namespace qor {

PrefsCipher& PrefsCipher::instance() {
  static PrefsCipher cipher;
  return cipher;
}

QString PrefsCipher::encrypt(const QString& value) const {
  const QByteArray blob = gcmSeal(installationKey(), value.toUtf8());
  return kPrefix + QString::fromLatin1(blob.toBase64(QByteArray::Base64UrlEncoding));
}

QString PrefsCipher::decrypt(const QString& stored) const { return open(stored).value; }

PrefsCipher::Opened PrefsCipher::open(const QString& stored) const {
  if (!isEncrypted(stored)) return {stored, false};
  const auto blob = QByteArray::fromBase64Encoding(
      stored.mid(kPrefix.size()).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!blob) throw PrefsCipherError("prefs cipher blob is not Base64");
  // Nonce and tag alone take 28 bytes; anything shorter cannot be split.
  if (blob.decoded.size() < kGcmNonceBytes + kGcmTagBytes) throw PrefsCipherError("prefs cipher blob too short");
  bool earlier = false;
  auto plain = gcmOpen(installationKey(), blob.decoded);
  if (!plain) {
    try {
      plain = gcmOpen(configEncryptionKey(), blob.decoded);
      earlier = plain.has_value();
    } catch (const std::exception&) {
      plain.reset();
    }
  }
  if (!plain) throw PrefsCipherError("prefs cipher authentication failed");
  auto text = decodeUtf8Strict(*plain);
  if (!text) throw PrefsCipherError("prefs cipher value is not UTF-8");
  return {*text, earlier};
}

}  // namespace qor
