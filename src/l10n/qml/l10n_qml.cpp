#include "l10n/qml/l10n_qml.h"

#include <QQmlEngine>

#include "l10n/messages.h"

namespace qor::lang {

L10nQml::L10nQml(QObject* parent) : QObject(parent) {
  connect(&LocaleEvents::instance(), &LocaleEvents::changed, this, &L10nQml::changed);
}

L10nQml* L10nQml::instance() {
  static L10nQml* object = [] {
    auto* o = new L10nQml();
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(o->t(), QQmlEngine::CppOwnership);
    return o;
  }();
  return object;
}

L10nQml* L10nQml::create(QQmlEngine*, QJSEngine*) { return instance(); }

QString L10nQml::locale() const { return currentLocaleName(); }

}  // namespace qor::lang
