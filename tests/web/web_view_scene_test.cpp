// The live view of outside content against pages this test serves on 127.0.0.1:
// permission requests, links the view must not follow, downloads, new windows,
// load errors with Retry, the page bridge, and the kept profile and its clearing.
// Under Xvfb, with the web engine loaded by the view's import as in the application.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "common/app_path.h"
#include "common/print.h"
#include "web/web_bridge.h"
#include "web/web_host.h"
#include "web/web_profiles.h"
#include "web/web_setup.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_WebPlugin)

QT_BEGIN_NAMESPACE
inline void PrintTo(const QUrl& url, std::ostream* os) { *os << url.toString().toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace qor::web {
namespace {

bool pumpUntil(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // What the application's event loop does between events: objects let go with
    // deleteLater go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void pumpFor(int ms) {
  pumpUntil([] { return false; }, ms);
}

// A site on a port of its own: its pages, and what its pages reported back through
// /report?<what>=<value>.
class Site {
 public:
  Site() {
    server_.route("/report", [this](const QHttpServerRequest& r) {
      for (const auto& [k, v] : r.query().queryItems(QUrl::FullyDecoded)) reports_.append(k + u'=' + v);
      return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
    });
    port_ = server_.listen(QHostAddress::LocalHost);
  }
  void page(const QString& path, const QByteArray& html, const QByteArray& extraHeader = {}) {
    server_.route(path, [this, path, html, extraHeader](const QHttpServerRequest& r) {
      requests_.append(path);
      cookies_.append(QString::fromUtf8(r.value("Cookie")));
      QHttpServerResponse response("text/html; charset=utf-8", html);
      if (!extraHeader.isEmpty()) {
        const int colon = extraHeader.indexOf(':');
        response.setHeader(extraHeader.left(colon), extraHeader.mid(colon + 1).trimmed());
      }
      return response;
    });
  }
  void file(const QString& path, const QByteArray& body, const QByteArray& disposition) {
    server_.route(path, [this, path, body, disposition](const QHttpServerRequest&) {
      requests_.append(path);
      QHttpServerResponse response("application/octet-stream", body);
      response.setHeader("Content-Disposition", disposition);
      return response;
    });
  }
  quint16 port() const { return port_; }
  QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QUrl url(const QString& path) const { return QUrl(origin() + path); }
  const QStringList& reports() const { return reports_; }
  bool reported(const QString& line) const { return reports_.contains(line); }
  const QStringList& requests() const { return requests_; }
  const QStringList& cookies() const { return cookies_; }

 private:
  QHttpServer server_;
  quint16 port_ = 0;
  QStringList reports_;
  QStringList requests_;
  QStringList cookies_;
};

// Everything the application logs while a test runs.
class LogCapture {
 public:
  LogCapture() {
    CommonPrint::setSink([this](LogLevel, const QString& line) { lines_ << line; });
  }
  ~LogCapture() { CommonPrint::setSink({}); }
  const QStringList& lines() const { return lines_; }
  QString all() const { return lines_.join(u'\n'); }

 private:
  QStringList lines_;
};

// One engine for the program, as the application has one (its L10n singleton
// belongs to the first engine that reads it).
QQmlEngine& sharedEngine() {
  static QQmlEngine* engine = [] {
    auto* e = new QQmlEngine;
    e->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return e;
  }();
  return *engine;
}

// A window that shows one KitWebView.
class ViewWindow {
 public:
  explicit ViewWindow(const QString& viewProperties) {
    QQmlComponent host(&sharedEngine());
    host.setData(QStringLiteral("import QtQuick\nimport Qor.Web\n"
                                "Window { width: 800; height: 600; visible: true\n"
                                "  KitWebView { objectName: \"view\"; anchors.fill: parent; %1 } }\n")
                     .arg(viewProperties)
                     .toUtf8(),
                 QUrl(QStringLiteral("qrc:/tests/ViewWindow.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(host.create()));
    error_ = host.errorString();
    if (window_) view_ = window_->findChild<QQuickItem*>(QStringLiteral("view"));
  }
  QQuickWindow* window() const { return window_.get(); }
  QQuickItem* view() const { return view_; }
  QString error() const { return error_; }
  WebHost* host() const { return view_ ? view_->property("host").value<WebHost*>() : nullptr; }
  WebBridge* bridge() const { return view_ ? view_->property("bridge").value<WebBridge*>() : nullptr; }
  QQuickItem* find(const char* name) const { return find(window_->contentItem(), QString::fromLatin1(name)); }
  bool loaded() const { return host() && !host()->loading() && host()->progress() >= 1; }
  void close() { window_.reset(); }

  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (auto* c : item->childItems())
      if (auto* found = find(c, name)) return found;
    return nullptr;
  }

 private:
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* view_ = nullptr;
  QString error_;
};

// Presses the left button at a point of the window, as a user does.
void click(QQuickWindow* window, QPoint at) {
  QTest::mouseMove(window, at);
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at, 30);
}

// Records the addresses the system would be asked to open.
class SystemOpener : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

constexpr char kReport[] = "function report(k, v) { fetch('/report?' + k + '=' + encodeURIComponent(v)); }";

class WebView : public ::testing::Test {
 protected:
  void TearDown() override { pumpFor(50); }
};

QByteArray page(const QByteArray& body, const QByteArray& script = {}) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
         "body{margin:0} a{position:absolute;left:0;display:block;width:400px;height:60px;background:#ccc}"
         "</style><script>" +
         QByteArray(kReport) + script + "</script></head><body>" + body + "</body></html>";
}

TEST_F(WebView, ACameraRequestIsRefusedUnlessTheHostAllowsIt) {
  Site site;
  site.page(QStringLiteral("/camera"), page("",
                                            "navigator.mediaDevices.getUserMedia({video: true})"
                                            ".then(function () { report('camera', 'granted'); },"
                                            "      function (e) { report('camera', e.name); });"));
  {
    ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/camera")).toString()));
    ASSERT_TRUE(w.view()) << w.error().toStdString();
    QSignalSpy refused(w.host(), &WebHost::permissionRefused);
    ASSERT_TRUE(pumpUntil([&] { return !site.reports().isEmpty(); })) << "the page never answered";
    EXPECT_EQ(site.reports(), QStringList{QStringLiteral("camera=NotAllowedError")});
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("MediaVideoCapture"));
  }
  // The same page in a view that lists the camera gets it.
  ViewWindow w(
      QStringLiteral("url: \"%1\"; allowedFeatures: [\"camera\"]").arg(site.url(QStringLiteral("/camera")).toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return site.reports().size() == 2; }));
  EXPECT_EQ(site.reports().last(), QStringLiteral("camera=granted"));
}

TEST_F(WebView, CustomSchemeFileAndDataLinksAreNotFollowed) {
  Site site;
  site.page(QStringLiteral("/links"),
            page("<a id=\"custom\" style=\"top:0\" href=\"qortest://open?token=SECRET-TOKEN\">custom</a>"
                 "<a id=\"file\" style=\"top:80px\" href=\"file:///etc/hostname\">file</a>"
                 "<a id=\"data\" style=\"top:160px\" href=\"data:text/html,%3Cb%3Ex%3C/b%3E\">data</a>"
                 "<a id=\"next\" style=\"top:240px\" href=\"/next\">next</a>"));
  site.page(QStringLiteral("/next"), page("next"));
  SystemOpener opener;
  QDesktopServices::setUrlHandler(QStringLiteral("qortest"), &opener, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
  LogCapture log;
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/links")).toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return w.loaded() && w.window()->isExposed(); }));
  pumpFor(300);
  const QUrl links = site.url(QStringLiteral("/links"));
  for (const int top : {0, 80, 160}) {
    click(w.window(), QPoint(200, top + 30));
    pumpFor(700);
    EXPECT_EQ(w.host()->currentUrl(), links) << "the link at " << top << " was followed";
  }
  EXPECT_TRUE(opener.opened.isEmpty()) << opener.opened.first().toString().toStdString();
  EXPECT_EQ(site.requests().count(QStringLiteral("/links")), 1);
  EXPECT_FALSE(log.all().contains(QStringLiteral("SECRET-TOKEN"))) << log.all().toStdString();
  // The clicks reached the page: an http link is followed.
  click(w.window(), QPoint(200, 270));
  EXPECT_TRUE(pumpUntil([&] { return w.host()->currentUrl() == site.url(QStringLiteral("/next")); }));
  QDesktopServices::unsetUrlHandler(QStringLiteral("qortest"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(WebView, ADownloadIsRefused) {
  Site site;
  site.page(QStringLiteral("/download"), page("<a style=\"top:0\" href=\"/report.bin\">download</a>"));
  site.file(QStringLiteral("/report.bin"), QByteArray(4096, 'x'), "attachment; filename=\"report.bin\"");
  QSignalSpy refused(&WebProfiles::instance(), &WebProfiles::downloadRefused);
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/download")).toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return w.loaded() && w.window()->isExposed(); }));
  pumpFor(300);
  click(w.window(), QPoint(200, 30));
  ASSERT_TRUE(pumpUntil([&] { return refused.count() == 1; }));
  EXPECT_EQ(refused.at(0).at(0).toUrl(), site.url(QStringLiteral("/report.bin")));
  pumpFor(1000);
  const QDir downloads(webDataPaths().downloads);
  EXPECT_TRUE(!downloads.exists() || downloads.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Downloads/report.bin")));
  EXPECT_EQ(w.host()->currentUrl(), site.url(QStringLiteral("/download")));
}

TEST_F(WebView, ANewWindowStaysInTheViewOrGoesToTheLinkOpener) {
  Site site;
  site.page(QStringLiteral("/windows"),
            page("<a style=\"top:0\" target=\"_blank\" href=\"/popup\">popup</a>",
                 "window.addEventListener('load', function () { window.open('/unasked'); });"));
  site.page(QStringLiteral("/link"), page("<a style=\"top:0\" target=\"_blank\" href=\"/popup\">popup</a>"));
  site.page(QStringLiteral("/popup"), page("popup"));
  site.page(QStringLiteral("/unasked"), page("unasked"));
  {
    ViewWindow w(QStringLiteral("url: \"%1\"; newWindows: WebHost.External")
                     .arg(site.url(QStringLiteral("/windows")).toString()));
    ASSERT_TRUE(w.view()) << w.error().toStdString();
    QSignalSpy external(w.view(), SIGNAL(externalLinkRequested(QUrl)));
    ASSERT_TRUE(pumpUntil([&] { return w.loaded() && w.window()->isExposed(); }));
    pumpFor(300);
    click(w.window(), QPoint(200, 30));
    ASSERT_TRUE(pumpUntil([&] { return external.count() >= 1; }));
    pumpFor(300);
    ASSERT_EQ(external.count(), 1) << "a window the page opened by itself went out";
    EXPECT_EQ(external.at(0).at(0).toUrl(), site.url(QStringLiteral("/popup")));
    EXPECT_EQ(w.host()->currentUrl(), site.url(QStringLiteral("/windows")));
    EXPECT_FALSE(site.requests().contains(QStringLiteral("/popup")));
  }
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/link")).toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  QSignalSpy external(w.view(), SIGNAL(externalLinkRequested(QUrl)));
  ASSERT_TRUE(pumpUntil([&] { return w.loaded() && w.window()->isExposed(); }));
  pumpFor(300);
  click(w.window(), QPoint(200, 30));
  EXPECT_TRUE(pumpUntil([&] { return w.host()->currentUrl() == site.url(QStringLiteral("/popup")); }));
  EXPECT_EQ(external.count(), 0);
}

TEST_F(WebView, ALoadErrorShowsRetryWhichLoadsThePageAgain) {
  quint16 port = 0;
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    port = closed.serverPort();
  }
  const QUrl address(QStringLiteral("http://127.0.0.1:%1/page").arg(port));
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(address.toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return w.host()->failed(); }));
  EXPECT_FALSE(w.host()->errorText().isEmpty());
  QQuickItem* retry = w.find("webRetryButton");
  ASSERT_TRUE(retry);
  EXPECT_TRUE(retry->isVisible());
  EXPECT_FALSE(w.find("kitWebView")->isVisible());

  QHttpServer server;
  server.route("/page", [] { return QHttpServerResponse("text/html", QByteArray("<html><body>back</body></html>")); });
  ASSERT_EQ(server.listen(QHostAddress::LocalHost, port), port);
  // As a screen reader presses it.
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(retry);
  ASSERT_TRUE(button && button->actionInterface());
  EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Retry"));
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(pumpUntil([&] { return !w.host()->failed() && w.loaded(); }));
  EXPECT_TRUE(w.find("kitWebView")->isVisible());
  EXPECT_FALSE(retry->isVisible());
}

TEST_F(WebView, AnAddressThatIsNotHttpIsNotShown) {
  ViewWindow w(QStringLiteral("url: \"file:///etc/hostname\""));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return w.host()->failed(); }));
  pumpFor(300);
  EXPECT_TRUE(w.host()->currentUrl().isEmpty()) << w.host()->currentUrl().toString().toStdString();
  // Loading it again would be refused again: no Retry.
  EXPECT_FALSE(w.host()->canRetry());
  EXPECT_FALSE(w.find("webRetryButton")->isVisible());
}

TEST_F(WebView, TheBridgeAnswersItsOwnPageAndIgnoresAFrameOfAnotherOrigin) {
  Site site;
  Site other;
  other.page(QStringLiteral("/frame"),
             page("frame",
                  "window.addEventListener('load', function () {"
                  "  parent.postMessage({channel: 'qor', message: {from: 'frame'}}, '*'); });"));
  other.page(QStringLiteral("/elsewhere"),
             page("elsewhere",
                  "window.addEventListener('load', function () {"
                  "  window.postMessage({channel: 'qor', message: {from: 'elsewhere'}}, '*'); });"));
  site.page(QStringLiteral("/bridge"),
            page("<iframe src=\"" + other.url(QStringLiteral("/frame")).toString().toUtf8() + "\"></iframe>",
                 "window.addEventListener('message', function (e) {"
                 "  if (!e.data || e.data.channel !== 'qor-app') return;"
                 "  report('answer', JSON.stringify(e.data.message));"
                 "  setTimeout(function () { location.href = '" +
                     other.url(QStringLiteral("/elsewhere")).toString().toUtf8() +
                     "'; }, 200);"
                     "});"
                     "window.addEventListener('load', function () {"
                     "  window.postMessage({channel: 'qor', message: {from: 'page', n: 1}}, location.origin); });"));
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/bridge")).toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  WebBridge* bridge = w.bridge();
  ASSERT_TRUE(bridge);
  QVariantList received;
  QStringList ignored;
  QObject::connect(bridge, &WebBridge::messageReceived, bridge, [&](const QVariant& message) {
    received << message;
    bridge->send(QVariantMap{{QStringLiteral("echo"), message}});
  });
  QObject::connect(bridge, &WebBridge::messageIgnored, bridge, [&](const QString& origin) { ignored << origin; });
  ASSERT_TRUE(pumpUntil([&] { return !site.reports().isEmpty() && !ignored.isEmpty(); }))
      << received.size() << " " << ignored.size() << " " << site.reports().join(u' ').toStdString();
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received.at(0).toMap().value(QStringLiteral("from")).toString(), QStringLiteral("page"));
  EXPECT_EQ(ignored.value(0), other.origin()) << "the frame's message";
  EXPECT_EQ(site.reports(), QStringList{QStringLiteral("answer={\"echo\":{\"from\":\"page\",\"n\":1}}")});

  // The page then goes to another site, which is not answered either.
  ASSERT_TRUE(pumpUntil([&] { return ignored.size() == 2; }));
  EXPECT_EQ(w.host()->currentUrl(), other.url(QStringLiteral("/elsewhere")));
  EXPECT_EQ(ignored.value(1), other.origin());
  EXPECT_EQ(received.size(), 1);
  EXPECT_FALSE(bridge->send(QStringLiteral("to nobody")));
}

TEST_F(WebView, CookiesAreKeptInTheApplicationsFolderUntilCleared) {
  Site site;
  site.page(QStringLiteral("/set"), page("set"), "Set-Cookie: session=abc123; Max-Age=3600; Path=/");
  site.page(QStringLiteral("/read"), page("read"));
  const WebDataPaths paths = webDataPaths();
  {
    ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/set")).toString()));
    ASSERT_TRUE(w.view()) << w.error().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return w.loaded(); }));
  }
  EXPECT_TRUE(QFileInfo(paths.storage).isDir());
  {
    ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/read")).toString()));
    ASSERT_TRUE(pumpUntil([&] { return w.loaded(); }));
    EXPECT_EQ(site.cookies().last(), QStringLiteral("session=abc123"));
    // Asked while a view is open, the clear waits for it to close.
    EXPECT_FALSE(clearWebData());
    EXPECT_TRUE(WebProfiles::instance().clearPending());
  }
  EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(paths.storage) && !QFileInfo::exists(paths.cache); }));
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/read")).toString()));
  ASSERT_TRUE(pumpUntil([&] { return w.loaded(); }));
  EXPECT_EQ(site.cookies().last(), QString()) << "the cleared cookie came back";
  EXPECT_FALSE(QFileInfo::exists(paths.marker));
}

TEST_F(WebView, AnOffTheRecordViewKeepsNothing) {
  Site site;
  site.page(QStringLiteral("/set"), page("set"), "Set-Cookie: private=1; Max-Age=3600; Path=/");
  site.page(QStringLiteral("/read"), page("read"));
  {
    ViewWindow w(QStringLiteral("url: \"%1\"; offTheRecord: true").arg(site.url(QStringLiteral("/set")).toString()));
    ASSERT_TRUE(pumpUntil([&] { return w.loaded(); }));
  }
  pumpFor(100);
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/read")).toString()));
  ASSERT_TRUE(pumpUntil([&] { return w.loaded(); }));
  EXPECT_FALSE(site.cookies().last().contains(QStringLiteral("private"))) << site.cookies().last().toStdString();
}

bool webEngineLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Run alone (its own process): nothing may have loaded the engine before.
TEST(WebEngineOnDemand, TheModuleAndTheClearLoadNoEngineTheViewDoes) {
  EXPECT_FALSE(webEngineLoaded());
  QQmlComponent hostOnly(&sharedEngine());
  hostOnly.setData("import QtQuick\nimport Qor.Web\nItem { WebHost { url: \"https://example.com/\" } WebBridge { } }",
                   QUrl(QStringLiteral("qrc:/tests/HostOnly.qml")));
  std::unique_ptr<QObject> item(hostOnly.create());
  ASSERT_TRUE(item) << hostOnly.errorString().toStdString();
  EXPECT_TRUE(clearWebData());
  EXPECT_FALSE(webEngineLoaded());
  Site site;
  site.page(QStringLiteral("/"), page("hello"));
  ViewWindow w(QStringLiteral("url: \"%1\"").arg(site.url(QStringLiteral("/")).toString()));
  ASSERT_TRUE(w.view()) << w.error().toStdString();
  EXPECT_TRUE(webEngineLoaded());
  EXPECT_TRUE(pumpUntil([&] { return w.loaded(); }));
}
}  // namespace
}  // namespace qor::web

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qor::web::prepareWebViews();
  QGuiApplication app(argc, argv);
  // The views keep their profile in the application home: a fresh one for the run.
  QTemporaryDir home;
  qor::AppPath::setHomeForTests(home.path());
  const int result = RUN_ALL_TESTS();
  delete &qor::web::sharedEngine();
  return result;
}

#include "web_view_scene_test.moc"
