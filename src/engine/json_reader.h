#pragma once
// A JSON text read into the ordered document: the same value and the same errors as
// Json::parse, for the engine's answers, from a small call's few dozen bytes to the
// megabytes of the connections or a profile. Well-formed text is read by a reader of
// its own, straight from the bytes; anything else is read again by the general
// reader, which gives its own error. Both put an object's members into it, with its
// room taken once, when it closes: an object's members sit in a vector of pairs
// with a constant key, which that vector copies rather than moves when it grows.

#include <string_view>

#include <QByteArray>

#include "base/record.h"

namespace qor::engine {

// Throws Json::parse_error (and the general reader's other exceptions) as Json::parse does.
Json readJson(std::string_view text);
inline Json readJson(const QByteArray& text) {
  return readJson(std::string_view(text.constData(), std::size_t(text.size())));
}

}  // namespace qor::engine
