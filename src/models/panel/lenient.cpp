/*
 * Turns loosely typed JSON values into 64-bit integers or text. Two converters do the integer
 * work, one parsing text and the other truncating JSON numbers, and both give none when the value
 * does not fit. The readers pick between them by JSON kind and differ in which kinds they accept
 * and in whether a failure becomes none, 0 or a dropped list element. No state is kept between
 * calls.
 */
#include "models/panel/lenient.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qor::panel {

std::optional<qint64> wholeNumberText(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  // The sign comes before the prefix, so "-0x10" gives -16. Only a lower-case x counts: "0X10" is
  // read as decimal, stops at the X and gives none.
  if (s.compare(i, 2, "0x") == 0) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  // Magnitudes are read unsigned so that the most negative value still fits.
  std::uint64_t magnitude = 0;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  const auto [end, ec] = std::from_chars(first, last, magnitude, base);
  // Leftover characters reject the whole text: "12.5" stops at the point and gives none, not 12. A
  // second sign fails as well, because an unsigned parse accepts no minus.
  if (ec != std::errc() || end != last) return std::nullopt;
  constexpr std::uint64_t maxPositive = std::uint64_t(std::numeric_limits<qint64>::max());
  if (negative) {
    if (magnitude > maxPositive + 1) return std::nullopt;
    // The magnitude 2^63 has no positive qint64 to negate, so the minimum is returned directly.
    return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
  }
  if (magnitude > maxPositive) return std::nullopt;
  return qint64(magnitude);
}

namespace {

// The shortest round-trip digits of a finite real, laid out in the plain form up
// to 1e21 and down to 1e-6 and in exponent form beyond.
QString realText(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  const auto e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;

  const double magnitude = std::fabs(v);
  // Zero is below 1e-6 too, but is kept out of the exponent form so that it reads "0.0".
  if (magnitude != 0.0 && (magnitude >= 1e21 || magnitude < 1e-6)) {
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
    return QString::fromStdString(out);
  }
  std::string out;
  // The exponent says where the point goes among the digits. 1234.5 has digits "12345" and
  // exponent 3, so four digits precede the point; 100 has the single digit "1" and is padded to
  // "100.0".
  if (exponent >= 0) {
    const std::size_t intDigits = std::size_t(exponent) + 1;
    if (digits.size() <= intDigits) {
      out = digits + std::string(intDigits - digits.size(), '0') + ".0";
    } else {
      out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else {
    // 0.00015 has digits "15" and exponent -4, so three zeros follow the point.
    out = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  }
  return QString::fromStdString(sign + out);
}

}  // namespace

QString textForm(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return toQString(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
      return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return realText(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return toQString(value.dump());
  }
}

std::optional<qint64> truncatedNumber(const Json& value) {
  // is_number_integer() is also true for unsigned values; they are left to the next branch, whose
  // range check keeps 2^63 and above from turning negative.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(u);
  }
  if (value.is_number_float()) {
    const double t = std::trunc(value.get<double>());
    // 2^63 is the first real past the range; converting it or beyond is undefined.
    if (!std::isfinite(t) || t >= 9223372036854775808.0 || t < -9223372036854775808.0) return std::nullopt;
    return qint64(t);
  }
  return std::nullopt;
}

bool absentOrNull(const Json& object, const char* key) {
  if (!object.is_object()) return true;
  const auto it = object.find(key);
  return it == object.end() || it->is_null();
}

std::optional<qint64> LenientInt::read(const Json& j) {
  if (j.is_number()) return truncatedNumber(j);
  if (j.is_string()) return wholeNumberText(toQString(j.get_ref<const std::string&>()));
  return std::nullopt;
}

std::optional<qint64> LenientIntOrBool::read(const Json& j) {
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  return LenientInt::read(j);
}

qint64 FlagInt::read(const Json& j) {
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  if (j.is_number()) return truncatedNumber(j).value_or(0);
  return 0;
}

std::optional<std::vector<qint64>> LenientIntList::read(const Json& j) {
  if (!j.is_array()) return std::nullopt;
  // A list with no readable element gives an empty list, not none; [1, "x", "3"] gives [1, 3].
  std::vector<qint64> out;
  for (const auto& e : j)
    if (const auto v = LenientInt::read(e)) out.push_back(*v);
  return out;
}

}  // namespace qor::panel

namespace qor {

qint64 BoolToIntConverter::fromJson(const Json& j) {
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  // Must come before is_number(), which is true for reals as well: after it, 1.0 would give 1
  // instead of 0.
  if (j.is_number_float()) return 0;
  if (j.is_number()) return panel::truncatedNumber(j).value_or(0);
  if (j.is_string()) return panel::wholeNumberText(toQString(j.get_ref<const std::string&>())).value_or(0);
  return 0;
}

}  // namespace qor
