// The delay table: copies that share storage must still behave as separate values,
// the writes a watcher is told must be exactly those that happened, and the forms
// (text, JSON, hash) must not depend on how a table was built.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "models/delay_map.h"

namespace qor {
namespace {

using Write = std::pair<QString, QString>;

// Where a name stands in the listing of its URL's table, -1 when it is not there.
int placeOf(const DelayMap& m, const QString& url, const QString& name) {
  const UrlDelays* table = m.get(url);
  int place = 0;
  if (table)
    for (const auto& [stored, value] : *table) {
      if (stored == name) return place;
      ++place;
    }
  return -1;
}

// The writes a watcher would be told, or none when it must read everything again.
std::optional<std::vector<Write>> writes(const DelayMap& now, const DelayMap& before) {
  std::vector<Write> out;
  const bool known =
      now.forEachWriteSince(before, [&](const QString& url, int slot, const QString& name, std::optional<int> value) {
        EXPECT_EQ(value, now.delayOf(url, name));
        // The place told is the name's place in its table, which the table it was
        // written from gave it too (when it had the name).
        EXPECT_EQ(slot, placeOf(now, url, name));
        const int was = placeOf(before, url, name);
        if (was >= 0) {
          EXPECT_EQ(slot, was);
        }
        out.emplace_back(url, name);
      });
  if (!known) return std::nullopt;
  return out;
}

// What a table lists, in its order: "url name value" with -99 for no value.
QStringList listed(const DelayMap& m) {
  QStringList out;
  for (const auto& [url, perUrl] : m)
    for (const auto& [name, value] : perUrl) out << url + u' ' + name + u' ' + QString::number(value.value_or(-99));
  return out;
}

DelayMap sample() {
  DelayMap m;
  m.insert(u"u1"_qs, u"a"_qs, 30);
  m.insert(u"u1"_qs, u"b"_qs, 0);  // a test still running
  m.insert(u"u2"_qs, u"a"_qs, -1);
  return m;
}

TEST(DelayTable, AWriteOnACopyIsToldAsItselfAndLeavesTheOriginal) {
  struct Case {
    const char* what;
    std::function<void(DelayMap&)> write;
    bool equal;                              // to the original afterwards
    std::optional<std::vector<Write>> told;  // none: read everything again
    QStringList after;
  } cases[] = {
      {"the value a node has",
       [](DelayMap& m) { m.insert(u"u1"_qs, u"a"_qs, 30); },
       true,
       std::vector<Write>{},
       {u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}},
      {"a result for a node under test",
       [](DelayMap& m) { m.insert(u"u1"_qs, u"b"_qs, 45); },
       false,
       std::vector<Write>{{u"u1"_qs, u"b"_qs}},
       {u"u1 a 30"_qs, u"u1 b 45"_qs, u"u2 a -1"_qs}},
      {"a measured node back to testing",
       [](DelayMap& m) { m.insert(u"u1"_qs, u"a"_qs, 0); },
       false,
       std::vector<Write>{{u"u1"_qs, u"a"_qs}},
       {u"u1 a 0"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}},
      {"no value is a value",
       [](DelayMap& m) { m.insert(u"u1"_qs, u"a"_qs, std::nullopt); },
       false,
       std::vector<Write>{{u"u1"_qs, u"a"_qs}},
       {u"u1 a -99"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}},
      {"a new node goes last",
       [](DelayMap& m) { m.insert(u"u1"_qs, u"c"_qs, 7); },
       false,
       std::vector<Write>{{u"u1"_qs, u"c"_qs}},
       {u"u1 a 30"_qs, u"u1 b 0"_qs, u"u1 c 7"_qs, u"u2 a -1"_qs}},
      {"a new URL goes last",
       [](DelayMap& m) { m.insert(u"u3"_qs, u"a"_qs, 5); },
       false,
       std::vector<Write>{{u"u3"_qs, u"a"_qs}},
       {u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs, u"u3 a 5"_qs}},
      {"a name in two URLs: only the one written",
       [](DelayMap& m) { m.insert(u"u2"_qs, u"a"_qs, 12); },
       false,
       std::vector<Write>{{u"u2"_qs, u"a"_qs}},
       {u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a 12"_qs}},
      {"one write in each of two URLs",
       [](DelayMap& m) {
         m.insert(u"u1"_qs, u"a"_qs, 31);
         m.insert(u"u2"_qs, u"a"_qs, 12);
       },
       false,
       std::vector<Write>{{u"u1"_qs, u"a"_qs}, {u"u2"_qs, u"a"_qs}},
       {u"u1 a 31"_qs, u"u1 b 0"_qs, u"u2 a 12"_qs}},
      {"two writes in one URL cannot be told",
       [](DelayMap& m) {
         m.insert(u"u1"_qs, u"a"_qs, 31);
         m.insert(u"u1"_qs, u"b"_qs, 32);
       },
       false,
       std::nullopt,
       {u"u1 a 31"_qs, u"u1 b 32"_qs, u"u2 a -1"_qs}},
      {"a value written and written back is no change",
       [](DelayMap& m) {
         m.insert(u"u1"_qs, u"a"_qs, 31);
         m.insert(u"u1"_qs, u"a"_qs, 30);
       },
       true,
       std::nullopt,
       {u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}},
      {"a cleared table cannot be told", [](DelayMap& m) { m = DelayMap{}; }, false, std::nullopt, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const DelayMap original = sample();
    DelayMap copy = original;
    k.write(copy);
    EXPECT_EQ(copy == original, k.equal);
    EXPECT_EQ(original == copy, k.equal);
    EXPECT_EQ(writes(copy, original), k.told);
    EXPECT_EQ(listed(copy), k.after);
    EXPECT_EQ(listed(original), (QStringList{u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}));
  }
}

// Copies of one table share its index of names; each must still see only its own.
TEST(DelayTable, CopiesThatGrowApartKeepTheirOwnNames) {
  const DelayMap base = sample();
  DelayMap first = base;
  first.insert(u"u1"_qs, u"x"_qs, 1);
  first.insert(u"u1"_qs, u"b"_qs, 45);
  DelayMap second = base;  // older than `first` and written after it
  second.insert(u"u1"_qs, u"y"_qs, 2);
  second.insert(u"u1"_qs, u"x"_qs, 3);
  DelayMap third = first;
  third.insert(u"u1"_qs, u"z"_qs, 4);

  EXPECT_FALSE(base.get(u"u1"_qs)->contains(u"x"_qs));
  EXPECT_EQ(base.delayOf(u"u1"_qs, u"x"_qs), std::nullopt);
  EXPECT_EQ(listed(base), (QStringList{u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}));
  EXPECT_EQ(listed(first), (QStringList{u"u1 a 30"_qs, u"u1 b 45"_qs, u"u1 x 1"_qs, u"u2 a -1"_qs}));
  EXPECT_EQ(listed(second), (QStringList{u"u1 a 30"_qs, u"u1 b 0"_qs, u"u1 y 2"_qs, u"u1 x 3"_qs, u"u2 a -1"_qs}));
  EXPECT_EQ(listed(third), (QStringList{u"u1 a 30"_qs, u"u1 b 45"_qs, u"u1 x 1"_qs, u"u1 z 4"_qs, u"u2 a -1"_qs}));
  EXPECT_EQ(second.delayOf(u"u1"_qs, u"z"_qs), std::nullopt);
  EXPECT_EQ(first.delayOf(u"u1"_qs, u"y"_qs), std::nullopt);
  EXPECT_EQ(writes(third, first), (std::vector<Write>{{u"u1"_qs, u"z"_qs}}));
  EXPECT_EQ(writes(third, base), std::nullopt);
  // x stands at another place in `second` than in `first`, and is told at its own.
  DelayMap fourth = second;
  fourth.insert(u"u1"_qs, u"x"_qs, 5);
  EXPECT_EQ(writes(fourth, second), (std::vector<Write>{{u"u1"_qs, u"x"_qs}}));
  EXPECT_FALSE(first == second);
}

// Lists and forms keep the order of first storing; equality and the hash do not.
TEST(DelayTable, FormsKeepTheOrderOfFirstStoringWhileEqualityAndHashIgnoreIt) {
  const DelayMap inOrder{{u"u1"_qs, {{u"a"_qs, 30}, {u"b"_qs, std::nullopt}}}, {u"u2"_qs, {}}};
  DelayMap reversed{{u"u2"_qs, {}}};
  reversed.insert(u"u1"_qs, u"b"_qs, std::nullopt);
  reversed.insert(u"u1"_qs, u"a"_qs, 1);
  reversed.insert(u"u1"_qs, u"a"_qs, 30);
  EXPECT_TRUE(reversed == inOrder);
  EXPECT_EQ(hashOf(reversed), hashOf(inOrder));
  EXPECT_EQ(textOf(inOrder), u"{u1: {a: 30, b: null}, u2: {}}"_qs);
  EXPECT_EQ(textOf(reversed), u"{u2: {}, u1: {b: null, a: 30}}"_qs);

  const Json written = JsonCodec<DelayMap>::write(inOrder);
  EXPECT_EQ(written.dump(), R"({"u1":{"a":30,"b":null},"u2":{}})");
  const DelayMap read = JsonCodec<DelayMap>::read(written);
  EXPECT_TRUE(read == inOrder);
  EXPECT_EQ(textOf(read), textOf(inOrder));

  // What is stored, even nothing, differs from what is not.
  struct Case {
    const char* what;
    DelayMap other;
  } unequal[] = {
      {"a URL with no delays left out", DelayMap{{u"u1"_qs, {{u"a"_qs, 30}, {u"b"_qs, std::nullopt}}}}},
      {"a node with no value left out", DelayMap{{u"u1"_qs, {{u"a"_qs, 30}}}, {u"u2"_qs, {}}}},
      {"another value", DelayMap{{u"u1"_qs, {{u"a"_qs, 30}, {u"b"_qs, 0}}}, {u"u2"_qs, {}}}},
      {"the node under another URL", DelayMap{{u"u1"_qs, {{u"a"_qs, 30}}}, {u"u2"_qs, {{u"b"_qs, std::nullopt}}}}},
  };
  for (const auto& k : unequal) {
    SCOPED_TRACE(k.what);
    EXPECT_FALSE(k.other == inOrder);
    EXPECT_FALSE(inOrder == k.other);
  }
}

// What a map shares goes with its last holder, also when the last hold is given up
// by assigning from inside the shared value itself (as a chain of versions is let go).
TEST(DelayTable, SharedPartsGoWithTheirLastHolder) {
  struct Counted {
    explicit Counted(int* live) : live(live) { ++*live; }
    ~Counted() { --*live; }
    int* live;
    OneThreadShared<Counted> next;
  };
  int live = 0;
  {
    auto a = OneThreadShared<Counted>::make(&live);
    auto b = a;
    EXPECT_EQ(a.use_count(), 2);
    a = b;  // the same value again
    b = {};
    EXPECT_EQ(live, 1);
    EXPECT_EQ(a.use_count(), 1);
    a->next = OneThreadShared<Counted>::make(&live);
    a->next->next = OneThreadShared<Counted>::make(&live);
    const auto kept = a->next->next;
    a = std::move(a->next);  // the old head goes while its link is taken
    EXPECT_EQ(live, 2);
    a = std::move(a->next);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(kept.use_count(), 2);
  }
  EXPECT_EQ(live, 0);
}

// A watcher may keep the table it saw while many results come after it; letting it
// go then releases the whole chain of versions without a call per version.
TEST(DelayTable, AnOldTableKeptThroughManyWritesGoesQuietly) {
  DelayMap now = sample();
  std::optional<DelayMap> kept = now;
  for (int i = 0; i < 300000; ++i) {
    DelayMap next = now;
    next.insert(u"u1"_qs, u"a"_qs, 1 + i % 2);
    now = std::move(next);
  }
  EXPECT_EQ(listed(*kept), (QStringList{u"u1 a 30"_qs, u"u1 b 0"_qs, u"u2 a -1"_qs}));
  kept.reset();
  EXPECT_EQ(now.delayOf(u"u1"_qs, u"a"_qs), 2);
}

}  // namespace
}  // namespace qor
