/*
 * Checks how settings reach disk, layer by layer: the plain key-value file, the cipher for single
 * values, and the store on top that encrypts sensitive keys. Most tests write through one object
 * and then look through another, such as a reopened store, the raw file bytes or the plain layer
 * under the encrypting one, so that a value held in memory cannot hide a bad write. Write failures
 * come from a hook outside the stores that must be cleared again, and the cipher takes its key
 * from a fake keyring installed before the first test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/file_ext.h"
#include "models/config.h"
#include "storage/config_encrypt.h"
#include "storage/preferences.h"
#include "storage/prefs_cipher.h"
#include "storage/secure_preferences.h"
#include "storage/fake_keyring.h"
#include "support/async_test.h"
#include "support/tiny_file_system.h"

namespace qor {
namespace {

using test::runTask;

// The encrypted values of these tests are sealed under a key kept in memory, never
// in the keyring of whoever runs them.
class InMemoryKeyring : public ::testing::Environment {
 public:
  void SetUp() override { setKeyringForTests(&keyring_); }
  void TearDown() override { setKeyringForTests(nullptr); }

 private:
  // SetUp hands out a pointer to this member, so TearDown has to withdraw it before the
  // environment is destroyed.
  test::FakeKeyring keyring_;
};
// Registration happens during static initialisation, before main starts the tests. GoogleTest
// takes ownership of the environment and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const kInMemoryKeyring =
    ::testing::AddGlobalTestEnvironment(new InMemoryKeyring);

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class PrefsTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath(QString(Preferences::kFileName)); }
  // Hidden files are included, so a leftover temporary file whose name starts with a dot would be
  // noticed too.
  QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir;
};

// ---------------------------------------------------------------------------
// Preferences

TEST_F(PrefsTest, ValuesRoundTripAndSurviveReopening) {
  {
    // The inner scope destroys this store before the file is opened again, so the reads below can
    // come from nothing but the disk.
    Preferences prefs(path());
    EXPECT_TRUE(runTask(prefs.setString("name", "Ünïcode ✓")));
    EXPECT_TRUE(runTask(prefs.setBool("flag", true)));
    // The number is far above the 32-bit limit of 2147483647, so a store that narrowed integers
    // would have trouble with it.
    EXPECT_TRUE(runTask(prefs.setInt("last_token_refresh_at", 1735689600123LL)));
    EXPECT_TRUE(runTask(prefs.setString("gone", "x")));
    EXPECT_TRUE(runTask(prefs.remove("gone")));
    // Removing a key that does not exist counts as success.
    EXPECT_TRUE(runTask(prefs.remove("never-there")));
  }
  Preferences reopened(path());
  EXPECT_EQ(runTask(reopened.getString("name")), QString("Ünïcode ✓"));
  EXPECT_EQ(runTask(reopened.getBool("flag")), true);
  EXPECT_EQ(runTask(reopened.getString("gone")), std::nullopt);
  // Keys come back in the order they were first written, not sorted, and the removed one leaves no
  // trace.
  EXPECT_EQ(runTask(reopened.getKeys()), (QStringList{"name", "flag", "last_token_refresh_at"}));
  // A value of another kind reads as none.
  EXPECT_EQ(runTask(reopened.getBool("name")), std::nullopt);
  EXPECT_EQ(runTask(reopened.getString("flag")), std::nullopt);
}

TEST_F(PrefsTest, FileIsOwnerOnlyAndWritesLeaveNoTemporaryFiles) {
  Preferences prefs(path());
  ASSERT_TRUE(runTask(prefs.setString("k", "v")));
  // Qt reports the current user's rights next to the owner's, so the user bits are masked out.
  // What remains must be exactly owner read and write, with nothing for group or others.
  EXPECT_EQ(QFileInfo(path()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(folderEntries(), QStringList{QString(Preferences::kFileName)});
}

TEST_F(PrefsTest, ClearRemovesEveryKey) {
  Preferences prefs(path());
  runTask(prefs.setString("a", "1"));
  runTask(prefs.setVersion());
  runTask(prefs.clearPreferences());
  EXPECT_EQ(runTask(prefs.getKeys()), QStringList{});
  // A second store reads the file itself, which shows that the clear reached the disk and not just
  // the first store's memory.
  EXPECT_EQ(runTask(Preferences(path()).getVersion()), 0);
}

TEST_F(PrefsTest, VersionIsZeroUntilSet) {
  Preferences prefs(path());
  EXPECT_EQ(runTask(prefs.getVersion()), 0);
  runTask(prefs.setVersion());
  EXPECT_EQ(runTask(prefs.getVersion()), 1);
}

// Every file write fails, as on a read-only file system (the tests may run as
// root, for whom permission bits do not stop a write).
struct ReadOnlyFiles {
  // The hook ignores the size it is given and throws for any write. The object's lifetime bounds
  // the failure, so keep it in the narrowest scope that needs it.
  ReadOnlyFiles() {
    FileExt::setWriteHookForTests([](qint64) { throw FileError("cannot write: read-only file system"); });
  }
  ~ReadOnlyFiles() { FileExt::setWriteHookForTests({}); }
};

TEST_F(PrefsTest, AFileThatCannotBeWrittenMakesVersionAndClearReportFailure) {
  Preferences prefs(path());
  ASSERT_TRUE(runTask(prefs.setString("kept", "yes")));
  {
    ReadOnlyFiles readOnly;
    EXPECT_FALSE(runTask(prefs.setVersion()));
    EXPECT_FALSE(runTask(prefs.clearPreferences()));
  }
  // A refused write must not linger in memory either: the store still answers with the values from
  // before the failure, and so does a fresh one reading the file.
  EXPECT_EQ(runTask(prefs.getVersion()), 0);
  EXPECT_EQ(runTask(prefs.getString("kept")), QString("yes"));
  EXPECT_EQ(runTask(Preferences(path()).getKeys()), QStringList{"kept"});
  // An earlier failure does not disable the store; the same object writes again once the file can
  // be written.
  EXPECT_TRUE(runTask(prefs.setVersion()));
  EXPECT_TRUE(runTask(prefs.clearPreferences()));
}

// On a full disk a change is refused: the file keeps its last good bytes and the
// store its last good values, and the next start reads the same.
TEST(PrefsFullDisk, AChangeThatDoesNotFitKeepsTheFileAndTheValues) {
  test::TinyFileSystem disk(64);
  // Not every machine allows the small file system to be mounted, and then the test is skipped
  // with the reason instead of failing.
  if (!disk.mounted()) GTEST_SKIP() << disk.reason().toStdString();
  const QString file = disk.path(QString(Preferences::kFileName));
  {
    Preferences prefs(file);
    ASSERT_TRUE(runTask(prefs.setString("auth_token", "session")));
    // Taken before the disk is filled, so the comparison after the refused writes is byte for byte
    // against the last good file.
    const QByteArray good = readAll(file);
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(runTask(prefs.setString("auth_token", QString(2000, u'x'))));
    EXPECT_FALSE(runTask(prefs.setString("other", "value")));
    EXPECT_EQ(readAll(file), good);
    EXPECT_EQ(runTask(prefs.getString("auth_token")), QString("session"));
    EXPECT_EQ(runTask(prefs.getString("other")), std::nullopt);
  }
  disk.release();
  Preferences reopened(file);
  // No damaged copy means that the file was read as it stood. A half-written file would have been
  // renamed aside here.
  EXPECT_EQ(reopened.damagedFileKeptAt(), std::nullopt);
  EXPECT_EQ(runTask(reopened.getString("auth_token")), QString("session"));
}

TEST_F(PrefsTest, DamagedFileIsRenamedAsideAndAFreshStoreOpens) {
  // The first entry needs an explicit length because it begins with a zero byte, which would
  // otherwise end the string at once. The other three are valid JSON but not valid preferences: a
  // list, a nested object and a number that is not whole.
  const QList<QByteArray> damaged = {
      QByteArray("\x00\xff garbage {{", 14),
      "[1, 2, 3]",
      R"({"config": {"nested": "objects are not preference values"}})",
      R"({"version": 1.5})",
  };
  for (const QByteArray& content : damaged) {
    SCOPED_TRACE(content.toStdString());
    // Each content gets its own folder, so exactly one renamed file can be expected in it.
    QTemporaryDir home;
    const QString file = home.filePath(QString(Preferences::kFileName));
    writeRaw(file, content);

    Preferences prefs(file);
    EXPECT_TRUE(runTask(prefs.isInit()));
    EXPECT_EQ(runTask(prefs.getVersion()), 0);
    EXPECT_EQ(runTask(prefs.getConfigMap()), std::nullopt);
    EXPECT_TRUE(runTask(prefs.setString("after", "recovery")));

    const QStringList aside = QDir(home.path()).entryList({"shared_preferences.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The damaged bytes are kept unchanged, so whatever they held can still be recovered by hand.
    EXPECT_EQ(readAll(home.filePath(aside.first())), content);
    EXPECT_EQ(prefs.damagedFileKeptAt(), home.filePath(aside.first()));
  }
  // A file that opens as it is was kept nowhere.
  QTemporaryDir home;
  const QString file = home.filePath(QString(Preferences::kFileName));
  writeRaw(file, R"({"version": 1})");
  EXPECT_EQ(Preferences(file).damagedFileKeptAt(), std::nullopt);
}

TEST_F(PrefsTest, StoreThatNeverOpensIsUnavailableForGood) {
  struct Case {
    const char* name;
    bool fileExists;
    int expectedAttempts;
  };
  for (const Case& c :
       {Case{"file present: moved aside, one retry", true, 2}, Case{"no file: no second attempt", false, 1}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    const QString file = home.filePath(QString(Preferences::kFileName));
    if (c.fileExists) writeRaw(file, R"({"version": 1})");
    int attempts = 0;
    // This opener always reports failure by returning null and counts how often it is asked. With
    // a file present the store tries, moves the file aside and tries once more, giving 2. Without
    // a file there is nothing to move, so it stops at 1.
    Preferences prefs(file, [&](const QString&) {
      ++attempts;
      return std::shared_ptr<PreferenceFile>();
    });
    EXPECT_FALSE(runTask(prefs.isInit()));
    EXPECT_EQ(runTask(prefs.getString("version")), std::nullopt);
    EXPECT_FALSE(runTask(prefs.setString("k", "v")));
    EXPECT_FALSE(runTask(prefs.setBool("k", true)));
    EXPECT_FALSE(runTask(prefs.remove("k")));
    EXPECT_EQ(runTask(prefs.getVersion()), 0);
    EXPECT_FALSE(runTask(prefs.clearPreferences()));
    EXPECT_FALSE(runTask(prefs.setVersion()));
    // Checked after all the calls above, so it also shows that no later read or write tries to
    // open the store again.
    EXPECT_EQ(attempts, c.expectedAttempts);
    // Holds for two reasons: an existing file was moved aside, and a missing one was never created
    // by the refused writes.
    EXPECT_FALSE(QFileInfo::exists(file));
  }
}

TEST_F(PrefsTest, ConfigMapIsNoneUnlessTheTextIsAJsonObject) {
  struct Case {
    std::optional<QString> stored;
    bool object;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false}, {"", false},         {"[1, 2]", false},           {"not json", false},
      {"42", false},         {"\"text\"", false}, {R"({"a": [1, {}]})", true},
  };
  for (const auto& key : {Preferences::kConfigKey, Preferences::kClashConfigKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QString(key).toStdString() + " = " + c.stored.value_or("<absent>").toStdString());
      QTemporaryDir home;
      Preferences prefs(home.filePath("p.json"));
      // The absent case writes nothing, which keeps "no key" apart from "key with an empty text".
      // Both must read as none.
      if (c.stored) runTask(prefs.setString(key, *c.stored));
      const auto map =
          key == Preferences::kConfigKey ? runTask(prefs.getConfigMap()) : runTask(prefs.getClashConfigMap());
      EXPECT_EQ(map.has_value(), c.object);
      if (c.object) {
        EXPECT_EQ(map->dump(), Json::parse(c.stored->toStdString()).dump());
      }
    }
  }
}

TEST_F(PrefsTest, ClashConfigIsRemovedAndOtherKeysStay) {
  Preferences prefs(path());
  runTask(prefs.setString(Preferences::kClashConfigKey, R"({"mode": "rule"})"));
  runTask(prefs.setString("other", "kept"));
  runTask(prefs.clearClashConfig());
  EXPECT_EQ(runTask(prefs.getClashConfigMap()), std::nullopt);
  EXPECT_EQ(runTask(prefs.getString("other")), QString("kept"));
}

TEST_F(PrefsTest, SavedConfigReadsBackAsItsJsonObject) {
  Preferences prefs(path());
  ASSERT_TRUE(runTask(prefs.saveConfig(Config{})));
  const auto map = runTask(prefs.getConfigMap());
  ASSERT_TRUE(map.has_value());
  // Counts the top-level entries of a default Config, so adding or removing one means changing
  // this number as well.
  EXPECT_EQ(map->size(), 10u);
  EXPECT_EQ(map->dump(), toJson(Config{}).dump());  // same keys in declaration order
  // Stored compact, without indentation.
  EXPECT_FALSE(runTask(prefs.getString(Preferences::kConfigKey))->contains('\n'));
}

// ---------------------------------------------------------------------------
// PrefsCipher

qsizetype storedLength(qsizetype valueBytes) { return 5 + 4 * ((28 + valueBytes + 2) / 3); }

TEST(PrefsCipherTest, ValuesRoundTripWithAFreshNonceAndTheStoredLength) {
  const QString longValue = QString("x").repeated(5000);
  // The values cover empty text, multi-byte characters and a long text. Lengths are compared in
  // UTF-8 bytes, since a character count would be wrong for the fourth value.
  for (const QString& value : {QString(""), QString("a"), QString("token-123"), QString("пароль 密码 🔑"), longValue}) {
    SCOPED_TRACE(value.left(20).toStdString());
    const QString first = PrefsCipher::instance().encrypt(value);
    const QString second = PrefsCipher::instance().encrypt(value);
    EXPECT_TRUE(first.startsWith("enc1:"));
    // Equal plain texts must not give equal stored texts, which would reveal that two values
    // match. Both still decrypt to the same value.
    EXPECT_NE(first, second);
    // The marker takes 5 characters, and nonce and tag add 28 bytes before padded Base64. For
    // "token-123" that is 9 + 28 = 37 bytes, rounded up to 13 groups of 4 characters, so 52 + 5 =
    // 57.
    EXPECT_EQ(first.size(), storedLength(value.toUtf8().size()));
    EXPECT_EQ(PrefsCipher::instance().decrypt(first), value);
    EXPECT_EQ(PrefsCipher::instance().decrypt(second), value);
  }
}

TEST(PrefsCipherTest, UsesTheUrlSafeAlphabet) {
  bool sawUrlSafe = false;
  // A single result may happen to contain neither "-" nor "_". Sixty-four results of about 40
  // characters each make it practically certain that one of the two turns up.
  for (int i = 0; i < 64; ++i) {
    const QString body = PrefsCipher::instance().encrypt(QString::number(i)).mid(5);
    EXPECT_FALSE(body.contains('+') || body.contains('/')) << body.toStdString();
    sawUrlSafe = sawUrlSafe || body.contains('-') || body.contains('_');
  }
  EXPECT_TRUE(sawUrlSafe);
}

TEST(PrefsCipherTest, UnmarkedTextPassesThrough) {
  EXPECT_EQ(PrefsCipher::instance().decrypt("plain value"), QString("plain value"));
  // The marker is matched with its exact case, so this text counts as unmarked and comes back as
  // it is.
  EXPECT_EQ(PrefsCipher::instance().decrypt("ENC1:abc"), QString("ENC1:abc"));
}

QString urlBase64(const QByteArray& b) {
  return "enc1:" + QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding));
}

// Undoes urlBase64: it drops the 5 marker characters and decodes the rest, so a test can damage
// single bytes and wrap them up again.
QByteArray blobOf(const QString& stored) {
  return QByteArray::fromBase64(stored.mid(5).toLatin1(), QByteArray::Base64UrlEncoding);
}

TEST(PrefsCipherTest, DamagedValuesFail) {
  // The blob is a 12-byte nonce, the ciphertext and a 16-byte tag. This value has 12 bytes, so the
  // blob has 40: index 0 lies in the nonce, index 14 in the ciphertext and the last byte in the
  // tag.
  const QByteArray blob = blobOf(PrefsCipher::instance().encrypt("secret value"));
  QByteArray flippedTag = blob;
  flippedTag[flippedTag.size() - 1] = char(flippedTag.back() ^ 0x01);
  QByteArray flippedBody = blob;
  flippedBody[14] = char(flippedBody[14] ^ 0x80);
  QByteArray flippedNonce = blob;
  flippedNonce[0] = char(flippedNonce[0] ^ 0x01);

  struct Case {
    const char* name;
    QString stored;
    bool tooShort;
  };
  // The shortest possible blob is 28 bytes, nonce and tag around an empty value. Cutting to 27 is
  // therefore just too short, and removing the tag leaves 40 - 16 = 24, which is too short as
  // well.
  const std::vector<Case> cases = {
      {"flipped tag bit", urlBase64(flippedTag), false},
      {"flipped ciphertext bit", urlBase64(flippedBody), false},
      {"flipped nonce bit", urlBase64(flippedNonce), false},
      {"cut after the nonce and tag but one byte", urlBase64(blob.left(27)), true},
      {"13 bytes", urlBase64(blob.left(13)), true},
      {"no blob at all", "enc1:", true},
      {"tag cut off", urlBase64(blob.left(blob.size() - 16)), true},
      {"not Base64", "enc1:@@@@", false},
      {"standard alphabet", "enc1:" + QString::fromLatin1(QByteArray(40, '\xfb').toBase64()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      PrefsCipher::instance().decrypt(c.stored);
      // Reached when decrypt returns instead of throwing. An exception of another type is not
      // caught below and fails the test too.
      ADD_FAILURE() << "decrypted";
    } catch (const PrefsCipherError& e) {
      if (c.tooShort) {
        EXPECT_STREQ(e.what(), "prefs cipher blob too short");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// SecurePreferences

class SecurePrefsTest : public PrefsTest {
 protected:
  // Both stores work on the same file: secure is the one under test, and prefs shows what it
  // really wrote. The order matters, since secure is built on prefs.
  Preferences prefs{path()};
  SecurePreferences secure{prefs};

  // Reads past the encryption and gives a visible marker for a missing key, so a missing key and
  // an empty value stay distinguishable.
  QString stored(const QString& key) { return runTask(prefs.getString(key)).value_or("<absent>"); }
};

TEST_F(SecurePrefsTest, SensitiveKeys) {
  // Some names match whole and others as a prefix: "auth_token_backup" is not sensitive, while
  // anything starting with "chatwoot_conversation_" is. The prefix has to stand at the very start,
  // and upper and lower case count.
  const std::vector<std::pair<QString, bool>> cases = {
      {"auth_token", true},
      {"email", true},
      {"password", true},
      {"api_base_url", true},
      {"cached_user_info", true},
      {"cached_subscribe_info", true},
      {"cached_remote_config", true},
      {"landing_proxy", true},
      {"chatwoot_conversation_42", true},
      {"crisp_chat_state_", true},
      {"customer_service_cache_site-a", true},
      {"config", false},
      {"Auth_Token", false},
      {"auth_token_backup", false},
      {"x_chatwoot_conversation_1", false},
      {"cached_currency_symbol", false},
      {"", false},
  };
  for (const auto& [key, sensitive] : cases)
    EXPECT_EQ(SecurePreferences::isSensitiveKey(key), sensitive) << key.toStdString();
}

TEST_F(SecurePrefsTest, SensitiveValuesAreStoredEncryptedOthersUnchanged) {
  // The "config" value begins with the cipher's marker on purpose. Its key is not sensitive, so
  // reading must return the text and not try to decrypt it.
  const std::vector<std::pair<QString, QString>> cases = {
      {"auth_token", "tok-1"},
      {"customer_service_cache_abc", "{\"open\": true}"},
      {"config", "enc1:looks-marked-but-is-not-sensitive"},
      {"campus_network_enabled", "plain"},
  };
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(runTask(secure.setString(key, value)));
    if (SecurePreferences::isSensitiveKey(key)) {
      EXPECT_TRUE(stored(key).startsWith("enc1:"));
      EXPECT_FALSE(stored(key).contains(value));
    } else {
      EXPECT_EQ(stored(key), value);
    }
    EXPECT_EQ(runTask(secure.getString(key)), value);
  }
}

TEST_F(SecurePrefsTest, EmptySensitiveWriteRemovesTheKey) {
  runTask(secure.setString("auth_token", "tok"));
  ASSERT_TRUE(runTask(secure.setString("auth_token", "")));
  // Checked through the plain store: an encrypted empty text would still have left the key in the
  // list.
  EXPECT_EQ(runTask(prefs.getKeys()), QStringList{});
  EXPECT_EQ(runTask(secure.getString("auth_token")), std::nullopt);
  // An empty value of an ordinary key is stored as it is.
  runTask(secure.setString("note", ""));
  EXPECT_EQ(runTask(secure.getString("note")), QString(""));
}

TEST_F(SecurePrefsTest, LegacyPlainValueIsEncryptedWhenFirstRead) {
  // Written through the plain store, as a value from before encryption would be. Reading it
  // through the secure store returns the text and replaces the stored form.
  runTask(prefs.setString("email", "user@example.com"));
  EXPECT_EQ(runTask(secure.getString("email")), QString("user@example.com"));
  const QString afterFirst = stored("email");
  EXPECT_TRUE(afterFirst.startsWith("enc1:"));
  EXPECT_EQ(runTask(secure.getString("email")), QString("user@example.com"));
  // A second encryption would use a new nonce and change the text, so equality shows that the
  // value was converted once.
  EXPECT_EQ(stored("email"), afterFirst);
}

TEST_F(SecurePrefsTest, UnreadableStoredValueReadsAsNoneAndStays) {
  QByteArray blob = blobOf(PrefsCipher::instance().encrypt("tok"));
  blob[blob.size() - 3] = char(blob[blob.size() - 3] ^ 0x10);
  // The three texts fail in different ways: a changed tag, a blob of 20 bytes where 28 are the
  // least, and characters outside Base64.
  for (const QString& bad : {urlBase64(blob), urlBase64(blob.left(20)), QString("enc1:%%%")}) {
    SCOPED_TRACE(bad.toStdString());
    runTask(prefs.setString("auth_token", bad));
    EXPECT_EQ(runTask(secure.getString("auth_token")), std::nullopt);
    // A failed read must not delete or overwrite the value, since it may become readable again,
    // for example when the right key is back.
    EXPECT_EQ(stored("auth_token"), bad);
  }
}

TEST_F(SecurePrefsTest, MigrationEncryptsOnlyPlainSensitiveValues) {
  const QString alreadyEncrypted = PrefsCipher::instance().encrypt("old-token");
  runTask(prefs.setString("auth_token", alreadyEncrypted));
  runTask(prefs.setString("password", "hunter2"));
  runTask(prefs.setString("crisp_chat_state_7", "{\"state\":1}"));
  runTask(prefs.setString("email", ""));
  runTask(prefs.setString("theme", "dark"));
  runTask(prefs.setBool("db_legacy_rule_sanitized_v4", true));

  runTask(secure.migrateLegacyPlaintext());

  // Unchanged text means that the value was recognised as encrypted. Encrypting it again would
  // have produced a different text and wrapped it twice.
  EXPECT_EQ(stored("auth_token"), alreadyEncrypted);
  // An empty value has nothing to hide and stays as it is, although its key is sensitive.
  EXPECT_EQ(stored("email"), QString(""));
  EXPECT_EQ(stored("theme"), QString("dark"));
  EXPECT_EQ(runTask(prefs.getBool("db_legacy_rule_sanitized_v4")), true);
  for (const auto& [key, value] :
       {std::pair<QString, QString>{"password", "hunter2"}, {"crisp_chat_state_7", "{\"state\":1}"}}) {
    EXPECT_TRUE(stored(key).startsWith("enc1:")) << key.toStdString();
    EXPECT_EQ(PrefsCipher::instance().decrypt(stored(key)), value);
  }
  // Looks at the raw file, because the plain text must be gone from the disk and not just hidden
  // by the store's reads.
  EXPECT_FALSE(readAll(path()).contains("hunter2"));
}

TEST_F(SecurePrefsTest, UnavailableStoreReadsNoneAndRefusesWrites) {
  Preferences broken(dir.filePath("none.json"), [](const QString&) { return std::shared_ptr<PreferenceFile>(); });
  SecurePreferences over(broken);
  EXPECT_EQ(runTask(over.getString("auth_token")), std::nullopt);
  EXPECT_FALSE(runTask(over.setString("auth_token", "t")));
  EXPECT_FALSE(runTask(over.setString("theme", "t")));
  EXPECT_FALSE(runTask(over.remove("auth_token")));
  // There is no result to compare; the migration just has to finish without throwing when the
  // store could not be opened.
  runTask(over.migrateLegacyPlaintext());
}

TEST_F(SecurePrefsTest, CachedUserUuid) {
  struct Case {
    const char* name;
    std::optional<QString> cached;
    std::optional<QString> uuid;
  };
  const std::vector<Case> cases = {
      {"nothing cached", std::nullopt, std::nullopt},
      {"empty", "", std::nullopt},
      {"not JSON", "{uuid", std::nullopt},
      {"a list", R"(["uuid"])", std::nullopt},
      {"no uuid", R"({"email": "a@b"})", std::nullopt},
      {"blank uuid", R"({"uuid": "  "})", std::nullopt},
      {"null uuid", R"({"uuid": null})", std::nullopt},
      {"trimmed", R"({"email": "a@b", "uuid": " 3f2a-11 "})", "3f2a-11"},
      {"a number", R"({"uuid": 12345})", "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case stored, so "nothing cached" holds wherever that case stands in
    // the list.
    runTask(secure.remove("cached_user_info"));
    // Encrypts by hand and writes through the plain store, because the secure store would answer
    // the empty text by removing the key, and the "empty" case would then repeat "nothing cached".
    if (c.cached) runTask(prefs.setString("cached_user_info", PrefsCipher::instance().encrypt(*c.cached)));
    // A usable uuid is returned as trimmed text, so " 3f2a-11 " gives "3f2a-11" and the number
    // 12345 gives "12345". Blank, null and missing ones, like unreadable JSON, give none.
    EXPECT_EQ(runTask(resolveCachedUserUuid(secure)), c.uuid);
  }
}

}  // namespace
}  // namespace qor
