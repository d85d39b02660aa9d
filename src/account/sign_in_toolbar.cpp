#include "account/sign_in_toolbar.h"

#include <QLocale>

#include "account/account_context.h"
#include "state/cells/settings_cells.h"

namespace qor::account {

QStringList SignInToolbar::locales() const {
  return {QString(), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("ru"),
          QStringLiteral("vi"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
}

QString SignInToolbar::locale() const {
  auto* c = AccountContext::instance().container();
  return c ? c->read(state::appSettingProvider).locale.value_or(QString()) : QString();
}

QString SignInToolbar::localeName(const QString& code, const QString& systemText) const {
  if (code.isEmpty()) return systemText;
  const QLocale l(code);
  QString name = l.nativeLanguageName();
  if (code.contains(QLatin1Char('_'))) name += QStringLiteral(" (") + l.nativeTerritoryName() + QStringLiteral(")");
  return name;
}

void SignInToolbar::setLocale(const QString& code) {
  auto* c = AccountContext::instance().container();
  if (!c) return;
  c->update(state::appSettingProvider, [&](const AppSettingProps& p) {
    auto next = p;
    next.locale = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    return next;
  });
  emit localeChanged();
}

}  // namespace qor::account
