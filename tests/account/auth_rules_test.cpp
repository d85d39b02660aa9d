// The sign-in kit's rules: header colours, failure texts, field validators, the
// whitelist helpers and invite codes taken from shared links.

#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QFontMetricsF>

#include "account/auth_rules.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"

namespace qor::account {
namespace {

// Allows one step in each channel, since turning HSL fractions into 8-bit channels may round
// either way. Alpha is not compared.
bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
}

// The grey seeds show the base figures: #671e1e has a lightness of (103 + 30) / 510, about 0.26,
// for the light theme, and #571919 has (87 + 25) / 510, about 0.22, for the dark one, both at a
// saturation near 0.55. The darker step in the light theme is about 0.23, as in #756900 with 117 /
// 510.
TEST(HeaderColour, TableOfSeeds) {
  struct Case {
    const char* seed;
    bool dark;
    const char* header;
  };
  const Case cases[] = {
      {"#6750A4", true, "#2a1957"},  {"#6750A4", false, "#321e67"},  // saturation raised to 0.55
      {"#2196F3", true, "#063e6a"},  {"#2196F3", false, "#07497e"},
      {"#FFEB3B", true, "#706500"},  {"#FFEB3B", false, "#756900"},  // light: one step darker, luminance above 0.18
      {"#00FFFF", false, "#007575"}, {"#808080", true, "#571919"},
      {"#000000", false, "#671e1e"},  // no saturation: hue 0, a dark red
      {"#FFFFFF", false, "#671e1e"}, {"#4CAF50", true, "#19571c"},
  };
  for (const auto& c : cases) {
    const QColor got = headerBackground(QColor(QString::fromLatin1(c.seed)), c.dark);
    EXPECT_TRUE(near(got, QColor(QString::fromLatin1(c.header))))
        << c.seed << (c.dark ? " dark " : " light ") << got.name().toStdString();
    // The ceiling that forces the darker step: cyan at lightness 0.26 would come to about 0.184 by
    // the sRGB formula, just over, and at 0.23 it falls to about 0.14.
    EXPECT_LE(relativeLuminance(got), 0.18) << c.seed;
  }
}

// The two seeds share hue and saturation and differ only in lightness, 0.2 against 0.9, so equal
// results show that only the first two are taken from the seed.
TEST(HeaderColour, SeedLightnessIsIgnored) {
  const QColor a = QColor::fromHslF(0.6f, 0.8f, 0.2f);
  const QColor b = QColor::fromHslF(0.6f, 0.8f, 0.9f);
  // Names compare the 8-bit colour; comparing QColor objects would also bring in their colour
  // model and finer components.
  EXPECT_EQ(headerBackground(a, false).name(), headerBackground(b, false).name());
}

TEST(LightForeground, ByLuminance) {
  EXPECT_TRUE(needsLightForeground(QColor("#000000")));
  EXPECT_TRUE(needsLightForeground(QColor("#6750A4")));
  EXPECT_FALSE(needsLightForeground(QColor("#FFFFFF")));
  // Brightness decides, not how colourful the background is: this yellow is fully saturated and
  // still calls for dark text.
  EXPECT_FALSE(needsLightForeground(QColor("#FFEB3B")));
}

// Runs the callable and hands back what it threw as a pointer that keeps the exception alive after
// the catch block. The type survives, which the table below depends on. If nothing is thrown the
// result is null.
std::exception_ptr failureOf(auto&& thrower) {
  try {
    thrower();
  } catch (...) {
    return std::current_exception();
  }
  return {};
}

TEST(PanelErrorText, Table) {
  struct Case {
    std::exception_ptr failure;
    QString shown;
  };
  // The expected texts are read from l10n() like the results, so these rows hold in whichever
  // language is loaded.
  const QString format = l10n().panelResponseFormatError();
  // A panel's own message is shown trimmed, and an empty one falls back to the general retry text.
  // A connection failure hides its detail "refused" behind the network text. A syntax error, a
  // wrong JSON type and jsonFail all give the one format text.
  const Case cases[] = {
      {failureOf([] { throw panel::PanelFailure(QStringLiteral("Verify code error")); }),
       QStringLiteral("Verify code error")},
      {failureOf([] { throw panel::PanelFailure(QStringLiteral("  Login failed  ")); }),
       QStringLiteral("Login failed")},
      {failureOf([] { throw panel::PanelFailure(QString()); }), l10n().loginFailedRetry()},
      {failureOf([] { throw panel::HttpError(panel::HttpErrorKind::connectionError, QStringLiteral("refused")); }),
       l10n().networkConnectionFailed()},
      {failureOf([] { const Json j = Json::parse("{oops"); }), format},
      {failureOf([] { (void)Json(1).get<std::string>(); }), format},
      {failureOf([] { jsonFail("expected an object"); }), format},
      // Words of a message decide nothing: only a failure's kind does.
      {failureOf([] { throw std::runtime_error("FormatException: bad digits"); }),
       QStringLiteral("FormatException: bad digits")},
      {std::exception_ptr(), l10n().loginFailedRetry()},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPanelError(c.failure), c.shown);
  // No failure at all is not a parse error, so null must be handled before anything is rethrown.
  EXPECT_FALSE(isPanelTechnicalParseError(std::exception_ptr()));
}

TEST(PasswordField, EmptyAndMinimum) {
  EXPECT_EQ(passwordFieldError(QString()), l10n().pleaseInputPassword());
  // The third argument replaces the text for an empty field only.
  EXPECT_EQ(passwordFieldError(QString(), 0, QStringLiteral("own")), QStringLiteral("own"));
  EXPECT_EQ(passwordFieldError(QStringLiteral("1234567"), 8), l10n().passwordInputMustBeAtLeast8Characters());
  // Any minimum reports the fixed eight-character text. What is checked is what is
  // sent, the text without its outer blanks: eight blanks are no password, and
  // "   ab   " is two characters.
  EXPECT_EQ(passwordFieldError(QStringLiteral("12345"), 6), l10n().passwordInputMustBeAtLeast8Characters());
  EXPECT_EQ(passwordFieldError(QStringLiteral("        "), 8), l10n().pleaseInputPassword());
  EXPECT_EQ(passwordFieldError(QStringLiteral("   ab   "), 8), l10n().passwordInputMustBeAtLeast8Characters());
  // Trimmed to "a b c d e", which is nine characters: the inner blanks count towards the minimum
  // of 8.
  EXPECT_EQ(passwordFieldError(QStringLiteral(" a b c d e "), 8), std::nullopt);
  // Without a minimum, one character is enough.
  EXPECT_EQ(passwordFieldError(QStringLiteral("x")), std::nullopt);
}

TEST(Whitelist, LocalPartSuffixAndValidation) {
  EXPECT_EQ(usernameInputFilter(QStringLiteral("jo@mail.test")), QStringLiteral("jo"));
  EXPECT_EQ(usernameInputFilter(QStringLiteral("jo")), QStringLiteral("jo"));
  EXPECT_EQ(whitelistResolvedEmail(QStringLiteral("  jo "), QStringLiteral("@a.test")), QStringLiteral("jo@a.test"));
  // A blank name gives an empty result and not the bare suffix "@a.test", which would look like
  // something typed.
  EXPECT_EQ(whitelistResolvedEmail(QStringLiteral("   "), QStringLiteral("@a.test")), QString());
  const QStringList list{QStringLiteral("@a.test"), QStringLiteral("@b.test")};
  EXPECT_EQ(initialWhitelistSuffix(list, QStringLiteral("@b.test")), QStringLiteral("@b.test"));
  // A preferred suffix that the list does not hold gives way to the first one in the list.
  EXPECT_EQ(initialWhitelistSuffix(list, QStringLiteral("@c.test")), QStringLiteral("@a.test"));
  EXPECT_EQ(extractWhitelistUsername(QStringLiteral(" jo@a.test "), QStringLiteral("@a.test")), QStringLiteral("jo"));
  // The name is cut at the at sign even when the domain is not the chosen suffix.
  EXPECT_EQ(extractWhitelistUsername(QStringLiteral("jo@other.test"), QStringLiteral("@a.test")), QStringLiteral("jo"));
  EXPECT_EQ(validateRegistrationEmail(QString(), list, QStringLiteral("@a.test")), l10n().emailInput());
  // A suffix alone leaves no name, so it is reported like an empty field.
  EXPECT_EQ(validateRegistrationEmail(QStringLiteral("@a.test"), list, QStringLiteral("@a.test")), l10n().emailInput());
  EXPECT_EQ(validateRegistrationEmail(QStringLiteral("jo"), list, QStringLiteral("@a.test")), std::nullopt);
  // Without a list the typed address must be a whole one.
  EXPECT_EQ(validateRegistrationEmail(QStringLiteral("jo@x"), {}, std::nullopt), l10n().pleaseInputEmail());
  // The outer blank is not trimmed here, so an otherwise whole address is refused; the whitelist
  // helpers above do trim.
  EXPECT_EQ(validateRegistrationEmail(QStringLiteral(" jo@x.test"), {}, std::nullopt), l10n().pleaseInputEmail());
  EXPECT_EQ(validateRegistrationEmail(QStringLiteral("jo.b+1@x.test"), {}, std::nullopt), std::nullopt);
  // Null and empty entries are dropped and the order is kept, which matters because the first
  // suffix is the fallback.
  EXPECT_EQ(whitelistSuffixesFrom(Json::parse(R"(["@a.test", null, "", "@b.test"])")), list);
  // A value that is no array gives an empty list and does not throw.
  EXPECT_TRUE(whitelistSuffixesFrom(Json(0)).isEmpty());
}

TEST(Whitelist, SuffixSlotFitsTheWidestSuffixAtSize15) {
  // The widths depend on the fonts of the machine, so the expected ones are measured here with the
  // same family and not written as numbers.
  const QString family = QFont().family();
  QFont at15(family);
  at15.setPixelSize(15);
  // Rounded up to a whole pixel before the fixed 34 are added; rounding down could cut the text by
  // a fraction.
  const qreal longest = std::ceil(QFontMetricsF(at15).horizontalAdvance(QStringLiteral("@a-much-longer-domain.test")));
  struct Case {
    QStringList suffixes;
    qreal width;
  } cases[] = {
      {{}, 96},
      {{QStringLiteral("@a-much-longer-domain.test")}, longest + 34},
      // The widest wins wherever it stands in the list.
      {{QStringLiteral("@a.test"), QStringLiteral("@a-much-longer-domain.test")}, longest + 34},
      {{QStringLiteral("@a-much-longer-domain.test"), QStringLiteral("@a.test")}, longest + 34},
  };
  for (const auto& c : cases)
    EXPECT_EQ(whitelistSuffixSlotWidth(c.suffixes, family), c.width) << c.suffixes.join(',').toStdString();
  // A short suffix alone gets a narrower slot, so the width follows the text and is not one
  // constant for every list.
  EXPECT_LT(whitelistSuffixSlotWidth({QStringLiteral("@a.test")}, family), longest + 34);
}

// The value must be a JSON number equal to 1: 1.0 passes because numbers compare by value, while
// true and "1" are of other types. A missing key reads as off.
TEST(CommSwitch, OnlyTheNumberOne) {
  const Json config = Json::parse(R"({"a": 1, "b": true, "c": "1", "d": 0, "e": 1.0})");
  EXPECT_TRUE(commSwitchOn(config, "a"));
  EXPECT_FALSE(commSwitchOn(config, "b"));
  EXPECT_FALSE(commSwitchOn(config, "c"));
  EXPECT_FALSE(commSwitchOn(config, "d"));
  EXPECT_TRUE(commSwitchOn(config, "e"));
  EXPECT_FALSE(commSwitchOn(config, "missing"));
}

TEST(InviteCode, Table) {
  struct Case {
    const char* text;
    std::optional<QString> code;
  };
  // The query inside the fragment is looked at first, so "W" wins over "Q", and the ordinary query
  // serves when the fragment has none. An empty "code" falls through to "invite", and percent
  // escapes are decoded: "P%2B1" gives "P+1". The last row is no valid address, because its
  // bracket is left open, and gives nothing.
  const Case cases[] = {
      {"https://shop.test/#/register?code=AbC123", QStringLiteral("AbC123")},
      {"https://shop.test/#/register?invite=Q9&x=1", QStringLiteral("Q9")},
      {"https://shop.test/#/register?code=&invite=Z1", QStringLiteral("Z1")},
      {"https://shop.test/register?code=P%2B1", QStringLiteral("P+1")},
      {"https://shop.test/register?invite=K7", QStringLiteral("K7")},
      {"https://shop.test/#/register", std::nullopt},
      {"https://shop.test/#/a?b=1#/c?code=LATE", std::nullopt},  // only the piece after the first "#"
      {"https://shop.test/?code=Q#/reg?code=W", QStringLiteral("W")},
      {"https://shop.test/?code=Q#/reg", QStringLiteral("Q")},
      {"AbC123", std::nullopt},  // a bare code is never taken
      {"code=AbC123", std::nullopt},
      {"http://[::1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extractInviteCode(QString::fromUtf8(c.text)), c.code) << c.text;
}

}  // namespace
}  // namespace qor::account
