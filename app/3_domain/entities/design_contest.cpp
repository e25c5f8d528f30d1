#include "app/3_domain/entities/design_contest.h"

#include <array>
#include <cmath>

#include "app/3_domain/core/map_reader.h"

namespace grv {

namespace {
constexpr std::array<std::string_view, 5> kStatusNames = {"draft", "active", "judging", "finished", "archived"};

std::string localized(const std::string& title, const std::optional<std::string>& titleEn, std::string_view lang) {
  if (lang != "de" && titleEn && !titleEn->empty()) return *titleEn;
  return title;
}

// A tier value as an integer: a number (truncated) or missing (0); other kinds fail.
ParseResult<std::int64_t> tierInt(const Json& map, std::string_view key) {
  MapReader r(map);
  auto v = r.intTrunc(key);
  if (r.failed()) return fail(r.failure());
  return v;
}
}  // namespace

ContestStatus ContestStatusX::fromDb(const std::optional<std::string>& text) {
  if (text)
    for (size_t i = 0; i < kStatusNames.size(); ++i)
      if (kStatusNames[i] == *text) return static_cast<ContestStatus>(i);
  return ContestStatus::archived;
}
std::string_view toName(ContestStatus status) { return kStatusNames[static_cast<size_t>(status)]; }
std::string toString(ContestStatus status) { return "ContestStatus." + std::string(toName(status)); }

ParseResult<ContestMission> ContestMission::fromMap(const Json& map) {
  MapReader r(map);
  ContestMission m;
  m.type = r.text("type");
  m.bonus = r.intTrunc("bonus");
  m.title = r.textForm("title", "");
  m.titleEn = r.optText("title_en");
  if (r.failed()) return fail(r.failure());
  for (auto it = map.begin(); it != map.end(); ++it)
    if (it.key() != "type" && it.key() != "bonus" && it.key() != "title" && it.key() != "title_en")
      m.params[it.key()] = it.value();
  return m;
}

Json ContestMission::toMap() const {
  Json m = Json::object();
  m["type"] = type;
  m["bonus"] = bonus;
  m["title"] = title;
  if (titleEn) m["title_en"] = *titleEn;
  for (auto it = params.begin(); it != params.end(); ++it) m[it.key()] = it.value();
  return m;
}

std::string ContestMission::localizedTitle(std::string_view lang) const { return localized(title, titleEn, lang); }

ParseResult<DesignContest> DesignContest::fromMap(const Json& map) {
  MapReader r(map);
  DesignContest c;
  c.id = r.textForm("id");
  c.slug = r.text("slug");
  c.title = r.text("title");
  c.titleEn = r.optText("title_en");
  c.description = r.optText("description");
  c.descriptionEn = r.optText("description_en");
  c.status = ContestStatusX::fromDb(r.optText("status"));
  c.startsAt = r.requiredDate("starts_at");
  c.endsAt = r.requiredDate("ends_at");
  c.keepUntil = r.optDate("keep_until");
  c.finalistsUntil = r.optDate("finalists_until");
  c.templateGardenId = r.optIntTrunc("template_garden_id");
  c.budget = r.number("budget", 1500);
  c.hardinessZone = r.optIntTrunc("hardiness_zone");
  c.catalogFilter = r.mapOrEmpty("catalog_filter");
  for (const Json* m : r.mapElements("missions"))
    if (auto mission = r.adopt(ContestMission::fromMap(*m))) c.missions.push_back(std::move(*mission));
  if (const Json* w = r.at("score_weights"); w && w->is_object()) {
    std::map<std::string, double> weights;
    for (auto it = w->begin(); it != w->end(); ++it) {
      if (!it.value().is_number()) {
        r.failKind("score_weights." + it.key(), "number", it.value());
        break;
      }
      weights[it.key()] = it.value().get<double>();
    }
    c.scoreWeights = std::move(weights);
  }
  c.penalizePoison = r.falseOnly("penalize_poison");
  c.rewardTiers = r.mapOrEmpty("reward_tiers");
  c.topN = r.intTrunc("top_n", 5);
  c.verifySample = r.intTrunc("verify_sample", 10);
  c.createdAt = r.optDate("created_at", /*toLocal=*/false);
  if (r.failed()) return fail(r.failure());
  return c;
}

Json DesignContest::toMap() const {
  Json m = Json::object();
  if (!id.empty()) m["id"] = id;
  m["slug"] = slug;
  m["title"] = title;
  m["title_en"] = orNull(titleEn);
  m["description"] = orNull(description);
  m["description_en"] = orNull(descriptionEn);
  m["status"] = std::string(toName(status));
  m["starts_at"] = startsAt.toUtc().toIso8601String();
  m["ends_at"] = endsAt.toUtc().toIso8601String();
  m["template_garden_id"] = orNull(templateGardenId);
  m["budget"] = budget;
  m["hardiness_zone"] = orNull(hardinessZone);
  m["catalog_filter"] = catalogFilter;
  Json missionList = Json::array();
  for (const auto& mission : missions) missionList.push_back(mission.toMap());
  m["missions"] = std::move(missionList);
  if (scoreWeights) {
    Json w = Json::object();
    for (const auto& [k, v] : *scoreWeights) w[k] = v;
    m["score_weights"] = std::move(w);
  } else {
    m["score_weights"] = nullptr;
  }
  m["penalize_poison"] = penalizePoison;
  m["reward_tiers"] = rewardTiers;
  m["top_n"] = topN;
  m["verify_sample"] = verifySample;
  return m;
}

bool DesignContest::isOpen() const {
  if (status != ContestStatus::active) return false;
  const DateTime now = DateTime::now();
  return now.isAfter(startsAt) && now.isBefore(endsAt);
}

Duration DesignContest::timeLeft() const { return endsAt - DateTime::now(); }

std::string DesignContest::localizedTitle(std::string_view lang) const { return localized(title, titleEn, lang); }

ParseResult<std::int64_t> DesignContest::quibetsForRank(std::int64_t rank) const {
  const Json* tiers = field(rewardTiers, "tiers");
  if (!tiers || !tiers->is_array()) return 0;
  for (const auto& tier : *tiers) {
    if (!tier.is_object()) continue;
    auto minPos = tierInt(tier, "min_pos");
    if (!minPos) return fail(minPos.error());
    auto maxPos = tierInt(tier, "max_pos");
    if (!maxPos) return fail(maxPos.error());
    if (*minPos <= rank && rank <= *maxPos) return tierInt(tier, "quibets");
  }
  return 0;
}

ParseResult<std::int64_t> DesignContest::participationQuibets() const {
  return tierInt(rewardTiers, "participation_quibets");
}

ParseResult<DesignContestEntry> DesignContestEntry::fromMap(const Json& map) {
  MapReader r(map);
  DesignContestEntry e;
  e.id = r.textForm("id");
  e.contestId = r.textForm("contest_id");
  e.userId = r.textForm("user_id");
  e.gardenId = r.optIntTrunc("garden_id");
  e.nicknameSnapshot = r.optText("nickname_snapshot");
  e.scoreTotal = r.number("score_total");
  e.scoreBreakdown = r.mapOrEmpty("score_breakdown");
  e.budgetSpent = r.number("budget_spent");
  e.plantCount = r.intTrunc("plant_count");
  e.speciesCount = r.intTrunc("species_count");
  e.scoredAt = r.optDate("scored_at");
  e.verifiedScore = r.optNumber("verified_score");
  e.rankFinal = r.optIntTrunc("rank_final");
  e.isFinalist = r.trueOnly("is_finalist");
  e.keepGarden = r.trueOnly("keep_garden");
  e.quibetsAwarded = r.optIntTrunc("quibets_awarded");
  if (r.failed()) return fail(r.failure());
  return e;
}

double DesignContestEntry::category(std::string_view name) const {
  const Json* categories = field(scoreBreakdown, "categories");
  if (!categories || !categories->is_object()) return 0;
  const Json* v = field(*categories, name);
  return v && v->is_number() ? v->get<double>() : 0;
}

bool DesignContestEntry::flagged() const {
  const Json* v = field(scoreBreakdown, "flagged");
  return v && v->is_boolean() && v->get<bool>();
}

}  // namespace grv
