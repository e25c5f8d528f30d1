#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/scheduler.h"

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

}  // namespace
