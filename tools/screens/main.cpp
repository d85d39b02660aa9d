// qor_screens: renders pages at the two checked window sizes, light and dark, into
// <out>/<page>-<width>x<height>-<theme>.png; a page that scrolls further adds
// <page>-part2-..., <page>-part3-... for each further screenful.
//
//   qor_screens --out DIR [--page NAME]... [--engine PATH] [--panel-ports P,P,...] [--list]
//
// With --engine, the stand-in engine is started first and connected over a local
// socket, as the application does, so pages that read engine state can show it.
// --panel-ports names the test panels the script started; each is checked to answer
// before rendering (pages that show panel data read them from there).
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QHostAddress>
#include <QTcpSocket>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <cstdio>

#include "common/app_path.h"
#include "account/turnstile.h"
#include "kit/qml/theme.h"
#include "l10n/app_localizations.h"
#include "pages.h"
#include "screens_content.h"
#include "panel_setup.h"
#include "view/view_context.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)

namespace {

void wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1000, 700}, {420, 800}};

bool render(QQmlEngine& engine, const qor::screens::Page& page, Size size,
            const std::function<QString(const QString&)>& outPath) {
  QQmlComponent host(&engine);
  host.setData(QByteArrayLiteral("import QtQuick\n"
                                 "Window { property url page; visible: true; color: \"transparent\"\n"
                                 "  Loader { id: loader; objectName: \"pageLoader\"; anchors.fill: parent; focus: true; source: page } }\n"),
               QUrl(QStringLiteral("qrc:/screens/Host.qml")));
  QObject* obj = host.createWithInitialProperties({{QStringLiteral("page"), page.source},
                                                   {QStringLiteral("width"), size.width},
                                                   {QStringLiteral("height"), size.height}});
  auto* window = qobject_cast<QQuickWindow*>(obj);
  if (!window) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(page.name), qPrintable(host.errorString()));
    delete obj;
    return false;
  }
  auto* loader = window->findChild<QObject*>(QStringLiteral("pageLoader"));
  wait(900);  // entries and first layouts settle
  if (!loader || loader->property("status").toInt() != 1) {
    std::fprintf(stderr, "%s: the page did not load\n", qPrintable(page.name));
    delete window;
    return false;
  }
  const auto shoot = [&](const QString& path) {
    const bool saved = window->grabWindow().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "failed", qPrintable(path));
    return saved;
  };
  bool ok = shoot(outPath(QString()));
  // A page longer than the window: one more picture per further screenful of its
  // scrolling area (objectName "pageScroller"), so nothing below the fold goes unseen.
  if (auto* scroller = window->findChild<QQuickItem*>(QStringLiteral("pageScroller"))) {
    const qreal viewport = scroller->height();
    const qreal maxY = scroller->property("contentHeight").toReal() - viewport;
    for (int part = 2; viewport > 0 && (part - 1) * viewport < maxY + viewport && part < 10; ++part) {
      scroller->setProperty("contentY", std::min((part - 1) * viewport, maxY));
      wait(400);
      ok = shoot(outPath(QStringLiteral("-part%1").arg(part))) && ok;
      if ((part - 1) * viewport >= maxY) break;
    }
  }
  delete window;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  qor::account::prepareWebViews();
  QGuiApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addHelpOption();
  cli.addOption({QStringLiteral("out"), QStringLiteral("Folder of the PNG files."), QStringLiteral("dir")});
  cli.addOption({QStringLiteral("page"), QStringLiteral("Only this page (repeatable)."), QStringLiteral("name")});
  cli.addOption({QStringLiteral("engine"), QStringLiteral("Stand-in engine to start."), QStringLiteral("path")});
  cli.addOption({QStringLiteral("panel-ports"),
                 QStringLiteral("Ports of the running test panels, in the order of the deployment's local services."),
                 QStringLiteral("ports")});
  cli.addOption({QStringLiteral("list"), QStringLiteral("Print the page names.")});
  cli.process(app);

  if (cli.isSet(QStringLiteral("list"))) {
    for (const auto& p : qor::screens::pages()) std::printf("%s\n", qPrintable(p.name));
    return 0;
  }

  // The stand-in engine connects to our socket, as it does to the application's.
  QTemporaryDir socketDir;
  QLocalServer server;
  QProcess engineProcess;
  QLocalSocket* engineLink = nullptr;
  if (cli.isSet(QStringLiteral("engine"))) {
    const QString socketPath = socketDir.filePath(QStringLiteral("engine.sock"));
    if (!server.listen(socketPath)) {
      std::fprintf(stderr, "cannot listen on %s\n", qPrintable(socketPath));
      return 1;
    }
    engineProcess.start(cli.value(QStringLiteral("engine")), {socketPath});
    if (!engineProcess.waitForStarted(5000) || !server.waitForNewConnection(5000)) {
      std::fprintf(stderr, "the stand-in engine did not connect\n");
      return 1;
    }
    engineLink = server.nextPendingConnection();
    std::printf("stand-in engine connected\n");
  }

  std::vector<quint16> panelPorts;
  for (const QString& port : cli.value(QStringLiteral("panel-ports")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    panelPorts.push_back(quint16(port.toUInt()));
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port.toUInt()));
    if (!probe.waitForConnected(3000)) {
      std::fprintf(stderr, "no test panel answers on port %s\n", qPrintable(port));
      return 1;
    }
  }

  // Pages cache what they download under the home folder: a fresh one per run, so
  // every render starts from the network and the user's home stays untouched.
  QTemporaryDir home;
  qor::AppPath::setHomeForTests(home.path());
  if (!qor::screens::ScreensContent::instance()->start()) {
    std::fprintf(stderr, "cannot serve the page pictures on 127.0.0.1\n");
    return 1;
  }

  qor::AppLocalizations::load(u"en");
  qor::state::Container container;
  qor::screens::useLocalPanels(panelPorts);
  qor::shell::RootNavigator navigator;
  qor::view::ViewBindings views;
  views.container = &container;
  views.navigator = &navigator;
  qor::view::ViewContext::instance().attach(std::move(views));
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

  const QString out = cli.value(QStringLiteral("out"));
  if (out.isEmpty() || !QDir().mkpath(out)) {
    std::fprintf(stderr, "--out names no usable folder\n");
    return 2;
  }
  const QStringList only = cli.values(QStringLiteral("page"));
  int failures = 0;
  for (const auto& page : qor::screens::pages()) {
    if (!only.isEmpty() && !only.contains(page.name)) continue;
    if (!page.panelDialect.isEmpty()) qor::screens::usePanelDialect(page.panelDialect);
    if (page.seed) page.seed(container);
    for (const char* mode : {"light", "dark"}) {
      container.update(qor::state::themeSettingProvider, [&](const qor::ThemeProps& p) {
        auto next = p;
        next.themeMode = QLatin1String(mode) == QLatin1String("dark") ? qor::ThemeMode::dark : qor::ThemeMode::light;
        return next;
      });
      for (const Size size : kSizes) {
        const auto file = [&](const QString& part) {
          return QStringLiteral("%1/%2%3-%4x%5-%6.png")
              .arg(out, page.name, part, QString::number(size.width), QString::number(size.height),
                   QLatin1String(mode));
        };
        if (!render(engine, page, size, file)) ++failures;
      }
    }
  }
  qor::view::ViewContext::instance().detach();
  qor::kit::Theme::instance()->detach();
  qor::AppPath::setHomeForTests(std::nullopt);
  if (engineLink) engineLink->disconnectFromServer();
  if (engineProcess.state() != QProcess::NotRunning && !engineProcess.waitForFinished(3000)) engineProcess.kill();
  return failures == 0 ? 0 : 1;
}
