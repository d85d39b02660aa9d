#pragma once
// The value readers of the panel records. Panels send numbers as numbers or as
// text, booleans where integers belong and integers where texts belong; each
// reader below says what it makes of every JSON kind. A reader sees only present,
// non-null values: the record mechanism gives absent and null keys the field's
// default. Lenient readers never throw; the strict ones fail the record read.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/json_fields.h"

namespace qor::panel {

// "Whole-number text": optional blanks, an optional sign, then decimal digits or
// "0x" and hexadecimal digits, optional blanks, with a value that fits 64 bits.
std::optional<qint64> wholeNumberText(const QString& text);

// The text form of a value: a text is itself, a whole number its digits, a real
// the shortest decimal that reads back the same ("1.0"; exponent form from 1e21
// and below 1e-6), a boolean "true"/"false", a list or map its compact JSON.
QString textForm(const Json& value);

// A JSON number as an integer, reals truncated toward zero; none for a real out of
// the 64-bit range and for every other kind.
std::optional<qint64> truncatedNumber(const Json& value);

// True when the key is absent or null: the reader then takes its default.
bool absentOrNull(const Json& object, const char* key);

// One key of an object read with a reader: none when absent or null.
template <class C>
auto readAt(const Json& object, const char* key) -> std::optional<decltype(C::read(object))> {
  if (absentOrNull(object, key)) return std::nullopt;
  return C::read(object.at(key));
}

// --- Lenient integers ---------------------------------------------------------

// Numbers (truncated) and whole-number texts; anything else none.
struct LenientInt {
  static std::optional<qint64> read(const Json& j);
  static Json write(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }
};
// An optional reader for a field that is never none: unreadable values give the fallback.
template <class C, qint64 Fallback>
struct OrFallback {
  static qint64 read(const Json& j) { return C::read(j).value_or(Fallback); }
  static Json write(qint64 v) { return v; }
};
template <qint64 Fallback>
using LenientIntOr = OrFallback<LenientInt, Fallback>;
using LenientIntOrZero = LenientIntOr<0>;

// As LenientInt, and booleans read as 1 or 0.
struct LenientIntOrBool {
  static std::optional<qint64> read(const Json& j);
  static Json write(const std::optional<qint64>& v) { return LenientInt::write(v); }
};
template <qint64 Fallback>
using LenientIntOrBoolOr = OrFallback<LenientIntOrBool, Fallback>;
using LenientIntOrBoolOrZero = LenientIntOrBoolOr<0>;

// A panel flag: numbers truncated, booleans 1 or 0, any text 0. Written back as a
// boolean (true when not 0), which reads again as the same flag.
struct FlagInt {
  static qint64 read(const Json& j);
  static Json write(qint64 v) { return v != 0; }
};

// --- Lenient texts ------------------------------------------------------------

// A text as it is, any other value as its text form.
struct TextOrTextForm {
  static QString read(const Json& j) { return textForm(j); }
  static Json write(const QString& v) { return toStd(v); }
};
struct OptionalTextOrTextForm {
  static std::optional<QString> read(const Json& j) { return textForm(j); }
  static Json write(const std::optional<QString>& v) { return v ? Json(toStd(*v)) : Json(nullptr); }
};

// --- Strict integers and lists ------------------------------------------------
// `Int64Field`, `OptInt64Field`, `ListOf`, `OptionalOf` and `requiredKey` are the
// shared model codecs: a JSON number truncated toward zero (any other kind fails
// the read), lists read element by element, and keys that must be present.

// A list read by LenientInt, unreadable elements dropped; anything but a list none.
struct LenientIntList {
  static std::optional<std::vector<qint64>> read(const Json& j);
  static Json write(const std::optional<std::vector<qint64>>& v) { return OptionalOf<ListOf<Int64Field>>::write(v); }
};

// A JSON object kept whole; any other kind fails the read.
struct JsonObject {
  static Json read(const Json& j) {
    if (!j.is_object()) jsonTypeFail(j, "Map<String, dynamic>");
    return j;
  }
  static Json write(const Json& v) { return v; }
};
struct OptionalJsonObject {
  static std::optional<Json> read(const Json& j) { return JsonObject::read(j); }
  static Json write(const std::optional<Json>& v) { return v ? *v : Json(nullptr); }
};

}  // namespace qor::panel

namespace qor {

// Turns any JSON value into an integer: whole numbers as themselves, reals 0,
// whole-number texts their value and other texts 0, booleans 1 or 0, anything
// else 0. Written back as the same integer.
struct BoolToIntConverter {
  static qint64 fromJson(const Json& j);
  static Json toJson(qint64 v) { return v; }
  static qint64 read(const Json& j) { return fromJson(j); }
  static Json write(qint64 v) { return toJson(v); }
};

}  // namespace qor
