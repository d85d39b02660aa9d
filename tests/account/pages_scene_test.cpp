// The live pages: the challenge web view against the test panel's stand-in script
// (the token the page reports comes out of the view, a new site key starts a new
// challenge), and the login page driven through its fields and button.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include "account/account_context.h"
#include "account/turnstile.h"
#include "panel/panel_cells.h"
#include "base/deployment.h"
#include "l10n/l10n_qml.h"
#include "panel/panel_fixture.h"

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
  host.setData(QByteArrayLiteral("import QtQuick\nimport Qor.Account\n"
                                 "Window { width: 360; height: 120; visible: true\n"
                                 "  property alias view: v\n"
                                 "  TurnstileView { id: v; objectName: \"challenge\"; width: 320; height: 72; siteKey: \" key-a \" } }\n"),
               QUrl(QStringLiteral("qrc:/tests/Host.qml")));
  std::unique_ptr<QObject> window(host.create());
  ASSERT_TRUE(window) << host.errorString().toStdString();
  auto* view = window->findChild<QQuickItem*>(QStringLiteral("challenge"));
  ASSERT_TRUE(view);
  QSignalSpy tokens(view, SIGNAL(token(QString)));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return tokens.count() >= 1; }, 30000));
  EXPECT_EQ(tokens.at(0).at(0).toString(), QStringLiteral("local-turnstile.key-a.1"));
  EXPECT_FALSE(panel.requests(QStringLiteral("/turnstile/v0/api.js")).empty());
  view->setProperty("siteKey", QStringLiteral("key-b"));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return tokens.count() >= 2; }, 30000));
  EXPECT_EQ(tokens.last().at(0).toString(), QStringLiteral("local-turnstile.key-b.1"));
  window.reset();
  setDeploymentForTests(Json::object());
}

QQuickItem* child(QObject* root, const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }

TEST(LoginPageScene, TypingAndPressingLoginOpensHome) {
  panel::testing::TestPanelProcess panel{QStringLiteral("v2board")};
  panel::testing::PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  panel::resetPanelStateForTests();
  state::Container container;
  shell::RootNavigator navigator;
  navigator.replaceAll(QStringLiteral("/login"));
  AccountContext::instance().attach(&container, &navigator);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  host.setData(QByteArrayLiteral("import QtQuick\n"
                                 "Window { width: 1000; height: 700; visible: true\n"
                                 "  Loader { anchors.fill: parent; source: \"qrc:/qt/qml/Qor/Account/qml/LoginPage.qml\" } }\n"),
               QUrl(QStringLiteral("qrc:/tests/LoginHost.qml")));
  std::unique_ptr<QObject> window(host.create());
  ASSERT_TRUE(window) << host.errorString().toStdString();
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return child(window.get(), "loginButton") != nullptr; }));
  auto* email = child(window.get(), "loginEmailInput");
  auto* password = child(window.get(), "loginPasswordInput");
  auto* button = child(window.get(), "loginButton");
  ASSERT_TRUE(email && password && button);
  // The wide layout puts the focus into the e-mail field.
  qobject_cast<QQuickWindow*>(window.get())->requestActivate();
  auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
  EXPECT_TRUE(panel::testing::pumpUntil([&] { return email->hasActiveFocus(); }))
      << (quickWindow->activeFocusItem() ? quickWindow->activeFocusItem()->metaObject()->className() : "none") << " "
      << (quickWindow->activeFocusItem() ? quickWindow->activeFocusItem()->objectName().toStdString() : "");
  email->setProperty("text", QStringLiteral("demo@qor.test"));
  password->setProperty("text", QStringLiteral("demo123456"));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return button->isEnabled(); }));
  QMetaObject::invokeMethod(button, "clicked");
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return navigator.current() == QLatin1String("/home"); }, 15000));
  EXPECT_EQ(navigator.stack(), QStringList{QStringLiteral("/home")});
  panel::testing::pumpUntil([] { return !panel::UserInfoState::isFetching(); });
  window.reset();
  AccountContext::instance().attach(nullptr, nullptr);
}

bool webEngineLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Run alone (its own process): the web engine must not be in the process before
// the challenge, and nothing else may have loaded it.
TEST(ChallengeOnDemand, TheLoginPageLoadsTheWebEngineOnlyForAChallenge) {
  panel::testing::TestPanelProcess panel{QStringLiteral("ppanel")};
  Json doc = deployment();
  doc["panel"]["turnstileScriptOrigin"] = toStd(panel.origin());
  setDeploymentForTests(doc);
  state::Container container;
  shell::RootNavigator navigator;
  navigator.replaceAll(QStringLiteral("/login"));
  AccountContext::instance().attach(&container, &navigator);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  host.setData(QByteArrayLiteral("import QtQuick\n"
                                 "Window { width: 1000; height: 700; visible: true\n"
                                 "  property alias page: loader.item\n"
                                 "  Loader { id: loader; anchors.fill: parent; source: \"qrc:/qt/qml/Qor/Account/qml/LoginPage.qml\" } }\n"),
               QUrl(QStringLiteral("qrc:/tests/LoginHost.qml")));
  std::unique_ptr<QObject> window(host.create());
  ASSERT_TRUE(window) << host.errorString().toStdString();
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return child(window.get(), "loginButton") != nullptr; }));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return qobject_cast<QQuickWindow*>(window.get())->isExposed(); }));
  EXPECT_FALSE(webEngineLoaded());

  auto* form = window->property("page").value<QObject*>()->property("form").value<QObject*>();
  ASSERT_TRUE(form);
  QMetaObject::invokeMethod(form, "turnstileRequested", Q_ARG(QString, QStringLiteral("key-a")));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return child(window.get(), "turnstileWebView") != nullptr; }));
  EXPECT_TRUE(webEngineLoaded());
  // The challenge's token closes the dialog, and its view goes with it.
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return child(window.get(), "turnstileWebView") == nullptr; }, 30000));
  EXPECT_FALSE(panel.requests(QStringLiteral("/turnstile/v0/api.js")).empty());
  window.reset();
  AccountContext::instance().attach(nullptr, nullptr);
  setDeploymentForTests(Json::object());
}

}  // namespace
}  // namespace qor::account

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qor::account::prepareWebViews();
  QGuiApplication app(argc, argv);
  qor::lang::registerL10nQml();
  return RUN_ALL_TESTS();
}
