#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include "l10n/qml_texts.h"

class QQmlEngine;
class QJSEngine;

namespace qor::lang {

// The texts object as QML knows it, so the QML tools see every key of `L10n.t`.
struct QmlTextsForeign {
  Q_GADGET
  QML_FOREIGN(qor::lang::QmlTexts)
  QML_ANONYMOUS
};

// The QML singleton `L10n` (module Qor.L10n). Views bind to `L10n.t.<key>`,
// `L10n.t.<key>(args)` or `L10n.t.text("key")`; every load of a locale emits
// changed(), so each binding that reads `L10n.t` evaluates again in the new language.
// One object serves every engine of the process: the texts follow the process's locale.
class L10nQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(L10n)
  QML_SINGLETON
  Q_PROPERTY(qor::lang::QmlTexts* t READ t NOTIFY changed)
  Q_PROPERTY(QString locale READ locale NOTIFY changed)
 public:
  static L10nQml* instance();
  static L10nQml* create(QQmlEngine*, QJSEngine*);

  QmlTexts* t() { return &texts_; }
  QString locale() const;
 signals:
  void changed();

 private:
  explicit L10nQml(QObject* parent = nullptr);
  QmlTexts texts_;
};

}  // namespace qor::lang
