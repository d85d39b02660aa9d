#pragma once
// A profile's configuration file: its download, its save and its re-download
// when the file is missing. The file lives at AppPath::getProfilePath(id) in the
// encrypted form of writeEncryptedConfigFile; the engine reads it itself.
//
// The engine's check of a configuration and the subscription download come from
// other layers through the two small interfaces below.

#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

#include "base/failure.h"
#include "models/profile.h"

namespace qor {

class SecurePreferences;

// The engine's answer to a configuration check. A check that gave no answer (a
// time-out) is not a pass.
struct ConfigValidation {
  enum class Kind { ok, error, noResult };
  Kind kind = Kind::noResult;
  QString error;

  static ConfigValidation ok() { return {Kind::ok, {}}; }
  static ConfigValidation failed(QString message) { return {Kind::error, std::move(message)}; }
  static ConfigValidation noResult() { return {Kind::noResult, {}}; }
};

class ConfigValidator {
 public:
  virtual ~ConfigValidator() = default;
  virtual QCoro::Task<ConfigValidation> validateConfigBytes(QByteArray plainConfig) = 0;
};

// A downloaded file with its response headers.
struct FileResponse {
  std::optional<QByteArray> body;
  QList<QPair<QByteArray, QByteArray>> headers;

  // The first header of that name, compared without letter case.
  std::optional<QString> header(QByteArrayView name) const;
};

class ProfileDownloader {
 public:
  virtual ~ProfileDownloader() = default;
  // Makes sure the subscription User-Agent is known before a download.
  virtual QCoro::Task<void> ensureSubscriptionUserAgent() = 0;
  // One GET of url; a failure throws with the message to show.
  virtual QCoro::Task<FileResponse> getFileResponseForUrl(QString url) = 0;
};

// A download that could not be made into the profile's file. The user reads the
// engine's own words on the configuration, or the catalogue's text of a failure of
// ours; what() is what the log says.
class ProfileSaveError : public Failure {
 public:
  explicit ProfileSaveError(const std::string& engineText)
      : Failure(FailureKind::other, QString::fromStdString(engineText)) {}
  ProfileSaveError(QString userText, const char* logText)
      : Failure(FailureKind::other, std::move(userText), 0, QString::fromUtf8(logText)) {}
};

class ProfileFiles {
 public:
  // What the log says of the failures of ours.
  static constexpr const char* kDecryptFailed = "subscription decrypt failed";       // not user text
  static constexpr const char* kValidationTimedOut = "config validation timed out";  // not user text

  ProfileFiles(ConfigValidator& validator, ProfileDownloader& downloader);
  ProfileFiles(ConfigValidator& validator, ProfileDownloader& downloader, SecurePreferences& prefs);

  // The path of the profile's file. Nothing is created: a file appears only once a
  // complete configuration has been written.
  static QString file(const Profile& profile);
  static bool fileExists(const Profile& profile);

  // Downloads the profile's URL and saves it; the label and the traffic record come
  // from the response headers.
  QCoro::Task<Profile> update(Profile profile);
  // Decrypts, validates and writes the downloaded bytes; the profile comes back with
  // lastUpdateDate set to now. Any failure leaves the earlier file as it was.
  QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes);
  // update() when the file is missing and the profile has a URL; none otherwise.
  QCoro::Task<std::optional<Profile>> checkAndUpdateAndCopy(Profile profile);

 private:
  ConfigValidator& validator_;
  ProfileDownloader& downloader_;
  SecurePreferences* prefs_;
};

}  // namespace qor
