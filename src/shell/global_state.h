#pragma once
// The global state: owns the state container for the life of the process, starts
// the application (init), finishes start-up after the first frame (attach), keeps
// the last engine setup, runs the update timers, and is the one place where actions
// report failures and progress to the user.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include "base/clock.h"
#include "models/app_state.h"
#include "models/config.h"
#include "models/profile.h"
#include "models/setup_state.h"
#include "shell/presenter.h"
#include "shell/routes.h"
#include "state/container.h"

namespace qor {
class Database;
class Preferences;
}  // namespace qor

namespace qor::shell {

struct PackageInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;
};

// What start-up reads from the platform and the stores. platform() gives the real
// sources; tests replace single entries.
struct StartupEnvironment {
  std::function<Argb()> accentColor;
  std::function<Brightness()> brightness;
  std::function<int()> systemVersion;
  std::function<PackageInfo()> packageInfo;
  Preferences* preferences = nullptr;
  Database* database = nullptr;
  std::function<QCoro::Task<std::vector<Profile>>(Database&)> loadProfiles;
  // Loads the localisations of a saved locale, or of the platform's when none.
  std::function<void(const std::optional<QString>& locale)> loadLocale;

  static StartupEnvironment platform();
};

// The first attach's steps that other subsystems fill in; an empty one is skipped.
struct AttachHooks {
  std::function<QCoro::Task<>()> restorePanelCache;
  std::function<void()> startPanelRefresh;
  std::function<QCoro::Task<>()> removeDuplicateProfiles;
  std::function<void()> updateTray;
  std::function<void(bool enable)> autoLaunch;
  std::function<void(bool visible)> showWindow;
  // Connects to the engine and initialises the run status (every attach).
  std::function<QCoro::Task<>()> connectEngine;
  std::function<QCoro::Task<>()> initStatus;
  std::function<void(std::int64_t delayMs)> startProfileAutoUpdate;
  std::function<void()> scheduleUpdateCheck;
  // Ends the application (the exit coordinator).
  std::function<void()> exitApp;
};

struct SafeRunOptions {
  QString title;
  bool silence = true;
  std::function<void()> onStart;
  std::function<void()> onEnd;
};

class GlobalState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

 public:
  static constexpr double kMinimumWidth = 380;
  static constexpr double kMinimumHeight = 400;
  static constexpr std::int64_t kRunTimeIntervalMs = 1000;
  static constexpr std::int64_t kTrafficIntervalMs = 2000;
  static constexpr std::int64_t kLowPowerIntervalMs = 5000;
  static constexpr std::int64_t kSilentAutoUpdateDelayMs = 2000;

  GlobalState();
  ~GlobalState() override;
  static GlobalState& instance();

  // Start-up in its fixed order; a failing step throws and start-up shows the error
  // screen instead of the root view.
  QCoro::Task<> init(StartupEnvironment env);
  // The steps init has completed, in order.
  const QStringList& startupSteps() const { return steps_; }

  // After the first frame. The first call runs the whole sequence; later calls only
  // make sure the engine is connected.
  QCoro::Task<> attach();
  bool isAttached() const { return attached_; }
  AttachHooks& hooks() { return hooks_; }

  state::Container& container() { return *container_; }
  bool hasContainer() const { return bool(container_); }
  RootNavigator& navigator() { return navigator_; }

  Argb accentColor() const { return accentColor_; }
  const PackageInfo& packageInfo() const { return packageInfo_; }
  // The window: the saved size or 750 by 600; never below 380 by 400.
  QSizeF windowSize() const { return windowSize_; }
  std::optional<QPointF> windowPosition() const { return windowPosition_; }
  // Whether the preference store opened (checked after the first frame).
  bool preferencesOpened() const { return preferencesOpened_; }
  QString preferencesPath() const { return preferencesPath_; }
  // The extra subscription User-Agent tag; empty unless set.
  QString uaExtraTag;

  // The engine setup last applied; none before the first setup of the run.
  const std::optional<SetupState>& lastSetupState() const { return lastSetupState_; }
  void setLastSetupState(SetupState state) { lastSetupState_ = std::move(state); }

  // ---- reporting to the user
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }
  // An empty text shows nothing; texts about a profile without proxies or an empty
  // configuration are only logged.
  void showNotifier(const QString& text);
  QCoro::Task<std::optional<bool>> showMessage(QString message, QString title = {}, QString confirmText = {},
                                               bool cancelable = true);
  QCoro::Task<QVariant> showCommonDialog(QUrl view, bool dismissible = true, bool filter = true);

  // Runs a task; a failure is logged at warning level and shown (a notice when
  // silent, else a "tip" message). Gives the result, none on failure.
  template <class T>
  QCoro::Task<std::optional<T>> safeRun(std::function<QCoro::Task<T>()> task, SafeRunOptions options = {});
  QCoro::Task<bool> safeRunVoid(std::function<QCoro::Task<>()> task, SafeRunOptions options = {});
  // Shows the loading mask while the task runs; failures pass on.
  template <class T>
  QCoro::Task<T> loadingRun(std::function<QCoro::Task<T>()> task);
  bool loading() const { return loadingDepth_ > 0; }

  // ---- update timers: the first task every 1 s, the others every 2 s; both every
  // 5 s in low-power mode (window hidden or in the background).
  void startUpdateTasks(std::vector<std::function<void()>> tasks);
  void stopUpdateTasks();
  void setLowPower(bool lowPower);
  bool isLowPower() const { return lowPower_; }
  bool updateTasksRunning() const { return !updateTasks_.empty(); }
  std::pair<std::int64_t, std::int64_t> updateIntervals() const;

  // When the preference store failed to open: the cache-corrupt message; on confirm
  // the preference file is deleted; in either case the application exits.
  QCoro::Task<> handleFailedPreference();

 signals:
  void loadingChanged();

 private:
  void step(const QString& name);
  QCoro::Task<bool> runHook(std::function<QCoro::Task<>()> hook, QString title);
  void reportFailure(const QString& title, const QString& error, bool silence);
  void armUpdateTimers();
  void installLogSink();
  void beginLoading();
  void endLoading();

  std::unique_ptr<state::Container> container_;
  RootNavigator navigator_;
  QStringList steps_;
  Argb accentColor_ = kFactoryPrimaryColor;
  PackageInfo packageInfo_;
  QSizeF windowSize_{750, 600};
  std::optional<QPointF> windowPosition_;
  bool preferencesOpened_ = true;
  QString preferencesPath_;
  std::optional<SetupState> lastSetupState_;
  AttachHooks hooks_;
  bool attached_ = false;
  Presenter* presenter_ = nullptr;
  int loadingDepth_ = 0;
  std::vector<std::function<void()>> updateTasks_;
  ClockTimer runTimeTimer_;
  ClockTimer trafficTimer_;
  bool lowPower_ = false;
};

// Runs init; the text of the failure when a step failed (the error screen shows it),
// none when the root view can be shown.
QCoro::Task<std::optional<QString>> startUp(GlobalState& global, StartupEnvironment env);

// ---------------------------------------------------------------------------

template <class T>
QCoro::Task<std::optional<T>> GlobalState::safeRun(std::function<QCoro::Task<T>()> task, SafeRunOptions options) {
  if (options.onStart) options.onStart();
  std::optional<T> out;
  QString error;
  bool failed = false;
  try {
    out = co_await task();
  } catch (const std::exception& e) {
    failed = true;
    error = QString::fromUtf8(e.what());
  } catch (...) {
    failed = true;
    error = QStringLiteral("unknown error");
  }
  if (options.onEnd) options.onEnd();
  if (failed) reportFailure(options.title, error, options.silence);
  co_return out;
}

template <class T>
QCoro::Task<T> GlobalState::loadingRun(std::function<QCoro::Task<T>()> task) {
  beginLoading();
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task();
      endLoading();
    } else {
      T value = co_await task();
      endLoading();
      co_return value;
    }
  } catch (...) {
    endLoading();
    throw;
  }
}

}  // namespace qor::shell
