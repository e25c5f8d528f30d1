#include "app/3_domain/services/contest_garden_adapter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/design_contest.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/plant_region.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

std::optional<double> adapterFinite(std::optional<double> v) {
  if (v && std::isfinite(*v)) return v;
  return std::nullopt;
}

double adapterFiniteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

std::vector<std::string> adapterCommaCodes(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string piece = unicodeLower(text::trim(text.substr(start, end - start)));
    if (piece.starts_with('"')) piece.erase(0, 1);
    if (piece.ends_with('"')) piece.pop_back();
    if (!piece.empty()) out.push_back(std::move(piece));
    start = end + 1;
  }
  return out;
}

// Use codes from a JSON list text ("[\"heart\"]") or a comma text ("heart, \"liver\"").
std::vector<std::string> adapterUseCodes(const std::optional<std::string>& raw) {
  if (!raw) return {};
  const std::string text = text::trim(*raw);
  if (text.empty() || text == "[]") return {};
  if (text.starts_with('[')) {
    if (auto parsed = parseJson(text); parsed && parsed->is_array()) {
      std::vector<std::string> out;
      for (const Json& entry : *parsed) {
        std::string code = unicodeLower(text::trim(entry.is_string() ? entry.get<std::string>() : toJsonText(entry)));
        if (!code.empty()) out.push_back(std::move(code));
      }
      return out;
    }
  }
  return adapterCommaCodes(text);
}

bool adapterYesWord(const std::optional<std::string>& raw) {
  if (!raw) return false;
  const std::string word = text::lower(text::trim(*raw));
  return word == "true" || word == "yes" || word == "1" || word == "ja";
}

std::int64_t adapterPoisonLevel(const std::optional<std::string>& raw) {
  if (!raw) return 0;
  const std::string text = text::trim(*raw);
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t level = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return std::clamp<std::int64_t>(level, 0, 3);
}

// The positions [longitude, latitude] of the outer ring of the garden's GeoJSON "coordinates".
std::vector<std::pair<double, double>> adapterOuterRing(const Garden& garden) {
  std::vector<std::pair<double, double>> ring;
  if (!garden.geoData) return ring;
  const Json* coordinates = field(*garden.geoData, "coordinates");
  if (!coordinates || !coordinates->is_array() || coordinates->empty() || !coordinates->front().is_array()) return ring;
  for (const Json& position : coordinates->front()) {
    if (!position.is_array() || position.size() < 2 || !position[0].is_number() || !position[1].is_number()) continue;
    ring.emplace_back(position[0].get<double>(), position[1].get<double>());
  }
  return ring;
}

}  // namespace

std::int64_t contestAgeNow(const GardenPlant& gardenPlant) {
  if (gardenPlant.plantStatus == PlantStatus::idea) return -1;
  const auto age = gardenPlant.gpAge();
  if (!age) return 3;
  return std::max<std::int64_t>(*age, 0);
}

ContestPlantRow contestRowFromGardenPlant(const GardenPlant& gp) {
  const Plant& plant = *gp.plant;
  ContestPlantRow row;
  row.plantId = plant.id;
  row.nameLatin = plant.name_latin;
  row.nameCommon = plant.name_common;
  row.family = plant.family;
  row.growtype = plant.growtype;
  row.category = plant.category;
  if (gp.layer) row.layer = std::string(toCode(*gp.layer));
  row.widthM = adapterFiniteOr0(gp.maxWidth ? *gp.maxWidth : plant.width);
  row.heightM = adapterFiniteOr0(gp.maxHeight ? *gp.maxHeight : plant.height);
  row.growrate = plant.growrate;
  row.nectar = plant.nectar.value_or(0);
  row.pollen = plant.pollen.value_or(0);
  row.blossomMonths = plant.blossom_months;
  row.harvestFruit = plant.harvestmonth_fruit;
  row.harvestLeafs = plant.harvestmonth_leafs;
  row.harvestJuice = plant.harvestmonth_plantjuice;
  row.edibility = adapterFiniteOr0(plant.edibility_rating_zd.value_or(0));
  row.medicine = adapterFiniteOr0(plant.medicine_rating_zd.value_or(0));
  row.otherUse = adapterFiniteOr0(plant.otheruse_rating_zd.value_or(0));
  row.edibleParts = plant.edible_parts;
  row.carbsPct = contestNumberOf(plant.carbohydrates).value_or(0);
  row.fatPct = contestNumberOf(plant.fat).value_or(0);
  row.proteinPct = contestNumberOf(plant.protein).value_or(0);
  row.medicineUses = adapterUseCodes(plant.medicine_use);
  row.specificUses = adapterUseCodes(plant.specificuse);
  for (PlantRegion region : PlantRegionClassifier::regionsOf(plant.region)) row.regions.emplace_back(toCode(region));
  row.blossomColor = plant.blossom_color;
  row.poisonLevel = adapterPoisonLevel(plant.poison_parts);
  row.nitrogenBinder = plant.nitrogenbinder;
  row.fruitsAfterYears = plant.fruits_after_years;
  row.harvestTonPerHa = contestNumberOf(plant.harvest_ton_per_ha);
  row.alternationYears = contestNumberOf(plant.alternation_from);
  row.harvestLevels = {adapterFinite(plant.harvest_level1), adapterFinite(plant.harvest_level2),
                       adapterFinite(plant.harvest_level3), adapterFinite(plant.harvest_level4),
                       adapterFinite(plant.harvest_level5)};
  row.calPerG = contestNumberOf(plant.cal_per_g).value_or(0);
  row.pricePerKg = adapterFiniteOr0(gp.harvestPricePerKg ? *gp.harvestPricePerKg : plant.price_per_kg.value_or(0));
  row.careLevel = plant.care_level;
  row.groundcoverer = plant.groundcoverer;
  row.frostMin = plant.frostresistance_min;
  row.frostMax = plant.frostresistance_max;
  row.stapleCrop = adapterYesWord(plant.staple_crop);
  row.copies = gp.copies;
  if (const auto point = gp.firstGeoPoint(); point && std::isfinite(point->latitude) && std::isfinite(point->longitude)) {
    row.lat = point->latitude;
    row.lng = point->longitude;
  }
  row.status = std::string(toCode(gp.plantStatus));
  row.hedge = gp.isHedge;
  row.hedgeLength = adapterFinite(gp.hedgeLength);
  row.ageNow = contestAgeNow(gp);
  return row;
}

std::optional<std::string> contestRegionOfSite(double latitude, double longitude) {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
  struct Box {
    const char* region;
    double latMin, latMax, lngMin, lngMax;
  };
  static constexpr Box kBoxes[] = {
      {"eur", 34, 72, -25, 45},    {"afr", -35, 37, -18, 52},   {"asia", 5, 82, 45, 180},
      {"asia", -11, 5, 95, 141},   {"oze", -50, -10, 110, 180}, {"oze", -25, 0, 130, 180},
      {"mam", 7, 33, -118, -59},   {"wna", 15, 83, -170, -100}, {"ena", 15, 83, -100, -50},
      {"sam", -56, 14, -93, -34}};
  for (const Box& box : kBoxes) {
    if (latitude >= box.latMin && latitude <= box.latMax && longitude >= box.lngMin && longitude <= box.lngMax)
      return std::string(box.region);
  }
  return std::nullopt;
}

std::optional<std::string> contestSiteRegion(const Garden& garden) {
  const auto ring = adapterOuterRing(garden);
  if (ring.empty()) return std::nullopt;
  double lng = 0, lat = 0;
  for (const auto& [x, y] : ring) {
    lng += x;
    lat += y;
  }
  const double n = static_cast<double>(ring.size());
  return contestRegionOfSite(lat / n, lng / n);
}

double contestGardenArea(const Garden& garden) {
  if (garden.size && *garden.size > 0) return static_cast<double>(*garden.size);
  const auto ring = adapterOuterRing(garden);
  if (ring.size() < 3) return 0;
  constexpr double kRad = std::numbers::pi / 180;
  constexpr double kEarth = 6371000.0;
  const double cosLat0 = std::cos(ring.front().second * kRad);
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& [lngA, latA] = ring[i];
    const auto& [lngB, latB] = ring[(i + 1) % ring.size()];
    const double xa = lngA * kRad * kEarth * cosLat0, ya = latA * kRad * kEarth;
    const double xb = lngB * kRad * kEarth * cosLat0, yb = latB * kRad * kEarth;
    twice += xa * yb - xb * ya;
  }
  const double area = std::abs(twice) / 2;
  return std::isfinite(area) ? area : 0.0;
}

double contestBudgetSpent(const std::vector<GardenPlant>& gardenPlants) {
  double sum = 0;
  for (const GardenPlant& gp : gardenPlants) sum += contestPlantCost(contestRowFromGardenPlant(gp));
  return sum;
}

ContestScoreInput contestInputFor(const DesignContest& contest, const Garden& garden, bool placedOnly,
                                  const std::optional<std::vector<GardenPlant>>& plants) {
  ContestScoreInput input;
  input.gardenAreaM2 = contestGardenArea(garden);
  input.siteRegion = contestSiteRegion(garden);
  input.hardinessZone = contest.hardinessZone ? contest.hardinessZone : garden.hardinessZone;
  input.budget = contest.budget;
  input.weights = contest.scoreWeights;
  for (const ContestMission& mission : contest.missions) input.missions.push_back(mission.toMap());
  for (const GardenPlant& gp : plants ? *plants : garden.gardenPlants)
    input.rows.push_back(contestRowFromGardenPlant(gp));
  input.placedOnly = placedOnly;
  input.penalizePoison = contest.penalizePoison;
  input.applyPenalties = true;
  input.includeNow = false;
  return input;
}

ContestScore scoreContestGarden(const DesignContest& contest, const Garden& garden, bool placedOnly,
                                const std::optional<std::vector<GardenPlant>>& plants) {
  return scoreContest(contestInputFor(contest, garden, placedOnly, plants));
}

ContestScoreInput gardenScoreInput(const Garden& garden, bool includeNow, const std::optional<ScoreWeightMap>& weights) {
  ContestScoreInput input;
  input.gardenAreaM2 = contestGardenArea(garden);
  input.siteRegion = contestSiteRegion(garden);
  input.hardinessZone = garden.hardinessZone;
  input.budget = 1e12;
  input.weights = weights;
  for (const GardenPlant& gp : garden.gardenPlants) input.rows.push_back(contestRowFromGardenPlant(gp));
  input.includeNow = includeNow;
  return input;
}

ContestScore scoreGarden(const Garden& garden, const std::optional<ScoreWeightMap>& weights, bool includeNow) {
  return scoreContest(gardenScoreInput(garden, includeNow, weights));
}

bool contestCatalogAllows(const Plant& plant, const DesignContest& contest) {
  if (contest.hardinessZone && *contest.hardinessZone < plant.frostresistance_min) return false;
  auto entryText = [](const Json& entry) {
    return text::upper(entry.is_string() ? entry.get<std::string>() : toJsonText(entry));
  };
  const std::string growtype = text::upper(plant.growtype);
  if (const Json* excluded = field(contest.catalogFilter, "exclude_growtypes"); excluded && excluded->is_array()) {
    for (const Json& entry : *excluded)
      if (growtype.starts_with(entryText(entry))) return false;
  }
  if (const Json* only = field(contest.catalogFilter, "only_categories"); only && only->is_array() && !only->empty()) {
    const std::string first = text::upper(std::string_view(plant.category).substr(0, plant.category.empty() ? 0 : 1));
    return std::any_of(only->begin(), only->end(), [&](const Json& entry) { return entryText(entry) == first; });
  }
  return true;
}

}  // namespace grv
