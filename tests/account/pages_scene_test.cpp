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
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "account/register_form.h"
#include "view/view_context.h"
#include "account/start_gate.h"
#include "storage/secure_preferences.h"
#include "account/turnstile.h"
#include "panel/config_service.h"
#include "panel/panel_cells.h"
#include "base/deployment.h"
#include "panel/panel_fixture.h"
#include "support/page_host.h"

// Loads the account pages from their QML resources into real windows and works them with mouse,
// keys and property changes, while a local panel process answers. The imports here link the static
// QML plugins that the pages need. Each page scene follows the same path: start the panel, attach
// a container and navigator to the view context, create the page, pump until its items exist, and
// act on them. Results are read from the navigator, the form object or the panel's request log. At
// the end the page goes first and the context is detached after it, as the page works through that
// context.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)

namespace qor::account {
namespace {

// Needs no view context or panel environment: the view gets its site key directly and the script's
// origin comes from the deployment document.
TEST(TurnstileView, HandsBackTheTokenOfTheChallengeScript) {
  panel::testing::TestPanelProcess panel{QStringLiteral("ppanel")};
  Json doc = deployment();
  doc["panel"]["turnstileScriptOrigin"] = toStd(panel.origin());
  // Has to be set before the view is created, so that the script is fetched from the local panel.
  // It is process-wide, hence the reset at the end of the test.
  setDeploymentForTests(doc);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  // The site key is given with blanks around it on purpose; the token expected below contains
  // "key-a" without them, so the view must trim it.
  host.setData(
      QByteArrayLiteral(
          "import QtQuick\nimport Qor.Account\n"
          "Window { width: 360; height: 120; visible: true\n"
          "  property alias view: v\n"
          "  TurnstileView { id: v; objectName: \"challenge\"; width: 320; height: 72; siteKey: \" key-a \" } }\n"),
      QUrl(QStringLiteral("qrc:/tests/Host.qml")));
  std::unique_ptr<QObject> window(host.create());
  ASSERT_TRUE(window) << host.errorString().toStdString();
  auto* view = window->findChild<QQuickItem*>(QStringLiteral("challenge"));
  ASSERT_TRUE(view);
  // Uses the string form of the signal because the view is held as a plain QQuickItem, which
  // declares no token signal for a typed connection.
  QSignalSpy tokens(view, SIGNAL(token(QString)));
  // The longer limit leaves time for the web engine to start, load the page and run the script.
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return tokens.count() >= 1; }, 30000));
  EXPECT_EQ(tokens.at(0).at(0).toString(), QStringLiteral("local-turnstile.key-a.1"));
  EXPECT_FALSE(panel.requests(QStringLiteral("/turnstile/v0/api.js")).empty());
  // The same view is kept and only its key changes, so a second token can come only from a
  // challenge started by that change.
  view->setProperty("siteKey", QStringLiteral("key-b"));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return tokens.count() >= 2; }, 30000));
  EXPECT_EQ(tokens.last().at(0).toString(), QStringLiteral("local-turnstile.key-b.1"));
  // The view goes before the deployment is reset, so it doesn't see its settings change while it
  // is alive.
  window.reset();
  setDeploymentForTests(Json::object());
}

// Searches by objectName through all levels of children and gives null while the item doesn't
// exist, which lets callers pump on it. The item still belongs to the scene.
QQuickItem* child(QObject* root, const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }

TEST(LoginPageScene, TypingAndPressingLoginOpensHome) {
  panel::testing::TestPanelProcess panel{QStringLiteral("v2board")};
  panel::testing::PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  panel::resetPanelStateForTests();
  state::Container container;
  shell::RootNavigator navigator;
  navigator.replaceAll(QStringLiteral("/login"));
  // Attached before the page is created, because the page's form takes its container and navigator
  // from here as soon as it opens.
  view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
  test::PageHost page(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/LoginPage.qml"), 1000, 700);
  QQuickWindow* window = page.window();
  ASSERT_TRUE(window) << page.error().toStdString();
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return child(window, "loginButton") != nullptr; }));
  auto* email = child(window, "loginEmailInput");
  auto* password = child(window, "loginPasswordInput");
  auto* button = child(window, "loginButton");
  ASSERT_TRUE(email && password && button);
  // The wide layout puts the focus into the e-mail field.
  window->requestActivate();
  QQuickWindow* quickWindow = window;
  // An item gets active focus only in an active window, so this depends on the request above. On
  // failure the message names the item that holds the focus instead.
  EXPECT_TRUE(panel::testing::pumpUntil([&] { return email->hasActiveFocus(); }))
      << (quickWindow->activeFocusItem() ? quickWindow->activeFocusItem()->metaObject()->className() : "none") << " "
      << (quickWindow->activeFocusItem() ? quickWindow->activeFocusItem()->objectName().toStdString() : "");
  // A press on a field's box and typed keys reach the input, as a user's do.
  const auto typeInto = [&](QQuickItem* field, const QString& text) {
    // Mouse events take window coordinates, so the field's centre is converted from its own
    // coordinates first.
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_TRUE(panel::testing::pumpUntil([&] { return field->hasActiveFocus(); }))
        << field->objectName().toStdString();
    // Goes through Latin-1, so it types plain ASCII text; other characters would not arrive as
    // written.
    for (const QChar c : text) QTest::keyClick(quickWindow, c.toLatin1());
  };
  // A field with no height has no area to hit, and the click at its centre would miss it.
  EXPECT_GT(email->height(), 0);
  EXPECT_GT(password->height(), 0);
  // Password first: the e-mail field already has the focus, so this order makes both clicks move
  // it and shows that the keys follow.
  typeInto(password, QStringLiteral("demo123456"));
  typeInto(email, QStringLiteral("demo@qor.test"));
  EXPECT_EQ(email->property("text").toString(), QStringLiteral("demo@qor.test"));
  EXPECT_EQ(password->property("text").toString(), QStringLiteral("demo123456"));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return button->isEnabled(); }));
  // Raises the button's signal directly instead of clicking it, so the wait for the enabled state
  // above is needed: a signal raised this way doesn't depend on it.
  QMetaObject::invokeMethod(button, "clicked");
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return navigator.current() == QLatin1String("/home"); }, 15000));
  EXPECT_EQ(navigator.stack(), QStringList{QStringLiteral("/home")});
  // The user record is still being fetched after the move to home; the answer has to arrive while
  // the container exists.
  panel::testing::pumpUntil([] { return !panel::UserInfoState::isFetching(); });
  page.close();
  view::ViewContext::instance().detach();
}

// The registration page inside the kit's navigator, as the root window shows it: the
// address's domain is chosen from the panel's whitelist in the selector's menu.
TEST(RegisterPageScene, TheSuffixMenuChoosesTheAddressDomain) {
  panel::testing::TestPanelProcess panel{QStringLiteral("v2board")};
  panel::testing::PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
  panel::resetPanelStateForTests();
  // The whitelist must be in the panel before the page loads, because the selector's entries are
  // made from it.
  panel.control(
      "PUT", QStringLiteral("/_control/comm-config"),
      QByteArrayLiteral(
          R"({"is_email_verify": 0, "is_invite_force": 0, "email_whitelist_suffix": ["qor.test", "mail.test"]})"));
  // No login page runs before this one, so the test finds the API host itself; the registration
  // page relies on it being known.
  ASSERT_TRUE(panel::testing::await(panel::ConfigService::instance().checkAvailability()));
  state::Container container;
  shell::RootNavigator navigator;
  navigator.replaceAll(QStringLiteral("/login"));
  view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  host.setData(
      QByteArrayLiteral("import QtQuick\nimport Qor.Kit\n"
                        "Window { width: 1000; height: 700; visible: true\n"
                        "  Navigator { id: nav; anchors.fill: parent\n"
                        "    Component.onCompleted: "
                        "nav.resetPages([Qt.createComponent(\"qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml\")]) } }\n"),
      QUrl(QStringLiteral("qrc:/tests/NavigatorHost.qml")));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(host.create()));
  ASSERT_TRUE(window) << host.errorString().toStdString();
  const auto find = [&](const char* name) {
    return test::PageHost::find(window->contentItem(), QString::fromLatin1(name));
  };
  QQuickItem* selector = nullptr;
  // Existing is not enough: the press aims at the selector's centre, so it must be visible and
  // already have a width.
  ASSERT_TRUE(panel::testing::pumpUntil([&] {
    selector = find("suffixSelector");
    return selector && selector->isVisible() && selector->width() > 0;
  }));
  QObject* form = find("registerPage")->property("form").value<QObject*>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->property("suffix").toString(), QStringLiteral("@qor.test"));
  // Mouse events are sent only once the window is really on screen.
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return window->isExposed(); }));
  const auto press = [&](QQuickItem* item) {
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  };
  press(selector);
  QQuickItem* entry = nullptr;
  // Waits until the new entry is visible and the present suffix carries the check mark, which
  // shows that the menu reflects the form's state and not just the list.
  ASSERT_TRUE(panel::testing::pumpUntil([&] {
    entry = find("menuEntry_@mail.test");
    return entry && entry->isVisible() && find("menuEntry_@qor.test") &&
           find("menuEntry_@qor.test")->property("checked").toBool();
  }));
  // Let the menu finish its way in before pressing into it.
  panel::testing::pumpUntil([] { return false; }, 300);
  press(entry);
  ASSERT_TRUE(
      panel::testing::pumpUntil([&] { return form->property("suffix").toString() == QLatin1String("@mail.test"); }));
  // The same object that the page uses, taken as its C++ type: the address it builds must follow
  // the choice made in the menu, "neo" + "@mail.test".
  auto* registration = qobject_cast<RegisterForm*>(form);
  ASSERT_TRUE(registration);
  registration->setEmail(QStringLiteral("neo"));
  EXPECT_EQ(registration->resolvedEmail(), QStringLiteral("neo@mail.test"));
  window.reset();
  view::ViewContext::instance().detach();
}

// Runs the gate twice, each time with a fresh panel, environment, container and navigator, so the
// saved token is the only difference between the passes.
TEST(GatePageScene, LeavesOnceForHomeWithASavedTokenElseForLogin) {
  for (const bool saved : {false, true}) {
    panel::testing::TestPanelProcess panel{QStringLiteral("v2board")};
    panel::testing::PanelEnvironment env({panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin());
    panel::resetPanelStateForTests();
    if (saved) {
      // Written before the page exists, since the gate decides on its target from what is stored
      // when it starts.
      ASSERT_TRUE(panel::testing::await(
          SecurePreferences::instance().setString(QStringLiteral("auth_token"), QStringLiteral("saved-token"))));
    }
    state::Container container;
    shell::RootNavigator navigator;
    view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
    // Watches from before the page is created, so that even a move made during loading is counted.
    QSignalSpy moves(&navigator, &shell::RootNavigator::stackChanged);
    test::PageHost page(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/GatePage.qml"), 420, 800);
    QQuickWindow* window = page.window();
    ASSERT_TRUE(window) << page.error().toStdString();
    const QString target = saved ? QStringLiteral("/home") : QStringLiteral("/login");
    ASSERT_TRUE(panel::testing::pumpUntil([&] { return navigator.current() == target; })) << saved;
    // The page stays (the root view would replace it); its redraws and the warm-up
    // that goes on move nothing more.
    if (saved) {
      // With a token the warm-up goes on after the page change; waiting for its startup signal
      // makes sure that it has had its chance to move the navigator again.
      EXPECT_TRUE(panel::testing::pumpUntil(
          [&] { return container.read(panel::panelRefreshSignalProvider).kind == panel::PanelRefreshKind::startup; }));
    }
    // Going from 420 to 1000 makes the page lay itself out anew, a moment at which a start step
    // bound to drawing could run twice.
    window->setProperty("width", 1000);
    // The condition never holds, so this simply lets events run for the full 300, enough for a
    // late second move to show up.
    panel::testing::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(moves.count(), 1) << saved;
    EXPECT_EQ(navigator.stack(), QStringList{target});
    page.close();
    view::ViewContext::instance().detach();
  }
}

// Looks for the engine's library among the files mapped into this process, which Linux lists under
// /proc. Where that list can't be opened the answer is false, the same as not loaded.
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
  view::ViewContext::instance().attach({.container = &container, .navigator = &navigator});
  test::PageHost page(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/LoginPage.qml"), 1000, 700);
  ASSERT_TRUE(page.window()) << page.error().toStdString();
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return page.find(QStringLiteral("loginButton")) != nullptr; }));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return page.window()->isExposed(); }));
  // Checked only after the window is exposed, so it covers a login page that is complete and on
  // screen, not one still loading.
  EXPECT_FALSE(webEngineLoaded());

  auto* form = page.page()->property("form").value<QObject*>();
  ASSERT_TRUE(form);
  // Raises the form's request signal itself, which takes the place of a sign-in and a panel
  // setting that demands a challenge; the page answers by opening the dialog.
  QMetaObject::invokeMethod(form, "turnstileRequested", Q_ARG(QString, QStringLiteral("key-a")));
  ASSERT_TRUE(panel::testing::pumpUntil([&] { return page.find(QStringLiteral("turnstileWebView")) != nullptr; }));
  EXPECT_TRUE(webEngineLoaded());
  // The challenge's token closes the dialog, and its view goes with it.
  ASSERT_TRUE(
      panel::testing::pumpUntil([&] { return page.find(QStringLiteral("turnstileWebView")) == nullptr; }, 30000));
  // Shows that the dialog closed after a challenge that really fetched its script from the panel.
  EXPECT_FALSE(panel.requests(QStringLiteral("/turnstile/v0/api.js")).empty());
  page.close();
  view::ViewContext::instance().detach();
  setDeploymentForTests(Json::object());
}

}  // namespace
}  // namespace qor::account

// A main of its own, because the set-up for web views has to come between GoogleTest's argument
// handling and the application object.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Must stay ahead of QGuiApplication: Qt WebEngine expects its preparation before the
  // application object exists.
  qor::account::prepareWebViews();
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
