#include "panel/oss_codec.h"

#include <QRegularExpression>

#include <memory>

#include <QStringDecoder>

#include <openssl/evp.h>

#include "base/deployment.h"
#include "common/json_ext.h"

namespace qor::panel {

namespace {

QByteArray withoutWhitespace(const QByteArray& in) {
  QByteArray out;
  out.reserve(in.size());
  for (char c : in)
    if (!QChar::isSpace(uchar(c))) out.append(c);
  return out;
}

std::optional<QByteArray> strictBase64(const QByteArray& text) {
  auto r = QByteArray::fromBase64Encoding(withoutWhitespace(text), QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return std::nullopt;
  return *r;
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString out = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return out;
}

bool looksLikeJsonText(const QString& text) {
  const QString t = text.trimmed();
  if (!t.startsWith(QLatin1Char('{')) && !t.startsWith(QLatin1Char('['))) return false;
  return Json::accept(t.toStdString());
}

std::optional<QByteArray> pkcs7Unpad(const QByteArray& data) {
  if (data.isEmpty()) return std::nullopt;
  const int n = uchar(data.back());
  if (n < 1 || n > 16 || data.size() < n) return std::nullopt;
  for (int i = data.size() - n; i < data.size(); ++i)
    if (uchar(data[i]) != n) return std::nullopt;
  return data.left(data.size() - n);
}

std::optional<QByteArray> aesDecrypt(const QByteArray& cipher) {
  const QByteArray key = deploymentText("panel.ossAesKey").toLatin1();
  const QByteArray iv = deploymentText("panel.ossAesIv").toLatin1();
  if (key.size() != 16 || iv.size() != 16) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  QByteArray out(cipher.size() + 16, '\0');
  int n = 0, m = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(cipher.constData()),
                        int(cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), o + n, &m) != 1)
    return std::nullopt;
  out.resize(n + m);
  return out;
}

std::optional<QString> tryDecryptOssAes(const QString& payload) {
  auto cipher = strictBase64(payload.toLatin1());
  if (!cipher || cipher->size() < 16 || cipher->size() % 16 != 0) return std::nullopt;
  auto plain = aesDecrypt(*cipher);
  if (!plain) return std::nullopt;
  auto inner = pkcs7Unpad(*plain);  // the producer's own pad, under the cipher's
  if (!inner) return std::nullopt;
  auto innerText = strictUtf8(*inner);
  if (!innerText) return std::nullopt;
  auto json = strictBase64(innerText->toUtf8());
  if (!json) return std::nullopt;
  return strictUtf8(*json);
}

std::optional<QString> tryPlainBase64Decode(const QString& payload) {
  auto bytes = strictBase64(payload.toUtf8());
  if (!bytes) return std::nullopt;
  return strictUtf8(*bytes);
}

}  // namespace

QString decodeOssRemotePayload(const QString& payload) {
  const QString t = payload.trimmed();
  if (t.isEmpty() || looksLikeJsonText(t)) return t;
  if (auto aes = tryDecryptOssAes(t); aes && looksLikeJsonText(*aes)) return *aes;
  if (auto b64 = tryPlainBase64Decode(t); b64 && looksLikeJsonText(*b64)) return *b64;
  return t;
}

std::optional<Json> parseOssRemoteJson(const Json& body) {
  if (body.is_object()) return body;
  const QString text = body.is_string() ? toQString(body.get<std::string>()) : toQString(body.dump());
  auto doc = parseOutsideJson(decodeOssRemotePayload(text).toUtf8());
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

std::optional<QString> txtTextOfDnsAnswer(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto status = body.find("Status");
  if (status == body.end() || !status->is_number() || status->get<double>() != 0) return std::nullopt;
  const auto answer = body.find("Answer");
  if (answer == body.end() || !answer->is_array() || answer->empty()) return std::nullopt;
  static const QRegularExpression blanks(QStringLiteral("\\s"));
  QString joined;
  for (const auto& a : *answer) {
    if (!a.is_object()) return std::nullopt;
    const auto type = a.find("type");
    if (type == a.end() || !type->is_number() || type->get<double>() != 16) continue;
    const auto data = a.find("data");
    if (data == a.end() || !data->is_string()) return std::nullopt;
    QString piece = toQString(data->get<std::string>());
    piece.remove(QLatin1Char('"'));
    piece.remove(blanks);
    joined += piece;
  }
  if (joined.isEmpty()) return std::nullopt;
  return joined;
}

}  // namespace qor::panel
