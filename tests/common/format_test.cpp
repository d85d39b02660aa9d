// Numbers, times and collections as the views show and use them.

#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <limits>
#include <map>
#include <set>

#include "base/clock.h"
#include "common/json_ext.h"
#include "common/list_ext.h"
#include "common/num_ext.h"
#include "common/theme_ext.h"
#include "common/time_ext.h"

namespace qor {
namespace {

// The short unit carries its own leading space, the long one does not. show() only joins value and
// unit, which gives "3 KB" but "1.5KB".
struct TrafficCase {
  double bytes;
  const char* shortValue;
  const char* shortUnit;
  const char* longValue;
  const char* longUnit;
};

// The value is divided by 1024 while it is at least 1024, up to TB. The short form then rounds to
// a whole number and the long form to one decimal: 1.75 TB shows as "2" and "1.8". 1023.96 KB is
// still below 1024 and stays in KB, although rounding then turns it into "1024".
TEST(Traffic, ShortAndLongFormsDivideAtMostFourTimes) {
  const double KB = 1024;
  const TrafficCase cases[] = {
      {0, "0", " B", "0", "B"},
      {1023, "1023", " B", "1023", "B"},
      {3072, "3", " KB", "3", "KB"},
      {1.5 * KB, "2", " KB", "1.5", "KB"},  // half rounds up in the short form
      {2.5, "3", " B", "2.5", "B"},
      {2.0 * KB * KB, "2", " MB", "2", "MB"},             // "2.0" loses zero and point
      {300.0 * KB * KB * KB, "300", " GB", "300", "GB"},  // only the zero after the point goes
      {1.75 * KB * KB * KB * KB, "2", " TB", "1.8", "TB"},
      {2048.0 * KB * KB * KB * KB, "2048", " TB", "2048", "TB"},  // no sixth unit
      {1023.96 * KB, "1024", " KB", "1024", "KB"},                // rounding after the last division
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(NumExt::shortTraffic(c.bytes), (TrafficShow{c.shortValue, c.shortUnit}));
    EXPECT_EQ(NumExt::traffic(c.bytes), (TrafficShow{c.longValue, c.longUnit}));
  }
  EXPECT_EQ(NumExt::traffic(1.5 * KB).show(), "1.5KB");
  EXPECT_EQ(NumExt::shortTraffic(3 * KB).show(), "3 KB");
}

TEST(Sizes, FollowTheTextScale) {
  struct Case {
    double scale, ap100, mAp100, oneRow, twoRows;
  };
  const Case cases[] = {
      {1.0, 100, 100, 80, 80 + 14 + 80},
      {1.4, 120, 100, 96, 96 * 2 + 14},  // mAp never grows
      {0.8, 90, 90, 72, 72 * 2 + 12.6},  // both shrink
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    NumExt::setTextScaleFactor(c.scale);
    EXPECT_DOUBLE_EQ(NumExt::ap(100), c.ap100);
    EXPECT_DOUBLE_EQ(NumExt::mAp(100), c.mAp100);
    EXPECT_DOUBLE_EQ(getWidgetHeight(1), c.oneRow);
    // The shrunken gap of 12.6 has no exact binary form, so the sum is compared with a tolerance.
    EXPECT_NEAR(getWidgetHeight(2), c.twoRows, 1e-9);
    EXPECT_EQ(getWidgetHeight(0), 0);
  }
  // The scale is shared by the whole process. Leaving 0.8 in place would change sizes in later
  // tests.
  NumExt::setTextScaleFactor(1.0);
}

// The magnitude decides the unit. Below 100'000'000'000 the number is taken as seconds and
// multiplied by 1000, from there on it is already milliseconds. So 99'999'999'999 gains three
// zeros while the next number stays as it is, and negative times follow the same rule.
TEST(UnixTime, SecondsAndMillisecondsAtTheThreshold) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, 0},
      {1'700'000'000, 1'700'000'000'000},
      {99'999'999'999, 99'999'999'999'000},
      {100'000'000'000, 100'000'000'000},
      {-99'999'999'999, -99'999'999'999'000},
      {-100'000'000'000, -100'000'000'000},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(unixEpochToMillis(in), out) << in;
}

TEST(UnixTime, DateTimeIsLocalAndClamped) {
  const auto dt = dateTimeFromUnixEpoch(1'700'000'000);
  EXPECT_EQ(dt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(dt.toMSecsSinceEpoch(), 1'700'000'000'000);
  EXPECT_EQ(dateTimeFromUnixEpoch(1'700'000'000'123).toMSecsSinceEpoch(), 1'700'000'000'123);
  // Both extremes lie past the threshold, so they count as milliseconds and are then clamped to
  // 8.64e15, which is 100 million days on either side of the epoch.
  EXPECT_EQ(dateTimeFromUnixEpoch(std::numeric_limits<std::int64_t>::max()).toMSecsSinceEpoch(), 8'640'000'000'000'000);
  EXPECT_EQ(dateTimeFromUnixEpoch(std::numeric_limits<std::int64_t>::min()).toMSecsSinceEpoch(),
            -8'640'000'000'000'000);
}

TEST(DateTimeText, AgeAtEachThreshold) {
  // Several ages lie one millisecond from a threshold, so the test works on a virtual clock and
  // not on real time.
  ScopedVirtualClock clock;
  const std::int64_t s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
  // A month counts as 30 days and a year as 365, and each quotient is cut down. 364 days give 364
  // / 30 = 12 months, and one millisecond short of three years is still 2 years. The unit stays
  // plural even for 1.
  const std::pair<std::int64_t, const char*> cases[] = {
      {-5 * m, "Just now"},  // a time in the future
      {0, "Just now"},          {59 * s, "Just now"},       {m, "1 minutes ago"},     {h - 1, "59 minutes ago"},
      {h, "1 hours ago"},       {d - 1, "23 hours ago"},    {d, "1 days ago"},        {29 * d + 23 * h, "29 days ago"},
      {30 * d, "1 months ago"}, {364 * d, "12 months ago"}, {365 * d, "1 years ago"}, {3 * 365 * d - 1, "2 years ago"},
  };
  for (const auto& [age, text] : cases) {
    const auto then = QDateTime::fromMSecsSinceEpoch(clock->nowMillis() - age);
    EXPECT_EQ(DateTimeExtension::lastUpdateTimeDesc(then), text) << age;
  }
}

TEST(DateTimeText, ShowFullIsTheFirstNineteenCharacters) {
  // The 345 milliseconds must not appear in the text, and single digits are padded with zeros.
  const QDateTime dt(QDate(2024, 3, 7), QTime(9, 5, 2, 345), Qt::LocalTime);
  EXPECT_EQ(DateTimeExtension::showFull(dt), "2024-03-07 09:05:02");
  const QDateTime late(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::LocalTime);
  EXPECT_EQ(DateTimeExtension::showFull(late), "1999-12-31 23:59:59");
}

// Negative durations show as zero and parts of a second are cut, not rounded. The day prefix
// appears from exactly 24 hours on, and the hours then start again at 00.
TEST(DateTimeText, DurationBelowAndAboveOneDay) {
  const std::int64_t s = 1000, h = 3600 * s, d = 24 * h;
  const std::pair<std::int64_t, const char*> cases[] = {
      {-1, "00:00:00"},
      {0, "00:00:00"},
      {999, "00:00:00"},
      {h + 2 * 60 * s + 3 * s, "01:02:03"},
      {d - s, "23:59:59"},
      {d, "1d 00:00:00"},
      {12 * d + 5 * h + 7 * s, "12d 05:00:07"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(Utils::getTimeText(ms), text) << ms;
}

// A bound of 0 means no limit, it does not empty the list. A bound at or above the size changes
// nothing.
TEST(Lists, TruncateKeepsTheLastEntries) {
  struct Case {
    std::vector<int> list;
    std::size_t bound;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, 0, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, 2, {3, 4}},
      {{1, 2, 3, 4}, 4, {1, 2, 3, 4}},
      {{1, 2}, 5, {1, 2}},
      {{}, 1, {}},
  };
  // Each case is copied because truncate changes the list in place and the cases are const.
  for (auto c : cases) {
    ListExt::truncate(c.list, c.bound);
    EXPECT_EQ(c.list, c.expected) << c.bound;
  }
}

// The target index counts in the list after the element has been taken out. Moving 0 to 3 leaves
// b, c, d and inserts a at index 3, behind d, so callers must not subtract one for a forward move.
TEST(Lists, CopyAndReorderLeavesTheOriginal) {
  const std::vector<char> list = {'a', 'b', 'c', 'd'};
  struct Case {
    std::size_t from, to;
    std::vector<char> expected;
  };
  const Case cases[] = {
      {0, 3, {'b', 'c', 'd', 'a'}},
      {3, 0, {'d', 'a', 'b', 'c'}},
      {1, 2, {'a', 'c', 'b', 'd'}},
      {2, 2, {'a', 'b', 'c', 'd'}},
  };
  for (const auto& c : cases) EXPECT_EQ(ListExt::copyAndReorder(list, c.from, c.to), c.expected) << c.from;
  EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c', 'd'}));
}

// Without a given size a batch holds 50 entries, so 120 split into 50, 50 and 20. An empty list
// gives no batch at all, and exactly 50 entries give one batch with no empty one after it.
TEST(Lists, BatchesOfFifty) {
  std::vector<int> list(120);
  for (int i = 0; i < 120; ++i) list[std::size_t(i)] = i;
  const auto batches = ListExt::batch(list);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 50u);
  EXPECT_EQ(batches[1].front(), 50);
  EXPECT_EQ(batches[2], std::vector<int>(list.begin() + 100, list.end()));
  EXPECT_TRUE(ListExt::batch(std::vector<int>{}).empty());
  EXPECT_EQ(ListExt::batch(std::vector<int>(50)).size(), 1u);
}

TEST(Collections, SetToggleAndCachedMapValue) {
  std::set<QString> set = {"a"};
  SetExt::addOrRemove(set, QString("a"));
  SetExt::addOrRemove(set, QString("b"));
  EXPECT_EQ(set, (std::set<QString>{"b"}));

  int built = 0;
  std::map<QString, std::optional<int>> cache = {{"held", 1}, {"empty", std::nullopt}};
  // Each call returns ten times the number of calls so far, so the result tells which build
  // produced it. "held" never calls it, "empty" gets 10, "new" gets 20 and then keeps it.
  const auto build = [&] { return std::optional<int>(++built * 10); };
  EXPECT_EQ(MapExt::updateCacheValue(cache, QString("held"), build), 1);
  EXPECT_EQ(MapExt::updateCacheValue(cache, QString("empty"), build), 10);  // an entry without a value is built
  EXPECT_EQ(MapExt::updateCacheValue(cache, QString("new"), build), 20);
  EXPECT_EQ(MapExt::updateCacheValue(cache, QString("new"), build), 20);
  EXPECT_EQ(built, 2);
}

TEST(Collections, NormalizeStringKeyMap) {
  const Json nested = Json::parse(R"({"a": {"b": [1, {"c": null}, [{"d": true}]]}, "e": "x"})");
  EXPECT_EQ(normalizeStringKeyMap(nested), nested);
  EXPECT_EQ(normalizeStringKeyMap(nested).dump(), nested.dump());  // order kept
  // Valid JSON that is no map gives an empty map, not an error.
  for (const auto* notAMap : {"[1, 2]", "\"text\"", "3", "null", "true"}) {
    EXPECT_EQ(normalizeStringKeyMap(Json::parse(notAMap)), Json::object()) << notAMap;
  }
}

// Maps inside maps around a number, `levels` deep.
std::string nestedMaps(int levels) {
  // Two levels give {"a":{"a":1}}. The text is built in a loop, so the helper itself needs no
  // recursion for 100000 levels.
  std::string s;
  for (int i = 0; i < levels; ++i) s += "{\"a\":";
  s += "1";
  s.append(std::size_t(levels), '}');
  return s;
}

// The limit is inclusive: kMaxJsonDepth levels pass and one more is refused. Each entry point
// refuses in its own way: the depth checks return false, parseOutsideJson returns a discarded
// value and normalizeStringKeyMap throws.
TEST(Collections, NestingPastTheLimitIsRefusedBeforeAnythingWalksIt) {
  const struct {
    int levels;
    bool within;
  } cases[] = {{1, true}, {kMaxJsonDepth, true}, {kMaxJsonDepth + 1, false}, {100000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string text = nestedMaps(c.levels);
    EXPECT_EQ(jsonTextDepthWithin(text), c.within);
    EXPECT_EQ(parseOutsideJson(text).is_discarded(), !c.within);
    const Json value = Json::parse(text);  // the parser itself keeps no call per level
    EXPECT_EQ(jsonDepthWithin(value), c.within);
    if (c.within) {
      EXPECT_NO_THROW(normalizeStringKeyMap(value));
    } else {
      EXPECT_THROW(normalizeStringKeyMap(value), JsonReadError);
    }
  }
  // Lists nest as maps do; brackets inside texts, after an escaped quote too, do not.
  const std::string lists = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  EXPECT_TRUE(parseOutsideJson(lists).is_discarded());
  // The text value starts with an escaped quote followed by 1000 open brackets. A depth scan that
  // took the escaped quote for the end of the text would count those brackets as nesting.
  const std::string quoted = "{\"a\": \"\\\"" + std::string(1000, '[') + "\"}";
  ASSERT_FALSE(parseOutsideJson(quoted).is_discarded());
  // One quote and 1000 brackets make 1001 characters.
  EXPECT_EQ(parseOutsideJson(quoted)["a"].get<std::string>().size(), 1001u);
}

TEST(Theme, FactoryTheme) {
  enum class Variant { tonalSpot, content };
  // The defaults form the factory theme, and each variation below changes a single field. A
  // missing primaryColor still counts as factory, while any other order or number of primaryColors
  // does not.
  struct Theme {
    std::optional<qint64> primaryColor = 0xFF1976D2;
    std::vector<qint64> primaryColors{0xFF795548, 0xFFD8C0C3, 0xFFFFFF00, 0xFFBBC9CC,
                                      0xFFABD397, 0xFF1976D2, 0xFF665390};
    Variant schemeVariant = Variant::content;
  };
  EXPECT_TRUE(isFactoryTheme(Theme{}));
  Theme noSeed;
  noSeed.primaryColor.reset();
  EXPECT_TRUE(isFactoryTheme(noSeed));
  Theme otherSeed;
  otherSeed.primaryColor = 0xFF000000;
  EXPECT_FALSE(isFactoryTheme(otherSeed));
  Theme swapped;
  std::swap(swapped.primaryColors[0], swapped.primaryColors[1]);
  EXPECT_FALSE(isFactoryTheme(swapped));
  Theme shorter;
  shorter.primaryColors.pop_back();
  EXPECT_FALSE(isFactoryTheme(shorter));
  Theme variant;
  variant.schemeVariant = Variant::tonalSpot;
  EXPECT_FALSE(isFactoryTheme(variant));
}

}  // namespace
}  // namespace qor
