/*
 * Checks the compiled message catalogues, the handling of locale names and the texts the
 * application reads at run time. The table tests walk the catalogues by index, with catalogue 0 as
 * the English reference, and compare them with the JSON key table. The lookup tests load a locale
 * and then read through l10n() or lang::message(). The chosen locale and the registered catalogues
 * are state shared by the whole process, so tests that load a locale use the Fresh fixture, which
 * resets both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <nlohmann/json.hpp>

#include "l10n/app_localizations.h"
#include "l10n/locale.h"
#include "l10n/message_table.h"
#include "l10n/messages.h"
#include "fresh_messages.h"

using qor::AppLocalizations;
using qor::l10n;
namespace lang = qor::lang;

namespace {

// Collects the distinct argument numbers in a text: "({0}/{1})" gives {0, 1}, and a repeated {0}
// counts once. Only a single digit between braces matches, so "{}" and "{x}" add nothing.
QSet<int> placeholders(QStringView text) {
  QSet<int> used;
  static const QRegularExpression re(QStringLiteral(R"(\{(\d)\})"));
  for (const auto& m : re.globalMatch(text)) used.insert(m.captured(1).toInt());
  return used;
}

// A text nobody has worded: the marker that tools/l10n/extract.py writes for a key without
// English, or the key's own words as a sentence where the key ends in a word that never
// shows on screen ("Battery optimization desc" for batteryOptimizationDesc).
bool isPlaceholder(QStringView key, QStringView text) {
  // The marker counts for every key, whatever its ending, so it is tested before the ending is
  // looked at: addProxies has no hidden tail and is still caught.
  if (text.startsWith(u"[unworded] ")) return true;
  static const QRegularExpression hiddenTail(QStringLiteral("(Desc|Tip|Hint|Note)$"));
  // Without such an ending, a text that merely repeats its key is taken as real wording: "Ticket
  // title" for ticketTitle is accepted.
  if (!hiddenTail.match(key).hasMatch()) return false;
  // Reduces key and text to lower-case letters and digits so that camel case and spaced words
  // compare equal: webView2NotInstalledDesc and "Web view2 not installed desc" both become
  // "webview2notinstalleddesc".
  auto letters = [](QStringView s) {
    QString out;
    for (QChar c : s)
      if (c.isLetterOrNumber()) out += c.toLower();
    return out;
  };
  return letters(key) == letters(text);
}

// A text asked for in a locale, and the text it must give.
struct LocaleCase {
  const char* locale;
  // A function and not a finished string, because the text must be read after the locale of its
  // own case is loaded, not while the list is being built.
  std::function<QString()> call;
  const char* expected;
};

// Runs the cases in order, loading the locale of each before calling it. The last locale stays
// loaded on return, so callers rely on the Fresh fixture to clear it.
void expectInLocales(std::initializer_list<LocaleCase> cases) {
  for (const LocaleCase& c : cases) {
    AppLocalizations::load(QString::fromUtf8(c.locale));
    EXPECT_EQ(c.call(), QString::fromUtf8(c.expected)) << c.locale << " " << c.expected;
  }
}

}  // namespace

// ---- the key table as compiled

TEST(KeyTable, PlaceholderTextsAreRecognised) {
  struct Case {
    const char* key;
    const char* text;
    bool placeholder;
  };
  const Case cases[] = {
      {"batteryOptimizationDesc", "Battery optimization desc", true},
      {"webView2NotInstalledDesc", "Web view2 not installed desc", true},
      {"includeAllProxiesTip", "Include all proxies tip", true},
      {"campusNetworkNote", "Campus network note", true},
      {"addProxies", "[unworded] addProxies", true},
      {"deleteTip", "[unworded] deleteTip {0}", true},
      {"addProxies", "Add proxies", false},
      {"webView2NotInstalled", "WebView2 Not Installed", false},
      {"proxyPortDesc", "Set the Clash listening port", false},
      {"appDesc", "Settings of the application", false},
      {"ticketTitle", "Ticket title", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPlaceholder(QString::fromUtf8(c.key), QString::fromUtf8(c.text)), c.placeholder) << c.key;
  }
}

TEST(KeyTable, EveryEnglishTextIsWorded) {
  for (int i = 0; i < lang::kMessageCount; ++i) {
    const QStringView key = lang::messageKeyName(i);
    EXPECT_FALSE(isPlaceholder(key, QStringView(lang::catalogueText(0, i)))) << key.toString().toStdString();
  }
}

TEST(KeyTable, HasTheKeySetInUtf16OrderAndItsBuilders) {
  // The key count here, the 68 builders and the list of two-argument keys are pinned: adding or
  // removing a key, or changing an arity, means updating them. The ASSERT stops the test before
  // the other figures are compared against a table of another size.
  ASSERT_EQ(lang::kMessageCount, 1187);
  int builders = 0;
  QStringList twoArguments;
  for (int i = 0; i < lang::kMessageCount; ++i) {
    if (i > 0) {
      // Strictly less, so this proves both the order and that no key occurs twice. The comparison
      // is by UTF-16 code unit, which puts capitals before small letters and makes HistoryDoc the
      // first key.
      EXPECT_LT(lang::messageKeyName(i - 1), lang::messageKeyName(i)) << i;
    }
    if (lang::messageArity(i) > 0) ++builders;
    if (lang::messageArity(i) == 2) twoArguments << lang::messageKeyName(i).toString();
  }
  EXPECT_EQ(builders, 68);
  EXPECT_EQ(twoArguments,
            (QStringList{u"getSubscribeFailedWithLocalUpdateFailed"_qs, u"labelWithDetail"_qs,
                         u"profileProxyPortInvalid"_qs, u"retryWithCount"_qs, u"textWithParenthesizedDetail"_qs,
                         u"twoLines"_qs, u"twoTextsWithDot"_qs, u"valueWithUnit"_qs}));
  EXPECT_EQ(lang::messageKeyName(0), u"HistoryDoc");
  EXPECT_EQ(lang::messageKeyName(lang::kMessageCount - 1), u"zoom");
}

TEST(KeyTable, EveryPresentTextHasTheArityOfItsKeyInEveryLocale) {
  // Entries have the form "locale key" with one space between, and the lookup below must build
  // exactly the same string to find them.
  const QSet<QString> fixedTexts = argumentFreeTexts();
  for (int c = 0; c < lang::kCatalogueCount; ++c) {
    for (int i = 0; i < lang::kMessageCount; ++i) {
      const char16_t* text = lang::catalogueText(c, i);
      // A null text means the catalogue does not word this key, which is allowed here for
      // catalogues other than the English one; the loop at the end demands that catalogue 0 has
      // them all.
      if (!text) continue;
      QSet<int> expected;
      const bool fixed =
          fixedTexts.contains(lang::catalogueName(c).toString() + u' ' + lang::messageKeyName(i).toString());
      // The expected set is 0 to arity - 1, so retryWithCount with arity 2 needs both {0} and {1}.
      // A text listed as fixed keeps the empty set and must hold no numbered placeholder at all.
      for (int a = 0; a < lang::messageArity(i) && !fixed; ++a) expected.insert(a);
      EXPECT_EQ(placeholders(QStringView(text)), expected)
          << lang::catalogueName(c).toString().toStdString() << " " << lang::messageKeyName(i).toString().toStdString();
      // An untranslated entry has to be null and not empty; the null case has already been
      // skipped, so an empty string here is an error.
      EXPECT_FALSE(QStringView(text).isEmpty());
    }
  }
  for (int i = 0; i < lang::kMessageCount; ++i) EXPECT_NE(lang::catalogueText(0, i), nullptr) << i;
}

TEST(KeyTable, CompiledCataloguesCarryTheDataFileByteForByte) {
  QFile file(QStringLiteral(QOR_L10N_TABLE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto table = nlohmann::ordered_json::parse(file.readAll().toStdString());
  // The sizes must agree before table[i] is used below, since indexing a const JSON array past its
  // end is undefined.
  ASSERT_EQ(table.size(), static_cast<size_t>(lang::kMessageCount));
  for (int i = 0; i < lang::kMessageCount; ++i) {
    const auto& entry = table[i];
    // File and compiled table are matched by position. Once one key is out of step, each later
    // comparison would concern different messages, so the test stops here.
    ASSERT_EQ(QString::fromStdString(entry["key"].get<std::string>()), lang::messageKeyName(i));
    EXPECT_EQ(entry["arity"].get<int>(), lang::messageArity(i));
    for (int c = 0; c < lang::kCatalogueCount; ++c) {
      const std::string locale = lang::catalogueName(c).toString().toStdString();
      const char16_t* text = lang::catalogueText(c, i);
      if (!entry["texts"].contains(locale)) {
        // A locale absent from the entry must compile to a null pointer, which is what the other
        // tests take as the sign of an unworded text.
        EXPECT_EQ(text, nullptr) << locale << " " << i;
        continue;
      }
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(QStringView(text).toString().toStdString(), entry["texts"][locale].get<std::string>()) << locale << i;
    }
  }
}

// ---- locale names

TEST(LocaleNames, CanonicalAndShortForms) {
  struct Case {
    const char* name;
    const char* canonical;
    const char* shortForm;
  };
  // The canonical form turns hyphens into underscores and raises the region, as "ast-es" to
  // "ast_ES", but leaves the case of the language: "ZH_cn" gives "ZH_CN". The short form is the
  // lower-case language part. "C" is special: its canonical name is "en_ISO" while its short form
  // stays "C". A name without a separator is kept whole, like "english".
  const Case cases[] = {
      {"zh-cn", "zh_CN", "zh"},
      {"zh_cn", "zh_CN", "zh"},
      {"zh_Hant_TW", "zh_Hant_TW", "zh"},
      {"ZH_cn", "ZH_CN", "zh"},
      {"C", "en_ISO", "C"},
      {"en", "en", "en"},
      {"EN", "EN", "en"},
      {"ja_JP", "ja_JP", "ja"},
      {"ast-es", "ast_ES", "ast"},
      {"english", "english", "english"},
      {"x", "x", "x"},
      {"zh_TW", "zh_TW", "zh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lang::canonicalLocaleName(QString::fromUtf8(c.name)), QString::fromUtf8(c.canonical)) << c.name;
    EXPECT_EQ(lang::shortLocaleName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shortForm)) << c.name;
  }
}

TEST(LocaleNames, LocaleNameAndSupport) {
  // An empty country is treated like an absent one: no trailing underscore is added, so the name
  // is "ja" and not "ja_".
  EXPECT_EQ((lang::LocaleId{u"ja"_qs, std::nullopt, u""_qs}.localeName()), u"ja");
  EXPECT_EQ((lang::LocaleId{u"zh"_qs, u"Hant"_qs, u"TW"_qs}.localeName()), u"zh_Hant_TW");
  EXPECT_EQ((lang::LocaleId{u"ko"_qs, std::nullopt, std::nullopt}.localeName()), u"ko");
  struct Case {
    const char* language;
    const char* country;
    bool supported;
  };
  // The expected results follow the language, not the country: ko with US is supported although no
  // such pair is usual, and fr is refused with or without a country.
  const Case cases[] = {{"zh", "HK", true}, {"en", "AU", true},  {"ko", "KR", true}, {"ko", "US", true},
                        {"fr", "", false},  {"fr", "FR", false}, {"ja", "", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(lang::isSupported({QString::fromUtf8(c.language), std::nullopt, QString::fromUtf8(c.country)}),
              c.supported)
        << c.language << "_" << c.country;
  }
}

TEST(LocaleNames, PlatformLocaleMapsChineseVariants) {
  struct Case {
    const char* platform;
    const char* name;
  };
  // Script and region are folded into the two Chinese names that have catalogues: Taiwan and Hong
  // Kong give zh_TW, Hans and Singapore give zh_CN. The other locales keep their names.
  const Case cases[] = {{"zh_Hant_TW", "zh_TW"}, {"zh_HK", "zh_TW"}, {"zh_Hans_CN", "zh_CN"}, {"zh_SG", "zh_CN"},
                        {"zh_TW", "zh_TW"},      {"ja_JP", "ja_JP"}, {"en_US", "en_US"},      {"ko_KR", "ko_KR"}};
  for (const Case& c : cases) {
    EXPECT_EQ(lang::platformLocale(QLocale(QString::fromUtf8(c.platform))).localeName(), QString::fromUtf8(c.name))
        << c.platform;
  }
}

// ---- loading and lookup

TEST_F(Fresh, BeforeAnyLoadEverythingIsTheEnglishDefault) {
  EXPECT_EQ(l10n().search(), u"Search");
  EXPECT_EQ(l10n().retryWithCount(2, 5), u"Retry (2/5)");
  EXPECT_EQ(l10n().text(u"dashboard"), u"Home");  // nothing registered: English, never the key
  // The current name is already en_US although no catalogue is registered, so the name alone does
  // not tell whether a catalogue is in use; currentCatalogue() does.
  EXPECT_EQ(lang::currentLocaleName(), u"en_US");
  EXPECT_FALSE(lang::currentCatalogue());
}

TEST_F(Fresh, ResolutionOfLoadedLocales) {
  struct Case {
    const char* given;
    const char* current;
    const char* catalogue;  // "" for none
  };
  // The current name is the canonical form of what was given, even when no catalogue is found. A
  // region without its own catalogue uses that of its language, so en_GB reads en. There is no
  // plain zh catalogue, so only names that become exactly zh_CN or zh_TW find a Chinese one;
  // zh_HK, zh_SG and ZH_CN find none.
  const Case cases[] = {
      {"en", "en", "en"},
      {"en_US", "en_US", "en"},
      {"en_GB", "en_GB", "en"},
      {"ja_JP", "ja_JP", "ja"},
      {"ko", "ko", "ko"},
      {"ko_KR", "ko_KR", "ko"},
      {"ru_RU", "ru_RU", "ru"},
      {"vi_VN", "vi_VN", "vi"},
      {"zh_cn", "zh_CN", "zh_CN"},
      {"zh-TW", "zh_TW", "zh_TW"},
      {"zh_tw", "zh_TW", "zh_TW"},
      {"zh_HK", "zh_HK", ""},
      {"zh", "zh", ""},
      {"zh_Hant_TW", "zh_Hant_TW", ""},
      {"zh_SG", "zh_SG", ""},
      {"fr_FR", "fr_FR", ""},
      {"ZH_CN", "ZH_CN", ""},
  };
  for (const Case& c : cases) {
    AppLocalizations::load(QString::fromUtf8(c.given));
    EXPECT_EQ(lang::currentLocaleName(), QString::fromUtf8(c.current)) << c.given;
    EXPECT_EQ(lang::currentCatalogue().value_or(QString()), QString::fromUtf8(c.catalogue)) << c.given;
  }
}

TEST_F(Fresh, ALocaleWithoutCatalogueShowsEnglishAfterAnotherLanguage) {
  // Korean is loaded first so that the next load has something to replace: if a locale without a
  // catalogue left the previous one in place, daysAgo(3) would still read in Korean.
  AppLocalizations::load(u"ko");
  EXPECT_EQ(l10n().daysAgo(3), u"3일 전");
  AppLocalizations::load(u"fr_FR");
  EXPECT_EQ(l10n().daysAgo(3), u"3 days ago");
  EXPECT_EQ(l10n().text(u"zh_CN"), u"中文简体");
  AppLocalizations::load(u"zh_HK");
  EXPECT_EQ(l10n().loginStatusExpired(), u"Login status has expired, please log in again");
}

TEST_F(Fresh, PlatformTraditionalChineseReachesItsCatalogue) {
  // platformLocale() reduces the script and region to zh_TW before load() sees the name; that step
  // is what makes the catalogue reachable.
  AppLocalizations::load(lang::platformLocale(QLocale(u"zh_Hant_TW"_qs)));
  EXPECT_EQ(lang::currentCatalogue().value_or(QString()), u"zh_TW");
  // The same name given directly, as a saved setting would be, reaches none.
  AppLocalizations::load(u"zh_Hant_TW");
  EXPECT_FALSE(lang::currentCatalogue());
}

TEST_F(Fresh, RegistrationOnlyGrowsAndAReferenceHeldAcrossLoadsReadsTheCurrentLanguage) {
  // A coroutine may take the texts before a wait and read them after it, while the
  // user switched the language meanwhile: the reference must stay valid and current.
  const AppLocalizations& held = l10n();
  AppLocalizations::load(u"ja_JP");
  AppLocalizations::load(u"ko_KR");
  AppLocalizations::load(u"ja");
  AppLocalizations* last = &AppLocalizations::load(u"ja_JP");
  // Four loads leave two entries: ja_JP and ja share the catalogue ja, and loading it again
  // neither adds it twice nor moves it behind ko.
  EXPECT_EQ(lang::registeredCatalogues(), (QStringList{u"ja"_qs, u"ko"_qs}));
  EXPECT_EQ(&l10n(), last);
  // The reference taken before the first load and the one returned by the last are the same
  // object; load() changes what the object reads, not which object it is.
  EXPECT_EQ(&held, last);
  EXPECT_EQ(held.retryWithCount(2, 3), u"再試行 (2/3)");
  AppLocalizations::load(u"en");
  EXPECT_EQ(held.retryWithCount(2, 3), l10n().retryWithCount(2, 3));
  // Comparing with l10n() alone would also pass if both still read Japanese, so the old text is
  // ruled out as well.
  EXPECT_NE(held.retryWithCount(2, 3), u"再試行 (2/3)");
}

TEST_F(Fresh, RunTimeKeys) {
  AppLocalizations::load(u"ko");
  EXPECT_EQ(l10n().text(u"zh_CN"), u"中文简体");
  EXPECT_EQ(l10n().text(u"ko"), u"한국어");
  // A key that no catalogue knows comes back unchanged, whichever language is loaded and also when
  // none is found, as the last line of this test checks.
  EXPECT_EQ(l10n().text(u"pageWithoutEntry"), u"pageWithoutEntry");
  AppLocalizations::load(u"en");
  EXPECT_EQ(l10n().text(u"dashboard"), u"Home");
  EXPECT_EQ(l10n().text(u"rule"), u"Smart");
  EXPECT_EQ(l10n().text(u"tonalSpotScheme"), u"TonalSpot");
  // The catalogues word this key differently, 한국어 in ko and 한국인 in en, so the result shows which
  // of them answered.
  EXPECT_EQ(l10n().text(u"ko"), u"한국인");
  AppLocalizations::load(u"zh");
  EXPECT_EQ(l10n().text(u"zh_TW"), u"中文繁体");
  EXPECT_EQ(l10n().text(u"pageWithoutEntry"), u"pageWithoutEntry");
}

// The side bar and the language menu look their texts up by keys computed at run time;
// on a system whose language has no catalogue they read English, not the keys.
TEST_F(Fresh, AnOperatingSystemLanguageWithoutCatalogueReadsEnglishRunTimeKeys) {
  const struct {
    const char* key;
    const char* english;
  } keys[] = {{"dashboard", "Home"}, {"plans", "Plans"},    {"profileDesc", "My Profile"},
              {"en", "English"},     {"zh_CN", "中文简体"}, {"defaultText", "Default"}};
  for (const char* system : {"fr_FR", "de_DE"}) {
    AppLocalizations::load(lang::platformLocale(QLocale(QString::fromUtf8(system))));
    // Ensures that the English texts below come from the fallback and not from a catalogue that
    // was found for the language.
    EXPECT_FALSE(lang::currentCatalogue()) << system;
    for (const auto& k : keys)
      EXPECT_EQ(l10n().text(QString::fromUtf8(k.key)), QString::fromUtf8(k.english)) << system << " " << k.key;
  }
}

TEST_F(Fresh, EnglishCatalogueAndNoCatalogueGiveTheSameAccessorTexts) {
  const QStringList args{u"A"_qs, u"B"_qs};
  QStringList fallback;
  // Collected while nothing is registered, so this is the pure fallback. It has to come before the
  // load, which would otherwise supply both sides of the comparison. Two arguments are passed to
  // every message, also to those that use fewer.
  for (int i = 0; i < lang::kMessageCount; ++i) fallback << lang::message(i, args);
  AppLocalizations::load(u"en_US");
  for (int i = 0; i < lang::kMessageCount; ++i) EXPECT_EQ(lang::message(i, args), fallback[i]) << i;
}

TEST_F(Fresh, UntranslatedEntriesFallBackToEnglish) {
  // Any catalogue that still lacks a text shows the English one for it.
  for (int c = 1; c < lang::kCatalogueCount; ++c) {
    for (int i = 0; i < lang::kMessageCount; ++i) {
      // Looks for a text that is null and takes no argument, so that the English text can be
      // compared as it stands, without filling.
      if (lang::catalogueText(c, i) || lang::messageArity(i) > 0) continue;
      AppLocalizations::load(lang::catalogueName(c).toString());
      const QString key = lang::messageKeyName(i).toString();
      EXPECT_EQ(l10n().text(key), QStringView(lang::catalogueText(0, i))) << key.toStdString();
      EXPECT_EQ(lang::message(i, {}), QStringView(lang::catalogueText(0, i))) << key.toStdString();
      // The first gap found is enough: it has been read both by key and by index. Reaching the end
      // of the loops means there was no gap, and the test is reported as skipped instead of
      // passed.
      return;
    }
  }
  GTEST_SKIP() << "every catalogue is complete";
}

// ---- parameterised messages

TEST_F(Fresh, ParameterisedMessagesInEveryLanguageThatWordsThem) {
  // Taken once before any load; the lambdas may keep using it because the same object serves each
  // locale loaded later.
  const AppLocalizations& t = l10n();
  // Arguments are inserted as they are: there is no plural form ("1 days ago"), a negative count
  // keeps its sign, and an empty string leaves the space that followed it. fr_FR reads English for
  // want of a catalogue, while invalidPolicy in ja_JP is English within a Japanese session.
  expectInLocales({
      {"en", [&] { return t.retryWithCount(2, 5); }, "Retry (2/5)"},
      {"en", [&] { return t.urlTip(QString()); }, " must be a url"},
      {"en", [&] { return t.invalidPolicy(QString()); }, " is an invalid policy"},
      {"en", [&] { return t.invalidSubRule(QString()); }, " is an invalid SUB_RULE"},
      {"en", [&] { return t.remainingDaysPrefix(u"5"_qs); }, "Remaining 5 days,renew now"},
      {"en", [&] { return t.iHavePaidCountdown(5); }, "I have paid (5s)"},
      {"en", [&] { return t.daysAgo(1); }, "1 days ago"},
      {"en", [&] { return t.daysAgo(-3); }, "-3 days ago"},
      {"en", [&] { return t.captchaLoadFailedWithStatus(404); }, "Failed to load captcha (404)"},
      {"en", [&] { return t.requestFailedRetries(); }, "Request failed, retried 3 times"},
      {"en", [&] { return t.updateApiNoDownloadLink(); },
       "Update API did not provide download link for macOS platform"},
      {"en", [&] { return t.landingProxyDeleteConfirm(u"Home"_qs); }, "Are you sure you want to delete \"Home\"?"},
      {"en", [&] { return t.getSubscribeFailedWithLocalUpdateFailed(u"E1"_qs, u"E2"_qs); },
       "Failed to get subscription info: E1. Local profile update also failed: E2"},
      {"fr_FR", [&] { return t.getSubscribeFailedWithLocalUpdateFailed(u"E1"_qs, u"E2"_qs); },
       "Failed to get subscription info: E1. Local profile update also failed: E2"},
      {"ja_JP", [&] { return t.daysAgo(3); }, "3 日前"},
      {"ja_JP", [&] { return t.pleaseWaitSeconds(10); }, "10秒待ってから更新してください"},
      {"ja_JP", [&] { return t.requestFailedRetries(); }, "リクエスト失敗、3回再試行しました"},
      {"ja_JP", [&] { return t.invalidPolicy(u"X"_qs); }, "X is an invalid policy"},
      {"ko", [&] { return t.daysAgo(3); }, "3일 전"},
      {"ko", [&] { return t.deleteTip(u"규칙"_qs); }, "현재 규칙을(를) 삭제하시겠습니까?"},
      {"ko", [&] { return t.invalidSubRule(u"S"_qs); }, "S is an invalid SUB_RULE"},
      {"ko", [&] { return t.requestFailedRetries(); }, "요청 실패, 3회 재시도했습니다"},
  });
}

TEST_F(Fresh, LocationGuideHasFiveLinesNamingTheApplication) {
  const QStringList lines = l10n().locationPermissionGuide().split(u'\n');
  // Stops before lines[2] and lines[3] are read, since indexing a shorter list would be out of
  // range. The fourth line is a blank separator and counts as one of the five.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[2], u"3. Find and check qor.apps in the right list");
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST(Fill, InsertsArgumentsInOrderAndKeepsOtherBraces) {
  // Arguments are chosen by number, not by position, so "{1} then {0}" swaps them. Braces without
  // a number inside, and a brace that is never closed, are copied through.
  EXPECT_EQ(lang::fill(u"Retry ({0}/{1})", {u"1"_qs, u"3"_qs}), u"Retry (1/3)");
  EXPECT_EQ(lang::fill(u"{1} then {0}", {u"a"_qs, u"b"_qs}), u"b then a");
  EXPECT_EQ(lang::fill(u"{x} {", {}), u"{x} {");
}

// ---- the Chinese, Vietnamese and Russian catalogues

namespace {

// Returns -1 for an unknown name; callers must check that before using the result as an index.
int catalogueIndex(QStringView name) {
  for (int c = 0; c < lang::kCatalogueCount; ++c)
    if (lang::catalogueName(c) == name) return c;
  return -1;
}

// These names serve as catalogue names, as locales to load and as keys of the map of kept English
// texts, so they must be spelled exactly as catalogueName() gives them.
const char* const kFullCatalogues[] = {"zh_CN", "zh_TW", "vi", "ru"};

}  // namespace

TEST(FullCatalogues, CarryEveryKeyWithoutFallingBackToEnglish) {
  for (const char* locale : kFullCatalogues) {
    const int c = catalogueIndex(QString::fromUtf8(locale));
    ASSERT_GE(c, 0) << locale;
    for (int i = 0; i < lang::kMessageCount; ++i) {
      const char16_t* text = lang::catalogueText(c, i);
      // Reads the compiled table directly and loads no locale, so the run-time fallback to English
      // cannot hide a gap.
      ASSERT_NE(text, nullptr) << locale << " " << lang::messageKeyName(i).toString().toStdString();
      EXPECT_NE(QStringView(text), lang::messageKeyName(i)) << locale;
    }
  }
}

// Every parameterised message, filled with recognisable arguments: no placeholder is left,
// each argument shows once and in order, and the text is in the catalogue's language except
// for the few messages that the catalogue keeps in English.
TEST_F(Fresh, EveryParameterisedMessageIsTranslatedAndFilled) {
  // Lists, for each locale, the messages whose filled text must equal the English one. Translating
  // one of them means removing it here, and a message left in English has to be added, because the
  // loop checks both directions.
  const QMap<QString, QSet<QString>> keptEnglish{
      // A label joined to its detail, two texts joined by a dot or a line, a detail in
      // parentheses: punctuation alone in every language.
      {u"zh_CN"_qs,
       {u"labelWithDetail"_qs, u"textWithParenthesizedDetail"_qs, u"twoLines"_qs, u"twoTextsWithDot"_qs,
        u"valueWithUnit"_qs}},
      {u"zh_TW"_qs,
       {u"labelWithDetail"_qs, u"textWithParenthesizedDetail"_qs, u"twoLines"_qs, u"twoTextsWithDot"_qs,
        u"valueWithUnit"_qs}},
      {u"vi"_qs,
       {u"invalidPolicy"_qs, u"invalidProxy"_qs, u"invalidProxyProvider"_qs, u"invalidSubRule"_qs,
        u"labelWithDetail"_qs, u"textWithParenthesizedDetail"_qs, u"twoLines"_qs, u"twoTextsWithDot"_qs,
        u"valueWithUnit"_qs}},
      {u"ru"_qs,
       {u"invalidPolicy"_qs, u"invalidProxyProvider"_qs, u"invalidSubRule"_qs, u"labelWithDetail"_qs,
        u"textWithParenthesizedDetail"_qs, u"twoLines"_qs, u"twoTextsWithDot"_qs, u"valueWithUnit"_qs}},
  };
  const QSet<QString> fixedTexts = argumentFreeTexts();
  // The circled digits make the arguments unlikely to occur in a catalogue's own words, so that
  // counting them finds just the inserted ones.
  const QStringList args{u"\u2460A"_qs, u"\u2461B"_qs};
  static const QRegularExpression placeholder(QStringLiteral(R"(\{\d\})"));
  for (const char* name : kFullCatalogues) {
    const QString locale = QString::fromUtf8(name);
    AppLocalizations::load(locale);
    // If the locale did not reach its own catalogue, everything below would compare English with
    // English, so the test stops.
    ASSERT_EQ(lang::currentCatalogue().value_or(QString()), locale);
    int checked = 0;
    for (int i = 0; i < lang::kMessageCount; ++i) {
      const int arity = lang::messageArity(i);
      if (arity == 0) continue;
      ++checked;
      const QString key = lang::messageKeyName(i).toString();
      const std::string where = name + std::string(" ") + key.toStdString();
      const QStringList given = args.mid(0, arity);
      const QString text = lang::message(i, given);
      // Filled from catalogue 0 with the same arguments, so that the comparison with the localised
      // text depends on the wording alone.
      const QString english = lang::fill(QStringView(lang::catalogueText(0, i)), given);
      EXPECT_FALSE(placeholder.match(text).hasMatch()) << where << ": " << text.toStdString();
      if (fixedTexts.contains(locale + u' ' + key)) {
        // A fixed text must not show the argument it was given, like the Russian details text,
        // which stays "Детали {}" whatever is passed.
        EXPECT_FALSE(text.contains(given[0])) << where;
      } else {
        // Starting at -1 lets the first argument stand at position 0, while an argument that is
        // not found also gives -1 and fails the comparison. Each later one must stand further on.
        qsizetype last = -1;
        for (const QString& a : given) {
          EXPECT_EQ(text.count(a), 1) << where << ": " << text.toStdString();
          EXPECT_GT(text.indexOf(a), last) << where;
          last = text.indexOf(a);
        }
      }
      if (keptEnglish[locale].contains(key)) {
        EXPECT_EQ(text, english) << where;
        continue;
      }
      EXPECT_NE(text, english) << where;
      // The arguments are taken out first, so only the catalogue's own words can supply the letter
      // looked for next.
      QString own = text;
      for (const QString& a : given) own.remove(a);
      // One letter outside ASCII is taken as the sign of a translation. Chinese and Russian words
      // meet this at once, and Vietnamese through its accented letters, as in "Thử lại".
      EXPECT_TRUE(std::any_of(own.cbegin(), own.cend(), [](QChar ch) { return ch.unicode() > 0x7f && ch.isLetter(); }))
          << where << ": " << text.toStdString();
    }
    // Equal to the number of builders in the key table, so this shows that no parameterised
    // message was passed over; it changes together with that figure.
    EXPECT_EQ(checked, 68) << name;
  }
}

TEST_F(Fresh, WordedTextsOfTheFullCatalogues) {
  const AppLocalizations& t = l10n();
  // Texts are compared to the last character. The spacing matters where a caller appends a value:
  // createTime ends in a bare colon in vi but in a colon and a space in ru. Counts do not inflect,
  // so ru gives "1 дней назад" and "21 дней назад". Two keys may share a wording, as add and more
  // do in vi.
  expectInLocales({
      {"zh_TW", [&] { return t.daysAgo(3); }, "3 天前"},
      {"zh_TW", [&] { return t.monthsAgo(2); }, "2 個月前"},
      {"zh_TW", [&] { return t.retryWithCount(1, 3); }, "重試 (1/3)"},
      {"zh_TW", [&] { return t.requestFailedRetries(); }, "請求失敗，已重試3次"},
      {"zh_TW", [&] { return t.updateApiNoDownloadLink(); }, "更新接口未提供macOS平台的下載鏈接"},
      {"zh_TW", [&] { return t.landingProxyDeleteConfirm(u"x"_qs); }, "確定要刪除「x」嗎？"},
      {"zh_TW", [&] { return lang::message(static_cast<int>(lang::MessageKey::invalidProxy), {u"x"_qs}); },
       "x 是一个无效的代理"},
      {"zh_TW", [&] { return t.text(u"zh_TW"); }, "中文繁體"},
      {"zh_TW", [&] { return t.text(u"zh_CN"); }, "中文简体"},
      {"zh_TW", [&] { return t.text(u"ko"); }, "한국인"},
      {"zh_TW", [&] { return t.profileHasUpdate(); }, "配置文件已經修改,是否關閉自動更新 "},
      {"zh_TW", [&] { return t.dashboard(); }, "主頁"},
      {"zh_CN", [&] { return t.daysAgo(3); }, "3 天前"},
      {"zh_CN", [&] { return t.monthsAgo(2); }, "2 个月前"},
      {"zh_CN", [&] { return t.retryWithCount(1, 3); }, "重试 (1/3)"},
      {"zh_CN", [&] { return t.requestFailedRetries(); }, "请求失败，已重试3次"},
      {"zh_CN", [&] { return t.updateApiNoDownloadLink(); }, "更新接口未提供macOS平台的下载链接"},
      {"zh_CN", [&] { return t.landingProxyDeleteConfirm(u"x"_qs); }, "确定要删除 \"x\" 吗？"},
      {"zh_CN", [&] { return t.text(u"zh_TW"); }, "中文繁体"},
      {"zh_CN", [&] { return t.text(u"ko"); }, "한국인"},
      {"zh_CN", [&] { return t.ago(); }, "前"},
      {"zh_CN", [&] { return t.createTime(); }, "创建时间:"},
      {"vi", [&] { return t.details(t.connection()); }, "Chi tiết Kết nối"},
      {"vi", [&] { return t.retryWithCount(2, 5); }, "Thử lại (2/5)"},
      {"vi", [&] { return t.iHavePaidCountdown(5); }, "Tôi đã thanh toán (5s)"},
      {"vi", [&] { return t.requestFailedRetries(); }, "Yêu cầu thất bại, đã thử lại 3 lần"},
      {"vi", [&] { return t.invalidSubRule(u"S"_qs); }, "S is an invalid SUB_RULE"},
      {"vi", [&] { return t.createTime() + u"2026-01-02"_qs; }, "Thời gian tạo:2026-01-02"},
      {"vi", [&] { return t.text(u"zh_TW"); }, "中文繁體"},
      {"vi", [&] { return t.add(); }, "Thêm"},
      {"vi", [&] { return t.more(); }, "Thêm"},
      {"ru", [&] { return t.daysAgo(1); }, "1 дней назад"},
      {"ru", [&] { return t.daysAgo(21); }, "21 дней назад"},
      {"ru", [&] { return t.details(t.connection()); }, "Детали {}"},
      {"ru", [&] { return t.invalidSubRule(u"S"_qs); }, "S is an invalid SUB_RULE"},
      {"ru", [&] { return t.retryWithCount(2, 5); }, "Повторить (2/5)"},
      {"ru", [&] { return t.requestFailedRetries(); }, "Запрос не выполнен, повторено 3 раз"},
      {"ru", [&] { return t.confirmLogout(); }, "Ок"},
      {"ru", [&] { return t.confirmAdvanceNextPeriod(); }, "OK"},
      {"ru", [&] { return t.loadingFailed(); }, "Ошибка"},
      {"ru", [&] { return t.createTime() + u"2026-01-02"_qs; }, "Создан: 2026-01-02"},
      {"ru", [&] { return t.text(u"zh_TW"); }, "中文繁体"},
  });
}

TEST_F(Fresh, TraditionalChineseLocationGuideNamesTheApplicationAfterTheCheckWord) {
  AppLocalizations::load(u"zh_TW");
  const QStringList lines = l10n().locationPermissionGuide().split(u'\n');
  ASSERT_EQ(lines.size(), 5);
  // Checks the end of the line and not the whole of it, since the point is that the name comes
  // last, right after the check word.
  EXPECT_TRUE(lines[2].endsWith(u"勾選 qor.apps")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(Fresh, PlatformChineseLocalesShowTheirCatalogues) {
  struct Case {
    const char* platform;
    const char* catalogue;
    const char* dashboard;
  };
  // Follows the full path from a system locale to a visible text. zh_HK reaches zh_TW here because
  // platformLocale() maps it first; loaded directly by that name it finds no catalogue. The
  // dashboard text differs by one character between the two scripts, which tells the catalogues
  // apart.
  const Case cases[] = {{"zh_Hant_TW", "zh_TW", "主頁"},
                        {"zh_HK", "zh_TW", "主頁"},
                        {"zh_Hans_CN", "zh_CN", "主页"},
                        {"zh_CN", "zh_CN", "主页"}};
  for (const Case& c : cases) {
    AppLocalizations::load(lang::platformLocale(QLocale(QString::fromUtf8(c.platform))));
    EXPECT_EQ(lang::currentCatalogue().value_or(QString()), QString::fromUtf8(c.catalogue)) << c.platform;
    EXPECT_EQ(l10n().dashboard(), QString::fromUtf8(c.dashboard)) << c.platform;
  }
}
