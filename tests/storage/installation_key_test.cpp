// The key of the encrypted preferences: where it is kept and which one holds, the
// store sealed again from the earlier key, and the real keyring on a private bus
// (the cases named Keyring* run under keyring_session.py, which starts that bus;
// run alone they are skipped).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "base/deployment.h"
#include "common/app_path.h"
#include "panel/panel_fixture.h"
#include "storage/config_encrypt.h"
#include "storage/installation_key.h"
#include "storage/preferences.h"
#include "storage/prefs_cipher.h"
#include "storage/secure_preferences.h"
#include "storage/fake_keyring.h"
#include "support/async_test.h"
#include "support/loopback.h"

namespace qor {
namespace {

using test::runTask;

// A file that cannot be opened reads as empty bytes, the same as an empty file. A missing key file
// therefore shows up in a comparison as a key of length 0, not as an error.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The file is closed when f goes out of scope, so the bytes are
// on disk before the code under test looks. A failed open marks the test as failed but leaves only
// this helper, because ASSERT returns from the function it stands in.
void writeRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The permission bits alone, without the file type, or -1 when stat fails, so a missing file can
// never pass for 0600.
int modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The value of an "enc1:" text opened with key alone, or none.
std::optional<QString> openWith(const QString& stored, const QByteArray& key) {
  // None means either that the prefix is missing or that the key does not open the blob. A check
  // that one key gives none therefore says something only next to a check that another key opens
  // the same text.
  if (!stored.startsWith(QLatin1String("enc1:"))) return std::nullopt;
  // The prefix is five characters long. The rest is in the URL alphabet of base64, unlike the key
  // in the key file, which uses the standard one.
  const auto blob = QByteArray::fromBase64(stored.mid(5).toLatin1(), QByteArray::Base64UrlEncoding);
  const auto plain = gcmOpen(key, blob);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

// What an earlier version stored: sealed under the key derived from the
// configuration secret.
QString sealedTheEarlierWay(const QString& value) {
  return "enc1:" +
         QString::fromLatin1(gcmSeal(configEncryptionKey(), value.toUtf8()).toBase64(QByteArray::Base64UrlEncoding));
}

// Gives the decoded key. The text is trimmed first, so a newline after the base64 makes no
// difference.
QByteArray keyInFile(const QString& home) {
  return QByteArray::fromBase64(readAll(installationKeyFilePath(home)).trimmed());
}

using test::FakeKeyring;

// GoogleTest builds the fixture anew for each test, so each one starts with an empty folder and a
// keyring that holds nothing and has counted no stores.
class InstallationKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Creates the folder if needed and returns its path. The same name gives the same path again,
  // and that path is what the fake keyring files keys under.
  QString home(const QString& name = "home") const {
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    return path;
  }

  QTemporaryDir dir;
  FakeKeyring keyring;
};

TEST_F(InstallationKeyTest, ANewInstallationKeepsARandomKeyInTheKeyring) {
  const QString h = home();
  const InstallationKey first = resolveInstallationKey(h, keyring);
  EXPECT_EQ(first.source, KeySource::keyring);
  ASSERT_EQ(first.key.size(), 32);
  EXPECT_EQ(keyring.keyOf(h), first.key);
  EXPECT_FALSE(QFile::exists(installationKeyFilePath(h)));
  // Not the key every copy of the program can derive.
  EXPECT_NE(first.key, configEncryptionKey());
  const InstallationKey again = resolveInstallationKey(h, keyring);
  EXPECT_EQ(again.key, first.key);
  // The count staying at 1 shows that the second call found the key by lookup and did not store it
  // again.
  EXPECT_EQ(keyring.stores, 1);
}

// The two modes fail at different steps: silent gives no answer to the lookup, while refusesStores
// answers that no key is there and then turns the new one down. Both must end with the key in the
// file.
TEST_F(InstallationKeyTest, WithoutAKeyringTheKeyGoesToAnOwnerOnlyFile) {
  for (const auto mode : {FakeKeyring::Mode::silent, FakeKeyring::Mode::refusesStores}) {
    SCOPED_TRACE(int(mode));
    keyring.mode = mode;
    // A home for each mode, or the key file left by the first round would serve the second and no
    // new key would be made.
    const QString h = home(QString("home-%1").arg(int(mode)));
    const InstallationKey first = resolveInstallationKey(h, keyring);
    EXPECT_EQ(first.source, KeySource::file);
    ASSERT_EQ(first.key.size(), 32);
    EXPECT_EQ(keyInFile(h), first.key);
    EXPECT_EQ(modeOf(installationKeyFilePath(h)), 0600);
    // Hidden files are listed too, so this also shows that writing the key leaves no temporary
    // file beside it.
    EXPECT_EQ(QDir(h).entryList(QDir::Files | QDir::Hidden), QStringList{"preferences.key"});
    EXPECT_EQ(resolveInstallationKey(h, keyring).key, first.key);
  }
}

// The two keys are filled with different letters, so the result tells which place it came from. In
// the last case the keyring does hold a key but does not say so, and the file's key must be used.
TEST_F(InstallationKeyTest, TheKeyringsKeyWinsAndTheFileServesWhenTheKeyringHasNone) {
  const QByteArray inKeyring(32, 'k');
  const QByteArray inFile(32, 'f');
  struct Case {
    const char* name;
    FakeKeyring::Mode mode;
    bool keyringHoldsOne;
    QByteArray expected;
    KeySource source;
  };
  const Case cases[] = {
      {"both: the keyring's", FakeKeyring::Mode::answers, true, inKeyring, KeySource::keyring},
      {"keyring has none: the file's", FakeKeyring::Mode::answers, false, inFile, KeySource::file},
      {"keyring silent: the file's", FakeKeyring::Mode::silent, true, inFile, KeySource::file},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeKeyring k;
    k.mode = c.mode;
    const QString h = home(QString("h%1").arg(n++));
    if (c.keyringHoldsOne) k.kept[h] = inKeyring.toBase64();
    writeRaw(installationKeyFilePath(h), inFile.toBase64() + "\n");
    const InstallationKey got = resolveInstallationKey(h, k);
    EXPECT_EQ(got.key, c.expected);
    EXPECT_EQ(got.source, c.source);
    // No new key is made while one is kept somewhere.
    EXPECT_EQ(k.stores, 0);
    // In the second case the keyring would accept a store, yet the count stays 0 and the file is
    // unchanged: a key found in the file is used where it lies and not moved to the keyring.
    EXPECT_EQ(keyInFile(h), inFile);
  }
}

TEST_F(InstallationKeyTest, AKeyFileOthersCouldReadIsClosedAndADamagedOneKeptAside) {
  const QString h = home();
  const QString path = installationKeyFilePath(h);
  keyring.mode = FakeKeyring::Mode::silent;
  const QByteArray key(32, 'a');
  writeRaw(path, key.toBase64());
  // Sets 0644 explicitly, so the starting mode does not depend on the umask the tests run under.
  ASSERT_TRUE(QFile::setPermissions(
      path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  // The key itself stays in use although others could read it; only the mode is narrowed. A new
  // key here would leave values sealed under the old one unreadable.
  EXPECT_EQ(resolveInstallationKey(h, keyring).key, key);
  EXPECT_EQ(modeOf(path), 0600);

  // Text that is not base64, a key one byte short (31 instead of 32), and an empty file.
  for (const QByteArray& damaged : {QByteArray("not base64 @@"), QByteArray(31, 'a').toBase64(), QByteArray()}) {
    SCOPED_TRACE(damaged.toStdString());
    QFile::remove(path);
    // Clears what the round before left, including the damaged file put aside, so that the count
    // of files below starts from nothing.
    for (const QString& f : QDir(h).entryList(QDir::Files)) QFile::remove(QDir(h).filePath(f));
    writeRaw(path, damaged);
    const InstallationKey got = resolveInstallationKey(h, keyring);
    EXPECT_EQ(got.source, KeySource::file);
    EXPECT_EQ(got.key.size(), 32);
    EXPECT_EQ(keyInFile(h), got.key);
    // Two files: the new key file and the damaged one under another name. The empty file is kept
    // aside as well.
    EXPECT_EQ(QDir(h).entryList(QDir::Files).size(), 2) << QDir(h).entryList(QDir::Files).join(", ").toStdString();
  }
}

// In the first mode both homes share one keyring, so the keys stay apart only if they are filed by
// home.
TEST_F(InstallationKeyTest, TwoInstallationsGetTheirOwnKeys) {
  for (const auto mode : {FakeKeyring::Mode::answers, FakeKeyring::Mode::silent}) {
    SCOPED_TRACE(int(mode));
    FakeKeyring k;
    k.mode = mode;
    const QString a = home(QString("a%1").arg(int(mode)));
    const QString b = home(QString("b%1").arg(int(mode)));
    const QByteArray keyA = resolveInstallationKey(a, k).key;
    const QByteArray keyB = resolveInstallationKey(b, k).key;
    EXPECT_NE(keyA, keyB);
    // Asked after the second home has its key, so it also shows that making that one did not
    // replace the first.
    EXPECT_EQ(resolveInstallationKey(a, k).key, keyA);
  }
}

// ---------------------------------------------------------------------------
// The encrypted preferences under the installation key

class InstallationStoreTest : public InstallationKeyTest {
 protected:
  // The base runs first because home() needs its folder. The home and the keyring are settings of
  // the whole process, and both must be in place before a test first touches the encrypted
  // preferences.
  void SetUp() override {
    InstallationKeyTest::SetUp();
    homePath = home();
    AppPath::setHomeForTests(homePath);
    setKeyringForTests(&keyring);
  }
  // The process holds a bare pointer to this fixture's keyring. It has to be taken back before the
  // fixture is destroyed, or later code would use a dead object.
  void TearDown() override {
    setKeyringForTests(nullptr);
    AppPath::setHomeForTests(std::nullopt);
  }
  // Reads the raw text past the decryption. A missing key gives "<absent>", which has no "enc1:"
  // prefix, so openWith returns none for it.
  QString stored(Preferences& prefs, const QString& key) { return runTask(prefs.getString(key)).value_or("<absent>"); }

  QString homePath;
};

TEST_F(InstallationStoreTest, NewValuesAreSealedUnderTheInstallationKeyOnly) {
  Preferences prefs(QDir(homePath).filePath("shared_preferences.json"));
  SecurePreferences secure(prefs);
  ASSERT_TRUE(runTask(secure.setString("password", "demo123456")));
  const QString sealed = stored(prefs, "password");
  EXPECT_EQ(openWith(sealed, keyring.keyOf(homePath)), QString("demo123456"));
  EXPECT_EQ(openWith(sealed, configEncryptionKey()), std::nullopt);
  EXPECT_EQ(runTask(secure.getString("password")), QString("demo123456"));
}

TEST_F(InstallationStoreTest, AnEarlierStoreIsReadOnceAndSealedAgainUnderTheNewKey) {
  const QString file = QDir(homePath).filePath("shared_preferences.json");
  const std::map<QString, QString> values = {{"auth_token", "tok-1"},
                                             {"email", "demo@qor.test"},
                                             {"password", "demo123456"},
                                             {"landing_proxy", "[{\"password\":\"p\"}]"},
                                             {"crisp_chat_state_7", "{\"s\":1}"}};
  {
    Preferences prefs(file);
    for (const auto& [k, v] : values) ASSERT_TRUE(runTask(prefs.setString(k, sealedTheEarlierWay(v))));
    // Sealed under neither key: the damaged-store path, left as it is.
    ASSERT_TRUE(runTask(prefs.setString("cached_user_info", "enc1:" + QString(QByteArray(40, 'A')))));
  }
  // A new object on the same file plays the next start, after the one that wrote the values is
  // gone.
  Preferences prefs(file);
  SecurePreferences secure(prefs);
  runTask(secure.migrateLegacyPlaintext());
  // Read only now, because the keyring held nothing for this home until the secure preferences
  // needed a key.
  const QByteArray key = keyring.keyOf(homePath);
  ASSERT_EQ(key.size(), 32);
  for (const auto& [k, v] : values) {
    SCOPED_TRACE(k.toStdString());
    // The stored text is checked before getString, since that call seals an old value again by
    // itself and would hide one the migration had missed.
    EXPECT_EQ(openWith(stored(prefs, k), key), v);
    EXPECT_EQ(openWith(stored(prefs, k), configEncryptionKey()), std::nullopt);
    EXPECT_EQ(runTask(secure.getString(k)), v);
  }
  // A value neither key opens reads as none, but its text stays as it was and is not deleted.
  EXPECT_EQ(stored(prefs, "cached_user_info"), "enc1:" + QString(QByteArray(40, 'A')));
  EXPECT_EQ(runTask(secure.getString("cached_user_info")), std::nullopt);

  // A value read before the start's pass is sealed again on that read.
  ASSERT_TRUE(runTask(prefs.setString("api_base_url", sealedTheEarlierWay("http://127.0.0.1:1"))));
  // The value was written after the migration had run, and through the plain preferences, so only
  // this read can have sealed it again.
  EXPECT_EQ(runTask(secure.getString("api_base_url")), QString("http://127.0.0.1:1"));
  EXPECT_EQ(openWith(stored(prefs, "api_base_url"), key), QString("http://127.0.0.1:1"));
}

TEST_F(InstallationStoreTest, EachHomeHasItsKeyInTheProcess) {
  const QByteArray first = installationKey();
  EXPECT_EQ(installationKey(), first);
  const QString other = home("other");
  AppPath::setHomeForTests(other);
  const QByteArray second = installationKey();
  EXPECT_NE(second, first);
  EXPECT_EQ(keyring.keyOf(other), second);
  // Sealed while the other home is set. After the switch back the same cipher instance must refuse
  // it, so the instance has to follow the current home and not hold on to the first key it used.
  const QString sealed = PrefsCipher::instance().encrypt("x");
  AppPath::setHomeForTests(homePath);
  EXPECT_THROW(PrefsCipher::instance().decrypt(sealed), PrefsCipherError);
}

// ---------------------------------------------------------------------------
// The system keyring, on the private bus keyring_session.py starts

QString sessionKind() { return qEnvironmentVariable("QOR_TEST_KEYRING"); }

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would run on. The kind must be a string literal, as it is
// joined to the message at compile time.
#define REQUIRE_SESSION(kind) \
  if (sessionKind() != QLatin1String(kind)) GTEST_SKIP() << "runs under keyring_session.py " kind

TEST_F(InstallationKeyTest, KeyringServiceKeepsEachHomesKey) {
  REQUIRE_SESSION("secret-service");
  auto system = makeSystemKeyring();
  const QString a = home("a");
  const QString b = home("b");
  const InstallationKey keyA = resolveInstallationKey(a, *system);
  const InstallationKey keyB = resolveInstallationKey(b, *system);
  EXPECT_EQ(keyA.source, KeySource::keyring);
  EXPECT_EQ(keyB.source, KeySource::keyring);
  EXPECT_NE(keyA.key, keyB.key);
  EXPECT_FALSE(QFile::exists(installationKeyFilePath(a)));
  // A second connection finds the same key.
  auto again = makeSystemKeyring();
  EXPECT_EQ(resolveInstallationKey(a, *again).key, keyA.key);
  // A bare lookup, without the resolving around it, shows what the service itself holds: the key
  // as base64.
  const Keyring::Lookup seen = again->lookup(a);
  EXPECT_EQ(seen.answer, Keyring::Answer::found);
  EXPECT_EQ(QByteArray::fromBase64(seen.secret), keyA.key);
  // A home without a key must answer absent, so that it can be told apart from a keyring that does
  // not answer.
  EXPECT_EQ(again->lookup(home("never")).answer, Keyring::Answer::absent);
}

TEST_F(InstallationKeyTest, KeyringMissingOrHangingFallsBackToTheFileInTime) {
  const QString kind = sessionKind();
  if (kind != QLatin1String("no-service") && kind != QLatin1String("hanging") && kind != QLatin1String("no-bus"))
    GTEST_SKIP() << "runs under keyring_session.py no-service, hanging or no-bus";
  auto system = makeSystemKeyring(1500);
  const QString h = home();
  QElapsedTimer t;
  t.start();
  const InstallationKey got = resolveInstallationKey(h, *system);
  // The time is in milliseconds, so the whole resolve, from asking the keyring to the written
  // file, has to end within five seconds even when the service hangs.
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(got.source, KeySource::file);
  EXPECT_EQ(keyInFile(h), got.key);
  EXPECT_EQ(modeOf(installationKeyFilePath(h)), 0600);
  // The keyring fails again on the second call, so the same key can only come from the file.
  EXPECT_EQ(resolveInstallationKey(h, *system).key, got.key);
}

// The application's own start, in a process of its own, on a home an earlier
// version left: it reads the stored API host, signs in, and every secret value then
// rests under the key the keyring holds for that home, none under the key every
// copy of the program has (the token, the API host, the cached remote configuration).
TEST_F(InstallationKeyTest, KeyringApplicationStartSealsTheStoreUnderTheKeyringsKey) {
  REQUIRE_SESSION("secret-service");
  panel::testing::TestPanelProcess panel;
  ASSERT_NE(panel.port(), 0);
  const QString h = dir.filePath("app-home");
  ASSERT_TRUE(QDir().mkpath(h));
  const QString prefsFile = QDir(h).filePath("shared_preferences.json");
  {
    Json earlier = Json::object();
    // Read by the start itself, before the sign-in.
    earlier["api_base_url"] = toStd(sealedTheEarlierWay(panel.origin()));
    writeRaw(prefsFile, QByteArray::fromStdString(earlier.dump()));
  }
  const QString network = dir.filePath("network.json");
  writeRaw(network,
           R"({"Wi-Fi": {"web": {"on": false, "host": "", "port": 0}, "secureweb": {"on": false, "host": "", "port": 0},
                        "socks": {"on": false, "host": "", "port": 0}, "bypass": [], "dns": ["192.0.2.53"]}})");
  QProcess child;
  // Starts from this process's environment, so the child inherits what leads it to the private
  // bus; an empty one would cut it off from the keyring.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QOR_ROAD_MODE", "seed");
  env.insert("QOR_ROAD_HOME", h);
  env.insert("QOR_ROAD_PANEL", panel.origin());
  env.insert("QOR_ROAD_SYSTEM", network);
  env.insert("QOR_ROAD_PORT", QString::number(qor::test::freePort()));
  child.setProcessEnvironment(env);
  // Error output is merged in, so the messages of the checks below show all the child printed.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(qEnvironmentVariable("QOR_BIN_DIR") + "/qor_road_child", QStringList());
  // Also false when the child could not be started. The exit code means something only once it has
  // finished.
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString out = QString::fromUtf8(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("EXITED")) << out.toStdString();

  auto system = makeSystemKeyring();
  // The lookup must spell the home as the child did when it stored the key, here as an absolute
  // path; another spelling would be another entry.
  const Keyring::Lookup kept = system->lookup(QDir(h).absolutePath());
  ASSERT_EQ(kept.answer, Keyring::Answer::found) << out.toStdString();
  const QByteArray key = QByteArray::fromBase64(kept.secret);
  ASSERT_EQ(key.size(), 32);
  EXPECT_FALSE(QFile::exists(installationKeyFilePath(h)));

  // With exceptions off, broken JSON gives a discarded value, which the next check catches as not
  // being an object.
  const Json prefs = Json::parse(readAll(prefsFile).toStdString(), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  // The session token of the sign-in and the API host the earlier version stored
  // are there; every secret value found opens under the keyring's key alone.
  ASSERT_TRUE(prefs.contains("auth_token") && prefs.contains("api_base_url")) << prefs.dump();
  // Counted so that the loop cannot pass by finding nothing to check. The two values required
  // above, the token and the API host, give the least count of 2.
  int sealedValues = 0;
  for (const auto& [k, v] : prefs.items()) {
    // Other preferences are skipped, as only sensitive keys have to be sealed.
    if (!SecurePreferences::isSensitiveKey(toQString(k))) continue;
    SCOPED_TRACE(k);
    ASSERT_TRUE(v.is_string());
    const QString sealed = toQString(v.get<std::string>());
    const auto opened = openWith(sealed, key);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(openWith(sealed, configEncryptionKey()), std::nullopt);
    if (k == "api_base_url") {
      EXPECT_TRUE(opened->startsWith(panel.origin())) << opened->toStdString();
    }
    ++sealedValues;
  }
  EXPECT_GE(sealedValues, 2);
}

}  // namespace
}  // namespace qor
