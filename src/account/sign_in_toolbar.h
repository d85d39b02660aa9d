#pragma once
// The sign-in toolbar's menus: the interface language (the system's, or one of the
// seven catalogues) written to the application settings, and the theme entries the
// kit's theme writes; each entry says whether it is the current choice.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/cell.h"

namespace qor::account {

class SignInToolbar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
  // { value ("" for the system's language), labelKey, checked }, in menu order.
  Q_PROPERTY(QVariantList languageEntries READ languageEntries NOTIFY localeChanged)
  // { value ("system", "light", "dark"), labelKey, icon, checked }, in menu order.
  Q_PROPERTY(QVariantList themeEntries READ themeEntries NOTIFY themeChanged)
  Q_PROPERTY(bool pureBlack READ pureBlack NOTIFY themeChanged)
  // The dot on the theme button: amber for light, indigo for dark, none (transparent) for system.
  Q_PROPERTY(QString themeDot READ themeDot NOTIFY themeChanged)
  // A remote configuration is held and names a customer-service chat.
  Q_PROPERTY(bool customerService READ customerService NOTIFY customerServiceChanged)

 public:
  explicit SignInToolbar(QObject* parent = nullptr);
  QString locale() const;
  QVariantList languageEntries() const;
  QVariantList themeEntries() const;
  bool pureBlack() const;
  QString themeDot() const;
  bool customerService() const;
  // The language's own name (its message); the system entry gets the given text.
  Q_INVOKABLE QString localeName(const QString& code, const QString& systemText) const;
  Q_INVOKABLE void setLocale(const QString& code);

 signals:
  void localeChanged();
  void themeChanged();
  void customerServiceChanged();

 private:
  // "" stands for the system's language, then the catalogues.
  static QStringList locales();
  state::Subscription settingsWatch_;
  state::Subscription themeWatch_;
  state::Subscription remoteWatch_;
};

}  // namespace qor::account
