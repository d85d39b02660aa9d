// GLib's headers name struct members "signals", which Qt defines as a keyword:
// they come first, with the keyword put aside.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "storage/installation_key.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"

namespace qor {

namespace {

constexpr auto kKeyFileName = "preferences.key";

QByteArray encodeKey(const QByteArray& key) { return key.toBase64(); }

// Trims first because writeKeyFile ends its text with a newline, which the strict decoder would
// refuse. The length test matters too: valid Base64 of 31 or 33 bytes is no key and gives nullopt.
std::optional<QByteArray> decodeKey(const QByteArray& text) {
  const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kInstallationKeyBytes) return std::nullopt;
  return decoded.decoded;
}

// OPENSSL_cleanse is used because a compiler may drop a plain memset of memory that is about to be
// freed.
void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
  bytes.clear();
}

QByteArray randomKey() {
  QByteArray key(kInstallationKeyBytes, Qt::Uninitialized);
  // The buffer is uninitialized, so any answer but 1 has to throw, or leftover memory would become
  // the key. resolveInstallationKey calls this before it stores or moves anything.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kInstallationKeyBytes) != 1)
    throw std::runtime_error("secure random source unavailable");
  return key;
}

// ---------------------------------------------------------------------------
// The Secret Service

const SecretSchema* keySchema() {
  static const SecretSchema schema = [] {
    // The braces zero every attribute slot; the null name after "home" ends the list for
    // libsecret.
    SecretSchema s{};
    // With SECRET_SCHEMA_NONE the schema name takes part in the match, so renaming it would hide
    // keys already stored.
    s.name = "qor.PreferenceKey";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "home";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// Without a session bus the library would try to start one through the display;
// no bus means no keyring.
bool sessionBusNamed() {
  // Only the variable's presence is tested, not whether a bus listens there. Otherwise a "bus"
  // entry in the runtime directory counts, for example /run/user/1000/bus.
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

// Runs a blocking keyring call on a thread of its own and gives up after timeoutMs
// (real time: the call waits on another process, which no clock of ours drives).
// A call given up is cancelled and its thread left to end on its own.
template <class R>
std::optional<R> callWithin(int timeoutMs, std::function<R(GCancellable*)> fn) {
  struct Call {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<R> result;
    GCancellable* cancel = g_cancellable_new();
    ~Call() { g_object_unref(cancel); }
  };
  // Shared by the waiter and the thread: after a timeout the late thread still needs the mutex,
  // the result slot and the cancellable, which are released with the last holder.
  auto call = std::make_shared<Call>();
  std::thread([call, fn = std::move(fn)] {
    R r = fn(call->cancel);
    // Locked only after fn returns. Held during the call, the mutex would keep wait_for from
    // returning at the timeout.
    std::lock_guard lock(call->mutex);
    call->result = std::move(r);
    call->done.notify_all();
  }).detach();
  std::unique_lock lock(call->mutex);
  // The predicate also covers a result that arrived before the wait began, and wakeups without
  // one.
  if (!call->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->result.has_value(); })) {
    g_cancellable_cancel(call->cancel);
    return std::nullopt;
  }
  return std::move(call->result);
}

class SecretServiceKeyring final : public Keyring {
 public:
  explicit SecretServiceKeyring(int timeoutMs) : timeoutMs_(timeoutMs) {}

  Lookup lookup(const QString& home) override {
    if (!sessionBusNamed()) return {};
    const QByteArray where = home.toUtf8();
    // The lambda owns its copy of the home text, since it can still be running after lookup has
    // returned.
    auto answer = callWithin<Lookup>(timeoutMs_, [where](GCancellable* cancel) {
      GError* error = nullptr;
      gchar* found = secret_password_lookup_sync(keySchema(), cancel, &error, "home", where.constData(), nullptr);
      Lookup out;
      // The error is tested first because a null password alone can mean either a failure or no
      // entry.
      if (error) {
        g_error_free(error);
        out.answer = Answer::unavailable;
      } else if (!found) {
        out.answer = Answer::absent;
      } else {
        out.answer = Answer::found;
        out.secret = QByteArray(found);
      }
      if (found) secret_password_free(found);
      return out;
    });
    // A timeout becomes unavailable, not absent, so resolveInstallationKey does not go on to try a
    // store.
    return answer ? std::move(*answer) : Lookup{};
  }

  bool store(const QString& home, const QByteArray& secret) override {
    if (!sessionBusNamed()) return false;
    const QByteArray where = home.toUtf8();
    const QByteArray label = QStringLiteral("qor (%1)").arg(home).toUtf8();
    auto stored = callWithin<bool>(timeoutMs_, [where, label, secret](GCancellable* cancel) {
      GError* error = nullptr;
      QByteArray text = secret;
      const gboolean ok =
          secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT, label.constData(), text.constData(),
                                     cancel, &error, "home", where.constData(), nullptr);
      wipe(text);
      if (error) g_error_free(error);
      return ok == TRUE && !error;
    });
    return stored.value_or(false);
  }

 private:
  int timeoutMs_;
};

// ---------------------------------------------------------------------------
// The key file

enum class FileRead { key, missing, damaged, unreadable };

// Sets key only when it returns FileRead::key; on the other results the caller's array is
// untouched.
FileRead readKeyFile(const QString& path, QByteArray& key) {
  const QFileInfo info(path);
  // exists() follows links, so a dangling link looks missing; the second test sends it on to be
  // reported as damaged.
  if (!info.exists() && !info.isSymLink()) return FileRead::missing;
  // Only a plain file of the home's owner counts; a link is not followed.
  if (info.isSymLink() || !info.isFile()) return FileRead::damaged;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return FileRead::unreadable;
  // A file from writeKeyFile holds 45 bytes, 44 Base64 characters and a newline, so the limit only
  // cuts short a file that is something else.
  QByteArray text = f.read(256);
  f.close();
  const auto decoded = decodeKey(text);
  wipe(text);
  if (!decoded) return FileRead::damaged;
  // A file that others may read is closed again.
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (info.permissions() & others) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  key = *decoded;
  return FileRead::key;
}

bool writeKeyFile(const QString& path, const QByteArray& key) {
  QByteArray text = encodeKey(key) + '\n';
  bool ok = true;
  try {
    FileExt::safeWriteBytes(path, text, FileAccess::ownerOnly);
  } catch (const FileError&) {
    // Turned into a plain false so that the text is still wiped below and the caller can fall back
    // to a key in memory.
    ok = false;
  }
  wipe(text);
  return ok;
}

// ---------------------------------------------------------------------------
// The process-wide key

struct Resolved {
  // The home the key was resolved for; installationKey resolves again when the current home
  // differs.
  QString home;
  QByteArray key;
};

// Guards both gResolved and gTestKeyring.
std::mutex gMutex;
std::optional<Resolved> gResolved;
// Borrowed, not owned: the test must keep the keyring alive until it sets another or null.
Keyring* gTestKeyring = nullptr;

QString describe(KeySource source) {
  // Where the key is kept, for the log: not user text.
  return source == KeySource::keyring ? QStringLiteral("the system keyring")
         : source == KeySource::file  ? QStringLiteral("the key file")
                                      : QStringLiteral("memory only (it could not be kept)");
}

}  // namespace

std::unique_ptr<Keyring> makeSystemKeyring(int timeoutMs) { return std::make_unique<SecretServiceKeyring>(timeoutMs); }

QString installationKeyFilePath(const QString& home) { return QDir(home).filePath(QLatin1StringView(kKeyFileName)); }

InstallationKey resolveInstallationKey(const QString& home, Keyring& keyring) {
  Keyring::Lookup kept = keyring.lookup(home);
  if (kept.answer == Keyring::Answer::found) {
    const auto key = decodeKey(kept.secret);
    wipe(kept.secret);
    // A damaged secret falls through to the key file. The answer stays found, so a new key may
    // still replace that secret in the store below.
    if (key) return {*key, KeySource::keyring};
    CommonPrint::log(QStringLiteral("the preference key in the system keyring is damaged"), LogLevel::warning);
  }

  const QString path = installationKeyFilePath(home);
  QByteArray fromFile;
  const FileRead read = readKeyFile(path, fromFile);
  // A key found in the file is returned as it is and not copied to the keyring.
  if (read == FileRead::key) return {fromFile, KeySource::file};

  const QByteArray key = randomKey();
  if (read == FileRead::unreadable) {
    // The file may hold the store's key and be readable again later: it stays, and
    // nothing written in this run outlives it.
    CommonPrint::log(QStringLiteral("the preference key file cannot be read: ") + path, LogLevel::warning);
    return {key, KeySource::memory};
  }
  // An unavailable keyring is not asked again, which spares a second wait. With the default limit,
  // a lookup answered just in time and a store that hangs take about 6000 ms together. Once the
  // keyring takes the key, a damaged file can stay where it is, as the next lookup finds the
  // keyring's key first.
  if (kept.answer != Keyring::Answer::unavailable && keyring.store(home, encodeKey(key)))
    return {key, KeySource::keyring};
  if (read == FileRead::damaged) {
    CommonPrint::log(QStringLiteral("the preference key file is damaged: ") + path, LogLevel::warning);
    // Has to come before writeKeyFile, which writes to the same path.
    keepDamagedFileAside(path);
  }
  if (writeKeyFile(path, key)) return {key, KeySource::file};
  CommonPrint::log(QStringLiteral("the preference key file cannot be written: ") + path, LogLevel::warning);
  return {key, KeySource::memory};
}

QByteArray installationKey() {
  const QString home = AppPath::home();
  // Held through the whole resolution, keyring waits included, so two first callers cannot each
  // make a different key.
  std::lock_guard lock(gMutex);
  if (gResolved && gResolved->home == home) return gResolved->key;
  // Declared outside the branch so that the keyring outlives the raw pointer used below.
  std::unique_ptr<Keyring> system;
  Keyring* keyring = gTestKeyring;
  if (!keyring) {
    system = makeSystemKeyring();
    keyring = system.get();
  }
  InstallationKey resolved = resolveInstallationKey(home, *keyring);
  CommonPrint::log(QStringLiteral("preference key kept in ") + describe(resolved.source), LogLevel::info);
  // Cached whatever the source: a memory-only key must stay the same for the whole run. If
  // resolving throws, nothing is cached and the next call tries again.
  gResolved = Resolved{home, resolved.key};
  return resolved.key;
}

void setKeyringForTests(Keyring* keyring) {
  std::lock_guard lock(gMutex);
  gTestKeyring = keyring;
  // Without this, a key resolved through the previous keyring would still be returned for the same
  // home.
  gResolved.reset();
}

}  // namespace qor
