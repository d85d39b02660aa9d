#pragma once
// Where the application keeps its files: the platform's application-support folder
// (QStandardPaths::AppDataLocation) holds the preference file, the database, the
// profiles and the scripts.

#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>
#include <QString>

namespace qor {

// An id that cannot name a file of its own folder.
class UnsafePathError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class AppPath {
 public:
  // The home folder, looked up once.
  static QString home();
  static QCoro::Task<QString> homeDirPath();
  // home/database.sqlite; neither created nor checked.
  static QCoro::Task<QString> databasePath();
  // home/profiles
  static QString profilesPath();
  // home/profiles/<id>.yaml. Throws UnsafePathError unless the id matches [A-Za-z0-9_-]{1,64}.
  static QString getProfilePath(const QString& profileId);
  // home/scripts/<id>.js, with the same check of the id.
  static QCoro::Task<QString> getScriptPath(QString scriptId);
  static QString scriptPath(const QString& scriptId);

  // Makes the home folder before the stores open it, readable by its owner only, and
  // makes every file and folder the process creates from now on owner-only too
  // (umask 077): the home holds tokens, the database and the engine configuration.
  // A home left open by an earlier version is closed. False when it cannot be made.
  static bool prepareHome();

  // Points the home folder elsewhere; none returns to the platform's folder.
  static void setHomeForTests(const std::optional<QString>& dir);
};

// True for ids that may name a file: [A-Za-z0-9_-]{1,64}.
bool isSafeFileId(const QString& id);

}  // namespace qor
