// The start-up benchmark's page floor: the application's own root QML, kit and first
// page (the home shell with the dashboard, or with --signed-out the sign-in page),
// with the same fonts and the same controls style, fed from a state container that holds
// only its defaults. No services, engine, database, preference file or panel: what
// the application pays beyond this to its first frame is theirs.
//   bench_page_floor [--signed-out]   (prints "first-page-frame ROUTE NANOSECONDS")
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstring>
#include <memory>

#include "app/font_warm_up.h"
#include "app/window/first_page_probe.h"
#include "shell/presenter.h"
#include "shell/routes.h"
#include "state/container.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

int main(int argc, char* argv[]) {
  using namespace qor;
  const bool signedOut = argc > 1 && std::strcmp(argv[1], "--signed-out") == 0;
  // As the application does: the style named through the environment, before the
  // font warm-up starts.
  const app::FontWarmUp fontWarmUp([] { qputenv("QT_QUICK_CONTROLS_STYLE", "Basic"); });
  QGuiApplication app(argc, argv);
  state::Container container;
  shell::RootNavigator navigator;
  navigator.replaceAll(signedOut ? QStringLiteral("/login") : QStringLiteral("/home"));
  shell::QmlPresenter presenter;
  view::ViewContext::instance().attach({.container = &container, .navigator = &navigator, .presenter = &presenter});
  auto engine = std::make_unique<QQmlApplicationEngine>();
  engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent main(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Qor/App/window/Main.qml")));
  std::unique_ptr<QObject> root(main.create());
  auto* window = qobject_cast<QQuickWindow*>(root.get());
  if (!window) {
    qWarning().noquote() << "the window could not be made:" << main.errorString();
    return 1;
  }
  view::ViewContext::instance().window()->setWindow(window);
  app::exitAfterFirstPageFrame(window);
  window->show();
  const int code = QGuiApplication::exec();
  view::ViewContext::instance().window()->setWindow(nullptr);
  root.reset();
  engine.reset();
  view::ViewContext::instance().detach();
  return code;
}
