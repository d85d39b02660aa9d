// The challenge web view against the test panel's stand-in script: the token the
// page reports comes out of the view, and a new site key starts a new challenge.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "account/turnstile.h"
#include "base/deployment.h"
#include "l10n/l10n_qml.h"
#include "panel/panel_fixture.h"

// Loads the real TurnstileView in a window and lets the web engine run the challenge page against
// a local test panel process. The deployment is pointed at the panel's origin before the view is
// created, so the page fetches its script from there. Tokens come back asynchronously, so the test
// pumps events until the spy has counted them.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)

namespace qor::account {
namespace {

TEST(TurnstileView, HandsBackTheTokenOfTheChallengeScript) {
  panel::testing::TestPanelProcess panel{QStringLiteral("ppanel")};
  Json doc = deployment();
  doc["panel"]["turnstileScriptOrigin"] = toStd(panel.origin());
  setDeploymentForTests(doc);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  // The site key is given with blanks around it, while the expected token holds plain "key-a": the
  // key is trimmed on the way to the script.
  host.setData(QByteArrayLiteral("import QtQuick\nimport Qor.Account\n"
                                 "Window { width: 360; height: 120; visible: true\n"
                                 "  property alias view: v\n"
                                 "  TurnstileView { id: v; objectName: \"challenge\"; width: 320; height: 72; siteKey: \" key-a \" } }\n"),
               QUrl(QStringLiteral("qrc:/tests/Host.qml")));
  std::unique_ptr<QObject> window(host.create());
  ASSERT_TRUE(window) << host.errorString().toStdString();
  auto* view = window->findChild<QQuickItem*>(QStringLiteral("challenge"));
  ASSERT_TRUE(view);
  // The view is known here only as a QQuickItem, so its QML signal has to be named by text.
  QSignalSpy tokens(view, SIGNAL(token(QString)));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return tokens.count() >= 1; }, 30000));
  EXPECT_EQ(tokens.at(0).at(0).toString(), QStringLiteral("local-turnstile.key-a.1"));
  EXPECT_FALSE(panel.requests(QStringLiteral("/turnstile/v0/api.js")).empty());
  view->setProperty("siteKey", QStringLiteral("key-b"));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return tokens.count() >= 2; }, 30000));
  EXPECT_EQ(tokens.last().at(0).toString(), QStringLiteral("local-turnstile.key-b.1"));
  // The window goes while the engine that created it and the panel process are still alive.
  window.reset();
  setDeploymentForTests(Json::object());
}

}  // namespace
}  // namespace qor::account

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qor::account::prepareWebViews();
  // Qt WebEngine has to be initialised before the application object is constructed, so this order
  // is fixed.
  QtWebEngineQuick::initialize();
  QGuiApplication app(argc, argv);
  qor::lang::registerL10nQml();
  return RUN_ALL_TESTS();
}
