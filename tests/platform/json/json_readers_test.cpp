#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/json/json.h"

using namespace grv;

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;  // one past the largest 64-bit integer

TEST(LenientReaders, ReadIntGivesNothingForRealsOutsideTheIntegerRange) {
  struct Case {
    Json value;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Case> cases{
      {Json(3.7), 3},
      {Json(-3.7), -3},
      {Json(-kTwoTo63), std::numeric_limits<std::int64_t>::min()},
      {Json(9.2e18), 9200000000000000000},
      {Json(kTwoTo63), std::nullopt},
      {Json(1e19), std::nullopt},
      {Json(-1e19), std::nullopt},
      {Json(1e300), std::nullopt},
      {Json("12,9"), 12},
      {Json("1e30"), std::nullopt},
      {Json("-9.3e18"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readInt(c.value), c.expected) << toJsonText(c.value);
  EXPECT_EQ(readInt(Json{{"n", 1e19}}, "n"), std::nullopt);
}

}  // namespace
