#pragma once
// The application's key-value preference store: texts, bools and integers kept in
// `shared_preferences.json` under the application home folder.
//
// The store opens once, when the process-wide instance is made; every operation
// waits for that one attempt. A file that cannot be read is renamed aside (never
// deleted) and the store is opened once more, empty; when that fails too, the
// store stays unavailable for the rest of the process: reads give none, writes
// false. Every write replaces the whole file atomically, readable by its owner
// only.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "base/async.h"
#include "base/record.h"

namespace qor {

struct Config;

// The opened file: the values in memory, written through on every change.
class PreferenceFile {
 public:
  // Reads path; a missing file opens empty. None when the file exists but is not
  // a JSON object of texts, bools and integers, or cannot be read.
  static std::shared_ptr<PreferenceFile> open(const QString& path);

  std::optional<QString> getString(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  QStringList keys() const;

  bool setString(const QString& key, const QString& value) { return put(key, toStd(value)); }
  bool setBool(const QString& key, bool value) { return put(key, value); }
  bool setInt(const QString& key, qint64 value) { return put(key, value); }
  bool remove(const QString& key);
  bool clear();

 private:
  PreferenceFile(QString path, Json values) : path_(std::move(path)), values_(std::move(values)) {}
  bool put(const QString& key, Json value);
  // Writes values to disk; on failure the values in memory go back to what the
  // file holds.
  bool commit(Json values);

  QString path_;
  Json values_;
};

class Preferences {
 public:
  static constexpr QLatin1StringView kFileName{"shared_preferences.json"};
  static constexpr QLatin1StringView kConfigKey{"config"};
  static constexpr QLatin1StringView kVersionKey{"version"};
  static constexpr QLatin1StringView kClashConfigKey{"clash_config"};

  using Opener = std::function<std::shared_ptr<PreferenceFile>(const QString& path)>;

  // Opens the store at filePath right away. Tests pass an opener that fails.
  explicit Preferences(QString filePath, Opener opener = PreferenceFile::open);

  // The process-wide store in the application home folder, made on first use.
  static Preferences& instance();

  // Where a file that could not be read was kept when the opening set it aside and
  // started a new one; none when the file opened as it was.
  std::optional<QString> damagedFileKeptAt() const { return damagedFileKeptAt_; }
  // Drops the process-wide store, so the next use opens the file of the current
  // home folder again.
  static void resetInstanceForTests();

  QString filePath() const { return filePath_; }

  QCoro::Task<bool> isInit();
  QCoro::Task<std::optional<QString>> getString(QString key);
  QCoro::Task<bool> setString(QString key, QString value);
  QCoro::Task<std::optional<bool>> getBool(QString key);
  QCoro::Task<bool> setBool(QString key, bool value);
  QCoro::Task<bool> setInt(QString key, qint64 value);
  QCoro::Task<bool> remove(QString key);
  // Every key the store holds; empty when unavailable.
  QCoro::Task<QStringList> getKeys();
  // Removes every key; false when the store is unavailable or the write failed.
  QCoro::Task<bool> clearPreferences();

  QCoro::Task<bool> saveConfig(Config config);
  // The text under `config` read as a JSON object; none when absent, not JSON or
  // not an object.
  QCoro::Task<std::optional<Json>> getConfigMap();
  QCoro::Task<std::optional<Json>> getClashConfigMap();
  QCoro::Task<void> clearClashConfig();
  // Layout version of the stored data; 0 when absent.
  QCoro::Task<qint64> getVersion();
  // Stores version 1; false when the store is unavailable or the write failed.
  QCoro::Task<bool> setVersion();

 private:
  QCoro::Task<std::shared_ptr<PreferenceFile>> store();
  QCoro::Task<std::optional<qint64>> getInt(QString key);
  // fn's answer on the opened file, or `unavailable` when the store did not open.
  template <class R, class Fn>
  QCoro::Task<R> onStore(R unavailable, Fn fn);
  QCoro::Task<std::optional<Json>> getJsonObject(QString key);

  QString filePath_;
  std::optional<QString> damagedFileKeptAt_;
  async::Shared<std::shared_ptr<PreferenceFile>> opened_;
};

// Renames a damaged preference file aside (name + ".corrupt-" + Unix milliseconds)
// and gives the new path, or none when there was no file or it could not be moved.
std::optional<QString> movePreferenceFileAside(const QString& path);

}  // namespace qor
