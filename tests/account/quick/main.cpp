// Qt Quick Test runner for the sign-in pages' components, offscreen, with the theme
// on a state container of its own and the English texts.
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "kit/qml/theme.h"
#include "l10n/app_localizations.h"
#include "state/container.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    qor::AppLocalizations::load(u"en");
    qor::kit::Theme::instance()->attach(container_);
  }
  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
  void cleanupTestCase() { qor::kit::Theme::instance()->detach(); }

 private:
  qor::state::Container container_;
};

QUICK_TEST_MAIN_WITH_SETUP(account_quick, Setup)

#include "main.moc"
