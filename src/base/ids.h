#pragma once
// Order keys and ids shared by the models and the database.
//
// Indexing: fractional order keys over a base-62 digit set, so an item of a
// user-ordered list moves by rewriting its own key. Keys compare as plain texts
// by code unit (SQLite's default collation).
// Snowflake: 64-bit ids that grow with time: 42 bits of milliseconds since
// 2024-01-01T00:00:00Z, 10 bits of worker id (always 1), 12 bits of sequence.

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>

namespace qor {

// Raised by Indexing with the key(s) at fault in the message.
class OrderKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Indexing {
 public:
  static Indexing& instance();

  // A key strictly between a and b (none = open end). None only when no integer
  // above a exists and b is given.
  std::optional<QString> generateKeyBetween(const std::optional<QString>& a, const std::optional<QString>& b) const;
  // n ascending keys for a list with both ends open: a0, a1, ...
  std::vector<QString> generateNKeysBetween(int n) const;

 private:
  Indexing() = default;
};

inline Indexing& indexing() { return Indexing::instance(); }

class Snowflake {
 public:
  static constexpr std::int64_t kEpochMillis = 1704067200000LL;
  static constexpr std::int64_t kWorkerId = 1;

  // The one process-wide generator. Every thread shares it, so two ids never
  // collide even when a background worker mints ids too.
  static Snowflake& instance();

  // The next id; fails when the clock went backwards and leaves the state as it was.
  std::int64_t id();
  static std::int64_t buildId(std::optional<std::int64_t> id) { return id ? *id : instance().id(); }

  // Forgets the last millisecond (tests that install a fresh clock).
  void resetForTests();

 private:
  Snowflake() = default;
  std::mutex mutex_;
  std::int64_t lastMillis_ = -1;
  std::int64_t sequence_ = 0;
};

inline Snowflake& snowflake() { return Snowflake::instance(); }

}  // namespace qor
