// Text helpers: versions, locales, file names, labels, links and user agents.

#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QRegularExpression>

#include "base/clock.h"
#include "base/deployment.h"
#include "common/print.h"
#include "common/user_agent.h"
#include "common/utils.h"

namespace qor {
namespace {

// The number after "+" acts as a fourth part that counts only when the first three are equal. A
// missing build counts as 0, so "1.2.3+0" equals "1.2.3", but "1.2.4+99" beats "1.2.3" by its
// third part alone.
TEST(Versions, CompareNumericallyWithBuildNumber) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.2.3", "1.2.3", 0},     {"1.2.10", "1.2.9", 1},  // numbers, not texts
      {"1.10", "1.9.9", 1},      {"2", "2.0.0", 0},       // missing parts count 0
      {"1.2", "1.2.1", -1},      {"1.2.3+5", "1.2.3+12", -1},
      {"1.2.3+1", "1.2.3", 1},   {"1.2.3+0", "1.2.3", 0},
      {"1.2.3.9", "1.2.3.1", 0},  // only three parts count
      {"1.2.3", "1.2.4+99", -1}, {"99999999999999999999999999.0", "99999999999999999999999998.9", 1},  // no overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, so each row also covers the opposite direction.
    EXPECT_EQ(Utils::compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

// A part is read only when the comparison reaches it: a pre-release tag fails a
// comparison that the earlier parts leave open, and is never read otherwise.
TEST(Versions, APartIsCheckedOnlyWhenTheComparisonReachesIt) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> expected;  // none: VersionFormatError
  };
  // "1.5.0-rc1" against "1.4.9" is settled by 5 > 4, so "0-rc1" is never read. Against "1.5.0" the
  // first two parts tie, the third is read and the comparison throws. A build text such as "build"
  // is likewise read only after three equal parts.
  const Case cases[] = {
      {"1.5.0-rc1", "1.4.9", 1},
      {"1.5.0-rc1", "1.5.0", std::nullopt},
      {"1.5.0-beta", "1.4.0", 1},
      {"1.2.x", "1.3.0", -1},
      {"1.2.x", "1.2.0", std::nullopt},
      {"1.a", "1.0.0", std::nullopt},
      {"1.a", "2.0.0", -1},
      {"v1.2.3", "1.0.0", std::nullopt},
      {"", "1.0.0", std::nullopt},
      {"1..2", "1.0.0", std::nullopt},
      {"1.2.3+build", "1.2.3", std::nullopt},
      {"1.2.3+build", "1.2.4", -1},
      {"1.2.3+", "1.2.3", std::nullopt},
      {"1.2.3.beta", "1.2.3", 0},  // the fourth part is never read
  };
  for (const auto& c : cases) {
    // Both orders are tried because the unreadable part may stand on either side. A comparison
    // that throws one way must also throw the other.
    for (const bool swapped : {false, true}) {
      const char* x = swapped ? c.b : c.a;
      const char* y = swapped ? c.a : c.b;
      if (c.expected) {
        EXPECT_EQ(Utils::compareVersions(x, y), swapped ? -*c.expected : *c.expected) << x << " vs " << y;
      } else {
        EXPECT_THROW(Utils::compareVersions(x, y), VersionFormatError) << x << " vs " << y;
      }
    }
  }
}

// The number of parts decides their meaning: two are language and country, three are language,
// script and country. Four parts give no locale, and no part has its case changed.
TEST(Locales, PartsByCount) {
  using L = lang::LocaleId;
  const std::pair<std::optional<QString>, std::optional<L>> cases[] = {
      {std::nullopt, std::nullopt},
      {"en", L{"en", std::nullopt, std::nullopt}},
      {"zh_CN", L{"zh", std::nullopt, "CN"}},
      {"zh_Hant_TW", L{"zh", "Hant", "TW"}},
      {"zh_hant_tw", L{"zh", "hant", "tw"}},  // kept as written
      {"a_b_c_d", std::nullopt},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in.value_or("<none>").toStdString());
    const auto got = Utils::getLocaleForString(in);
    // This must be an ASSERT: if only one side held a value, the comparisons below would
    // dereference an empty optional.
    ASSERT_EQ(got.has_value(), out.has_value());
    if (!got) continue;
    EXPECT_EQ(got->language, out->language);
    EXPECT_EQ(got->script, out->script);
    EXPECT_EQ(got->country, out->country);
  }
}

// filename* wins over filename wherever it stands, and its value is percent-decoded after the two
// apostrophes. Without the apostrophes it is ignored and filename is used. A second pair of
// apostrophes ends the name, so "a''b" gives "a". Parameter names match in any case, and a
// semicolon inside quotes belongs to the name.
TEST(Disposition, FileNameStarThenFileName) {
  const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
      {std::nullopt, std::nullopt},
      {"attachment", std::nullopt},
      {"attachment; filename=plain.yaml", "plain.yaml"},
      {R"(attachment; filename="quoted; name.yaml")", "quoted; name.yaml"},
      {"attachment; filename*=UTF-8''%E6%9C%BA%E5%9C%BA%20A.yaml; filename=fallback.yaml", "机场 A.yaml"},
      {"attachment; FILENAME*=utf-8''Upper.yaml", "Upper.yaml"},
      {"attachment; filename*=no-apostrophes; filename=fallback.yaml", "fallback.yaml"},
      {"attachment; filename*=UTF-8''a''b", "a"},
  };
  for (const auto& [header, name] : cases) {
    EXPECT_EQ(Utils::getFileNameForDisposition(header), name) << header.value_or("<none>").toStdString();
  }
}

// Only digits in brackets at the very end count as a counter. Anything else, such as "()" or "(1)
// copy", gets a new "(1)" appended. A space before the bracket is kept, but leading zeros are
// lost: 007 becomes 8. The number may be longer than any built-in integer, so it must not be
// parsed into one.
TEST(Labels, OverwriteCounter) {
  const std::pair<const char*, const char*> cases[] = {
      {"profile", "profile(1)"},
      {"profile(1)", "profile(2)"},
      {"profile(9)", "profile(10)"},
      {"profile (41)", "profile (42)"},
      {"profile(007)", "profile(8)"},
      {"profile()", "profile()(1)"},
      {"profile(1) copy", "profile(1) copy(1)"},
      {"(x)", "(x)(1)"},
      {"", "(1)"},
      {"big(999999999999999999999999999999)", "big(1000000000000000000000000000000)"},
      {"big(123456789012345678901234567890)", "big(123456789012345678901234567891)"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utils::getOverwriteLabel(in), out) << in;
}

TEST(Texts, UrlSvgAndExtension) {
  // The prefix is compared exactly: capitals and a leading space both fail, and the text is not
  // trimmed first.
  const std::pair<const char*, bool> urls[] = {
      {"http://a", true},   {"https://a/b", true}, {"ftp://a", true},  {"HTTP://a", false},
      {" http://a", false}, {"ws://a", false},     {"http:/a", false}, {"", false},
  };
  for (const auto& [text, yes] : urls) EXPECT_EQ(StringExtension::isUrl(text), yes) << text;

  // Only the ending ".svg" in lower case counts, so a query behind it hides the type, and "svg"
  // without the dot is not enough.
  const std::pair<const char*, bool> svgs[] = {
      {"icon.svg", true}, {"https://a/b.svg", true}, {"icon.SVG", false}, {"icon.svg?x=1", false}, {"svg", false},
  };
  for (const auto& [text, yes] : svgs) EXPECT_EQ(StringExtension::isSvg(text), yes) << text;

  // The extension is what follows the last dot, unless that dot is the first character. So
  // ".hidden" has none, while ".a.b" has "b".
  const std::pair<const char*, const char*> names[] = {
      {"config.yaml", "yaml"}, {"a.tar.gz", "gz"}, {"noext", ""}, {".hidden", ""},
      {"ends.", ""},           {".a.b", "b"},      {"", ""},
  };
  for (const auto& [name, ext] : names) EXPECT_EQ(PlatformFileExt::extension(name), ext) << name;
}

TEST(Texts, IdsAreTimeAndEightLetters) {
  // The clock is set in microseconds, and the pattern expects these same 16 digits in every id.
  // Only the eight letters can therefore tell the ids apart.
  ScopedVirtualClock clock(1'700'000'000'123'456);
  static const QRegularExpression kShape(QStringLiteral("^1700000000123456[a-z]{8}$"));
  std::set<QString> seen;
  for (int i = 0; i < 50; ++i) {
    const QString id = Utils::id();
    EXPECT_TRUE(kShape.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
  }
  // Eight letters allow about 209 billion combinations, so 50 draws hardly ever collide. The bound
  // still leaves room for chance repeats.
  EXPECT_GT(seen.size(), 45u);  // the letters differ even within one microsecond
}

TEST(Texts, RandomStringLengthAndAlphabet) {
  // Length and characters are random, so many draws are checked against the allowed ranges, not
  // against fixed texts.
  for (int i = 0; i < 200; ++i) {
    const QString s = Utils::generateRandomString();
    ASSERT_GE(s.size(), 20);
    ASSERT_LE(s.size(), 200);
    for (const QChar c : s) {
      const bool ascii = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
      // The range ends at U+9FA5. These characters take one UTF-16 unit each, so size() counts
      // characters and the loop never meets half of one.
      const bool cjk = c.unicode() >= 0x4E00 && c.unicode() <= 0x4E00 + 20901;
      ASSERT_TRUE(ascii || cjk) << int(c.unicode());
    }
  }
}

TEST(Texts, LogFileNameCarriesTodaysDate) {
  ScopedVirtualClock clock;
  // The expected date comes from the virtual clock in local time, so the test does not depend on
  // the day it runs or on midnight passing.
  const QString expected =
      QStringLiteral("qor.apps_") + QDateTime::fromMSecsSinceEpoch(clock->nowMillis()).toString("yyyy-MM-dd") + ".log";
  EXPECT_EQ(Utils::logFile(), expected);
}

// The user's URL comes first, then the remote one, then the default. Both are trimmed before use.
// A missing or blank URL is skipped silently, while a text that is no URL is skipped with one log
// line, so "bad" with "worse" logs twice and ends at the default.
TEST(TestUrl, UserThenRemoteThenDefault) {
  std::vector<QString> printed;
  CommonPrint::setPrinterForTests([&](const QString& line) { printed.push_back(line); });
  struct Case {
    std::optional<QString> remote, user;
    const char* expected;
    int logs;
  };
  const Case cases[] = {
      {"https://remote/t", " https://user/t ", "https://user/t", 0},
      {"https://remote/t", "not a url", "https://remote/t", 1},
      {" https://remote/t ", "  ", "https://remote/t", 0},
      {"ftp-ish", std::nullopt, "http://default/t", 1},
      {"bad", "worse", "http://default/t", 2},
      {std::nullopt, std::nullopt, "http://default/t", 0},
  };
  for (const auto& c : cases) {
    printed.clear();
    EXPECT_EQ(Utils::resolveTestUrl(c.remote, c.user, QStringLiteral("http://default/t")), c.expected);
    EXPECT_EQ(int(printed.size()), c.logs) << c.expected;
  }
  printed.clear();
  Utils::resolveTestUrl("x", "y", QStringLiteral("http://default/t"));
  ASSERT_EQ(printed.size(), 2u);
  // The order of the lines follows the order of the checks: user first, then remote.
  EXPECT_EQ(printed[0], "[APP] invalid user testUrl, using build default: y");
  EXPECT_EQ(printed[1], "[APP] invalid OSS TestUrl, ignored: x");
  // Without an explicit default the deployment's default test URL applies.
  EXPECT_EQ(Utils::resolveTestUrl(std::nullopt, std::nullopt), deploymentText("models.testUrl"));
  // The printer holds a reference to the local list and must not outlive this test.
  CommonPrint::setPrinterForTests({});
}

// The error is recognised by its message in either language, even with other text around it, and
// an exception may be passed directly.
TEST(Plans, NotExistErrorAndTransferText) {
  EXPECT_TRUE(isSubscriptionPlanNotExistError("Exception: 订阅计划不存在"));
  EXPECT_TRUE(isSubscriptionPlanNotExistError("error: Subscription plan does not exist."));
  EXPECT_FALSE(isSubscriptionPlanNotExistError("Subscription expired"));
  EXPECT_TRUE(isSubscriptionPlanNotExistError(std::runtime_error("订阅计划不存在")));

  // The flag changes the unit of the value. With ppanel it is a number of bytes and is shown like
  // traffic, so 1.5 * 1024^3 gives "1.5GB" and 100 gives "100B". Without it the value is already
  // in GB and keeps a space before the unit. Zero means no limit in both cases and returns the
  // text passed in.
  struct Case {
    double value;
    bool ppanel;
    const char* expected;
  };
  const Case cases[] = {
      {0, false, "Unlimited"},
      {0, true, "Unlimited"},
      {100, false, "100 GB"},
      {1.5, false, "1.5 GB"},
      {1.5 * 1024 * 1024 * 1024, true, "1.5GB"},
      {100, true, "100B"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPlanTransferEnable(c.value, c.ppanel, "Unlimited"), c.expected);
}

TEST(UserAgent, TokenAndVersionTag) {
  // The override replaces the deployment values for the process, so the token in brackets is known
  // here and does not depend on the build.
  setDeploymentForTests(Json{{"browser", {{"runtimeToken", "io-lib"}}}});
  EXPECT_EQ(browserUserAgentBase(), "Mozilla/5.0 (io-lib) KelpStream");
  EXPECT_EQ(browserUserAgent("1.4.2"), "Mozilla/5.0 (io-lib) KelpStream 1.4.2");
  EXPECT_EQ(browserUserAgent(std::nullopt), "Mozilla/5.0 (io-lib) KelpStream");
  // A blank version counts as none, so no space is left at the end.
  EXPECT_EQ(browserUserAgent(" "), "Mozilla/5.0 (io-lib) KelpStream");
  // With an empty override the token must still have a value, so a deployment that leaves the key
  // out does not produce empty brackets.
  setDeploymentForTests(Json::object());
  EXPECT_FALSE(deploymentText("browser.runtimeToken").isEmpty());
}

}  // namespace
}  // namespace qor
