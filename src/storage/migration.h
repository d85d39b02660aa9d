#pragma once
// Reading the stored settings at start, and the one-time conversion of the older
// storage layout (everything in one settings map) into the current one: settings
// sections under their current keys, script files, database rows with fresh ids,
// rule links, and profile files under their new names.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "base/record.h"
#include "models/config.h"
#include "models/setup_state.h"

namespace qor {

class Database;
class Preferences;

class Migration {
 public:
  static constexpr qint64 kCurrentVersion = 1;
  // Stores what a conversion produced and gives the settings to use.
  using Step = std::function<QCoro::Task<Config>(MigrationData)>;

  explicit Migration(Preferences& preferences) : preferences_(preferences) {}
  static Migration& instance();

  // Reads the map stored under `config` (null when none) and, when the stored
  // layout is older, converts it and hands the result to the step. Version 1 is
  // stored only after the step succeeded.
  QCoro::Task<Config> migrationIfNeeded(Json map, Step step);

  // Converts the map on a background worker, with the home folder for reading the
  // older files and for writing the new ones.
  static QCoro::Task<MigrationData> oldToNow(Json map);
  static QCoro::Task<MigrationData> oldToNowTask(Json map, QString home);
  // The conversion itself; throws on a malformed older map.
  static MigrationData convert(Json map, const QString& readHome, const QString& writeHome);

  // Whether a map carries the older layout's mark.
  static bool holdsOlderLayout(const Json& map);

  // The start-up step: the settings from the converted map, the records written with
  // Database::restore and the settings saved, side by side; fails when either fails.
  static Step restoreStep(Database& database, Preferences& preferences);

  // The version read at the start of the last pass.
  qint64 oldVersion() const { return oldVersion_; }

 private:
  // Stores version 1; throws when the write fails.
  QCoro::Task<void> storeVersion();

  Preferences& preferences_;
  qint64 oldVersion_ = 0;
};

}  // namespace qor
