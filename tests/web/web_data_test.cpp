// Clearing the views' kept data while no view is open: the folders under the home
// go, links out of them are not followed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/app_path.h"
#include "web/web_profiles.h"

namespace qor::web {
namespace {

void writeFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

struct WebData : ::testing::Test {
  QTemporaryDir home;
  QTemporaryDir outside;
  void SetUp() override { AppPath::setHomeForTests(home.path()); }
  void TearDown() override { AppPath::setHomeForTests(std::nullopt); }
};

TEST_F(WebData, LiesInAFolderOfItsOwnUnderTheHome) {
  const WebDataPaths p = webDataPaths();
  EXPECT_EQ(p.root, home.path() + QStringLiteral("/web"));
  for (const QString& dir : {p.storage, p.cache, p.downloads, p.marker})
    EXPECT_TRUE(dir.startsWith(p.root + u'/')) << dir.toStdString();
}

TEST_F(WebData, ClearingWithNoViewOpenRemovesEverythingAtOnce) {
  const WebDataPaths p = webDataPaths();
  writeFile(p.storage + QStringLiteral("/Cookies"));
  writeFile(p.storage + QStringLiteral("/Local Storage/leveldb/000003.log"));
  writeFile(p.cache + QStringLiteral("/Cache_Data/data_0"));
  writeFile(outside.path() + QStringLiteral("/keep/file"));
  ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/keep"), p.storage + QStringLiteral("/linked")));
  writeFile(home.path() + QStringLiteral("/preferences.json"));

  EXPECT_TRUE(clearWebData());
  EXPECT_FALSE(QFileInfo::exists(p.storage));
  EXPECT_FALSE(QFileInfo::exists(p.cache));
  EXPECT_FALSE(QFileInfo::exists(p.marker)) << "nothing is left to clear";
  EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/keep/file"))) << "a link was followed";
  EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/preferences.json")));
}

TEST_F(WebData, AFolderReplacedByALinkOutIsRemovedAsALink) {
  const WebDataPaths p = webDataPaths();
  writeFile(outside.path() + QStringLiteral("/elsewhere/file"));
  QDir().mkpath(p.root);
  ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/elsewhere"), p.storage));
  EXPECT_TRUE(clearWebData());
  EXPECT_FALSE(QFileInfo(p.storage).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/elsewhere/file")));
}

TEST_F(WebData, ClearingWhenThereIsNothingIsDone) {
  EXPECT_TRUE(clearWebData());
  EXPECT_FALSE(QFileInfo::exists(webDataPaths().marker));
}

}  // namespace
}  // namespace qor::web
