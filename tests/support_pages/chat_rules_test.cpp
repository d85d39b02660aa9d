// The customer-service chat pages' rules: the state keys, the facts handed to each
// chat, the upload types and the picker's cap.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "l10n/app_localizations.h"
#include "support/async_test.h"
#include "support/chat_rules.h"
#include "view/file_picker.h"

using namespace qor;
using namespace qor::support;
using namespace Qt::Literals::StringLiterals;

namespace {
// The URL-safe alphabet puts '-' and '_' in place of '+' and '/', and the '=' padding stays, so
// the expected keys carry it too.
QString b64(const char* utf8) { return QString::fromLatin1(QByteArray(utf8).toBase64(QByteArray::Base64UrlEncoding)); }
}  // namespace

TEST(ChatRules, TrafficIsAlwaysInGigabytes) {
  // A gigabyte here is 1024^3 bytes: 1610612736 is 1.5 of them. Ten terabytes stay in the same
  // unit as 10240.00, and a negative amount keeps its sign.
  const std::pair<qint64, const char*> cases[] = {{0, "0.00 GB"},
                                                  {1610612736, "1.50 GB"},
                                                  {-536870912, "-0.50 GB"},
                                                  {10LL * 1024 * 1024 * 1024 * 1024, "10240.00 GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(chatTraffic(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(ChatRules, ExpiryDatesInSecondsAndMillisecondsAgree) {
  // The dates are local: fix the zone for the test and put the machine's back.
  struct ZoneGuard {
    QByteArray old = qgetenv("TZ");
    ZoneGuard() { setZone("UTC"); }
    // A null array means the variable was not set at all, so it is removed again instead of being
    // left behind as an empty one. tzset() makes the C library take up the change.
    ~ZoneGuard() { old.isNull() ? (qunsetenv("TZ"), tzset()) : setZone(old); }
    static void setZone(const QByteArray& z) {
      qputenv("TZ", z);
      tzset();
    }
  } zone;
  EXPECT_EQ(chatExpiryDate(std::nullopt), l10n().noExpired());
  // 1741305600 is midnight UTC exactly, so a zone west of it would show the day before.
  EXPECT_EQ(chatExpiryDate(1741305600), u"2025-03-07"_s);
  EXPECT_EQ(chatExpiryDate(1741305600000), u"2025-03-07"_s);
  // Zero is a date like another; only a missing value reads as no expiry.
  EXPECT_EQ(chatExpiryDate(0), u"1970-01-01"_s);
  // One second past the first expiry, and a day less one second before the second.
  const auto now = QDateTime::fromSecsSinceEpoch(1741305600 + 1, Qt::UTC);
  EXPECT_EQ(chatExpiryOrExpired(1741305600, now), l10n().expired() + u"!"_s);
  EXPECT_EQ(chatExpiryOrExpired(1741305600 + 86400, now), u"2025-03-08"_s);
}

TEST(ChatRules, StateKeysEncodeTheirPartsAndDifferByIdentity) {
  // No identity at all becomes "anonymous", while an empty one stays an empty part, so the two get
  // different keys. The chatwoot key below differs: there an empty identity becomes "anonymous" as
  // well.
  EXPECT_EQ(salesmartlyStateKey(u"abc"_s, std::nullopt),
            u"customer_service_cache_"_s + b64("salesmartly|abc|anonymous"));
  EXPECT_EQ(salesmartlyStateKey(u"abc"_s, u""_s), u"customer_service_cache_"_s + b64("salesmartly|abc|"));
  EXPECT_EQ(crispStateKey(u"site"_s, u""_s), u"crisp_chat_state_"_s + b64("site|"));
  EXPECT_EQ(chatwootTokenKey(u"https://c"_s, u"t"_s, u""_s),
            u"chatwoot_conversation_"_s + b64("https://c|t|anonymous"));
  const QString nonAscii = salesmartlyStateKey(u"聊天"_s, u"ü@example.com"_s);
  // Whatever script the parts are in, the key holds only ASCII letters, digits, '_', '-' and '='.
  for (const QChar ch : nonAscii)
    EXPECT_TRUE((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == u'_' || ch == u'-' || ch == u'=')
        << int(ch.unicode());
}

TEST(ChatRules, SessionDataFollowsTheSubscription) {
  EXPECT_EQ(crispSessionData(u"1.2.3"_s, std::nullopt).size(), 2u);
  SubscribeInfo s;
  s.plan.id = 5;
  s.plan.name = u"Pro"_s;
  s.transferEnable = 1073741824;
  s.u = 1073741824;
  s.d = 536870912;
  const auto facts = crispSessionData(u"1.2.3"_s, s);
  std::vector<QString> keys;
  for (const auto& [k, v] : facts) keys.push_back(k);
  // The order is part of the rule, and the checks below read facts by position: 7 is the remaining
  // traffic, 8 the percentage.
  EXPECT_EQ(keys, (std::vector<QString>{u"platform"_s, u"app_version"_s, u"plan_name"_s, u"plan_id"_s, u"expired_at"_s,
                                        u"transfer_enable"_s, u"used_traffic"_s, u"remaining_traffic"_s,
                                        u"usage_percentage"_s}));
  // Used is 1 GB up plus 0.5 GB down against a quota of 1 GB: 1 - 1.5 = -0.50 and 1.5 / 1 = 150%.
  // Neither is clamped at the quota.
  EXPECT_EQ(facts[7].second, u"-0.50 GB"_s);
  EXPECT_EQ(facts[8].second, u"150.00%"_s);
  s.transferEnable = 0;
  s.resetDay = 12;
  const auto noQuota = crispSessionData(u"1.2.3"_s, s);
  // A quota of zero gives 0.00% where a plain division would have no result.
  EXPECT_EQ(noQuota[8].second, u"0.00%"_s);
  EXPECT_EQ(noQuota.back(), (std::pair{u"reset_day"_s, u"12"_s}));
}

TEST(ChatRules, AttributesCarryOnlyBalancesAboveZero) {
  UserInfo u;
  u.email = u"a@b.c"_s;
  // The balance counts hundredths of the currency unit, so 12345 shows as 123.45.
  u.balance = 12345;
  const auto facts = chatwootAttributes(u, std::nullopt, u"$"_s, QDateTime::currentDateTimeUtc());
  // Stops the test here on a wrong size, as the next line indexes the second fact.
  ASSERT_EQ(facts.size(), 2u);
  EXPECT_EQ(facts[1], (std::pair{u"balance"_s, u"$123.45"_s}));
  EXPECT_TRUE(chatwootAttributes(std::nullopt, std::nullopt, u"$"_s, QDateTime::currentDateTimeUtc()).empty());
}

TEST(ChatRules, LocalesTokensAndUploadTypes) {
  const std::pair<const char*, const char*> locales[] = {{"zh-CN", "zh_CN"}, {"zh_TW", "zh_TW"}, {"zh_HK", "zh_CN"},
                                                         {"ja_JP", "ja"},    {"pt_BR", "en"},    {"", "en"}};
  for (const auto& [from, to] : locales)
    EXPECT_EQ(chatLocale(QString::fromLatin1(from)), QString::fromLatin1(to)) << from;
  // Ten characters, but seven without the blanks around them: the blanks do not count towards the
  // eight that are enough below.
  EXPECT_FALSE(isConversationToken(u"  1234567 "_s));
  EXPECT_TRUE(isConversationToken(u"12345678"_s));
  EXPECT_FALSE(isConversationToken(QString(513, u'x')));
  // The case of the extension does not matter. A name with nothing before its only dot, or nothing
  // after its last, counts as having no extension and gets the general type.
  const std::pair<const char*, const char*> types[] = {{"a.JPG", "image/jpeg"},
                                                       {"scan.pdf", "application/pdf"},
                                                       {"README", "application/octet-stream"},
                                                       {".png", "application/octet-stream"},
                                                       {"x.tar.", "application/octet-stream"},
                                                       {"shot.webp", "image/webp"}};
  for (const auto& [name, type] : types)
    EXPECT_EQ(uploadMimeType(QString::fromLatin1(name)), QString::fromLatin1(type)) << name;
}

// The application's picker as the chats use it: only the offered types, and never
// more than the cap and one byte read, whatever size the file claims.
TEST(ChatUpload, ThePickerOffersTheChatTypesAndNeverReadsPastTheCap) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto write = [&](const QString& name, qint64 size) {
    QFile f(dir.filePath(name));
    // EXPECT and not ASSERT: the lambda returns a value, and a fatal assertion can only return
    // void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(int(std::min<qint64>(size, 1000)), 'x'));
    // The rest is a hole: the file claims its size without taking the disk.
    EXPECT_TRUE(f.resize(size));
    return f.fileName();
  };
  // A name the picker believes small that reads on without end.
  const QString endless = dir.filePath(u"endless.png"_s);
  // The device reports a size of zero, so a check of the size alone lets it through; only counting
  // the bytes read finds it too large.
  ASSERT_TRUE(QFile::link(u"/dev/zero"_s, endless));

  struct Case {
    QString path;
    // A file that is too large is still a choice, with its name and the flag but zero bytes.
    std::optional<qint64> readBytes;  // none: no file chosen
    bool tooLarge;
  };
  // A file of exactly the cap is taken and one byte more is refused. The last two show that a path
  // of a type not offered counts as no choice, even when the dialog returns it.
  const Case cases[] = {
      {write(u"shot.png"_s, 1000), 1000, false},
      {write(u"scan.PDF"_s, kMaxUploadBytes), kMaxUploadBytes, false},
      {write(u"one-more.jpg"_s, kMaxUploadBytes + 1), 0, true},
      {write(u"movie.gif"_s, 200LL * 1024 * 1024), 0, true},
      {endless, 0, true},
      {write(u"notes.txt"_s, 10), std::nullopt, false},
      {write(u"archive"_s, 10), std::nullopt, false},
  };
  for (const auto& c : cases) {
    QStringList offered;
    // The coroutine refers to `offered` and `c`, which outlive it because runTask finishes it
    // within this turn of the loop.
    view::PathFilePicker picker([&](QStringList extensions) -> QCoro::Task<std::optional<QString>> {
      offered = extensions;
      co_return c.path;
    });
    const auto picked = test::runTask(picker.pickFile({uploadExtensions(), kMaxUploadBytes}));
    EXPECT_EQ(offered, (QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s, u"bmp"_s, u"pdf"_s}));
    // Once both sides agree, a picked file implies an expected count, which the last check
    // dereferences.
    ASSERT_EQ(picked.has_value(), c.readBytes.has_value()) << c.path.toStdString();
    if (!picked) continue;
    EXPECT_EQ(picked->name, QFileInfo(c.path).fileName());
    EXPECT_EQ(picked->tooLarge, c.tooLarge) << c.path.toStdString();
    EXPECT_EQ(picked->bytes.size(), *c.readBytes) << c.path.toStdString();
  }
}
