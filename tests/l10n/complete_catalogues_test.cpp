// The catalogues held complete: every key has its own text in the catalogue's language,
// with the placeholders of the English text, except the few entries that stay English.
//
// The locales checked, and the keys whose text may equal the English one in each, are
// listed in complete_catalogues.json: one member per locale. "anyLocale" holds what every
// catalogue may keep as it is in English: the language names (each written in its own
// language) and names of outside tools and headers.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <set>

#include "l10n/app_localizations.h"
#include "l10n/message_table.h"
#include "l10n/messages.h"
#include "fresh_messages.h"

namespace lang = qor::lang;

namespace {

struct CheckedCatalogue {
  QString locale;
  std::set<QString> keptEnglish;
};

std::vector<CheckedCatalogue> checkedCatalogues() {
  QFile file(QStringLiteral(QOR_L10N_COMPLETE_CATALOGUES));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const auto doc = nlohmann::json::parse(file.readAll().toStdString());
  std::set<QString> any;
  for (const auto& key : doc.at("anyLocale")) any.insert(QString::fromStdString(key.get<std::string>()));
  std::vector<CheckedCatalogue> out;
  for (const auto& [locale, keys] : doc.items()) {
    if (locale == "anyLocale") continue;
    CheckedCatalogue c{QString::fromStdString(locale), any};
    for (const auto& key : keys) c.keptEnglish.insert(QString::fromStdString(key.get<std::string>()));
    out.push_back(std::move(c));
  }
  return out;
}

int catalogueIndex(const QString& locale) {
  for (int c = 0; c < lang::kCatalogueCount; ++c)
    if (lang::catalogueName(c) == locale) return c;
  return -1;
}

// Every brace group of a text, sorted: a renamed, dropped or doubled placeholder changes it.
QStringList placeholderTokens(QStringView text) {
  static const QRegularExpression re(QStringLiteral(R"(\{[^{}]*\})"));
  QStringList tokens;
  for (const auto& m : re.globalMatch(text)) tokens << m.captured(0);
  tokens.sort();
  return tokens;
}

// What is wrong with one catalogue's text of a key, against the English text; empty when
// nothing is. A null text is a key the catalogue lacks.
QString problemOf(const char16_t* text, QStringView english, bool mayEqualEnglish) {
  if (!text) return QStringLiteral("missing");
  const QStringView t(text);
  if (t.trimmed().isEmpty()) return QStringLiteral("empty");
  if (placeholderTokens(t) != placeholderTokens(english))
    return QStringLiteral("placeholders ") + placeholderTokens(t).join(u',') + QStringLiteral(" instead of ") +
           placeholderTokens(english).join(u',');
  if (t == english && !mayEqualEnglish) return QStringLiteral("still English");
  return {};
}

}  // namespace

TEST(CompleteCatalogues, TheCheckRejectsEachKindOfFault) {
  struct Case {
    const char16_t* text;
    const char16_t* english;
    bool mayEqualEnglish;
    const char* problem;
  };
  const Case cases[] = {
      {u"再試行 ({0}/{1})", u"Retry ({0}/{1})", false, ""},
      {u"{1} 다음 {0}", u"{0} then {1}", false, ""},  // order may change, names may not
      {nullptr, u"About", false, "missing"},
      {u"", u"About", false, "empty"},
      {u"  \n", u"About", false, "empty"},
      {u"About", u"About", false, "still English"},
      {u"URL", u"URL", true, ""},
      {u"{0} 日前", u"{0} days ago", false, ""},
      {u"日前", u"{0} days ago", false, "placeholders  instead of {0}"},
      {u"{1} 日前", u"{0} days ago", false, "placeholders {1} instead of {0}"},
      {u"{0}{0} 日前", u"{0} days ago", false, "placeholders {0},{0} instead of {0}"},
      {u"{count} 日前", u"{0} days ago", false, "placeholders {count} instead of {0}"},
      {u"再試行 ({0}/)", u"Retry ({0}/{1})", false, "placeholders {0} instead of {0},{1}"},
      {u"{0} is an invalid policy", u"{0} is an invalid policy", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problemOf(c.text, QStringView(c.english), c.mayEqualEnglish), QString::fromUtf8(c.problem))
        << (c.text ? QStringView(c.text).toString().toStdString() : "(null)");
  }
}

TEST(CompleteCatalogues, TheListNamesCataloguesAndKeysThatExist) {
  const auto checked = checkedCatalogues();
  ASSERT_FALSE(checked.empty()) << "no catalogues listed in " << QOR_L10N_COMPLETE_CATALOGUES;
  for (const CheckedCatalogue& c : checked) {
    EXPECT_GE(catalogueIndex(c.locale), 0) << c.locale.toStdString();
    for (const QString& key : c.keptEnglish)
      EXPECT_GE(lang::messageIndex(key), 0) << c.locale.toStdString() << " " << key.toStdString();
  }
}

TEST(CompleteCatalogues, EveryKeyHasItsOwnTextWithTheEnglishPlaceholders) {
  // A text the table marks as inserting no argument is one fixed text (its braces, if
  // any, are its own characters), so only its presence is checked.
  const QSet<QString> argumentFree = argumentFreeTexts();
  for (const CheckedCatalogue& c : checkedCatalogues()) {
    const int cat = catalogueIndex(c.locale);
    ASSERT_GE(cat, 0) << c.locale.toStdString();
    for (int i = 0; i < lang::kMessageCount; ++i) {
      const QString key = lang::messageKeyName(i).toString();
      const bool fixed = argumentFree.contains(c.locale + u' ' + key);
      const QString problem = problemOf(lang::catalogueText(cat, i),
                                        QStringView(fixed ? lang::catalogueText(cat, i) : lang::catalogueText(0, i)),
                                        fixed || c.keptEnglish.count(key) > 0);
      EXPECT_TRUE(problem.isEmpty()) << c.locale.toStdString() << " " << key.toStdString() << ": "
                                     << problem.toStdString();
    }
  }
}

// The accessor path under each locale, every message called with sample arguments: each
// argument lands in the text as often as in English and nothing outside the kept entries
// comes out in English.
TEST_F(Fresh, EveryMessageCalledWithSampleArgumentsIsInTheLocalesLanguage) {
  const QStringList samples{u"\u27e8first\u27e9"_qs, u"\u27e8second\u27e9"_qs};
  static const QRegularExpression leftover(QStringLiteral(R"(\{\d\})"));
  const QSet<QString> argumentFree = argumentFreeTexts();
  for (const CheckedCatalogue& c : checkedCatalogues()) {
    qor::AppLocalizations::load(c.locale);
    ASSERT_EQ(lang::currentCatalogue().value_or(QString()), c.locale);
    for (int i = 0; i < lang::kMessageCount; ++i) {
      const QString key = lang::messageKeyName(i).toString();
      const QString english = lang::fill(QStringView(lang::catalogueText(0, i)), samples);
      const QString shown = lang::message(i, samples);
      const std::string where = c.locale.toStdString() + " " + key.toStdString();
      EXPECT_FALSE(shown.trimmed().isEmpty()) << where;
      EXPECT_FALSE(leftover.match(shown).hasMatch()) << where << ": " << shown.toStdString();
      const bool fixed = argumentFree.contains(c.locale + u' ' + key);
      for (const QString& s : samples) EXPECT_EQ(shown.count(s), fixed ? 0 : english.count(s)) << where;
      if (!c.keptEnglish.count(key)) {
        EXPECT_NE(shown, english) << where;
      }
    }
  }
}
