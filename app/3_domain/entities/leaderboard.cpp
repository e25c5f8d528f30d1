#include "app/3_domain/entities/leaderboard.h"

#include <algorithm>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

template <class T>
std::vector<T> readList(MapReader& r, std::string_view key) {
  std::vector<T> out;
  for (const Json* element : r.mapElements(key))
    if (auto v = r.adopt(T::fromMap(*element))) out.push_back(std::move(*v));
  return out;
}

}  // namespace

ParseResult<GameLeaderboardEntry> GameLeaderboardEntry::fromMap(const Json& map) {
  MapReader r(map);
  GameLeaderboardEntry e;
  e.userId = r.textForm("user_id");
  e.nickname = r.optText("nickname");
  e.avatarUrl = r.text("avatar_url");
  e.value = r.intTrunc("value");
  if (r.failed()) return fail(r.failure());
  return e;
}

ParseResult<GameLeaderboard> GameLeaderboard::fromMap(const Json& map) {
  MapReader r(map);
  GameLeaderboard b;
  b.totalPlays = r.intTrunc("total_plays");
  b.players = r.intTrunc("players");
  b.topScores = readList<GameLeaderboardEntry>(r, "top_scores");
  b.topPlayers = readList<GameLeaderboardEntry>(r, "top_players");
  b.countingSince = r.optDate("counting_since");
  if (r.failed()) return fail(r.failure());
  return b;
}

GameLeaderboard GameLeaderboard::copyWith(std::optional<std::vector<GameLeaderboardEntry>> newTopPlayers,
                                          std::optional<std::vector<GameLeaderboardEntry>> newTopScores) const {
  GameLeaderboard b = *this;
  if (newTopPlayers) b.topPlayers = std::move(*newTopPlayers);
  if (newTopScores) b.topScores = std::move(*newTopScores);
  return b;
}

ParseResult<CompetitionBoard> CompetitionBoard::fromMap(const Json& map) {
  MapReader r(map);
  CompetitionBoard b;
  b.id = r.textForm("id");
  b.title = r.text("title");
  b.titleEn = r.optText("title_en");
  b.status = r.text("status");
  b.startsAt = r.optDate("starts_at");
  b.endsAt = r.optDate("ends_at");
  b.participants = r.intTrunc("participants");
  for (const Json* element : r.mapElements("entries")) {
    MapReader er(*element);
    GameLeaderboardEntry e;
    e.userId = er.textForm("user_id", "");
    e.nickname = er.optText("nickname");
    e.avatarUrl = er.text("avatar_url");
    e.value = er.intTrunc("score");
    if (auto rank = er.optIntTrunc("rank_index")) b.rankIndexes[e.userId] = *rank;
    if (er.failed()) r.fail(er.failure());
    b.entries.push_back(std::move(e));
  }
  if (r.failed()) return fail(r.failure());
  return b;
}

CompetitionBoard CompetitionBoard::withEntries(std::vector<GameLeaderboardEntry> newEntries) const {
  CompetitionBoard b = *this;
  b.entries = std::move(newEntries);
  return b;
}

bool CompetitionBoard::isRunning(const DateTime& now) const {
  if (status != "active" && status != "judging") return false;
  return !endsAt || now.isBefore(*endsAt);
}

std::int64_t CompetitionBoard::daysLeft(const DateTime& now) const {
  if (!endsAt || !now.isBefore(*endsAt)) return 0;
  constexpr std::int64_t kDay = 86'400'000'000;
  const std::int64_t us = (*endsAt - now).count();
  return (us + kDay - 1) / kDay;
}

std::string CompetitionBoard::localizedTitle(std::string_view language) const {
  if (language != "de" && titleEn) {
    auto it = std::find_if(titleEn->begin(), titleEn->end(), [](char c) { return c != ' '; });
    if (it != titleEn->end()) return *titleEn;
  }
  return title;
}

ParseResult<GameStanding> GameStanding::fromMap(const Json& map) {
  MapReader r(map);
  GameStanding s;
  s.gameType = r.textForm("game_type");
  s.rank = r.intTrunc("rank");
  s.best = r.intTrunc("best");
  if (r.failed()) return fail(r.failure());
  return s;
}

ParseResult<PublicAchievement> PublicAchievement::fromMap(const Json& map) {
  MapReader r(map);
  PublicAchievement a;
  a.key = r.textForm("key");
  a.tier = r.textForm("tier", "bronze");
  a.titleKey = r.textForm("title_key", "");
  a.descriptionKey = r.textForm("description_key", "");
  a.completedAt = r.optDate("completed_at");
  if (r.failed()) return fail(r.failure());
  return a;
}

ParseResult<PublicProfileGames> PublicProfileGames::fromMap(const Json& map) {
  MapReader r(map);
  PublicProfileGames p;
  p.playedGames = r.intTrunc("played_games");
  p.allTimeTop10 = readList<GameStanding>(r, "alltime_top10");
  p.weekTop3 = readList<GameStanding>(r, "week_top3");
  p.achievements = readList<PublicAchievement>(r, "achievements");
  if (r.failed()) return fail(r.failure());
  return p;
}

std::int64_t PublicProfileGames::unlockedAchievements() const {
  return std::count_if(achievements.begin(), achievements.end(),
                       [](const PublicAchievement& a) { return a.completedAt.has_value(); });
}

}  // namespace grv
