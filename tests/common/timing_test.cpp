// The shared debouncer and throttler and the throttled log, on the virtual clock.

#include <gtest/gtest.h>

#include "qstring_printer.h"

#include "base/clock.h"
#include "common/debouncer.h"
#include "common/print.h"

namespace qor {
namespace {

// Checks when delayed work runs by moving a ScopedVirtualClock by hand, so a deadline can be
// tested one millisecond early and then exactly on time. Debouncer and Throttler keep their state
// per FunctionTag: a debounced call replaces the one pending for its tag, while a throttled call
// is refused as long as its tag's window is open. The log tests use the same clock to release
// queued lines window by window. debouncer(), throttler() and the printer and sink of CommonPrint
// are process-wide, so what a test installs there has to be removed again.
TEST(Debouncer, LastCallOfABurstRunsOneDurationAfterIt) {
  ScopedVirtualClock clock;
  Debouncer d;
  std::vector<int> runs;
  d.call(FunctionTag::savePreferences, [&] { runs.push_back(1); });
  clock->advance(500);
  d.call(FunctionTag::savePreferences, [&] { runs.push_back(2); });
  clock->advance(500);
  d.call(FunctionTag::savePreferences, [&] { runs.push_back(3); });
  // The third call comes at 1000 ms and gives no duration, which means 600 ms here, so it is due
  // at 1600 ms. Stopping at 1599 shows that the first two calls did not keep their own deadlines
  // of 600 and 1100 ms.
  clock->advance(599);
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(d.isPending(FunctionTag::savePreferences));
  clock->advance(1);
  EXPECT_EQ(runs, std::vector<int>{3});
  EXPECT_FALSE(d.isPending(FunctionTag::savePreferences));
  clock->advance(5000);
  EXPECT_EQ(runs, std::vector<int>{3});
}

TEST(Debouncer, TagsAreIndependentAndCancelDropsThePendingCall) {
  ScopedVirtualClock clock;
  Debouncer d;
  std::vector<QString> runs;
  d.call(
      FunctionTag::autoLaunch, [&] { runs.push_back("launch"); }, 100);
  d.call(
      FunctionTag::updateStatus, [&] { runs.push_back("status"); }, 300);
  d.call(FunctionTag::updateConfig, [&] { runs.push_back("config"); });
  d.cancel(FunctionTag::updateConfig);
  d.cancel(FunctionTag::checkIp);  // nothing pending: no effect
  clock->advance(100);
  EXPECT_EQ(runs, std::vector<QString>{"launch"});
  // Now at 1100 ms, well past the 600 ms at which the config call would have run had cancel not
  // dropped it.
  clock->advance(1000);
  EXPECT_EQ(runs, (std::vector<QString>{"launch", "status"}));
  EXPECT_EQ(clock->pendingTimers(), 0u);
}

TEST(Debouncer, ACallFromTheRunStartsANewRound) {
  ScopedVirtualClock clock;
  Debouncer d;
  int runs = 0;
  // The function captures itself by reference, so it needs a named std::function that outlives the
  // rounds. Runs fall at 50, 100 and 150 ms inside one advance of 200, so a timer started during
  // an advance must still fire in it.
  std::function<void()> again = [&] {
    if (++runs < 3) d.call(FunctionTag::updateGroups, again, 50);
  };
  d.call(FunctionTag::updateGroups, again, 50);
  clock->advance(200);
  EXPECT_EQ(runs, 3);
}

TEST(Throttler, DropsCallsWhileTheWindowIsOpen) {
  struct Case {
    bool fire;
    int runsAtStart;  // right after the first call
  };
  for (const auto& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.fire);
    ScopedVirtualClock clock;
    Throttler t;
    int first = 0, dropped = 0;
    // The result is true for a dropped call and false for an accepted one. With fire the function
    // runs as the window opens, otherwise as it closes.
    EXPECT_FALSE(t.call(
        FunctionTag::renderPause, [&] { ++first; }, 600, c.fire));
    EXPECT_EQ(first, c.runsAtStart);
    clock->advance(599);
    EXPECT_TRUE(t.call(
        FunctionTag::renderPause, [&] { ++dropped; }, 600, c.fire));
    EXPECT_EQ(first, c.runsAtStart);
    clock->advance(1);
    EXPECT_EQ(first, 1);  // without fire the run happens as the window closes
    EXPECT_FALSE(t.isOpen(FunctionTag::renderPause));
    EXPECT_FALSE(t.call(
        FunctionTag::renderPause, [&] { ++first; }, 600, c.fire));
    clock->advance(600);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(dropped, 0);
  }
}

TEST(Throttler, CancelForgetsTheWindowAndItsRun) {
  ScopedVirtualClock clock;
  Throttler t;
  int runs = 0;
  // The amounts 10, 1 and 100 show in the sum which calls ran: 101 means the first was forgotten
  // and the other two were not.
  EXPECT_FALSE(t.call(FunctionTag::renderPause, [&] { runs += 10; }));
  EXPECT_FALSE(t.call(FunctionTag::logs, [&] { runs += 1; }));  // another tag has its own window
  // Without a tag this cancels renderPause and leaves the logs window alone, whose run still adds
  // its 1.
  t.cancel();
  EXPECT_FALSE(t.call(
      FunctionTag::renderPause, [&] { runs += 100; }, 50));
  clock->advance(1000);
  EXPECT_EQ(runs, 101);
  t.cancel(FunctionTag::logs);  // nothing open: no effect
}

// Callers in different places reach one debouncer and one throttler: a later call
// anywhere replaces a pending one, and a window opened anywhere is open for all.
TEST(SharedInstances, OnePerProcess) {
  ScopedVirtualClock clock;
  std::vector<int> runs;
  auto callFromA = [&] {
    debouncer().call(
        FunctionTag::updateConfig, [&] { runs.push_back(1); }, 100);
  };
  auto callFromB = [&] {
    debouncer().call(
        FunctionTag::updateConfig, [&] { runs.push_back(2); }, 100);
  };
  // Both calls use the same tag, so B's replaces A's. With two separate instances both would have
  // run.
  callFromA();
  callFromB();
  clock->advance(100);
  EXPECT_EQ(runs, std::vector<int>{2});
  EXPECT_FALSE(throttler().call(
      FunctionTag::renderPause, [&] { runs.push_back(3); }, 100, true));
  EXPECT_TRUE(throttler().isOpen(FunctionTag::renderPause));
  EXPECT_TRUE(throttler().call(
      FunctionTag::renderPause, [&] { runs.push_back(4); }, 100, true));
  clock->advance(100);
  EXPECT_EQ(runs, (std::vector<int>{2, 3}));
  throttler().cancel();
}

// The printer lambda holds this object's address, so a capture must stay where it was built until
// its destructor has run.
struct PrintCapture {
  std::vector<QString> printed;
  std::vector<std::pair<LogLevel, QString>> sunk;
  PrintCapture() {
    CommonPrint::setPrinterForTests([this](const QString& line) { printed.push_back(line); });
  }
  ~PrintCapture() {
    // Empty functions replace the lambdas, which would otherwise refer to a destroyed capture when
    // a later test logs.
    CommonPrint::setPrinterForTests({});
    CommonPrint::setSink({});
  }
};

TEST(CommonPrint, PrefixesMasksAndHandsLinesToTheSink) {
  ScopedVirtualClock clock;
  PrintCapture capture;
  // A line logged before a sink is set is printed but not handed over later, hence three printed
  // lines and two sunk ones.
  CommonPrint::log("before the sink");
  CommonPrint::setSink([&](LogLevel level, const QString& line) { capture.sunk.emplace_back(level, line); });
  CommonPrint::log("fetch https://panel.example.com/api?token=abc from 203.0.113.5", LogLevel::warning);
  CommonPrint::log("password=hunter2");
  // Printer and sink get the same masked text. The address keeps its first group and its last
  // digit, while the URL is replaced whole, query included.
  const std::vector<QString> expected = {"[APP] before the sink", "[APP] fetch **** from 203.***.***.*5",
                                         "[APP] password=****"};
  EXPECT_EQ(capture.printed, expected);
  ASSERT_EQ(capture.sunk.size(), 2u);
  EXPECT_EQ(capture.sunk[0], std::make_pair(LogLevel::warning, expected[1]));
  EXPECT_EQ(capture.sunk[1], std::make_pair(LogLevel::info, expected[2]));
}

TEST(CommonPrint, PrintingIsThrottledButNothingIsDropped) {
  ScopedVirtualClock clock;
  PrintCapture capture;
  // At most 16 KiB of text is printed each second: with the prefix and a digit a
  // line has 1007 characters, so 16 lines fit in a window.
  const QString block(1000, u'x');
  const int perWindow = 16 * 1024 / 1007;
  // This gives 35 lines: 16 are printed at once, 16 more at 1000 ms and the last 3 at 2000 ms.
  const int total = perWindow * 2 + 3;
  for (int i = 0; i < total; ++i) CommonPrint::log(block + QString::number(i % 10));
  EXPECT_EQ(int(capture.printed.size()), perWindow);
  clock->advance(999);
  EXPECT_EQ(int(capture.printed.size()), perWindow);
  clock->advance(1);
  EXPECT_EQ(int(capture.printed.size()), perWindow * 2);
  clock->advance(1000);
  ASSERT_EQ(int(capture.printed.size()), total);
  // The trailing digit shows that queued lines come out in the order they were logged.
  for (int i = 0; i < total; ++i) EXPECT_TRUE(capture.printed[std::size_t(i)].endsWith(QString::number(i % 10)));
  EXPECT_EQ(clock->pendingTimers(), 0u);
}

}  // namespace
}  // namespace qor
