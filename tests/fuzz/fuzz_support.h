#pragma once
// Small helpers shared by the fuzz programs: the input as bytes or text, and a
// failure that libFuzzer reports with the input that caused it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "base/record.h"

namespace qor::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString text(const std::uint8_t* data, std::size_t size) { return QString::fromUtf8(bytes(data, size)); }

// The input as a JSON document, or none when it is not one.
inline std::optional<Json> json(const std::uint8_t* data, std::size_t size) {
  Json j = Json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// A broken invariant: printed and aborted, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace qor::fuzz
