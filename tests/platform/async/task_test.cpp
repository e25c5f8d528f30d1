#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/async/async_support.h"
#include "platform/async/scheduler.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

Task<int> failAfter(Scheduler& s, Duration d) {
  co_await delay(s, d);
  throw std::runtime_error("backend unreachable");
}

TEST(Spawn, FailureOfATaskNobodyAwaitsReachesTheHandler) {
  FakeScheduler time;
  test::CapturedFailures failures;
  spawn(failAfter(time, 1s));
  EXPECT_TRUE(failures.messages.empty());
  time.advance(1s);
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_NE(failures.messages[0].find("task_test.cpp:"), std::string::npos);
  EXPECT_NE(failures.messages[0].find("backend unreachable"), std::string::npos);

  spawn(failAfter(time, 0s));  // a zero delay still waits for the next turn of the loop
  time.flush();
  EXPECT_EQ(failures.messages.size(), 2u);
}

TEST(SpawnFn, KeepsTheCapturesOfACoroutineLambdaAliveAcrossSuspensions) {
  FakeScheduler time;
  test::CapturedFailures failures;
  std::string seen;
  {
    std::string name = "garden " + std::to_string(42);
    spawnFn([&time, &seen, name]() -> Task<void> {
      co_await delay(time, 1s);
      seen = name;  // read after the suspension: the lambda must still be alive
    });
  }
  time.advance(1s);
  EXPECT_EQ(seen, "garden 42");

  spawnFn([]() -> Task<void> { throw std::logic_error("bad start"); });
  spawnFn([&time]() -> Task<int> { return failAfter(time, 0s); });
  time.flush();
  ASSERT_EQ(failures.messages.size(), 2u);
  EXPECT_NE(failures.messages[0].find("bad start"), std::string::npos);
  EXPECT_NE(failures.messages[1].find("backend unreachable"), std::string::npos);
}

TEST(UnhandledFailure, AThrowingHandlerDoesNotEscape) {
  auto previous = setUnhandledTaskErrorHandler([](std::exception_ptr, const std::string&) { throw 1; });
  EXPECT_NO_THROW(reportUnhandledTaskError(std::make_exception_ptr(std::runtime_error("x")), "here"));
  setUnhandledTaskErrorHandler(previous);
  EXPECT_EQ(describeException(std::make_exception_ptr(42)), "unknown error");
}

}  // namespace
