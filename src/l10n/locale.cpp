/*
 * Converts locale names between their written, canonical and short forms and matches them against
 * a fixed list of catalogues. The canonical and short forms split a name at the same separator,
 * and resolving tries the forms from most to least specific.
 */
#include "l10n/locale.h"

#include <QStringList>

namespace qor::lang {
namespace {

// Position of a "-" or "_" at the third or fourth character, the third tried first.
qsizetype separatorAt(QStringView name) {
  // "zh_CN" gives 2 and "fil-PH" gives 3.
  for (qsizetype i : {2, 3}) {
    if (name.size() > i && (name[i] == u'-' || name[i] == u'_')) return i;
  }
  return -1;
}

}  // namespace

QString LocaleId::textForm() const {
  QString out = language;
  if (script && !script->isEmpty()) out += u'_' + *script;
  if (country && !country->isEmpty()) out += u'_' + *country;
  return out;
}

QString LocaleId::localeName() const {
  // An empty country drops the script as well: zh with Hant gives "zh" here, but "zh_Hant" when
  // the country is absent.
  if (country && country->isEmpty()) return language;
  return textForm();
}

QString canonicalLocaleName(QStringView name) {
  // Has to come before the length test, which would return "C" unchanged.
  if (name == u"C") return QStringLiteral("en_ISO");
  if (name.size() < 5) return name.toString();
  const qsizetype sep = separatorAt(name);
  if (sep < 0) return name.toString();
  const QStringView after = name.mid(sep + 1);
  // Only the first separator is rewritten and the language keeps its case: "zh-hant-tw" becomes
  // "zh_hant-tw".
  return name.left(sep).toString() + u'_' + (after.size() < 4 ? after.toString().toUpper() : after.toString());
}

QString shortLocaleName(QStringView name) {
  if (name.size() < 2) return name.toString();
  const qsizetype sep = separatorAt(name);
  if (sep >= 0) return name.left(sep).toString().toLower();
  if (name.size() <= 3) return name.toString().toLower();
  return name.toString();
}

std::optional<QString> resolveLocaleName(QStringView name, const std::function<bool(const QString&)>& known) {
  // Against the catalogue names, "ja_JP" matches at its short form "ja", while "zh_HK" finds
  // nothing because plain "zh" is not a catalogue.
  for (const QString& candidate : {name.toString(), canonicalLocaleName(name), shortLocaleName(name)}) {
    if (known(candidate)) return candidate;
  }
  return std::nullopt;
}

const QStringList& catalogueNames() {
  // messages.cpp uses positions in this list as catalogue numbers and takes English from number 0,
  // so "en" must stay first and the order must agree with the message table.
  static const QStringList names{u"en"_qs, u"ja"_qs, u"ko"_qs, u"ru"_qs, u"vi"_qs, u"zh_CN"_qs, u"zh_TW"_qs};
  return names;
}

QStringList languageOptions() { return QStringList{QString()} + catalogueNames(); }

bool isSupported(const LocaleId& locale) {
  // QLocale replaces deprecated language subtags ("iw" -> "he").
  const QString language = QLocale::languageToCode(QLocale::codeToLanguage(locale.language));
  // A code QLocale does not know comes back empty and is compared as written.
  const QString wanted = language.isEmpty() ? locale.language : language;
  for (const QString& name : catalogueNames()) {
    if (shortLocaleName(name) == wanted) return true;
  }
  return false;
}

LocaleId platformLocale(const QLocale& system) {
  const QString language = QLocale::languageToCode(system.language());
  const QString country = QLocale::territoryToCode(system.territory());
  if (system.language() == QLocale::Chinese) {
    // The script decides where the platform names one; else the country does.
    bool traditional = country == u"TW" || country == u"HK" || country == u"MO";
    if (system.script() == QLocale::TraditionalChineseScript) traditional = true;
    // Overrides the country, so Simplified script in HK gives CN.
    if (system.script() == QLocale::SimplifiedChineseScript) traditional = false;
    return {u"zh"_qs, std::nullopt, traditional ? u"TW"_qs : u"CN"_qs};
  }
  if (system.language() == QLocale::C) return {u"C"_qs, std::nullopt, std::nullopt};
  return {language, std::nullopt, country.isEmpty() ? std::nullopt : std::optional<QString>(country)};
}

}  // namespace qor::lang
