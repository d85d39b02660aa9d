#pragma once
// A JSON text read into the ordered document: the same value and the same errors as
// Json::parse, for the engine's answers, which run to megabytes (connections, a
// profile). The general reader puts each member into its object as it comes, and an
// object's members sit in a vector of pairs with a constant key, which that vector
// copies rather than moves when it grows: every member read before, with all it
// holds, is copied again at each growth. Here the members of the objects being read
// wait on one shared stack and go into their object, with its room taken once, when
// it closes.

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
