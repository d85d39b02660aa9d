#pragma once
// The key of the encrypted preferences: 32 random bytes made once per installation
// (one application home), kept in the system keyring (the Secret Service on the
// session bus) or, where no keyring takes it, in a file of the home that only its
// owner may read. The key is never logged.
//
// Which key holds: the keyring's when it has one for the home; otherwise the key
// file's; only when neither has one is a new key made. A store written under a key
// that is gone reads as damaged (its values read as missing), never as another
// store's values.

#include <memory>

#include <QByteArray>
#include <QString>

namespace qor {

// A keyring call that takes longer than this counts as no answer, so a keyring
// that hangs does not hang the start.
inline constexpr int kKeyringTimeoutMs = 3000;
inline constexpr int kInstallationKeyBytes = 32;

// The system keyring as the installation key needs it.
class Keyring {
 public:
  enum class Answer { found, absent, unavailable };
  struct Lookup {
    Answer answer = Answer::unavailable;
    QByteArray secret;
  };
  virtual ~Keyring() = default;
  // What the keyring holds for the home: its secret, nothing (it answered and has
  // none), or no answer (no session bus, no Secret Service, locked, refused, late).
  virtual Lookup lookup(const QString& home) = 0;
  // Keeps the secret for the home, replacing an earlier one; false when the keyring
  // refused or did not answer in time.
  virtual bool store(const QString& home, const QByteArray& secret) = 0;
};

// The Secret Service of the session bus. Without a session bus it answers nothing
// at once.
std::unique_ptr<Keyring> makeSystemKeyring(int timeoutMs = kKeyringTimeoutMs);

enum class KeySource { keyring, file, memory };

struct InstallationKey {
  QByteArray key;
  // Where it is kept; memory: it could be kept nowhere and lasts for this run only.
  KeySource source = KeySource::memory;
};

// home/preferences.key: the Base64 text of the key, mode 0600.
QString installationKeyFilePath(const QString& home);

// Finds or makes the key of the installation at home (see above). A new key goes to
// the keyring when it answers and takes it, else to the key file, written whole or
// not at all.
InstallationKey resolveInstallationKey(const QString& home, Keyring& keyring);

// The key of the current application home, resolved once per home with the system
// keyring (or the one set for tests).
QByteArray installationKey();

// Tests: the keyring the process-wide key consults (none: the system's); resolved
// keys are forgotten.
void setKeyringForTests(Keyring* keyring);

}  // namespace qor
