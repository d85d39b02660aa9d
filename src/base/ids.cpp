/*
 * Makes text keys that sort between two neighbours, and number ids from the clock. An order key is
 * an integer part, whose first character fixes its length, and an optional base-62 fraction.
 * generateKeyBetween validates its ends, then uses a whole integer where one fits and otherwise
 * has midpoint find a fraction. Indexing keeps no state; Snowflake guards its last millisecond and
 * sequence with a mutex.
 */
#include "base/ids.h"

#include <stdexcept>

#include "base/clock.h"

namespace qor {

namespace {

// Ascending by character code, so plain text comparison agrees with digit order; digitValue must
// match it.
constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kBase = 62;
// Head A asks for 'Z' - 'A' + 2 = 27 characters, hence 26 zeros. Refused as a whole key because
// nothing sorts below it, but valid with a fraction.
const std::string kSmallestInteger = "A" + std::string(26, '0');

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

[[noreturn]] void fail(const std::string& msg) { throw OrderKeyError(msg); }

// The length counts the head: a and Z give 2, b and Y give 3.
int integerLength(char head) {
  if (head >= 'a' && head <= 'z') return head - 'a' + 2;
  if (head >= 'A' && head <= 'Z') return 'Z' - head + 2;
  fail("Invalid order key head: " + std::string(1, head));
}

std::string integerPart(const std::string& key) {
  if (key.empty()) fail("Invalid order key: " + key);
  const int len = integerLength(key[0]);
  if (len > int(key.size())) fail("Invalid order key: " + key);
  return key.substr(0, std::size_t(len));
}

void validateOrderKey(const std::string& key) {
  if (key == kSmallestInteger) fail("Invalid order key: " + key);
  const std::string i = integerPart(key);
  const std::string f = key.substr(i.size());
  // No key fits between "a0V" and "a0V0", so a fraction may not end in 0.
  if (!f.empty() && f.back() == '0') fail("Invalid order key: " + key);
}

void validateInteger(const std::string& x) {
  if (x.empty() || int(x.size()) != integerLength(x[0])) fail("Invalid integer part of order key: " + x);
}

// A carry out of the digits moves the head and adjusts the length: "az" gives "b00", "Yzz" gives
// "Z0" and "Zz" gives "a0". None when the largest integer is passed.
std::optional<std::string> incrementInteger(const std::string& x) {
  validateInteger(x);
  char head = x[0];
  std::string digs = x.substr(1);
  bool carry = true;
  for (int i = int(digs.size()) - 1; carry && i >= 0; --i) {
    const int d = digitValue(digs[std::size_t(i)]) + 1;
    if (d == kBase) {
      digs[std::size_t(i)] = '0';
    } else {
      digs[std::size_t(i)] = kDigits[d];
      carry = false;
    }
  }
  if (!carry) return std::string(1, head) + digs;
  if (head == 'Z') return std::string("a0");
  if (head == 'z') return std::nullopt;
  const char h = char(head + 1);
  if (h > 'a')
    digs.push_back('0');
  else
    digs.pop_back();
  return std::string(1, h) + digs;
}

// The mirror of incrementInteger: "b00" gives "az", "Z0" gives "Yzz" and "a0" gives "Zz".
std::optional<std::string> decrementInteger(const std::string& x) {
  validateInteger(x);
  char head = x[0];
  std::string digs = x.substr(1);
  bool borrow = true;
  for (int i = int(digs.size()) - 1; borrow && i >= 0; --i) {
    const int d = digitValue(digs[std::size_t(i)]) - 1;
    if (d == -1) {
      digs[std::size_t(i)] = 'z';
    } else {
      digs[std::size_t(i)] = kDigits[d];
      borrow = false;
    }
  }
  if (!borrow) return std::string(1, head) + digs;
  if (head == 'a') return std::string("Zz");
  if (head == 'A') return std::nullopt;
  const char h = char(head - 1);
  if (h < 'Z')
    digs.push_back('z');
  else
    digs.pop_back();
  return std::string(1, h) + digs;
}

// Finds a fraction strictly between a and b; an absent b is the open upper end. A shared prefix,
// with a's missing digits read as 0, is kept and the remainder solved by recursion.
std::string midpoint(const std::string& a, const std::optional<std::string>& b) {
  if (b && !(a < *b)) fail("Second order key must be greater than the first: " + a + ", " + *b);
  if ((!a.empty() && a.back() == '0') || (b && !b->empty() && b->back() == '0'))
    fail("Trailing zeros are not allowed: " + a + ", " + (b ? *b : std::string("null")));
  if (b) {
    std::size_t n = 0;
    while (n < b->size() && (n < a.size() ? a[n] : '0') == (*b)[n]) ++n;
    if (n > 0) {
      const std::string restA = n < a.size() ? a.substr(n) : std::string();
      return b->substr(0, n) + midpoint(restA, b->substr(n));
    }
  }
  const int dA = a.empty() ? 0 : digitValue(a[0]);
  const int dB = (b && !b->empty()) ? digitValue((*b)[0]) : kBase;
  // Empty a and no b give (0 + 62 + 1) / 2 = 31, the digit V.
  if (dB - dA > 1) return std::string(1, kDigits[(dA + dB + 1) / 2]);
  // Adjacent first digits: "1" and "25" give "2", which already sorts below b.
  if (b && b->size() > 1) return b->substr(0, 1);
  // With no such room, a's digit stays and the rest grows: "1" and "2" give "1V".
  return std::string(1, kDigits[dA]) + midpoint(a.empty() ? std::string() : a.substr(1), std::nullopt);
}

}  // namespace

Indexing& Indexing::instance() {
  static Indexing i;
  return i;
}

std::optional<QString> Indexing::generateKeyBetween(const std::optional<QString>& qa,
                                                    const std::optional<QString>& qb) const {
  const std::optional<std::string> a = qa ? std::optional(qa->toStdString()) : std::nullopt;
  const std::optional<std::string> b = qb ? std::optional(qb->toStdString()) : std::nullopt;
  if (a) validateOrderKey(*a);
  if (b) validateOrderKey(*b);
  if (a && b && !(*a < *b)) fail("Second order key must be greater than the first: " + *a + ", " + *b);
  auto out = [](const std::optional<std::string>& s) -> std::optional<QString> {
    if (!s) return std::nullopt;
    return QString::fromStdString(*s);
  };
  if (!a && !b) return QStringLiteral("a0");
  if (!a) {
    const std::string ib = integerPart(*b);
    const std::string fb = b->substr(ib.size());
    if (ib == kSmallestInteger) return out(ib + midpoint("", fb));
    // b has a fraction, so its bare integer sorts below it: "a0V" gives "a0".
    if (ib < *b) return out(ib);
    return out(decrementInteger(ib));
  }
  const std::string ia = integerPart(*a);
  const std::string fa = a->substr(ia.size());
  if (!b) {
    auto i = incrementInteger(ia);
    return out(i ? *i : ia + midpoint(fa, std::nullopt));
  }
  const std::string ib = integerPart(*b);
  const std::string fb = b->substr(ib.size());
  if (ia == ib) return out(ia + midpoint(fa, fb));
  auto i = incrementInteger(ia);
  if (!i) return std::nullopt;
  if (*i < *b) return out(i);
  // The next integer would reach or pass b, so a's fraction grows: "a0" and "a1" give "a0V".
  return out(ia + midpoint(fa, std::nullopt));
}

std::vector<QString> Indexing::generateNKeysBetween(int n) const {
  std::vector<QString> keys;
  if (n < 1) return keys;
  std::string k = "a0";
  keys.push_back(QString::fromStdString(k));
  for (int i = 1; i < n; ++i) {
    validateOrderKey(k);
    const std::string ip = integerPart(k);
    auto next = incrementInteger(ip);
    k = next ? *next : ip + midpoint(k.substr(ip.size()), std::nullopt);
    keys.push_back(QString::fromStdString(k));
  }
  return keys;
}

Snowflake& Snowflake::instance() {
  static Snowflake s;
  return s;
}

std::int64_t Snowflake::id() {
  std::lock_guard lock(mutex_);
  std::int64_t ms = clock().nowMicros() / 1000;
  // Thrown before any member changes, so ids resume once the clock catches up.
  if (ms < lastMillis_) {
    throw std::invalid_argument("Clock moved backwards. Refusing to generate id for " +
                                std::to_string(lastMillis_ - ms) + " milliseconds");
  }
  if (ms == lastMillis_) {
    // The mask wraps 4095 to 0, which marks the millisecond as full.
    sequence_ = (sequence_ + 1) & 4095;
    if (sequence_ == 0) {
      // This millisecond's 4096 ids are used up: spin until the clock moves on.
      while (ms <= lastMillis_) ms = clock().nowMicros() / 1000;
    }
  } else {
    sequence_ = 0;
  }
  lastMillis_ = ms;
  // One millisecond after the epoch with sequence 0 gives 4194304 + 4096 = 4198400.
  return ((ms - kEpochMillis) << 22) | (kWorkerId << 12) | sequence_;
}

void Snowflake::resetForTests() {
  std::lock_guard lock(mutex_);
  lastMillis_ = -1;
  sequence_ = 0;
}

}  // namespace qor
