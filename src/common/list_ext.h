#pragma once
// Small in-place and copying operations on lists, sets and maps that several
// layers share.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qor {

namespace ListExt {

// Removes leading entries so that exactly the last `bound` remain; 0 keeps everything.
template <class T>
void truncate(std::vector<T>& list, std::size_t bound) {
  if (bound == 0 || list.size() <= bound) return;
  list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - bound));
}

// A copy in which the element at oldIndex is taken out and put back at newIndex
// (an index into the list without it). The given list is left as it is.
template <class T>
std::vector<T> copyAndReorder(const std::vector<T>& list, std::size_t oldIndex, std::size_t newIndex) {
  std::vector<T> copy = list;
  if (oldIndex >= copy.size()) return copy;
  T moved = std::move(copy[oldIndex]);
  copy.erase(copy.begin() + std::ptrdiff_t(oldIndex));
  newIndex = std::min(newIndex, copy.size());
  copy.insert(copy.begin() + std::ptrdiff_t(newIndex), std::move(moved));
  return copy;
}

// Consecutive runs of `size` elements in order, the last one holding the rest.
template <class T>
std::vector<std::vector<T>> batch(const std::vector<T>& list, std::size_t size = 50) {
  std::vector<std::vector<T>> out;
  if (size == 0) size = 1;
  for (std::size_t i = 0; i < list.size(); i += size) {
    const auto end = std::min(list.size(), i + size);
    out.emplace_back(list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(end));
  }
  return out;
}

}  // namespace ListExt

namespace SetExt {

// Removes the value when the set holds it, adds it otherwise.
template <class Set, class V>
void addOrRemove(Set& set, const V& value) {
  auto it = set.find(value);
  if (it != set.end()) {
    set.erase(it);
  } else {
    set.insert(value);
  }
}

}  // namespace SetExt

namespace MapExt {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// The value under key; when there is none (no entry, or an entry holding no value)
// the builder's result is stored first.
template <class Map, class K, class Builder>
typename Map::mapped_type& updateCacheValue(Map& map, const K& key, Builder&& builder) {
  auto it = map.find(key);
  if constexpr (detail::IsOptional<typename Map::mapped_type>::value) {
    if (it == map.end() || !it->second.has_value()) {
      typename Map::mapped_type built = builder();
      it = map.insert_or_assign(key, std::move(built)).first;
    }
  } else {
    if (it == map.end()) it = map.emplace(key, builder()).first;
  }
  return it->second;
}

}  // namespace MapExt

}  // namespace qor
