/*
 * Covers how configuration texts are stored on disk and how downloaded ones are decoded. Stored
 * files are written by the application and read back by a separate decoder in the tests, so that a
 * matching mistake in both directions can't hide. Downloads are built here in each accepted form
 * and passed to decryptConfigBytes or decryptConfig. The keys come from the deployment document,
 * which is shared by the whole process, so a test that replaces it puts the default back by
 * setting an empty object. Expiry checks use a virtual clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/clock.h"
#include "base/deployment.h"
#include "common/file_ext.h"
#include "storage/config_encrypt.h"

namespace qor {
namespace {

const QString kYaml = "mixed-port: 7890\nproxies:\n  - name: a\n    type: ss\nrules:\n  - MATCH,DIRECT\n";

// A file that is missing or can't be opened reads as empty, so a before and after comparison also
// works where no file exists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the engine does with a stored file: undo the XOR, the Base64 and the GCM.
std::optional<QString> readStoredFile(const QString& path) {
  // The XOR is the outermost layer and must come off first. With a wrong key the result is
  // normally not Base64 any more, and the strict decoding option turns that into a failure instead
  // of skipping the bad characters.
  const QByteArray base64 = xorWithKey(readAll(path), derivedDiskXorKey());
  const auto blob = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!blob) return std::nullopt;
  const auto plain = gcmOpen(configDiskEncryptionKey(), *blob);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

// The sealed blob is 28 bytes longer than the text, and Base64 turns each started group of three
// bytes into four characters. The XOR changes no length. For the 10 bytes of "port: 7890" that is
// 4 * ((38 + 2) / 3) = 4 * 13 = 52.
qsizetype storedFileLength(qsizetype textBytes) { return 4 * ((12 + textBytes + 16 + 2) / 3); }

// The program's own Base64 alphabet, as the subscription producer writes it.
QString obfuscate(const QString& text) {
  const QString standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const QString own = deploymentText("configFiles.obfuscatedAlphabet");
  QString out = QString::fromLatin1(text.toUtf8().toBase64());
  // Each character is replaced by the one at the same position in the other alphabet. The "="
  // padding is in neither lookup position and stays as it is. The deployment's alphabet needs an
  // entry for each of the 64 positions.
  for (QChar& c : out)
    if (const auto i = standard.indexOf(c); i >= 0) c = own[i];
  return out;
}

// Builds the per-user form: the prefix, the expiry in seconds since the epoch as decimal or
// 0x-prefixed hexadecimal, and the text sealed under a key made from the uuid.
QString sn2(qint64 expiry, const QString& uuid, const QString& text, bool hex = false) {
  const QString expiryText = hex ? "0x" + QString::number(expiry, 16) : QString::number(expiry);
  return "SN2." + expiryText + "." + encryptConfigGcmWithKey(text, configEncryptionKeyV2(uuid));
}

// The clock stands still unless it is advanced, so an expiry set relative to nowSeconds() is exact
// to the second. The directory is new for each test.
class ConfigEncryptTest : public ::testing::Test {
 protected:
  // The default name lies in a subfolder that the new temporary directory does not have, so the
  // writer has to create it.
  QString file(const QString& name = "profiles/1.yaml") const { return dir.filePath(name); }
  qint64 nowSeconds() { return clock->nowMicros() / 1000000; }

  QTemporaryDir dir;
  ScopedVirtualClock clock{1767225600000000LL};
};

TEST_F(ConfigEncryptTest, StoredFileReadsBackWithTheEngineKeysAndHasTheFormulaLength) {
  // The long ones: markers in the head, and a JSON text that only its ends make valid,
  // each with a sequence of several bytes across the 4,096th byte.
  for (const QString& text :
       {kYaml, QString("port: 7890"), QString("proxies: [] # ünïcode ✓\n") + QString("#").repeated(70000),
        "mode: rule\n# " + QString(u'\u2713').repeated(4000),
        "{\"a\": \"" + QString(u'\u2713').repeated(4000) + "\"}\n"}) {
    SCOPED_TRACE(text.left(16).toStdString());
    writeEncryptedConfigFile(file(), text);
    EXPECT_EQ(readStoredFile(file()), text);
    EXPECT_EQ(readAll(file()).size(), storedFileLength(text.toUtf8().size()));
    // The same text goes through the UTF-8 overload as well, which must store the same content at
    // the same length.
    writeEncryptedConfigFile(file(), text.toUtf8());
    EXPECT_EQ(readStoredFile(file()), text);
    EXPECT_EQ(readAll(file()).size(), storedFileLength(text.toUtf8().size()));
  }
}

// Sealing is not deterministic, so stored files can't be compared byte for byte to see whether
// their texts are equal.
TEST_F(ConfigEncryptTest, SameTextTwiceGivesDifferentFiles) {
  writeEncryptedConfigFile(file("a/config.yaml"), kYaml);
  writeEncryptedConfigFile(file("b/config.yaml"), kYaml);
  EXPECT_NE(readAll(file("a/config.yaml")), readAll(file("b/config.yaml")));
  EXPECT_NE(encryptConfig(kYaml), encryptConfig(kYaml));
  EXPECT_FALSE(readAll(file("a/config.yaml")).contains("proxies"));
}

TEST_F(ConfigEncryptTest, RefusedTextsAreNeverWritten) {
  struct Case {
    const char* name;
    QString text;
    const char* message;
  };
  // The SN2 check wins over the YAML markers: a text with that prefix after optional blanks is
  // refused with this message even when it also contains "proxies:".
  const char* sn2Refusal = "refuse to persist SN2 wire ciphertext as local config";
  const char* nonYaml = "refuse to persist non-YAML payload as local config";
  const std::vector<Case> cases = {
      {"empty", "", nonYaml},
      {"blanks then SN2", " \n\tSN2.1767225600.AAAA", sn2Refusal},
      {"SN2 even with config markers", "SN2.proxies: rules: mode:", sn2Refusal},
      {"markers only after 512 characters", "# " + QString("c").repeated(520) + "\nproxies: []\n", nonYaml},
      {"prose", "hello world, nothing here", nonYaml},
      // Long texts, which the UTF-8 form decides from their start when it can.
      {"SN2 after a long run of blanks", QString(" ").repeated(6000) + "SN2.1767225600.AAAA proxies:", sn2Refusal},
      {"wide blanks, SN2 behind them", QString(u'\u3000').repeated(3000) + "SN2.proxies:", sn2Refusal},
      {"long SN2", "SN2.proxies: " + QString("A").repeated(9000), sn2Refusal},
      {"long prose", QString("hello world ").repeated(1000), nonYaml},
      {"long, markers only after 512 characters", "# " + QString(u'\u00e9').repeated(3000) + "\nproxies: []\n",
       nonYaml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal must leave no file where there was none, and must leave an existing file exactly
    // as it was.
    for (const bool earlier : {false, true}) {
      QTemporaryDir home;
      const QString path = home.filePath("profiles/7.yaml");
      if (earlier) writeEncryptedConfigFile(path, kYaml);
      const QByteArray before = readAll(path);
      try {
        writeEncryptedConfigFile(path, c.text);
        // Reached only when no exception was thrown, so a text that is wrongly accepted fails the
        // test.
        ADD_FAILURE() << "written";
      } catch (const ConfigRefusedError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      try {
        // The UTF-8 overload makes its own decision for long texts, so it has to reach the same
        // verdict and message.
        writeEncryptedConfigFile(path, c.text.toUtf8());
        ADD_FAILURE() << "written from UTF-8";
      } catch (const ConfigRefusedError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ(QFile::exists(path), earlier);
      EXPECT_EQ(readAll(path), before);
      // An empty text is the one case where the two functions differ: the file writer refuses it,
      // while encryptConfig returns it unchanged. A single blank stands in for it here.
      EXPECT_THROW(encryptConfig(c.text.isEmpty() ? " " : c.text), ConfigRefusedError);
    }
  }
  EXPECT_EQ(encryptConfig(""), QString(""));
}

TEST_F(ConfigEncryptTest, InterruptedWriteLeavesTheOldFileWhole) {
  writeEncryptedConfigFile(file(), kYaml);
  const QByteArray before = readAll(file());
  // The process "dies" after the first chunk of the new content.
  FileExt::setWriteHookForTests([](qint64 written) {
    // Lets a call with nothing written yet pass and throws once some bytes are out, so the failure
    // comes in the middle of the write.
    if (written > 0) throw std::runtime_error("interrupted");
  });
  EXPECT_THROW(writeEncryptedConfigFile(file(), "proxies: []\n" + QString("#").repeated(300000)), std::runtime_error);
  // The hook is global and would break the writes of later tests. The check above is an EXPECT, so
  // this line is reached even when it fails.
  FileExt::setWriteHookForTests({});
  EXPECT_EQ(readAll(file()), before);
  EXPECT_EQ(readStoredFile(file()), kYaml);
  // Hidden files are listed too, so a partial file left behind under another name would be
  // noticed.
  EXPECT_EQ(QDir(dir.filePath("profiles")).entryList(QDir::Files | QDir::Hidden), QStringList{"1.yaml"});
}

// The two checks are independent. "mode: rule" and JSON are valid without looking like YAML, and
// markers count only near the start: after 500 characters "rules:" still ends at 506, inside the
// first 512, but after 600 it is too late.
TEST(ConfigContentTest, LooksLikeYamlAndIsValid) {
  struct Case {
    QString text;
    bool looksLikeYaml;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", false, false},
      {"port: 1", false, false},  // too short to look like YAML, and "port:" alone is no looser marker
      {"port: 7890", true, true},
      {"mode: rule", false, true},
      {"allow-lan: true", false, true},
      {"socks-port: 7891", true, true},  // holds "port:"
      {"{\"mode\": \"rule\"}", false, true},
      {"  [1, 2, 3]  ", false, true},
      {"{ not closed", false, false},
      {"plain words only", false, false},
      {"# " + QString("x").repeated(600) + "\nrules:\n", false, false},
      {QString("x").repeated(500) + "rules:" + QString("y").repeated(100), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(30).toStdString());
    EXPECT_EQ(looksLikeYamlConfig(c.text), c.looksLikeYaml);
    EXPECT_EQ(isValidConfig(c.text), c.valid);
  }
}

// An empty result means that the download is unusable. A per-user text is still accepted in the
// second it expires and refused one second later.
TEST_F(ConfigEncryptTest, DownloadFormsDecode) {
  const QString uuid = "5d3c1e2a-uuid";
  const QString json = "{\"mode\": \"rule\"}";
  struct Case {
    const char* name;
    QByteArray body;
    std::optional<QString> uuid;
    QByteArray expected;
  };
  // Plain YAML recognised at once comes back byte for byte, blanks included. With 600 blanks in
  // front the markers lie beyond the first 512 characters, so the text is accepted only by a later
  // step, which trims it.
  const std::vector<Case> cases = {
      {"empty stays empty", "", uuid, ""},
      {"plain YAML", kYaml.toUtf8(), std::nullopt, kYaml.toUtf8()},
      {"plain YAML with blanks stays as it is", ("\n\n  " + kYaml + "  \n").toUtf8(), std::nullopt,
       ("\n\n  " + kYaml + "  \n").toUtf8()},
      {"YAML after 512 blanks is trimmed", (QString(" ").repeated(600) + kYaml).toUtf8(), std::nullopt,
       kYaml.trimmed().toUtf8()},
      {"per-user form", sn2(nowSeconds() + 3600, uuid, kYaml).toUtf8(), uuid, kYaml.toUtf8()},
      {"per-user form with blanks and a trimmed uuid", ("  " + sn2(nowSeconds() + 60, uuid, kYaml) + "\n").toUtf8(),
       " " + uuid + " ", kYaml.toUtf8()},
      {"per-user form expiring this second", sn2(nowSeconds(), uuid, kYaml).toUtf8(), uuid, kYaml.toUtf8()},
      {"per-user form with a hexadecimal expiry", sn2(nowSeconds() + 10, uuid, kYaml, true).toUtf8(), uuid,
       kYaml.toUtf8()},
      {"per-user form that expired a second ago", sn2(nowSeconds() - 1, uuid, kYaml).toUtf8(), uuid, ""},
      {"per-user form without a cached uuid", sn2(nowSeconds() + 60, uuid, kYaml).toUtf8(), std::nullopt, ""},
      {"per-user form for another user", sn2(nowSeconds() + 60, uuid, kYaml).toUtf8(), "someone-else", ""},
      {"shared form", encryptConfigGcmWithKey(kYaml, configEncryptionKey()).toUtf8(), std::nullopt, kYaml.toUtf8()},
      {"shared form of a JSON configuration", encryptConfigGcmWithKey(json, configEncryptionKey()).toUtf8(),
       std::nullopt, json.toUtf8()},
      {"obfuscated form", obfuscate(kYaml).toUtf8(), std::nullopt, kYaml.toUtf8()},
      {"shared form of prose", encryptConfigGcmWithKey("nothing to see", configEncryptionKey()).toUtf8(), uuid, ""},
      {"plain JSON with mode does not look like YAML", json.toUtf8(), std::nullopt, ""},
      {"short plain text with mode", "mode: x", std::nullopt, ""},
      {"not UTF-8", QByteArray("proxies:\xff\xfe rules: []"), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forms that fail are reported by an empty value rather than an exception, whatever the
    // reason: wrong user, expired, not a configuration or not UTF-8.
    EXPECT_EQ(decryptConfigBytes(c.body, c.uuid), c.expected);
  }
}

// Unlike decryptConfigBytes, decryptConfig hands back its input when no form fits. A caller has to
// compare the result with the input to learn whether anything was decoded.
TEST_F(ConfigEncryptTest, WrongFormFallsThroughToTheNext) {
  const QString uuid = "user-1";
  // Shared-form ciphertext under the per-user key: the shared key fails its tag
  // check, and the text then still decodes in the obfuscated alphabet.
  const QString obfuscated = obfuscate(kYaml);
  EXPECT_EQ(decryptConfig(obfuscated, uuid), kYaml);
  // An expired per-user text is skipped; the later forms find nothing in it either,
  // so the text comes back unchanged.
  const QString expired = sn2(nowSeconds() - 1, uuid, kYaml);
  EXPECT_EQ(decryptConfig(expired, uuid), expired);
  // A payload sealed under another key is not a shared-form text.
  const QString foreign = encryptConfigGcmWithKey(kYaml, configEncryptionKeyV2(uuid));
  EXPECT_EQ(decryptConfig(foreign, std::nullopt), foreign);
  // A result equal to the text itself is no decryption.
  EXPECT_EQ(decryptConfig("  mode: rule  ", std::nullopt), QString("  mode: rule  "));
}

TEST_F(ConfigEncryptTest, KeysFollowTheConfigurationSecret) {
  // Sealed and stored under the current secret, before the document is replaced, so that both
  // texts belong to the old keys.
  const QString shared = encryptConfigGcmWithKey(kYaml, configEncryptionKey());
  writeEncryptedConfigFile(file(), kYaml);
  Json doc = deployment();
  doc["configSecretParts"] = maskConfigSecret("another-installation-secret-0032");
  setDeploymentForTests(doc);
  EXPECT_EQ(decryptConfigBytes(shared.toUtf8(), std::nullopt), QByteArray());
  EXPECT_EQ(readStoredFile(file()), std::nullopt);
  // With the default document back, the untouched file is readable again. The keys must therefore
  // follow the document now in force and not be kept from an earlier one.
  setDeploymentForTests(Json::object());
  EXPECT_EQ(readStoredFile(file()), kYaml);
}

// A stored file made by a separate writer (fixtures/make_stored_config.py, with its
// own AES-GCM and the secret and labels below) reads back through the
// application's key derivation and decoding.
TEST_F(ConfigEncryptTest, AFileStoredByAnotherWriterReadsBack) {
  Json doc = deployment();
  doc["configSecretParts"] = maskConfigSecret("qor-local-development-secret-001");
  // The labels take part in the key derivation together with the secret, so all three have to
  // match what the other writer used.
  doc["configFiles"]["diskXorLabel"] = "qor-local/config-disk-xor/v1";
  doc["configFiles"]["diskKeyLabel"] = "qor-local/config-disk-aes/v1";
  setDeploymentForTests(doc);
  const QString fixtures = QStringLiteral(QOR_STORAGE_FIXTURES);
  const QByteArray stored = readAll(fixtures + "/stored_config.bin");
  const QByteArray plain = readAll(fixtures + "/stored_config.yaml");
  // readAll gives empty bytes for a missing fixture, so these checks stop the test instead of
  // letting it go on with nothing to compare.
  ASSERT_FALSE(stored.isEmpty());
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_EQ(stored.size(), storedFileLength(plain.size()));
  const QByteArray base64 = xorWithKey(stored, derivedDiskXorKey());
  // Only the XOR is undone by the test here and the application's own function does the rest. The
  // next check repeats it with the tests' decoder.
  EXPECT_EQ(decryptConfigGcmWithKey(QString::fromLatin1(base64), configDiskEncryptionKey()), QString::fromUtf8(plain));
  EXPECT_EQ(readStoredFile(fixtures + "/stored_config.bin"), QString::fromUtf8(plain));
  setDeploymentForTests(Json::object());
}

// The deployment file names the secret in plain text; what is compiled in holds only
// its masked parts, which unmask to the same 32 bytes.
TEST(ConfigSecretTest, CompiledPartsUnmaskToTheDeploymentFilesSecret) {
  // Reads the deployment file itself, not the compiled document, so the two sources are compared
  // with each other.
  const Json file = Json::parse(readAll(QStringLiteral(QOR_DEPLOYMENT_FILE)).toStdString());
  const QByteArray secret = QByteArray::fromStdString(file.at("configSecret").get<std::string>());
  ASSERT_EQ(secret.size(), 32);
  EXPECT_EQ(configSecretBytes(), secret);
  // The build and the code mask alike.
  EXPECT_EQ(maskConfigSecret(secret), deploymentValue("configSecretParts"));
  // The plain entry must be absent from the compiled document, and the search through the whole
  // dump catches the secret under any other name.
  EXPECT_TRUE(deploymentValue("configSecret").is_null());
  EXPECT_FALSE(QByteArray::fromStdString(deployment().dump()).contains(secret));
}

TEST(ConfigSecretTest, MaskedPartsRoundTripAndAreNotTheSecret) {
  QByteArray counting;
  // A different value at each position, so bytes that are swapped or shifted by the masking would
  // show.
  for (int i = 0; i < 32; ++i) counting.append(char(i));
  const QByteArray cases[] = {QByteArray(32, '\0'), QByteArray(32, '\xff'), counting,
                              QByteArray("qor-local-development-secret-001"),
                              QByteArray::fromHex("9c4e1f00ff7a3b2d8e11c0de5a5a0f0ff00d1e2e3f4a5b6c7d8e9fa0b1c2d3e4")};
  for (const QByteArray& secret : cases) {
    SCOPED_TRACE(secret.toHex().toStdString());
    const Json parts = maskConfigSecret(secret);
    ASSERT_EQ(parts.size(), 3u);
    // The three parts are hexadecimal text that together hold 32 bytes, the same length as the
    // secret. They are joined here without unmasking to show that the bytes differ from it.
    const QByteArray joined = QByteArray::fromHex(QByteArray::fromStdString(
        parts[0].get<std::string>() + parts[1].get<std::string>() + parts[2].get<std::string>()));
    EXPECT_EQ(joined.size(), 32);
    EXPECT_NE(joined, secret);
    Json doc = deployment();
    doc["configSecretParts"] = parts;
    // Unmasking is tested by the real path: the parts go into the document and configSecretBytes
    // reads them from there.
    setDeploymentForTests(doc);
    EXPECT_EQ(configSecretBytes(), secret);
    setDeploymentForTests(Json::object());
  }
  // Exactly 32 bytes are required. One fewer or one more is refused instead of being padded or
  // cut.
  EXPECT_THROW(maskConfigSecret(QByteArray(31, 'a')), std::invalid_argument);
  EXPECT_THROW(maskConfigSecret(QByteArray(33, 'a')), std::invalid_argument);
}

// Parts that are missing or damaged give no key at all, never keys of a wrong secret:
// a configuration is then not written, and a download reads as unusable.
TEST_F(ConfigEncryptTest, DamagedSecretPartsGiveNoKeys) {
  const Json good = deploymentValue("configSecretParts");
  // In turn: no parts at all, one part missing, a part that is too short, one with characters that
  // are not hexadecimal, and a number where text is expected.
  const Json damaged[] = {Json(), Json::array({good[0], good[1]}), Json::array({good[0], good[1], "00"}),
                          Json::array({good[0], good[1], "zz4c6ab5ab13ad944c70e0e1"}),
                          Json::array({good[0], 7, good[2]})};
  // Made while the secret is still whole, since the damaged parts below give no key to seal with.
  const QByteArray shared = encryptConfigGcmWithKey(kYaml, configEncryptionKey()).toUtf8();
  for (const Json& parts : damaged) {
    SCOPED_TRACE(parts.dump());
    Json doc = deployment();
    doc["configSecretParts"] = parts;
    setDeploymentForTests(doc);
    EXPECT_THROW(configSecretBytes(), std::runtime_error);
    // The type of the exception is left open here. What matters is that the write fails and, as
    // checked next, that no file appears.
    EXPECT_ANY_THROW(writeEncryptedConfigFile(file(), kYaml));
    EXPECT_FALSE(QFile::exists(file()));
    // The reading side does not throw: without a key, the download is treated like any other
    // unusable one.
    EXPECT_EQ(decryptConfigBytes(shared, std::nullopt), QByteArray());
    setDeploymentForTests(Json::object());
  }
}

TEST(XorTest, CombinesBytewiseAndCopiesWhenEitherIsEmpty) {
  // The key repeats when it is shorter than the data: 1^1 = 0, 2^1 = 3, and 3 meets the first key
  // byte again, giving 2. The lengths are given because the expected result starts with a zero
  // byte, which would end a plain string.
  EXPECT_EQ(xorWithKey(QByteArray("\x01\x02\x03", 3), QByteArray("\x01\x01", 2)), QByteArray("\x00\x03\x02", 3));
  EXPECT_EQ(xorWithKey("data", ""), QByteArray("data"));
  EXPECT_EQ(xorWithKey("", "key"), QByteArray(""));
}

}  // namespace
}  // namespace qor
