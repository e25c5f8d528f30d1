#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

#include "platform/async/background_executor.h"

using namespace grv;

namespace {

TEST(BackgroundExecutor, RunsOffTheLoopAndHandsTheValueBackOnTheLoop) {
  BackgroundExecutor executor;
  QThread* loop = QThread::currentThread();
  QThread* worker = nullptr;
  auto task = [&]() -> Task<std::pair<int, QThread*>> {
    // Named first: g++ 12 destroys a capturing lambda written inside a co_await expression twice.
    auto work = [&worker, owned = std::make_unique<int>(21)] {
      worker = QThread::currentThread();
      return *owned * 2;
    };
    auto value = co_await executor.run(std::move(work));
    co_return std::pair{value, QThread::currentThread()};
  };
  auto [value, resumedOn] = QCoro::waitFor(task());
  EXPECT_EQ(value, 42);
  EXPECT_EQ(resumedOn, loop);
  EXPECT_NE(worker, loop);
}

TEST(BackgroundExecutor, AFailureComesBackAsTheSameExceptionOnTheLoop) {
  BackgroundExecutor executor;
  auto task = [&]() -> Task<std::string> {
    try {
      co_await executor.run([]() -> int { throw std::out_of_range("tile outside the raster"); });
    } catch (const std::out_of_range& e) {
      co_return std::string(e.what());
    }
    co_return "no failure";
  };
  EXPECT_EQ(QCoro::waitFor(task()), "tile outside the raster");
  bool ran = false;
  QCoro::waitFor(executor.run([&ran] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(LatestOnly, ResultsOlderThanTheNewestRequestAreDropped) {
  LatestOnly latest;
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::optional<int> older = 0, newer;
  bool olderBack = false, newerBack = false;
  auto call = [&](int value, std::optional<int>& out, bool& back, bool wait) -> Task<void> {
    auto work = [value, wait, gate] {
      if (wait) gate.wait();
      return value;
    };
    out = co_await latest.run(std::move(work));
    back = true;
  };
  auto first = call(1, older, olderBack, true);   // running, blocked on the gate
  auto second = call(2, newer, newerBack, false);  // newer: its value counts
  QCoro::waitFor(second);
  release.set_value();
  QCoro::waitFor(first);
  EXPECT_TRUE(olderBack);
  EXPECT_EQ(older, std::nullopt);  // superseded
  EXPECT_EQ(newer, 2);

  // A failure of an outdated request is dropped too; the newest one's failure is thrown.
  std::promise<void> release2;
  auto gate2 = release2.get_future().share();
  // Named lambdas: a coroutine lambda must outlive its coroutine.
  auto runOld = [&]() -> Task<std::optional<int>> {
    auto work = [gate2]() -> int {
      gate2.wait();
      throw std::runtime_error("old failed");
    };
    co_return co_await latest.run(std::move(work));
  };
  auto runNew = [&]() -> Task<std::string> {
    try {
      co_await latest.run([]() -> int { throw std::runtime_error("new failed"); });
    } catch (const std::exception& e) {
      co_return e.what();
    }
    co_return "";
  };
  auto failingOld = runOld();
  auto failingNew = runNew();
  release2.set_value();
  EXPECT_EQ(QCoro::waitFor(failingOld), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(failingNew), "new failed");

  // cancel() outdates what is in flight.
  auto cancelled = latest.run([] { return 3; });
  latest.cancel();
  EXPECT_EQ(QCoro::waitFor(cancelled), std::nullopt);
}

TEST(LatestOnly, DestroyedWithItsOwnerItOutdatesWhatIsInFlight) {
  QThreadPool pool;
  pool.setMaxThreadCount(1);
  BackgroundExecutor executor(&pool);
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::promise<void> running;
  auto started = running.get_future();
  std::atomic<bool> queuedRan = false;
  auto latest = std::make_unique<LatestOnly>(executor);
  auto inFlight = latest->run([gate, &running] {
    running.set_value();
    gate.wait();
    return 1;
  });
  started.wait();  // the only worker runs it
  auto other = std::make_unique<LatestOnly>(executor);
  auto queued = other->run([&queuedRan] {
    queuedRan = true;
    return 2;
  });
  latest.reset();  // the owners go while their requests are out
  other.reset();
  release.set_value();
  EXPECT_EQ(QCoro::waitFor(inFlight), std::nullopt);  // its caller never sees a value
  EXPECT_EQ(QCoro::waitFor(queued), std::nullopt);
  pool.waitForDone();
  EXPECT_FALSE(queuedRan);  // outdated before a worker picked it up
}

}  // namespace
