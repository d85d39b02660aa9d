#pragma once
// FixedList keeps the newest entries of a stream and drops the oldest beyond a
// bound (0 = no bound). Result is a small typed outcome: data, kind, message.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include <QString>

#include "base/record.h"
#include "base/enums.h"
#include "common/list_ext.h"

namespace qor {

namespace detail {
// Streams are told apart by a number of their own, never reused in a process.
inline std::uint64_t newFixedListStream() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

// Copies share their entries: a list is a window (first, count) onto a buffer the
// copies hold together, and adding to the list that holds the buffer's newest entry
// writes in place behind every other window. A buffer's room is reserved when it is
// made and never grows, so an entry never moves while any list can see it; when it is
// full the kept entries move to a new buffer with room for as many again (for a
// bounded list, twice its bound), so adding costs O(1) amortised. Adding to a list
// that does not hold the newest entry (another copy added first) copies its entries
// to a buffer of its own.
//
// A buffer that went on into a new one is kept by the new one until that one goes on
// in turn: its entries are freed by the list that adds, when it moves on again, and
// not by a reader that held a snapshot on it and lets go of it after the list moved
// on once. So a page that follows the list frees no entries it did not drop itself
// (at the cost of keeping one more bound of dropped entries alive for a while).
//
// Each entry has a serial in its stream, kept through moves to a new buffer, so that a
// reader holding an older copy can tell what a newer one dropped and added without
// comparing entries (since()). A list made from entries, a cleared one and one that
// went its own way start a new stream. Lists are not shared between threads: a reader
// on another thread takes list().
template <class T>
class FixedList {
 public:
  explicit FixedList(int maxLength, std::vector<T> list = {}) : maxLength_(maxLength) {
    if (maxLength < 0) throw std::invalid_argument("FixedList maxLength must not be negative");
    ListExt::truncate(list, std::size_t(maxLength_));
    if (list.empty()) return;
    count_ = list.size();
    buffer_ = newBuffer(roomFor(count_), detail::newFixedListStream(), 0);
    buffer_->items.insert(buffer_->items.end(), std::make_move_iterator(list.begin()),
                          std::make_move_iterator(list.end()));
  }

  void add(T entry) {
    if (!holdsNewest() || buffer_->items.size() == buffer_->items.capacity()) moveToNewBuffer();
    buffer_->items.push_back(std::move(entry));
    ++count_;
    if (maxLength_ > 0 && count_ > std::size_t(maxLength_)) {
      ++first_;
      --count_;
    }
  }
  void clear() {
    buffer_.reset();
    first_ = count_ = 0;
  }
  // A new list with the same bound and the same entries (shared, not copied);
  // changing it leaves this one as it is.
  FixedList copyWith() const { return *this; }

  int maxLength() const { return maxLength_; }
  // A copy, oldest first.
  std::vector<T> list() const { return std::vector<T>(entries().begin(), entries().end()); }
  // The entries in place, oldest first; they stay where they are while this list
  // lives unchanged.
  std::span<const T> entries() const {
    return buffer_ ? std::span<const T>(buffer_->items.data() + first_, count_) : std::span<const T>();
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](std::size_t index) const {
    if (index >= count_) throw std::out_of_range("FixedList index out of range");
    return buffer_->items[first_ + index];
  }

  // How this list follows from an older one: how many of the older list's entries it
  // dropped at the front, and how many it added at the end. None when it does not
  // follow from it (cleared, made anew, or gone its own way since); every entry counts
  // as added to an empty list.
  struct Step {
    std::size_t dropped = 0;
    std::size_t added = 0;
    friend bool operator==(const Step&, const Step&) = default;
  };
  std::optional<Step> since(const FixedList& older) const {
    if (older.empty()) return Step{0, count_};
    if (empty() || buffer_->stream != older.buffer_->stream) return std::nullopt;
    const std::uint64_t from = serialOfFirst(), end = from + count_;
    const std::uint64_t olderFrom = older.serialOfFirst(), olderEnd = olderFrom + older.count_;
    if (from < olderFrom || end < olderEnd) return std::nullopt;
    return Step{std::size_t(std::min(from, olderEnd) - olderFrom), std::size_t(end - std::max(from, olderEnd))};
  }

 private:
  struct Buffer {
    std::vector<T> items;  // reserved once: never reallocated
    std::uint64_t stream = 0;
    std::uint64_t serialOfItem0 = 0;
    // Its newest entry went on in another buffer: adding to a list on it starts anew.
    bool movedOn = false;
    // The buffer this one went on from, kept until this one goes on in turn.
    std::shared_ptr<Buffer> previous;
  };

  static std::shared_ptr<Buffer> newBuffer(std::size_t room, std::uint64_t stream, std::uint64_t serial) {
    auto b = std::make_shared<Buffer>();
    b->items.reserve(room);
    b->stream = stream;
    b->serialOfItem0 = serial;
    return b;
  }
  // Room for n entries and as many again, up to twice the bound.
  std::size_t roomFor(std::size_t n) const {
    const std::size_t room = std::max<std::size_t>(16, 2 * n);
    return maxLength_ > 0 ? std::min(room, 2 * std::size_t(maxLength_)) : room;
  }
  bool holdsNewest() const { return buffer_ && !buffer_->movedOn && first_ + count_ == buffer_->items.size(); }
  std::uint64_t serialOfFirst() const { return buffer_->serialOfItem0 + first_; }

  // The entries that outlive one more add, into a buffer of this list's own: the same
  // stream when this list held the full buffer's newest entry, a new one otherwise.
  void moveToNewBuffer() {
    std::size_t keep = count_;
    if (maxLength_ > 0 && keep >= std::size_t(maxLength_)) keep = std::size_t(maxLength_) - 1;
    const std::size_t from = first_ + count_ - keep;
    const bool goesOn = holdsNewest();
    auto next = goesOn ? newBuffer(roomFor(keep + 1), buffer_->stream, buffer_->serialOfItem0 + from)
                       : newBuffer(roomFor(keep + 1), detail::newFixedListStream(), 0);
    if (buffer_) {
      next->items.insert(next->items.end(), buffer_->items.begin() + std::ptrdiff_t(from),
                         buffer_->items.begin() + std::ptrdiff_t(from + keep));
      if (goesOn) {
        buffer_->movedOn = true;
        buffer_->previous.reset();  // the one before it goes, unless a reader still holds it
        next->previous = buffer_;
      }
    }
    buffer_ = std::move(next);
    first_ = 0;
    count_ = keep;
  }

  int maxLength_;
  std::shared_ptr<Buffer> buffer_;  // none while empty since made or cleared
  std::size_t first_ = 0;
  std::size_t count_ = 0;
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
