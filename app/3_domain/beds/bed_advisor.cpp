#include "app/3_domain/beds/bed_advisor.h"

#include "app/3_domain/entities/garden.h"

namespace grv {

BedAdvisor::BedAdvisor(std::int64_t spring, std::int64_t autumn) {
  const std::int64_t s = spring < 1 ? 50 : spring;
  const std::int64_t a = autumn < 1 ? 240 : autumn;
  shiftDays_ = static_cast<int>(s - 50);
  frostFreeDay_ = static_cast<int>(s + 80);
  firstFrostDay_ = static_cast<int>(a + 65);
}
BedAdvisor BedAdvisor::forGarden(const Garden* garden) {
  return garden ? BedAdvisor(garden->springStart1, garden->autumnStart7) : BedAdvisor();
}
BedAdvisor BedAdvisor::forGarden(const std::optional<Garden>& garden) { return forGarden(garden ? &*garden : nullptr); }
DateTime BedAdvisor::firstFrost(int year) const { return DateTime::local(year, 1, firstFrostDay_); }
std::optional<DateTime> BedAdvisor::suggestedStart(const CropProfile&, BedPlantingMethod, int, std::optional<DateTime>) const {
  return std::nullopt;
}
CropForecast BedAdvisor::forecast(const BedPlanting&, const CropProfile&) const { return {}; }
bool BedAdvisor::occupiesYear(const BedPlanting& planting, const CropProfile*, int year) const {
  return planting.seasonYear == year;
}
BedPlantingMethod BedAdvisor::defaultMethod(const CropProfile& profile) {
  return profile.prefersTransplant() ? BedPlantingMethod::transplant : BedPlantingMethod::direct;
}
RotationAdvice BedAdvisor::rotationAdvice(const PlantingNameFn&, const PlantingProfileFn&, const std::vector<BedPlanting>&,
                                          int) const {
  return {};
}
std::vector<CropSuggestion> BedAdvisor::suggest(const std::vector<BedPlanting>&, const std::vector<Plant>&,
                                                std::optional<DateTime>, int, const PlantingNameFn&,
                                                const PlantingProfileFn&, std::int64_t, std::optional<double>, int,
                                                std::optional<DateTime>) const {
  return {};
}
int BedAdvisor::lines(const CropProfile&, double, double) { return 1; }
std::int64_t BedAdvisor::plantCount(const CropProfile&, double, double, double) { return 1; }
std::vector<BedTask> BedAdvisor::tasks(const std::vector<BedPlanting>&, const PlantingProfileFn&) const { return {}; }

}  // namespace grv
