#pragma once
// The cipher of the encrypted preferences: "enc1:" followed by URL-safe Base64
// (with padding) of a 12-byte nonce, the AES-256-GCM ciphertext of the UTF-8
// value and the 16-byte tag, under the installation's own key (installation_key.h).
//
// Earlier versions sealed these values under a key derived from the configuration
// secret, which every copy of the program holds. Such a value still opens, and is
// reported as such so that it is sealed again under the installation key.

#include <stdexcept>

#include <QByteArray>
#include <QString>

namespace qor {

// A stored value that is marked but cannot be read back.
class PrefsCipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PrefsCipher {
 public:
  static constexpr QLatin1StringView kPrefix{"enc1:"};

  static PrefsCipher& instance();

  static bool isEncrypted(const QString& stored) { return stored.startsWith(kPrefix); }

  struct Opened {
    QString value;
    // Sealed under the earlier key: to be sealed again.
    bool underEarlierKey = false;
  };

  // A fresh nonce on every call, so equal values never give equal texts.
  QString encrypt(const QString& value) const;
  // A text without the prefix is returned unchanged. Throws PrefsCipherError for a
  // blob too short to hold nonce and tag, bad Base64 or a failed tag check.
  QString decrypt(const QString& stored) const;
  // As decrypt, and tells which key opened the value.
  Opened open(const QString& stored) const;

 private:
  PrefsCipher() = default;
};

}  // namespace qor
