// qor_screens: renders pages at the two checked window sizes, light and dark, into
// <out>/<page>-<width>x<height>-<theme>.png; a page that scrolls further adds
// <page>-part2-..., <page>-part3-... for each further screenful.
//
//   qor_screens --out DIR --panel-ports P,P,... [--page NAME]... [--engine PATH] [--shard K/N] [--list]
//
// Each entry gets its own application, started through the composition root as the
// executable starts it: a temporary home, the stand-in engine (--engine, else QorCore
// beside this program) connected, the test panels the script started (--panel-ports,
// in the order of the deployment's local services) as its panel, signed in and
// connected as the entry asks. Its page is shown in a window whose kit navigator
// follows the root navigator, as in the application, so sheets and dialogs open.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMetaEnum>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include "account/turnstile.h"
#include "app/app_root.h"
#include "common/app_path.h"
#include "engine/system/command_runner.h"
#include "engine/system/system_proxy.h"
#include "kit/qml/theme.h"
#include "pages.h"
#include "panel_setup.h"
#include "scene.h"
#include "screens_content.h"
#include "session.h"
#include "shell/page_directory.h"
#include "stage.h"
#include "shell/global_state.h"
#include "shell/routes.h"
#include "state/cells/settings_cells.h"

#include "screens_plugins.h"

namespace {

using qor::screens::Page;
using qor::screens::Session;

void wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1000, 700}, {420, 800}};

// The visible item of that name in the visual tree below item (pages lower in the
// stack are hidden), or none.
QQuickItem* findShown(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (auto* c : item->childItems())
    if (auto* found = findShown(c, name)) return found;
  return nullptr;
}

// Pictures the entry at one size; the directory pages it showed go into shown.
bool render(QQmlEngine& engine, Session& session, const Page& page, Size size,
            const std::function<QString(const QString&)>& outPath, std::set<qor::shell::PageId>& shown) {
  qor::screens::Stage stage(engine, session, page, QSize(size.width, size.height));
  if (!stage.ok()) {
    std::fprintf(stderr, "%s %dx%d: %s\n", qPrintable(page.name), size.width, size.height, qPrintable(stage.failure()));
    return false;
  }
  QQuickWindow* window = stage.window();
  const auto pictured = stage.shownPages();
  shown.insert(pictured.begin(), pictured.end());

  const auto shoot = [&](const QString& path) {
    const bool saved = window->grabWindow().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "failed", qPrintable(path));
    return saved;
  };
  bool ok = shoot(outPath(QString()));
  // A page longer than the window: one more picture per further screenful of its
  // scrolling area (objectName "pageScroller"), so nothing below the fold goes
  // unseen. Not with a sheet or dialog open: that picture is of what lies on top.
  QQuickItem* scroller = page.open ? nullptr : findShown(window->contentItem(), QStringLiteral("pageScroller"));
  if (scroller) {
    const qreal viewport = scroller->height();
    const qreal maxY = scroller->property("contentHeight").toReal() - viewport;
    for (int part = 2; viewport > 0 && (part - 1) * viewport < maxY + viewport && part < 10; ++part) {
      scroller->setProperty("contentY", std::min((part - 1) * viewport, maxY));
      wait(400);
      ok = shoot(outPath(QStringLiteral("-part%1").arg(part))) && ok;
      if ((part - 1) * viewport >= maxY) break;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Each line as it is written: the last one tells where a stopped run was.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qor::account::prepareWebViews();
  QGuiApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addHelpOption();
  cli.addOption({QStringLiteral("out"), QStringLiteral("Folder of the PNG files."), QStringLiteral("dir")});
  cli.addOption({QStringLiteral("page"), QStringLiteral("Only this page (repeatable)."), QStringLiteral("name")});
  cli.addOption(
      {QStringLiteral("engine"), QStringLiteral("The stand-in engine's executable."), QStringLiteral("path")});
  cli.addOption({QStringLiteral("panel-ports"),
                 QStringLiteral("Ports of the running test panels, in the order of the deployment's local services."),
                 QStringLiteral("ports")});
  cli.addOption({QStringLiteral("list"), QStringLiteral("Print the page names.")});
  cli.addOption({QStringLiteral("shard"),
                 QStringLiteral("Only the k-th of every n entries (k/n), for runs side by side; the index of the "
                                "pages shown goes to pages-shown-<k>.txt and the directory is not judged."),
                 QStringLiteral("k/n")});
  cli.process(app);

  const auto& entries = qor::screens::pages();
  if (cli.isSet(QStringLiteral("list"))) {
    for (const auto& p : entries) std::printf("%s\n", qPrintable(p.name));
    return 0;
  }
  const QStringList only = cli.values(QStringLiteral("page"));
  for (const QString& name : only)
    if (std::none_of(entries.begin(), entries.end(), [&](const Page& p) { return p.name == name; })) {
      std::fprintf(stderr, "no page named %s (--list names them)\n", qPrintable(name));
      return 2;
    }
  int shard = 0, shards = 1;
  if (cli.isSet(QStringLiteral("shard"))) {
    const QStringList parts = cli.value(QStringLiteral("shard")).split(u'/');
    shard = parts.size() == 2 ? parts[0].toInt() : -1;
    shards = parts.size() == 2 ? parts[1].toInt() : 0;
    if (shards < 1 || shard < 0 || shard >= shards) {
      std::fprintf(stderr, "--shard wants k/n with 0 <= k < n\n");
      return 2;
    }
  }
  const QString out = cli.value(QStringLiteral("out"));
  if (out.isEmpty() || !QDir().mkpath(out)) {
    std::fprintf(stderr, "--out names no usable folder\n");
    return 2;
  }

  if (cli.value(QStringLiteral("panel-ports")).isEmpty()) {
    std::fprintf(stderr, "--panel-ports names no test panel (scripts/screens.sh starts them)\n");
    return 2;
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
  qor::screens::useLocalPanels(panelPorts);

  // Nothing of this computer changes: the system tools (system proxy, DNS) are only
  // recorded, never run.
  qor::engine::RecordingRunner recorder;
  qor::engine::GnomeSystemProxy systemProxy(recorder);
  qor::engine::setCommandRunner(&recorder);
  qor::engine::setSystemProxyDriver(&systemProxy);

  // Between entries the program's own temporary home: nothing reaches the user's.
  QTemporaryDir home;
  qor::AppPath::setHomeForTests(home.path());
  if (!qor::screens::ScreensContent::instance()->start()) {
    std::fprintf(stderr, "cannot serve the page pictures on 127.0.0.1\n");
    return 1;
  }

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  const QString enginePath = cli.value(QStringLiteral("engine"));
  int failures = 0;
  // The directory pages some entry showed, and by which entries.
  std::set<qor::shell::PageId> shownAll;
  QMap<qor::shell::PageId, QStringList> shownBy;
  for (std::size_t at = 0; at < entries.size(); ++at) {
    const Page& page = entries[at];
    if (!only.isEmpty() && !only.contains(page.name)) continue;
    if (int(at % std::size_t(shards)) != shard) continue;
    auto session = std::make_unique<Session>(enginePath);
    try {
      if (const auto failure = session->start(page.state)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(page.name), qPrintable(*failure));
        ++failures;
      } else {
        auto& container = session->root().container();
        for (const char* mode : {"light", "dark"}) {
          container.update(qor::state::themeSettingProvider, [&](const qor::ThemeProps& p) {
            auto next = p;
            next.themeMode =
                QLatin1String(mode) == QLatin1String("dark") ? qor::ThemeMode::dark : qor::ThemeMode::light;
            return next;
          });
          for (const Size size : kSizes) {
            const auto file = [&](const QString& part) {
              return QStringLiteral("%1/%2%3-%4x%5-%6.png")
                  .arg(out, page.name, part, QString::number(size.width), QString::number(size.height),
                       QLatin1String(mode));
            };
            std::set<qor::shell::PageId> shown;
            if (!render(engine, *session, page, size, file, shown)) ++failures;
            for (const auto id : shown) {
              if (!shownBy[id].contains(page.name)) shownBy[id].append(page.name);
              shownAll.insert(id);
            }
          }
        }
      }
      session->stop();
    } catch (const qor::screens::StepTimedOut& e) {
      // What the step started may still run: nothing it could reach is freed.
      std::fprintf(stderr, "%s: %s; stopping\n", qPrintable(page.name), e.what());
      QDir(session->homePath()).removeRecursively();
      std::fflush(nullptr);
      std::_Exit(1);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(page.name), e.what());
      ++failures;
    } catch (...) {
      std::fprintf(stderr, "%s: the application failed\n", qPrintable(page.name));
      ++failures;
    }
    session.reset();
    qor::AppPath::setHomeForTests(home.path());
  }
  // Which entries show each page of the directory; a whole run that leaves a page
  // of the directory unshown fails, naming it.
  QFile index(QDir(out).filePath(shards > 1 ? QStringLiteral("pages-shown-%1.txt").arg(shard)
                                            : QStringLiteral("pages-shown.txt")));
  if (index.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    for (const auto& entry : qor::shell::pageDirectory()) {
      const QString id = QString::fromLatin1(QMetaEnum::fromType<qor::shell::PageId>().valueToKey(int(entry.id)));
      index.write(QStringLiteral("%1: %2\n").arg(id, shownBy.value(entry.id).join(u' ')).toUtf8());
    }
  }
  if (only.isEmpty() && shards == 1)
    for (const auto& entry : qor::shell::pageDirectory())
      if (!shownAll.contains(entry.id)) {
        std::fprintf(stderr, "no entry shows the page %s of the directory\n",
                     QMetaEnum::fromType<qor::shell::PageId>().valueToKey(int(entry.id)));
        ++failures;
      }
  qor::kit::Theme::instance()->detach();
  qor::AppPath::setHomeForTests(std::nullopt);
  qor::engine::setSystemProxyDriver(nullptr);
  qor::engine::setCommandRunner(nullptr);
  return failures == 0 ? 0 : 1;
}
