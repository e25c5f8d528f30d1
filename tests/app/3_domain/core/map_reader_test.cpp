#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/entities/design_contest.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/entities/leaderboard.h"
#include "app/3_domain/entities/user_rank.h"

namespace grv {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

TEST(MapReader, IntegerReadsFailOutsideThe64BitRange) {
  struct Case {
    Json value;
    std::optional<std::int64_t> expected;  // none: the read fails
  };
  const std::vector<Case> cases{
      {Json(-2.9), -2},
      {Json(-kTwoTo63), std::numeric_limits<std::int64_t>::min()},
      {Json(kTwoTo63), std::nullopt},
      {Json(1e19), std::nullopt},
      {Json(-1e300), std::nullopt},
      // whole numbers JSON text may carry beyond the signed range
      {Json(std::uint64_t{9223372036854775807u}), std::numeric_limits<std::int64_t>::max()},
      {Json(std::uint64_t{9223372036854775808u}), std::nullopt},
      {Json(std::numeric_limits<std::uint64_t>::max()), std::nullopt},
  };
  for (const auto& c : cases) {
    const Json map{{"n", c.value}};
    MapReader optional(map);
    EXPECT_EQ(optional.optIntTrunc("n"), c.expected) << toJsonText(c.value);
    EXPECT_EQ(optional.failed(), !c.expected) << toJsonText(c.value);
    MapReader plain(map);
    EXPECT_EQ(plain.intTrunc("n", 7), c.expected.value_or(7)) << toJsonText(c.value);
    EXPECT_EQ(plain.failed(), !c.expected) << toJsonText(c.value);
    if (c.value.is_number_integer()) {
      MapReader strict(map);
      EXPECT_EQ(strict.optInt("n"), c.expected) << toJsonText(c.value);
      EXPECT_EQ(strict.failed(), !c.expected) << toJsonText(c.value);
      EXPECT_EQ(MapReader::textFormOf(c.value), toJsonText(c.value)) << "the number itself, never wrapped";
    }
  }
}

TEST(MapReader, RecordsWithATooLargeRealFailTheRead) {
  EXPECT_FALSE(GameLeaderboardEntry::fromMap({{"user_id", "u"}, {"value", 1e19}}));
  EXPECT_FALSE(UserRankStatus::fromJson({{"rank_index", 1}, {"points", -1e30}}));
  EXPECT_FALSE(ContestMission::fromMap({{"type", "plants"}, {"bonus", kTwoTo63}}));
  // Lenient readers take such a number as absent.
  auto story = GardenStory::fromMap(
      {{"id", "s"}, {"user_id", "u"}, {"created_at", "2024-01-01T00:00:00Z"}, {"rank_index", 1e19}});
  ASSERT_TRUE(story);
  EXPECT_EQ(story->rankIndex, std::nullopt);
}

}  // namespace
}  // namespace grv
