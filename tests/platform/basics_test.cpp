// Checks of the small shared helpers that have no test folder of their own yet.
#include <gtest/gtest.h>

#include "platform/json/json.h"
#include "platform/time/date_time.h"

using namespace grv;

TEST(Basics, IsoDatesAndLenientNumbersRead) {
  EXPECT_EQ(DateTime::parse("2024-03-01T10:20:30.5Z")->toIso8601String(), "2024-03-01T10:20:30.500Z");
  EXPECT_EQ(readDouble(Json("1,5")), 1.5);
}
