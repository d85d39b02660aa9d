#pragma once
// A callback held by a value record. Two callbacks are equal only when they are
// the same one, so a record that holds one compares by that identity.

#include <functional>
#include <memory>

#include "base/record.h"

namespace qor {

template <class Signature>
class Callback {
 public:
  Callback() = default;
  explicit Callback(std::function<Signature> fn)
      : fn_(std::make_shared<const std::function<Signature>>(std::move(fn))) {}

  template <class... A>
  auto operator()(A&&... args) const {
    return (*fn_)(std::forward<A>(args)...);
  }
  explicit operator bool() const { return fn_ && *fn_; }
  const void* identity() const { return fn_.get(); }

  friend bool operator==(const Callback& a, const Callback& b) { return a.fn_ == b.fn_; }

 private:
  std::shared_ptr<const std::function<Signature>> fn_;
};

template <class S>
struct TextForm<Callback<S>> {
  static QString text(const Callback<S>& c) { return c ? QStringLiteral("Closure") : QStringLiteral("null"); }
};
template <class S>
struct HashOf<Callback<S>> {
  static std::size_t hash(const Callback<S>& c) { return std::hash<const void*>{}(c.identity()); }
};

}  // namespace qor
