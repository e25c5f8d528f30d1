#include <gtest/gtest.h>

#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

Task<int> slowValue(FakeScheduler& s, Duration after, int value) {
  co_await delay(s, after);
  co_return value;
}

Task<int> slowFailure(FakeScheduler& s, Duration after) {
  co_await delay(s, after);
  throw std::runtime_error("boom");
}

// Runs a task to completion on the fake scheduler and records how it settled.
struct Outcome {
  std::optional<int> value;
  std::string error;
  int settled = 0;
};

Task<void> record(Task<int> t, std::shared_ptr<Outcome> out) {
  try {
    out->value = co_await std::move(t);
  } catch (const std::exception& e) {
    out->error = e.what();
  }
  ++out->settled;
}

}  // namespace

TEST(TimeoutGuard, FailsAtTheTimeOutAndIgnoresTheLateValue) {
  FakeScheduler time;
  auto out = std::make_shared<Outcome>();
  bool operationFinished = false;
  auto op = [&]() -> Task<int> {
    co_await delay(time, 11s);
    operationFinished = true;
    co_return 7;
  };
  spawn(record(timeoutGuard<int>(op(), 10s, "plants.sync", {}, &time), out));
  time.advance(9s);
  EXPECT_EQ(out->settled, 0);
  time.advance(1s);
  EXPECT_EQ(out->settled, 1);
  EXPECT_NE(out->error.find("Operation \"plants.sync\" took longer than 10s"), std::string::npos);
  EXPECT_TRUE(isNetworkError(out->error));  // the time-out type is a network marker
  time.advance(5s);
  EXPECT_TRUE(operationFinished);  // the operation itself was not cancelled
  EXPECT_EQ(out->settled, 1);
  EXPECT_FALSE(out->value);
}

TEST(TimeoutGuard, OnTimeoutValueAndWholeSeconds) {
  FakeScheduler time;
  auto out = std::make_shared<Outcome>();
  spawn(record(timeoutGuardOr<int>(slowValue(time, 5s, 1), 1500ms, "rpc.x", -1, &time), out));
  time.advance(1500ms);
  EXPECT_EQ(out->value, -1);
  EXPECT_EQ(timeout_guard_detail::wholeSeconds(1500ms), 1);
  time.advance(10s);
  EXPECT_EQ(out->settled, 1);
}

TEST(TimeoutGuard, ValueOrFailureBeforeTheTimeOutWins) {
  FakeScheduler time;
  auto ok = std::make_shared<Outcome>();
  auto bad = std::make_shared<Outcome>();
  spawn(record(timeoutGuard<int>(slowValue(time, 2s, 42), 10s, "a", {}, &time), ok));
  spawn(record(timeoutGuard<int>(slowFailure(time, 2s), 10s, "b", {}, &time), bad));
  time.advance(2s);
  EXPECT_EQ(ok->value, 42);
  EXPECT_EQ(bad->error, "boom");
  EXPECT_EQ(time.pendingCount(), 0u);  // both timers were cancelled
}

TEST(TimeoutGuard, OnTimeoutFailurePropagates) {
  FakeScheduler time;
  auto out = std::make_shared<Outcome>();
  auto onTimeout = []() -> Task<int> { throw std::runtime_error("fallback failed"); co_return 0; };
  spawn(record(timeoutGuard<int>(slowValue(time, 5s, 1), 1s, "c", onTimeout, &time), out));
  time.advance(1s);
  EXPECT_EQ(out->error, "fallback failed");
}

TEST(TimeoutGuard, OnTimeoutValueThatOwnsMemory) {
  FakeScheduler time;
  std::optional<std::vector<std::string>> got;
  spawnFn([&]() -> Task<void> {
    co_await delay(time, std::chrono::milliseconds(0));
    Task<std::vector<std::string>> slow = [](FakeScheduler& s) -> Task<std::vector<std::string>> {
      co_await delay(s, 5s);
      co_return std::vector<std::string>{"late"};
    }(time);
    std::vector<std::string> fallback{"none", "at all"};
    got = co_await timeoutGuardOr<std::vector<std::string>>(std::move(slow), 1s, "rpc.list", std::move(fallback), &time);
  });
  time.advance(1s);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::string>{"none", "at all"}));
  time.advance(10s);
}

TEST(TimeoutGuard, OnceTheTimeIsUpOnTimeoutsAnswerWinsHoweverLongItTakes) {
  // The operation ends at 3 s, the time is up at 1 s, onTimeout answers at 6 s.
  struct Case {
    const char* what;
    bool operationFails;
    bool onTimeoutFails;
  };
  const Case cases[] = {
      {"late value", false, false},
      {"late failure", true, false},
      {"late value, failing onTimeout", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeScheduler time;
    auto out = std::make_shared<Outcome>();
    Task<int> op = c.operationFails ? slowFailure(time, 3s) : slowValue(time, 3s, 7);
    std::function<Task<int>()> onTimeout = [&time, fails = c.onTimeoutFails]() -> Task<int> {
      co_await delay(time, 5s);
      if (fails) throw std::runtime_error("fallback failed");
      co_return -1;
    };
    spawn(record(timeoutGuard<int>(std::move(op), 1s, "slow.fallback", onTimeout, &time), out));
    time.advance(3s);
    EXPECT_EQ(out->settled, 0);  // the operation's end decides nothing any more
    time.advance(3s);
    EXPECT_EQ(out->settled, 1);
    if (c.onTimeoutFails) {
      EXPECT_EQ(out->error, "fallback failed");
      EXPECT_FALSE(out->value);
    } else {
      EXPECT_EQ(out->value, -1);
      EXPECT_EQ(out->error, "");
    }
    time.advance(10s);
    EXPECT_EQ(out->settled, 1);
  }
}
