#pragma once
// A map from text keys that keeps insertion order, for documents whose key order
// matters (engine configuration sections, policies, the geo-data links). Equality
// ignores order, as map equality does everywhere else in the system.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

namespace qor {

template <class V>
class OrderedMap {
 public:
  using value_type = std::pair<QString, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;
  using iterator = typename std::vector<value_type>::iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& [k, v] : init) insert(k, v);
  }

  // Sets the value of a key; a new key goes to the end, an existing one keeps its place.
  void insert(const QString& key, V value) {
    if (auto it = find(key); it != entries_.end())
      it->second = std::move(value);
    else
      entries_.emplace_back(key, std::move(value));
  }
  V& operator[](const QString& key) {
    if (auto it = find(key); it != entries_.end()) return it->second;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  bool remove(const QString& key) {
    auto it = find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  bool contains(const QString& key) const { return find(key) != entries_.end(); }
  const V* get(const QString& key) const {
    auto it = find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  std::optional<V> value(const QString& key) const {
    auto it = find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<QString> keys() const {
    std::vector<QString> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a) {
      const V* other = b.get(k);
      if (!other || !(*other == v)) return false;
    }
    return true;
  }

 private:
  const_iterator find(const QString& key) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
  }
  iterator find(const QString& key) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
  }
  std::vector<value_type> entries_;
};

}  // namespace qor
