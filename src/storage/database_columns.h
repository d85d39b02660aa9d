#pragma once
// Column tables for the database's row records. A row record lists its columns
// once (SQL name, member, converter, extra constraint); from that list come the
// CREATE TABLE text, the upsert statement, the values a write binds and the
// mapping of a result row back to the record.

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "base/enum.h"
#include "base/record.h"
#include "storage/database_sql.h"

namespace qor::sql {

template <class T>
struct IsOptional : std::false_type {
  using inner = T;
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using inner = T;
};

// Converters: static kType, static Value write(const T&), static T read(const Value&).
// A converter never sees NULL: optional members store none as NULL, and a NULL in a
// NOT NULL column fails the read before the converter is asked.

template <class T>
struct IntegerColumn {
  static constexpr std::string_view kType = "INTEGER";
  static Value write(T v) { return std::int64_t(v); }
  static T read(const Value& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return T(*n);
    throw SqlError("expected an integer");
  }
};

struct BoolColumn {
  static constexpr std::string_view kType = "INTEGER";
  static constexpr bool kBoolean = true;
  static Value write(bool v) { return std::int64_t(v ? 1 : 0); }
  static bool read(const Value& v) { return IntegerColumn<std::int64_t>::read(v) != 0; }
};

struct TextColumn {
  static constexpr std::string_view kType = "TEXT";
  static Value write(const QString& v) { return v; }
  static QString read(const Value& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    throw SqlError("expected a text");
  }
};

// Whole Unix seconds, rounded down when written; read back as a local date-time.
struct DateTimeColumn {
  static constexpr std::string_view kType = "INTEGER";
  static Value write(const QDateTime& v) {
    const qint64 ms = v.toMSecsSinceEpoch();
    return std::int64_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
  }
  static QDateTime read(const Value& v) {
    return QDateTime::fromSecsSinceEpoch(IntegerColumn<std::int64_t>::read(v), Qt::LocalTime);
  }
};

// An enumeration by its value name; a name of no value fails the read.
template <NamedEnum E>
struct EnumNameColumn {
  static constexpr std::string_view kType = "TEXT";
  static Value write(E v) { return QString::fromUtf8(enumName(v).data(), qsizetype(enumName(v).size())); }
  static E read(const Value& v) {
    const std::string name = TextColumn::read(v).toStdString();
    for (const auto& e : enumEntries<E>())
      if (e.name == name) return e.value;
    throw SqlError("'" + name + "' is not a value of " + std::string(EnumTable<E>::typeName));
  }
};

// A value kept as compact JSON text through its JSON codec.
template <class T>
struct JsonTextColumn {
  static constexpr std::string_view kType = "TEXT";
  static Value write(const T& v) { return QString::fromStdString(JsonCodec<T>::write(v).dump()); }
  static T read(const Value& v) {
    const std::string text = TextColumn::read(v).toStdString();
    try {
      return JsonCodec<T>::read(Json::parse(text));
    } catch (const std::exception& e) {
      throw SqlError(std::string("unreadable stored value: ") + e.what());
    }
  }
};

template <class T>
struct DefaultColumn;
template <>
struct DefaultColumn<bool> : BoolColumn {};
template <>
struct DefaultColumn<qint64> : IntegerColumn<qint64> {};
template <>
struct DefaultColumn<int> : IntegerColumn<int> {};
template <>
struct DefaultColumn<QString> : TextColumn {};
template <>
struct DefaultColumn<QDateTime> : DateTimeColumn {};

template <class Row, class T, class Conv>
struct ColumnDef {
  std::string_view name;
  T Row::*member;
  std::string_view extra{};  // DEFAULT or REFERENCES clause, written after NULL / NOT NULL

  using value_type = T;
  using inner_type = typename IsOptional<T>::inner;
  using converter = Conv;
  static constexpr bool kNullable = IsOptional<T>::value;

  template <class C>
  constexpr ColumnDef<Row, T, C> with() const {
    return {name, member, extra};
  }
  constexpr ColumnDef clause(std::string_view text) const { return {name, member, text}; }
};

template <class Row, class T>
constexpr auto column(std::string_view name, T Row::*member) {
  using Inner = typename IsOptional<T>::inner;
  if constexpr (requires { DefaultColumn<Inner>::kType; })
    return ColumnDef<Row, T, DefaultColumn<Inner>>{name, member};
  else
    return ColumnDef<Row, T, void>{name, member};  // must be given a converter with .with<>()
}

#define QOR_COLUMN(member, sqlName) ::qor::sql::column(sqlName, &Self::member)

template <class Row, class Fn>
constexpr void forEachColumn(Fn&& fn) {
  std::apply([&](const auto&... c) { (fn(c), ...); }, Row::columns());
}

inline QString quoted(std::string_view name) {
  return u'"' + QString::fromUtf8(name.data(), qsizetype(name.size())) + u'"';
}
inline QString quotedName(const QString& name) { return u'"' + name + u'"'; }
inline QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// CREATE TABLE IF NOT EXISTS "t" ("c" TYPE NULL|NOT NULL [clause] [CHECK], ..., PRIMARY KEY ("k"))
template <class Row>
QString createTableSql() {
  QStringList defs;
  forEachColumn<Row>([&](const auto& c) {
    using C = std::decay_t<decltype(c)>;
    QString d = quoted(c.name) + u' ' + text(C::converter::kType) +
                (C::kNullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    if (!c.extra.empty()) d += u' ' + text(c.extra);
    if constexpr (requires { C::converter::kBoolean; })
      d += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(quoted(c.name));
    defs << d;
  });
  defs << QStringLiteral("PRIMARY KEY (%1)").arg(quoted(Row::kKey));
  return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quoted(Row::kTable), defs.join(QStringLiteral(", ")));
}

template <class Row>
QStringList columnNames() {
  QStringList names;
  forEachColumn<Row>([&](const auto& c) { names << text(c.name); });
  return names;
}

// Insert every column; on a clash of primary keys update every column to the incoming value.
template <class Row>
QString upsertSql() {
  QStringList cols, marks, sets;
  for (const QString& n : columnNames<Row>()) {
    cols << u'"' + n + u'"';
    marks << QStringLiteral("?");
    if (n != text(Row::kKey)) sets << QStringLiteral("\"%1\" = excluded.\"%1\"").arg(n);
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5 RETURNING rowid")
      .arg(quoted(Row::kTable), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), quoted(Row::kKey),
           sets.join(QStringLiteral(", ")));
}

template <class Row>
Values rowValues(const Row& row) {
  Values out;
  forEachColumn<Row>([&](const auto& c) {
    using C = std::decay_t<decltype(c)>;
    const auto& v = row.*(c.member);
    if constexpr (C::kNullable)
      out.push_back(v ? C::converter::write(*v) : Value{});
    else
      out.push_back(C::converter::write(v));
  });
  return out;
}

// Builds the record from a result row; a NULL in a NOT NULL column or an
// unreadable converted value fails with the column named.
template <class Row>
Row readRow(const sql::Row& r) {
  Row out{};
  forEachColumn<Row>([&](const auto& c) {
    using C = std::decay_t<decltype(c)>;
    const Value& v = r.at(text(c.name));
    try {
      if constexpr (requires { C::converter::readOptional(v); }) {
        out.*(c.member) = C::converter::readOptional(v);  // may read a present text as none
      } else if constexpr (C::kNullable) {
        if (isNull(v))
          out.*(c.member) = std::nullopt;
        else
          out.*(c.member) = C::converter::read(v);
      } else {
        if (isNull(v)) throw SqlError("is NULL");
        out.*(c.member) = C::converter::read(v);
      }
    } catch (const std::exception& e) {
      throw SqlError(std::string(Row::kTable) + "." + std::string(c.name) + ": " + e.what());
    }
  });
  return out;
}

template <class Row>
std::vector<Row> readRows(const Rows& rows) {
  std::vector<Row> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(readRow<Row>(r));
  return out;
}

template <class Row>
QString selectAllSql() {
  QStringList cols;
  for (const QString& n : columnNames<Row>()) cols << u'"' + n + u'"';
  return QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quoted(Row::kTable));
}

// `column NOT IN (?, ?, ...)` with the values bound; an empty list holds for every row.
struct Condition {
  QString sql;
  Values params;
};
Condition notIn(const QString& column, const Values& values);
Condition in(const QString& column, const Values& values);

}  // namespace qor::sql
