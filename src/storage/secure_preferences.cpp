#include "storage/secure_preferences.h"

#include <array>

#include "storage/preferences.h"
#include "storage/prefs_cipher.h"

namespace qor {

namespace {
constexpr std::array<QLatin1StringView, 8> kSensitiveKeys{
    QLatin1StringView("auth_token"),
    QLatin1StringView("email"),
    QLatin1StringView("password"),
    QLatin1StringView("api_base_url"),
    QLatin1StringView("cached_user_info"),
    QLatin1StringView("cached_subscribe_info"),
    QLatin1StringView("cached_remote_config"),
    QLatin1StringView("landing_proxy"),
};
constexpr std::array<QLatin1StringView, 3> kSensitivePrefixes{
    QLatin1StringView("chatwoot_conversation_"),
    QLatin1StringView("crisp_chat_state_"),
    QLatin1StringView("customer_service_cache_"),
};
}  // namespace

SecurePreferences::SecurePreferences(Preferences& store) : store_(store) {}

SecurePreferences& SecurePreferences::instance() {
  // Follows the process-wide store when a test replaces it.
  static Preferences* boundTo = nullptr;
  static std::unique_ptr<SecurePreferences> instance;
  Preferences& store = Preferences::instance();
  if (!instance || boundTo != &store) {
    instance = std::make_unique<SecurePreferences>(store);
    boundTo = &store;
  }
  return *instance;
}

bool SecurePreferences::isSensitiveKey(const QString& key) {
  for (const auto& k : kSensitiveKeys)
    if (key == k) return true;
  for (const auto& p : kSensitivePrefixes)
    if (key.startsWith(p)) return true;
  return false;
}

QCoro::Task<std::optional<QString>> SecurePreferences::getString(QString key) {
  const std::optional<QString> stored = co_await store_.getString(key);
  if (!stored || stored->isEmpty() || !isSensitiveKey(key)) co_return stored;
  if (PrefsCipher::isEncrypted(*stored)) {
    PrefsCipher::Opened opened;
    try {
      opened = PrefsCipher::instance().open(*stored);
    } catch (const std::exception&) {
      co_return std::nullopt;
    }
    // Sealed under the earlier key: sealed again under the installation's own.
    if (opened.underEarlierKey) co_await writeEncrypted(key, opened.value);
    co_return opened.value;
  }
  co_await writeEncrypted(key, *stored);
  co_return stored;
}

QCoro::Task<bool> SecurePreferences::setString(QString key, QString value) {
  if (!isSensitiveKey(key)) co_return co_await store_.setString(key, value);
  if (value.isEmpty()) co_return co_await store_.remove(key);
  co_return co_await writeEncrypted(key, value);
}

QCoro::Task<bool> SecurePreferences::remove(QString key) { co_return co_await store_.remove(key); }

QCoro::Task<bool> SecurePreferences::writeEncrypted(QString key, QString value) {
  QString sealed;
  try {
    sealed = PrefsCipher::instance().encrypt(value);
  } catch (const std::exception&) {
    co_return false;
  }
  co_return co_await store_.setString(key, sealed);
}

QCoro::Task<void> SecurePreferences::migrateLegacyPlaintext() {
  // Named before it is tested (a coroutine pitfall of this compiler).
  const bool opened = co_await store_.isInit();
  if (!opened) co_return;
  const QStringList keys = co_await store_.getKeys();
  for (const QString& key : keys) {
    if (!isSensitiveKey(key)) continue;
    const auto stored = co_await store_.getString(key);
    if (!stored || stored->isEmpty()) continue;
    if (!PrefsCipher::isEncrypted(*stored)) {
      co_await writeEncrypted(key, *stored);
      continue;
    }
    // A value sealed under the earlier key is sealed again, so that it never needs
    // that key after this start; one no key opens stays as it is.
    std::optional<QString> earlier;
    try {
      const PrefsCipher::Opened opened = PrefsCipher::instance().open(*stored);
      if (opened.underEarlierKey) earlier = opened.value;
    } catch (const std::exception&) {
    }
    if (earlier) co_await writeEncrypted(key, *earlier);
  }
}

}  // namespace qor
