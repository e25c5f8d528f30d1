#include "app/3_domain/services/contest_plant_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "platform/json/json.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

// A whole number (an optional sign, then digits only); none otherwise or out of range.
std::optional<std::int64_t> contestWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> contestSplit(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The season interval of one item, or none.
std::optional<std::pair<double, double>> contestSeasonItem(std::string_view item, bool dashed) {
  if (dashed) {
    if (item.find('-') != std::string_view::npos) {
      const auto pieces = contestSplit(item, '-');
      if (pieces.size() != 2) return std::nullopt;
      const auto first = contestThirdsPoint(text::trim(pieces[0]));
      if (!first) return std::nullopt;
      const auto second = contestThirdsPoint(text::trim(pieces[1]));
      return std::pair{first->first, second ? second->second : first->second};
    }
    return contestThirdsPoint(item);
  }
  if (item.find('.') != std::string_view::npos) {
    const auto pieces = contestSplit(item, '.');
    const auto a = contestWholeNumber(text::trim(pieces[0]));
    if (!a) return std::nullopt;
    const auto b = contestWholeNumber(text::trim(pieces[1]));
    if (!b) return std::pair{static_cast<double>(*a), static_cast<double>(*a) + 1};
    return std::pair{static_cast<double>(std::min(*a, *b)), static_cast<double>(std::max(*a, *b)) + 1};
  }
  const auto a = contestWholeNumber(item);
  if (!a) return std::nullopt;
  return std::pair{static_cast<double>(*a), static_cast<double>(*a) + 1};
}

double contestBasePrice(std::string_view category) {
  static constexpr std::pair<std::string_view, double> kPrices[] = {
      {"yield_tree", 40},     {"wild_tree", 10}, {"yield_shrub", 12},    {"wild_shrub", 5},
      {"yield_climber", 15},  {"climber", 8},    {"yield_perennial", 7}, {"perennial", 4},
      {"groundcover", 3},     {"water", 8},      {"seed_packet", 5}};
  for (const auto& [name, price] : kPrices)
    if (name == category) return price;
  return 5;
}

// A hedge with a length above 0 (a length that is not finite counts as none).
bool contestIsMeasuredHedge(const ContestPlantRow& row) {
  return row.hedge && row.hedgeLength && *row.hedgeLength > 0 && std::isfinite(*row.hedgeLength);
}

bool contestHasYieldFrom(std::optional<double> tonPerHa, std::int64_t fruitsAfterYears,
                         const std::array<std::optional<double>, 5>& levels) {
  if (tonPerHa && *tonPerHa > 0) return true;
  if (fruitsAfterYears < 1) return false;
  return std::any_of(levels.begin(), levels.end(), [](const std::optional<double>& v) { return v && *v > 0; });
}

std::array<std::optional<double>, 5> contestLevelsOf(const Plant& plant) {
  return {plant.harvest_level1, plant.harvest_level2, plant.harvest_level3, plant.harvest_level4,
          plant.harvest_level5};
}

Json contestOptionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json contestOptionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

std::optional<double> contestNumberOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string s = text::trim(*text);
  std::replace(s.begin(), s.end(), ',', '.');
  std::string_view v = s;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

Json ContestPlantRow::toJson() const {
  Json levels = Json::array();
  for (const auto& level : harvestLevels) levels.push_back(contestOptionalNumber(level));
  return Json{{"plantId", plantId},
              {"nameLatin", nameLatin},
              {"nameCommon", nameCommon},
              {"family", family},
              {"growtype", growtype},
              {"category", category},
              {"layer", contestOptionalText(layer)},
              {"widthM", widthM},
              {"heightM", heightM},
              {"growrate", growrate},
              {"nectar", nectar},
              {"pollen", pollen},
              {"blossomMonths", contestOptionalText(blossomMonths)},
              {"harvestFruit", contestOptionalText(harvestFruit)},
              {"harvestLeafs", contestOptionalText(harvestLeafs)},
              {"harvestJuice", contestOptionalText(harvestJuice)},
              {"edibility", edibility},
              {"medicine", medicine},
              {"otherUse", otherUse},
              {"edibleParts", contestOptionalText(edibleParts)},
              {"carbsPct", carbsPct},
              {"fatPct", fatPct},
              {"proteinPct", proteinPct},
              {"medicineUses", medicineUses},
              {"specificUses", specificUses},
              {"regions", regions},
              {"blossomColor", contestOptionalText(blossomColor)},
              {"poisonLevel", poisonLevel},
              {"nitrogenBinder", nitrogenBinder},
              {"fruitsAfterYears", fruitsAfterYears},
              {"harvestTonPerHa", contestOptionalNumber(harvestTonPerHa)},
              {"alternationYears", contestOptionalNumber(alternationYears)},
              {"harvestLevels", levels},
              {"calPerG", calPerG},
              {"pricePerKg", pricePerKg},
              {"careLevel", careLevel ? Json(*careLevel) : Json(nullptr)},
              {"groundcoverer", groundcoverer ? Json(*groundcoverer) : Json(nullptr)},
              {"frostMin", frostMin},
              {"frostMax", frostMax},
              {"stapleCrop", stapleCrop},
              {"copies", copies},
              {"lat", contestOptionalNumber(lat)},
              {"lng", contestOptionalNumber(lng)},
              {"status", status},
              {"hedge", hedge},
              {"hedgeLength", contestOptionalNumber(hedgeLength)}};
}

std::optional<std::pair<double, double>> contestThirdsPoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    const auto p = contestWholeNumber(text);
    if (!p) return std::nullopt;
    return std::pair{static_cast<double>(*p), static_cast<double>(*p) + 1};
  }
  const auto p = contestWholeNumber(text.substr(0, dot));
  const auto t = contestWholeNumber(text.substr(dot + 1));
  if (!p || !t) return std::nullopt;
  const double third = static_cast<double>(std::clamp<std::int64_t>(*t, 1, 3));
  const double base = static_cast<double>(*p);
  return std::pair{base + (third - 1) / 3, base + third / 3};
}

std::set<int> contestSeasonsOf(const std::optional<std::string>& text) {
  std::set<int> phases;
  if (!text || text::isBlank(*text)) return phases;
  const bool dashed = text->find('-') != std::string::npos;
  for (std::string_view raw : contestSplit(*text, ',')) {
    const std::string item = text::trim(raw);
    if (item.empty()) continue;
    const auto interval = contestSeasonItem(item, dashed);
    if (!interval || !(interval->second > interval->first)) continue;
    for (int j = 0; j <= 9; ++j)
      if (interval->first < j + 1 && interval->second > j) phases.insert(j);
  }
  return phases;
}

double contestHarvestKg(const ContestPlantRow& row, std::int64_t years, double effectiveAreaM2) {
  double f = 1;
  if (row.alternationYears && *row.alternationYears > 1 && *row.alternationYears <= 10) f = 1 / *row.alternationYears;
  if (row.harvestTonPerHa && *row.harvestTonPerHa > 0) return *row.harvestTonPerHa / 10 * effectiveAreaM2 * f;
  if (row.fruitsAfterYears < 1 || years < row.fruitsAfterYears) return 0;
  const std::int64_t level = std::clamp<std::int64_t>(years / row.fruitsAfterYears, 1, 5);
  const auto& kg = row.harvestLevels[static_cast<std::size_t>(level - 1)];
  return kg.value_or(0) * static_cast<double>(row.copies) * f;
}

double contestFootprint(const ContestPlantRow& row) {
  const double w = row.widthM > 0 && std::isfinite(row.widthM) ? row.widthM : 0.5;
  if (contestIsMeasuredHedge(row)) return w * *row.hedgeLength;
  return std::numbers::pi * (w / 2) * (w / 2) * static_cast<double>(row.copies);
}

double contestMaturity(const ContestPlantRow& row, std::int64_t years) {
  const double full = std::max(3.0 * static_cast<double>(row.fruitsAfterYears), 3.0);
  const double y = static_cast<double>(years);
  if (y >= full) return 1;
  if (y < 1) return 0;
  return std::pow(y / full, 0.7);
}

int contestLayerRank(const ContestPlantRow& row) {
  auto rankOf = [](std::string_view letter) -> std::optional<int> {
    for (std::size_t i = 0; i < kContestLayerLetters.size(); ++i)
      if (kContestLayerLetters[i] == letter) return static_cast<int>(i);
    return std::nullopt;
  };
  if (row.layer)
    if (auto r = rankOf(text::upper(*row.layer))) return *r;
  const std::string category = text::upper(row.category);
  if (!category.empty())
    if (auto r = rankOf(std::string_view(category).substr(0, 1))) return *r;
  const std::string growtype = text::upper(row.growtype);
  if (growtype.starts_with("B")) return 0;
  if (growtype.starts_with("S")) return 2;
  if (growtype.starts_with("K")) return 8;
  if (growtype.starts_with("W")) return 9;
  return 5;
}

bool contestCompetesForSpace(const ContestPlantRow& row) {
  const std::string growtype = text::upper(row.growtype);
  return (growtype.starts_with("B") || growtype.starts_with("S")) && contestLayerRank(row) <= 3 && row.heightM >= 2;
}

bool contestIgnoresWinter(const ContestPlantRow& row) {
  const std::string growtype = text::upper(row.growtype);
  return row.stapleCrop || growtype == "PA" || growtype == "PB";
}

std::optional<std::string> contestBaseColor(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string colour = text::trim(unicodeLower(*text));
  if (colour.empty()) return std::nullopt;
  for (std::string_view prefix : {"hell", "dunkel", "blass", "licht"}) {
    if (colour.starts_with(prefix) && colour.size() > prefix.size()) colour = colour.substr(prefix.size());
  }
  if (colour == "pink") colour = "rosa";
  if (colour.empty()) return std::nullopt;
  return colour;
}

bool contestHasYield(const ContestPlantRow& row) {
  return contestHasYieldFrom(row.harvestTonPerHa, row.fruitsAfterYears, row.harvestLevels);
}

bool contestIsCultivar(const ContestPlantRow& row) {
  return contestHasYield(row) && row.fruitsAfterYears >= 1 && row.fruitsAfterYears <= 10;
}

std::string contestPriceCategory(bool groundcoverer, std::string_view growtype, bool cultivar) {
  const std::string g = text::upper(growtype);
  if (g.starts_with("B")) return cultivar ? "yield_tree" : "wild_tree";
  if (g.starts_with("S")) return cultivar ? "yield_shrub" : "wild_shrub";
  if (g.starts_with("K")) return cultivar ? "yield_climber" : "climber";
  if (g.starts_with("W")) return "water";
  if (g.starts_with("PA") || g.starts_with("PB")) return "seed_packet";
  if (groundcoverer) return "groundcover";
  return cultivar ? "yield_perennial" : "perennial";
}

double contestPlantPrice(bool groundcoverer, std::int64_t growrate, std::string_view growtype, bool cultivar) {
  const double base = contestBasePrice(contestPriceCategory(groundcoverer, growtype, cultivar));
  const double slowness = static_cast<double>(std::clamp<std::int64_t>(3 - std::clamp<std::int64_t>(growrate, -8, 8), 0, 2));
  return std::round(base * (1 + 0.25 * slowness));
}

std::string contestPriceCategoryOf(const ContestPlantRow& row) {
  return contestPriceCategory(row.groundcoverer.value_or(false), row.growtype, contestIsCultivar(row));
}

double contestUnitPriceOf(const ContestPlantRow& row) {
  return contestPlantPrice(row.groundcoverer.value_or(false), row.growrate, row.growtype, contestIsCultivar(row));
}

double contestPlantCost(const ContestPlantRow& row) {
  const double unit = contestUnitPriceOf(row);
  if (contestIsMeasuredHedge(row)) return unit * std::ceil(*row.hedgeLength / 2);
  const double copies = static_cast<double>(std::max<std::int64_t>(row.copies, 0));
  if (contestPriceCategoryOf(row) == "seed_packet") return unit * std::max(std::ceil(copies / 10), 1.0);
  return unit * copies;
}

bool contestPlantHasYield(const Plant& plant) {
  return contestHasYieldFrom(contestNumberOf(plant.harvest_ton_per_ha), plant.fruits_after_years,
                             contestLevelsOf(plant));
}

bool contestPlantIsCultivar(const Plant& plant) {
  return contestPlantHasYield(plant) && plant.fruits_after_years >= 1 && plant.fruits_after_years <= 10;
}

std::string contestPriceCategoryOfPlant(const Plant& plant) {
  return contestPriceCategory(plant.groundcoverer, plant.growtype, contestPlantIsCultivar(plant));
}

double contestUnitPrice(const Plant& plant) {
  return contestPlantPrice(plant.groundcoverer, plant.growrate, plant.growtype, contestPlantIsCultivar(plant));
}

double contestPriceForCopies(const Plant& plant, std::int64_t copies) {
  const double n = static_cast<double>(copies < 1 ? 1 : copies);
  const double unit = contestUnitPrice(plant);
  if (contestPriceCategoryOfPlant(plant) == "seed_packet") return unit * std::ceil(n / 10);
  return unit * n;
}

}  // namespace grv
