#pragma once
// Access to the preference values that must not rest on disk in plain text: the
// session token, the saved credentials, the API host, the cached panel records,
// the cached remote configuration, the landing-proxy list and the state of the
// customer-service chats. Values of those keys are stored in the "enc1:" form of
// PrefsCipher; every other key passes through unchanged.

#include <optional>

#include <QString>

#include <QCoro/QCoroTask>

namespace qor {

class Preferences;

class SecurePreferences {
 public:
  explicit SecurePreferences(Preferences& store);

  // The process-wide instance on the process-wide preference store.
  static SecurePreferences& instance();

  static bool isSensitiveKey(const QString& key);

  // A sensitive value is decrypted; one that cannot be read gives none and stays
  // stored as it is. A plain value of a sensitive key, or one sealed under the
  // earlier key (both from earlier versions), is stored encrypted first and then
  // returned.
  QCoro::Task<std::optional<QString>> getString(QString key);
  // An empty value of a sensitive key removes the key.
  QCoro::Task<bool> setString(QString key, QString value);
  QCoro::Task<bool> remove(QString key);
  // Encrypts every plain value of a sensitive key, and seals again every value
  // sealed under the earlier key, one after the other.
  QCoro::Task<void> migrateLegacyPlaintext();

 private:
  // False instead of throwing; the earlier stored value stays on failure.
  QCoro::Task<bool> writeEncrypted(QString key, QString value);

  Preferences& store_;
};

}  // namespace qor
