#pragma once
// Name tables for enumerations: one table per enumeration gives, in declaration
// order, each value, its identifier and its JSON name. Everything else (text form
// "Enum.value", JSON reading with exact case, value lists, indexes) derives from it.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <QString>

namespace qor {

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
  std::string_view json;
  constexpr EnumEntry(E v, std::string_view n) : value(v), name(n), json(n) {}
  constexpr EnumEntry(E v, std::string_view n, std::string_view j) : value(v), name(n), json(j) {}
};

// Specialise through QOR_ENUM: static constexpr typeName and entries.
template <class E>
struct EnumTable;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumTable<E>::typeName;
  EnumTable<E>::entries;
};

// Raised when a JSON text names no value of an enumeration.
class EnumNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

template <NamedEnum E>
constexpr const auto& enumEntries() {
  return EnumTable<E>::entries;
}

template <NamedEnum E>
constexpr std::size_t enumCount() {
  return EnumTable<E>::entries.size();
}

template <NamedEnum E>
constexpr int enumIndex(E value) {
  const auto& entries = EnumTable<E>::entries;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].value == value) return static_cast<int>(i);
  return -1;
}

template <NamedEnum E>
constexpr E enumAt(std::size_t index) {
  return EnumTable<E>::entries.at(index).value;
}

template <NamedEnum E>
constexpr std::string_view enumName(E value) {
  for (const auto& e : EnumTable<E>::entries)
    if (e.value == value) return e.name;
  return {};
}

template <NamedEnum E>
constexpr std::string_view enumJsonName(E value) {
  for (const auto& e : EnumTable<E>::entries)
    if (e.value == value) return e.json;
  return {};
}

// The value's identifier as text: "info".
template <NamedEnum E>
QString enumNameText(E value) {
  const auto name = enumName(value);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// "LogLevel.info"
template <NamedEnum E>
QString enumText(E value) {
  const auto type = EnumTable<E>::typeName;
  const auto name = enumName(value);
  QString out = QString::fromUtf8(type.data(), qsizetype(type.size()));
  out += u'.';
  out += QString::fromUtf8(name.data(), qsizetype(name.size()));
  return out;
}

template <NamedEnum E>
constexpr std::optional<E> enumFromJsonName(std::string_view text) {
  for (const auto& e : EnumTable<E>::entries)
    if (e.json == text) return e.value;
  return std::nullopt;
}

template <NamedEnum E>
constexpr std::optional<E> enumFromName(std::string_view text) {
  for (const auto& e : EnumTable<E>::entries)
    if (e.name == text) return e.value;
  return std::nullopt;
}

// Exact-case read of a JSON name; an unknown text is an invalid argument naming
// the text and the supported names.
template <NamedEnum E>
E enumFromJson(std::string_view text) {
  if (auto v = enumFromJsonName<E>(text)) return *v;
  std::string msg = "Invalid argument: \"" + std::string(text) + "\" is not one of the supported values: ";
  bool first = true;
  for (const auto& e : EnumTable<E>::entries) {
    if (!first) msg += ", ";
    msg += e.json;
    first = false;
  }
  throw EnumNameError(msg);
}

}  // namespace qor

// QOR_ENUM(Mode, {Mode::rule, "rule"}, {DnsMode::fakeIp, "fakeIp", "fake-ip"}, ...)
// Must be used inside namespace qor, after the enumeration.
#define QOR_ENUM(E, ...)                                                        \
  template <>                                                                   \
  struct EnumTable<E> {                                                         \
    static constexpr std::string_view typeName = #E;                            \
    static constexpr auto entries = std::to_array<EnumEntry<E>>({__VA_ARGS__}); \
  }
