#pragma once
// The user's standing on the rank ladder (hours in the app, active days, points), the progress
// toward the next rank, and one row of a game highscore list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct RankThreshold {
  std::int64_t minHours = 0;
  std::int64_t minActiveDays = 0;
  std::int64_t minPoints = 0;
  static ParseResult<RankThreshold> fromJson(const Json& map);
  bool operator==(const RankThreshold&) const = default;
};

// One rung of the ladder (one row of the rank configuration).
struct RankStep {
  std::int64_t rankIndex = 0;
  RankThreshold threshold;
  std::int64_t quibets = 0;
  static ParseResult<RankStep> fromJson(const Json& map);
  bool operator==(const RankStep&) const = default;
};

struct RankReward {
  std::int64_t rankIndex = 0;
  std::int64_t quibets = 0;
  bool operator==(const RankReward&) const = default;
};

struct ClosestAchievement {
  std::string titleKey;
  std::int64_t current = 0;
  std::int64_t target = 0;
  bool operator==(const ClosestAchievement&) const = default;
};

enum class RankMetric { hours, activeDays, points };
std::string toString(RankMetric metric);  // "RankMetric.hours"

struct RankMetricProgress {
  RankMetric metric = RankMetric::hours;
  double fraction = 0;  // 0.0 .. 1.0
  std::int64_t current = 0;
  std::int64_t target = 0;  // minutes for hours
  bool operator==(const RankMetricProgress&) const = default;
};

struct UserRankStatus {
  std::int64_t rankIndex = 0;
  std::int64_t usageMinutes = 0;
  std::int64_t activeDays = 0;
  std::int64_t points = 0;
  std::optional<std::int64_t> legacyRankIndex;
  std::optional<RankThreshold> current;
  std::optional<RankThreshold> next;
  std::optional<std::int64_t> nextRankIndex;
  std::int64_t nextReward = 0;
  std::optional<ClosestAchievement> closestAchievement;
  std::vector<RankReward> unseenRewards;

  static ParseResult<UserRankStatus> fromJson(const Json& map);
  // Empty at the top rank; else hours, active days and points, in this order.
  std::vector<RankMetricProgress> metrics() const;
  // The metric that holds the user back; none at the top rank.
  std::optional<RankMetricProgress> limiting() const;
  static RankMetricProgress progress(RankMetric metric, std::int64_t value, std::int64_t from, std::int64_t to);
  bool operator==(const UserRankStatus&) const = default;
};

// One of the sixteen ranks of the ladder.
struct UserRank {
  std::string name;        // "GREENHORN" ...
  std::string avatarPath;  // "assets/avatars/greenhorn.jpg"
  bool operator==(const UserRank&) const = default;
};

// The rank at rankIndex counted from 1; none for 0, negative or above 16.
std::optional<UserRank> getCurrentUserRank(std::int64_t rankIndex);
std::string emojiForRank(const UserRank& rank);
// The rank's colour as 0xAARRGGBB, from light green up to gold; light grey (0xFFBDBDBD) when
// there is no rank at rankIndex.
std::uint32_t getUserRankColor(std::int64_t rankIndex);

// One row of a game's highscore list (no value equality).
struct UserScore {
  std::string userId;
  std::string nickname;
  std::string avatarUrl;
  std::int64_t points = 0;
  std::int64_t rankIndex = 0;
  std::optional<std::string> gameType;

  std::optional<UserRank> rank() const { return getCurrentUserRank(rankIndex); }
  std::string rankEmoji() const {
    auto r = rank();
    return r ? emojiForRank(*r) : std::string();
  }
};

}  // namespace grv
