#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace qor::lang {

// A locale as the loader receives it: language, optional script, optional country.
// A country that is present but empty makes the locale name the language alone.
struct LocaleId {
  QString language;
  std::optional<QString> script;
  std::optional<QString> country;

  // language, then "_" + script when not empty, then "_" + country when not empty
  // ("zh_Hant_TW", "en_US", "ko").
  QString textForm() const;
  // The name the loader uses before canonicalisation: the language alone when the
  // country is present but empty, else the text form.
  QString localeName() const;
};

// "C" -> "en_ISO"; names shorter than 5 characters unchanged; otherwise a "-" or "_"
// at the third or fourth character splits language and region, the region is
// upper-cased when shorter than 4 characters ("zh-cn" -> "zh_CN", "zh_Hant_TW" kept).
QString canonicalLocaleName(QStringView name);
// The language part, lower-cased: "ja_JP" -> "ja"; a 2-3 character name lower-cased;
// other names unchanged.
QString shortLocaleName(QStringView name);
// The first of name, canonical form and short form for which known() is true.
std::optional<QString> resolveLocaleName(QStringView name, const std::function<bool(const QString&)>& known);

// The seven catalogue names in registry order: en, ja, ko, ru, vi, zh_CN, zh_TW.
const QStringList& catalogueNames();
// The language menus' options: "" (the system's language), then the catalogue names.
QStringList languageOptions();
// True when the locale's language is the language of one of the seven catalogues,
// whatever its country ("zh_HK", "en_AU" are supported; "fr" is not).
bool isSupported(const LocaleId& locale);

// The locale the platform reports, mapped onto the catalogue names: a Chinese locale
// with script Hant or country TW, HK or MO picks zh_TW, any other Chinese locale zh_CN;
// other languages keep language and country. Used for the platform's locale only; a
// saved setting is loaded exactly as written.
LocaleId platformLocale(const QLocale& system);

}  // namespace qor::lang
