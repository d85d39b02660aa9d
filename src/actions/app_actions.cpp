/*
 * Small actions that move values between the engine, the state cells, the database and the disk.
 * They reach those through the shared ActionEnv, where a null engine or shell turns the call that
 * needs it into a no-op. Directory scans and log encoding run on a worker with copied inputs, so
 * cells are read before the worker starts and never from it. Clearing the stores ends in the
 * system action's exit, which makes it the last thing to call.
 */
#include "actions/app_actions.h"

#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "actions/action_cells.h"
#include "actions/setup_action.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "common/masking.h"
#include "common/utils.h"
#include "engine/core_controller.h"
#include "engine/system/proxy_manager.h"
#include "l10n/app_localizations.h"
#include "shell/system_action.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/config_save.h"
#include "state/cells/rule_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "storage/profiles_dao.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"

namespace qor::actions {

// ---------------------------------------------------------------------------

QCoro::Task<> CommonAction::updateTraffic() {
  if (!env_.core) co_return;
  const bool onlyProxy = env_.container.read(state::appSettingProvider).onlyStatisticsProxy;
  const Traffic sample = co_await env_.core->getTraffic(onlyProxy);
  const Traffic total = co_await env_.core->getTotalTraffic(onlyProxy);
  // The cell holds a shared pointer, so a new sample goes into a fresh list and readers that kept
  // the old pointer see no change under them. When the sample equals the last entry the same
  // pointer is handed back.
  env_.container.update(state::trafficsProvider, [&](const std::shared_ptr<FixedList<Traffic>>& list) {
    if (!list->empty() && list->entries().back() == sample) return list;
    auto next = std::make_shared<FixedList<Traffic>>(list->copyWith());
    next->add(sample);
    return next;
  });
  // The totals are written even when the sample was a repeat and the list stayed as it was.
  env_.container.set(state::totalTrafficProvider, total);
}

// ---------------------------------------------------------------------------

void SystemAction::updateSystemProxy() {
  env_.container.update(state::networkSettingProvider, [](NetworkProps p) {
    p.systemProxy = !p.systemProxy;
    return p;
  });
}

QCoro::Task<> SystemAction::handleClose() {
  if (shell_) co_await shell_->handleClose();
}

QCoro::Task<> SystemAction::handleExit() {
  if (shell_) co_await shell_->handleExit();
}

void SystemAction::updateTray() {
  if (shell_) shell_->updateTray();
}

// ---------------------------------------------------------------------------

QStringList unreferencedFiles(const QString& dir, const QString& suffix, const QStringList& ids) {
  const std::set<QString> keep(ids.begin(), ids.end());
  QStringList out;
  // System and Hidden bring in dot files and links whose target is gone, which a plain Files
  // filter would miss. Subdirectories are not entered.
  const QFileInfoList entries =
      QDir(dir).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& info : entries) {
    const QString name = info.fileName();
    if (!name.endsWith(suffix)) continue;
    // With suffix ".yaml" and ids {"12"}, "12.yaml" is cut by 5 characters to "12" and kept, while
    // "13.yaml" and "notes.yaml" are returned. The path names a link itself, not its target.
    if (!keep.count(name.chopped(suffix.size()))) out << info.absoluteFilePath();
  }
  return out;
}

void StoreAction::savePreferencesDebounce() {
  if (store_) store_->savePreferencesDebounce();
}

QCoro::Task<int> StoreAction::shakingStore() {
  QStringList profileIds, scriptIds;
  for (const auto& p : env_.container.read(state::profilesProvider)) profileIds << QString::number(p.id);
  if (env_.database)
    for (const auto& s : co_await ScriptsDao(*env_.database).all().get()) scriptIds << QString::number(s.id);
  const QString profilesDir = AppPath::profilesPath();
  // The "x" stands for no real script; it only yields a path whose directory can be taken.
  const QString scriptsDir = QFileInfo(AppPath::scriptPath(QStringLiteral("x"))).absolutePath();
  // Everything is captured by value, so the worker touches neither the cells nor this object.
  auto future = QtConcurrent::run([profilesDir, scriptsDir, profileIds, scriptIds] {
    int removed = 0;
    // Only files really removed are counted; one that cannot be deleted is passed over.
    for (const QString& f : unreferencedFiles(profilesDir, QStringLiteral(".yaml"), profileIds) +
                                unreferencedFiles(scriptsDir, QStringLiteral(".js"), scriptIds))
      removed += QFile::remove(f) ? 1 : 0;
    return removed;
  });
  co_return co_await future;
}

QCoro::Task<> StoreAction::handleClear() {
  auto& prefs = Preferences::instance();
  CommonPrint::log(QStringLiteral("clear preferences"));
  co_await prefs.clearPreferences();
  const QString home = AppPath::home();
  if (env_.database) {
    // The database is closed before its file goes, since Windows refuses to delete a file that is
    // still open.
    co_await env_.database->close();
    const QString db = co_await AppPath::databasePath();
    // A database kept outside the home directory is left in place.
    if (isInside(home, db)) QFile::remove(db);
  }
  removeTreeInside(home, AppPath::profilesPath());
  removeTreeInside(home, QFileInfo(AppPath::scriptPath(QStringLiteral("x"))).absolutePath());
  for (const QString& name : {QStringLiteral("config.yaml"), engine::SystemProxyMarker::kFileName}) {
    const QString path = home + u'/' + name;
    // A link may be removed without the isInside test because QFile::remove deletes the link and
    // leaves its target alone.
    if (QFileInfo(path).isSymLink() || isInside(home, path)) QFile::remove(path);
  }
  // Whatever was written to the preferences during the awaits above is dropped by this second
  // clearing.
  co_await prefs.clearPreferences();
  if (system_) co_await system_->handleExit();
}

// ---------------------------------------------------------------------------

QString LogsAction::encodeLogs(const std::vector<Log>& logs) {
  QStringList lines;
  // Each entry is taken by value so that masking changes the exported text and not the stored log.
  for (Log log : logs) {
    log.payload = Utils::filterSensitiveDomains(log.payload);
    lines << textOf(log);
  }
  return lines.join(u'\n');
}

QCoro::Task<bool> LogsAction::exportLogs() {
  const auto logs = env_.container.read(state::logsProvider)->list();
  // encodeLogs is static and the list is a copy, so logging can go on while the worker runs.
  auto future = QtConcurrent::run([logs] { return encodeLogs(logs).toUtf8(); });
  const QByteArray bytes = co_await future;
  QTemporaryFile temp(AppPath::home() + QStringLiteral("/logs_XXXXXX.tmp"));
  if (!temp.open()) co_return false;
  temp.write(bytes);
  temp.flush();
  // Writing leaves the position at the end; without the rewind readAll would return nothing.
  temp.seek(0);
  const QByteArray content = temp.readAll();
  bool saved = false;
  // With no dialog set the result stays false, the same as when the user does not save.
  if (save_) saved = co_await save_(content, Utils::logFile());
  co_return saved;  // the temporary file goes with `temp`
}

// ---------------------------------------------------------------------------

QCoro::Task<> GeoResourceAction::updateGeoResource(GeoResource resource) {
  co_await setup_.applyProfile(true, true);
  if (env_.core) {
    const auto name = enumName(resource);
    // The length is passed along, so the name need not end in a null character.
    co_await env_.core->updateGeoData(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }
}

void GeoResourceAction::updateGeoResourceUrl(GeoResource resource, const QString& url) {
  const auto& l = AppLocalizations::current();
  // The check comes before the cell is touched, so a rejected text leaves the stored URLs as they
  // were.
  if (!StringExtension::isUrl(url)) throw std::runtime_error(l.urlTip(l.url()).toStdString());
  env_.container.update(state::patchClashConfigProvider, [&](ClashConfig p) {
    p.geoXUrl = p.geoXUrl.copyWithResource(resource, url);
    return p;
  });
  setup_.applyProfileDebounce(true);
}

std::vector<std::unique_ptr<QueryWatch>> keepStoresInStep(state::Container& c, Database& db) {
  using Scripts = state::AsyncValue<std::vector<Script>>;
  std::vector<std::unique_ptr<QueryWatch>> out;
  c.set(state::databaseProvider, &db);
  out.push_back(
      ScriptsDao(db).all().watch([&c](const std::vector<Script>& s) { c.set(scriptsProvider, Scripts::data(s)); },
                                 [&c](std::exception_ptr e) {
                                   QString why = QStringLiteral("unknown error");
                                   try {
                                     // Rethrowing is the only way to get at the message inside an
                                     // exception_ptr. Anything not derived from std::exception
                                     // keeps the "unknown error" text.
                                     std::rethrow_exception(e);
                                   } catch (const std::exception& x) {
                                     why = QString::fromUtf8(x.what());
                                   } catch (...) {
                                   }
                                   // The failure carries the cell's previous value along, so the
                                   // scripts read last stay available beside the error.
                                   c.set(scriptsProvider, Scripts::failure(why, c.read(scriptsProvider).value));
                                 }));
  out.push_back(
      RulesDao(db).queryGlobalAddedRules().watch([&c](const std::vector<Rule>& r) { c.set(globalRulesProvider, r); }));
  return out;
}

namespace NavigationAction {
void toPage(state::Container& c, PageLabel label) { c.set(state::currentPageLabelProvider, label); }
}  // namespace NavigationAction

}  // namespace qor::actions
