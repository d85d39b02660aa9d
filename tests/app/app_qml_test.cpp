// Every QML file of the application's own module compiles where the application
// loads it: each type it names resolves through the modules the application imports.
// A page whose type does not resolve fails only when its route is first opened.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "l10n/app_localizations.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace {

TEST(AppQml, EveryFileOfTheApplicationModuleCompiles) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  int files = 0;
  QDirIterator it(QStringLiteral(QOR_APP_QML_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QQmlComponent component(&engine, QUrl::fromLocalFile(path));
    EXPECT_TRUE(component.isReady()) << path.toStdString() << ": " << component.errorString().toStdString();
    ++files;
  }
  EXPECT_GE(files, 2);  // the window and the error screen
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  qor::AppLocalizations::load(u"en");
  return RUN_ALL_TESTS();
}
