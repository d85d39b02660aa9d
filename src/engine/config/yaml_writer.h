#pragma once
// YAML text of a JSON document, in UTF-8, written directly: block maps and sequences indented by
// two, keys in their order, every text double-quoted (so "true", "0123" or "null" stay
// texts), plain keys only where nothing could read them as another value. The
// configuration has only these shapes, and a general emitter spends most of its time on
// choices this document never needs.

#include <QByteArray>

#include "base/record.h"

namespace qor::engine {

QByteArray writeYaml(const Json& doc);

}  // namespace qor::engine
