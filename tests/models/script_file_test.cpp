/*
 * Saves a script under a temporary home folder and reads it back, running each asynchronous
 * ScriptExt call to its end before the next check.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/clock.h"
#include "common/app_path.h"
#include "models/script_file.h"
#include "support/async_test.h"

namespace qor {
namespace {

TEST(ScriptFile, SaveCreatesTheFolderAndFileThenContentReadsItBack) {
  QTemporaryDir home;
  AppPath::setHomeForTests(home.path());
  // The clock takes microseconds, so the saved script must report this value divided by 1000 in
  // milliseconds.
  ScopedVirtualClock clock(1735689600000000LL);
  const Script script{42, "mine", QDateTime::fromMSecsSinceEpoch(0)};

  EXPECT_EQ(test::runTask(ScriptExt::path(script)), QDir(home.path()).filePath("scripts/42.js"));
  EXPECT_FALSE(test::runTask(ScriptExt::content(script)).has_value());  // no file yet, nothing made
  EXPECT_FALSE(QDir(home.path()).exists("scripts"));

  const Script saved = test::runTask(ScriptExt::save(script, "const main = (c) => c;"));
  EXPECT_EQ(saved.id, 42);
  EXPECT_EQ(saved.label, "mine");
  EXPECT_EQ(saved.lastUpdateTime.toMSecsSinceEpoch(), 1735689600000LL);
  EXPECT_EQ(test::runTask(ScriptExt::content(saved)), std::optional<QString>("const main = (c) => c;"));
  // The override is process-wide, so it is cleared before the temporary folder disappears.
  AppPath::setHomeForTests(std::nullopt);
}

}  // namespace
}  // namespace qor
