// A migration pass leaves nothing allocated once it has ended: every coroutine it
// started (the settings save beside the database restore, the version write) has
// finished and its frame is freed. The program runs under LeakSanitizer and asks it
// for a check after each pass; a frame that was never freed shows as a leak there.

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/migration_pass.h"

namespace qor {
namespace {

using test::Pass;
using test::runTask;

// LeakSanitizer stops the process's threads through ptrace to look at them; a sandbox
// that refuses ptrace makes every check die, so a child tries one first.
bool leakCheckerRuns() {
  const pid_t child = fork();
  if (child == 0) _exit(__lsan_do_recoverable_leak_check() >= 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(MigrationFrames, APassFreesEveryFrameItStarted) {
  struct Case {
    const char* name;
    Json map;
    qint64 version;  // stored before the pass
  };
  const Case cases[] = {
      {"older layout, restored and saved", test::olderMap(), 0},
      {"unreadable current map, cleared", Json::parse(R"({"appSettingProps": 7})"), Migration::kCurrentVersion},
  };
  if (!leakCheckerRuns()) GTEST_SKIP() << "LeakSanitizer cannot stop this process's threads here (ptrace refused)";
  ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks before any pass";
  for (const Case& c : cases) {
    {
      Pass pass;
      ASSERT_TRUE(runTask(pass.prefs.setInt(QStringLiteral("version"), c.version)));
      runTask(pass.migration.migrationIfNeeded(c.map, Migration::restoreStep(*pass.db.db, pass.prefs)));
      EXPECT_EQ(runTask(pass.prefs.getVersion()), Migration::kCurrentVersion) << c.name;
      runTask(pass.db.db->close());
    }
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << c.name << ": the report above names what was left";
  }
}

}  // namespace
}  // namespace qor
