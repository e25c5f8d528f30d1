#include "app/3_domain/services/contest_scorer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

constexpr std::string_view kScorerMedicineCodes[] = {
    "parasites", "intestinal", "urine",   "heart", "liver", "gout",        "pressure", "lymph",
    "skin",      "stings",     "acne",    "burns", "inflammation", "plaster", "immunsystem", "fever",
    "anemia",    "cold",       "cough",   "openings", "eyes", "mouth",     "gender",   "desinfectant",
    "special",   "head",       "bones",   "pain",  "sleep", "cancer",      "women"};
constexpr std::string_view kScorerOtherUseCodes[] = {
    "adhesive", "construction", "building", "household", "scent",  "firewood", "rope",     "fiber",
    "handles",  "compost",      "garden",   "erosion",   "diversity", "weaving", "illuminant", "ink",
    "charcoal", "clothing",     "dye",      "tannin",    "cosmetic", "roof",   "insulation", "washing"};
constexpr int kScorerHorizons[] = {5, 10, 20};
constexpr std::size_t kScorerNameListCap = 20;

template <std::size_t N>
bool scorerIsCode(const std::string_view (&codes)[N], std::string_view code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

double scorerRound1(double x) { return std::round(10 * x) / 10; }
double scorerRound2(double x) { return std::round(100 * x) / 100; }
double scorerClamp(double x, double lo, double hi) { return x >= lo ? std::min(x, hi) : lo; }

bool scorerIsActive(const ContestPlantRow& row) {
  return row.status != "dead" && row.status != "transplanted" && row.status != "inpot" &&
         row.status != "idea_of_removal";
}

bool scorerIsPlaced(const ContestPlantRow& row) { return row.lat.has_value() && row.lng.has_value(); }

std::string scorerDisplayName(const ContestPlantRow& row) {
  std::string common = text::trim(row.nameCommon);
  return common.empty() ? row.nameLatin : common;
}

std::string scorerPlantGroup(const ContestPlantRow& row) {
  const std::string growtype = text::upper(row.growtype);
  if (growtype.starts_with("B") || growtype.starts_with("S")) return "woody";
  if (growtype.starts_with("K")) return "climber";
  return "herbaceous";
}

double scorerClimatePenalty(const ContestPlantRow& row, std::optional<std::int64_t> zone) {
  if (contestIgnoresWinter(row) || !zone) return 0;
  double penalty = 0;
  if (*zone < row.frostMin) penalty += static_cast<double>(row.frostMin - *zone);
  if (*zone > row.frostMax) penalty += 0.5 * static_cast<double>(*zone - row.frostMax);
  return penalty;
}

std::string scorerLayerLetter(int rank) {
  if (rank >= 0 && rank < static_cast<int>(kContestLayerLetters.size()))
    return std::string(kContestLayerLetters[static_cast<std::size_t>(rank)]);
  return "D";
}

double scorerWeightedOf(const ScoreWeightMap& categories, const ScoreWeightMap& weights) {
  double sum = 0;
  for (std::string_view key : kScoreCategories) sum += scoreValueOf(weights, key) * scoreValueOf(categories, key);
  return sum;
}

// The metres between two placed rows on a sphere of 6,371 km, flat at their mean latitude.
double scorerDistanceM(const ContestPlantRow& a, const ContestPlantRow& b) {
  constexpr double kRad = std::numbers::pi / 180;
  const double meanLat = (*a.lat + *b.lat) / 2 * kRad;
  const double dx = (*b.lng - *a.lng) * kRad * std::cos(meanLat);
  const double dy = (*b.lat - *a.lat) * kRad;
  return 6371000.0 * std::sqrt(dx * dx + dy * dy);
}

struct ScorerRowState {
  double climateFactor = 1.0;
  int crowding = 0;
  bool excluded = false;
};

struct ScorerHorizon {
  ScoreWeightMap categories;
  std::set<int> blossomSeasons, harvestSeasons;
  std::set<std::int64_t> species, nativeSpecies, poisonous;
  std::set<std::string> families, layers, colours, medicineCategories, otherCategories;
  double nitrogenShare = 0;
  std::int64_t plantCount = 0;
  double beeAverage = 0;
  double harvestKg = 0;
  double harvestEuro = 0;
  double kcal = 0;
  double careHours = 0;
  double wage = 0;
  double carbsShare = 0, fatShare = 0, proteinShare = 0;
};

// One horizon: the categories of the scored rows at the horizon's age (or each row's own age).
ScorerHorizon scorerCategoriesAt(const std::vector<ScorerRowState>& states, const ContestScoreInput& input,
                                 const std::vector<const ContestPlantRow*>& scored, std::int64_t years, double area,
                                 bool ownAges) {
  ScorerHorizon h;
  double bee = 0, medicine = 0, otherUse = 0, nitrogenArea = 0, effectiveArea = 0;
  double carbsG = 0, fatG = 0, proteinG = 0;
  for (std::size_t i = 0; i < scored.size(); ++i) {
    const ContestPlantRow& row = *scored[i];
    const ScorerRowState& state = states[i];
    if (state.excluded) continue;
    const std::int64_t y = ownAges ? row.ageNow : years;
    if (y < 0) continue;
    const double a = contestFootprint(row) * std::pow(contestMaturity(row, y), 2) * state.climateFactor /
                     (1 + 0.5 * state.crowding);
    const double harvest = contestHarvestKg(row, y, a);
    bee += (2 * std::min(static_cast<double>(row.nectar) / 4, 1.0) + std::min(static_cast<double>(row.pollen) / 4, 1.0)) /
           3 * a;
    medicine += row.medicine * a;
    otherUse += row.otherUse * a;
    for (const std::string& code : row.medicineUses)
      if (scorerIsCode(kScorerMedicineCodes, code)) h.medicineCategories.insert(code);
    for (const std::string& code : row.specificUses)
      if (scorerIsCode(kScorerOtherUseCodes, code)) h.otherCategories.insert(code);
    if (Plant::codeFixesNitrogen(row.nitrogenBinder)) nitrogenArea += a;
    for (int phase : contestSeasonsOf(row.blossomMonths)) h.blossomSeasons.insert(phase);
    if (row.edibility > 3 && harvest > 0) {
      for (const auto* field : {&row.harvestFruit, &row.harvestLeafs, &row.harvestJuice})
        for (int phase : contestSeasonsOf(*field)) h.harvestSeasons.insert(phase);
    }
    h.species.insert(row.plantId);
    if (!input.siteRegion ||
        std::find(row.regions.begin(), row.regions.end(), *input.siteRegion) != row.regions.end())
      h.nativeSpecies.insert(row.plantId);
    if (auto colour = contestBaseColor(row.blossomColor)) h.colours.insert(*colour);
    if (std::string family = unicodeLower(text::trim(row.family)); !family.empty()) h.families.insert(family);
    h.layers.insert(scorerLayerLetter(contestLayerRank(row)));
    if (row.poisonLevel > 1) h.poisonous.insert(row.plantId);
    h.plantCount += row.copies;
    const double care = static_cast<double>(std::clamp<std::int64_t>(row.careLevel.value_or(3), 1, 5));
    h.careHours += static_cast<double>(row.copies) * care * 0.5 + harvest / 10;
    const double grams = 1000 * harvest;
    carbsG += row.carbsPct * grams / 100;
    fatG += row.fatPct * grams / 100;
    proteinG += row.proteinPct * grams / 100;
    h.kcal += row.calPerG * grams;
    h.harvestEuro += row.pricePerKg * harvest;
    h.harvestKg += harvest;
    effectiveArea += a;
  }
  auto& c = h.categories;
  c["nectar_pollen"] = bee / area * 1000;
  h.carbsShare = scorerClamp(carbsG / 91000, 0, 1);
  h.fatShare = scorerClamp(fatG / 29000, 0, 1);
  h.proteinShare = scorerClamp(proteinG / 18000, 0, 1);
  c["harvest"] = (h.carbsShare + h.fatShare + h.proteinShare) / 3 * 1000;
  const double m = effectiveArea > 0 ? medicine / effectiveArea : 0;
  const double o = effectiveArea > 0 ? otherUse / effectiveArea : 0;
  c["medicine"] = (m / 9 * 0.5 + static_cast<double>(h.medicineCategories.size()) / 31 * 0.5) * 1000;
  c["other_use"] = (o / 9 * 0.5 + static_cast<double>(h.otherCategories.size()) / 24 * 0.5) * 1000;
  c["calendar"] = static_cast<double>(h.blossomSeasons.size() + h.harvestSeasons.size()) / 20 * 1000;
  h.wage = h.careHours > 0 ? h.harvestEuro / h.careHours : 0;
  c["effort"] = h.plantCount == 0 ? 0 : std::min(h.wage / 15 * 1000, 1500.0);
  c["diversity"] = (std::min(static_cast<double>(h.nativeSpecies.size()) / 20, 1.0) +
                    std::min(static_cast<double>(h.colours.size()) / 10, 1.0) +
                    std::min(static_cast<double>(h.families.size()) / 8, 1.0)) /
                   3 * 1000;
  for (std::string_view key : kScoreCategories) {
    double& v = c[std::string(key)];
    v = scorerClamp(v, 0, contestCategoryMax(key));
  }
  h.nitrogenShare = scorerClamp(nitrogenArea / area, 0, 1);
  h.beeAverage = effectiveArea > 0 ? bee / effectiveArea : 0;
  return h;
}

// A mission parameter read as a number; the default when missing or no number.
double scorerMissionNumber(const Json& mission, std::string_view key, double fallback) {
  const Json* v = field(mission, key);
  if (v && v->is_number()) {
    const double d = v->get<double>();
    if (!std::isnan(d)) return d;
  }
  return fallback;
}

std::string scorerMissionText(const Json& mission, std::string_view key, std::string fallback) {
  const Json* v = field(mission, key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

std::string scorerEntryText(const Json& entry) {
  return entry.is_string() ? entry.get<std::string>() : toJsonText(entry);
}

Json scorerNamePairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
  Json out = Json::array();
  for (const auto& [a, b] : pairs) out.push_back(Json::array({a, b}));
  return out;
}

Json scorerCategoryJson(const ScoreWeightMap& categories, bool round) {
  Json out = Json::object();
  for (std::string_view key : kScoreCategories) {
    const double v = scoreValueOf(categories, key);
    out[std::string(key)] = round ? scorerRound1(v) : v;
  }
  return out;
}

// The display names of the species with that poison level, one per species, sorted by lower case.
Json scorerPoisonNames(const std::vector<const ContestPlantRow*>& scored, std::int64_t level) {
  std::set<std::int64_t> seen;
  std::vector<std::pair<std::string, std::string>> names;  // (lower-cased, name)
  for (const ContestPlantRow* row : scored) {
    if (!seen.insert(row->plantId).second) continue;
    if (row->poisonLevel != level) continue;
    const std::string name = scorerDisplayName(*row);
    names.emplace_back(unicodeLower(name), name);
  }
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json out = Json::array();
  for (const auto& [key, name] : names) out.push_back(name);
  return out;
}

}  // namespace

Json ContestScoreInput::toJson() const {
  Json weightMap = nullptr;
  if (weights) {
    weightMap = Json::object();
    for (const auto& [key, value] : *weights) weightMap[key] = value;
  }
  Json rowList = Json::array();
  for (const ContestPlantRow& row : rows) rowList.push_back(row.toJson());
  return Json{{"gardenAreaM2", gardenAreaM2},
              {"siteRegion", siteRegion ? Json(*siteRegion) : Json(nullptr)},
              {"hardinessZone", hardinessZone ? Json(*hardinessZone) : Json(nullptr)},
              {"budget", budget},
              {"weights", weightMap},
              {"missions", Json(missions)},
              {"rows", rowList},
              {"placedOnly", placedOnly},
              {"penalizePoison", penalizePoison}};
}

Json ContestMissionResult::toJson() const {
  return Json{{"type", type}, {"title", title}, {"done", done}, {"bonus", bonus}, {"value", value}};
}

Json ContestScore::toBreakdown() const {
  Json missionList = Json::array();
  for (const ContestMissionResult& m : missions) missionList.push_back(m.toJson());
  return Json{{"categories", scorerCategoryJson(categories, false)},
              {"penalties", penalties},
              {"mission_bonus", missionBonus},
              {"missions", missionList},
              {"details", details},
              {"invalid", invalid},
              {"version", 3}};
}

ContestScore scoreContest(const ContestScoreInput& input) {
  // 1. Preparation.
  const double area = input.gardenAreaM2 >= 50 ? input.gardenAreaM2 : 50.0;
  ScoreWeightMap weights = defaultScoreWeights();
  if (input.weights)
    for (const auto& [key, value] : *input.weights) weights[key] = value;

  std::vector<const ContestPlantRow*> scored;
  std::int64_t unplaced = 0;
  for (const ContestPlantRow& row : input.rows) {
    if (!scorerIsActive(row)) continue;
    if (!scorerIsPlaced(row)) ++unplaced;
    if (!input.placedOnly || scorerIsPlaced(row)) scored.push_back(&row);
  }
  double totalCost = 0;
  std::int64_t plantCount = 0;
  for (const ContestPlantRow& row : input.rows) {
    totalCost += contestPlantCost(row);
    plantCount += row.copies;
  }
  const bool invalid = totalCost > input.budget + 0.001;

  // 2. Climate.
  std::vector<ScorerRowState> states(scored.size());
  std::int64_t climateExcluded = 0;
  std::vector<std::string> climateNames;
  Json climateGroups = Json{{"woody", Json::array()}, {"climber", Json::array()}, {"herbaceous", Json::array()}};
  for (std::size_t i = 0; i < scored.size(); ++i) {
    const ContestPlantRow& row = *scored[i];
    const double penalty = scorerClimatePenalty(row, input.hardinessZone);
    if (penalty >= 2) {
      states[i].excluded = true;
      climateExcluded += row.copies;
      const std::string name = scorerDisplayName(row);
      if (std::find(climateNames.begin(), climateNames.end(), name) == climateNames.end()) {
        climateNames.push_back(name);
        climateGroups[scorerPlantGroup(row)].push_back(name);
      }
    } else {
      states[i].climateFactor = std::max(1 - penalty / 4, 0.5);
    }
  }

  // 3. Spacing.
  std::int64_t collisions = 0, tightPairs = 0;
  std::vector<std::pair<std::string, std::string>> collisionNames, tightNames;
  for (std::size_t j = 0; j < scored.size(); ++j) {
    const ContestPlantRow& a = *scored[j];
    if (!scorerIsPlaced(a) || states[j].excluded || !contestCompetesForSpace(a)) continue;
    const int rankA = contestLayerRank(a);
    for (std::size_t k = j + 1; k < scored.size(); ++k) {
      const ContestPlantRow& b = *scored[k];
      if (!scorerIsPlaced(b) || states[k].excluded || !contestCompetesForSpace(b)) continue;
      const int d = std::abs(rankA - contestLayerRank(b));
      if (d >= 3) continue;
      const double base = d == 0 ? 0.8 : d == 1 ? 0.5 : 0.3;
      const double reach = base * std::max(a.widthM > 0 ? a.widthM : 0.5, b.widthM > 0 ? b.widthM : 0.5);
      const double distance = scorerDistanceM(a, b);
      if (!(distance < reach)) continue;
      if (distance >= 0.6 * reach) {
        ++tightPairs;
        if (tightNames.size() < kScorerNameListCap) tightNames.emplace_back(scorerDisplayName(a), scorerDisplayName(b));
      } else {
        ++states[j].crowding;
        ++states[k].crowding;
        ++collisions;
        if (collisionNames.size() < kScorerNameListCap)
          collisionNames.emplace_back(scorerDisplayName(a), scorerDisplayName(b));
      }
    }
  }

  // 4. Horizons.
  std::vector<std::pair<std::string, ScorerHorizon>> horizons;
  if (input.includeNow) horizons.emplace_back("0", scorerCategoriesAt(states, input, scored, 0, area, true));
  for (int years : kScorerHorizons)
    horizons.emplace_back(std::to_string(years), scorerCategoriesAt(states, input, scored, years, area, false));
  const std::size_t at10 = input.includeNow ? 2 : 1;
  const ScorerHorizon& ten = horizons[at10].second;

  // 5. Category averages over 5, 10 and 20 years.
  ScoreWeightMap averages;
  for (std::string_view key : kScoreCategories) {
    double sum = 0;
    for (std::size_t i = input.includeNow ? 1 : 0; i < horizons.size(); ++i)
      sum += scoreValueOf(horizons[i].second.categories, key);
    averages[std::string(key)] = scorerRound1(sum / 3);
  }

  // 6. Penalties.
  const double poisonPenalty = input.penalizePoison ? 10.0 * static_cast<double>(ten.poisonous.size()) : 0.0;
  const double climatePenalty = 15.0 * static_cast<double>(climateExcluded);
  const double collisionPenalty = 5.0 * static_cast<double>(collisions);
  const double penalties =
      input.applyPenalties ? std::min(climatePenalty + collisionPenalty + poisonPenalty, 400.0) : 0.0;

  // 7. Missions.
  std::vector<ContestMissionResult> missions;
  std::int64_t missionBonus = 0;
  for (const Json& mission : input.missions) {
    if (!mission.is_object()) continue;
    ContestMissionResult result;
    result.type = scorerMissionText(mission, "type", "");
    result.title = scorerMissionText(mission, "title", result.type);
    if (const Json* bonus = field(mission, "bonus"); bonus && bonus->is_number())
      result.bonus = truncateToInt64(bonus->get<double>()).value_or(0);
    if (result.type == "species_edible_part") {
      const std::string part = unicodeLower(scorerMissionText(mission, "part", ""));
      std::set<std::int64_t> matching;
      for (std::size_t i = 0; i < scored.size(); ++i) {
        if (states[i].excluded || part.empty()) continue;
        if (text::contains(unicodeLower(scored[i]->edibleParts.value_or("")), part)) matching.insert(scored[i]->plantId);
      }
      result.value = static_cast<double>(matching.size());
      result.done = result.value >= scorerMissionNumber(mission, "min", 1);
    } else if (result.type == "min_species") {
      result.value = static_cast<double>(ten.species.size());
      result.done = result.value >= scorerMissionNumber(mission, "min", 1);
    } else if (result.type == "layers_used") {
      const Json* layers = field(mission, "layers");
      std::int64_t found = 0;
      bool all = layers && layers->is_array() && !layers->empty();
      if (layers && layers->is_array()) {
        for (const Json& entry : *layers) {
          if (ten.layers.contains(text::upper(scorerEntryText(entry)))) {
            ++found;
          } else {
            all = false;
          }
        }
      }
      result.value = static_cast<double>(found);
      result.done = all;
    } else if (result.type == "season_coverage") {
      const bool harvest = scorerMissionText(mission, "kind", "blossom") == "harvest";
      result.value = static_cast<double>(harvest ? ten.harvestSeasons.size() : ten.blossomSeasons.size());
      result.done = result.value >= scorerMissionNumber(mission, "min_seasons", 1);
    } else if (result.type == "nitrogen_fixers_share") {
      result.value = scorerRound2(ten.nitrogenShare);
      result.done = ten.nitrogenShare >= scorerMissionNumber(mission, "min_share", 0.2);
    } else if (result.type == "budget_left_share") {
      const double share = input.budget > 0 ? (input.budget - totalCost) / input.budget : 0.0;
      result.value = scorerRound2(share);
      result.done = share >= scorerMissionNumber(mission, "min_share", 0.1);
    } else {
      continue;
    }
    if (result.done) missionBonus += result.bonus;
    missions.push_back(std::move(result));
  }

  // 8. Total.
  double raw = scorerWeightedOf(averages, weights) - penalties + static_cast<double>(missionBonus);
  if (!(raw > 0) || invalid || ten.plantCount == 0) raw = 0;

  // 9. Details.
  Json horizonTotals = Json::object(), horizonCategories = Json::object();
  for (const auto& [key, h] : horizons) {
    horizonTotals[key] = scorerRound1(scorerWeightedOf(h.categories, weights));
    horizonCategories[key] = scorerCategoryJson(h.categories, true);
  }
  Json layerList = Json::array();
  for (const std::string& letter : ten.layers) layerList.push_back(letter);  // a std::set: ascending
  Json details = Json::object();
  details["horizons"] = horizonTotals;
  details["horizon_categories"] = horizonCategories;
  details["bee_avg"] = scorerRound2(ten.beeAverage);
  details["harvest_kg"] = scorerRound1(ten.harvestKg);
  details["carbs_share"] = scorerRound2(ten.carbsShare);
  details["fat_share"] = scorerRound2(ten.fatShare);
  details["protein_share"] = scorerRound2(ten.proteinShare);
  details["medicine_categories"] = ten.medicineCategories.size();
  details["other_categories"] = ten.otherCategories.size();
  details["wage_eur_per_hour"] = scorerRound1(ten.wage);
  details["harvest_eur"] = scorerRound1(ten.harvestEuro);
  details["kcal"] = truncateToInt64(std::round(ten.kcal)).value_or(0);
  details["hours"] = scorerRound1(ten.careHours);
  details["species"] = ten.species.size();
  details["native_species"] = ten.nativeSpecies.size();
  details["blossom_colors"] = ten.colours.size();
  details["families"] = ten.families.size();
  details["layers"] = layerList;
  details["blossom_seasons"] = ten.blossomSeasons.size();
  details["harvest_seasons"] = ten.harvestSeasons.size();
  details["collisions"] = collisions;
  details["climate_excluded"] = climateExcluded;
  details["poison_species"] = ten.poisonous.size();
  details["poison_level2_names"] = scorerPoisonNames(scored, 2);
  details["poison_level3_names"] = scorerPoisonNames(scored, 3);
  details["penalty_climate"] = scorerRound1(climatePenalty);
  details["climate_excluded_names"] = climateNames;
  details["climate_excluded_groups"] = climateGroups;
  details["penalty_collisions"] = scorerRound1(collisionPenalty);
  details["penalty_poison"] = scorerRound1(poisonPenalty);
  details["poison_penalised"] = input.penalizePoison;
  details["tight_pairs"] = tightPairs;
  details["collision_names"] = scorerNamePairs(collisionNames);
  details["tight_names"] = scorerNamePairs(tightNames);
  details["penalty_capped"] = penalties >= 400;
  details["placed_only"] = input.placedOnly;
  details["unplaced_plants"] = unplaced;
  details["nitrogen_share"] = scorerRound2(ten.nitrogenShare);
  details["area_m2"] = area;

  // 10. Result.
  ContestScore score;
  score.total = scorerRound1(raw);
  score.categories = std::move(averages);
  score.penalties = penalties;
  score.missionBonus = missionBonus;
  score.missions = std::move(missions);
  score.details = std::move(details);
  score.budgetSpent = scorerRound1(totalCost);
  score.plantCount = plantCount;
  score.speciesCount = static_cast<std::int64_t>(ten.species.size());
  score.invalid = invalid;
  return score;
}

}  // namespace grv
