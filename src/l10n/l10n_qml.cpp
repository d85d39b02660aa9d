/*
 * Exposes the translated texts to QML through one process-wide object that passes on each locale
 * change.
 */
#include "l10n/l10n_qml.h"

#include <QQmlEngine>

#include "l10n/messages.h"

namespace qor::lang {

L10nQml::L10nQml(QObject* parent) : QObject(parent) {
  connect(&LocaleEvents::instance(), &LocaleEvents::changed, this, &L10nQml::changed);
}

QString L10nQml::locale() const { return currentLocaleName(); }

void registerL10nQml() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  static L10nQml* instance = new L10nQml();
  QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
  // t() points to a member of the singleton, so the QML engine must never delete it by itself.
  QQmlEngine::setObjectOwnership(instance->t(), QQmlEngine::CppOwnership);
  qmlRegisterSingletonInstance("Qor.L10n", 1, 0, "L10n", instance);
}

}  // namespace qor::lang
