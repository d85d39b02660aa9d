/*
 * Checks the coroutine helpers, mostly on a virtual clock that the tests move by hand. A spawned
 * coroutine runs until it waits on a sleep or a Shared gate, and advancing the clock or resolving
 * the gate carries it on before the next check. Results land in locals captured by reference, so
 * those must outlive the coroutine. The SystemClockTest cases install no virtual clock and turn
 * the real event loop instead.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "base/async.h"
#include "support/async_test.h"

namespace qor::async {
namespace {

// Completes when the test resolves its gate.
QCoro::Task<int> gated(Shared<int> gate) { co_return co_await gate; }

// A QCoro task starts when it is called, not when it is awaited, so the sleep counts from the
// call.
QCoro::Task<int> after(std::int64_t ms, int value) {
  co_await sleep(ms);
  co_return value;
}

// The sleep makes the failure arrive 1 ms later, while the caller is already waiting, rather than
// during the call.
QCoro::Task<int> failing() {
  co_await sleep(1);
  throw std::runtime_error("boom");
}

class AsyncTest : public ::testing::Test {
 protected:
  ScopedVirtualClock clock;
};

TEST_F(AsyncTest, SleepWaitsForVirtualTime) {
  bool done = false;
  auto t = spawn([&]() -> QCoro::Task<> {
    co_await sleep(300000);
    done = true;
  });
  // One millisecond short of the sleep, to pin the exact moment it ends.
  clock->advance(299999);
  EXPECT_FALSE(done);
  clock->advance(1);
  EXPECT_TRUE(done);
}

TEST_F(AsyncTest, TimeLimitOf300SecondsResolvesWithoutWaiting) {
  QElapsedTimer real;
  real.start();
  Shared<int> never;
  // The outer optional stays empty until the coroutine finishes; an empty inner one means that the
  // limit passed without a value.
  std::optional<std::optional<int>> out;
  auto t = spawn([&]() -> QCoro::Task<> { out = co_await withTimeout(gated(never), 300000); });
  clock->advance(300000);
  ASSERT_TRUE(out.has_value());
  EXPECT_FALSE(out->has_value());
  EXPECT_LT(real.elapsed(), 1000);
  never.resolve(1);  // the late result is dropped
  EXPECT_FALSE(out->has_value());
}

TEST_F(AsyncTest, TimeLimitPassesAValueOrAFailureThatComesInTime) {
  std::optional<std::optional<int>> out;
  auto t = spawn([&]() -> QCoro::Task<> { out = co_await withTimeout(after(10, 5), 100); });
  clock->advance(10);
  ASSERT_TRUE(out && *out);
  EXPECT_EQ(**out, 5);
  // At 10 ms the limit would still have 90 ms to run, so a timer left behind would be counted
  // here.
  EXPECT_EQ(clock->pendingTimers(), 0u);  // the limit's timer was cancelled

  bool threw = false;
  auto t2 = spawn([&]() -> QCoro::Task<> {
    try {
      co_await withTimeout(failing(), 100);
    } catch (const std::runtime_error&) {
      threw = true;
    }
  });
  clock->advance(1);
  EXPECT_TRUE(threw);
}

TEST_F(AsyncTest, FirstWhereTakesTheFirstAcceptedAndSkipsFailures) {
  std::optional<std::optional<int>> out;
  std::vector<QCoro::Task<int>> tasks;
  tasks.push_back(failing());
  tasks.push_back(after(30, 3));
  tasks.push_back(after(20, -1));  // rejected by the predicate
  tasks.push_back(after(40, 4));
  auto t = spawn([&]() -> QCoro::Task<> { out = co_await firstWhere(std::move(tasks), [](int v) { return v > 0; }); });
  // By 25 ms the first task has thrown (1 ms) and the third has given -1 (20 ms); neither may
  // settle the result. The 3 comes at 30 ms, before the 4 at 40 ms.
  clock->advance(25);
  EXPECT_FALSE(out.has_value());
  clock->advance(5);
  ASSERT_TRUE(out && *out);
  EXPECT_EQ(**out, 3);

  std::optional<std::optional<int>> none;
  std::vector<QCoro::Task<int>> bad;
  bad.push_back(failing());
  bad.push_back(after(5, -2));
  auto t2 = spawn([&]() -> QCoro::Task<> { none = co_await firstWhere(std::move(bad), [](int v) { return v > 0; }); });
  clock->advance(10);
  // With no task left that could be accepted, the wait must end with an empty inner value instead
  // of hanging.
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
}

TEST_F(AsyncTest, SingleFlightJoinsTheRunInFlight) {
  SingleFlight<int> flight;
  int starts = 0;
  Shared<int> gate;
  // Counts how often a run is really started: two callers with one start means that the second
  // joined the first.
  auto factory = [&]() {
    ++starts;
    return gated(gate);
  };
  std::vector<int> results;
  auto a = spawn([&]() -> QCoro::Task<> { results.push_back(co_await flight.run(factory)); });
  auto b = spawn([&]() -> QCoro::Task<> { results.push_back(co_await flight.run(factory)); });
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(flight.inFlight());
  gate.resolve(9);
  EXPECT_EQ(results, (std::vector<int>{9, 9}));
  // After it settles, a new call starts a new run.
  Shared<int> gate2;
  auto c = spawn([&]() -> QCoro::Task<> {
    results.push_back(co_await flight.run([&] {
      ++starts;
      return gated(gate2);
    }));
  });
  EXPECT_EQ(starts, 2);
  gate2.resolve(1);
  EXPECT_EQ(results.back(), 1);
}

TEST_F(AsyncTest, SerialSchedulerRunsOneAtATimeInOrder) {
  SerialScheduler serial;
  std::vector<std::string> log;
  // The "-" entry is logged before the throw, so a failing job leaves a full pair and any overlap
  // shows in the log's order.
  auto job = [&](std::string name, std::int64_t ms, bool fail) {
    return [&, name, ms, fail]() -> QCoro::Task<int> {
      log.push_back(name + "+");
      co_await sleep(ms);
      log.push_back(name + "-");
      if (fail) throw std::runtime_error(name);
      co_return int(ms);
    };
  };
  bool secondFailed = false;
  auto a = spawn([&]() -> QCoro::Task<> { co_await serial.run(job("a", 50, false)); });
  auto b = spawn([&]() -> QCoro::Task<> {
    try {
      co_await serial.run(job("b", 10, true));
    } catch (const std::runtime_error&) {
      secondFailed = true;
    }
  });
  int third = 0;
  auto c = spawn([&]() -> QCoro::Task<> { third = co_await serial.run(job("c", 5, false)); });
  // The running job counts as queued too: a has started, b and c wait.
  EXPECT_EQ(serial.queued(), 3);
  // One after another the jobs need 50 + 10 + 5 = 65 ms. Run together, c would have ended first,
  // at 5 ms.
  clock->advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b-", "c+", "c-"}));
  EXPECT_TRUE(secondFailed);
  EXPECT_EQ(third, 5);
  EXPECT_EQ(serial.queued(), 0);
}

TEST_F(AsyncTest, ClockTimerRepeatsUntilStopped) {
  ClockTimer timer;
  int ticks = 0;
  // Stops the timer from inside its own callback. Ten ticks would fit into the 10000 ms, so a
  // count of 3 shows that the stop held.
  timer.start(1000, [&] {
    if (++ticks == 3) timer.stop();
  });
  clock->advance(10000);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.isActive());
}

TEST(SystemClockTest, RealTimersFireOnTheEventLoop) {
  bool fired = false;
  const auto id = clock().schedule(5, [&] { fired = true; });
  (void)id;
  EXPECT_TRUE(qor::test::spinUntil([&] { return fired; }, 2000));
  // Starts true and is cleared only by the callback, so it stays true if the timer never fires.
  // The 30 ms wait below gives the 5 ms timer ample time to do so.
  bool cancelled = true;
  const auto id2 = clock().schedule(5, [&] { cancelled = false; });
  clock().cancel(id2);
  QElapsedTimer t;
  t.start();
  qor::test::spinUntil([&] { return t.elapsed() > 30; });
  EXPECT_TRUE(cancelled);
}

// What a callback holds goes as soon as it has run or was cancelled, while the
// program turns the event loop by hand as tests do; a callback that schedules again
// from inside its own run is run too.
TEST(SystemClockTest, ACallbackIsDroppedOnceItRanOrWasCancelled) {
  struct Case {
    const char* name;
    bool cancel;
    bool again;
  };
  for (const Case& c :
       {Case{"ran", false, false}, Case{"cancelled", true, false}, Case{"ran and scheduled again", false, true}}) {
    auto held = std::make_shared<int>(0);
    bool ran = false;
    bool ranAgain = false;
    // The callback's copy of held raises the use count to 2, and the count returns to 1 only when
    // the callback is destroyed. The inner callback does not capture held, so the count tells of
    // the outer one alone.
    const TimerId id = clock().schedule(1, [held, &ran, &ranAgain, again = c.again] {
      ran = true;
      if (again) clock().schedule(1, [&ranAgain] { ranAgain = true; });
    });
    if (c.cancel) {
      clock().cancel(id);
    } else {
      ASSERT_TRUE(qor::test::spinUntil([&] { return ran; }, 2000)) << c.name;
    }
    if (c.again) {
      EXPECT_TRUE(qor::test::spinUntil([&] { return ranAgain; }, 2000)) << c.name;
    }
    EXPECT_EQ(held.use_count(), 1) << c.name << ": the callback is still held";
    EXPECT_EQ(ran, !c.cancel) << c.name;
  }
}

}  // namespace
}  // namespace qor::async
