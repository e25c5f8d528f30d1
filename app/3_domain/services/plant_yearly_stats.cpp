#include "app/3_domain/services/plant_yearly_stats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace grv {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A catalogue number kept as text, a decimal comma read as a point; none when it is no number.
std::optional<double> numberIn(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string s = *text;
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  if (s.empty()) return std::nullopt;
  std::replace(s.begin(), s.end(), ',', '.');
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

double heightOf(const GardenPlant& gp) { return gp.height.value_or(gp.plant->height); }

std::int64_t defaultHarvestVisits(const GardenPlant& gp) {
  if (!VisitDefaults::isHarvestCrop(gp)) return 0;
  if (VisitDefaults::isNutPlant(gp)) return 3;
  if (VisitDefaults::isFruitPlant(gp)) return 5;
  return 0;
}

std::int64_t defaultCareVisits(const GardenPlant& gp) {
  if (!VisitDefaults::isWoody(gp)) return 3;
  const auto age = gp.gpAge();
  if (!age) return 3;
  std::int64_t g = gp.plant->growrate;
  if (g < 1 || g > 5) g = 3;
  return *age <= 8 - g ? 6 : 3;
}

std::int64_t defaultHarvestMinutes(const GardenPlant& gp) {
  const std::int64_t visits = VisitDefaults::effectiveHarvestVisits(gp);
  if (visits < 1) return 0;
  const double perVisit = std::clamp(6 * heightOf(gp) + 8, 8.0, 90.0);
  return static_cast<std::int64_t>(std::round(static_cast<double>(visits) * perVisit));
}

}  // namespace

bool VisitDefaults::isNutPlant(const GardenPlant& gp) { return upper(gp.plant->nut_fruit).contains('N'); }

bool VisitDefaults::isFruitPlant(const GardenPlant& gp) {
  if (isNutPlant(gp)) return false;
  const std::string code = upper(gp.plant->nut_fruit);
  return code.contains('F') || code.contains('B') || lower(gp.plant->edible_parts.value_or("")).contains("fruit");
}

bool VisitDefaults::isHarvestCrop(const GardenPlant& gp) {
  const Plant& p = *gp.plant;
  for (const auto& level : {p.harvest_level1, p.harvest_level2, p.harvest_level3, p.harvest_level4, p.harvest_level5})
    if (level && *level > 0) return true;
  const auto tons = numberIn(p.harvest_ton_per_ha);
  return tons && *tons > 0;
}

bool VisitDefaults::isWoody(const GardenPlant& gp) { return heightOf(gp) >= 2; }

std::int64_t VisitDefaults::effectiveCareVisits(const GardenPlant& gp) {
  return gp.careVisits ? *gp.careVisits : defaultCareVisits(gp);
}
std::int64_t VisitDefaults::effectiveHarvestVisits(const GardenPlant& gp) {
  return gp.harvestVisits ? *gp.harvestVisits : defaultHarvestVisits(gp);
}
std::int64_t VisitDefaults::effectiveTotalVisits(const GardenPlant& gp) {
  return effectiveCareVisits(gp) + effectiveHarvestVisits(gp);
}

std::int64_t VisitDefaults::effectiveCareMinutes(const GardenPlant& gp) { return gp.careMinutes.value_or(60); }
std::int64_t VisitDefaults::effectiveHarvestMinutes(const GardenPlant& gp) {
  return gp.harvestMinutes ? *gp.harvestMinutes : defaultHarvestMinutes(gp);
}
std::int64_t VisitDefaults::effectiveWorkMinutes(const GardenPlant& gp) {
  return effectiveCareMinutes(gp) + effectiveHarvestMinutes(gp);
}

double VisitDefaults::yearlyWorkHours(const GardenPlant& gp) {
  return static_cast<double>(effectiveWorkMinutes(gp)) * static_cast<double>(gp.copies) / 60.0;
}

std::optional<double> VisitDefaults::yearlyHarvestKg(const GardenPlant& gp) {
  if (gp.realYieldKg) return gp.realYieldKg;
  if (auto byArea = gp.yieldByArea()) return byArea;  // already covers all copies
  if (auto byAge = gp.yieldByAge()) return *byAge * static_cast<double>(gp.copies);
  return std::nullopt;
}

double VisitDefaults::effectivePricePerKg(const GardenPlant& gp) {
  if (gp.harvestPricePerKg) return *gp.harvestPricePerKg;
  if (gp.plant->price_per_kg) return *gp.plant->price_per_kg;
  return 2.5;
}

std::optional<double> VisitDefaults::yearlyHarvestEuro(const GardenPlant& gp) {
  const auto kg = yearlyHarvestKg(gp);
  if (!kg || *kg <= 0) return std::nullopt;
  return *kg * effectivePricePerKg(gp);
}

std::optional<double> VisitDefaults::hourlyWageEuro(const GardenPlant& gp) {
  const auto euro = yearlyHarvestEuro(gp);
  const double hours = yearlyWorkHours(gp);
  if (!euro || hours <= 0) return std::nullopt;
  return *euro / hours;
}

PlantYearlyStats PlantYearlyStats::forPlant(const GardenPlant& gp, std::optional<double> walkSecPerRound,
                                            std::optional<double> potentialSecPerRound) {
  PlantYearlyStats s;
  s.visits = VisitDefaults::effectiveTotalVisits(gp);
  const double n = static_cast<double>(s.visits);
  s.workHours = VisitDefaults::yearlyWorkHours(gp);
  if (walkSecPerRound) s.walkHours = *walkSecPerRound * n / 3600;
  if (walkSecPerRound && potentialSecPerRound)
    s.savableWalkHours = std::max(0.0, (*walkSecPerRound - *potentialSecPerRound) * n / 3600);
  s.harvestEuro = VisitDefaults::yearlyHarvestEuro(gp);
  if (s.harvestEuro) s.harvestKg = VisitDefaults::yearlyHarvestKg(gp);
  s.treeValueEuro = gp.treeValueEuro() * static_cast<double>(gp.copies);
  return s;
}

PlantYearlyStats PlantYearlyStats::sum(std::span<const PlantYearlyStats> stats) {
  PlantYearlyStats total;
  auto addOptional = [](std::optional<double>& into, const std::optional<double>& v) {
    if (v) into = into.value_or(0) + *v;
  };
  for (const auto& s : stats) {
    total.workHours += s.workHours;
    total.treeValueEuro += s.treeValueEuro;
    total.visits += s.visits;
    addOptional(total.walkHours, s.walkHours);
    addOptional(total.savableWalkHours, s.savableWalkHours);
    if (s.harvestEuro) {
      total.harvestEuro = total.harvestEuro.value_or(0) + *s.harvestEuro;
      total.harvestKg = total.harvestKg.value_or(0) + s.harvestKg.value_or(0);
    }
  }
  return total;
}

std::optional<double> PlantYearlyStats::hourlyWage() const {
  const double hours = workHours + walkHours.value_or(0);
  if (!harvestEuro || hours <= 0) return std::nullopt;
  return *harvestEuro / hours;
}

}  // namespace grv
