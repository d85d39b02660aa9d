// Paths of the application home, atomic writes and the system facts.

#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "common/system.h"
#include "support/async_test.h"
#include "support/tiny_file_system.h"

namespace qor {
namespace {

// An unopenable file reads as the text "<missing>", not as empty bytes, so a check for empty
// content passes only when the file really exists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Each test gets its own temporary folder as the application home, and QTemporaryDir removes it
// with the fixture. The home path and the write hook are set through static functions and outlive
// a test, so TearDown has to reset both even when the test fails.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    AppPath::setHomeForTests(dir_.path());
  }
  void TearDown() override {
    AppPath::setHomeForTests(std::nullopt);
    FileExt::setWriteHookForTests({});
  }
  QString path(const QString& rel) const { return QDir(dir_.path()).filePath(rel); }
  // Hidden files are listed too, so a leftover temporary file shows up even if its name starts
  // with a dot. Folders are not listed.
  QStringList entries(const QString& rel) const {
    return QDir(path(rel)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir_;
};

TEST_F(FilesTest, PathsLieInTheHomeFolder) {
  EXPECT_EQ(test::runTask(AppPath::homeDirPath()), dir_.path());
  EXPECT_EQ(test::runTask(AppPath::databasePath()), path("database.sqlite"));
  EXPECT_EQ(AppPath::profilesPath(), path("profiles"));
  EXPECT_EQ(AppPath::getProfilePath("1712345678901"), path("profiles/1712345678901.yaml"));
  EXPECT_EQ(test::runTask(AppPath::getScriptPath("42")), path("scripts/42.js"));
  EXPECT_FALSE(QFileInfo::exists(path("profiles")));  // building a path creates nothing
  EXPECT_FALSE(QFileInfo::exists(path("database.sqlite")));
}

TEST_F(FilesTest, IdsThatCouldLeaveTheirFolderAreRefused) {
  // An id becomes part of a path, so separators, dots and the empty text are refused. The last
  // entry is one Chinese character as UTF-8 bytes, which shows that letters outside ASCII are
  // refused as well.
  for (const auto* bad : {"../config", "a/b", "", "a.b", "x\\y", "..", "\xe6\x9c\xba"}) {
    EXPECT_THROW(AppPath::getProfilePath(QString::fromUtf8(bad)), UnsafePathError) << bad;
    EXPECT_THROW(AppPath::scriptPath(QString::fromUtf8(bad)), UnsafePathError) << bad;
  }
  // 64 characters is the longest id accepted and 65 the first length refused.
  EXPECT_THROW(AppPath::getProfilePath(QString(65, u'a')), UnsafePathError);
  EXPECT_NO_THROW(AppPath::getProfilePath(QString(64, u'a')));
  EXPECT_NO_THROW(AppPath::getProfilePath("Ab_9-z"));
}

TEST_F(FilesTest, WriteCreatesFoldersAndReplacesTheWholeContent) {
  const QString target = path("profiles/deep/p.yaml");
  EXPECT_EQ(FileExt::safeWriteAsString(target, "a long first content"), target);
  // The second content is 12 bytes in UTF-8 and the first was 20, so a write that did not drop the
  // old content would leave a visible tail.
  EXPECT_EQ(FileExt::safeWriteAsString(target, "short 机场"), target);
  EXPECT_EQ(readAll(target), QString("short 机场").toUtf8());
  EXPECT_EQ(entries("profiles/deep"), QStringList{"p.yaml"});  // no temporary file left
}

TEST_F(FilesTest, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough) {
  QTemporaryDir outside;
  const QString theirs = QDir(outside.path()).filePath("theirs.txt");
  {
    QFile f(theirs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not ours");
  }
  const QString target = path("config.yaml");
  ASSERT_TRUE(QFile::link(theirs, target));
  FileExt::safeWriteBytes(target, "ours");
  // A write that followed the link would change the outside file and leave the link in place. The
  // link itself must give way to a regular file.
  EXPECT_EQ(readAll(theirs), QByteArray("not ours"));
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  EXPECT_EQ(readAll(target), QByteArray("ours"));
}

TEST_F(FilesTest, AnOwnerOnlyFileIsNeverReadableByOthers) {
  // With a permissive umask a plain write is readable by everyone; a private one is not,
  // whether it creates the file or replaces a readable one.
  const mode_t old = ::umask(0);
  const auto others =
      QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  const QString target = path("secret.json");
  FileExt::safeWriteBytes(target, "plain");
  // This shows that the open umask really takes effect. Without it the owner-only checks below
  // could pass just because the process mask was strict.
  const bool plainReadable = QFile::permissions(target) & QFileDevice::ReadOther;
  FileExt::safeWriteBytes(target, "token", FileAccess::ownerOnly);
  const auto replaced = QFile::permissions(target);
  FileExt::safeWriteBytes(path("fresh.json"), "token", FileAccess::ownerOnly);
  const auto created = QFile::permissions(path("fresh.json"));
  ::umask(old);
  // The permissions were collected first and are judged only now, after the process-wide umask is
  // back.
  EXPECT_TRUE(plainReadable);
  for (const auto perms : {replaced, created}) {
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & others);
  }
}

TEST_F(FilesTest, ThePreparedHomeAndEverythingMadeInItAreOwnerOnly) {
  // A home that an earlier version left readable by everyone, under a permissive umask.
  const mode_t old = ::umask(0);
  // The home is a subfolder because the test needs one that starts out readable by everyone, while
  // QTemporaryDir creates its own folder for the owner only.
  const QString home = path("home");
  ASSERT_TRUE(QDir().mkpath(home));
  ::chmod(home.toLocal8Bit().constData(), 0755);
  AppPath::setHomeForTests(home);
  // The result is only stored here. A failing ASSERT returns from the test at once and would leave
  // the umask at 0 for the tests that follow.
  const bool prepared = AppPath::prepareHome();
  QDir().mkpath(AppPath::profilesPath());
  FileExt::safeWriteBytes(AppPath::getProfilePath(QStringLiteral("1")), "proxies: []");
  // umask returns the mask it replaces, so this one call restores the old mask and also captures
  // the one in force after prepareHome. With 077 a new folder gets 0777 & ~077 = 0700 and a new
  // file 0666 & ~077 = 0600.
  const mode_t now = ::umask(old);
  ASSERT_TRUE(prepared);
  // A path that cannot be read counts as 0777, so a missing file or folder fails the comparisons
  // below.
  auto mode = [](const QString& p) {
    struct stat st {};
    return ::stat(p.toLocal8Bit().constData(), &st) == 0 ? st.st_mode & 0777 : 0777u;
  };
  EXPECT_EQ(mode(home), 0700u);
  EXPECT_EQ(mode(AppPath::profilesPath()), 0700u);
  EXPECT_EQ(mode(AppPath::getProfilePath(QStringLiteral("1"))), 0600u);
  EXPECT_EQ(now, mode_t(077));
}

TEST_F(FilesTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
  const QString target = path("config.yaml");
  FileExt::safeWriteAsString(target, "old content");
  const QByteArray big(512 * 1024, 'n');
  // The hook throws once 128 of the 512 KiB are reported as written, so the write breaks off in
  // the middle. Its exception must reach the caller with its type unchanged.
  FileExt::setWriteHookForTests([](qint64 written) {
    if (written >= 128 * 1024) throw std::runtime_error("disk full");
  });
  EXPECT_THROW(FileExt::safeWriteBytes(target, big), std::runtime_error);
  EXPECT_EQ(readAll(target), "old content");
  EXPECT_EQ(entries(""), QStringList{"config.yaml"});
  // The same write succeeds once the hook is gone, so the failure above came from the hook and
  // left nothing behind that blocks a retry.
  FileExt::setWriteHookForTests({});
  FileExt::safeWriteBytes(target, big);
  EXPECT_EQ(readAll(target), big);
}

// A full disk, for real: the failure comes at the write (a block larger than Qt's
// buffer goes straight to the file) or only at the flush (a small one sits in the
// buffer until then). Either way the old file stays byte for byte and no temporary
// file is left beside it.
TEST(FullDisk, AFailedWriteOrFlushLeavesTheOldFileByteForByte) {
  struct Case {
    const char* name;
    QByteArray next;
  };
  const Case cases[] = {
      {"fails at the flush", QByteArray(3000, 's')},
      {"fails at the write", QByteArray(256 * 1024, 'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TinyFileSystem disk(1024);
    // GTEST_SKIP returns from the whole test, so where the small disk cannot be mounted neither
    // case runs.
    if (!disk.mounted()) GTEST_SKIP() << disk.reason().toStdString();
    const QString target = disk.path("shared_preferences.json");
    const QByteArray good = R"({"auth_token":"enc1:kept","config":"{}"})";
    FileExt::safeWriteBytes(target, good, FileAccess::ownerOnly);
    // The disk is filled only after the good file is on it, otherwise that first write would
    // already fail.
    ASSERT_TRUE(disk.fill());
    EXPECT_THROW(FileExt::safeWriteBytes(target, c.next, FileAccess::ownerOnly), FileError);
    EXPECT_EQ(readAll(target), good);
    EXPECT_EQ(disk.entries(), QStringList{"shared_preferences.json"});
    disk.release();
    FileExt::safeWriteBytes(target, c.next);  // with room again the write goes through
    EXPECT_EQ(readAll(target), c.next);
  }
}

// Two different obstacles: a parent that is a file, so the folder cannot be created, and a target
// that is itself a folder, so no file can take its place.
TEST_F(FilesTest, FailuresReachTheCaller) {
  FileExt::safeWriteAsString(path("blocker"), "a file where a folder should be");
  EXPECT_THROW(FileExt::safeWriteAsString(path("blocker/inner.txt"), "x"), FileError);
  ASSERT_TRUE(QDir().mkpath(path("a-folder")));
  EXPECT_THROW(FileExt::safeWriteAsString(path("a-folder"), "x"), FileError);
}

TEST_F(FilesTest, CopyOverTheTargetOrCreateAnEmptySource) {
  const QString source = path("assets/geoip.dat");
  const QString target = path("out/geo/geoip.dat");
  // No source: the source appears empty and nothing is copied.
  FileExt::safeCopy(source, target);
  EXPECT_EQ(readAll(source), "");
  EXPECT_FALSE(QFileInfo::exists(target));

  FileExt::safeWriteAsString(source, "geo bytes");
  // The old target is longer than the 9 bytes copied over it, so any remainder of it would show.
  FileExt::safeWriteAsString(target, "stale and longer content");
  FileExt::safeCopy(source, target);
  EXPECT_EQ(readAll(target), "geo bytes");
  EXPECT_EQ(readAll(source), "geo bytes");
}

TEST_F(FilesTest, SafeDeleteIgnoresWhatIsNotThere) {
  const QString file = path("system_proxy_active.marker");
  FileExt::safeWriteAsString(file, "1");
  safeDelete(file);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_NO_THROW(safeDelete(file));
  EXPECT_NO_THROW(safeDelete(path("no/such/folder/file")));
}

// The version comes from the reader if that works, otherwise from the number after "Version" in
// the text. The Linux text has no such word and gives 0.
TEST(System, ReadsTheVersionOnceAndFallsBackToTheVersionText) {
  std::vector<QString> printed;
  CommonPrint::setPrinterForTests([&](const QString& line) { printed.push_back(line); });
  struct Case {
    bool readerFails;
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {false, "Version 9", 14},
      {true, "Version 13.6.1 (Build 22G120)", 13},
      {true, "Darwin Kernel Version 23.1.0", 23},
      {true, "Linux 6.1.0-18-amd64", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    printed.clear();
    // The version is kept in the object, so each case needs a fresh System.
    System s;
    int reads = 0;
    s.setSourcesForTests(
        [&] {
          ++reads;
          if (c.readerFails) throw std::runtime_error("no device info");
          return 14;
        },
        c.text);
    EXPECT_EQ(s.init(), c.expected);
    s.initPlatformKind();
    EXPECT_EQ(s.init(), c.expected);
    EXPECT_EQ(s.version(), c.expected);
    // One read in spite of two init calls and initPlatformKind. A failed read is not repeated
    // either, and its fallback line is printed once.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(printed.size(), c.readerFails ? 1u : 0u);
    if (c.readerFails) {
      EXPECT_EQ(printed[0], "[APP] system.init fallback: no device info");
    }
  }
  // The printer refers to the local list, so it must be removed before that list goes out of
  // scope.
  CommonPrint::setPrinterForTests({});
  EXPECT_EQ(system().platformKind(), currentPlatform());
}

}  // namespace
}  // namespace qor
