#pragma once
// The smaller action objects: traffic figures, system settings and leaving, the
// stores' upkeep, log export, geo resources and navigation.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include "actions/action_env.h"
#include "common/file_ext.h"
#include "base/enums.h"

namespace qor {
class QueryWatch;
}
namespace qor::shell {
class SystemAction;
}
namespace qor::state {
class StoreAction;
}

namespace qor::actions {

class SetupAction;

class CommonAction {
 public:
  explicit CommonAction(ActionEnv& env) : env_(env) {}
  // The newest per-second sample (unless equal to the last one) and the totals, counted
  // over proxied traffic only when the setting says so.
  QCoro::Task<> updateTraffic();

 private:
  ActionEnv& env_;
};

// Closing and leaving (the shell's) and the system-proxy switch.
class SystemAction {
 public:
  SystemAction(ActionEnv& env, shell::SystemAction* shell) : env_(env), shell_(shell) {}
  void updateSystemProxy();
  QCoro::Task<> handleClose();
  QCoro::Task<> handleExit();
  void updateTray();

 private:
  ActionEnv& env_;
  shell::SystemAction* shell_;
};

// Files under `dir` named <id><suffix> whose id is not in `ids`; links count as files,
// never followed.
QStringList unreferencedFiles(const QString& dir, const QString& suffix, const QStringList& ids);

class StoreAction {
 public:
  StoreAction(ActionEnv& env, state::StoreAction* store, SystemAction* system)
      : env_(env), store_(store), system_(system) {}
  void savePreferencesDebounce();
  // Deletes the profile and script files that no stored profile or script refers to.
  QCoro::Task<int> shakingStore();
  // Clears the stores and the home's files (from this process, following no link),
  // then leaves.
  QCoro::Task<> handleClear();

 private:
  ActionEnv& env_;
  state::StoreAction* store_;
  SystemAction* system_;
};

class LogsAction {
 public:
  // Offers the bytes under the suggested name; true when the user saved them.
  using SaveDialog = std::function<QCoro::Task<bool>(QByteArray bytes, QString suggestedName)>;
  LogsAction(ActionEnv& env, SaveDialog save) : env_(env), save_(std::move(save)) {}
  // Every log entry as its record text, one a line.
  static QString encodeLogs(const std::vector<Log>& logs);
  QCoro::Task<bool> exportLogs();

 private:
  ActionEnv& env_;
  SaveDialog save_;
};

class GeoResourceAction {
 public:
  GeoResourceAction(ActionEnv& env, SetupAction& setup) : env_(env), setup_(setup) {}
  QCoro::Task<> updateGeoResource(GeoResource resource);
  // Throws the localised URL hint when the text is not a link.
  void updateGeoResourceUrl(GeoResource resource, const QString& url);

 private:
  ActionEnv& env_;
  SetupAction& setup_;
};

// Keeps the scripts and global-rules cells in step with the database for as long as
// the handles live, and attaches the database to the stored-rule cells.
std::vector<std::unique_ptr<QueryWatch>> keepStoresInStep(state::Container& c, Database& db);

namespace NavigationAction {
void toPage(state::Container& c, PageLabel label);
}

}  // namespace qor::actions
