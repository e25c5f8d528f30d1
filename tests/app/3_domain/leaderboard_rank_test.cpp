#include <gtest/gtest.h>

#include "app/3_domain/entities/leaderboard.h"
#include "app/3_domain/entities/user_rank.h"
#include "platform/json/json.h"

namespace grv {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::seconds;

TEST(GameLeaderboard, ReadsAnyNumberButNotText) {
  auto b = GameLeaderboard::fromMap({{"total_plays", 12.9},
                                     {"players", 3},
                                     {"top_scores", Json::array({{{"user_id", 7}, {"value", 99}}, 5})},
                                     {"counting_since", "nope"}});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->totalPlays, 12);
  ASSERT_EQ(b->topScores.size(), 1u);
  EXPECT_EQ(b->topScores[0].userId, "7");
  EXPECT_FALSE(b->countingSince);
  EXPECT_FALSE(GameLeaderboard::fromMap({{"players", "12"}}));
  EXPECT_FALSE(GameLeaderboard::fromMap({{"top_scores", Json::array({{{"nickname", 5}}})}}));
  EXPECT_EQ(*GameLeaderboard::fromMap(Json::object()), GameLeaderboard::empty());
}

TEST(CompetitionBoard, EntriesAndRankIndexes) {
  auto b = CompetitionBoard::fromMap(
      {{"id", 4}, {"status", "active"},
       {"entries", Json::array({{{"user_id", "u1"}, {"score", 10}, {"rank_index", 3}},
                                {{"user_id", "u2"}, {"score", 8}},
                                {{"user_id", "u1"}, {"score", 5}, {"rank_index", 1.0}}})}});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->id, "4");
  ASSERT_EQ(b->entries.size(), 3u);
  EXPECT_EQ(b->entries[0].value, 10);
  EXPECT_EQ(b->rankIndexes.at("u1"), 1);
  EXPECT_FALSE(b->rankIndexes.contains("u2"));
  auto replaced = b->withEntries({});
  EXPECT_TRUE(replaced.entries.empty());
  EXPECT_EQ(replaced.rankIndexes, b->rankIndexes);
}

TEST(CompetitionBoard, RunningDaysLeftAndTitle) {
  const DateTime now = DateTime::utc(2025, 6, 1, 12);
  CompetitionBoard b;
  b.status = "active";
  EXPECT_TRUE(b.isRunning(now));
  EXPECT_EQ(b.daysLeft(now), 0);
  b.startsAt = now + hours(48);
  b.endsAt = now + microseconds(1);
  EXPECT_TRUE(b.isRunning(now));
  EXPECT_EQ(b.daysLeft(now), 1);
  b.endsAt = now + hours(24);
  EXPECT_EQ(b.daysLeft(now), 1);
  b.endsAt = now + hours(24) + seconds(1);
  EXPECT_EQ(b.daysLeft(now), 2);
  b.endsAt = now;
  EXPECT_EQ(b.daysLeft(now), 0);
  EXPECT_FALSE(b.isRunning(now));
  b.endsAt = now + hours(1);
  b.status = "finished";
  EXPECT_FALSE(b.isRunning(now));

  b.title = "Sommer";
  b.titleEn = "   ";
  EXPECT_EQ(b.localizedTitle("en"), "Sommer");
  b.titleEn = " Summer";
  EXPECT_EQ(b.localizedTitle("en"), " Summer");
  EXPECT_EQ(b.localizedTitle("de"), "Sommer");
}

TEST(PublicProfileGames, ReadsListsAndCountsUnlocked) {
  auto p = PublicProfileGames::fromMap(
      {{"played_games", 4.7},
       {"alltime_top10", Json::array({{{"game_type", "quiz"}, {"rank", 2}, {"best", 50}}})},
       {"week_top3", "x"},
       {"achievements", Json::array({{{"key", "first"}, {"completed_at", "2025-01-01T00:00:00Z"}},
                                     {{"key", "second"}, {"completed_at", "never"}}, 3})}});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->playedGames, 4);
  EXPECT_EQ(p->allTimeTop10[0].gameType, "quiz");
  EXPECT_TRUE(p->weekTop3.empty());
  ASSERT_EQ(p->achievements.size(), 2u);
  EXPECT_EQ(p->achievements[0].tier, "bronze");
  EXPECT_EQ(p->unlockedAchievements(), 1);
  EXPECT_EQ(PublicProfileGames{}.unlockedAchievements(), 0);
  auto a = *PublicAchievement::fromMap({{"key", "k"}, {"title_key", "t1"}});
  auto b = *PublicAchievement::fromMap({{"key", "k"}, {"title_key", "t2"}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(GameStanding::fromMap(Json::object())->gameType, "null");
  EXPECT_FALSE(PublicProfileGames::fromMap({{"played_games", "4"}}));
}

Json status(Json extra) {
  Json m = {{"rank_index", 3},
            {"usage_minutes", 900},
            {"active_days", 8},
            {"points", 150},
            {"current", {{"min_hours", 10}, {"min_active_days", 5}, {"min_points", 100}}},
            {"next", {{"min_hours", 20}, {"min_active_days", 10}, {"min_points", 300}, {"rank_index", 4}, {"quibets", 50}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

TEST(UserRankStatus, MetricsAndLimitingMetric) {
  auto s = *UserRankStatus::fromJson(status(Json::object()));
  EXPECT_EQ(s.nextRankIndex, 4);
  EXPECT_EQ(s.nextReward, 50);
  auto m = s.metrics();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0], (RankMetricProgress{RankMetric::hours, 0.5, 900, 1200}));
  EXPECT_EQ(m[1], (RankMetricProgress{RankMetric::activeDays, 0.6, 8, 10}));
  EXPECT_EQ(m[2], (RankMetricProgress{RankMetric::points, 0.25, 150, 300}));
  EXPECT_EQ(s.limiting()->metric, RankMetric::points);

  Json top = status(Json::object());
  top.erase("next");
  auto atTop = *UserRankStatus::fromJson(top);
  EXPECT_TRUE(atTop.metrics().empty());
  EXPECT_FALSE(atTop.limiting());
  EXPECT_FALSE(atTop.nextRankIndex);
  EXPECT_EQ(atTop.nextReward, 0);

  EXPECT_EQ(UserRankStatus::progress(RankMetric::points, 50, 100, 300).fraction, 0.0);
  EXPECT_EQ(UserRankStatus::progress(RankMetric::points, 400, 100, 300).fraction, 1.0);
  EXPECT_EQ(UserRankStatus::progress(RankMetric::points, 0, 200, 200).fraction, 1.0);

  // Ties: hours wins over active days, points wins any tie it is part of.
  auto tie = [](int minutes, int days, int points) {
    return UserRankStatus::fromJson({{"usage_minutes", minutes}, {"active_days", days}, {"points", points},
                                     {"next", {{"min_hours", 10}, {"min_active_days", 10}, {"min_points", 10}}}})
        ->limiting()
        ->metric;
  };
  EXPECT_EQ(tie(300, 5, 8), RankMetric::hours);
  EXPECT_EQ(tie(300, 8, 5), RankMetric::points);
  EXPECT_EQ(tie(600, 5, 5), RankMetric::points);
}

TEST(UserRankStatus, ReadingRules) {
  EXPECT_EQ(UserRankStatus::fromJson(status({{"usage_minutes", 90.9}}))->usageMinutes, 90);
  EXPECT_FALSE(UserRankStatus::fromJson(status({{"points", "150"}})));
  EXPECT_FALSE(UserRankStatus::fromJson(status({{"next", "top"}})));
  EXPECT_FALSE(UserRankStatus::fromJson(status({{"unseen_rewards", "x"}})));
  auto s = *UserRankStatus::fromJson(
      status({{"unseen_rewards", Json::array({{{"rank_index", 2}, {"quibets", 20}}, 4, {{"rank_index", 3}}})},
              {"closest_achievement", {{"current", 3}, {"target", 5}}}}));
  EXPECT_EQ(s.unseenRewards, (std::vector<RankReward>{{2, 20}, {3, 0}}));
  EXPECT_EQ(s.closestAchievement->titleKey, "");
  EXPECT_EQ(RankStep::fromJson({{"rank_index", 2}, {"min_hours", 5}, {"quibets", 30}})->threshold.minHours, 5);
}

TEST(UserScore, RankAndEmoji) {
  UserScore s;
  EXPECT_FALSE(s.rank());
  EXPECT_EQ(s.rankEmoji(), "");
  s.rankIndex = 17;
  EXPECT_FALSE(s.rank());
  s.rankIndex = 1;
  EXPECT_EQ(s.rank()->name, "GREENHORN");
  EXPECT_EQ(s.rank()->avatarPath, "assets/avatars/greenhorn.jpg");
  EXPECT_EQ(s.rankEmoji(), "🟢");
  s.rankIndex = 14;
  EXPECT_EQ(s.rankEmoji(), " 🎖️");
  s.rankIndex = 16;
  EXPECT_EQ(s.rank()->name, "LEGEND");
}

TEST(UserRank, ColourPerIndex) {
  const std::pair<std::int64_t, std::uint32_t> cases[] = {
      {1, 0xFFA5D6A7u},  {5, 0xFF29B6F6u},  {6, 0xFF1976D2u}, {14, 0xFFFFB300u},
      {16, 0xFFFFD700u}, {0, 0xFFBDBDBDu}, {-3, 0xFFBDBDBDu}, {17, 0xFFBDBDBDu},
  };
  for (const auto& [index, colour] : cases) EXPECT_EQ(getUserRankColor(index), colour) << index;
}

}  // namespace
}  // namespace grv
