#pragma once
// State cells: the runtime state that screens show. Every cell has one shape:
// a typed value, `get`, `set`, `update(fn)` in one step, watchers notified in the
// order they subscribed, selection watchers notified only when the selected
// value changes, and a `changed` signal. A cell is defined once as a
// global definition (`StateDef`, `DerivedDef`, `FamilyDef`, `AsyncDef`) and lives in
// the one Container that owns every cell for the life of the process.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVarLengthArray>

#include "base/record.h"
#include "state/cell_base.h"

namespace qor::state {

template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (std::equality_comparable<T>)
    return a == b;
  else
    return false;  // no value equality: every set is a change
}

// ---------------------------------------------------------------------------

// Ends a watch when destroyed (or on reset()).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }
  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  explicit operator bool() const { return bool(cancel_); }

 private:
  std::function<void()> cancel_;
};

class Container;

template <class T>
class Cell : public CellBase {
 public:
  using Listener = std::function<void(const T&)>;

  Cell(QString name, T initial) : CellBase(std::move(name)), value_(std::move(initial)) {}

  const T& get() const { return value_; }

  // Replaces the value; watchers hear of it only when it differs from the old one.
  void set(T next) {
    if (sameValue(value_, next)) return;
    value_ = std::move(next);
    notify();
  }
  // One step from the current value to the next.
  template <class F>
  void update(F&& fn) {
    set(std::forward<F>(fn)(std::as_const(value_)));
  }

  // Calls fn with each new value, from now on.
  Subscription watch(Listener fn) {
    auto entry = std::make_shared<Entry>(Entry{std::move(fn), true});
    listeners_.push_back(entry);
    watcherAdded();
    QPointer<CellBase> self(this);
    return Subscription([self, this, entry]() {
      entry->alive = false;
      if (!self) return;
      // While watchers are being told, the list stays as it is; it is swept after.
      if (notifying_ > 0)
        swept_ = true;
      else
        std::erase(listeners_, entry);
      watcherRemoved();
    });
  }

  // Calls fn with the selected part of each new value, only when that part changed.
  template <class Select>
  Subscription select(Select sel, std::function<void(const std::invoke_result_t<Select, const T&>&)> fn) {
    using S = std::invoke_result_t<Select, const T&>;
    auto last = std::make_shared<S>(sel(value_));
    return watch([sel = std::move(sel), fn = std::move(fn), last](const T& v) {
      S now = sel(v);
      if (sameValue(*last, now)) return;
      *last = now;
      fn(*last);
    });
  }

 private:
  struct Entry {
    Listener fn;
    bool alive;
  };
  void notify() {
    // Watchers may subscribe or leave while being told: those who were watching when
    // the value changed are told, in order, unless they left meanwhile; those who
    // leave stay in the list until the outermost telling ends, so it is walked by
    // place without copying it (or counting references) for every change.
    const T current = value_;
    const std::size_t told = listeners_.size();
    {
      const Telling telling(*this);
      for (std::size_t i = 0; i < told; ++i) {
        Entry* e = listeners_[i].get();
        if (e->alive) e->fn(current);
      }
    }
    emit changed();
  }
  // Counts a telling in progress; the last to end (also by an exception) sweeps.
  struct Telling {
    explicit Telling(Cell& c) : cell(c) { ++cell.notifying_; }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;
    ~Telling() {
      if (--cell.notifying_ > 0 || !cell.swept_) return;
      cell.swept_ = false;
      std::erase_if(cell.listeners_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
    }
    Cell& cell;
  };
  T value_;
  std::vector<std::shared_ptr<Entry>> listeners_;
  int notifying_ = 0;
  bool swept_ = false;
};

// The outcome of an asynchronous cell: loading, data or an error.
template <class T>
struct AsyncValue {
  enum class Kind { loading, data, error };
  Kind kind = Kind::loading;
  std::optional<T> value;  // the data, also kept while a reload is loading
  QString error;

  static AsyncValue loading(std::optional<T> previous = std::nullopt) {
    return AsyncValue{Kind::loading, std::move(previous), QString()};
  }
  static AsyncValue data(T v) { return AsyncValue{Kind::data, std::move(v), QString()}; }
  static AsyncValue failure(QString e, std::optional<T> previous = std::nullopt) {
    return AsyncValue{Kind::error, std::move(previous), std::move(e)};
  }
  bool isLoading() const { return kind == Kind::loading; }
  bool hasData() const { return kind == Kind::data; }
  bool hasError() const { return kind == Kind::error; }
  friend bool operator==(const AsyncValue& a, const AsyncValue& b) {
    if (a.kind != b.kind || a.error != b.error) return false;
    if constexpr (std::equality_comparable<T>)
      return a.value == b.value;
    else
      return false;
  }
};

}  // namespace qor::state
