// The account page's rules without a window: the card's values for a user and a
// subscription, the menu for a remote configuration, the failure texts, the link
// targets and the change-password checks.

#include <gtest/gtest.h>

#include "account/account_rules.h"
#include "l10n/app_localizations.h"
#include "panel/currency_symbol.h"

namespace qor::account {
namespace {

// Handed to the rules as the current time, so day counts do not shift with the date on which the
// tests run.
constexpr qint64 kNow = 1767225600000;  // 2026-01-01T00:00:00Z
constexpr qint64 kHour = 3600000;
constexpr qint64 kDay = 24 * kHour;
// A binary unit: the texts say "GB", but a quota of 100 * kGiB shows as "100.00 GB".
constexpr qint64 kGiB = 1073741824;

class AccountRules : public ::testing::Test {
 protected:
  // The expected texts below are partly English literals such as "Infinite", so English is loaded
  // before each test.
  void SetUp() override { AppLocalizations::load(u"en"); }
};

// What is kept is the first character of the name and the domain from the last character of its
// first label: "mail.example.com" leaves "l.example.com". A domain without a dot is dropped whole,
// an empty name leaves only the stars, and a text without exactly one at sign comes back
// unchanged.
TEST_F(AccountRules, MaskEmail) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"alice@mail.example.com", "a****l.example.com"},
      {"bob@qor.test", "b****r.test"},
      {"carol@localhost", "c****"},
      {"@qor.test", "****r.test"},
      {"a@b@c.d", "a@b@c.d"},
      {"no-at-sign", "no-at-sign"},
      {"", ""},
      {"x@.test", "x****.test"},
  };
  for (const auto& c : cases) EXPECT_EQ(maskEmail(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(AccountRules, DaysLeftTruncatesTowardZero) {
  // Both signs are needed to tell truncation from flooring: 30 hours past is -1.25 days, which
  // gives -1 where flooring would give -2, and 12 hours past gives 0. No expiry gives 0 as well,
  // so the count alone cannot tell "no end" from "ends today".
  const struct {
    std::optional<qint64> expiry;
    qint64 days;
  } cases[] = {
      {std::nullopt, 0},
      {(kNow + 36 * kHour) / 1000, 1},
      {(kNow + 12 * kHour) / 1000, 0},
      {(kNow - 12 * kHour) / 1000, 0},
      {(kNow - 30 * kHour) / 1000, -1},
      {(kNow + 3 * kDay + kHour) / 1000, 3},
      // Milliseconds are told from seconds by their size.
      {kNow + 3 * kDay + kHour, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(daysLeft(c.expiry, kNow), c.days) << c.expiry.value_or(-1);
}

TEST_F(AccountRules, ExpiryText) {
  // Decided by the missing value and not by the day count, which is 0 here too.
  EXPECT_EQ(formatExpiredAt(std::nullopt, kNow), QStringLiteral("Infinite"));
  // One hour past is already expired, although its day count truncates to 0; the text has to
  // compare the moments themselves.
  EXPECT_EQ(formatExpiredAt((kNow - kHour) / 1000, kNow), QStringLiteral("Expired"));
  // The local date, year unpadded, month and day padded.
  const qint64 march7 = QDateTime(QDate(2026, 3, 7), QTime(12, 0)).toSecsSinceEpoch();
  // The moment is built from local noon and formatted as a local date, so the expected day holds
  // in whatever time zone the test runs.
  EXPECT_EQ(formatExpiredAt(march7, kNow), QStringLiteral("2026-03-07"));
}

// A subscription with a quota of 100 GiB of which the given share is used. The expiry is in
// seconds, and a plan id of 0 stands for no plan.
SubscribeInfo subscription(double ratio, std::optional<qint64> expiry, qint64 planId = 1) {
  SubscribeInfo s;
  s.transferEnable = 100 * kGiB;
  // The whole use goes into this one counter. The product is cut to whole bytes, and a ratio above
  // 1 gives more use than quota.
  s.u = qint64(double(s.transferEnable) * ratio);
  s.expiredAt = expiry;
  // The name below is set even for id 0, so a card that reads "No subscription" must have gone by
  // the id.
  s.plan.id = planId;
  s.plan.name = QStringLiteral("Local plan");
  return s;
}

// The address and the balance are what the identity checks rely on: "S" for the avatar,
// "s****r.test" when masked and 4200 for the wallet.
UserInfo user() {
  UserInfo u;
  u.email = QStringLiteral("soon@qor.test");
  u.balance = 4200;
  return u;
}

// The rows bracket the limits: the tone changes between 0.70 and 0.72 and again between 0.86 and
// 0.91. The place of the percent text changes between 0.72 and 0.86, inside the Warning range, so
// it does not follow the tone. The text is rounded: 0.995 reads "100%".
TEST_F(AccountRules, UsageColoursAndPercent) {
  const struct {
    double ratio;
    UsageTone tone;
    const char* percent;
    bool onBar;
  } cases[] = {
      {0.0, UsageTone::Primary, "0%", false},   {0.70, UsageTone::Primary, "70%", false},
      {0.72, UsageTone::Warning, "72%", false}, {0.86, UsageTone::Warning, "86%", true},
      {0.91, UsageTone::Error, "91%", true},    {0.995, UsageTone::Error, "100%", true},
  };
  for (const auto& c : cases) {
    // The two flags are whether the address is shown in full and whether the shop is on. No expiry
    // is given, so the use alone varies between rows.
    const UserCard card = userCard(user(), subscription(c.ratio, std::nullopt), true, true, kNow);
    EXPECT_EQ(card.tone, c.tone) << c.ratio;
    EXPECT_EQ(card.percentText, QString::fromUtf8(c.percent)) << c.ratio;
    EXPECT_EQ(card.percentOnBar, c.onBar) << c.ratio;
  }
  // Past the quota the bar stays full; without a quota it stays empty.
  EXPECT_DOUBLE_EQ(userCard(user(), subscription(1.4, std::nullopt), true, true, kNow).ratio, 1.0);
  SubscribeInfo none = subscription(0.5, std::nullopt);
  // The used bytes stay at 50 GiB, so a plain division by this quota would give infinity instead
  // of the 0.0 expected below.
  none.transferEnable = 0;
  const UserCard empty = userCard(user(), none, true, true, kNow);
  EXPECT_DOUBLE_EQ(empty.ratio, 0.0);
  EXPECT_EQ(empty.tone, UsageTone::Primary);
  EXPECT_EQ(empty.totalText, QStringLiteral("0.00 GB"));
}

// The tools row's title is two catalogue words: never run together where the
// language spaces its words.
TEST_F(AccountRules, TwoWordsMakeOneTitleInEachLanguage) {
  // Japanese and Chinese join without a space; Korean keeps one. Region forms such as "en_US" and
  // "zh_TW" must follow their language.
  const struct {
    const char* locale;
    const char* first;
    const char* second;
    const char* title;
  } cases[] = {
      {"en", "Tools", "Settings", "Tools Settings"},
      {"en_US", "Tools", "Settings", "Tools Settings"},
      {"ru", "Инструменты", "Настройки", "Инструменты Настройки"},
      {"ko", "도구", "설정", "도구 설정"},
      {"vi", "Công cụ", "Cài đặt", "Công cụ Cài đặt"},
      {"ja", "ツール", "設定", "ツール設定"},
      {"zh_CN", "工具", "设置", "工具设置"},
      {"zh_TW", "工具", "設置", "工具設置"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joinWords(QString::fromUtf8(c.first), QString::fromUtf8(c.second), QString::fromLatin1(c.locale)),
              QString::fromUtf8(c.title))
        << c.locale;
}

TEST_F(AccountRules, TrafficFigures) {
  // 1610612736 is 1.5 times 1073741824, so the divisor is 2^30; dividing by 10^9 would read 1.61.
  EXPECT_EQ(formatTrafficGb(1610612736), QStringLiteral("1.50 GB"));
  EXPECT_EQ(formatTrafficGb(0), QStringLiteral("0.00 GB"));
  const UserCard card = userCard(user(), subscription(0.72, std::nullopt), true, true, kNow);
  EXPECT_EQ(card.usedText, QStringLiteral("72.00 GB"));
  EXPECT_EQ(card.totalText, QStringLiteral("100.00 GB"));
}

// The renew button, the attention colours and the reset-date row by expiry.
TEST_F(AccountRules, ExpiryDecidesTheButtons) {
  // The three renew texts go with day counts of 3, 0 and -2. Attention and the renew button start
  // together, somewhere between 20 and 3 days before the end.
  const struct {
    const char* name;
    std::optional<qint64> expiry;
    bool attention;
    const char* expiryText;  // empty: a date
    bool renew;
    QString renewText;
    // True for "no end" as well, but the check below also asks for an expiry, so that row expects
    // no reset date.
    bool resetDateRow;
  } cases[] = {
      {"no end", std::nullopt, false, "Infinite", false, {}, true},
      {"in 20 days", (kNow + 20 * kDay) / 1000, false, "", false, {}, true},
      {"in 3 days", (kNow + 3 * kDay + kHour) / 1000, true, "", true, QStringLiteral("Remaining 3 days,renew now"),
       false},
      {"in 12 hours", (kNow + 12 * kHour) / 1000, true, "", true, QStringLiteral("Today expired, renew now"), false},
      {"2 days ago", (kNow - 2 * kDay) / 1000, true, "Expired", true, QStringLiteral("Already expired, renew now"),
       false},
  };
  for (const auto& c : cases) {
    // Only a fifth of the quota is used, which keeps the traffic from having a say in the buttons.
    SubscribeInfo s = subscription(0.2, c.expiry);
    s.resetDay = 9;
    const UserCard card = userCard(user(), s, true, true, kNow);
    EXPECT_EQ(card.attention, c.attention) << c.name;
    // A date is checked only for its form: the end falls on midnight UTC, so the local day differs
    // between time zones.
    if (*c.expiryText) {
      EXPECT_EQ(card.expiryText, QString::fromUtf8(c.expiryText)) << c.name;
    } else {
      EXPECT_TRUE(QDate::fromString(card.expiryText, QStringLiteral("yyyy-MM-dd")).isValid()) << c.name;
    }
    EXPECT_EQ(card.renewShown, c.renew) << c.name;
    // The renew text is compared only where the button shows; what it holds otherwise is left
    // open.
    if (c.renew) {
      EXPECT_EQ(card.renewText, c.renewText) << c.name;
    }
    // Without an expiry there is no reset date either.
    EXPECT_EQ(card.resetDateShown, c.resetDateRow && c.expiry.has_value()) << c.name;
    EXPECT_FALSE(card.buyShown) << c.name;
  }
}

TEST_F(AccountRules, ShopButtons) {
  // No plan: only the buy button, never renew or reset.
  const UserCard noPlan = userCard(user(), subscription(0.99, (kNow + 2 * kDay) / 1000, 0), true, true, kNow);
  EXPECT_EQ(noPlan.planName, QStringLiteral("No subscription"));
  // Two days left and 99% used speak for the other two buttons, so this shows that the missing
  // plan outranks both.
  EXPECT_TRUE(noPlan.buyShown);
  EXPECT_FALSE(noPlan.renewShown);
  EXPECT_FALSE(noPlan.resetShown);
  // Little traffic left before the end: the reset button, under the renew button when due.
  const UserCard low = userCard(user(), subscription(0.95, (kNow + 20 * kDay) / 1000), true, true, kNow);
  EXPECT_TRUE(low.shopShown);
  EXPECT_TRUE(low.resetShown);
  EXPECT_FALSE(low.renewShown);
  // An expired plan is renewed, not reset.
  const UserCard gone = userCard(user(), subscription(0.95, (kNow - kDay - kHour) / 1000), true, true, kNow);
  // The end lies 25 hours back, which makes the day count -1; at 12 hours back it would still be
  // 0.
  EXPECT_TRUE(gone.renewShown);
  EXPECT_FALSE(gone.resetShown);
  // Nothing to offer: no row at all; the shop switched off: no row either.
  EXPECT_FALSE(userCard(user(), subscription(0.2, (kNow + 20 * kDay) / 1000), true, true, kNow).shopShown);
  // Expired and nearly used up, so with the shop on there would be a button to offer; only the
  // switch takes it away.
  const UserCard shopOff = userCard(user(), subscription(0.99, (kNow - kDay - kHour) / 1000), true, false, kNow);
  EXPECT_FALSE(shopOff.shopShown || shopOff.renewShown || shopOff.resetShown || shopOff.buyShown);
  RemoteConfig off;
  off.store = 0;
  EXPECT_FALSE(storeShown(&off));
  // A missing configuration counts as an open shop; only a present one can close it.
  EXPECT_TRUE(storeShown(nullptr));
}

TEST_F(AccountRules, IdentityAndDevices) {
  SubscribeInfo s = subscription(0.2, std::nullopt);
  UserCard card = userCard(user(), s, true, true, kNow);
  EXPECT_EQ(card.shownEmail, QStringLiteral("soon@qor.test"));
  EXPECT_EQ(card.avatarLetter, QStringLiteral("S"));
  // Neither a device limit nor a device count is set yet. An unset limit hides the figure, while a
  // limit of 0, set further down, shows as "Unlimited".
  EXPECT_FALSE(card.devicesShown);
  card = userCard(user(), s, false, true, kNow);
  EXPECT_EQ(card.shownEmail, QStringLiteral("s****r.test"));
  // The avatar letter comes from the full address and stays the same when the address is masked.
  EXPECT_EQ(card.avatarLetter, QStringLiteral("S"));
  // Compared through the same formatter, so the test does not fix the currency symbol.
  EXPECT_EQ(card.balanceText, panel::formatPrice(4200));
  s.deviceLimit = 0;
  s.aliveIp = 2;
  EXPECT_EQ(userCard(user(), s, true, true, kNow).devicesText, QStringLiteral("2 / Unlimited"));
  s.deviceLimit = 3;
  // The limit alone is enough to show the figure; an unknown number of devices counts as 0.
  s.aliveIp.reset();
  EXPECT_EQ(userCard(user(), s, true, true, kNow).devicesText, QStringLiteral("0 / 3"));
  UserInfo nobody;
  // Without an address there is no first letter, and the question mark stands in.
  EXPECT_EQ(userCard(nobody, s, true, true, kNow).avatarLetter, QStringLiteral("?"));
  // An unknown balance leaves the wallet strip out; a zero one shows.
  EXPECT_EQ(userCard(nobody, s, true, true, kNow).balanceText, std::nullopt);
  nobody.balance = 0;
  EXPECT_EQ(userCard(nobody, s, true, true, kNow).balanceText, panel::formatPrice(0));
}

TEST_F(AccountRules, SupportEntriesFollowTheConfiguration) {
  using E = SupportEntry;
  // No configuration: the switches count as on, the texts and the gift card as absent.
  EXPECT_EQ(supportEntries(nullptr, false),
            (std::vector<E>{E::Orders, E::TrafficDetail, E::Tickets, E::Invite, E::Knowledge, E::ChangePassword}));
  // Each field set here moves one entry against the list above: the two zeros remove Tickets and
  // Knowledge, while the three filled texts bring in CustomerService, Website and Group.
  RemoteConfig c;
  c.trafficDetails = 1;
  c.onlineTicket = 0;
  c.knowledgeCenter = 0;
  c.crisp = QStringLiteral("site-id");
  c.hostSource = QStringLiteral("https://qor.test");
  c.customer = QStringLiteral("https://chat.qor.test/group");
  // The gift card is offered for 2 as well, so the switch is not limited to the value 1.
  c.exchange = 2;
  // Vectors compare element by element, so this fixes the order of the menu as well as its
  // content.
  EXPECT_EQ(supportEntries(&c, false), (std::vector<E>{E::Orders, E::TrafficDetail, E::CustomerService, E::Website,
                                                       E::Group, E::Invite, E::GiftCard, E::ChangePassword}));
  // The mobile layout adds the tools at the end.
  EXPECT_EQ(supportEntries(&c, true).back(), E::Tools);
}

TEST_F(AccountRules, LinkTargets) {
  const auto& l = l10n();
  // A missing configuration has its own failure text, apart from a present one that merely lacks
  // the address.
  EXPECT_EQ(linkTarget(nullptr, LinkKind::Website).failure, l.cannotGetConfigError());
  RemoteConfig c;
  EXPECT_EQ(linkTarget(&c, LinkKind::Website).failure, l.cannotGetOfficialWebsiteUrl());
  EXPECT_EQ(linkTarget(&c, LinkKind::Group).failure, l.cannotGetGroupUrl());
  c.hostSource = QStringLiteral("https://qor.test");
  c.customer = QStringLiteral("https://chat.qor.test/group");
  EXPECT_EQ(linkTarget(&c, LinkKind::Website).url, QStringLiteral("https://qor.test"));
  EXPECT_EQ(linkTarget(&c, LinkKind::Group).url, QStringLiteral("https://chat.qor.test/group"));
  // On success the failure text is empty, which is how a caller can tell the two outcomes apart.
  EXPECT_TRUE(linkTarget(&c, LinkKind::Group).failure.isEmpty());
}

TEST_F(AccountRules, ChangePasswordChecks) {
  const auto& l = l10n();
  EXPECT_EQ(currentPasswordError(QString()), l.pleaseInputCurrentPassword());
  EXPECT_EQ(currentPasswordError(QStringLiteral(" ")), l.pleaseInputCurrentPassword());
  // The literals with an emoji are split in two because a hex escape takes in every hex digit that
  // follows: "\x80d" in one piece would be a single escape. The emoji takes two UTF-16 units, so
  // "abc", emoji and "d" make 3 + 2 + 1 = 6.
  const struct {
    const char* next;
    std::optional<QString> error;
  } news[] = {
      {"", l.pleaseInputNewPassword()},
      {"12345", l.passwordLengthCannotBeLessThan6()},
      {"123456", std::nullopt},
      // Checked as sent, without the outer blanks.
      {"      ", l.pleaseInputNewPassword()},
      {"  12345  ", l.passwordLengthCannotBeLessThan6()},
      {" 12 34 ", l.passwordLengthCannotBeLessThan6()},
      // Five characters in six UTF-16 units: counted in units.
      {"abc\xF0\x9F\x98\x80"
       "d",
       std::nullopt},
      // Four characters in five units: too short.
      {"ab\xF0\x9F\x98\x80"
       "c",
       l.passwordLengthCannotBeLessThan6()},
  };
  // The raw text goes in, so the trimming is the rule's own work. Inner blanks stay and count: "
  // 12 34 " becomes "12 34", five units and one too few.
  for (const auto& c : news) EXPECT_EQ(newPasswordError(QString::fromUtf8(c.next)), c.error) << c.next;
  const QString next = QStringLiteral("next1234");
  EXPECT_EQ(confirmPasswordError(QString(), next), l.confirmNewPassword());
  // The repeated password is compared as typed: one trailing blank is enough to make it differ.
  EXPECT_EQ(confirmPasswordError(QStringLiteral("next1234 "), next), l.inputNewPasswordAgainError());
  EXPECT_EQ(confirmPasswordError(next, next), std::nullopt);
}

}  // namespace
}  // namespace qor::account
