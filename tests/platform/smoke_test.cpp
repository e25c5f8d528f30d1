#include <gtest/gtest.h>

#include "platform/async/stream.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

using namespace grv;

TEST(Smoke, FakeTimeAndStreams) {
  FakeScheduler time;
  StreamController<int> c(true);
  std::vector<int> got;
  auto sub = c.stream().map([](int v) { return v * 2; }).debounce(time, std::chrono::milliseconds(10)).listen([&](const int& v) { got.push_back(v); });
  c.add(1);
  c.add(2);
  time.advance(std::chrono::milliseconds(10));
  EXPECT_EQ(got, std::vector<int>{4});
  EXPECT_EQ(DateTime::parse("2024-03-01T10:20:30.5Z")->toIso8601String(), "2024-03-01T10:20:30.500Z");
  EXPECT_EQ(readDouble(Json("1,5")), 1.5);
}
