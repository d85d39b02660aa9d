#pragma once
// The delays measured for the nodes, by test URL and then node name: the value of the
// delay cell. Results arrive one node at a time, hundreds in a burst, and each makes a
// new value of the cell while the old one is still held (for the comparison, and by
// watchers), so the tables share what they can:
// - a copy of the map copies one pointer per test URL (there are few of them);
// - a write copies the values of its one URL, a flat array of small integers, and
//   finds the name through a hash index that every table of that URL shares;
// - each URL's table knows the write that made it, so a watcher holding the value it
//   saw last learns which (URL, name) changed instead of reading every delay again,
//   and two tables one write apart compare unequal without being read.
// Names keep the order they were first stored in, URLs theirs, for whoever lists
// them; equality ignores order, as the ordered maps' does.
//
// The shared index is grown in place by the newest table of a URL (an older one that
// is written to takes its own): a map and its copies belong to one thread, the state
// cells' thread.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>

#include "base/record.h"

namespace qor {

// One test URL's delays, by node name.
class UrlDelays {
 public:
  using Entry = std::pair<const QString&, const std::optional<int>&>;
  class const_iterator {
   public:
    const_iterator(const UrlDelays* owner, std::size_t slot) : owner_(owner), slot_(slot) {}
    Entry operator*() const { return {owner_->names_->order[slot_], owner_->values_[slot_]}; }
    const_iterator& operator++() {
      ++slot_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return slot_ == o.slot_; }

   private:
    const UrlDelays* owner_;
    std::size_t slot_;
  };

  UrlDelays() = default;
  UrlDelays(std::initializer_list<std::pair<QString, std::optional<int>>> init);

  // Stores a node's delay; a new name goes to the end. Storing the value a node
  // already has is no write.
  void insert(const QString& name, std::optional<int> value);
  const std::optional<int>* get(const QString& name) const;
  std::optional<std::optional<int>> value(const QString& name) const;
  bool contains(const QString& name) const { return slotOf(name) >= 0; }

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, values_.size()}; }

  friend bool operator==(const UrlDelays& a, const UrlDelays& b);

 private:
  friend class DelayMap;
  // Every name any table of this URL has stored, in order; a table sees the first
  // size() of them.
  struct Names {
    std::vector<QString> order;
    QHash<QString, int> index;
  };
  int slotOf(const QString& name) const;
  const QString& writtenName() const { return names_->order[std::size_t(written_)]; }

  std::shared_ptr<Names> names_;
  std::vector<std::optional<int>> values_;  // by slot
  // Which content this is: 0 for an empty table, otherwise the write that made it
  // (copies carry it). `base_` is the content that write was made on.
  std::uint64_t revision_ = 0;
  std::uint64_t base_ = 0;
  int written_ = -1;  // the slot of that write
};

// One write found between two values of the map.
struct DelayWrite {
  QString url;
  QString name;
  friend bool operator==(const DelayWrite&, const DelayWrite&) = default;
};

class DelayMap {
 public:
  using Entry = std::pair<const QString&, const UrlDelays&>;
  class const_iterator {
   public:
    using Base = std::vector<std::pair<QString, std::shared_ptr<UrlDelays>>>::const_iterator;
    explicit const_iterator(Base it) : it_(it) {}
    Entry operator*() const { return {it_->first, *it_->second}; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    Base it_;
  };

  DelayMap() = default;
  DelayMap(std::initializer_list<std::pair<QString, UrlDelays>> init);

  // Stores a node's delay for a test URL (a new URL goes to the end); only that URL's
  // table is copied, and only when another map still shares it.
  void insert(const QString& url, const QString& name, std::optional<int> value);
  const UrlDelays* get(const QString& url) const;
  // The delay stored for a node under a URL; none when none is stored.
  std::optional<int> delayOf(const QString& url, const QString& name) const;

  // The writes that made this map from `before`, when it was made from it by at most
  // one write per URL (as the delay cell's updates are); none when that cannot be
  // told (the map was replaced or cleared, or a URL written twice): a reader then
  // reads every delay again.
  std::optional<std::vector<DelayWrite>> writesSince(const DelayMap& before) const;

  std::size_t size() const { return urls_.size(); }
  bool empty() const { return urls_.empty(); }
  const_iterator begin() const { return const_iterator(urls_.begin()); }
  const_iterator end() const { return const_iterator(urls_.end()); }

  friend bool operator==(const DelayMap& a, const DelayMap& b);

 private:
  friend struct JsonCodec<DelayMap>;
  const std::shared_ptr<UrlDelays>* find(const QString& url) const;
  // Shared per URL; a table is changed in place only while no other map holds it.
  std::vector<std::pair<QString, std::shared_ptr<UrlDelays>>> urls_;
};

template <>
struct JsonCodec<DelayMap> {
  static DelayMap read(const Json& j);
  static Json write(const DelayMap& v);
};
template <>
struct TextForm<UrlDelays> {
  static QString text(const UrlDelays& v) { return textOfMap(v); }
};
template <>
struct TextForm<DelayMap> {
  static QString text(const DelayMap& v) { return textOfMap(v); }
};
// Independent of order, as equality is.
template <>
struct HashOf<UrlDelays> {
  static std::size_t hash(const UrlDelays& m);
};
template <>
struct HashOf<DelayMap> {
  static std::size_t hash(const DelayMap& m);
};

}  // namespace qor
