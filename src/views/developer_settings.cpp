/*
 * Backs the developer page: the settings are read from and written to shared state cells, and
 * watch turns changes in them into one changed signal. Without a container the getters fall back
 * to fixed answers and the setters do nothing. Crashing the core and clearing the data pass
 * through confirmThen, which runs its action only after a yes; the other actions start at once.
 */
#include "views/developer_settings.h"

#include "actions/app_actions_install.h"
#include "actions/update_check.h"
#include "base/async.h"
#include "common/utils.h"
#include "engine/core_controller.h"
#include "l10n/app_localizations.h"
#include "shell/global_state.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "views/tip_message.h"
#include "view/view_context.h"

namespace qor::views {

namespace developer {

std::vector<Log> floodEntries() {
  std::vector<Log> out;
  out.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    Log log;
    log.logLevel = LogLevel::info;
    // The index in front, [0] to [999], shows the order of the entries in the log view.
    log.payload = QStringLiteral("[%1]").arg(i) + Utils::generateRandomString();
    log.dateTime = logDateTimeNow();
    out.push_back(std::move(log));
  }
  return out;
}

QString versionText(const QString& version) { return u'V' + version; }

}  // namespace developer

DeveloperSettings::DeveloperSettings(QObject* parent) : PageModel(parent) { watch(); }

DeveloperSettings::DeveloperSettings(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  watch();
}

void DeveloperSettings::watch() {
  if (!container()) return;
  // select narrows each watch to the fields this page shows, so other changes to the same settings
  // do not send changed.
  watches_.push_back(
      container()
          ->cell(state::appSettingProvider)
          .select([](const AppSettingProps& p) { return std::pair(p.developerMode, p.openLogs); },
                  std::function<void(const std::pair<bool, bool>&)>([this](const auto&) { emit changed(); })));
  watches_.push_back(container()
                         ->cell(state::patchClashConfigProvider)
                         .select([](const ClashConfig& p) { return p.logLevel; },
                                 std::function<void(const LogLevel&)>([this](const auto&) { emit changed(); })));
}

QString DeveloperSettings::versionText() const {
  // The platform's package information once start-up read it, else the build's own.
  const QString version = shell::GlobalState::instance().packageInfo().version;
  return developer::versionText(version.isEmpty() ? QStringLiteral(QOR_APP_VERSION) : version);
}

bool DeveloperSettings::developerMode() const {
  return container() && container()->read(state::appSettingProvider).developerMode;
}

void DeveloperSettings::setDeveloperMode(bool on) {
  if (!container()) return;
  // The callback gets a copy of the settings, changes one field and hands it back, so the other
  // fields keep their values.
  container()->update(state::appSettingProvider, [on](AppSettingProps p) {
    p.developerMode = on;
    return p;
  });
}

bool DeveloperSettings::openLogs() const {
  return container() && container()->read(state::appSettingProvider).openLogs;
}

void DeveloperSettings::setOpenLogs(bool on) {
  if (!container()) return;
  container()->update(state::appSettingProvider, [on](AppSettingProps p) {
    p.openLogs = on;
    return p;
  });
}

QString DeveloperSettings::logLevel() const {
  // With no container the answer is the name of the error level.
  return enumNameText(container() ? container()->read(state::patchClashConfigProvider).logLevel : LogLevel::error);
}

void DeveloperSettings::setLogLevel(const QString& level) {
  // A name that is no log level gives no value, and the stored level stays as it is.
  const auto value = enumFromName<LogLevel>(level.toStdString());
  if (!container() || !value) return;
  container()->update(state::patchClashConfigProvider, [v = *value](ClashConfig p) {
    p.logLevel = v;
    return p;
  });
}

QStringList DeveloperSettings::logLevels() const {
  QStringList out;
  for (const auto& e : enumEntries<LogLevel>()) out << enumNameText(e.value);
  return out;
}

// Fixed when the program is built; crashTest depends on it.
bool DeveloperSettings::preRelease() const {
#ifdef QOR_PRE_RELEASE
  return true;
#else
  return false;
#endif
}

void DeveloperSettings::confirmThen(const QString& question, std::function<QCoro::Task<>()> action) {
  // The question and the action are captured by value, because the coroutine goes on after
  // confirmThen has returned.
  spawn([this, question, action = std::move(action)](view::Alive) -> QCoro::Task<> {
    // Named before the await: this compiler mislays braced temporaries in coroutine frames.
    auto request = tipMessage(question);
    const auto answer = co_await message(std::move(request));
    // Any answer other than true ends here, with the action not run and nothing shown.
    if (answer == true) co_await action();
  });
}

void DeveloperSettings::enableDeveloperMode() {
  setDeveloperMode(true);
  notify(l10n().developerModeEnableTip());
}

void DeveloperSettings::messageTest() { notify(l10n().messageTestTip()); }

void DeveloperSettings::logsTest() {
  if (!container()) return;
  auto entries = developer::floodEntries();
  // Builds a new list instead of adding to the shared one, so whoever holds the old pointer keeps
  // an unchanged list and the cell receives a different pointer. The entries are moved out of the
  // local vector, so the callback can use them only once.
  container()->update(state::logsProvider, [&entries](const std::shared_ptr<FixedList<Log>>& logs) {
    auto next = std::make_shared<FixedList<Log>>(logs->copyWith());
    for (auto& e : entries) next->add(std::move(e));
    return next;
  });
}

void DeveloperSettings::crashTest() {
  // Other builds stop here, before the question is asked.
  if (!preRelease()) return;
  confirmThen(l10n().confirmForceCrashCore(), [actions = appActions()]() -> QCoro::Task<> {
    if (actions && actions->env().core) {
      auto* core = actions->env().core;
      // Spawned on its own, so the confirmed action ends without waiting for the call that brings
      // the core down.
      async::spawn([core]() -> QCoro::Task<> { co_await core->crash(); });
    }
    co_return;
  });
}

void DeveloperSettings::clearData() {
  // The actions are looked up before the question is shown, and a null pointer makes a yes do
  // nothing.
  confirmThen(l10n().confirmClearAllData(), [actions = appActions()]() -> QCoro::Task<> {
    if (actions) co_await actions->store().handleClear();
  });
}

void DeveloperSettings::pruneCache() {
  auto* actions = appActions();
  if (!actions) return;
  auto& store = actions->store();
  // Not bound to the page, so the pruning goes on if the page closes. Only a reference to the
  // store is captured, so the store must outlive the task.
  async::spawn([&store]() -> QCoro::Task<> { co_await store.shakingStore(); });
}

void DeveloperSettings::checkUpdate() {
  // Does nothing until the application's actions are installed.
  if (auto* actions = view::ViewContext::instance().actions()) actions->checkUpdate(this);
}

}  // namespace qor::views
