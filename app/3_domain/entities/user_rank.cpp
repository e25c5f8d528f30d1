#include "app/3_domain/entities/user_rank.h"

#include <algorithm>
#include <array>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

std::optional<RankThreshold> nestedThreshold(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return std::nullopt;
  if (!v->is_object()) return r.failKind(key, "map", *v), std::nullopt;
  return r.adopt(RankThreshold::fromJson(*v));
}

struct RankRow {
  std::string_view name;
  std::string_view emoji;
  std::uint32_t color;  // 0xAARRGGBB
};

constexpr std::array<RankRow, 16> kRanks = {{
    {"GREENHORN", "🟢", 0xFFA5D6A7},   {"NEWBIE", "🐣", 0xFF66BB6A},      {"EXPLORER", "🧭", 0xFF26A69A},
    {"APPRENTICE", "🛠️", 0xFF00BCD4},  {"PATHFINDER", "🗺️", 0xFF29B6F6},  {"SEEKER", "🔍", 0xFF1976D2},
    {"LEARNER", "📘", 0xFF3F51B5},     {"SKILLED", "🎯", 0xFF5E35B1},     {"ADEPT", "🧪", 0xFF8E24AA},
    {"JOURNEYMAN", "🔰", 0xFFD81B60},  {"PROFICIENT", "🧠", 0xFFE53935},  {"EXPERT", "🥇", 0xFFF4511E},
    {"MASTER", "🧙", 0xFFFB8C00},      {"VETERAN", " 🎖️", 0xFFFFB300},    {"MENTOR", "👨‍🏫", 0xFFFFC107},
    {"LEGEND", "🦄", 0xFFFFD700},
}};

}  // namespace

std::string toString(RankMetric metric) {
  switch (metric) {
    case RankMetric::hours: return "RankMetric.hours";
    case RankMetric::activeDays: return "RankMetric.activeDays";
    case RankMetric::points: return "RankMetric.points";
  }
  return "RankMetric.hours";
}

ParseResult<RankThreshold> RankThreshold::fromJson(const Json& map) {
  MapReader r(map);
  RankThreshold t{r.intTrunc("min_hours"), r.intTrunc("min_active_days"), r.intTrunc("min_points")};
  if (r.failed()) return fail(r.failure());
  return t;
}

ParseResult<RankStep> RankStep::fromJson(const Json& map) {
  MapReader r(map);
  RankStep s;
  s.rankIndex = r.intTrunc("rank_index");
  if (auto t = r.adopt(RankThreshold::fromJson(map))) s.threshold = *t;
  s.quibets = r.intTrunc("quibets");
  if (r.failed()) return fail(r.failure());
  return s;
}

ParseResult<UserRankStatus> UserRankStatus::fromJson(const Json& map) {
  MapReader r(map);
  UserRankStatus s;
  s.rankIndex = r.intTrunc("rank_index");
  s.usageMinutes = r.intTrunc("usage_minutes");
  s.activeDays = r.intTrunc("active_days");
  s.points = r.intTrunc("points");
  s.legacyRankIndex = r.optIntTrunc("legacy_rank_index");
  s.current = nestedThreshold(r, "current");
  s.next = nestedThreshold(r, "next");
  if (s.next) {
    MapReader nr(*r.at("next"));
    s.nextRankIndex = nr.optIntTrunc("rank_index");
    s.nextReward = nr.intTrunc("quibets");
    if (nr.failed()) r.fail(nr.failure());
  }
  if (const Json* c = r.at("closest_achievement")) {
    if (!c->is_object()) {
      r.failKind("closest_achievement", "map", *c);
    } else {
      MapReader cr(*c);
      s.closestAchievement = ClosestAchievement{cr.textForm("title_key", ""), cr.intTrunc("current"),
                                                cr.intTrunc("target")};
      if (cr.failed()) r.fail(cr.failure());
    }
  }
  if (const Json* list = r.at("unseen_rewards")) {
    if (!list->is_array()) {
      r.failKind("unseen_rewards", "list", *list);
    } else {
      for (const Json& e : *list) {
        if (!e.is_object()) continue;
        MapReader er(e);
        s.unseenRewards.push_back({er.intTrunc("rank_index"), er.intTrunc("quibets")});
        if (er.failed()) r.fail(er.failure());
      }
    }
  }
  if (r.failed()) return fail(r.failure());
  return s;
}

RankMetricProgress UserRankStatus::progress(RankMetric metric, std::int64_t value, std::int64_t from,
                                            std::int64_t to) {
  double fraction = 1.0;
  if (to - from > 0)
    fraction = std::clamp(static_cast<double>(value - from) / static_cast<double>(to - from), 0.0, 1.0);
  return {metric, fraction, value, to};
}

std::vector<RankMetricProgress> UserRankStatus::metrics() const {
  if (!next) return {};
  const RankThreshold cur = current.value_or(RankThreshold{});
  return {progress(RankMetric::hours, usageMinutes, cur.minHours * 60, next->minHours * 60),
          progress(RankMetric::activeDays, activeDays, cur.minActiveDays, next->minActiveDays),
          progress(RankMetric::points, points, cur.minPoints, next->minPoints)};
}

std::optional<RankMetricProgress> UserRankStatus::limiting() const {
  auto all = metrics();
  if (all.empty()) return std::nullopt;
  RankMetricProgress candidate = all.front();
  for (size_t i = 1; i < all.size(); ++i) {
    const auto& m = all[i];
    if (m.fraction < candidate.fraction || (m.fraction == candidate.fraction && m.metric == RankMetric::points))
      candidate = m;
  }
  return candidate;
}

std::optional<UserRank> getCurrentUserRank(std::int64_t rankIndex) {
  if (rankIndex < 1 || rankIndex > static_cast<std::int64_t>(kRanks.size())) return std::nullopt;
  const std::string name(kRanks[rankIndex - 1].name);
  return UserRank{name, "assets/avatars/" + text::lower(name) + ".jpg"};
}

std::string emojiForRank(const UserRank& rank) {
  for (const auto& row : kRanks)
    if (row.name == rank.name) return std::string(row.emoji);
  return {};
}

std::uint32_t getUserRankColor(std::int64_t rankIndex) {
  if (rankIndex < 1 || rankIndex > static_cast<std::int64_t>(kRanks.size())) return 0xFFBDBDBD;
  return kRanks[rankIndex - 1].color;
}

}  // namespace grv
