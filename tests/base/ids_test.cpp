/*
 * Checks two makers of identifiers: order keys, texts that sort between their neighbours, and
 * snowflake numbers, built from the time and a sequence. The key tests pass the neighbours in and
 * compare the key or the error message. The snowflake tests share one generator that remembers its
 * last time and sequence, so each test puts a clock of its own in place and resets the generator
 * before and after.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/ids.h"

namespace qor {
namespace {

// Null stands for an open end: no neighbour on that side.
std::optional<QString> key(const char* s) { return s ? std::optional<QString>(QString::fromLatin1(s)) : std::nullopt; }

// The first letter tells how many digits make the whole part: a and Z take one, b takes two, so az
// is followed by b00. Digits run 0-9, A-Z, a-z; between a0 and a1 the middle of the 62 digits, V,
// is appended.
TEST(Indexing, KeysBetween) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "a0"}, {"a0", nullptr, "a1"},  {nullptr, "a0", "Zz"}, {nullptr, "Zz", "Zy"},
      {"a0", "a1", "a0V"},      {"a0", "a0V", "a0G"},   {"a0V", "a1", "a0l"},  {"Zz", "a0", "ZzV"},
      {"az", nullptr, "b00"},   {nullptr, "b00", "az"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "null") + " .. " + (c.b ? c.b : "null"));
    EXPECT_EQ(indexing().generateKeyBetween(key(c.a), key(c.b)), key(c.expected));
  }
}

TEST(Indexing, NKeys) {
  EXPECT_TRUE(indexing().generateNKeysBetween(0).empty());
  EXPECT_EQ(indexing().generateNKeysBetween(1), std::vector<QString>{"a0"});
  EXPECT_EQ(indexing().generateNKeysBetween(3), (std::vector<QString>{"a0", "a1", "a2"}));
  const auto keys = indexing().generateNKeysBetween(64);
  EXPECT_EQ(keys[60], "ay");
  EXPECT_EQ(keys[61], "az");
  EXPECT_EQ(keys[62], "b00");
  EXPECT_EQ(keys[63], "b01");
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(Indexing, ErrorMessages) {
  struct Case {
    const char* a;
    const char* b;
    const char* message;
  } cases[] = {
      {"a0", "a0", "Second order key must be greater than the first: a0, a0"},
      {"a1", "a0", "Second order key must be greater than the first: a1, a0"},
      {"a00", nullptr, "Invalid order key: a00"},
      {"b0", nullptr, "Invalid order key: b0"},
      {"a", nullptr, "Invalid order key: a"},
      {"{0", nullptr, "Invalid order key head: {"},
      {"A00000000000000000000000000", nullptr, "Invalid order key: A00000000000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      // With b open, a alone is at fault: a00 has a trailing zero after its whole part, b0 lacks a
      // digit.
      indexing().generateKeyBetween(key(c.a), key(c.b));
      ADD_FAILURE() << "should fail";
    } catch (const OrderKeyError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

class SnowflakeTest : public ::testing::Test {
 protected:
  // 2024-01-01T00:00:00Z
  ScopedVirtualClock clock{1704067200000LL * 1000};
  void SetUp() override { snowflake().resetForTests(); }
  void TearDown() override { snowflake().resetForTests(); }
};

TEST_F(SnowflakeTest, LayoutAndSequence) {
  // At 0 ms the id is 4096, or 1 << 12: the low 12 bits count from 0 and the bits from 22 up hold
  // milliseconds. One millisecond later it is (1 << 22) + 4096 = 4198400, the count back at 0.
  EXPECT_EQ(snowflake().id(), 4096);
  EXPECT_EQ(snowflake().id(), 4097);
  clock->advance(1);
  EXPECT_EQ(snowflake().id(), 4198400);
  EXPECT_EQ(Snowflake::buildId(42), 42);
  EXPECT_EQ(snowflake().id(), 4198401);  // buildId of a present id used no sequence number
}

TEST_F(SnowflakeTest, ClockGoingBackFailsAndKeepsState) {
  clock->setNowMicros((1704067200000LL + 10) * 1000);
  const auto first = snowflake().id();
  clock->setNowMicros((1704067200000LL + 5) * 1000);
  try {
    snowflake().id();
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Clock moved backwards. Refusing to generate id for 5 milliseconds");
  }
  clock->setNowMicros((1704067200000LL + 10) * 1000);
  // The failed call used no number and left the last time alone.
  EXPECT_EQ(snowflake().id(), first + 1);
}

// A clock that moves one millisecond on every 5000th read, so a spin ends.
class CreepingClock : public Clock {
 public:
  std::int64_t nowMicros() const override {
    if (++reads_ % 5000 == 0) micros_ += 1000;
    return micros_;
  }
  std::int64_t elapsedMillis() const override { return 0; }
  TimerId schedule(std::int64_t, std::function<void()>) override { return 0; }
  void cancel(TimerId) override {}
  mutable std::int64_t micros_ = 1704067200000LL * 1000;
  mutable std::int64_t reads_ = 0;
};

TEST(Snowflake, SpinsToTheNextMillisecondWhenTheSequenceIsUsedUp) {
  CreepingClock c;
  Clock::install(&c);
  snowflake().resetForTests();
  std::int64_t last = 0;
  // 4096 ids use up the 12-bit count within one millisecond, in fewer than 5000 clock reads. The
  // next id has to wait until further reads push the clock on.
  for (int i = 0; i < 4096; ++i) last = snowflake().id();
  EXPECT_EQ(last & 4095, 4095);
  EXPECT_EQ(last >> 22, 0);
  const auto next = snowflake().id();
  EXPECT_EQ(next & 4095, 0);
  EXPECT_GT(next >> 22, 0);
  // Must run before c goes out of scope, as the clock was installed by its address.
  Clock::install(nullptr);
  snowflake().resetForTests();
}

}  // namespace
}  // namespace qor
