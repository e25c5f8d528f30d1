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

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kRanks = {{
    {"GREENHORN", "🟢"},  {"NEWBIE", "🐣"},     {"EXPLORER", "🧭"}, {"APPRENTICE", "🛠️"},
    {"PATHFINDER", "🗺️"}, {"SEEKER", "🔍"},     {"LEARNER", "📘"},  {"SKILLED", "🎯"},
    {"ADEPT", "🧪"},      {"JOURNEYMAN", "🔰"}, {"PROFICIENT", "🧠"}, {"EXPERT", "🥇"},
    {"MASTER", "🧙"},     {"VETERAN", " 🎖️"},   {"MENTOR", "👨🏫"},  {"LEGEND", "🦄"},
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
  const std::string name(kRanks[rankIndex - 1].first);
  return UserRank{name, "assets/avatars/" + text::lower(name) + ".jpg"};
}

std::string emojiForRank(const UserRank& rank) {
  for (const auto& [name, emoji] : kRanks)
    if (name == rank.name) return std::string(emoji);
  return {};
}

}  // namespace grv
