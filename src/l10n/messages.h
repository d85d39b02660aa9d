#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace qor::lang {

// Process-wide message lookup: the catalogues registered so far, the current locale
// name and the answer to every accessor. Runs on the UI thread only.

// The current locale name; reading it before any load sets it to "en_US".
QString currentLocaleName();
// Registers the catalogue a locale name resolves to (name, canonical form, short form
// against the seven catalogue names). False, and nothing registered, without a match.
bool initializeMessages(QStringView localeName);
// Sets the current locale name, whether or not a catalogue was registered for it.
void setCurrentLocaleName(const QString& name);
// The catalogue names registered so far, in registration order.
QStringList registeredCatalogues();
// The catalogue chosen for the current locale name, or none.
std::optional<QString> currentCatalogue();

// The message lookup: default text, key (the default serves as key when empty) and
// arguments. No registered catalogue for the current locale, or no such key: the
// default. A key the catalogue has not translated yet gives the English text.
QString lookup(const QString& defaultText, QStringView key, const QStringList& args = {});
// The accessor path: the message at a position in catalogue order, its English text
// filled with the arguments as the default.
QString message(int index, const QStringList& args);
// Inserts the arguments into a text with {0}/{1} placeholders.
QString fill(QStringView pattern, const QStringList& args);
// The position of a key in catalogue order, or -1.
int messageIndex(QStringView key);
// A label and its detail in the catalogue's form ("label: detail"). Some catalogues
// end a label with a colon of their own; it is not doubled.
QString labelWithDetail(QString label, const QString& detail);

// Forgets every registration and the current locale name (tests only).
void resetMessagesForTests();

// Emits changed() after every load, so that views can read their texts again.
class LocaleEvents : public QObject {
  Q_OBJECT
 public:
  static LocaleEvents& instance();
 signals:
  void changed();
};

}  // namespace qor::lang
