/*
 * Turns engine configuration text into its encrypted form for disk and recovers a configuration
 * from the forms a download may take. Keys all start from configSecretBytes, which rebuilds the
 * secret from masked parts in the deployment settings; the fixed keys come from cachedKeys, while
 * a per-user key is hashed afresh. The write path checks the text, seals it, encodes it as Base64,
 * applies the XOR and passes the bytes to FileExt. The read path runs through decryptConfig, which
 * tries one form after another and takes a result only when isValidConfig agrees.
 */
#include "storage/config_encrypt.h"

#include <array>
#include <memory>
#include <mutex>

#include <QCryptographicHash>
#include <QHash>
#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "base/clock.h"
#include "base/deployment.h"
#include "base/record.h"
#include "common/file_ext.h"
#include "storage/secure_preferences.h"

namespace qor {

namespace {

// The byte overload of assertSafePlainYamlForDisk computes its decoding limit from this value, so
// both change together.
constexpr int kHeadChars = 512;
// "port: 7890" has exactly ten characters and passes; "port: 789" has nine and does not.
constexpr qsizetype kMinYamlChars = 10;
constexpr auto kStandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

QByteArray sha256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// The zero byte keeps the end of the secret and the start of the label apart. The digest has the
// 32 bytes AES-256 needs. A changed label gives a different key, and files written before no
// longer open.
QByteArray labelledKey(const QByteArray& secret, const QString& label) {
  QByteArray input = secret;
  input.append('\0');
  input.append(label.toUtf8());
  return sha256(input);
}

// The fixed keys, remembered for the secret they were made from (tests swap the
// deployment settings, a running application never does).
struct CachedKeys {
  QByteArray diskXor;
  QByteArray diskAes;
  // Hash of the secret alone, with no zero byte or label, unlike the two keys above.
  QByteArray shared;
};

const CachedKeys& cachedKeys() {
  static std::mutex mutex;
  static std::shared_ptr<const CachedKeys> cached;
  // Rebuilt even when the keys are cached, so a missing or malformed secret throws here instead of
  // yielding earlier keys.
  const QByteArray secret = configSecretBytes();
  // The shared key tells which secret the keys were made from; the secret itself
  // is not kept.
  const QByteArray shared = sha256(secret);
  std::lock_guard lock(mutex);
  if (!cached || cached->shared != shared) {
    // The new set is filled completely before it replaces the old one, so an exception on the way
    // leaves the earlier keys in place.
    auto keys = std::make_shared<CachedKeys>();
    keys->diskXor = labelledKey(secret, deploymentText("configFiles.diskXorLabel"));
    keys->diskAes = labelledKey(secret, deploymentText("configFiles.diskKeyLabel"));
    keys->shared = shared;
    cached = std::move(keys);
  }
  // Kept alive by the static; a swap happens only between tests.
  return *cached;
}

QString head(const QString& text) { return text.size() > kHeadChars ? text.left(kHeadChars) : text; }

// A case-sensitive search for substrings, not for YAML keys: the needle "port:" is also found
// inside "socks-port:".
bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
  for (const char* n : needles)
    if (text.contains(QLatin1StringView(n))) return true;
  return false;
}

std::optional<QByteArray> strictBase64(const QByteArray& text, QByteArray::Base64Options alphabet) {
  // Without the abort option Qt skips characters outside the alphabet and would decode ordinary
  // text into junk. With it, even a line break inside the text refuses the whole.
  auto decoded = QByteArray::fromBase64Encoding(text, alphabet | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

// Decimal with an optional sign; a "0x" prefix reads hexadecimal.
std::optional<qint64> readInteger(const QString& text) {
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t = t.mid(1);
  }
  int base = 10;
  if (t.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t = t.mid(2);
  }
  // The sign has been taken off already, and toLongLong would accept a second one, so "+-5" and
  // "0x-1" are refused here. "-0x1F" gives -31.
  if (t.isEmpty() || t.startsWith(u'-') || t.startsWith(u'+')) return std::nullopt;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Key material

namespace {

// The masking of the configuration secret; the build masks the deployment file's
// secret the same way (src/base/deployment_secret.cmake).
constexpr int kSecretBytes = 32;
// The lengths add up to kSecretBytes, and the parts follow the byte order of the secret. Masking
// and unmasking both cut by this table.
constexpr int kPartBytes[3] = {10, 10, 12};

std::array<int, 3> secretMask() {
  const Json& mask = deploymentValue("configFiles.secretMask");
  std::array<int, 3> out{};
  if (!mask.is_array() || mask.size() != 3) throw std::runtime_error("the secret mask is missing");
  for (std::size_t k = 0; k < 3; ++k) {
    if (!mask[k].is_number_integer()) throw std::runtime_error("the secret mask is malformed");
    const auto v = mask[k].get<qint64>();
    // Later steps narrow each value to a byte, so anything beyond 0 to 255 is refused rather than
    // silently cut.
    if (v < 0 || v > 255) throw std::runtime_error("the secret mask is malformed");
    out[k] = int(v);
  }
  return out;
}

// The operand widens to int before the shift, and the cast drops the bits above the eighth: 0x81
// rotated left by 1 gives 0x03.
quint8 rotateLeft(quint8 v, int by) { return quint8((v << by) | (v >> (8 - by))); }
quint8 rotateRight(quint8 v, int by) { return quint8((v >> by) | (v << (8 - by))); }
// Runs from 1 to 7 and starts over at i = 7, so neither shift in the rotations is ever 0 or 8.
int rotationOf(int i) { return 1 + i % 7; }
// Wraps at 256: i = 3 gives 260, which becomes 4.
quint8 indexTerm(int i) { return quint8((73 * i + 41) & 0xFF); }

}  // namespace

QByteArray configSecretBytes() {
  // Unmasked on every call and never kept whole.
  const auto mask = secretMask();
  const Json& parts = deploymentValue("configSecretParts");
  if (!parts.is_array() || parts.size() != 3) throw std::runtime_error("the configuration secret is missing");
  QByteArray secret;
  secret.reserve(kSecretBytes);
  for (std::size_t k = 0; k < 3; ++k) {
    if (!parts[k].is_string()) throw std::runtime_error("the configuration secret is malformed");
    const QByteArray hex = QByteArray::fromStdString(parts[k].get<std::string>());
    const QByteArray part = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits. Converting back and comparing catches
    // them, as well as an odd number of digits; upper case is accepted.
    if (part.size() != kPartBytes[k] || part.toHex() != hex.toLower())
      throw std::runtime_error("the configuration secret is malformed");
    for (int i = 0; i < part.size(); ++i) {
      const auto m = quint8(part[i]);
      quint8 b = 0;
      if (k == 0) b = m ^ quint8(mask[0]) ^ indexTerm(i);
      // The subtraction wraps modulo 256. With a mask of 5 and i = 2, the byte 250 was stored as
      // 13 (269 - 256), and 13 - 14 - 5 = -6 becomes 250 again.
      if (k == 1) b = quint8(m - 7 * i - mask[1]);
      // The rotation is undone before the XOR, because masking applies the XOR first and rotates
      // afterwards.
      if (k == 2) b = rotateRight(m, rotationOf(i)) ^ quint8(mask[2]);
      secret.append(char(b));
    }
  }
  return secret;
}

Json maskConfigSecret(const QByteArray& secret) {
  if (secret.size() != kSecretBytes) throw std::invalid_argument("the configuration secret must be 32 bytes");
  const auto mask = secretMask();
  Json parts = Json::array();
  // Runs on through the whole secret while i restarts with each part; the masks depend on i, as in
  // configSecretBytes.
  int at = 0;
  for (int k = 0; k < 3; ++k) {
    QByteArray part;
    for (int i = 0; i < kPartBytes[k]; ++i, ++at) {
      const auto b = quint8(secret[at]);
      quint8 m = 0;
      if (k == 0) m = b ^ quint8(mask[0]) ^ indexTerm(i);
      if (k == 1) m = quint8(b + 7 * i + mask[1]);
      if (k == 2) m = rotateLeft(quint8(b ^ mask[2]), rotationOf(i));
      part.append(char(m));
    }
    parts.push_back(part.toHex().toStdString());
  }
  return parts;
}

QByteArray derivedDiskXorKey() { return cachedKeys().diskXor; }
QByteArray configDiskEncryptionKey() { return cachedKeys().diskAes; }
QByteArray configEncryptionKey() { return cachedKeys().shared; }
QByteArray configEncryptionKeyV2(const QString& uuid) { return labelledKey(configSecretBytes(), uuid); }

// ---------------------------------------------------------------------------
// AES-256-GCM

QByteArray randomNonce() {
  QByteArray nonce(kGcmNonceBytes, Qt::Uninitialized);
  // RAND_bytes reports success only with 1. GCM must not see a nonce twice under one key, so
  // failure throws and there is no weaker fallback.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kGcmNonceBytes) != 1)
    throw std::runtime_error("secure random source unavailable");
  return nonce;
}

namespace {
// Frees the context on every way out, exceptions included. ctx may be null when allocation fails,
// so users test it before the first call.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};
const unsigned char* bytesOf(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* bytesOf(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
}  // namespace

QByteArray gcmSeal(const QByteArray& key, const QByteArray& plain) {
  if (key.size() != 32) throw std::invalid_argument("AES-256 needs a 32-byte key");
  const QByteArray nonce = randomNonce();
  CipherCtx c;
  QByteArray out = nonce;
  // Room for all three pieces at once: 100 bytes of plain text make 12 + 100 + 16 = 128.
  out.resize(kGcmNonceBytes + plain.size() + kGcmTagBytes);
  int len = 0;
  int total = 0;
  // The cipher is chosen first without key or nonce, because the nonce length has to be set before
  // the nonce is handed over.
  bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kGcmNonceBytes, nullptr) == 1 &&
            EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, bytesOf(key), bytesOf(nonce)) == 1;
  unsigned char* body = bytesOf(out) + kGcmNonceBytes;
  // An empty text has nothing to update; the final step still produces a tag for it.
  if (ok && !plain.isEmpty()) {
    ok = EVP_EncryptUpdate(c.ctx, body, &len, bytesOf(plain), int(plain.size())) == 1;
    total = len;
  }
  ok = ok && EVP_EncryptFinal_ex(c.ctx, body + total, &len) == 1;
  // The tag exists only after the final step, and is written right behind the ciphertext.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kGcmTagBytes, body + plain.size()) == 1;
  if (!ok) throw std::runtime_error("AES-GCM encryption failed");
  return out;
}

std::optional<QByteArray> gcmOpen(const QByteArray& key, const QByteArray& blob) {
  // A blob of exactly 28 bytes is allowed: it is a sealed empty text, and n becomes 0.
  if (key.size() != 32 || blob.size() < kGcmNonceBytes + kGcmTagBytes) return std::nullopt;
  const qsizetype n = blob.size() - kGcmNonceBytes - kGcmTagBytes;
  QByteArray tag = blob.right(kGcmTagBytes);
  CipherCtx c;
  QByteArray plain(n, Qt::Uninitialized);
  int len = 0;
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kGcmNonceBytes, nullptr) == 1 &&
            EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, bytesOf(key), bytesOf(blob)) == 1;
  int total = 0;
  if (ok && n > 0) {
    ok = EVP_DecryptUpdate(c.ctx, bytesOf(plain), &len, bytesOf(blob) + kGcmNonceBytes, int(n)) == 1;
    total = len;
  }
  // The expected tag must be set before the final step, which compares it. Until that succeeds the
  // decrypted bytes are unverified, so a failure drops them all.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kGcmTagBytes, bytesOf(tag)) == 1;
  ok = ok && EVP_DecryptFinal_ex(c.ctx, bytesOf(plain) + total, &len) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes) {
  QStringDecoder decoder(QStringConverter::Utf8);
  // The conversion to QString is what runs the decoder, so hasError means something only after
  // this line.
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// The same call with the same key undoes itself. With a 32-byte key, data byte 32 meets key byte 0
// again.
QByteArray xorWithKey(const QByteArray& data, const QByteArray& key) {
  QByteArray out = data;
  if (data.isEmpty() || key.isEmpty()) return out;
  for (qsizetype i = 0; i < out.size(); ++i) out[i] = char(out[i] ^ key[i % key.size()]);
  return out;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// The result is a view into the caller's characters and must not outlive them.
QStringView afterLeadingSpaces(QStringView text) {
  while (!text.isEmpty() && text.front().isSpace()) text = text.mid(1);
  return text;
}

void refuseWireCiphertext(QStringView rest) {
  if (rest.startsWith(QLatin1StringView("SN2.")))
    throw ConfigRefusedError("refuse to persist SN2 wire ciphertext as local config");
}

// What isValidConfig reads of a text's head alone.
bool headLooksLikeConfig(const QString& text) {
  return looksLikeYamlConfig(text) || containsAny(head(text), {"socks-port:", "allow-lan:", "mode:"});
}

}  // namespace

void assertSafePlainYamlForDisk(const QString& text) {
  refuseWireCiphertext(afterLeadingSpaces(text));
  if (!isValidConfig(text)) throw ConfigRefusedError("refuse to persist non-YAML payload as local config");
}

void assertSafePlainYamlForDisk(const QByteArray& utf8) {
  // Both refusals read only the text's first characters unless its head looks like no
  // configuration, so a long text is decoded from its start alone: 4,096 bytes are
  // more than the head's characters, and a sequence cut at their end decodes as
  // replacement characters after all of those.
  constexpr qsizetype kDecodedStart = 8 * kHeadChars;
  if (utf8.size() > kDecodedStart) {
    const QString start = QString::fromUtf8(utf8.first(kDecodedStart));
    const QStringView rest = afterLeadingSpaces(start);
    // More than 8 remaining characters settle the comparison with "SN2."; a start that is almost
    // all blanks goes to the full decoding below. A head with a marker already makes isValidConfig
    // true, so only the wire test is left.
    if (rest.size() > 8 && headLooksLikeConfig(start)) return refuseWireCiphertext(rest);
  }
  assertSafePlainYamlForDisk(QString::fromUtf8(utf8));
}

QString encryptConfigGcmWithKey(const QString& text, const QByteArray& key) {
  return QString::fromLatin1(gcmSeal(key, text.toUtf8()).toBase64());
}

QString encryptConfig(const QString& text) {
  if (text.isEmpty()) return text;
  assertSafePlainYamlForDisk(text);
  return encryptConfigGcmWithKey(text, configDiskEncryptionKey());
}

void writeEncryptedConfigFile(const QString& path, const QString& yaml) {
  // encryptConfig returns an empty text without testing it, so this call is what keeps an empty
  // file from being written.
  assertSafePlainYamlForDisk(yaml);
  const QByteArray stored = xorWithKey(encryptConfig(yaml).toLatin1(), derivedDiskXorKey());
  FileExt::safeWriteBytes(path, stored);
}

void writeEncryptedConfigFile(const QString& path, const QByteArray& utf8Yaml) {
  assertSafePlainYamlForDisk(utf8Yaml);
  const QByteArray sealed = gcmSeal(configDiskEncryptionKey(), utf8Yaml).toBase64();
  FileExt::safeWriteBytes(path, xorWithKey(sealed, derivedDiskXorKey()));
}

// ---------------------------------------------------------------------------
// Reading a download

bool looksLikeYamlConfig(const QString& text) {
  if (text.size() < kMinYamlChars) return false;
  return containsAny(head(text), {"proxies:", "proxy-groups:", "rules:", "mixed-port:", "port:"});
}

bool isValidConfig(const QString& text) {
  if (text.isEmpty()) return false;
  if (headLooksLikeConfig(text)) return true;
  // Reached when the head holds no marker. Only the outer brackets count and nothing is parsed, so
  // "{}" passes.
  const QString t = text.trimmed();
  return (t.startsWith(u'{') && t.endsWith(u'}')) || (t.startsWith(u'[') && t.endsWith(u']'));
}

std::optional<QString> decryptConfigGcmWithKey(const QString& base64, const QByteArray& key) {
  // A character outside Latin-1 becomes "?", which fails the strict decoding.
  const auto blob = strictBase64(base64.toLatin1(), QByteArray::Base64Encoding);
  if (!blob || blob->size() < kGcmNonceBytes + kGcmTagBytes) return std::nullopt;
  const auto plain = gcmOpen(key, *blob);
  if (!plain) return std::nullopt;
  return decodeUtf8Strict(*plain);
}

std::optional<QString> decryptConfigSn2(const QString& text, const QString& uuid) {
  const QString user = uuid.trimmed();
  if (!text.startsWith(QLatin1StringView("SN2.")) || user.isEmpty()) return std::nullopt;
  // "SN2.1700000000.AAAA" gives three pieces: mark, expiry and Base64. Further dots are joined
  // back below and then fail the strict decoding.
  const QStringList pieces = text.split(u'.');
  if (pieces.size() < 3 || pieces[0] != QLatin1StringView("SN2")) return std::nullopt;
  const auto expiry = readInteger(pieces[1]);
  // The expiry counts seconds and the clock milliseconds. An expiry of 1700000000 still passes at
  // 1700000000000 ms.
  if (!expiry || *expiry < clock().nowMillis() / 1000) return std::nullopt;
  return decryptConfigGcmWithKey(pieces.mid(2).join(u'.'), configEncryptionKeyV2(user));
}

std::optional<QString> decryptConfigObfuscated(const QString& text) {
  // Built on the first call and kept from then on.
  static const QHash<QChar, QChar> map = [] {
    QHash<QChar, QChar> m;
    const QString own = deploymentText("configFiles.obfuscatedAlphabet");
    const QString standard = QString::fromLatin1(kStandardAlphabet);
    for (qsizetype i = 0; i < std::min(own.size(), standard.size()); ++i) m.insert(own[i], standard[i]);
    return m;
  }();
  QString mapped = text;
  // A character without an entry stays as it is, so "=" padding survives if the alphabet does not
  // list it.
  for (QChar& c : mapped) c = map.value(c, c);
  const auto bytes = strictBase64(mapped.toLatin1(), QByteArray::Base64Encoding);
  if (!bytes) return std::nullopt;
  return decodeUtf8Strict(*bytes);
}

QString decryptConfig(const QString& text, const std::optional<QString>& uuid) {
  if (text.isEmpty() || looksLikeYamlConfig(text)) return text;
  const QString s = text.trimmed();
  // Trimming helps when blanks fill the head: after 600 leading spaces "proxies:" lies beyond the
  // 512 characters searched above.
  if (s != text && looksLikeYamlConfig(s)) return s;
  // A form that decodes to something other than a configuration counts as no match, so the next
  // form gets its turn.
  const auto accept = [&](const std::optional<QString>& r) { return r && isValidConfig(*r) && *r != s; };
  try {
    if (uuid) {
      if (auto r = decryptConfigSn2(s, *uuid); accept(r)) return *r;
    }
    if (auto r = decryptConfigGcmWithKey(s, configEncryptionKey()); accept(r)) return *r;
  } catch (const std::exception&) {
    // No key material: the keyed forms cannot be read; the obfuscated one still can.
  }
  if (auto r = decryptConfigObfuscated(s); accept(r)) return *r;
  // Failure shows only as the unchanged input; decryptConfigBytes relies on this when it compares
  // the result with its text.
  return text;
}

QByteArray decryptConfigBytes(const QByteArray& bytes, const std::optional<QString>& uuid) {
  if (bytes.isEmpty()) return bytes;
  try {
    const auto text = decodeUtf8Strict(bytes);
    if (!text) return {};
    const QString r = decryptConfig(*text, uuid);
    // "mode: rule" passes this test, yet the next one turns it away when it arrived plain, since
    // it holds no marker of looksLikeYamlConfig.
    if (!isValidConfig(r)) return {};
    // A plain download must look like YAML; a decrypted one only needs the looser test.
    if (r == *text && !looksLikeYamlConfig(r)) return {};
    return r.toUtf8();
  } catch (const std::exception&) {
    return {};
  }
}

QCoro::Task<std::optional<QString>> resolveCachedUserUuid(SecurePreferences& prefs) {
  try {
    const auto cached = co_await prefs.getString(QStringLiteral("cached_user_info"));
    if (!cached || cached->isEmpty()) co_return std::nullopt;
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and ends
    // as none.
    const Json doc = Json::parse(cached->toStdString(), nullptr, false);
    if (!doc.is_object()) co_return std::nullopt;
    const auto it = doc.find("uuid");
    if (it == doc.end() || it->is_null()) co_return std::nullopt;
    // A uuid stored as something other than a string is taken as its JSON text: the number 42
    // becomes "42".
    const QString uuid = (it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump())).trimmed();
    if (uuid.isEmpty()) co_return std::nullopt;
    co_return uuid;
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> resolveCachedUserUuid() {
  co_return co_await resolveCachedUserUuid(SecurePreferences::instance());
}

}  // namespace qor
