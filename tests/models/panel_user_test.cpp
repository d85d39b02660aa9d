/*
 * Checks how the user and subscription records are read from panel JSON, how they judge traffic
 * and expiry, and how they survive being cached. The readers turn most odd values into a default
 * or into nullopt, and the tables fix which of the two each field gets. Envelope tests go through
 * the response types, which pass the object under data to the same readers. The cache tests write
 * with toJson and read with the ordinary fromJson, so the written keys must stay ones that the
 * reader knows.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "models/panel/user.h"
#include "models/panel_test_support.h"

namespace qor {
namespace {

using paneltest::fails;
using paneltest::parse;

TEST(PanelUser, ReadsLeniently) {
  constexpr std::optional<qint64> unknown;
  const struct {
    const char* json;
    const char* email;
    const char* uuid;
    // A number is cut to its whole part, 12.99 to 12, but the text "12.99" is unknown because only
    // whole-number text converts; spaces around it are allowed.
    std::optional<qint64> balance;
    // The keys are tried in the order commission_balance, commissionBalance, commission. A null is
    // passed over, so the row with two nulls ends at 500, and 300 wins over 500 in the next one.
    qint64 commission;
  } cases[] = {
      {R"({"email":" a@b.c ","uuid":" u-1 ","balance":12.99,"commission_balance":7})", "a@b.c", "u-1", 12, 7},
      {R"({"email":"a@b.c","balance":0})", "a@b.c", "", 0, 0},
      // A balance that does not read as a whole number is unknown, not zero.
      {R"({"email":"a@b.c","balance":"12.99"})", "a@b.c", "", unknown, 0},
      {R"({"email":"a@b.c","balance":" 42 "})", "a@b.c", "", 42, 0},
      {R"({"email":"a@b.c","balance":true,"uuid":123})", "a@b.c", "123", unknown, 0},
      {R"({"email":"a@b.c","balance":{"v":1}})", "a@b.c", "", unknown, 0},
      {R"({"email":"a@b.c","balance":null,"commission_balance":null,"commission":500})", "a@b.c", "", unknown, 500},
      {R"({"email":"a@b.c","commissionBalance":300,"commission":500})", "a@b.c", "", unknown, 300},
      // A present but unreadable commission is not replaced by the later keys.
      {R"({"email":"a@b.c","commission_balance":"x","commission":500})", "a@b.c", "", unknown, 0},
      // A non-empty e-mail is kept without consulting the login methods.
      {R"({"email":" nobody ","auth_methods":[{"auth_type":"email","auth_identifier":"x@y.z"}]})", "nobody", "",
       unknown, 0},
      {R"({"auth_methods":[{"auth_type":"email","auth_identifier":"x@y.z"}]})", "x@y.z", "", unknown, 0},
      {R"({})", "", "", unknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const UserInfo u = UserInfo::fromJson(parse(c.json));
    // UserInfo is filled by position, so its fields must keep the order e-mail, uuid, balance,
    // commission. Comparing whole records also catches a field that changed unexpectedly.
    EXPECT_EQ(u, (UserInfo{c.email, c.uuid, c.balance, c.commission}));
  }
}

// An e-mail containing @ wins at once. Among the login methods an entry of type email is
// preferred, with case and spaces ignored, then an identifier containing @, so "d@x" beats the
// earlier "123"; failing both, a usable identifier such as a phone number is taken. A top-level
// identifier replaces a plain e-mail only when it contains @: "id@host" does, "no-at" does not.
TEST(PanelUser, ResolvesTheEmailOfEitherPanelKind) {
  const struct {
    const char* json;
    const char* email;
  } cases[] = {
      {R"({"email":" a@b.c ","auth_methods":[{"auth_type":"email","auth_identifier":"x@y.z"}]})", "a@b.c"},
      {R"({"auth_methods":[{"auth_type":"mobile","auth_identifier":"+8613800000000"},
                            {"auth_type":" EMAIL ","auth_identifier":" me@site.org "}]})",
       "me@site.org"},
      {R"({"auth_methods":[{"auth_type":"mobile","auth_identifier":"+8613800000000"}]})", "+8613800000000"},
      {R"({"authMethods":[{"auth_type":"gmail","auth_identifier":"g-user"}]})", "g-user"},
      {R"({"auth_methods":[{"auth_type":"mobile","auth_identifier":"123"},
                            {"auth_type":"device","auth_identifier":"d@x"}]})",
       "d@x"},
      // Entries that are not objects or have no identifier are skipped.
      {R"({"auth_methods":["x@y.z",{"auth_type":"email","auth_identifier":"  "},{"auth_type":"device","auth_identifier":"dev-1"}]})",
       "dev-1"},
      // A present `auth_methods` hides `authMethods`, even when it is not a list.
      {R"({"email":"plain","auth_methods":"x","authMethods":[{"auth_type":"email","auth_identifier":"x@y.z"}]})",
       "plain"},
      {R"({"email":"plain","identifier":" id@host "})", "id@host"},
      {R"({"email":" plain ","identifier":"no-at"})", "plain"},
      {R"({"email":5})", "5"},
      {R"({})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(resolveUserEmailFromPanelJson(parse(c.json)), QString::fromUtf8(c.email));
  }
}

// A bad envelope is not an error here, so a caller has to recognise the empty user itself.
TEST(PanelUser, EnvelopeWithoutAnObjectGivesTheEmptyUser) {
  for (const char* json : {R"({"data":[1]})", R"({"data":"x"})", R"({"data":null})", R"({})"}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(UserInfoResponse::fromJson(parse(json)).data, UserInfo{});
  }
  // The inner object still follows the lenient rules, which turn the text "5" into 5.
  EXPECT_EQ(UserInfoResponse::fromJson(parse(R"({"data":{"email":"a@b.c","balance":"5"}})")).data.balance, 5);
}

TEST(PanelUser, CachedUserReadsBackEqual) {
  const UserInfo u{"a@b.c", "uuid-1", 1234, 56};
  const Json cached = toJson(u);
  // Pins the key names and their order. The commission goes out under commission_balance, the
  // first key the reader tries.
  EXPECT_EQ(cached.dump(), R"({"email":"a@b.c","uuid":"uuid-1","balance":1234,"commission_balance":56})");
  EXPECT_EQ(UserInfo::fromJson(cached), u);
  // An unknown balance stays unknown through the cache.
  const UserInfo unknownBalance{"a@b.c", "uuid-1", std::nullopt, 56};
  EXPECT_EQ(UserInfo::fromJson(toJson(unknownBalance)), unknownBalance);
}

TEST(PanelSubscription, ReadsEachFieldLeniently) {
  const SubscriptionPlan unknown = SubscriptionPlan::empty();
  // Many rows below compare with this plan, so the test stops if the placeholder itself is wrong.
  ASSERT_EQ(unknown.name, "Unknown plan");
  const struct {
    const char* json;
    // Zero, negative and empty values all mean no expiry. Number texts are trimmed and fractions
    // cut, so 1700000000.9 gives 1700000000.
    std::optional<qint64> expiredAt;
    qint64 u;
    // A plan that is not an object gives the placeholder, but an empty object is a real plan with
    // id 0 and an empty name. The name keeps its spaces, unlike the user's e-mail.
    SubscriptionPlan plan;
    // A number other than zero means true, even 2.5. Text is trimmed and compared without case,
    // and yes and true are accepted while "on" and "2" are not, so the text "2" and a number
    // differ.
    bool allowNewPeriod;
  } cases[] = {
      {R"({"expired_at":0})", std::nullopt, 0, unknown, false},
      {R"({"expired_at":-5})", std::nullopt, 0, unknown, false},
      {R"({"expired_at":"0"})", std::nullopt, 0, unknown, false},
      {R"({"expired_at":""})", std::nullopt, 0, unknown, false},
      {R"({"expired_at":null})", std::nullopt, 0, unknown, false},
      {R"({"expired_at":" 1700000000 ","u":"12"})", 1700000000, 12, unknown, false},
      {R"({"expired_at":1700000000.9,"u":3.7})", 1700000000, 3, unknown, false},
      {R"({"u":true,"plan":[1]})", std::nullopt, 0, unknown, false},
      {R"({"plan":"Pro"})", std::nullopt, 0, unknown, false},
      {R"({"plan":{"id":"3","name":" Pro ","month_price":"990"}})", std::nullopt, 0, {3, " Pro ", 990}, false},
      {R"({"plan":{"id":true,"name":7,"month_price":9.9}})", std::nullopt, 0, {0, "7", 9}, false},
      {R"({"plan":{}})", std::nullopt, 0, {0, "", std::nullopt}, false},
      {R"({"allow_new_period":" YES "})", std::nullopt, 0, unknown, true},
      {R"({"allow_new_period":1})", std::nullopt, 0, unknown, true},
      {R"({"allow_new_period":2.5})", std::nullopt, 0, unknown, true},
      {R"({"allow_new_period":true})", std::nullopt, 0, unknown, true},
      {R"({"allow_new_period":"True"})", std::nullopt, 0, unknown, true},
      {R"({"allow_new_period":"on"})", std::nullopt, 0, unknown, false},
      {R"({"allow_new_period":"2"})", std::nullopt, 0, unknown, false},
      {R"({"allow_new_period":0})", std::nullopt, 0, unknown, false},
      {R"({"allow_new_period":0.0})", std::nullopt, 0, unknown, false},
      {R"({"allow_new_period":{}})", std::nullopt, 0, unknown, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const SubscribeInfo s = SubscribeInfo::fromJson(parse(c.json));
    EXPECT_EQ(s.expiredAt, c.expiredAt);
    EXPECT_EQ(s.u, c.u);
    EXPECT_EQ(s.plan, c.plan);
    EXPECT_EQ(s.allowNewPeriod, c.allowNewPeriod);
  }
}

TEST(PanelSubscription, OptionalCountsAndTheLink) {
  const SubscribeInfo s = SubscribeInfo::fromJson(
      parse(R"({"reset_day":"12","device_limit":0,"alive_ip":"x","subscribe_url":"https://s/x?token=t",
                "transfer_enable":"1073741824","d":1.5})"));
  EXPECT_EQ(s.resetDay, 12);
  // A limit of 0 is a known value and must not turn into nullopt, which stands for a missing or
  // unreadable count such as "x".
  EXPECT_EQ(s.deviceLimit, 0);
  EXPECT_EQ(s.aliveIp, std::nullopt);
  EXPECT_EQ(s.subscribeUrl, "https://s/x?token=t");
  EXPECT_EQ(s.transferEnable, 1073741824);
  EXPECT_EQ(s.d, 1);
}

// The link is strict where the counts are lenient: a value of another kind throws instead of
// becoming unset, and only null is let through as no link.
TEST(PanelSubscription, ALinkThatIsNotTextFailsTheRead) {
  for (const char* json : {R"({"subscribe_url":5})", R"({"subscribe_url":{}})", R"({"subscribe_url":true})"}) {
    SCOPED_TRACE(json);
    EXPECT_THROW(SubscribeInfo::fromJson(parse(json)), JsonReadError);
    // Wrapping the same object checks that the error passes through the response instead of being
    // replaced by the empty subscription.
    const Json envelope = Json{{"data", parse(json)}};
    EXPECT_THROW(SubscribeResponse::fromJson(envelope), JsonReadError);
  }
  EXPECT_EQ(SubscribeInfo::fromJson(parse(R"({"subscribe_url":null})")).subscribeUrl, std::nullopt);
}

TEST(PanelSubscription, EnvelopeWithoutAnObjectGivesTheEmptySubscription) {
  for (const char* json : {R"({"data":[]})", R"({"data":1})", R"({"data":null})", R"({})"}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(SubscribeResponse::fromJson(parse(json)).data, SubscribeInfo::empty());
  }
  EXPECT_EQ(SubscribeInfo::empty().plan.name, "Unknown plan");
  EXPECT_EQ(SubscribeResponse::fromJson(parse(R"({"data":{"u":5}})")).data.u, 5);
}

// What remains is the quota less u and d, and it may go below zero. With a quota of 100, 90 used
// leaves 10 and counts as low, while 89 leaves 11 and does not. Usage is not capped, so 120 used
// gives 120 percent. A quota of 0 or less means no limit: usage is 0 and neither flag is set,
// although the remainder is still computed.
TEST(PanelSubscription, TrafficRules) {
  const struct {
    qint64 quota, u, d;
    bool exhausted;
    qint64 remaining;
    bool low;
    double usage;
  } cases[] = {
      {100, 50, 40, false, 10, true, 90.0},  // exactly 10 % left
      {100, 89, 0, false, 11, false, 89.0},   {100, 0, 0, false, 100, false, 0.0}, {100, 100, 0, true, 0, true, 100.0},
      {100, 100, 20, true, -20, true, 120.0}, {0, 30, 0, false, -30, false, 0.0},  // no quota
      {-1, 0, 0, false, -1, false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quota << " " << c.u << " " << c.d);
    SubscribeInfo s = SubscribeInfo::empty();
    s.transferEnable = c.quota;
    s.u = c.u;
    s.d = c.d;
    EXPECT_EQ(s.isTrafficExhausted(), c.exhausted);
    EXPECT_EQ(s.remainingTraffic(), c.remaining);
    EXPECT_EQ(s.isLowOrExhaustedTraffic(), c.low);
    EXPECT_DOUBLE_EQ(s.usagePercentage(), c.usage);
  }
}

TEST(PanelSubscription, ExpiryInSecondsOrMilliseconds) {
  const qint64 nowSeconds = 1735689600;  // the virtual clock's start
  // The clock is set in microseconds, hence the factor. It has to be in place before isExpired is
  // asked, or the rows would depend on the real time.
  ScopedVirtualClock clock(nowSeconds * 1000000);
  const struct {
    // The same moment may come in seconds or milliseconds, told apart by size: 1700000000 and
    // 1700000000000 are both past. The row one millisecond ahead shows that milliseconds are not
    // rounded down to the current second.
    std::optional<qint64> expiredAt;
    bool expired;
  } cases[] = {
      {std::nullopt, false},
      {0, false},
      {nowSeconds - 1, true},
      {nowSeconds, false},  // expired only when strictly earlier than now
      {(nowSeconds - 1) * 1000, true},
      {nowSeconds * 1000 + 1, false},
      {1700000000, true},
      {1700000000000, true},
      {1800000000, false},
      {1800000000000, false},
  };
  for (const auto& c : cases) {
    // The -1 only labels the row without an expiry in the trace.
    SCOPED_TRACE(c.expiredAt.value_or(-1));
    SubscribeInfo s;
    s.expiredAt = c.expiredAt;
    EXPECT_EQ(s.isExpired(), c.expired);
  }
  // The expiry equal to the start was still valid in the table; once the clock has moved on, it
  // must be expired.
  clock->advance(1000);
  SubscribeInfo s;
  s.expiredAt = nowSeconds;
  EXPECT_TRUE(s.isExpired());
}

TEST(PanelSubscription, CachedCopyReadsBackEqual) {
  SubscribeInfo full;
  full.expiredAt = 1800000000;
  full.u = 1;
  // This is 9007199254740993, which a double cannot hold, so any detour through floating point
  // would change it and break the equality below.
  full.d = (qint64(1) << 53) + 1;
  full.transferEnable = qint64(1) << 60;
  full.plan = {9, "Pro", 1990};
  full.subscribeUrl = "https://s/x";
  full.resetDay = 3;
  full.deviceLimit = 0;
  full.aliveIp = 2;
  full.allowNewPeriod = true;
  for (const SubscribeInfo& s : {full, SubscribeInfo::empty()}) {
    const Json cached = toJson(s);
    SCOPED_TRACE(cached.dump());
    // Unset fields are written as null rather than left out, so the full and the empty record have
    // the same ten keys.
    ASSERT_EQ(cached.size(), 10u);
    // Going through the dumped text tests the numbers as they are really stored, not just the Json
    // object in memory.
    EXPECT_EQ(SubscribeInfo::fromJson(Json::parse(cached.dump())), s);
  }
  EXPECT_EQ(
      toJson(SubscribeInfo::empty()).dump(),
      R"({"expired_at":null,"u":0,"d":0,"transfer_enable":0,"plan":{"id":0,"name":"Unknown plan","month_price":null},)"
      R"("subscribe_url":null,"reset_day":null,"device_limit":null,"alive_ip":null,"allow_new_period":false})");
}

TEST(PanelSubscription, TextForm) {
  EXPECT_EQ(textOf(SubscriptionPlan{1, "Pro", std::nullopt}), "SubscriptionPlan(id: 1, name: Pro, monthPrice: null)");
}

}  // namespace
}  // namespace qor
