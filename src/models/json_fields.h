#pragma once
// Small JSON codecs shared by the model records: the tolerant number readers the
// stored and exchanged documents need, required keys, durations and colours.

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "base/record.h"

namespace qor {

// A colour as 0xAARRGGBB.
using Argb = std::uint32_t;

// An integer from any JSON number; a real is cut toward zero. Booleans and texts fail.
template <class T>
struct TruncatedInt {
  static T read(const Json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) return JsonCodec<T>::read(j);
    if (!j.is_number_float()) jsonTypeFail(j, "num");
    const double v = std::trunc(j.get<double>());
    if (!std::isfinite(v) || v < double(std::numeric_limits<T>::min()) || v >= double(std::numeric_limits<T>::max()))
      jsonFail("integer out of range");
    return static_cast<T>(v);
  }
  static Json write(T v) { return v; }
};

// Null or the value read by another codec.
template <class C>
struct OptionalOf {
  using Value = decltype(C::read(std::declval<const Json&>()));
  static std::optional<Value> read(const Json& j) {
    if (j.is_null()) return std::nullopt;
    return C::read(j);
  }
  static Json write(const std::optional<Value>& v) { return v ? C::write(*v) : Json(nullptr); }
};

// An array whose elements are read by another codec.
template <class C>
struct ListOf {
  using Value = decltype(C::read(std::declval<const Json&>()));
  static std::vector<Value> read(const Json& j) {
    if (!j.is_array()) jsonTypeFail(j, "List<dynamic>");
    std::vector<Value> out;
    out.reserve(j.size());
    for (const auto& e : j) out.push_back(C::read(e));
    return out;
  }
  static Json write(const std::vector<Value>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(C::write(e));
    return out;
  }
};

using Int64Field = TruncatedInt<qint64>;
using IntField = TruncatedInt<int>;
using OptInt64Field = OptionalOf<TruncatedInt<qint64>>;
using OptIntField = OptionalOf<TruncatedInt<int>>;

// Default of a key that must be present: a missing or null value fails the read.
template <class T>
T requiredKey() {
  jsonFail("type 'Null' is not a subtype of a required value");
}

// Durations travel as whole microseconds.
struct MicrosecondsField {
  static std::chrono::microseconds read(const Json& j) { return std::chrono::microseconds(Int64Field::read(j)); }
  static Json write(std::chrono::microseconds v) { return qint64(v.count()); }
};

template <>
struct TextForm<std::chrono::microseconds> {
  // "24:00:00.000000": hours, minutes, seconds and microseconds.
  static QString text(std::chrono::microseconds v) {
    qint64 us = v.count();
    const bool negative = us < 0;
    if (negative) us = -us;
    const qint64 hours = us / 3600000000LL;
    const qint64 minutes = (us / 60000000LL) % 60;
    const qint64 seconds = (us / 1000000LL) % 60;
    const qint64 micros = us % 1000000LL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'))
        .arg(micros, 6, 10, QChar(u'0'));
  }
};

template <>
struct HashOf<std::chrono::microseconds> {
  static std::size_t hash(std::chrono::microseconds v) { return std::hash<qint64>{}(qint64(v.count())); }
};

}  // namespace qor
