#include "l10n/app_localizations.h"
#include "l10n/messages.h"

namespace qor {
namespace {

// One object for the whole run: a load switches the texts it answers with, so a
// reference taken before a wait still reads the current language after it.
AppLocalizations& currentInstance() {
  static AppLocalizations instance;
  return instance;
}

}  // namespace

AppLocalizations& AppLocalizations::load(QStringView localeName) {
  const QString name = lang::canonicalLocaleName(localeName);
  lang::initializeMessages(name);
  lang::setCurrentLocaleName(name);
  emit lang::LocaleEvents::instance().changed();
  return currentInstance();
}

AppLocalizations& AppLocalizations::load(const lang::LocaleId& locale) { return load(locale.localeName()); }

AppLocalizations& AppLocalizations::loadPlatform() { return load(lang::platformLocale(QLocale::system())); }

AppLocalizations& AppLocalizations::current() {
  // Before the first load every lookup answers with its English default.
  return currentInstance();
}

QString AppLocalizations::text(QStringView key) const { return lang::lookup(key.toString(), key); }

QString AppLocalizations::lookup(const QString& defaultText, QStringView key, const QStringList& args) const {
  return lang::lookup(defaultText, key, args);
}

AppLocalizations& l10n() { return AppLocalizations::current(); }

}  // namespace qor
