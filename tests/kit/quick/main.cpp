// Qt Quick Test runner for the kit's live scenes, offscreen. The theme follows a
// state container of its own; TestState lets a test change the platform brightness.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "kit/qml/theme.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)

class TestState : public QObject {
  Q_OBJECT
 public:
  explicit TestState(qor::state::Container& c) : container_(c) {}
  Q_INVOKABLE void setPlatformDark(bool dark) {
    container_.set(qor::state::systemBrightnessProvider, dark ? qor::Brightness::dark : qor::Brightness::light);
  }
  // Back to the factory theme in the system mode, before each test.
  Q_INVOKABLE void reset() {
    container_.set(qor::state::themeSettingProvider, qor::ThemeProps{});
    container_.set(qor::state::systemBrightnessProvider, qor::Brightness::light);
  }

 private:
  qor::state::Container& container_;
};

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    qor::lang::registerL10nQml();
    qor::AppLocalizations::load(u"en");
    qor::kit::Theme::instance()->attach(container_);
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    qmlRegisterSingletonInstance("Qor.KitTest", 1, 0, "TestState", &state_);
  }
  void cleanupTestCase() { qor::kit::Theme::instance()->detach(); }

 private:
  qor::state::Container container_;
  TestState state_{container_};
};

QUICK_TEST_MAIN_WITH_SETUP(kit_quick, Setup)

#include "main.moc"
