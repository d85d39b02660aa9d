#pragma once
// A set that keeps insertion order, for stored lists whose order is the user's
// (names of unfolded groups). A repeated value keeps its first place. Equality
// ignores order, as set equality does everywhere else in the system.

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace qor {

template <class T>
class OrderedSet {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<T> init) {
    for (const auto& v : init) insert(v);
  }
  template <class It>
  OrderedSet(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  // Adds the value at the end; false when it was there already.
  bool insert(const T& value) {
    if (contains(value)) return false;
    values_.push_back(value);
    return true;
  }
  bool remove(const T& value) {
    const auto it = std::find(values_.begin(), values_.end(), value);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
  }
  bool contains(const T& value) const { return std::find(values_.begin(), values_.end(), value) != values_.end(); }

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void clear() { values_.clear(); }
  const std::vector<T>& values() const { return values_; }

  const_iterator begin() const { return values_.begin(); }
  const_iterator end() const { return values_.end(); }

  friend bool operator==(const OrderedSet& a, const OrderedSet& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const T& v) { return b.contains(v); });
  }

 private:
  std::vector<T> values_;
};

}  // namespace qor
