#pragma once
// The record mechanism. A record is a plain aggregate struct with a field table:
//
//   struct Sample {
//     QOR_RECORD(Sample)
//     qint64 id = 0;
//     QString name;
//     static constexpr auto fields() {
//       return std::tuple{QOR_FIELD(id, "id"), QOR_FIELD(name, "display-name")};
//     }
//   };
//
// From the table come JSON writing (every field, declaration order, nulls written),
// strict reading (a missing or null key takes the field's default, a value of the
// wrong kind fails the read unless the field says `.orDefault()`), the hash and
// the text form "Sample(id: 1, name: x)". Equality is the compiler's member-wise
// comparison, and a compile-time check makes sure the table names every member,
// so equality, hash, text and JSON always cover the same fields.
// Copy-with is a plain copy followed by assignment.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

#include "base/enum.h"
#include "base/ordered_map.h"
#include "base/ordered_set.h"

namespace qor {

using Json = nlohmann::ordered_json;

// A failed read: the message names the key path and what was wrong.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void jsonFail(const std::string& what) { throw JsonReadError(what); }

inline std::string jsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "int";
    case Json::value_t::number_float:
      return "double";
    case Json::value_t::string:
      return "String";
    case Json::value_t::array:
      return "List";
    case Json::value_t::object:
      return "Map";
    default:
      return "value";
  }
}

[[noreturn]] inline void jsonTypeFail(const Json& j, std::string_view expected) {
  jsonFail("type '" + jsonKindName(j) + "' is not a subtype of type '" + std::string(expected) + "'");
}

inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
inline std::string toStd(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------------------
// Record detection

template <class R>
concept Record = requires {
  R::kRecordName;
  R::fields();
};

template <class R, class T, class Codec>
struct FieldDef {
  std::string_view name;  // member name, for the text form
  std::string_view key;   // JSON key
  T R::*member;
  bool fallback = false;         // a damaged value takes the default instead of failing
  T (*makeDefault)() = nullptr;  // default for a missing or null key, when not the member's own

  using value_type = T;
  using codec = Codec;

  constexpr FieldDef orDefault() const {
    FieldDef f = *this;
    f.fallback = true;
    return f;
  }
  constexpr FieldDef defaultsTo(T (*fn)()) const {
    FieldDef f = *this;
    f.makeDefault = fn;
    return f;
  }
  // The same field with another codec (a lenient reader, another written form).
  template <class C>
  constexpr FieldDef<R, T, C> with() const {
    return FieldDef<R, T, C>{name, key, member, fallback, makeDefault};
  }
};

template <class T, class = void>
struct JsonCodec;  // static T read(const Json&); static Json write(const T&);

template <class R, class T>
constexpr FieldDef<R, T, JsonCodec<T>> field(std::string_view name, std::string_view key, T R::*member) {
  return FieldDef<R, T, JsonCodec<T>>{name, key, member};
}

template <class R, class Fn>
constexpr void forEachField(Fn&& fn) {
  std::apply([&](const auto&... f) { (fn(f), ...); }, R::fields());
}

template <class R>
constexpr std::size_t fieldCount() {
  return std::tuple_size_v<decltype(R::fields())>;
}

// Counts the members of an aggregate, so a field table that forgets one fails to compile.
namespace detail {
struct AnyMember {
  template <class T>
  operator T() const;  // never defined; only used in unevaluated context
};
template <class T, class... A>
concept BraceConstructible = requires {
  T{std::declval<A>()...};
};

template <class T, class... A>
constexpr std::size_t aggregateArity() {
  if constexpr (BraceConstructible<T, A..., AnyMember>)
    return aggregateArity<T, A..., AnyMember>();
  else
    return sizeof...(A);
}
}  // namespace detail

template <class R>
constexpr bool fieldTableComplete() {
  if constexpr (std::is_aggregate_v<R>)
    return detail::aggregateArity<R>() == fieldCount<R>();
  else
    return true;
}

#define QOR_RECORD(Name)                                 \
  using Self = Name;                                     \
  static constexpr std::string_view kRecordName = #Name; \
  friend bool operator==(const Name&, const Name&) = default;

// A record that compares by identity: no value equality.
#define QOR_RECORD_NOEQ(Name) \
  using Self = Name;          \
  static constexpr std::string_view kRecordName = #Name;

#define QOR_FIELD(member, key) ::qor::field(#member, key, &Self::member)

// ---------------------------------------------------------------------------
// Reading again what was read before. A poll reads much the same records each time:
// read against the previous value, a text that is what the previous value holds keeps
// that value (its characters shared, nothing made), a record reads its fields against
// the previous record's, and a list against the previous list: element by element, or
// for records that name a key field (`static constexpr auto key() { return QOR_FIELD(...); }`)
// against the previous element of the same key. So the records of a poll share what did
// not change with the poll before, and freeing the poll before frees only what changed.
// Codecs without readLike read as usual.

// Whether a UTF-8 text is the text of s; false for a text that is not plain ASCII
// (the caller then reads it anew, which is only slower).
inline bool sameText(std::string_view utf8, const QString& s) {
  if (utf8.size() != std::size_t(s.size())) return false;
  const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if (static_cast<unsigned char>(utf8[i]) >= 0x80 || char16_t(utf8[i]) != u[i]) return false;
  return true;
}

// The member of a JSON object under key, or null, found without making a key. The
// answers read most often list their members in their record's field order, so the
// search starts after the member found last (`from`, moved on to past the one found)
// and goes round; an object's keys are unique, so any start finds the same member.
inline const Json* jsonMember(const Json::object_t& object, std::string_view key, std::size_t& from) {
  const Json::object_t::Container& members = object;
  const std::size_t n = members.size();
  for (std::size_t k = 0, i = from < n ? from : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
    if (members[i].first == key) {
      from = i + 1;
      return &members[i].second;
    }
  }
  return nullptr;
}

// The previous value of a list's element: the element of the same place, or for
// records with a key field, of the same key (the element after the one found last is
// tried first, as the engine keeps its lists' order; then all of them, by key).
template <class T>
concept KeyedRecord = Record<T> && requires {
  T::key();
};

template <class T>
class PreviousOf {
 public:
  explicit PreviousOf(const std::vector<T>& previous) : previous_(previous) {}
  const T* of(const Json& e, std::size_t i) {
    if constexpr (!KeyedRecord<T>) {
      return i < previous_.size() ? &previous_[i] : nullptr;
    } else {
      if (previous_.empty() || !e.is_object()) return nullptr;
      constexpr auto key = T::key();
      std::size_t from = 0;
      const Json* k = jsonMember(e.template get_ref<const Json::object_t&>(), key.key, from);
      if (!k || !k->is_string()) return nullptr;
      const std::string& raw = k->template get_ref<const std::string&>();
      if (next_ < previous_.size() && sameText(raw, previous_[next_].*(key.member))) return &previous_[next_++];
      if (byKey_.isEmpty()) {
        byKey_.reserve(qsizetype(previous_.size()));
        for (std::size_t p = 0; p < previous_.size(); ++p) byKey_.insert(QStringView(previous_[p].*(key.member)), p);
      }
      const auto at = byKey_.constFind(QString::fromUtf8(raw.data(), qsizetype(raw.size())));
      if (at == byKey_.cend()) return nullptr;
      next_ = *at + 1;
      return &previous_[*at];
    }
  }

 private:
  const std::vector<T>& previous_;
  std::size_t next_ = 0;
  QHash<QStringView, std::size_t> byKey_;
};

template <class C, class T>
T readLike(const Json& j, const T* previous) {
  if constexpr (requires(const Json& json, const T& p) { C::readLike(json, p); }) {
    if (previous) return C::readLike(j, *previous);
  }
  return C::read(j);
}

// ---------------------------------------------------------------------------
// JSON codecs for the value kinds records hold.

template <>
struct JsonCodec<bool> {
  static bool read(const Json& j) {
    if (!j.is_boolean()) jsonTypeFail(j, "bool");
    return j.get<bool>();
  }
  static Json write(bool v) { return v; }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T read(const Json& j) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) jsonFail("integer out of range");
      return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (v < 0) jsonFail("integer out of range");
        if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
          jsonFail("integer out of range");
      } else {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) jsonFail("integer out of range");
      }
      return static_cast<T>(v);
    }
    jsonTypeFail(j, "int");
  }
  static Json write(T v) { return v; }
};

template <>
struct JsonCodec<double> {
  static double read(const Json& j) {
    if (!j.is_number()) jsonTypeFail(j, "num");
    return j.get<double>();
  }
  static Json write(double v) { return v; }
};

template <>
struct JsonCodec<QString> {
  static QString read(const Json& j) {
    if (!j.is_string()) jsonTypeFail(j, "String");
    return toQString(j.get_ref<const std::string&>());
  }
  static QString readLike(const Json& j, const QString& previous) {
    if (j.is_string() && sameText(j.get_ref<const std::string&>(), previous)) return previous;
    return read(j);
  }
  static Json write(const QString& v) { return toStd(v); }
};

template <>
struct JsonCodec<Json> {
  static Json read(const Json& j) { return j; }
  static Json write(const Json& v) { return v; }
};

// The date-time of an RFC 3339 text as the engine writes it, "2024-01-01T08:00:00Z",
// "...08:00:00.123456789+08:00", read exactly as QDateTime::fromString(Qt::ISODate)
// reads it (the fraction rounded to the millisecond); none for any other form, which
// the caller leaves to QDateTime.
std::optional<QDateTime> readRfc3339(std::string_view text);

// Date-times travel as ISO-8601 texts.
template <>
struct JsonCodec<QDateTime> {
  static QDateTime read(const Json& j) {
    if (!j.is_string()) jsonTypeFail(j, "String");
    if (auto quick = readRfc3339(j.get_ref<const std::string&>())) return std::move(*quick);
    const QString text = toQString(j.get_ref<const std::string&>());
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) jsonFail("Invalid date format " + text.toStdString());
    return dt;
  }
  static Json write(const QDateTime& v) {
    return v.isValid() ? Json(toStd(v.toString(Qt::ISODateWithMs))) : Json(nullptr);
  }
};

template <NamedEnum E>
struct JsonCodec<E> {
  static E read(const Json& j) {
    if (!j.is_string()) jsonTypeFail(j, "String");
    try {
      return enumFromJson<E>(j.get_ref<const std::string&>());
    } catch (const EnumNameError& e) {
      jsonFail(e.what());
    }
  }
  static Json write(E v) { return std::string(enumJsonName(v)); }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static std::optional<T> read(const Json& j) {
    if (j.is_null()) return std::nullopt;
    return JsonCodec<T>::read(j);
  }
  static std::optional<T> readLike(const Json& j, const std::optional<T>& previous) {
    if (j.is_null()) return std::nullopt;
    return ::qor::readLike<JsonCodec<T>>(j, previous ? &*previous : nullptr);
  }
  static Json write(const std::optional<T>& v) { return v ? JsonCodec<T>::write(*v) : Json(nullptr); }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static std::vector<T> read(const Json& j) { return readLike(j, {}); }
  // Each element against the previous list's element of the same key (records with
  // a key field), else of the same place.
  static std::vector<T> readLike(const Json& j, const std::vector<T>& previous) {
    if (!j.is_array()) jsonTypeFail(j, "List<dynamic>");
    std::vector<T> out;
    out.reserve(j.size());
    PreviousOf<T> before(previous);
    std::size_t i = 0;
    for (const auto& e : j) {
      try {
        out.push_back(::qor::readLike<JsonCodec<T>>(e, before.of(e, i)));
      } catch (const JsonReadError& err) {
        jsonFail("[" + std::to_string(i) + "]: " + err.what());
      }
      ++i;
    }
    return out;
  }
  static Json write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(JsonCodec<T>::write(e));
    return out;
  }
};

template <class T>
struct JsonCodec<QList<T>> {
  static QList<T> read(const Json& j) {
    auto v = JsonCodec<std::vector<T>>::read(j);
    return QList<T>(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
  }
  static Json write(const QList<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(JsonCodec<T>::write(e));
    return out;
  }
};

template <class T>
struct JsonCodec<std::set<T>> {
  static std::set<T> read(const Json& j) {
    auto v = JsonCodec<std::vector<T>>::read(j);
    return std::set<T>(v.begin(), v.end());
  }
  static Json write(const std::set<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(JsonCodec<T>::write(e));
    return out;
  }
};

template <class T>
struct JsonCodec<OrderedSet<T>> {
  static OrderedSet<T> read(const Json& j) {
    auto v = JsonCodec<std::vector<T>>::read(j);
    return OrderedSet<T>(v.begin(), v.end());
  }
  static Json write(const OrderedSet<T>& v) { return JsonCodec<std::vector<T>>::write(v.values()); }
};

template <class T>
struct JsonCodec<OrderedMap<T>> {
  static OrderedMap<T> read(const Json& j) {
    if (!j.is_object()) jsonTypeFail(j, "Map<String, dynamic>");
    OrderedMap<T> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      try {
        out.insert(toQString(it.key()), JsonCodec<T>::read(it.value()));
      } catch (const JsonReadError& err) {
        jsonFail(it.key() + ": " + err.what());
      }
    }
    return out;
  }
  static Json write(const OrderedMap<T>& v) {
    Json out = Json::object();
    for (const auto& [k, e] : v) out[toStd(k)] = JsonCodec<T>::write(e);
    return out;
  }
};

template <class T>
struct JsonCodec<std::map<QString, T>> {
  static std::map<QString, T> read(const Json& j) {
    auto m = JsonCodec<OrderedMap<T>>::read(j);
    std::map<QString, T> out;
    for (auto& [k, v] : m) out.insert_or_assign(k, v);
    return out;
  }
  static Json write(const std::map<QString, T>& v) {
    Json out = Json::object();
    for (const auto& [k, e] : v) out[toStd(k)] = JsonCodec<T>::write(e);
    return out;
  }
};

// ---------------------------------------------------------------------------
// Records to and from JSON.

template <Record R>
Json toJson(const R& r) {
  static_assert(fieldTableComplete<R>(), "the field table must name every member of the record");
  Json out = Json::object();
  forEachField<R>([&](const auto& f) {
    using C = typename std::decay_t<decltype(f)>::codec;
    out[std::string(f.key)] = C::write(r.*(f.member));
  });
  return out;
}

// Reads a record from a JSON object. A missing or null key takes the field's
// default; a wrong kind fails with the key named, unless the field falls back. Read
// against a previous record, values that did not change are that record's (shared).
template <Record R>
R fromJson(const Json& j, const R* previous = nullptr) {
  static_assert(fieldTableComplete<R>(), "the field table must name every member of the record");
  if (!j.is_object()) jsonTypeFail(j, "Map<String, dynamic>");
  const auto& members = j.get_ref<const Json::object_t&>();
  std::size_t from = 0;
  R r{};
  forEachField<R>([&](const auto& f) {
    using F = std::decay_t<decltype(f)>;
    using C = typename F::codec;
    const Json* it = jsonMember(members, f.key, from);
    if (!it || it->is_null()) {
      if (!f.makeDefault) return;  // the member's own default stands
      try {
        r.*(f.member) = f.makeDefault();
      } catch (const JsonReadError& err) {
        jsonFail(std::string(f.key) + ": " + err.what());  // a required key names itself
      }
      return;
    }
    try {
      r.*(f.member) = readLike<C>(*it, previous ? &(previous->*(f.member)) : nullptr);
    } catch (const JsonReadError& err) {
      if (f.fallback) {
        r.*(f.member) = f.makeDefault ? f.makeDefault() : typename F::value_type(R{}.*(f.member));
        return;
      }
      jsonFail(std::string(f.key) + ": " + err.what());
    } catch (const std::exception& err) {
      if (f.fallback) {
        r.*(f.member) = f.makeDefault ? f.makeDefault() : typename F::value_type(R{}.*(f.member));
        return;
      }
      jsonFail(std::string(f.key) + ": " + err.what());
    }
  });
  return r;
}

// Non-throwing form: none when the read fails.
template <Record R>
std::optional<R> tryFromJson(const Json& j) {
  try {
    return fromJson<R>(j);
  } catch (const JsonReadError&) {
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

template <Record R>
struct JsonCodec<R> {
  static R read(const Json& j) { return fromJson<R>(j); }
  static R readLike(const Json& j, const R& previous) { return fromJson<R>(j, &previous); }
  static Json write(const R& v) { return toJson(v); }
};

// ---------------------------------------------------------------------------
// Text form: "Name(field: value, ...)". Values show as the system's logs show them.

template <class T, class = void>
struct TextForm;  // static QString text(const T&);

template <class T>
QString textOf(const T& v) {
  return TextForm<T>::text(v);
}

template <>
struct TextForm<QString> {
  static QString text(const QString& v) { return v; }
};
template <>
struct TextForm<bool> {
  static QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};
template <class T>
struct TextForm<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static QString text(T v) { return QString::number(v); }
};
// Reals keep their fraction ("1.0"), shortest round-trip digits otherwise.
template <>
struct TextForm<double> {
  static QString text(double v) { return toQString(Json(v).dump()); }
};
template <>
struct TextForm<Json> {
  static QString text(const Json& v) { return v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump()); }
};
// Local date-times show as "2024-01-01 08:00:00.000", UTC ones with a trailing "Z".
template <>
struct TextForm<QDateTime> {
  static QString text(const QDateTime& v) {
    QString s = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (v.timeSpec() == Qt::UTC) s += u'Z';
    return s;
  }
};
template <NamedEnum E>
struct TextForm<E> {
  static QString text(E v) { return enumText(v); }
};
template <class T>
struct TextForm<std::optional<T>> {
  static QString text(const std::optional<T>& v) { return v ? textOf(*v) : QStringLiteral("null"); }
};

template <class Range>
QString textOfRange(const Range& r, QChar open, QChar close) {
  QString out(open);
  bool first = true;
  for (const auto& e : r) {
    if (!first) out += QStringLiteral(", ");
    out += textOf(e);
    first = false;
  }
  out += close;
  return out;
}

template <class T>
struct TextForm<std::vector<T>> {
  static QString text(const std::vector<T>& v) { return textOfRange(v, u'[', u']'); }
};
template <class T>
struct TextForm<QList<T>> {
  static QString text(const QList<T>& v) { return textOfRange(v, u'[', u']'); }
};
template <class T>
struct TextForm<std::set<T>> {
  static QString text(const std::set<T>& v) { return textOfRange(v, u'{', u'}'); }
};

template <class T>
struct TextForm<OrderedSet<T>> {
  static QString text(const OrderedSet<T>& v) { return textOfRange(v, u'{', u'}'); }
};

template <class Map>
QString textOfMap(const Map& m) {
  QString out(u'{');
  bool first = true;
  for (const auto& [k, v] : m) {
    if (!first) out += QStringLiteral(", ");
    out += textOf(k) + QStringLiteral(": ") + textOf(v);
    first = false;
  }
  out += u'}';
  return out;
}
template <class T>
struct TextForm<OrderedMap<T>> {
  static QString text(const OrderedMap<T>& v) { return textOfMap(v); }
};
template <class K, class T>
struct TextForm<std::map<K, T>> {
  static QString text(const std::map<K, T>& v) { return textOfMap(v); }
};

template <Record R>
struct TextForm<R> {
  static QString text(const R& r) {
    static_assert(fieldTableComplete<R>(), "the field table must name every member of the record");
    QString out = QString::fromUtf8(R::kRecordName.data(), qsizetype(R::kRecordName.size()));
    out += u'(';
    bool first = true;
    forEachField<R>([&](const auto& f) {
      if (!first) out += QStringLiteral(", ");
      out += QString::fromUtf8(f.name.data(), qsizetype(f.name.size()));
      out += QStringLiteral(": ");
      out += textOf(r.*(f.member));
      first = false;
    });
    out += u')';
    return out;
  }
};

// ---------------------------------------------------------------------------
// Hash by content.

inline std::size_t hashCombine(std::size_t seed, std::size_t v) {
  return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <class T, class = void>
struct HashOf {
  static std::size_t hash(const T& v) { return std::hash<T>{}(v); }
};
template <class T>
std::size_t hashOf(const T& v) {
  return HashOf<T>::hash(v);
}
template <>
struct HashOf<QString> {
  static std::size_t hash(const QString& v) { return qHash(v); }
};
template <>
struct HashOf<Json> {
  static std::size_t hash(const Json& v) { return std::hash<std::string>{}(v.dump()); }
};
template <>
struct HashOf<QDateTime> {
  static std::size_t hash(const QDateTime& v) { return std::hash<qint64>{}(v.toMSecsSinceEpoch()); }
};
template <NamedEnum E>
struct HashOf<E> {
  static std::size_t hash(E v) { return std::hash<int>{}(static_cast<int>(v)); }
};
template <class T>
struct HashOf<std::optional<T>> {
  static std::size_t hash(const std::optional<T>& v) { return v ? hashCombine(1, hashOf(*v)) : 0; }
};
template <class Range>
std::size_t hashOfRange(const Range& r) {
  std::size_t h = 7;
  for (const auto& e : r) h = hashCombine(h, hashOf(e));
  return h;
}
template <class T>
struct HashOf<std::vector<T>> {
  static std::size_t hash(const std::vector<T>& v) { return hashOfRange(v); }
};
template <class T>
struct HashOf<QList<T>> {
  static std::size_t hash(const QList<T>& v) { return hashOfRange(v); }
};
template <class T>
struct HashOf<std::set<T>> {
  static std::size_t hash(const std::set<T>& v) { return hashOfRange(v); }
};
// Ordered sets and maps hash independently of entry order, since they compare that way.
template <class T>
struct HashOf<OrderedSet<T>> {
  static std::size_t hash(const OrderedSet<T>& s) {
    std::size_t h = 0;
    for (const auto& v : s) h += hashOf(v);
    return h;
  }
};
template <class T>
struct HashOf<OrderedMap<T>> {
  static std::size_t hash(const OrderedMap<T>& m) {
    std::size_t h = 0;
    for (const auto& [k, v] : m) h += hashCombine(hashOf(k), hashOf(v));
    return h;
  }
};
template <class K, class T>
struct HashOf<std::map<K, T>> {
  static std::size_t hash(const std::map<K, T>& m) {
    std::size_t h = 0;
    for (const auto& [k, v] : m) h += hashCombine(hashOf(k), hashOf(v));
    return h;
  }
};
template <Record R>
struct HashOf<R> {
  static std::size_t hash(const R& r) {
    std::size_t h = std::hash<std::string_view>{}(R::kRecordName);
    forEachField<R>([&](const auto& f) { h = hashCombine(h, hashOf(r.*(f.member))); });
    return h;
  }
};

// ---------------------------------------------------------------------------
// The QML boundary: records reach views as variant maps with their JSON keys.

QVariant jsonToVariant(const Json& j);
Json variantToJson(const QVariant& v);

template <Record R>
QVariant toVariant(const R& r) {
  return jsonToVariant(toJson(r));
}

}  // namespace qor

template <qor::Record R>
struct std::hash<R> {
  std::size_t operator()(const R& r) const { return qor::hashOf(r); }
};
