// The screenshot program: its entries picture every page the root navigator shows,
// in the route stack the application would have, and one signed-in entry with a
// sheet open is rendered end to end against the test panel and the stand-in engine.

#include <set>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "pages.h"
#include "panel/panel_fixture.h"
#include "shell/routes.h"

namespace qor::screens {
namespace {

using shell::PageId;

TEST(ScreensPages, EveryRootRouteOfThePageDirectoryIsPictured) {
  std::set<PageId> pictured;
  for (const auto& page : pages())
    if (const auto* id = std::get_if<PageId>(&page.shows)) pictured.insert(*id);
  for (const auto& entry : shell::pageDirectory()) {
    if (entry.open != shell::PageOpen::RootRoute) continue;
    EXPECT_TRUE(pictured.contains(entry.id)) << "no entry shows route " << QString(entry.route).toStdString();
  }
}

TEST(ScreensPages, NamesAreUniqueAndSafeInFileNames) {
  const QRegularExpression safe(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
  std::set<QString> seen;
  for (const auto& page : pages()) {
    EXPECT_TRUE(safe.match(page.name).hasMatch()) << page.name.toStdString();
    EXPECT_TRUE(seen.insert(page.name).second) << "twice: " << page.name.toStdString();
  }
}

TEST(ScreensPages, EachPageOfTheDirectoryIsPlacedWhereTheApplicationHasIt) {
  const auto route = [](PageId id) { return QString(shell::pageEntry(id).route); };
  struct Case {
    PageId page;
    bool signedIn;
    QStringList routes;
    bool follows;
  } cases[] = {
      {PageId::Gate, false, {route(PageId::Gate)}, false},
      {PageId::Login, false, {route(PageId::Login)}, true},
      {PageId::Register, false, {route(PageId::Login), route(PageId::Register)}, true},
      {PageId::Home, true, {route(PageId::Home)}, true},
      {PageId::ChangePassword, true, {route(PageId::Home), route(PageId::ChangePassword)}, true},
  };
  for (const auto& c : cases) {
    Page page{QStringLiteral("case"), c.page};
    page.state.signedIn = c.signedIn;
    EXPECT_EQ(routesOf(page), c.routes) << route(c.page).toStdString();
    EXPECT_EQ(followsRoutes(page), c.follows) << route(c.page).toStdString();
  }
  // Every entry of the program: known routes ending with its own page; its own QML none.
  for (const auto& page : pages()) {
    const QStringList routes = routesOf(page);
    if (const auto* id = std::get_if<PageId>(&page.shows)) {
      ASSERT_FALSE(routes.isEmpty()) << page.name.toStdString();
      EXPECT_EQ(routes.last(), route(*id)) << page.name.toStdString();
      for (const auto& r : routes) EXPECT_TRUE(shell::routes::isKnown(r)) << page.name.toStdString();
    } else {
      EXPECT_TRUE(routes.isEmpty()) << page.name.toStdString();
    }
  }
}

QString program() { return qEnvironmentVariable("QOR_BIN_DIR", QStringLiteral(".")) + QStringLiteral("/qor_screens"); }

// Renders one entry into `out` with the stand-in engine, one panel playing every local
// service; gives the program's merged output, or fails the test if it did not end well.
QByteArray renderEntry(const QString& entry, const panel::testing::TestPanelProcess& panel, const QTemporaryDir& out) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program(), {QStringLiteral("--out"), out.path(), QStringLiteral("--page"), entry, QStringLiteral("--engine"),
                      qEnvironmentVariable("QOR_BIN_DIR", QStringLiteral(".")) + QStringLiteral("/QorCore"),
                      QStringLiteral("--panel-ports"), QStringList(5, QString::number(panel.port())).join(u',')});
  EXPECT_TRUE(p.waitForFinished(120000)) << entry.toStdString();
  const QByteArray output = p.readAll();
  EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
  return output;
}

// Each of the entry's four pictures, at both sizes in both themes, has its size.
void expectFourPictures(const QTemporaryDir& out, const QString& entry) {
  for (const auto& [size, width, height] : {std::tuple{"1000x700", 1000, 700}, std::tuple{"420x800", 420, 800}})
    for (const char* theme : {"light", "dark"}) {
      const QImage picture(
          out.filePath(QStringLiteral("%1-%2-%3.png").arg(entry, QLatin1String(size), QLatin1String(theme))));
      ASSERT_FALSE(picture.isNull()) << size << " " << theme;
      EXPECT_EQ(picture.width(), width);
      EXPECT_EQ(picture.height(), height);
    }
}

TEST(ScreensRun, AnUnknownPageNameIsRefused) {
  QTemporaryDir out;
  QProcess p;
  p.start(program(), {QStringLiteral("--out"), out.path(), QStringLiteral("--page"), QStringLiteral("no-such-page")});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST(ScreensRun, TheSignedInHomeWithASheetOpenIsPicturedAtBothSizesInBothThemes) {
  panel::testing::TestPanelProcess panel;
  ASSERT_NE(panel.port(), 0);
  QTemporaryDir out;
  // The program checks that it was signed in, stayed on the home shell and had a
  // sheet open before each picture; any of those failing fails the run.
  const QByteArray output = renderEntry(QStringLiteral("home-sheet"), panel, out);
  ASSERT_FALSE(HasFailure());
  expectFourPictures(out, QStringLiteral("home-sheet"));
  // The session signed in at the panel: the account's subscription was downloaded.
  EXPECT_FALSE(panel.requests(QStringLiteral("/sub/")).empty());
  // The index of the directory's pages names the entry under the pages it showed (the
  // home shell and its first destination) and no entry under the others.
  QFile index(out.filePath(QStringLiteral("pages-shown.txt")));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> shownBy;
  for (const QString& line : QString::fromUtf8(index.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const auto colon = line.indexOf(u':');
    shownBy.insert(line.left(colon), line.mid(colon + 1).trimmed());
  }
  EXPECT_EQ(shownBy.size(), qsizetype(shell::pageDirectory().size()));
  EXPECT_EQ(shownBy.value(QStringLiteral("Home")), QStringLiteral("home-sheet"));
  EXPECT_EQ(shownBy.value(QStringLiteral("Dashboard")), QStringLiteral("home-sheet"));
  for (const char* unshown : {"Login", "Gate", "About", "Orders"})
    EXPECT_EQ(shownBy.value(QLatin1String(unshown)), QString()) << unshown;
  // A run of chosen entries does not judge the whole directory.
  EXPECT_FALSE(output.contains("no entry shows the page"));
}

// A step that changes the page in place (no sheet, dialog or page over it) is taken
// for done only once it has seen its change: the sign-in is sent and held by the
// panel, and every picture shows the form waiting on it.
TEST(ScreensRun, ASignInHeldByThePanelIsPicturedWaiting) {
  panel::testing::TestPanelProcess panel;
  ASSERT_NE(panel.port(), 0);
  QTemporaryDir out;
  renderEntry(QStringLiteral("login-pending"), panel, out);
  ASSERT_FALSE(HasFailure());
  expectFourPictures(out, QStringLiteral("login-pending"));
  // One sign-in per picture, each with the entry's account, none answered.
  const auto logins = panel.requests(QStringLiteral("/api/v1/passport/auth/login"));
  EXPECT_EQ(logins.size(), 4u);
}

}  // namespace
}  // namespace qor::screens
