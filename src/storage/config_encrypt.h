#pragma once
// Engine configuration files at rest, and the forms a subscription download may
// arrive in.
//
// No engine configuration rests on disk as plain text: `config.yaml` and every
// profile file go through writeEncryptedConfigFile. The stored bytes are
//   XOR( Base64( nonce(12) | AES-256-GCM ciphertext | tag(16) ), derivedDiskXorKey )
// and the engine undoes that form with the same key material. Every key is
// derived from the configuration secret of the deployment settings.

#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include "base/record.h"

namespace qor {

class SecurePreferences;

// ---------------------------------------------------------------------------
// Key material (32 bytes each). The three fixed keys are computed once per
// configuration secret and kept for the life of the process.

// The 32 bytes of the configuration secret, unmasked from the three parts the
// deployment settings hold ("configSecretParts"); throws when they are missing
// or malformed. Never kept whole beyond the call.
QByteArray configSecretBytes();
// The masked parts of a 32-byte secret as the deployment settings hold them, under
// the current settings' mask (the build masks the deployment file's secret alike).
Json maskConfigSecret(const QByteArray& secret);
QByteArray derivedDiskXorKey();
QByteArray configDiskEncryptionKey();
// The key of the shared subscription form; earlier versions sealed the encrypted
// preferences under it too, which are still opened with it once (prefs_cipher.h).
QByteArray configEncryptionKey();
// Per signed-in user: recomputed on every call.
QByteArray configEncryptionKeyV2(const QString& uuid);

// ---------------------------------------------------------------------------
// AES-256-GCM with a 12-byte nonce, no associated data and a 16-byte tag.

inline constexpr int kGcmNonceBytes = 12;
inline constexpr int kGcmTagBytes = 16;

// 12 bytes from the operating system's secure random source.
QByteArray randomNonce();
// nonce | ciphertext | tag, under a fresh nonce.
QByteArray gcmSeal(const QByteArray& key, const QByteArray& plain);
// The plaintext of nonce | ciphertext | tag, or none when the blob is shorter
// than nonce and tag or the tag does not check.
std::optional<QByteArray> gcmOpen(const QByteArray& key, const QByteArray& blob);

// The text of UTF-8 bytes, or none when they are malformed.
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);

// New bytes: data byte i combined by XOR with key byte (i mod key length). Either
// one empty gives a copy of the data.
QByteArray xorWithKey(const QByteArray& data, const QByteArray& key);

// ---------------------------------------------------------------------------
// Writing

// A text that must not be stored as a local configuration.
class ConfigRefusedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws ConfigRefusedError for an "SN2." wire text and for a text that is not a
// configuration.
void assertSafePlainYamlForDisk(const QString& text);
// The same for text encoded as UTF-8, decoding no more of a long text than the
// refusals read.
void assertSafePlainYamlForDisk(const QByteArray& utf8);

// The Base64 text of the stored form (before the XOR). An empty text is returned
// unchanged; any other passes the refusals first.
QString encryptConfig(const QString& text);
QString encryptConfigGcmWithKey(const QString& text, const QByteArray& key);

// Writes the text to path in the stored form: the refusals first, then the
// folder with its parents, then a temporary file in the same folder that is
// flushed, synced and renamed over the old one. Throws ConfigRefusedError or
// FileError; either way an earlier file stays as it was.
void writeEncryptedConfigFile(const QString& path, const QString& yaml);
// The same for text already encoded as UTF-8 (a generated configuration is written
// as such); the stored bytes are those the text form stores.
void writeEncryptedConfigFile(const QString& path, const QByteArray& utf8Yaml);

// ---------------------------------------------------------------------------
// Reading a download

// Content tests; both look at no more than the first 512 characters.
bool looksLikeYamlConfig(const QString& text);
bool isValidConfig(const QString& text);

// The plain text inside text (plain, trimmed, per-user "SN2.", shared, obfuscated,
// first match wins), or text unchanged when no form yields a configuration.
QString decryptConfig(const QString& text, const std::optional<QString>& uuid);
// Plain configuration bytes, or empty bytes when the download cannot be made into
// a usable configuration. Empty input is returned unchanged. Never throws.
QByteArray decryptConfigBytes(const QByteArray& bytes, const std::optional<QString>& uuid);

// The single forms; none when the text is not in that form.
std::optional<QString> decryptConfigSn2(const QString& text, const QString& uuid);
std::optional<QString> decryptConfigGcmWithKey(const QString& base64, const QByteArray& key);
std::optional<QString> decryptConfigObfuscated(const QString& text);

// The uuid of the signed-in panel user from the encrypted cached user record, or
// none. Never throws.
QCoro::Task<std::optional<QString>> resolveCachedUserUuid(SecurePreferences& prefs);
QCoro::Task<std::optional<QString>> resolveCachedUserUuid();

}  // namespace qor
