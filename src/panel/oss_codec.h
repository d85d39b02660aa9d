#pragma once
// The payload forms of the remote configuration document: plain JSON, Base64 of
// the JSON, and the AES form (Base64 of AES-128-CBC over the PKCS#7-padded Base64
// text of the JSON). The form is recognised from the content alone.

#include <optional>

#include <QString>

#include "base/record.h"

namespace qor::panel {

// The document object of a response body (a decoded map, a text, or another JSON
// value), or none. Never fails.
std::optional<Json> parseOssRemoteJson(const Json& body);
// The JSON text of the document when a form is recognised, else the trimmed input.
QString decodeOssRemotePayload(const QString& payload);
// The TXT text of a DNS-over-HTTPS JSON answer: `Status` 0 and the data of every
// TXT record (type 16) in order, each without its double quotes and blanks, joined
// with nothing between them. None for a failed or empty answer or a record whose
// data is not text.
std::optional<QString> txtTextOfDnsAnswer(const Json& answer);

}  // namespace qor::panel
