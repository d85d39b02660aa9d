// Roads through the application's real window for the tools menu and the pages it
// leads to, against the test panel and the stand-in engine: live connections and
// closing them, a log flood and its masked export, geo-data updates (a cut download
// keeps the old file), the language dialog, and Clear Data beside a link that
// points out of the home.

#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include "common/app_path.h"
#include "integration/road_fixture.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/family_cells.h"
#include "state/cells/settings_cells.h"
#include "support/window_fixture.h"

// Drives the application window as a user would, pressing controls and then checking the result in
// the item tree, the state cells and files on disk. Each test has its own WindowFixture, started
// before its root or panel is used and stopped on the last line. Work finishes in later event-loop
// turns, so steps wait on a condition with a time limit instead of reading a value once. Tests
// that need the engine write a free port into the config before the run starts. The import below
// links the static QML plugin in, since nothing else here refers to it.
Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

using actions::road_test::fetchThroughProxy;

// Signed in, with the tools menu open from the side bar.
void openTools(WindowFixture& app) {
  // ASSERT macros need a void function and return from this helper alone, not from the test that
  // called it.
  app.signIn();
  QQuickItem* tools = app.waitForControl(QStringLiteral("sideBarTools"), 20000);
  ASSERT_TRUE(tools) << "no tools entry in the side bar";
  ASSERT_TRUE(WindowFixture::press(tools));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("toolsMenuPage")));
}

// A list that is not in the tree counts as 0. A wait for rows therefore keeps polling until the
// page has built its list, and a wait for 0 also passes once the list itself is gone.
int listCount(WindowFixture& app, const QString& name) {
  QQuickItem* list = app.find(name);
  return list ? list->property("count").toInt() : 0;
}

// Every visible text under an item, icons left out.
QStringList texts(QQuickItem* item) {
  QStringList out;
  // A hidden item ends the walk for its whole subtree, so text under a closed section is not
  // collected.
  if (!item || !item->isVisible()) return out;
  if (item->inherits("QQuickText")) {
    // Icon fonts draw glyphs from text, and that text does not change with the language. Left in,
    // it would look like an untranslated string to the language test.
    const QString family = item->property("font").value<QFont>().family();
    const QString text = item->property("text").toString();
    if (!text.isEmpty() && !family.contains(u"Material", Qt::CaseInsensitive)) out << text;
  }
  // A text item's own children are visited too; the result runs parent first, in child order.
  for (auto* c : item->childItems()) out << texts(c);
  return out;
}

TEST(ViewsWindow, ConnectionsAppearForRealTrafficAndGoWhenClosed) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  const quint16 mixedPort = freePort();
  auto& c = app.root().container();
  // The port has to be in the config before the run starts, because the engine is then expected to
  // listen on it.
  c.update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  openTools(app);
  actions::road_test::startRun(app.root().actions().setup());
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::isStartProvider); }, 20000));
  // The start flag is only application state. The proxy can be used once the port accepts, so both
  // are waited for.
  ASSERT_TRUE(app.waitFor([&] { return actions::road_test::accepts(mixedPort); }, 20000))
      << "the mixed port never opened";

  QQuickItem* row = app.waitForControl(l10n().connections());
  ASSERT_TRUE(row) << "no connections row in the More block";
  ASSERT_TRUE(WindowFixture::press(row));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("connectionsPage")));
  // Seeing the empty view first shows that the row found later comes from the request made below.
  EXPECT_TRUE(app.waitForItem(QStringLiteral("connectionsEmpty")));

  Origin origin;
  QTcpSocket browser;  // kept open: the engine holds the connection
  ASSERT_EQ(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  ASSERT_TRUE(app.waitFor([&] { return listCount(app, QStringLiteral("connectionsList")) > 0; }, 5000))
      << "the connection never showed";

  QQuickItem* closeAll = app.waitForControl(l10n().toolsCloseAllConnections());
  ASSERT_TRUE(closeAll);
  ASSERT_TRUE(WindowFixture::press(closeAll));
  EXPECT_TRUE(app.waitFor([&] { return listCount(app, QStringLiteral("connectionsList")) == 0; }, 5000))
      << "the closed connection stayed";
  // An empty list alone would not prove that the connection was closed. The client's end has to
  // leave the connected state as well.
  EXPECT_TRUE(app.waitFor([&] { return browser.state() != QAbstractSocket::ConnectedState; }, 5000));
  app.stop();
}

TEST(ViewsWindow, ALogFloodUpdatesOncePerWindowAndExportsMaskedLines) {
  WindowFixture app{QStringLiteral("v2board")};
  QTemporaryDir out;
  // Nothing exists at this path yet, so the file's appearance can later serve as the sign that the
  // export ran.
  app.savePath = out.filePath(QStringLiteral("exported.log"));
  ASSERT_TRUE(app.start());
  auto& c = app.root().container();
  // The logs entry in the side bar is expected only with this setting on, so it is set before
  // signing in.
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  app.signIn();
  QQuickItem* logs = app.waitForControl(QStringLiteral("sideItem_logs"), 20000);
  ASSERT_TRUE(logs) << "no logs destination while the in-app log is on";
  ASSERT_TRUE(WindowFixture::press(logs));
  // Either view will do, as the application may or may not have logged something by now.
  ASSERT_TRUE(app.waitForItem(QStringLiteral("logsList"), 10000) || app.waitForItem(QStringLiteral("logsEmpty")));
  QQuickItem* page = app.waitForItem(QStringLiteral("logsPage"));
  ASSERT_TRUE(page);

  QObject* model = nullptr;
  // The model is found by its class name among the page's children, which spares the test the
  // type's header. Renaming the class breaks this lookup.
  for (QObject* child : page->findChildren<QObject*>())
    if (child->inherits("qor::views::LogsModel")) model = child;
  ASSERT_TRUE(model) << "no log rows behind the page";
  // Updates made before the flood are subtracted later, so only those from here on are measured.
  const int before = model->property("updates").toInt();
  QElapsedTimer elapsed;
  elapsed.start();
  // A thousand entries as the engine sends them, a few each event-loop turn.
  for (int i = 0; i < 1000; ++i) {
    // Each entry goes in as a new list built from the old one, so the cell receives a new pointer
    // every time. Both %1 marks take the same number: entry 7 reads [7] and carries sekret7.
    c.update(state::logsProvider, [i](const std::shared_ptr<FixedList<Log>>& old) {
      auto next = std::make_shared<FixedList<Log>>(old->copyWith());
      next->add(
          Log::app(QStringLiteral("[%1] GET https://panel.example.com/api/v1/user?token=sekret%1 via 93.184.216.34:443")
                       .arg(i)));
      return next;
    });
    // Events run at 0, 50 and so on up to 950, which makes 20 turns for 1000 entries and gives
    // timers a chance to fire during the flood.
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  // At least, not exactly, 1000: the application's own entries may be in the list too.
  ASSERT_TRUE(app.waitFor([&] { return model->property("count").toInt() >= 1000; }, 5000));
  const qint64 ms = elapsed.elapsed();
  const int updates = model->property("updates").toInt() - before;
  EXPECT_GE(updates, 1);
  // One update is allowed per full 300 ms, plus one for the window still open. With 950 ms
  // elapsed, 950 / 300 gives 3, so up to 4 pass. The bound grows with the time taken, so a slow
  // machine does not fail it.
  EXPECT_LE(updates, int(ms / 300) + 1) << updates << " updates in " << ms << " ms";

  QQuickItem* exportButton = app.waitForControl(l10n().exportLogs());
  ASSERT_TRUE(exportButton);
  ASSERT_TRUE(WindowFixture::press(exportButton));
  ASSERT_TRUE(app.waitFor([&] { return QFile::exists(app.savePath); }, 10000)) << "nothing was saved";
  QFile saved(app.savePath);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  // The newest entry must be there; without this check an empty file would pass the search for
  // secrets below.
  EXPECT_TRUE(text.contains("[999]"));
  for (const char* secret : {"sekret", "panel.example.com", "93.184.216.34", "https://"})
    EXPECT_FALSE(text.contains(secret)) << secret << " left unmasked in the export";
  EXPECT_TRUE(app.waitForItem(l10n().exportSuccess(), 5000)) << "no success message";
  app.stop();
}

TEST(ViewsWindow, GeoSyncFollowsTheEngineAndACutDownloadKeepsTheOldFile) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  auto& c = app.root().container();
  const quint16 mixedPort = freePort();
  c.update(state::patchClashConfigProvider, [mixedPort](ClashConfig p) {
    p.mixedPort = mixedPort;
    return p;
  });
  // The link leads to the test panel, which lets the test cut the same download later on.
  const QString link = app.panel().origin() + QStringLiteral("/geodata/geoip.dat");
  c.update(state::patchClashConfigProvider, [&link](ClashConfig p) {
    p.geoXUrl = p.geoXUrl.copyWithResource(GeoResource::GEOIP, link);
    return p;
  });
  openTools(app);
  // The engine runs the profile, so it has the links the page sets.
  actions::road_test::startRun(app.root().actions().setup());
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::isStartProvider); }, 20000));
  // Proxy groups in the state are the sign that the profile has been loaded, which can come after
  // the start flag.
  ASSERT_TRUE(app.waitFor([&] { return !c.read(state::groupsProvider).empty(); }, 20000)) << "the profile never loaded";
  QQuickItem* row = app.waitForControl(l10n().resources());
  ASSERT_TRUE(row);
  ASSERT_TRUE(WindowFixture::press(row));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("resourcesPage")));

  const QString file = AppPath::home() + QStringLiteral("/GEOIP.dat");
  const QString flag = GeoResourceExt::updatingKey(GeoResource::GEOIP);
  bool sawUpdating = false;
  // The flag can go on and off between two polls, so a watcher latches it. The watch handle stays
  // in scope for both downloads.
  auto watch = c.cell(state::isUpdatingProvider, flag).watch([&](const bool& on) { sawUpdating |= on; });
  QQuickItem* sync = app.waitForControl(QStringLiteral("geoSync_GEOIP"));
  ASSERT_TRUE(sync);
  ASSERT_TRUE(WindowFixture::press(sync));
  // A missing file has size 0, so the wait simply goes on until all 65536 bytes are there.
  ASSERT_TRUE(app.waitFor([&] { return QFileInfo(file).size() == 64 * 1024; }, 15000)) << "the file never arrived";
  EXPECT_TRUE(app.waitFor([&] { return sawUpdating; }, 5000)) << "the engine's events never marked the update";
  EXPECT_TRUE(app.waitFor([&] { return !c.read(state::isUpdatingProvider, flag); }, 5000));
  EXPECT_TRUE(app.waitForControl(QStringLiteral("geoSync_GEOIP"))) << "the sync chip did not come back";
  EXPECT_TRUE(app.waitFor(
      [&] {
        // The line is looked up afresh on each poll, since the page may have rebuilt it. 65536
        // bytes show as 64KB.
        QQuickItem* line = app.find(QStringLiteral("geoFileLine_GEOIP"));
        return line && line->property("text").toString().startsWith(u"64KB");
      },
      5000))
      << "the file line does not show the new file";

  // The next download is cut in the middle: the file stays as it was.
  QFile old(file);
  // A short known text replaces the good download, so a full new file, a partial one and an
  // untouched one can all be told apart.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
  old.write("the previous geo data");
  old.close();
  app.panel().control("POST", QStringLiteral("/_control/faults"),
                      R"({"path": "/geodata/geoip.dat", "close": true, "declaredLength": 65536})");
  // Without this reset the latch from the first download would end the next wait before the second
  // one had begun.
  sawUpdating = false;
  // The chip is fetched again because it may have been replaced while the first update was
  // running.
  sync = app.waitForControl(QStringLiteral("geoSync_GEOIP"));
  ASSERT_TRUE(sync);
  ASSERT_TRUE(WindowFixture::press(sync));
  // The flag is also off before the update begins, so its being off counts only after it has been
  // seen on.
  ASSERT_TRUE(app.waitFor([&] { return sawUpdating && !c.read(state::isUpdatingProvider, flag); }, 15000));
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the previous geo data"));
  // No partial download may be left beside the kept file either.
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".tmp")));
  app.stop();
}

TEST(ViewsWindow, TheLanguageDialogSwitchesEveryTextAndADismissalKeepsIt) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  openTools(app);
  auto& c = app.root().container();
  QQuickItem* page = app.find(QStringLiteral("toolsMenuPage"));
  ASSERT_TRUE(page);
  const QStringList english = texts(page);
  // Makes sure the snapshot holds real page text; an empty one would let the final loop pass
  // without comparing anything.
  ASSERT_TRUE(english.contains(l10n().tools()));

  // Opened and dismissed: nothing changes.
  QQuickItem* language = app.waitForControl(QStringLiteral("toolsLanguage"));
  ASSERT_TRUE(language);
  ASSERT_TRUE(WindowFixture::press(language));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("optionsDialog")));
  QTest::keyClick(app.window(), Qt::Key_Escape);
  ASSERT_TRUE(app.waitFor([&] { return !app.find(QStringLiteral("optionsDialog")); }, 5000));
  // No value means that no language has been chosen, which is different from English being chosen.
  EXPECT_EQ(c.read(state::appSettingProvider).locale, std::nullopt);

  ASSERT_TRUE(WindowFixture::press(language));
  // The option is found by the language's name in its own script, which does not depend on the
  // current language.
  QQuickItem* japanese = app.waitForControl(QStringLiteral("日本語"));
  ASSERT_TRUE(japanese) << "no Japanese option";
  ASSERT_TRUE(WindowFixture::press(japanese));
  ASSERT_TRUE(
      app.waitFor([&] { return c.read(state::appSettingProvider).locale == std::optional<QString>("ja"); }, 5000));
  // The stored locale can change before the page does. The comparison with "Tools" keeps the wait
  // from passing while the old language is still in place.
  ASSERT_TRUE(app.waitFor(
      [&] { return texts(page).contains(l10n().tools()) && l10n().tools() != QStringLiteral("Tools"); }, 5000));
  const QStringList japaneseTexts = texts(page);
  // Whole strings are compared, so a text that reads the same in both languages fails here. Keep
  // that in mind when adding one to the tools menu.
  for (const QString& t : english)
    EXPECT_FALSE(japaneseTexts.contains(t)) << "still shown untranslated: " << t.toStdString();
  app.stop();
}

TEST(ViewsWindow, ClearDataFromTheDeveloperPageDeletesNothingOutsideTheHome) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  openTools(app);
  auto& c = app.root().container();

  // Outside the home: a folder and a file that links inside the home point at.
  QTemporaryDir outside;
  // This one file can be reached through both links made below: inside the linked folder, and
  // directly as config.yaml.
  const QString outsideFile = outside.filePath(QStringLiteral("keep.txt"));
  QFile keep(outsideFile);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("mine");
  keep.close();
  const QString home = AppPath::home();
  QDir(home).mkpath(QStringLiteral("profiles"));
  ASSERT_TRUE(QFile::link(outside.path(), home + QStringLiteral("/profiles/linked")));
  // A link cannot be created over an existing name, so any real config goes first.
  QFile::remove(home + QStringLiteral("/config.yaml"));
  ASSERT_TRUE(QFile::link(outsideFile, home + QStringLiteral("/config.yaml")));

  // Developer mode from the about page's badge: a long press, then six taps.
  QQuickItem* about = app.waitForControl(l10n().about());
  ASSERT_TRUE(about);
  ASSERT_TRUE(WindowFixture::press(about));
  QQuickItem* badge = app.waitForItem(QStringLiteral("aboutVersionBadge"));
  ASSERT_TRUE(badge);
  // The mouse events need window coordinates, so the badge's centre is mapped to the scene.
  const QPoint at = badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2)).toPoint();
  QTest::mousePress(app.window(), Qt::LeftButton, {}, at);
  // The button is held for 900 ms to count as a long press; the armed check below confirms that it
  // did.
  QTest::qWait(900);
  QTest::mouseRelease(app.window(), Qt::LeftButton, {}, at);
  QObject* gesture = nullptr;
  for (QObject* o : app.find(QStringLiteral("aboutPage"))->findChildren<QObject*>())
    if (o->inherits("qor::views::DeveloperGesture")) gesture = o;
  ASSERT_TRUE(gesture);
  EXPECT_TRUE(gesture->property("armed").toBool())
      << "the long press did not arm the gesture at " << at.x() << "," << at.y();
  // Six taps as a screen reader presses, each well within 1.3 s of the last.
  for (int i = 0; i < 6; ++i) {
    QTest::qWait(100);
    ASSERT_TRUE(WindowFixture::press(badge)) << "the badge has no press action";
  }
  ASSERT_TRUE(app.waitFor([&] { return c.read(state::appSettingProvider).developerMode; }, 5000))
      << "the gesture did not turn developer mode on";

  QTest::keyClick(app.window(), Qt::Key_Escape);  // back to the tools menu
  QQuickItem* developer = app.waitForControl(QStringLiteral("toolsDeveloper"));
  ASSERT_TRUE(developer) << "no developer row with developer mode on";
  ASSERT_TRUE(WindowFixture::press(developer));
  QQuickItem* clear = app.waitForControl(QStringLiteral("developerClearData"));
  ASSERT_TRUE(clear);
  ASSERT_TRUE(WindowFixture::press(clear));
  QQuickItem* confirm = app.waitForControl(l10n().confirm());
  ASSERT_TRUE(confirm) << "Clear Data did not ask first";
  ASSERT_TRUE(WindowFixture::press(confirm));
  // The two checks differ: exists() follows a link, so it is also false when the target is gone,
  // while isSymLink() looks at the entry itself. The outside file is therefore checked separately
  // afterwards.
  ASSERT_TRUE(app.waitFor(
      [&] {
        return !QFileInfo::exists(home + QStringLiteral("/config.yaml")) &&
               !QFileInfo(home + QStringLiteral("/profiles/linked")).isSymLink();
      },
      10000))
      << "the links in the home were not removed";
  EXPECT_TRUE(QFile::exists(outsideFile)) << "a file outside the home was deleted";
  QFile again(outsideFile);
  // The content is compared too, because a write through the link would leave the file in place
  // but changed.
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), QByteArray("mine"));
  app.stop();
}

TEST(ViewsWindow, AnUpdateCheckLeftWithItsPageShowsNothing) {
  WindowFixture app{QStringLiteral("v2board")};
  ASSERT_TRUE(app.start());
  openTools(app);
  const auto openAbout = [&] {
    QQuickItem* about = app.waitForControl(QStringLiteral("toolsAbout"));
    return about && WindowFixture::press(about) && app.waitForControl(QStringLiteral("aboutCheckUpdate")) != nullptr;
  };
  const auto dialogShown = [&] { return app.find(QStringLiteral("messageDialog")) != nullptr; };

  // Asked and waited for on the page: its answer is shown.
  ASSERT_TRUE(openAbout());
  // This first round proves that an answer does open the dialog, which gives meaning to its
  // absence in the second round.
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("aboutCheckUpdate"))));
  ASSERT_TRUE(app.waitFor(dialogShown, 10000)) << "a check on the page shows no answer";
  QTest::keyClick(app.window(), Qt::Key_Escape);
  ASSERT_TRUE(app.waitFor([&] { return !dialogShown(); }, 5000));

  // A slow answer, and the page is left before it comes: nothing is shown. The
  // document is the update address's, or without one the first configuration source's.
  app.panel().control("POST", QStringLiteral("/_control/faults"),
                      R"({"path": "/oss/update/qor-update.json", "delayMs": 2500})");
  app.panel().control("POST", QStringLiteral("/_control/faults"),
                      R"({"path": "/oss/config/qor.json", "delayMs": 2500})");
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("aboutCheckUpdate"))));
  QTest::keyClick(app.window(), Qt::Key_Escape);
  // The check button disappearing shows that the page has really been left while the answer is
  // still held back.
  ASSERT_TRUE(app.waitFor([&] { return app.find(QStringLiteral("aboutCheckUpdate")) == nullptr; }, 5000));
  // Long enough for the late answer to arrive and be handled.
  app.waitFor([] { return false; }, 4500);
  EXPECT_FALSE(dialogShown()) << "the answer of a check whose page was left was shown";
  app.stop();
}

}  // namespace
}  // namespace qor::test
