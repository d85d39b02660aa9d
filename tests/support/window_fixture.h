#pragma once
// The application's real window for road tests: the composition root started as
// main starts it, against the local test panel (either dialect) and the stand-in
// engine, with a temporary home and the recording command runner, and the window
// made around it by the same AppWindow the executable uses. Tests drive it as a user
// does: find a control by its accessible name or objectName, press it through the
// accessibility press action (what a screen reader does), type into a field, wait
// for a route.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_root.h"
#include "app/window/app_window.h"
#include "dashboard/session_offers.h"
#include "engine/system/command_runner.h"
#include "engine/system/system_proxy.h"
#include "l10n/app_localizations.h"
#include "panel/panel_fixture.h"
#include "panel/panel_cells.h"
#include "shell/presenter.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "support/async_test.h"
#include "support/loopback.h"

namespace qor::test {

class WindowFixture {
 public:
  explicit WindowFixture(const QString& dialect)
      : panel_(dialect), env_({panel_.origin() + QStringLiteral("/oss/config/qor.json")}, panel_.origin()) {
    setCurrentPlatformForTests(SupportPlatform::Linux);
    engine::setCommandRunner(&recorder_);
    driver_ = std::make_unique<engine::GnomeSystemProxy>(recorder_);
    engine::setSystemProxyDriver(driver_.get());
    panel::resetPanelStateForTests();
  }
  ~WindowFixture() { stop(); }

  // Starts the application and opens its window; false (with the reason logged by
  // the test) when either failed.
  bool start() {
    const QString path = dbDir_.filePath(QStringLiteral("database.sqlite"));
    database_ = std::make_unique<Database>(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                                                           []() -> QCoro::Task<bool> { co_return true; },
                                                           []() -> QCoro::Task<void> { co_return; }});
    window_ = std::make_unique<app::AppWindow>();
    app::AppRoot::Options o;
    o.coreExecutable = binDir() + QStringLiteral("/QorCore");
    o.socketBaseDir = dbDir_.path();
    o.database = database_.get();
    o.presenter = &presenter_;
    o.quit = [] {};
    // The save dialog answers with the path a test chose (none: the user cancels).
    o.pickSavePath = [this](QString) -> QCoro::Task<std::optional<QString>> {
      const QString path = savePath;
      if (path.isEmpty()) co_return std::nullopt;
      co_return path;
    };
    // The open dialog answers with the path a test chose (none: the user cancels) and
    // records what it offered.
    o.pickOpenPath = [this](QStringList extensions) -> QCoro::Task<std::optional<QString>> {
      offeredExtensions = std::move(extensions);
      const QString path = openPath;
      if (path.isEmpty()) co_return std::nullopt;
      co_return path;
    };
    o.startup.loadLocale = [](const std::optional<QString>&) { AppLocalizations::load(u"en"); };
    root_ = std::make_unique<app::AppRoot>(std::move(o));
    const auto failure = runTask(root_->start());
    EXPECT_FALSE(failure.has_value()) << failure.value_or(QString()).toStdString();
    // Tests run side by side, and every signed-in window loads its subscription into its
    // engine: each engine takes a mixed port of its own instead of the default one.
    if (!failure)
      root_->container().update(state::patchClashConfigProvider, [](ClashConfig p) {
        p.mixedPort = freePort();
        return p;
      });
    app::AppWindow::Options w;
    w.tray = false;
    if (!window_->open(*root_, failure, std::move(w))) return false;
    return window() != nullptr;
  }

  void stop() {
    if (window_) window_->close();
    if (root_) {
      // What the last step started (the sign-in's follow-up requests to the panel)
      // settles before the root it writes into goes, as the application's root
      // outlives every request.
      spinUntil([] { return false; }, 300);
      runTask(root_->startupChecksDone());
      runTask(root_->actions().closeEngine());
    }
    window_.reset();
    root_.reset();
    if (database_) {
      runTask(database_->close());
      database_.reset();
    }
    engine::setSystemProxyDriver(nullptr);
    engine::setCommandRunner(nullptr);
    setCurrentPlatformForTests(std::nullopt);
  }

  // Where the save dialog saves; empty: it is cancelled.
  QString savePath;
  // What the open dialog chooses; empty: it is cancelled. The extensions it offered last.
  QString openPath;
  QStringList offeredExtensions;

  app::AppRoot& root() { return *root_; }
  app::AppWindow& appWindow() { return *window_; }
  QQuickWindow* window() const { return window_ ? window_->window() : nullptr; }
  panel::testing::TestPanelProcess& panel() { return panel_; }
  // The commands the application ran (the system proxy's among them).
  const engine::RecordingRunner& commands() const { return recorder_; }
  // The record forgotten: a long road keeps it from growing with every command, as
  // the application's own runner keeps nothing.
  void forgetCommands() { recorder_.clear(); }
  QString route() const { return window() ? window()->property("shownRoute").toString() : QString(); }

  bool waitFor(const std::function<bool()>& done, int ms = 10000) { return panel::testing::pumpUntil(done, ms); }
  bool waitForRoute(const QString& route, int ms = 15000) {
    return waitFor([&] { return this->route() == route; }, ms);
  }

  // The visible item whose objectName or accessible name is `name`, or none.
  QQuickItem* find(const QString& name) const { return window() ? find(window()->contentItem(), name) : nullptr; }
  static QString accessibleName(QQuickItem* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a ? a->text(QAccessible::Name) : QString();
  }
  // What a screen reader reads after the name: a control's value, such as the node in use.
  static QString accessibleDescription(QQuickItem* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a ? a->text(QAccessible::Description) : QString();
  }
  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == name || accessibleName(item) == name) return item;
    for (auto* c : item->childItems())
      if (auto* found = find(c, name)) return found;
    return nullptr;
  }
  QQuickItem* waitForItem(const QString& name, int ms = 10000) {
    QQuickItem* found = nullptr;
    waitFor([&] { return (found = find(name)) != nullptr; }, ms);
    return found;
  }
  // The visible control of that name that can be pressed (a heading of the same
  // name is not), or none.
  static bool pressable(QQuickItem* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
  }
  static bool editable(QQuickItem* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a && a->role() == QAccessible::EditableText;
  }
  static QQuickItem* findWhere(QQuickItem* item, const QString& name, bool (*kind)(QQuickItem*)) {
    if (!item->isVisible()) return nullptr;
    if ((item->objectName() == name || accessibleName(item) == name) && kind(item)) return item;
    for (auto* c : item->childItems())
      if (auto* found = findWhere(c, name, kind)) return found;
    return nullptr;
  }
  QQuickItem* waitWhere(const QString& name, bool (*kind)(QQuickItem*), int ms) {
    QQuickItem* found = nullptr;
    waitFor([&] { return window() && (found = findWhere(window()->contentItem(), name, kind)) != nullptr; }, ms);
    return found;
  }
  // A control that can be pressed, and a text field, by name.
  QQuickItem* waitForControl(const QString& name, int ms = 10000) { return waitWhere(name, pressable, ms); }
  QQuickItem* waitForField(const QString& name, int ms = 10000) { return waitWhere(name, editable, ms); }

  // A press through the accessibility press action, as a screen reader presses.
  static bool press(QQuickItem* item) {
    if (!item || !pressable(item)) return false;
    QAccessible::queryAccessibleInterface(item)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  // Focus on the field, then the keys a user types.
  bool type(QQuickItem* field, const QString& text) {
    field->forceActiveFocus(Qt::TabFocusReason);
    if (!waitFor([&] { return field->hasActiveFocus(); }, 3000)) return false;
    for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
    return true;
  }

  // A seeded account (demo@qor.test unless named) signed in through the sign-in page,
  // by accessible names only.
  void signIn(const QString& account = QStringLiteral("demo@qor.test"),
              const QString& secret = QStringLiteral("demo123456")) {
    ASSERT_TRUE(waitForRoute(QStringLiteral("/login")));
    QQuickItem* email = waitForField(l10n().email());
    QQuickItem* password = waitForField(l10n().password());
    ASSERT_TRUE(email && password) << "no e-mail or password field by name";
    // The page fills in the saved e-mail; the user types over it.
    email->setProperty("text", QString());
    password->setProperty("text", QString());
    ASSERT_TRUE(type(email, account));
    ASSERT_TRUE(type(password, secret));
    QQuickItem* login = waitForControl(l10n().login());
    ASSERT_TRUE(login) << "no Login button by name";
    ASSERT_TRUE(waitFor([&] { return login->isEnabled(); }));
    ASSERT_TRUE(press(login)) << "the Login button has no press action";
    ASSERT_TRUE(waitForRoute(QStringLiteral("/home")));
    closeNoticePopUp();
  }

  // The first dashboard of a session offers the panel's newest notice as a pop-up that
  // stands over whatever page is open and takes its keys and presses. Roads that go on
  // from sign-in close it as a user would; the offer is settled once the dashboard
  // decided it (shown, read today already, or no notice).
  void closeNoticePopUp() {
    if (!waitFor([] { return dashboard::offerFlags().noticeHandled; }, 15000)) return;
    QQuickItem* dialog = waitForItem(QStringLiteral("noticeOfferDialog"), 1500);
    if (!dialog) return;
    if (QQuickItem* close = find(dialog, QStringLiteral("noticeClose"))) press(close);
    waitFor([&] { return find(QStringLiteral("noticeOfferDialog")) == nullptr; }, 5000);
  }

 private:
  static QString binDir() { return qEnvironmentVariable("QOR_BIN_DIR", QCoreApplication::applicationDirPath()); }

  panel::testing::TestPanelProcess panel_;
  panel::testing::PanelEnvironment env_;
  QTemporaryDir dbDir_;
  engine::RecordingRunner recorder_;
  std::unique_ptr<engine::GnomeSystemProxy> driver_;
  std::unique_ptr<Database> database_;
  shell::QmlPresenter presenter_;
  std::unique_ptr<app::AppWindow> window_;
  std::unique_ptr<app::AppRoot> root_;
};

}  // namespace qor::test
