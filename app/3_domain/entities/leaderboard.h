#pragma once
// Game leaderboards, competition boards and the games part of a public profile. Readers keep the
// row order of every list; numbers of the wrong kind and optional texts of the wrong kind fail.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct GameLeaderboardEntry {
  std::string userId;
  std::optional<std::string> nickname;
  std::string avatarUrl;
  std::int64_t value = 0;

  static ParseResult<GameLeaderboardEntry> fromMap(const Json& map);
  bool operator==(const GameLeaderboardEntry&) const = default;
};

struct GameLeaderboard {
  std::int64_t totalPlays = 0;
  std::int64_t players = 0;
  std::vector<GameLeaderboardEntry> topScores;
  std::vector<GameLeaderboardEntry> topPlayers;
  std::optional<DateTime> countingSince;

  static ParseResult<GameLeaderboard> fromMap(const Json& map);
  // The board of a procedure that delivered no map.
  static GameLeaderboard empty() { return {}; }
  GameLeaderboard copyWith(std::optional<std::vector<GameLeaderboardEntry>> topPlayers,
                           std::optional<std::vector<GameLeaderboardEntry>> topScores) const;
  bool operator==(const GameLeaderboard&) const = default;
};

struct CompetitionBoard {
  std::string id;
  std::string title;
  std::optional<std::string> titleEn;
  std::string status;
  std::optional<DateTime> startsAt;
  std::optional<DateTime> endsAt;
  std::int64_t participants = 0;
  std::vector<GameLeaderboardEntry> entries;
  std::map<std::string, std::int64_t> rankIndexes;  // user id -> rank index

  static ParseResult<CompetitionBoard> fromMap(const Json& map);
  CompetitionBoard withEntries(std::vector<GameLeaderboardEntry> entries) const;
  // Active or judging, and (without an end) always or (with one) strictly before it.
  bool isRunning(const DateTime& now) const;
  // Whole days to the end, rounded up; 0 without an end or once it is reached.
  std::int64_t daysLeft(const DateTime& now) const;
  std::string localizedTitle(std::string_view language) const;
  bool operator==(const CompetitionBoard&) const = default;
};

struct GameStanding {
  std::string gameType = "null";
  std::int64_t rank = 0;
  std::int64_t best = 0;
  static ParseResult<GameStanding> fromMap(const Json& map);
  bool operator==(const GameStanding&) const = default;
};

struct PublicAchievement {
  std::string key = "null";
  std::string tier = "bronze";
  std::string titleKey;
  std::string descriptionKey;
  std::optional<DateTime> completedAt;
  static ParseResult<PublicAchievement> fromMap(const Json& map);
  // Equal over key, tier and completion time.
  bool operator==(const PublicAchievement& o) const {
    return key == o.key && tier == o.tier && completedAt == o.completedAt;
  }
};

struct PublicProfileGames {
  std::int64_t playedGames = 0;
  std::vector<GameStanding> allTimeTop10;
  std::vector<GameStanding> weekTop3;
  std::vector<PublicAchievement> achievements;

  static ParseResult<PublicProfileGames> fromMap(const Json& map);
  // Achievements with a completion time.
  std::int64_t unlockedAchievements() const;
  bool operator==(const PublicProfileGames&) const = default;
};

}  // namespace grv
