// Qt Quick Test runner for the kit's live scenes, offscreen. The theme follows a
// state container of its own; TestState lets a test change the platform brightness.
#include <memory>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "common/app_path.h"
#include "kit/rich/rich_test_support.h"
#include "kit/qml/theme.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_Kit_GalleryPlugin)

class TestState : public QObject {
  Q_OBJECT
 public:
  explicit TestState(qor::state::Container& c) : container_(c) {}
  Q_INVOKABLE void setPlatformDark(bool dark) {
    container_.set(qor::state::systemBrightnessProvider, dark ? qor::Brightness::dark : qor::Brightness::light);
  }
  // The text scale the theme follows (1 without scaling).
  Q_INVOKABLE void setTextScale(double scale) {
    container_.update(qor::state::themeSettingProvider, [scale](qor::ThemeProps p) {
      p.textScale = qor::TextScale{scale != 1.0, scale};
      return p;
    });
  }
  // Back to the factory theme in the system mode, before each test.
  Q_INVOKABLE void reset() {
    container_.set(qor::state::themeSettingProvider, qor::ThemeProps{});
    container_.set(qor::state::systemBrightnessProvider, qor::Brightness::light);
  }

 private:
  qor::state::Container& container_;
};

// Pictures for the rich content scenes over HTTP on 127.0.0.1: /green.png always,
// /flaky.png only once `healed` is set, anything else 404.
class ImageServer : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString base READ base CONSTANT)
  Q_PROPERTY(bool healed MEMBER healed_)
  Q_PROPERTY(int requests MEMBER requests_)

 public:
  ImageServer() {
    server_.route("/<arg>", [this](const QString& name) {
      ++requests_;
      if (name == QLatin1String("green.png") || (name == QLatin1String("flaky.png") && healed_))
        return QHttpServerResponse("image/png", qor::test::pngBytes(200, 100, QColor(0, 160, 0)));
      return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
    });
    port_ = server_.listen(QHostAddress::LocalHost);
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

 private:
  QHttpServer server_;
  quint16 port_ = 0;
  bool healed_ = false;
  int requests_ = 0;
};

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    // Pictures the scenes load are cached under the home folder: keep it out of the
    // user's.
    qor::AppPath::setHomeForTests(home_.path());
    images_ = std::make_unique<ImageServer>();
    qor::AppLocalizations::load(u"en");
    qor::kit::Theme::instance()->attach(container_);
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    qmlRegisterSingletonInstance("Qor.KitTest", 1, 0, "TestState", &state_);
    qmlRegisterSingletonInstance("Qor.KitTest", 1, 0, "ImageServer", images_.get());
  }
  void cleanupTestCase() {
    qor::kit::Theme::instance()->detach();
    qor::AppPath::setHomeForTests(std::nullopt);
    images_.reset();
  }

 private:
  qor::state::Container container_;
  TestState state_{container_};
  QTemporaryDir home_;
  std::unique_ptr<ImageServer> images_;  // once the application exists
};

QUICK_TEST_MAIN_WITH_SETUP(kit_quick, Setup)

#include "main.moc"
