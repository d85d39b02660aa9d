#pragma once
// The sign-in toolbar's choices: the interface language (the system's, or one of
// the seven catalogues) written to the application settings.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qor::account {

class SignInToolbar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList locales READ locales CONSTANT)
  Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)

 public:
  explicit SignInToolbar(QObject* parent = nullptr) : QObject(parent) {}
  // "" stands for the system's language, then the catalogues.
  QStringList locales() const;
  QString locale() const;
  // The language's own name; the system entry gets the given text.
  Q_INVOKABLE QString localeName(const QString& code, const QString& systemText) const;
  Q_INVOKABLE void setLocale(const QString& code);

 signals:
  void localeChanged();
};

}  // namespace qor::account
