/*
 * Tests how ProfileFiles saves, updates and re-downloads the configuration of a profile, using a
 * temporary home directory and a virtual clock. A body comes from the test or from the fake
 * downloader, is decrypted, passes the fake validator and ends up as an encrypted file. The tests
 * then decode that file with the cipher functions and compare it with the plain text. Failures
 * travel as exception pointers, so a test can check the message and also that the earlier file
 * survived. The fixture shares one validator and one downloader per test, so loops clear the
 * recorded calls before each round.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/clock.h"
#include "base/failure.h"
#include "common/app_path.h"
#include "l10n/app_localizations.h"
#include "storage/config_encrypt.h"
#include "storage/preferences.h"
#include "storage/prefs_cipher.h"
#include "storage/profile_files.h"
#include "storage/secure_preferences.h"
#include "support/async_test.h"

namespace qor {
namespace {

using test::runTask;

// The old and the new text must differ: tests put kYaml on disk first and send kNewYaml, so the
// decoded file tells which one was kept.
const QString kYaml = "mixed-port: 7890\nproxies:\n  - name: a\n    type: ss\nrules:\n  - MATCH,DIRECT\n";
const QString kNewYaml = "mixed-port: 7891\nproxies: []\nrules:\n  - MATCH,REJECT\n";

// The engine's check, answering what the test sets and remembering what it saw.
class FakeValidator : public ConfigValidator {
 public:
  ConfigValidation answer = ConfigValidation::ok();
  QList<QByteArray> seen;

  QCoro::Task<ConfigValidation> validateConfigBytes(QByteArray plainConfig) override {
    seen.append(plainConfig);
    co_return answer;
  }
};

// The subscription download: one scripted response or failure, and the order of calls.
class FakeDownloader : public ProfileDownloader {
 public:
  FileResponse response;
  // Checked before response, so it wins while set; a test that wants a response afterwards has to
  // reset it.
  std::optional<QString> failure;
  QStringList calls;

  QCoro::Task<void> ensureSubscriptionUserAgent() override {
    calls.append("ensureSubscriptionUserAgent");
    co_return;
  }
  QCoro::Task<FileResponse> getFileResponseForUrl(QString url) override {
    calls.append("get " + url);
    if (failure) throw std::runtime_error(failure->toStdString());
    co_return response;
  }
};

// The failure of a task, caught inside the coroutine so the test can rethrow it
// where it checks it.
struct Failure {
  // Null when the task finished without throwing.
  std::exception_ptr error;
};

template <class T>
QCoro::Task<Failure> failureOfTask(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    co_return Failure{std::current_exception()};
  }
  co_return Failure{};
}

// The task's result is dropped and only the exception is kept, or null on success. The exception
// goes through runTask as an ordinary value, so nothing is thrown at the caller.
template <class T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
  return runTask(failureOfTask(std::move(task))).error;
}

// A missing file and an empty one both read as empty bytes, so tests that care about the
// difference also ask fileExists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Undoes the layers of the stored form from the outside in: the XOR, then base64, then GCM.
// Malformed base64 or a failed GCM open gives nullopt, which never equals an expected text.
std::optional<QString> readStoredFile(const QString& path) {
  const auto blob = QByteArray::fromBase64Encoding(xorWithKey(readAll(path), derivedDiskXorKey()),
                                                   QByteArray::AbortOnBase64DecodingErrors);
  if (!blob) return std::nullopt;
  const auto plain = gcmOpen(configDiskEncryptionKey(), *blob);
  return plain ? std::optional<QString>(QString::fromUtf8(*plain)) : std::nullopt;
}

class ProfileFilesTest : public ::testing::Test {
 protected:
  // The home override is in place before a test body runs and is dropped in TearDown, while the
  // temporary directory still exists.
  void SetUp() override { AppPath::setHomeForTests(home.path()); }
  void TearDown() override { AppPath::setHomeForTests(std::nullopt); }

  Profile subscription(qint64 id = 42, const QString& label = "") {
    Profile p = Profile::normal(id, "https://sub.example/api?token=t");
    p.label = label;
    return p;
  }
  void writeOld(const Profile& p) { writeEncryptedConfigFile(ProfileFiles::file(p), kYaml); }

  // Declaration order matters: prefs needs the path of home, secure needs prefs, and files needs
  // the validator, the downloader and secure. Members are built from top to bottom and destroyed
  // in reverse.
  QTemporaryDir home;
  // Counted in microseconds: 1767225600000000 here is the 1767225600000 milliseconds expected as
  // lastUpdateDate after a save.
  ScopedVirtualClock clock{1767225600000000LL};
  Preferences prefs{QDir(home.path()).filePath("prefs.json")};
  SecurePreferences secure{prefs};
  FakeValidator validator;
  FakeDownloader downloader;
  ProfileFiles files{validator, downloader, secure};
};

TEST_F(ProfileFilesTest, FileIsNamedByIdAndNeverCreatedOnItsOwn) {
  // The id is above 2^53, so passing it through a double would change its last digits and break
  // the expected file name.
  const Profile p = subscription(1234567890123456789LL);
  EXPECT_EQ(ProfileFiles::file(p), QDir(home.path()).filePath("profiles/1234567890123456789.yaml"));
  EXPECT_FALSE(ProfileFiles::fileExists(p));
  // Asking for the path or for existence must not create even the directory.
  EXPECT_FALSE(QDir(home.filePath("profiles")).exists());
}

TEST_F(ProfileFilesTest, SaveWritesTheValidatedPlainConfigurationEncrypted) {
  Profile p = subscription();
  p.label = "Home";
  const Profile saved = runTask(files.saveFile(p, encryptConfigGcmWithKey(kNewYaml, configEncryptionKey()).toUtf8()));
  EXPECT_EQ(validator.seen, QList<QByteArray>{kNewYaml.toUtf8()});
  EXPECT_EQ(readStoredFile(ProfileFiles::file(p)), kNewYaml);
  EXPECT_EQ(saved.lastUpdateDate, QDateTime::fromMSecsSinceEpoch(1767225600000LL));
  // Apart from the update time, the returned profile must equal the one passed in.
  Profile expected = p;
  expected.lastUpdateDate = saved.lastUpdateDate;
  EXPECT_EQ(saved, expected);
}

TEST_F(ProfileFilesTest, FailedSaveLeavesTheEarlierFileUntouched) {
  struct Case {
    const char* name;
    QByteArray body;
    ConfigValidation answer;
    const char* message;
    // Whether the body gets as far as the engine's check; one that can't be decrypted must stop
    // before it.
    bool validated;
  };
  // Encrypted for user u-1, but this test stores no cached user, so the save has no user to derive
  // the key from.
  const QByteArray sn2 = ("SN2.1767229200." + encryptConfigGcmWithKey(kNewYaml, configEncryptionKeyV2("u-1"))).toUtf8();
  const std::vector<Case> cases = {
      {"empty body", "", ConfigValidation::ok(), ProfileFiles::kDecryptFailed, false},
      {"not a configuration", "<html>blocked</html>", ConfigValidation::ok(), ProfileFiles::kDecryptFailed, false},
      {"per-user form without a signed-in user", sn2, ConfigValidation::ok(), ProfileFiles::kDecryptFailed, false},
      {"engine rejects it", kNewYaml.toUtf8(), ConfigValidation::failed("yaml: line 3: bad indentation"),
       "yaml: line 3: bad indentation", true},
      {"engine gives no answer", kNewYaml.toUtf8(), ConfigValidation::noResult(), ProfileFiles::kValidationTimedOut,
       true},
  };
  for (const Case& c : cases) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", earlier file" : ", no earlier file"));
      // Id 1 has a file and id 2 never gets one. Both ids are reused by every case, so a file
      // wrongly written for id 2 would also show in the later cases.
      const Profile p = subscription(earlier ? 1 : 2);
      if (earlier) writeOld(p);
      const QByteArray before = readAll(ProfileFiles::file(p));
      validator.answer = c.answer;
      validator.seen.clear();
      try {
        // A null pointer means the save went through; it is not rethrown, and control falls to
        // ADD_FAILURE.
        if (auto failure = failureOf(files.saveFile(p, c.body))) std::rethrow_exception(failure);
        ADD_FAILURE() << "saved";
      } catch (const ProfileSaveError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ(validator.seen.size(), c.validated ? 1 : 0);
      // Needed beside the byte comparison, which alone would accept an empty file where none
      // existed.
      EXPECT_EQ(ProfileFiles::fileExists(p), earlier);
      EXPECT_EQ(readAll(ProfileFiles::file(p)), before);
      if (earlier) {
        EXPECT_EQ(readStoredFile(ProfileFiles::file(p)), kYaml);
      }
    }
  }
}

TEST_F(ProfileFilesTest, AFailedSaveReadsAsTheCataloguesTextOrTheEnginesWordsAndLogsItsDiagnostic) {
  // Has to come before the table, whose expected texts are read from the catalogue while it is
  // built.
  AppLocalizations::load(u"en");
  struct Case {
    const char* name;
    QByteArray body;
    ConfigValidation answer;
    QString shown;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"unreadable body", "<html>blocked</html>", ConfigValidation::ok(), l10n().configParseFailed(),
       ProfileFiles::kDecryptFailed},
      {"engine gives no answer", kNewYaml.toUtf8(), ConfigValidation::noResult(), l10n().configValidationTimedOut(),
       ProfileFiles::kValidationTimedOut},
      {"engine rejects it", kNewYaml.toUtf8(), ConfigValidation::failed("yaml: line 3: bad indentation"),
       QStringLiteral("yaml: line 3: bad indentation"), "yaml: line 3: bad indentation"},
  };
  for (const Case& c : cases) {
    validator.answer = c.answer;
    const auto failure = failureOf(files.saveFile(subscription(), c.body));
    ASSERT_TRUE(failure) << c.name;
    // The fallback matches no expected text, so a failure that ends in it fails the case.
    EXPECT_EQ(failureText(failure, QStringLiteral("fallback")), c.shown) << c.name;
    EXPECT_EQ(failureLogText(failure), QString::fromUtf8(c.logged)) << c.name;
  }
}

TEST_F(ProfileFilesTest, PerUserFormUsesTheCachedUser) {
  // The uuid must be the one the key below is derived from.
  ASSERT_TRUE(runTask(secure.setString("cached_user_info", R"({"email": "a@b", "uuid": "u-1"})")));
  const QByteArray sn2 = ("SN2.1767229200." + encryptConfigGcmWithKey(kNewYaml, configEncryptionKeyV2("u-1"))).toUtf8();
  const Profile p = subscription();
  runTask(files.saveFile(p, sn2));
  EXPECT_EQ(readStoredFile(ProfileFiles::file(p)), kNewYaml);
}

TEST_F(ProfileFilesTest, UpdateNamesTheProfileAndReadsTheTrafficHeader) {
  struct Case {
    const char* name;
    QString label;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString expectedLabel;
    SubscriptionInfo expectedInfo;
  };
  // The label is chosen in steps: the profile's own, trimmed ("  Work  " gives "Work" despite a
  // file name); if that is blank, the file name of the response; if there is none, the id, "42".
  // The two spellings of Content-Disposition require a header lookup that ignores case.
  const std::vector<Case> cases = {
      {"own label kept, trimmed",
       "  Work  ",
       {{"Content-Disposition", "attachment; filename=\"sub.yaml\""}},
       "Work",
       {}},
      {"file name of the response", "", {{"content-disposition", "attachment; filename=\"sub.yaml\""}}, "sub.yaml", {}},
      {"encoded file name",
       " ",
       {{"Content-Disposition", "attachment; filename*=UTF-8''%E4%B8%AD%E6%96%87"}},
       "中文",
       {}},
      {"no name anywhere: the id", "", {}, "42", {}},
      {"traffic header",
       "Mine",
       {{"Subscription-Userinfo", "upload=1; download=2; total=3; expire=4"}},
       "Mine",
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    downloader.calls.clear();
    downloader.response = FileResponse{kNewYaml.toUtf8(), c.headers};
    Profile p = subscription(42, c.label);
    // Old traffic numbers that must not survive: without the header the result is a default
    // SubscriptionInfo, not the nines.
    p.subscriptionInfo = SubscriptionInfo{9, 9, 9, 9};
    const Profile updated = runTask(files.update(p));
    // The user agent has to be ensured before the request is made.
    EXPECT_EQ(downloader.calls, (QStringList{"ensureSubscriptionUserAgent", "get " + p.url}));
    EXPECT_EQ(updated.label, c.expectedLabel);
    EXPECT_EQ(updated.subscriptionInfo, c.expectedInfo);
    EXPECT_EQ(updated.url, p.url);
    EXPECT_EQ(updated.autoUpdateDuration, p.autoUpdateDuration);
    EXPECT_TRUE(updated.lastUpdateDate.has_value());
    EXPECT_EQ(readStoredFile(ProfileFiles::file(p)), kNewYaml);
  }
}

TEST_F(ProfileFilesTest, FailedDownloadPassesItsMessageAndKeepsTheFile) {
  const Profile p = subscription();
  writeOld(p);
  const QByteArray before = readAll(ProfileFiles::file(p));
  downloader.failure = "Network exception, please check your connection and try again";
  try {
    if (auto failure = failureOf(files.update(p))) std::rethrow_exception(failure);
    ADD_FAILURE() << "updated";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Network exception, please check your connection and try again");
  }
  EXPECT_EQ(readAll(ProfileFiles::file(p)), before);

  // The fake would otherwise go on throwing and never reach the response without a body, which
  // must fail as a ProfileSaveError.
  downloader.failure.reset();
  downloader.response = FileResponse{std::nullopt, {}};
  EXPECT_THROW(std::rethrow_exception(failureOf(files.update(p))), ProfileSaveError);
  EXPECT_EQ(readAll(ProfileFiles::file(p)), before);
}

TEST_F(ProfileFilesTest, MissingFileOfASubscriptionIsDownloadedAgain) {
  struct Case {
    const char* name;
    bool fileExists;
    QString url;
    bool downloads;
  };
  const std::vector<Case> cases = {
      {"missing file, subscription", false, "https://sub.example/x", true},
      {"file present", true, "https://sub.example/x", false},
      {"local profile without a file", false, "", false},
  };
  downloader.response = FileResponse{kNewYaml.toUtf8(), {}};
  qint64 id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own id (101, 102, 103), so the file downloaded in the first can't count
    // as present in the next.
    Profile p = Profile::normal(++id, c.url);
    if (c.fileExists) writeOld(p);
    downloader.calls.clear();
    const auto result = runTask(files.checkAndUpdateAndCopy(p));
    // A value comes back only when a download took place; a present file or an empty URL gives
    // none and leaves the downloader uncalled.
    EXPECT_EQ(result.has_value(), c.downloads);
    EXPECT_EQ(!downloader.calls.isEmpty(), c.downloads);
    EXPECT_EQ(ProfileFiles::fileExists(p), c.fileExists || c.downloads);
  }
}

}  // namespace
}  // namespace qor
