#pragma once
// A keyring in memory that answers as told, so that tests never reach the user's own.

#include <map>

#include <QByteArray>
#include <QString>

#include "storage/installation_key.h"

namespace qor::test {

class FakeKeyring final : public Keyring {
 public:
  enum class Mode { answers, refusesStores, silent };
  Mode mode = Mode::answers;
  std::map<QString, QByteArray> kept;
  int stores = 0;

  Lookup lookup(const QString& home) override {
    if (mode == Mode::silent) return {};
    const auto it = kept.find(home);
    if (it == kept.end()) return {Answer::absent, {}};
    return {Answer::found, it->second};
  }
  bool store(const QString& home, const QByteArray& secret) override {
    ++stores;
    if (mode != Mode::answers) return false;
    kept[home] = secret;
    return true;
  }
  // The key kept for the home, or empty.
  QByteArray keyOf(const QString& home) const {
    const auto it = kept.find(home);
    return it == kept.end() ? QByteArray() : QByteArray::fromBase64(it->second);
  }
};

}  // namespace qor::test
