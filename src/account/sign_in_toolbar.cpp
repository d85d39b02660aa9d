/*
 * Serves the sign-in menus straight from the application's state cells and keeps no copy: each
 * getter looks up the container and reads the cell again. The three subscriptions taken in the
 * constructor only tell QML when to do so. A language choice goes into the settings cell, and the
 * check marks follow from that cell's change, the same way as for a change made elsewhere. Without
 * a container the getters fall back to defaults and setLocale does nothing.
 */
#include "account/sign_in_toolbar.h"

#include <QVariantMap>

#include "actions/action_cells.h"
#include "view/view_context.h"
#include "l10n/app_localizations.h"
#include "l10n/locale.h"
#include "state/cells/settings_cells.h"

namespace qor::account {

// The container must exist by now: the subscriptions are taken only here, so a toolbar built
// before it would still read values later but never announce a change.
SignInToolbar::SignInToolbar(QObject* parent) : QObject(parent) {
  auto* c = view::ViewContext::instance().container();
  if (!c) return;
  // Narrowed to the locale, so that other application settings do not rebuild the language menu.
  settingsWatch_ = c->cell(state::appSettingProvider)
                       .select([](const AppSettingProps& p) { return p.locale; },
                               [this](const std::optional<QString>&) { emit localeChanged(); });
  themeWatch_ = c->watch(state::themeSettingProvider, [this](const ThemeProps&) { emit themeChanged(); });
  remoteWatch_ = c->watch(actions::remoteConfigProvider,
                          [this](const std::shared_ptr<const RemoteConfig>&) { emit customerServiceChanged(); });
}

bool SignInToolbar::customerService() const {
  auto* c = view::ViewContext::instance().container();
  const auto remote = c ? c->read(actions::remoteConfigProvider) : nullptr;
  return remote && !remote->crisp.isEmpty();
}

QStringList SignInToolbar::locales() { return lang::languageOptions(); }

// An unset locale and a missing container both read as "", which is also the value of the system
// entry.
QString SignInToolbar::locale() const {
  auto* c = view::ViewContext::instance().container();
  return c ? c->read(state::appSettingProvider).locale.value_or(QString()) : QString();
}

QVariantList SignInToolbar::languageEntries() const {
  const QString current = locale();
  QVariantList out;
  for (const QString& code : locales()) {
    QVariantMap e;
    e[QStringLiteral("value")] = code;
    // The system entry has no code to serve as a message key, so it borrows "defaultText"; a
    // catalogue's code is its own key.
    e[QStringLiteral("labelKey")] = code.isEmpty() ? QStringLiteral("defaultText") : code;
    // With no locale stored, current is "" and the system entry is checked. A stored code that is
    // not among the options leaves every entry unchecked.
    e[QStringLiteral("checked")] = code == current;
    out << e;
  }
  return out;
}

QVariantList SignInToolbar::themeEntries() const {
  auto* c = view::ViewContext::instance().container();
  const ThemeMode mode = c ? c->read(state::themeSettingProvider).themeMode : ThemeMode::system;
  struct Entry {
    ThemeMode mode;
    const char* labelKey;
    const char* icon;
  };
  const Entry entries[] = {{ThemeMode::system, "auto", "brightness_auto"},
                           {ThemeMode::light, "light", "light_mode"},
                           {ThemeMode::dark, "dark", "dark_mode"}};
  QVariantList out;
  for (const auto& entry : entries) {
    QVariantMap e;
    e[QStringLiteral("value")] = enumNameText(entry.mode);
    e[QStringLiteral("labelKey")] = QString::fromUtf8(entry.labelKey);
    e[QStringLiteral("icon")] = QString::fromUtf8(entry.icon);
    e[QStringLiteral("checked")] = entry.mode == mode;
    out << e;
  }
  return out;
}

bool SignInToolbar::pureBlack() const {
  auto* c = view::ViewContext::instance().container();
  return c && c->read(state::themeSettingProvider).pureBlack;
}

QString SignInToolbar::themeDot() const {
  auto* c = view::ViewContext::instance().container();
  switch (c ? c->read(state::themeSettingProvider).themeMode : ThemeMode::system) {
    case ThemeMode::light:
      return QStringLiteral("#FFC107");
    case ThemeMode::dark:
      return QStringLiteral("#3F51B5");
    case ThemeMode::system:
      break;
  }
  // Reached for the system mode, and so also when there is no container.
  return QStringLiteral("transparent");
}

QString SignInToolbar::localeName(const QString& code, const QString& systemText) const {
  if (code.isEmpty()) return systemText;
  return l10n().text(code);
}

void SignInToolbar::setLocale(const QString& code) {
  auto* c = view::ViewContext::instance().container();
  if (!c) return;
  // The callback copies the whole settings record and changes one field, so the other settings
  // survive. It borrows `code` by reference and is valid only while this call runs.
  c->update(state::appSettingProvider, [&](const AppSettingProps& p) {
    auto next = p;
    // The system's language is stored as an absent value, not as ""; locale() turns it back into
    // "" for the menu.
    next.locale = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    return next;
  });
}

}  // namespace qor::account
