#pragma once
// The delays measured for the nodes, by test URL and then node name: the value of the
// delay cell. Results arrive one node at a time, hundreds in a burst, and each makes a
// new value of the cell while the old one is still held (for the comparison, and by
// watchers), so the tables share what they can:
// - a copy of the map copies one pointer;
// - a write copies the list of test URLs (there are few of them), finds the name
//   through a hash index that every table of that URL shares, and stores the value
//   in an array the tables of that URL share as well, the older ones keeping only
//   what differs;
// - each URL's table knows the write that made it, so a watcher holding the value it
//   saw last learns which (URL, name) changed instead of reading every delay again,
//   and two tables one write apart compare unequal without being read.
// Names keep the order they were first stored in, URLs theirs, for whoever lists
// them; equality ignores order, as the ordered maps' does.
//
// The shared index and array are changed in place by the newest table of a URL (an
// older one that is written to takes its own), and what is shared is counted without
// locks: a map and its copies belong to one thread, the state cells' thread, and are
// never handed to another.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QVarLengthArray>
#include <QString>

#include "base/record.h"

namespace qor {

// Shared ownership for what a map and its copies share. They belong to one thread
// (see above), so the count is a plain integer: a delay result copies and lets go of
// these a dozen times on its way to the screens, and locked counts made up much of
// its cost. A result also makes two boxes and lets two go (the list of URLs and a
// version of the values); the thread keeps a few released boxes of each kind for
// the next ones.
template <class T>
class OneThreadShared {
 public:
  OneThreadShared() = default;
  template <class... A>
  static OneThreadShared make(A&&... args) {
    OneThreadShared p;
    p.box_ = new Box(std::forward<A>(args)...);
    return p;
  }
  OneThreadShared(const OneThreadShared& o) : box_(o.box_) {
    if (box_) ++box_->count;
  }
  OneThreadShared(OneThreadShared&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
  OneThreadShared& operator=(const OneThreadShared& o) {
    if (o.box_) ++o.box_->count;
    release();
    box_ = o.box_;
    return *this;
  }
  OneThreadShared& operator=(OneThreadShared&& o) noexcept {
    // Taken before the old value goes: `o` may live inside it.
    Box* taken = std::exchange(o.box_, nullptr);
    release();
    box_ = taken;
    return *this;
  }
  ~OneThreadShared() { release(); }

  T* get() const { return box_ ? &box_->value : nullptr; }
  T* operator->() const { return &box_->value; }
  T& operator*() const { return box_->value; }
  explicit operator bool() const { return box_ != nullptr; }
  long use_count() const { return box_ ? box_->count : 0; }
  friend bool operator==(const OneThreadShared& a, const OneThreadShared& b) { return a.box_ == b.box_; }

 private:
  struct Box {
    template <class... A>
    explicit Box(A&&... args) : value(std::forward<A>(args)...) {}
    static void* operator new(std::size_t size) {
      Spare& spare = spares();
      return spare.count > 0 ? spare.kept[--spare.count] : ::operator new(size);
    }
    static void operator delete(void* p) {
      Spare& spare = spares();
      if (spare.count >= 0 && spare.count < Spare::kKept)
        spare.kept[spare.count++] = p;
      else
        ::operator delete(p);
    }
    T value;
    long count = 1;
  };
  // Released boxes of this kind, kept by each thread for its next ones.
  struct Spare {
    static constexpr int kKept = 8;
    Spare() = default;
    Spare(const Spare&) = delete;
    Spare& operator=(const Spare&) = delete;
    // A box let go after its thread's spares went (a value in a static destroyed
    // later) goes straight back to the heap.
    ~Spare() {
      while (count > 0) ::operator delete(kept[--count]);
      count = -1;
    }
    void* kept[kKept];
    int count = 0;  // -1 once closed
  };
  static Spare& spares() {
    static thread_local Spare spare;
    return spare;
  }
  void release() {
    Box* b = std::exchange(box_, nullptr);
    if (b && --b->count == 0) delete b;
  }
  Box* box_ = nullptr;
};

// Equal texts; copies of one text (as the URLs and names the tables hand out are)
// are told at the pointer, without reading the characters.
inline bool sameText(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// One test URL's delays, by node name.
class UrlDelays {
 public:
  using Entry = std::pair<const QString&, std::optional<int>>;
  class const_iterator {
   public:
    const_iterator(const UrlDelays* owner, std::size_t slot) : owner_(owner), slot_(slot) {}
    Entry operator*() const { return {owner_->names_->order[slot_], owner_->at(slot_)}; }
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
  // What is stored for a node (which may be no value); none when nothing is.
  std::optional<std::optional<int>> value(const QString& name) const;
  bool contains(const QString& name) const { return slotOf(name) >= 0; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  friend bool operator==(const UrlDelays& a, const UrlDelays& b);

 private:
  friend class DelayMap;
  // Every name any table of this URL has stored, in order; a table sees the first
  // size() of them.
  struct Names {
    std::vector<QString> order;
    QHash<QString, int> index;
  };
  // The values of the tables of a URL, as a chain from older to newer: the newest
  // holds the array, each older one only the value it had where the next was
  // written, so that a write to the newest moves no array. Reading an older table
  // walks the chain; only the newest is read often.
  struct Version {
    Version() = default;
    Version(const Version&) = delete;
    Version& operator=(const Version&) = delete;
    ~Version();
    std::vector<std::optional<int>> values;  // the newest's only
    OneThreadShared<Version> newer;
    int slot = -1;  // where `newer` differs, -1 when it only added a name
    std::optional<int> value;
  };
  int slotOf(const QString& name) const;
  std::optional<int> at(std::size_t slot) const;
  // Stores at a slot from slotOf (-1: a new name) a value that differs from the one there.
  void write(int slot, const QString& name, std::optional<int> value);
  const QString& writtenName() const { return names_->order[std::size_t(written_)]; }

  OneThreadShared<Names> names_;
  OneThreadShared<Version> values_;
  std::size_t size_ = 0;
  // Which content this is: 0 for an empty table, otherwise the write that made it
  // (copies carry it). `base_` is the content that write was made on.
  std::uint64_t revision_ = 0;
  std::uint64_t base_ = 0;
  int written_ = -1;  // the slot of that write
};

class DelayMap {
 public:
  using Entry = std::pair<const QString&, const UrlDelays&>;
  // In place for two test URLs, the default one and a group's own, as most profiles have.
  using Urls = QVarLengthArray<std::pair<QString, UrlDelays>, 2>;
  class const_iterator {
   public:
    using Base = Urls::const_iterator;
    explicit const_iterator(Base it) : it_(it) {}
    Entry operator*() const { return {it_->first, it_->second}; }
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

  // Stores a node's delay for a test URL (a new URL goes to the end). Storing the
  // value a node already has is no write.
  void insert(const QString& url, const QString& name, std::optional<int> value);
  const UrlDelays* get(const QString& url) const;
  // The delay stored for a node under a URL; none when none is stored.
  std::optional<int> delayOf(const QString& url, const QString& name) const;

  // Calls fn(url, slot, name, value) for each write that made this map from `before`,
  // when it was made from it by at most one write per URL (as the delay cell's
  // updates are), and returns true; returns false without a call when that cannot be
  // told (the map was replaced or cleared, or a URL written twice): a reader then
  // reads every delay again.
  // `slot` is the name's place in its URL's table. A table written from another keeps
  // the places of its names (a new name takes the next), so a reader told of every
  // write since it last read the map whole may know a name by its place under that
  // URL instead of hashing it again; after a false, the places may mean other names.
  template <class F>
  bool forEachWriteSince(const DelayMap& before, F&& fn) const {
    QVarLengthArray<const std::pair<QString, UrlDelays>*, 2> written;
    if (!writesSince(before, written)) return false;
    for (const auto* w : written) {
      const UrlDelays& table = w->second;
      fn(w->first, table.written_, table.writtenName(), table.at(std::size_t(table.written_)));
    }
    return true;
  }

  std::size_t size() const { return std::size_t(urls().size()); }
  bool empty() const { return urls().empty(); }
  const_iterator begin() const { return const_iterator(urls().begin()); }
  const_iterator end() const { return const_iterator(urls().end()); }

  friend bool operator==(const DelayMap& a, const DelayMap& b);

 private:
  friend struct JsonCodec<DelayMap>;
  const Urls& urls() const {
    static const Urls none;
    return urls_ ? *urls_ : none;
  }
  // The table of a URL in a list of URLs that this map alone holds (made or copied
  // for it); the table still shares its names and values with the other maps.
  UrlDelays& writable(const QString& url);
  const UrlDelays* find(const QString& url) const;
  // The revision of a URL's table, looked for first at the place it has in another map.
  std::uint64_t revisionAt(std::size_t place, const QString& url) const;
  // The URLs written since `before`, each once; false when that cannot be told.
  bool writesSince(const DelayMap& before, QVarLengthArray<const std::pair<QString, UrlDelays>*, 2>& written) const;
  // Shared by copies; changed in place only while no other map holds it.
  OneThreadShared<Urls> urls_;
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
