#pragma once
// VM2 to VM5: small tuples that bundle two to five values into one watched or
// transferred value. Equal when the type arguments and every value are equal.

#include <tuple>

#include <QString>
#include <QStringList>

#include "base/record.h"
#include "models/fixed_list.h"

namespace qor {

namespace detail {
template <class... T>
QString vmTypeNames() {
  QStringList names{TypeName<T>::name()...};
  return names.join(QStringLiteral(", "));
}
template <class... T>
QString vmText(const char* kind, const T&... values) {
  static constexpr const char* kNames[] = {"a", "b", "c", "d", "e"};
  QString out = QString::fromLatin1(kind) + u'<' + vmTypeNames<T...>() + QStringLiteral(">(");
  int i = 0;
  ((out +=
    (i ? QStringLiteral(", ") : QString()) + QString::fromLatin1(kNames[i]) + QStringLiteral(": ") + textOf(values),
    ++i),
   ...);
  return out + u')';
}
}  // namespace detail

template <class A, class B>
struct VM2 {
  A a;
  B b;
  friend bool operator==(const VM2&, const VM2&) = default;
  QString text() const { return detail::vmText<A, B>("VM2", a, b); }
};
template <class A, class B, class C>
struct VM3 {
  A a;
  B b;
  C c;
  friend bool operator==(const VM3&, const VM3&) = default;
  QString text() const { return detail::vmText<A, B, C>("VM3", a, b, c); }
};
template <class A, class B, class C, class D>
struct VM4 {
  A a;
  B b;
  C c;
  D d;
  friend bool operator==(const VM4&, const VM4&) = default;
  QString text() const { return detail::vmText<A, B, C, D>("VM4", a, b, c, d); }
};
template <class A, class B, class C, class D, class E>
struct VM5 {
  A a;
  B b;
  C c;
  D d;
  E e;
  friend bool operator==(const VM5&, const VM5&) = default;
  QString text() const { return detail::vmText<A, B, C, D, E>("VM5", a, b, c, d, e); }
};

template <class... T>
struct TextForm<VM2<T...>> {
  static QString text(const VM2<T...>& v) { return v.text(); }
};
template <class... T>
struct TextForm<VM3<T...>> {
  static QString text(const VM3<T...>& v) { return v.text(); }
};
template <class... T>
struct TextForm<VM4<T...>> {
  static QString text(const VM4<T...>& v) { return v.text(); }
};
template <class... T>
struct TextForm<VM5<T...>> {
  static QString text(const VM5<T...>& v) { return v.text(); }
};

// Tuples of different type arguments are never equal, whatever their values.
template <class A, class B, class C, class D>
requires(!std::is_same_v<VM2<A, B>, VM2<C, D>>) bool operator==(const VM2<A, B>&, const VM2<C, D>&) { return false; }

template <class T>
struct TypeName<std::vector<T>> {
  static QString name() { return QStringLiteral("List<") + TypeName<T>::name() + u'>'; }
};
template <NamedEnum E>
struct TypeName<E> {
  static QString name() {
    return QString::fromUtf8(EnumTable<E>::typeName.data(), qsizetype(EnumTable<E>::typeName.size()));
  }
};

namespace detail {
template <class... T>
std::size_t vmHash(const T&... values) {
  std::size_t h = std::hash<std::string>{}(vmTypeNames<T...>().toStdString());
  ((h = hashCombine(h, hashOf(values))), ...);
  return h;
}
}  // namespace detail

template <class A, class B>
struct HashOf<VM2<A, B>> {
  static std::size_t hash(const VM2<A, B>& v) { return detail::vmHash(v.a, v.b); }
};
template <class A, class B, class C>
struct HashOf<VM3<A, B, C>> {
  static std::size_t hash(const VM3<A, B, C>& v) { return detail::vmHash(v.a, v.b, v.c); }
};
template <class A, class B, class C, class D>
struct HashOf<VM4<A, B, C, D>> {
  static std::size_t hash(const VM4<A, B, C, D>& v) { return detail::vmHash(v.a, v.b, v.c, v.d); }
};
template <class A, class B, class C, class D, class E>
struct HashOf<VM5<A, B, C, D, E>> {
  static std::size_t hash(const VM5<A, B, C, D, E>& v) { return detail::vmHash(v.a, v.b, v.c, v.d, v.e); }
};

}  // namespace qor
