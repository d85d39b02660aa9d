/*
 * Reads RFC 3339 date-times by fixed character positions and converts between Json and QVariant
 * trees. The date reader answers none for any form it does not cover, and JsonCodec<QDateTime>
 * then hands the same text to QDateTime. The two converters recurse through lists and maps and
 * share no state; toVariant passes the output of toJson to jsonToVariant.
 */
#include "base/record.h"

#include <cmath>

#include <QVariantList>
#include <QVariantMap>

namespace qor {

namespace {
// The number of n ASCII digits at p, or -1.
int digits(const char* p, int n) {
  // Nine digits at most: 999999999 still fits an int, ten might not.
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}
}  // namespace

std::optional<QDateTime> readRfc3339(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss, then an optional fraction, then Z or [+-]HH:mm.
  const char* p = text.data();
  const std::size_t n = text.size();
  // The shortest form is 19 characters plus "Z". The length is tested first, so the fixed
  // positions up to p[19] exist.
  if (n < 20 || p[4] != '-' || p[7] != '-' || (p[10] != 'T' && p[10] != 't') || p[13] != ':' || p[16] != ':')
    return std::nullopt;
  const int year = digits(p, 4), month = digits(p + 5, 2), day = digits(p + 8, 2);
  const int hour = digits(p + 11, 2), minute = digits(p + 14, 2), second = digits(p + 17, 2);
  // For month and day this catches only non-digits (-1); their upper ranges are left to
  // QDate::isValid below.
  if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59)
    return std::nullopt;
  std::size_t at = 19;
  int msec = 0;
  if (p[at] == '.') {
    const std::size_t first = ++at;
    while (at < n && p[at] >= '0' && p[at] <= '9') ++at;
    const int length = int(at - first);
    if (length < 1 || length > 9) return std::nullopt;
    // As QDateTime reads it: the fraction as a real, rounded to the nearest millisecond.
    const double fraction = double(digits(p + first, length)) * std::pow(0.1, length);
    // ".1234567" gives 123; ".9996" rounds to 1000, which QTime cannot hold.
    msec = qRound(1000 * fraction);
    if (msec == 1000) return std::nullopt;  // carries into the second: QDateTime's rules
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  const QTime time(hour, minute, second, msec);
  // If the fraction ran to the end, at equals n and both length tests fail before p[at] is read.
  if (at + 1 == n && (p[at] == 'Z' || p[at] == 'z')) return QDateTime(date, time, Qt::UTC);
  if (at + 6 != n || (p[at] != '+' && p[at] != '-') || p[at + 3] != ':') return std::nullopt;
  const int offsetHours = digits(p + at + 1, 2), offsetMinutes = digits(p + at + 4, 2);
  if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) return std::nullopt;
  // In seconds, the sign covering the minutes too: "-05:30" gives -(5 * 60 + 30) * 60 = -19800.
  const int offset = (p[at] == '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes) * 60;
  return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

QVariant jsonToVariant(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return QVariant();
    case Json::value_t::boolean:
      return j.get<bool>();
    case Json::value_t::number_integer:
      return QVariant::fromValue<qint64>(j.get<qint64>());
    case Json::value_t::number_unsigned:
      // Kept unsigned, since values above the qint64 maximum would not survive the signed case.
      return QVariant::fromValue<quint64>(j.get<quint64>());
    case Json::value_t::number_float:
      return j.get<double>();
    case Json::value_t::string:
      return toQString(j.get_ref<const std::string&>());
    case Json::value_t::array: {
      QVariantList list;
      list.reserve(qsizetype(j.size()));
      for (const auto& e : j) list.push_back(jsonToVariant(e));
      return list;
    }
    case Json::value_t::object: {
      // QVariantMap sorts by key, so the member order of the JSON object is lost here.
      QVariantMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map.insert(toQString(it.key()), jsonToVariant(it.value()));
      return map;
    }
    default:
      return QVariant();
  }
}

Json variantToJson(const QVariant& v) {
  // Must precede the switch: an invalid variant would otherwise reach the default and become an
  // empty text instead of null.
  if (!v.isValid() || v.isNull()) return nullptr;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
      return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QString:
      return toStd(v.toString());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      // Made an array up front so that an empty list writes [] and not null.
      Json out = Json::array();
      for (const auto& e : v.toList()) out.push_back(variantToJson(e));
      return out;
    }
    case QMetaType::QVariantMap: {
      Json out = Json::object();
      const auto map = v.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) out[toStd(it.key())] = variantToJson(it.value());
      return out;
    }
    default:
      // Other types travel as text, so jsonToVariant gives them back as strings.
      return toStd(v.toString());
  }
}

}  // namespace qor
