#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/async_mutex.h"
#include "platform/async/scheduler.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

TEST(AsyncMutex, WaitersGetTheLockInTheOrderTheyAsked) {
  FakeScheduler time;
  AsyncMutex mutex;
  std::vector<std::string> log;
  auto worker = [&](std::string name, Duration hold) {
    spawnFn([&, name, hold]() -> Task<void> {
      log.push_back(name + " asks");
      auto guard = co_await mutex.lock();
      log.push_back(name + " in");
      co_await delay(time, hold);
      log.push_back(name + " out");
    });
  };
  worker("a", 30ms);
  worker("b", 10ms);
  worker("c", 0ms);
  EXPECT_TRUE(mutex.isLocked());
  EXPECT_EQ(mutex.waiterCount(), 2u);
  EXPECT_FALSE(mutex.tryLock());
  time.advance(1s);
  EXPECT_EQ(log, (std::vector<std::string>{"a asks", "a in", "b asks", "c asks", "a out", "b in", "b out", "c in",
                                           "c out"}));
  EXPECT_FALSE(mutex.isLocked());
  auto g = mutex.tryLock();
  ASSERT_TRUE(g);
  EXPECT_TRUE(mutex.isLocked());
  g->unlock();
  EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, TheHolderLockingAgainWaitsBehindTheOthers) {
  AsyncMutex mutex;
  std::vector<std::string> log;
  AsyncMutex::Guard released;  // where the holder parks its first guard
  spawnFn([&]() -> Task<void> {
    auto first = co_await mutex.lock();
    released = std::move(first);
    log.emplace_back("holder locks again");
    auto second = co_await mutex.lock();  // not reentrant: waits like anyone else
    log.emplace_back("holder in again");
  });
  spawnFn([&]() -> Task<void> {
    auto g = co_await mutex.lock();
    log.emplace_back("other in");
  });
  EXPECT_EQ(log, std::vector<std::string>{"holder locks again"});
  EXPECT_EQ(mutex.waiterCount(), 2u);
  released.unlock();  // the first guard goes: the lock passes on in order
  EXPECT_EQ(log, (std::vector<std::string>{"holder locks again", "holder in again", "other in"}));
  EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, ManyShortCriticalSectionsHandOverWithoutDeepRecursion) {
  AsyncMutex mutex;
  auto first = mutex.tryLock();
  int done = 0;
  std::vector<int> order;
  for (int i = 0; i < 100000; ++i) {
    spawnFn([&, i]() -> Task<void> {
      auto g = co_await mutex.lock();
      order.push_back(i);
      ++done;
    });
  }
  first->unlock();
  EXPECT_EQ(done, 100000);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_FALSE(mutex.isLocked());
}

}  // namespace
