#include "shell/global_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPalette>

#include "common/print.h"
#include "common/system.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/installation_key.h"
#include "storage/migration.h"
#include "storage/preferences.h"
#include "storage/profiles_dao.h"

#ifndef QOR_APP_VERSION
#define QOR_APP_VERSION "0.0.0"
#endif

namespace qor::shell {

namespace {

Argb platformAccent() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kFactoryPrimaryColor;
  return Argb(QGuiApplication::palette().color(QPalette::Highlight).rgba());
}

Brightness platformBrightness() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Brightness::light;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark : Brightness::light;
}

// Notices that report a profile without proxies or an empty configuration: the
// dashboard already says so, so they are only logged.
bool isQuietNotice(const QString& text) {
  const QString t = text.toLower();
  return t.contains(QStringLiteral("no proxies")) || t.contains(QStringLiteral("proxies is empty")) ||
         t.contains(QStringLiteral("config is empty")) || t.contains(QStringLiteral("empty config")) ||
         text.contains(AppLocalizations::current().noProxyDesc());
}

}  // namespace

StartupEnvironment StartupEnvironment::platform() {
  StartupEnvironment env;
  env.accentColor = platformAccent;
  env.brightness = platformBrightness;
  env.systemVersion = [] { return system().init(); };
  env.packageInfo = [] {
    return PackageInfo{QCoreApplication::applicationName(), QStringLiteral("app.qor.client"),
                       QStringLiteral(QOR_APP_VERSION), QStringLiteral("1")};
  };
  env.loadProfiles = [](Database& db) { return db.profilesDao().all().get(); };
  env.loadLocale = [](const std::optional<QString>& saved) {
    if (auto id = Utils::getLocaleForString(saved))
      AppLocalizations::load(*id);
    else
      AppLocalizations::loadPlatform();
  };
  return env;
}

GlobalState::GlobalState() = default;

GlobalState::~GlobalState() {
  CommonPrint::setSink({});
  if (container_ && state::Container::global() == container_.get()) state::Container::setGlobal(nullptr);
}

GlobalState& GlobalState::instance() {
  static GlobalState* gs = new GlobalState();  // lives as long as the process
  return *gs;
}

void GlobalState::step(const QString& name) {
  steps_.push_back(name);
  CommonPrint::log(QStringLiteral("init: ") + name, LogLevel::debug);
}

QCoro::Task<> GlobalState::init(StartupEnvironment env) {
  const auto defaults = StartupEnvironment::platform();
  if (!env.accentColor) env.accentColor = defaults.accentColor;
  if (!env.brightness) env.brightness = defaults.brightness;
  if (!env.systemVersion) env.systemVersion = defaults.systemVersion;
  if (!env.packageInfo) env.packageInfo = defaults.packageInfo;
  if (!env.loadProfiles) env.loadProfiles = defaults.loadProfiles;
  if (!env.loadLocale) env.loadLocale = defaults.loadLocale;
  Preferences& prefs = env.preferences ? *env.preferences : Preferences::instance();
  Database& db = env.database ? *env.database : Database::instance();
  steps_.clear();

  accentColor_ = env.accentColor();
  step(QStringLiteral("accentColor"));

  const AppState appState = AppState::startup(env.brightness(), env.systemVersion());
  std::vector<state::Override> overrides = state::buildAppStateOverrides(appState);
  step(QStringLiteral("appState"));

  packageInfo_ = env.packageInfo();
  step(QStringLiteral("packageInfo"));

  // The key of the encrypted values, from the system keyring or its file, before
  // anything reads them: a keyring that is slow to answer is waited for here, once
  // and for a short time at most.
  installationKey();
  preferencesPath_ = prefs.filePath();
  preferencesOpened_ = co_await prefs.isInit();
  // A store that could not open holds nothing to read or migrate: start with the
  // defaults so that the window can ask about the damaged file.
  Config config;
  if (preferencesOpened_) {
    const std::optional<Json> stored = co_await prefs.getConfigMap();
    Migration migration(prefs);
    config = co_await migration.migrationIfNeeded(stored.value_or(Json()), Migration::restoreStep(db, prefs));
  }
  step(QStringLiteral("config"));

  for (auto& o : state::buildConfigOverrides(config)) overrides.push_back(std::move(o));
  if (container_ && state::Container::global() == container_.get()) state::Container::setGlobal(nullptr);
  container_ = std::make_unique<state::Container>(std::move(overrides));
  state::Container::setGlobal(container_.get());
  step(QStringLiteral("container"));

  container_->set(state::profilesProvider, co_await env.loadProfiles(db));
  step(QStringLiteral("profiles"));

  env.loadLocale(config.appSettingProps.locale);
  step(QStringLiteral("locale"));

  const auto [w, h] = config.windowProps.size();
  windowSize_ = QSizeF(std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
  if (config.windowProps.left && config.windowProps.top)
    windowPosition_ = QPointF(*config.windowProps.left, *config.windowProps.top);
  else
    windowPosition_.reset();
  step(QStringLiteral("window"));
}

QCoro::Task<std::optional<QString>> startUp(GlobalState& global, StartupEnvironment env) {
  QString error;
  try {
    co_await global.init(std::move(env));
    co_return std::nullopt;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  CommonPrint::log(QStringLiteral("start-up failed: ") + error, LogLevel::error);
  co_return error;
}

// ---------------------------------------------------------------------------
// Attach

namespace {
QtMessageHandler gPreviousHandler = nullptr;

void logFrameworkMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
    CommonPrint::log(QStringLiteral("framework: ") + message, LogLevel::warning);
  if (gPreviousHandler) gPreviousHandler(type, context, message);
}
}  // namespace

void GlobalState::installLogSink() {
  QPointer<GlobalState> self(this);
  CommonPrint::setSink([self](LogLevel level, const QString& line) {
    // Appended on the UI thread after the current frame's work.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, level, line] {
          if (!self || !self->container_) return;
          self->container_->update(state::logsProvider, [&](const std::shared_ptr<FixedList<Log>>& logs) {
            auto next = std::make_shared<FixedList<Log>>(logs->copyWith());
            Log entry = Log::app(line);
            entry.logLevel = level;
            next->add(std::move(entry));
            return next;
          });
        },
        Qt::QueuedConnection);
  });
}

QCoro::Task<> GlobalState::attach() {
  if (attached_) {
    if (hooks_.connectEngine) co_await hooks_.connectEngine();
    co_return;
  }
  attached_ = true;
  // One handler for the process: a second global state must not chain it to itself.
  static bool handlerInstalled = false;
  if (!handlerInstalled) {
    handlerInstalled = true;
    gPreviousHandler = qInstallMessageHandler(logFrameworkMessage);
  }
  installLogSink();

  if (hooks_.restorePanelCache) co_await runHook(hooks_.restorePanelCache, QStringLiteral("restorePanelCache"));
  if (hooks_.startPanelRefresh) hooks_.startPanelRefresh();
  if (hooks_.removeDuplicateProfiles)
    co_await runHook(hooks_.removeDuplicateProfiles, QStringLiteral("removeDuplicateProfiles"));

  const AppSettingProps settings = container_->read(state::appSettingProvider);
  if (hooks_.updateTray) hooks_.updateTray();
  if (hooks_.autoLaunch) hooks_.autoLaunch(settings.autoLaunch);
  if (hooks_.showWindow) hooks_.showWindow(!settings.silentLaunch);

  if (!preferencesOpened_) {
    co_await handleFailedPreference();
    co_return;
  }

  if (hooks_.connectEngine) co_await runHook(hooks_.connectEngine, QStringLiteral("connectEngine"));
  if (hooks_.initStatus) co_await runHook(hooks_.initStatus, QStringLiteral("initStatus"));

  container_->set(state::initProvider, true);
  if (hooks_.startProfileAutoUpdate)
    hooks_.startProfileAutoUpdate(settings.silentLaunch ? kSilentAutoUpdateDelayMs : 0);
  if (hooks_.scheduleUpdateCheck) {
    auto check = hooks_.scheduleUpdateCheck;
    QMetaObject::invokeMethod(
        this, [check] { check(); }, Qt::QueuedConnection);
  }
}

QCoro::Task<> GlobalState::handleFailedPreference() {
  const auto answer = co_await showMessage(AppLocalizations::current().cacheCorrupt());
  if (answer == true) {
    CommonPrint::log(QStringLiteral("delete the damaged preference file"), LogLevel::warning);
    QFile::remove(preferencesPath_);
  }
  if (hooks_.exitApp) hooks_.exitApp();
}

// ---------------------------------------------------------------------------
// Reporting

void GlobalState::showNotifier(const QString& text) {
  if (text.isEmpty()) return;
  if (isQuietNotice(text) || !presenter_) {
    CommonPrint::log(text);
    return;
  }
  presenter_->notice(text);
}

QCoro::Task<std::optional<bool>> GlobalState::showMessage(QString message, QString title, QString confirmText,
                                                          bool cancelable) {
  if (!presenter_) co_return std::nullopt;
  // Built before the co_await: aggregate temporaries inside one are not safe with
  // every compiler this builds with.
  const auto& l = AppLocalizations::current();
  MessageRequest request;
  request.text = std::move(message);
  request.title = title.isEmpty() ? l.tip() : title;
  request.confirmText = confirmText.isEmpty() ? l.confirm() : confirmText;
  request.cancelable = cancelable;
  const std::optional<bool> answer = co_await presenter_->message(std::move(request));
  co_return answer;
}

QCoro::Task<QVariant> GlobalState::showCommonDialog(QUrl view, bool dismissible, bool filter) {
  if (!presenter_) co_return QVariant();
  co_return co_await presenter_->dialog(std::move(view), dismissible, filter);
}

void GlobalState::reportFailure(const QString& title, const QString& error, bool silence) {
  CommonPrint::log(title + QStringLiteral(" ===> ") + error, LogLevel::warning);
  if (silence) {
    showNotifier(error);
  } else {
    async::spawn([this, error]() -> QCoro::Task<> {
      const QString title = AppLocalizations::current().tip();
      co_await showMessage(error, title);
    });
  }
}

QCoro::Task<bool> GlobalState::safeRunVoid(std::function<QCoro::Task<>()> task, SafeRunOptions options) {
  std::function<QCoro::Task<bool>()> wrapped = [task]() -> QCoro::Task<bool> {
    co_await task();
    co_return true;
  };
  const auto result = co_await safeRun<bool>(std::move(wrapped), std::move(options));
  co_return result.has_value();
}

QCoro::Task<bool> GlobalState::runHook(std::function<QCoro::Task<>()> hook, QString title) {
  SafeRunOptions options;
  options.title = std::move(title);
  const bool ok = co_await safeRunVoid(std::move(hook), std::move(options));
  co_return ok;
}

void GlobalState::beginLoading() {
  if (loadingDepth_++ == 0) {
    if (presenter_) presenter_->setLoading(true);
    emit loadingChanged();
  }
}

void GlobalState::endLoading() {
  if (--loadingDepth_ == 0) {
    if (presenter_) presenter_->setLoading(false);
    emit loadingChanged();
  }
}

// ---------------------------------------------------------------------------
// Update timers

std::pair<std::int64_t, std::int64_t> GlobalState::updateIntervals() const {
  if (lowPower_) return {kLowPowerIntervalMs, kLowPowerIntervalMs};
  return {kRunTimeIntervalMs, kTrafficIntervalMs};
}

void GlobalState::startUpdateTasks(std::vector<std::function<void()>> tasks) {
  updateTasks_ = std::move(tasks);
  armUpdateTimers();
}

void GlobalState::stopUpdateTasks() {
  updateTasks_.clear();
  runTimeTimer_.stop();
  trafficTimer_.stop();
}

void GlobalState::setLowPower(bool lowPower) {
  if (lowPower_ == lowPower) return;
  lowPower_ = lowPower;
  if (!updateTasks_.empty()) armUpdateTimers();
}

void GlobalState::armUpdateTimers() {
  runTimeTimer_.stop();
  trafficTimer_.stop();
  if (updateTasks_.empty()) return;
  const auto [first, rest] = updateIntervals();
  runTimeTimer_.start(first, [this] {
    if (!updateTasks_.empty() && updateTasks_.front()) updateTasks_.front()();
  });
  if (updateTasks_.size() > 1) {
    trafficTimer_.start(rest, [this] {
      for (std::size_t i = 1; i < updateTasks_.size(); ++i)
        if (updateTasks_[i]) updateTasks_[i]();
    });
  }
}

}  // namespace qor::shell
