#pragma once

#include <QObject>
#include <QString>

#include "l10n/qml_texts.h"

namespace qor::lang {

// The QML singleton `L10n` (module Qor.L10n). Views bind to `L10n.t.<key>`,
// `L10n.t.<key>(args)` or `L10n.t.text("key")`; every load of a locale emits
// changed(), so each binding that reads `L10n.t` evaluates again in the new language.
class L10nQml : public QObject {
  Q_OBJECT
  Q_PROPERTY(qor::lang::QmlTexts* t READ t NOTIFY changed)
  Q_PROPERTY(QString locale READ locale NOTIFY changed)
 public:
  explicit L10nQml(QObject* parent = nullptr);
  QmlTexts* t() { return &texts_; }
  QString locale() const;
 signals:
  void changed();

 private:
  QmlTexts texts_;
};

// Registers the singleton under "Qor.L10n" 1.0. Call once, before loading QML.
void registerL10nQml();

}  // namespace qor::lang
