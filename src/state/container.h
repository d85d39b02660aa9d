#pragma once
// The container that owns every state cell, and the four kinds of cell
// definition:
//
//   StateDef<T>            a cell that holds what it is given (start value from init,
//                          or from a start-up override)
//   DerivedDef<T>          a cell computed from the cells it reads; it recomputes when
//                          one of them changes and notifies only on an unequal value
//   FamilyDef<K, T>        one state cell per key, released when nobody watches it
//   DerivedFamilyDef<K, T> one derived cell per key, released the same way
//   AsyncDef<T>            a derived cell whose computation waits (loading, data, error)
//   AsyncFamilyDef<K, T>   one asynchronous cell per key, released the same way
//
// Definitions are global constants named like the cells ("coreStatusProvider");
// the container creates each cell on first use.

#include <functional>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "base/async.h"
#include "state/cell.h"

namespace qor::state {

class Container;
class Reader;

struct Override {
  const void* def = nullptr;
  std::shared_ptr<void> value;
};

// Handed to computations: what they watch becomes a dependency of the cell being
// computed; `read` takes a value without depending on it. A Reader is a cheap
// handle that an asynchronous computation may keep.
class Reader {
 public:
  template <class D>
  auto watch(const D& def) -> typename D::value_type {
    auto& cell = def.cellIn(*container_);
    depend(cell);
    return cell.get();
  }
  template <class D>
  auto watch(const D& def, const typename D::key_type& key) -> typename D::value_type {
    auto& cell = def.cellIn(*container_, key);
    depend(cell);
    return cell.get();
  }
  template <class D>
  auto read(const D& def) -> typename D::value_type {
    return def.cellIn(*container_).get();
  }
  // An outside source of change (a watched database query, a service's notifier):
  // subscribe(recompute) must return the Subscription that ends it.
  void dependOn(std::function<Subscription(std::function<void()>)> subscribe);
  Container& container() const { return *container_; }

 private:
  friend class Container;
  struct Sink {
    std::vector<Subscription> subscriptions;
    std::function<void()> invalidate;
    bool live = true;
  };
  Reader(Container* c, std::shared_ptr<Sink> sink) : container_(c), sink_(std::move(sink)) {}
  template <class T>
  void depend(Cell<T>& cell) {
    if (!sink_->live) return;
    std::weak_ptr<Sink> weak = sink_;
    sink_->subscriptions.push_back(cell.watch([weak](const T&) {
      if (auto s = weak.lock(); s && s->live && s->invalidate) s->invalidate();
    }));
  }
  Container* container_;
  std::shared_ptr<Sink> sink_;
};

template <class T>
class StateDef {
 public:
  using value_type = T;
  StateDef(const char* name, std::function<T()> init) : name_(name), init_(std::move(init)) {}
  StateDef(const StateDef&) = delete;
  QString name() const { return QString::fromUtf8(name_); }
  T initial() const { return init_(); }
  // A start-up value for this cell.
  Override overrideWith(T value) const { return Override{this, std::make_shared<T>(std::move(value))}; }
  Cell<T>& cellIn(Container& c) const;

 private:
  const char* name_;
  std::function<T()> init_;
};

template <class T>
class DerivedDef {
 public:
  using value_type = T;
  DerivedDef(const char* name, std::function<T(Reader&)> compute) : name_(name), compute_(std::move(compute)) {}
  DerivedDef(const DerivedDef&) = delete;
  QString name() const { return QString::fromUtf8(name_); }
  T compute(Reader& r) const { return compute_(r); }
  Cell<T>& cellIn(Container& c) const;

 private:
  const char* name_;
  std::function<T(Reader&)> compute_;
};

template <class K, class T>
class FamilyDef {
 public:
  using key_type = K;
  using value_type = T;
  FamilyDef(const char* name, std::function<T(const K&)> init) : name_(name), init_(std::move(init)) {}
  FamilyDef(const FamilyDef&) = delete;
  QString name() const { return QString::fromUtf8(name_); }
  T initial(const K& k) const { return init_(k); }
  Cell<T>& cellIn(Container& c, const K& key) const;

 private:
  const char* name_;
  std::function<T(const K&)> init_;
};

template <class K, class T>
class DerivedFamilyDef {
 public:
  using key_type = K;
  using value_type = T;
  DerivedFamilyDef(const char* name, std::function<T(Reader&, const K&)> compute)
      : name_(name), compute_(std::move(compute)) {}
  DerivedFamilyDef(const DerivedFamilyDef&) = delete;
  QString name() const { return QString::fromUtf8(name_); }
  T compute(Reader& r, const K& k) const { return compute_(r, k); }
  Cell<T>& cellIn(Container& c, const K& key) const;

 private:
  const char* name_;
  std::function<T(Reader&, const K&)> compute_;
};

template <class T>
class AsyncDef {
 public:
  using value_type = AsyncValue<T>;
  AsyncDef(const char* name, std::function<QCoro::Task<T>(Reader)> load) : name_(name), load_(std::move(load)) {}
  AsyncDef(const AsyncDef&) = delete;
  QString name() const { return QString::fromUtf8(name_); }
  QCoro::Task<T> load(Reader r) const { return load_(std::move(r)); }
  Cell<AsyncValue<T>>& cellIn(Container& c) const;

 private:
  const char* name_;
  std::function<QCoro::Task<T>(Reader)> load_;
};

template <class K, class T>
class AsyncFamilyDef {
 public:
  using key_type = K;
  using value_type = AsyncValue<T>;
  AsyncFamilyDef(const char* name, std::function<QCoro::Task<T>(Reader, K)> load)
      : name_(name), load_(std::move(load)) {}
  AsyncFamilyDef(const AsyncFamilyDef&) = delete;
  QString name() const { return QString::fromUtf8(name_); }
  Cell<AsyncValue<T>>& cellIn(Container& c, const K& key) const;

 private:
  const char* name_;
  std::function<QCoro::Task<T>(Reader, K)> load_;
};

class Container {
 public:
  explicit Container(std::vector<Override> overrides = {});
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The container the application runs on (owned by the global state); tests make their own.
  static Container* global();
  static void setGlobal(Container* c);

  template <class D>
  auto& cell(const D& def) {
    return def.cellIn(*this);
  }
  template <class D>
  auto& cell(const D& def, const typename D::key_type& key) {
    return def.cellIn(*this, key);
  }
  template <class D>
  auto read(const D& def) -> typename D::value_type {
    return def.cellIn(*this).get();
  }
  template <class D>
  auto read(const D& def, const typename D::key_type& key) -> typename D::value_type {
    return def.cellIn(*this, key).get();
  }
  template <class D>
  void set(const D& def, typename D::value_type v) {
    def.cellIn(*this).set(std::move(v));
  }
  template <class D, class F>
  void update(const D& def, F&& fn) {
    def.cellIn(*this).update(std::forward<F>(fn));
  }
  template <class D, class F>
  Subscription watch(const D& def, F&& fn) {
    return def.cellIn(*this).watch(std::forward<F>(fn));
  }
  // Recomputes a derived or asynchronous cell now (a forced reload).
  void refresh(const void* def, const QString& key = QString());

  // How many cells exist (family cells come and go).
  std::size_t cellCount() const { return nodes_.size(); }

 private:
  template <class T>
  friend class StateDef;
  template <class T>
  friend class DerivedDef;
  template <class K, class T>
  friend class FamilyDef;
  template <class K, class T>
  friend class DerivedFamilyDef;
  template <class T>
  friend class AsyncDef;
  template <class K, class T>
  friend class AsyncFamilyDef;

  using Key = std::pair<const void*, QString>;
  // A cell is looked up on every read and write: by hash, and by the definition alone
  // when it has no key (most cells), without reading any text.
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      const auto def = std::size_t(reinterpret_cast<std::uintptr_t>(k.first));
      return k.second.isEmpty() ? def : def ^ std::size_t(qHash(k.second));
    }
  };
  struct Node {
    std::unique_ptr<CellBase> cell;
    std::shared_ptr<Reader::Sink> sink;  // dependencies of the current computation
    std::function<void()> recompute;
    int generation = 0;
  };

  CellBase* findCell(const Key& key) const {
    if (!key.second.isEmpty()) {
      auto it = nodes_.find(key);
      return it == nodes_.end() ? nullptr : it->second.cell.get();
    }
    Recent& recent = recent_[recentPlace(key.first)];
    if (recent.def == key.first) return recent.cell;
    auto it = nodes_.find(key);
    if (it == nodes_.end()) return nullptr;
    recent = Recent{key.first, it->second.cell.get()};
    return recent.cell;
  }
  // The cells without a key found last, by their definition: most reads and writes
  // name one of a few such cells, found here without hashing or reading text.
  struct Recent {
    const void* def = nullptr;
    CellBase* cell = nullptr;
  };
  static constexpr std::size_t kRecent = 32;
  static std::size_t recentPlace(const void* def) {
    return (reinterpret_cast<std::uintptr_t>(def) >> 4) % kRecent;  // definitions are tens of bytes apart
  }
  // A cell that goes leaves no trace among the recent ones.
  void forget(const Key& key, const CellBase* cell) {
    if (!key.second.isEmpty()) return;
    Recent& recent = recent_[recentPlace(key.first)];
    if (recent.cell == cell) recent = Recent{};
  }
  const std::shared_ptr<void>* overrideFor(const void* def) const;
  Node& insert(const Key& key, std::unique_ptr<CellBase> cell);
  // Family cells go once nobody watches them (checked after the current event).
  void releaseWhenUnwatched(const Key& key);
  // Starts a new computation of a node: a fresh dependency sink; the old one dies.
  Reader beginComputation(Node& node);

  template <class T, class Compute>
  Cell<T>& derivedCell(const Key& key, const QString& name, Compute compute, bool family);
  template <class T, class Load>
  Cell<AsyncValue<T>>& asyncCell(const Key& key, const QString& name, Load load, bool family);

  // Nodes keep their address while others come and go (computations point at them).
  std::unordered_map<Key, Node, KeyHash> nodes_;
  mutable std::array<Recent, kRecent> recent_{};
  QObject context_;  // receives the deferred release checks; dies with the container
  std::map<const void*, std::shared_ptr<void>> overrides_;
};

// ---------------------------------------------------------------------------

template <class T>
Cell<T>& StateDef<T>::cellIn(Container& c) const {
  const Container::Key key{this, QString()};
  if (auto* existing = c.findCell(key)) return static_cast<Cell<T>&>(*existing);
  T start = [&] {
    if (auto* o = c.overrideFor(this)) return *std::static_pointer_cast<T>(*o);
    return init_();
  }();
  auto& node = c.insert(key, std::make_unique<Cell<T>>(name(), std::move(start)));
  return static_cast<Cell<T>&>(*node.cell);
}

template <class K, class T>
Cell<T>& FamilyDef<K, T>::cellIn(Container& c, const K& k) const {
  const Container::Key key{this, textOf(k)};
  if (auto* existing = c.findCell(key)) return static_cast<Cell<T>&>(*existing);
  auto& node = c.insert(key, std::make_unique<Cell<T>>(name() + u'(' + key.second + u')', init_(k)));
  c.releaseWhenUnwatched(key);
  return static_cast<Cell<T>&>(*node.cell);
}

template <class T, class Compute>
Cell<T>& Container::derivedCell(const Key& key, const QString& name, Compute compute, bool family) {
  if (auto* existing = findCell(key)) return static_cast<Cell<T>&>(*existing);
  // Compute the first value before the cell exists so that a cycle fails loudly
  // instead of reading a half-made cell.
  auto sink = std::make_shared<Reader::Sink>();
  Reader first(this, sink);
  T value = compute(first);
  auto& node = insert(key, std::make_unique<Cell<T>>(name, std::move(value)));
  node.sink = sink;
  auto* cell = static_cast<Cell<T>*>(node.cell.get());
  Node* np = &node;  // nodes keep their address
  node.recompute = [this, np, cell, compute]() {
    Reader r = beginComputation(*np);
    cell->set(compute(r));
  };
  sink->invalidate = [np]() { np->recompute(); };
  if (family) releaseWhenUnwatched(key);
  return *cell;
}

template <class T>
Cell<T>& DerivedDef<T>::cellIn(Container& c) const {
  return c.derivedCell<T>(
      Container::Key{this, QString()}, name(), [this](Reader& r) { return compute_(r); }, false);
}

template <class K, class T>
Cell<T>& DerivedFamilyDef<K, T>::cellIn(Container& c, const K& k) const {
  const QString keyText = textOf(k);
  return c.derivedCell<T>(
      Container::Key{this, keyText}, name() + u'(' + keyText + u')', [this, k](Reader& r) { return compute_(r, k); },
      true);
}

template <class T, class Load>
Cell<AsyncValue<T>>& Container::asyncCell(const Key& key, const QString& name, Load load, bool family) {
  if (auto* existing = findCell(key)) return static_cast<Cell<AsyncValue<T>>&>(*existing);
  auto& node = insert(key, std::make_unique<Cell<AsyncValue<T>>>(name, AsyncValue<T>::loading()));
  auto* cell = static_cast<Cell<AsyncValue<T>>*>(node.cell.get());
  Node* np = &node;
  QPointer<QObject> self(&context_);
  node.recompute = [this, self, np, cell, load]() {
    Reader r = beginComputation(*np);
    const int generation = ++np->generation;
    // Dies with the computation: a newer one, or the release of a keyed cell.
    std::weak_ptr<Reader::Sink> computation = np->sink;
    cell->set(AsyncValue<T>::loading(cell->get().value));
    async::spawn([self, np, cell, generation, load, r, computation]() -> QCoro::Task<> {
      std::optional<T> value;
      QString error;
      try {
        value = co_await load(r);
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      } catch (...) {
        error = QStringLiteral("unknown error");
      }
      // A newer computation (or the container's end) makes this result stale.
      const auto current = computation.lock();
      if (!self || !current || !current->live || np->generation != generation) co_return;
      if (value)
        cell->set(AsyncValue<T>::data(std::move(*value)));
      else
        cell->set(AsyncValue<T>::failure(error, cell->get().value));
    });
  };
  node.recompute();
  if (family) releaseWhenUnwatched(key);
  return *cell;
}

template <class T>
Cell<AsyncValue<T>>& AsyncDef<T>::cellIn(Container& c) const {
  return c.asyncCell<T>(
      Container::Key{this, QString()}, name(), [this](Reader r) { return load_(std::move(r)); }, false);
}

template <class K, class T>
Cell<AsyncValue<T>>& AsyncFamilyDef<K, T>::cellIn(Container& c, const K& k) const {
  const QString keyText = textOf(k);
  return c.asyncCell<T>(
      Container::Key{this, keyText}, name() + u'(' + keyText + u')',
      [this, k](Reader r) { return load_(std::move(r), k); }, true);
}

}  // namespace qor::state
