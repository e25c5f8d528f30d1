#include "app/2_application/search/search_filter_cubit.h"

#include "platform/log/logger.h"

namespace grv {

namespace {

std::string searchSoilTypeCode(SoilType type) {
  switch (type) {
    case SoilType::L: return "L";
    case SoilType::M: return "M";
    case SoilType::S: return "S";
    case SoilType::T: return "T";
  }
  return "M";
}

}  // namespace

void SearchFilterCubit::filterChanged(SearchFilterPlants filter) {
  if (logger().isEnabled(LogLevel::debug)) logger().debug("Filter changed: " + filter.toJson());
  if (!(filter == state())) searchIntent_ = true;
  emit(std::move(filter));
}

void SearchFilterCubit::applyGardenSettings(const Garden& garden) {
  searchIntent_ = false;
  const double ph = garden.phValue.value_or(7.0);
  const double zone = garden.hardinessZone ? static_cast<double>(*garden.hardinessZone) : 6.0;
  std::vector<std::string> lime;
  for (SoilConditions condition : garden.soilConditions) {
    if (condition == SoilConditions::R) lime.emplace_back("R");
    if (condition == SoilConditions::K) lime.emplace_back("K");
  }
  SearchFilterPlantsPatch patch;
  patch.pHRange = RangeObject(ph, ph);
  patch.soiltype = std::vector<std::string>{searchSoilTypeCode(garden.soilType)};
  patch.lime_stone_tolerant = std::move(lime);
  patch.frostResistanceRange = RangeObject(zone, zone);
  emit(state().copyWith(patch));
}

void SearchFilterCubit::clearGardenSettings() {
  searchIntent_ = false;
  const SearchFilterPlants defaults = SearchFilterPlants::init();
  SearchFilterPlantsPatch patch;
  patch.pHRange = defaults.pHRange;
  patch.soiltype = defaults.soiltype;
  patch.lime_stone_tolerant = defaults.lime_stone_tolerant;
  patch.frostResistanceRange = defaults.frostResistanceRange;
  emit(state().copyWith(patch));
}

void SearchFilterCubit::resetFilter() {
  searchIntent_ = false;
  emit(SearchFilterPlants::init());
}

bool SearchFilterCubit::consumeSearchIntent() { return std::exchange(searchIntent_, false); }

}  // namespace grv
