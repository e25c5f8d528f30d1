#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/async_support.h"
#include "platform/async/scheduler.h"
#include "platform/async/stall_watchdog.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

struct FakeTime : ::testing::Test {
  FakeScheduler time;
  std::vector<std::string> log;
  std::int64_t at() const { return (time.now() - DateTime::utc(2024, 1, 1)).count() / 1000; }  // ms since start
  auto record(std::string name) {
    return [this, name] { log.push_back(name + "@" + std::to_string(at())); };
  }
};

TEST_F(FakeTime, FiresInDueOrderThenScheduleOrderWithNowAtDueTime) {
  time.after(30ms, record("c"));
  time.after(10ms, record("a"));
  time.after(10ms, record("b"));
  time.after(0ms, record("zero"));
  time.after(-5ms, record("negative"));
  time.advance(9ms);
  EXPECT_EQ(log, (std::vector<std::string>{"zero@0", "negative@0"}));
  EXPECT_EQ(at(), 9);
  time.advance(100ms);
  EXPECT_EQ(log, (std::vector<std::string>{"zero@0", "negative@0", "a@10", "b@10", "c@30"}));
  EXPECT_EQ(at(), 109);
  EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(FakeTime, TimersScheduledWhileAdvancingFireWhenDueWithinTheSpan) {
  time.after(10ms, [this] {
    log.push_back("outer@" + std::to_string(at()));
    time.after(0ms, record("same-time"));
    time.after(5ms, record("inner"));
    time.after(50ms, record("beyond"));
  });
  time.after(10ms, record("sibling"));
  time.advance(20ms);
  EXPECT_EQ(log, (std::vector<std::string>{"outer@10", "sibling@10", "same-time@10", "inner@15"}));
  EXPECT_EQ(time.pendingCount(), 1u);
  EXPECT_EQ(time.runAll(), 40ms);
  EXPECT_EQ(log.back(), "beyond@60");
}

TEST_F(FakeTime, CancelledTimersDoNotFireAlsoWhenCancelledFromACallback) {
  TimerHandle later = time.after(20ms, record("later"));
  TimerHandle self;
  self = time.after(10ms, [&] {
    log.push_back("first");
    later.cancel();
    self.cancel();  // its own handle: already fired, nothing to do
    EXPECT_FALSE(self.isActive());
  });
  TimerHandle dropped = time.after(5ms, record("dropped"));
  dropped.cancel();
  dropped.cancel();
  EXPECT_FALSE(dropped.isActive());
  EXPECT_TRUE(later.isActive());
  EXPECT_EQ(time.pendingCount(), 2u);
  time.advance(1s);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_FALSE(later.isActive());
  EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(FakeTime, ManyCancelledTimersAreDroppedAndTheRestStillFire) {
  std::vector<TimerHandle> handles;
  for (int i = 0; i < 5000; ++i) handles.push_back(time.after(std::chrono::milliseconds(i + 1), record("t")));
  for (int i = 0; i < 5000; ++i)
    if (i % 100 != 0) handles[i].cancel();
  EXPECT_EQ(time.pendingCount(), 50u);
  time.advance(10s);
  EXPECT_EQ(log.size(), 50u);
  EXPECT_EQ(log.front(), "t@1");
  EXPECT_EQ(log.back(), "t@4901");
}

TEST_F(FakeTime, EveryTicksOnItsRhythmUntilCancelledEvenFromItsOwnTick) {
  int ticks = 0;
  TimerHandle h;
  h = time.every(100ms, [&] {
    log.push_back(std::to_string(at()));
    if (++ticks == 3) h.cancel();
  });
  time.advance(99ms);
  EXPECT_TRUE(log.empty());
  time.advance(1s);
  EXPECT_EQ(log, (std::vector<std::string>{"100", "200", "300"}));
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(time.pendingCount(), 0u);
  EXPECT_THROW(time.every(0ms, [] {}), std::invalid_argument);
}

TEST_F(FakeTime, EveryCancelledFromOutsideStops) {
  int ticks = 0;
  TimerHandle h = time.every(1s, [&] { ++ticks; });
  time.advance(2500ms);
  h.cancel();
  time.advance(10s);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(time.runAll(), 0ms);
}

TEST_F(FakeTime, AdvanceFromInsideATimerNeverMovesTimeBack) {
  time.after(10ms, [this] {
    time.advance(1h);  // a callback that lets a long wait pass
    log.push_back("inner done@" + std::to_string(at()));
  });
  time.after(20ms, record("due in the inner span"));
  time.after(2h, record("beyond"));
  time.advance(1min);
  EXPECT_EQ(log, (std::vector<std::string>{"due in the inner span@20", "inner done@3600010"}));
  EXPECT_EQ(at(), 3600010);  // not back to the outer target, one minute
  time.advance(2h);
  EXPECT_EQ(log.back(), "beyond@7200000");
}

TEST_F(FakeTime, TheLongestDurationsSaturateInsteadOfWrappingIntoThePast) {
  TimerHandle never = time.after(Duration::max(), record("max"));
  time.after(1ms, record("soon"));
  time.advance(24h * 365 * 100);
  EXPECT_EQ(log, std::vector<std::string>{"soon@1"});
  EXPECT_TRUE(never.isActive());
  EXPECT_EQ(time.runAll(), 0us);  // nothing due within the next year
  EXPECT_TRUE(never.isActive());
  const DateTime before = time.now();
  time.advance(Duration::max());  // held at the end of time: the last timer fires, time stays ahead
  EXPECT_GE(time.now(), before);
  EXPECT_EQ(log.back(), "max@" + std::to_string(at()));
  EXPECT_FALSE(never.isActive());
}

TEST(FakeSchedulerInstall, IsTheDefaultSchedulerAndClockUntilDestroyed) {
  Scheduler* before = &scheduler();
  {
    FakeScheduler time(DateTime::utc(2030, 5, 6, 7, 8, 9));
    time.install();
    EXPECT_EQ(&scheduler(), &time);
    EXPECT_EQ(DateTime::now().toUtc(), DateTime::utc(2030, 5, 6, 7, 8, 9));
    time.advance(1h);
    EXPECT_EQ(grv::clock().now().toUtc(), DateTime::utc(2030, 5, 6, 8, 8, 9));
  }
  EXPECT_EQ(&scheduler(), before);
}

// A chain of coroutines pausing on the fake scheduler moves only when time is advanced.
Task<int> step(Scheduler& s, int value, Duration pause) {
  co_await delay(s, pause);
  co_return value * 2;
}

Task<void> chain(Scheduler& s, std::vector<int>& out) {
  out.push_back(co_await step(s, 1, 1s));
  out.push_back(co_await step(s, 2, 2s));
  co_await delay(s, 0s);
  out.push_back(co_await step(s, 3, 0s));
}

TEST_F(FakeTime, CoroutineChainWithDelaysFollowsVirtualTime) {
  std::vector<int> out;
  spawn(chain(time, out));
  EXPECT_TRUE(out.empty());
  time.advance(999ms);
  EXPECT_TRUE(out.empty());
  time.advance(1ms);
  EXPECT_EQ(out, std::vector<int>{2});
  time.advance(1999ms);
  EXPECT_EQ(out, std::vector<int>{2});
  time.advance(1ms);
  EXPECT_EQ(out, (std::vector<int>{2, 4, 6}));  // the zero delays run within the same advance
}

// ---- QtScheduler: real time on the Qt loop ----

// Runs the loop until pred() holds or `limit` has passed; gives pred().
bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!pred() && clock.elapsed() < limit.count()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return pred();
}

TEST(QtScheduler, FiresOnTheLoopNotBeforeItsTimeInOrderAndReportsFailures) {
  QtScheduler qt;
  test::CapturedFailures failures;
  std::vector<std::string> log;
  QElapsedTimer clock;
  clock.start();
  qint64 firedAfter = -1;
  qt.after(40ms, [&] {
    firedAfter = clock.elapsed();
    log.push_back("40ms");
  });
  TimerHandle cancelled = qt.after(10ms, [&] { log.push_back("cancelled"); });
  qt.post([&] { log.push_back("post 1"); });
  qt.post([&] { log.push_back("post 2"); });
  qt.post([] { throw std::runtime_error("callback failed"); });
  cancelled.cancel();
  EXPECT_TRUE(log.empty());  // nothing runs inside after()
  ASSERT_TRUE(runLoopUntil([&] { return log.size() == 3; }, 5s));
  EXPECT_EQ(log, (std::vector<std::string>{"post 1", "post 2", "40ms"}));
  EXPECT_GE(firedAfter, 40);
  EXPECT_FALSE(cancelled.isActive());
  EXPECT_EQ(failures.messages, std::vector<std::string>{"timer callback: callback failed"});
}

TEST(QtScheduler, DurationsBeyondOneQtTimerAreChainedNeverNarrowed) {
  {
    QtScheduler qt(20ms);  // a short longest step, to see the chain in real time
    QElapsedTimer clock;
    clock.start();
    qint64 firedAfter = -1;
    TimerHandle h = qt.after(70ms, [&] { firedAfter = clock.elapsed(); });
    ASSERT_TRUE(runLoopUntil([&] { return firedAfter >= 0; }, 5s));
    EXPECT_GE(firedAfter, 70);
    EXPECT_FALSE(h.isActive());

    bool fired = false;
    TimerHandle stopped = qt.after(120ms, [&] { fired = true; });
    runLoopUntil([] { return false; }, 30ms);  // within the chain
    stopped.cancel();
    runLoopUntil([] { return false; }, 120ms);
    EXPECT_FALSE(fired);
  }
  // 2^32 ms + 5 ms read as an int is 5 ms; Duration::max() must not wrap around either.
  QtScheduler qt;
  bool fired = false;
  std::vector<TimerHandle> handles{qt.after(std::chrono::milliseconds((std::int64_t{1} << 32) + 5), [&] { fired = true; }),
                                   qt.after(Duration::max(), [&] { fired = true; })};
  runLoopUntil([] { return false; }, 50ms);
  EXPECT_FALSE(fired);
  for (auto& h : handles) {
    EXPECT_TRUE(h.isActive());
    h.cancel();
  }
}

TEST(StallWatchdog, NotesTheLongestTimeTheLoopKeptItsTimersWaitingUntilReset) {
  QtScheduler qt;
  StallWatchdog watchdog(qt);
  bool blocked = false;
  qt.after(10ms, [&] {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60) {
    }  // the loop is busy for 60 ms
    blocked = true;
  });
  ASSERT_TRUE(runLoopUntil([&] { return blocked; }, 2000ms));
  bool settled = false;  // a few ticks after the busy spell
  qt.after(30ms, [&] { settled = true; });
  ASSERT_TRUE(runLoopUntil([&] { return settled; }, 2000ms));
  EXPECT_GE(watchdog.longestStall(), 45ms);
  EXPECT_LT(watchdog.longestStall(), 1000ms);

  watchdog.reset();
  EXPECT_EQ(watchdog.longestStall(), Duration::zero());
  EXPECT_THROW(StallWatchdog(qt, Duration::zero()), std::invalid_argument);
}

TEST(StallWatchdog, StopsItsTimerWhenDestroyed) {
  FakeScheduler time;
  {
    StallWatchdog watchdog(time, 5ms);
    time.advance(20ms);
    EXPECT_EQ(watchdog.longestStall(), Duration::zero()) << "virtual timers fire on time";
  }
  EXPECT_EQ(time.pendingCount(), 0u);
  time.advance(1s);
}

}  // namespace
