#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <type_traits>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "account/login_completion.h"
#include "actions/core_action.h"
#include "actions/setup_action.h"
#include "app/app_root.h"
#include "common/app_path.h"
#include "dashboard/dashboard_rules.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/notice_client.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "panel_setup.h"
#include "shell/presenter.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"
#include "support/loopback.h"
#include "pages.h"

namespace qor::screens {

namespace {

// Runs a task on the event loop until it ends; its failure is rethrown here. Past
// limitMs the step has failed for good (StepTimedOut).
template <class T>
T finish(QCoro::Task<T> task, int limitMs, const char* step) {
  try {
    return async::runBlocking(std::move(task), limitMs);
  } catch (const async::TaskTimedOut&) {
    throw StepTimedOut(
        QStringLiteral("%1 did not end within %2 s").arg(QLatin1String(step)).arg(limitMs / 1000).toStdString());
  }
}

// What a failed task says, for the program's error line.
QString failureOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const StepTimedOut&) {
    throw;
  } catch (...) {
    return panel::failureTextOf(std::current_exception());
  }
}

}  // namespace

Session::Session(QString engine) : engine_(std::move(engine)) {}

Session::~Session() {
  try {
    stop();
  } catch (const StepTimedOut& e) {
    std::fprintf(stderr, "%s; stopping\n", e.what());
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

std::optional<QString> Session::start(const State& state) {
  if (!home_.isValid() || !sockets_.isValid()) return QStringLiteral("no temporary folder could be made");
  // What a new process starts from: an empty home and fresh panel services.
  AppPath::setHomeForTests(home_.path());
  Preferences::resetInstanceForTests();
  panel::ConfigService::resetInstanceForTests();
  panel::ApiService::resetInstanceForTests();
  panel::resetPanelStateForTests();
  if (!hasLocalPanels()) return QStringLiteral("no test panel was named (--panel-ports)");
  if (!preparePanels(state.dialect))
    return QStringLiteral("the test panels did not take the %1 configuration").arg(state.dialect);

  const QString path = home_.filePath(QStringLiteral("database.sqlite"));
  database_ = std::make_unique<Database>(DatabaseOptions{[path]() -> QCoro::Task<QString> { co_return path; },
                                                         []() -> QCoro::Task<bool> { co_return true; },
                                                         []() -> QCoro::Task<void> { co_return; }});
  presenter_ = std::make_unique<shell::QmlPresenter>();
  app::AppRoot::Options o;
  o.coreExecutable = engine_;
  o.socketBaseDir = sockets_.path();
  o.database = database_.get();
  o.presenter = presenter_.get();
  o.quit = [] {};
  o.startup.loadLocale = [](const std::optional<QString>&) { AppLocalizations::load(u"en"); };
  root_ = std::make_unique<app::AppRoot>(std::move(o));
  if (const auto failure = finish(root_->start(), 20000, "the application's start")) return *failure;

  auto& c = root_->container();
  // The pictures are in English whatever the machine's language.
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.locale = QStringLiteral("en");
    return p;
  });
  // A port nothing listens on now, for the engine's mixed port: the user's own
  // application or another render may hold the configured one.
  const quint16 port = test::freePort();
  if (port == 0) return QStringLiteral("no free port for the engine's listener");
  c.update(state::patchClashConfigProvider, [port](ClashConfig p) {
    p.mixedPort = port;
    return p;
  });
  // The steps after the first frame: the engine is connected there.
  finish(root_->attach(), 20000, "the steps after the first frame");
  if (!root_->actions().core().isInitialized()) return QStringLiteral("the stand-in engine did not connect");
  finish(root_->startupChecksDone(), 20000, "the panel's start-up checks");

  if (state.signedIn)
    if (auto failure = signIn(state)) return failure;
  if (state.engineRunning)
    if (auto failure = startRun()) return failure;
  return std::nullopt;
}

std::optional<QString> Session::signIn(const State& state) {
  const QString& email = state.account;
  const QString& password = state.password;
  // As the login form signs in: the API host found, the panel's sign-in, the saved
  // credentials, then what every sign-in goes through (it opens the home shell).
  auto& api = panel::ApiService::instance();
  try {
    if (api.apiBaseUrl().value_or(QString()).isEmpty() &&
        !finish(panel::ConfigService::instance().checkAvailability(), 20000, "the panel's availability check"))
      return QStringLiteral("the panel's API host cannot be reached");
    finish(api.login(email, password), 15000, "the sign-in");
    auto& secure = SecurePreferences::instance();
    finish(secure.setString(QStringLiteral("email"), email), 5000, "saving the e-mail");
    finish(secure.setString(QStringLiteral("password"), password), 5000, "saving the password");
    finish(account::completePanelLogin(root_->container(), account::rootNavigation(), {},
                                       account::PanelLoginNavigation::resetStack),
           15000, "the login completion");
    // The subscription's nodes, as the home shell downloads them once it is shown.
    finish(panel::SubscriptionProfileSync::importOrUpdateNodes(), 20000, "the subscription download");
    // The day's notice popup counted as read: it would lie over the first picture of
    // each signed-in entry and no other (the popup has an entry of its own).
    finish(panel::markNoticePopupReadToday(dashboard::noticeScope(email)), 5000, "marking the notices read");
  } catch (const StepTimedOut&) {
    throw;
  } catch (...) {
    return QStringLiteral("signing in as %1 failed: %2").arg(email, failureOf(std::current_exception()));
  }
  return std::nullopt;
}

std::optional<QString> Session::startRun() {
  try {
    finish(root_->actions().setup().updateStatus(true), 15000, "connecting");
  } catch (const StepTimedOut&) {
    throw;
  } catch (...) {
    return QStringLiteral("connecting failed: ") + failureOf(std::current_exception());
  }
  if (!root_->container().read(state::isStartProvider)) return QStringLiteral("the proxy did not start");
  return std::nullopt;
}

void Session::stop() {
  if (root_) {
    settle(100);  // what the last step started settles
    finish(root_->startupChecksDone(), 15000, "the panel's start-up checks");
    finish(root_->actions().closeEngine(), 10000, "closing the engine");
    root_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (database_) {
    finish(database_->close(), 10000, "closing the database");
    database_.reset();
  }
  presenter_.reset();
  Preferences::resetInstanceForTests();
}

}  // namespace qor::screens
