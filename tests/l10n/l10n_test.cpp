#include <gtest/gtest.h>

#include <QFile>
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
  if (text.startsWith(u"[unworded] ")) return true;
  static const QRegularExpression hiddenTail(QStringLiteral("(Desc|Tip|Hint|Note)$"));
  if (!hiddenTail.match(key).hasMatch()) return false;
  auto letters = [](QStringView s) {
    QString out;
    for (QChar c : s)
      if (c.isLetterOrNumber()) out += c.toLower();
    return out;
  };
  return letters(key) == letters(text);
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

TEST(KeyTable, HasTheKeySetInUtf16OrderWithFiftyBuilders) {
  ASSERT_EQ(lang::kMessageCount, 1141);
  int builders = 0;
  QStringList twoArguments;
  for (int i = 0; i < lang::kMessageCount; ++i) {
    if (i > 0) {
      EXPECT_LT(lang::messageKeyName(i - 1), lang::messageKeyName(i)) << i;
    }
    if (lang::messageArity(i) > 0) ++builders;
    if (lang::messageArity(i) == 2) twoArguments << lang::messageKeyName(i).toString();
  }
  EXPECT_EQ(builders, 50);
  EXPECT_EQ(twoArguments, (QStringList{u"getSubscribeFailedWithLocalUpdateFailed"_qs, u"retryWithCount"_qs}));
  EXPECT_EQ(lang::messageKeyName(0), u"HistoryDoc");
  EXPECT_EQ(lang::messageKeyName(lang::kMessageCount - 1), u"zoom");
}

TEST(KeyTable, EveryPresentTextHasTheArityOfItsKeyInEveryLocale) {
  for (int c = 0; c < lang::kCatalogueCount; ++c) {
    for (int i = 0; i < lang::kMessageCount; ++i) {
      const char16_t* text = lang::catalogueText(c, i);
      if (!text) continue;
      QSet<int> expected;
      for (int a = 0; a < lang::messageArity(i); ++a) expected.insert(a);
      EXPECT_EQ(placeholders(QStringView(text)), expected)
          << lang::catalogueName(c).toString().toStdString() << " " << lang::messageKeyName(i).toString().toStdString();
      EXPECT_FALSE(QStringView(text).isEmpty());
    }
  }
  for (int i = 0; i < lang::kMessageCount; ++i) EXPECT_NE(lang::catalogueText(0, i), nullptr) << i;
}

TEST(KeyTable, CompiledCataloguesCarryTheDataFileByteForByte) {
  QFile file(QStringLiteral(QOR_L10N_TABLE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto table = nlohmann::ordered_json::parse(file.readAll().toStdString());
  ASSERT_EQ(table.size(), static_cast<size_t>(lang::kMessageCount));
  for (int i = 0; i < lang::kMessageCount; ++i) {
    const auto& entry = table[i];
    ASSERT_EQ(QString::fromStdString(entry["key"].get<std::string>()), lang::messageKeyName(i));
    EXPECT_EQ(entry["arity"].get<int>(), lang::messageArity(i));
    for (int c = 0; c < lang::kCatalogueCount; ++c) {
      const std::string locale = lang::catalogueName(c).toString().toStdString();
      const char16_t* text = lang::catalogueText(c, i);
      if (!entry["texts"].contains(locale)) {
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
  const Case cases[] = {
      {"zh-cn", "zh_CN", "zh"},           {"zh_cn", "zh_CN", "zh"},
      {"zh_Hant_TW", "zh_Hant_TW", "zh"}, {"ZH_cn", "ZH_CN", "zh"},
      {"C", "en_ISO", "C"},               {"en", "en", "en"},
      {"EN", "EN", "en"},                 {"ja_JP", "ja_JP", "ja"},
      {"ast-es", "ast_ES", "ast"},        {"english", "english", "english"},
      {"x", "x", "x"},                    {"zh_TW", "zh_TW", "zh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lang::canonicalLocaleName(QString::fromUtf8(c.name)), QString::fromUtf8(c.canonical)) << c.name;
    EXPECT_EQ(lang::shortLocaleName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shortForm)) << c.name;
  }
}

TEST(LocaleNames, LocaleNameAndSupport) {
  EXPECT_EQ((lang::LocaleId{u"ja"_qs, std::nullopt, u""_qs}.localeName()), u"ja");
  EXPECT_EQ((lang::LocaleId{u"zh"_qs, u"Hant"_qs, u"TW"_qs}.localeName()), u"zh_Hant_TW");
  EXPECT_EQ((lang::LocaleId{u"ko"_qs, std::nullopt, std::nullopt}.localeName()), u"ko");
  struct Case {
    const char* language;
    const char* country;
    bool supported;
  };
  const Case cases[] = {{"zh", "HK", true}, {"en", "AU", true}, {"ko", "KR", true}, {"ko", "US", true},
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
  EXPECT_EQ(l10n().text(u"dashboard"), u"dashboard");  // nothing registered: the key shows
  EXPECT_EQ(lang::currentLocaleName(), u"en_US");
  EXPECT_FALSE(lang::currentCatalogue());
}

TEST_F(Fresh, ResolutionOfLoadedLocales) {
  struct Case {
    const char* given;
    const char* current;
    const char* catalogue;  // "" for none
  };
  const Case cases[] = {
      {"en", "en", "en"},          {"en_US", "en_US", "en"},   {"en_GB", "en_GB", "en"},
      {"ja_JP", "ja_JP", "ja"},    {"ko", "ko", "ko"},         {"ko_KR", "ko_KR", "ko"},
      {"ru_RU", "ru_RU", "ru"},    {"vi_VN", "vi_VN", "vi"},   {"zh_cn", "zh_CN", "zh_CN"},
      {"zh-TW", "zh_TW", "zh_TW"}, {"zh_tw", "zh_TW", "zh_TW"}, {"zh_HK", "zh_HK", ""},
      {"zh", "zh", ""},            {"zh_Hant_TW", "zh_Hant_TW", ""}, {"zh_SG", "zh_SG", ""},
      {"fr_FR", "fr_FR", ""},      {"ZH_CN", "ZH_CN", ""},
  };
  for (const Case& c : cases) {
    AppLocalizations::load(QString::fromUtf8(c.given));
    EXPECT_EQ(lang::currentLocaleName(), QString::fromUtf8(c.current)) << c.given;
    EXPECT_EQ(lang::currentCatalogue().value_or(QString()), QString::fromUtf8(c.catalogue)) << c.given;
  }
}

TEST_F(Fresh, ALocaleWithoutCatalogueShowsEnglishAfterAnotherLanguage) {
  AppLocalizations::load(u"ko");
  EXPECT_EQ(l10n().daysAgo(3), u"3일 전");
  AppLocalizations::load(u"fr_FR");
  EXPECT_EQ(l10n().daysAgo(3), u"3 days ago");
  EXPECT_EQ(l10n().text(u"zh_CN"), u"zh_CN");
  AppLocalizations::load(u"zh_HK");
  EXPECT_EQ(l10n().loginStatusExpired(), u"Login status has expired, please log in again");
}

TEST_F(Fresh, PlatformTraditionalChineseReachesItsCatalogue) {
  AppLocalizations::load(lang::platformLocale(QLocale(u"zh_Hant_TW"_qs)));
  EXPECT_EQ(lang::currentCatalogue().value_or(QString()), u"zh_TW");
  // The same name given directly, as a saved setting would be, reaches none.
  AppLocalizations::load(u"zh_Hant_TW");
  EXPECT_FALSE(lang::currentCatalogue());
}

TEST_F(Fresh, RegistrationOnlyGrowsAndLoadsReplaceTheCurrentInstance) {
  AppLocalizations* first = &AppLocalizations::load(u"ja_JP");
  AppLocalizations::load(u"ko_KR");
  AppLocalizations::load(u"ja");
  AppLocalizations* last = &AppLocalizations::load(u"ja_JP");
  EXPECT_EQ(lang::registeredCatalogues(), (QStringList{u"ja"_qs, u"ko"_qs}));
  EXPECT_EQ(&l10n(), last);
  (void)first;
  EXPECT_EQ(l10n().retryWithCount(2, 3), u"再試行 (2/3)");
}

TEST_F(Fresh, RunTimeKeys) {
  AppLocalizations::load(u"ko");
  EXPECT_EQ(l10n().text(u"zh_CN"), u"中文简体");
  EXPECT_EQ(l10n().text(u"ko"), u"한국어");
  EXPECT_EQ(l10n().text(u"pageWithoutEntry"), u"pageWithoutEntry");
  AppLocalizations::load(u"en");
  EXPECT_EQ(l10n().text(u"dashboard"), u"Home");
  EXPECT_EQ(l10n().text(u"rule"), u"Smart");
  EXPECT_EQ(l10n().text(u"tonalSpotScheme"), u"TonalSpot");
  EXPECT_EQ(l10n().text(u"ko"), u"한국인");
  AppLocalizations::load(u"zh");
  EXPECT_EQ(l10n().text(u"zh_TW"), u"zh_TW");
}

TEST_F(Fresh, EnglishCatalogueAndNoCatalogueGiveTheSameAccessorTexts) {
  const QStringList args{u"A"_qs, u"B"_qs};
  QStringList fallback;
  for (int i = 0; i < lang::kMessageCount; ++i) fallback << lang::message(i, args);
  AppLocalizations::load(u"en_US");
  for (int i = 0; i < lang::kMessageCount; ++i) EXPECT_EQ(lang::message(i, args), fallback[i]) << i;
}

TEST_F(Fresh, UntranslatedEntriesFallBackToEnglish) {
  // Any catalogue that still lacks a text shows the English one for it.
  for (int c = 1; c < lang::kCatalogueCount; ++c) {
    for (int i = 0; i < lang::kMessageCount; ++i) {
      if (lang::catalogueText(c, i) || lang::messageArity(i) > 0) continue;
      AppLocalizations::load(lang::catalogueName(c).toString());
      const QString key = lang::messageKeyName(i).toString();
      EXPECT_EQ(l10n().text(key), QStringView(lang::catalogueText(0, i))) << key.toStdString();
      EXPECT_EQ(lang::message(i, {}), QStringView(lang::catalogueText(0, i))) << key.toStdString();
      return;
    }
  }
  GTEST_SKIP() << "every catalogue is complete";
}

// ---- parameterised messages

TEST_F(Fresh, ParameterisedMessagesInEveryLanguageThatWordsThem) {
  struct Case {
    const char* locale;
    std::function<QString()> call;
    const char* expected;
  };
  const AppLocalizations& t = l10n();
  const Case cases[] = {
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
      {"en", [&] { return t.updateApiNoDownloadLink(); }, "Update API did not provide download link for macOS platform"},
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
  };
  for (const Case& c : cases) {
    AppLocalizations::load(QString::fromUtf8(c.locale));
    EXPECT_EQ(c.call(), QString::fromUtf8(c.expected)) << c.locale << " " << c.expected;
  }
}

TEST_F(Fresh, LocationGuideHasFiveLinesNamingTheApplication) {
  const QStringList lines = l10n().locationPermissionGuide().split(u'\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[2], u"3. Find and check qor.apps in the right list");
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST(Fill, InsertsArgumentsInOrderAndKeepsOtherBraces) {
  EXPECT_EQ(lang::fill(u"Retry ({0}/{1})", {u"1"_qs, u"3"_qs}), u"Retry (1/3)");
  EXPECT_EQ(lang::fill(u"{1} then {0}", {u"a"_qs, u"b"_qs}), u"b then a");
  EXPECT_EQ(lang::fill(u"{x} {", {}), u"{x} {");
}
