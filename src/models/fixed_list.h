#pragma once
// FixedList keeps the newest entries of a stream and drops the oldest beyond a
// bound (0 = no bound). Result is a small typed outcome: data, kind, message.

#include <cassert>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QString>

#include "base/record.h"
#include "base/enums.h"
#include "common/list_ext.h"

namespace qor {

template <class T>
class FixedList {
 public:
  explicit FixedList(int maxLength, std::vector<T> list = {}) : maxLength_(maxLength), list_(std::move(list)) {
    if (maxLength < 0) throw std::invalid_argument("FixedList maxLength must not be negative");
    ListExt::truncate(list_, std::size_t(maxLength_));
  }

  void add(T entry) {
    list_.push_back(std::move(entry));
    ListExt::truncate(list_, std::size_t(maxLength_));
  }
  void clear() { list_.clear(); }
  // A new list with the same bound and the same entries; changing it leaves this one as it is.
  FixedList copyWith() const { return FixedList(maxLength_, list_); }

  int maxLength() const { return maxLength_; }
  // A snapshot, oldest first.
  std::vector<T> list() const { return list_; }
  const std::vector<T>& entries() const { return list_; }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  const T& operator[](std::size_t index) const { return list_.at(index); }

 private:
  int maxLength_;
  std::vector<T> list_;
};

// The name a type shows in generic text forms ("Result<IpInfo>").
template <class T, class = void>
struct TypeName {
  static QString name() { return QStringLiteral("dynamic"); }
};
template <Record R>
struct TypeName<R> {
  static QString name() { return QString::fromUtf8(R::kRecordName.data(), qsizetype(R::kRecordName.size())); }
};
template <>
struct TypeName<QString> {
  static QString name() { return QStringLiteral("String"); }
};
template <>
struct TypeName<int> {
  static QString name() { return QStringLiteral("int"); }
};
template <>
struct TypeName<qint64> {
  static QString name() { return QStringLiteral("int"); }
};
template <>
struct TypeName<double> {
  static QString name() { return QStringLiteral("double"); }
};
template <>
struct TypeName<bool> {
  static QString name() { return QStringLiteral("bool"); }
};
template <class T>
struct TypeName<std::optional<T>> {
  static QString name() { return TypeName<T>::name() + u'?'; }
};

template <class T>
struct Result {
  std::optional<T> data;
  ResultType type = ResultType::success;
  QString message;

  static Result success(std::optional<T> data) { return Result{std::move(data), ResultType::success, QString()}; }
  static Result error(QString message) { return Result{std::nullopt, ResultType::error, std::move(message)}; }

  bool isSuccess() const { return type == ResultType::success; }
  friend bool operator==(const Result&, const Result&) = default;

  QString text() const {
    return QStringLiteral("Result<") + TypeName<T>::name() + QStringLiteral(">(data: ") + textOf(data) +
           QStringLiteral(", type: ") + enumText(type) + QStringLiteral(", message: ") + message + u')';
  }
  std::size_t hash() const {
    std::size_t h = std::hash<std::string>{}(TypeName<T>::name().toStdString());
    h = hashCombine(h, hashOf(data));
    h = hashCombine(h, hashOf(type));
    return hashCombine(h, hashOf(message));
  }
};

template <class T>
struct TextForm<Result<T>> {
  static QString text(const Result<T>& r) { return r.text(); }
};

}  // namespace qor
