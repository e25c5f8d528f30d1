#include "app/3_domain/beds/crop_profiles.h"

#include <stdexcept>

#include "app/3_domain/entities/plant.h"

namespace grv {

const std::vector<CropProfile>& CropProfiles::curated() {
  static const std::vector<CropProfile> table;
  return table;
}
const CropProfile* CropProfiles::curatedByKey(std::string_view) { return nullptr; }
const CropProfile& CropProfiles::forPlant(const Plant&) { throw std::logic_error("CropProfiles::forPlant: not built yet"); }
int CropProfiles::matchStrength(const Plant&) { return 0; }
const CropProfile* CropProfiles::matchCurated(std::string_view, std::string_view) { return nullptr; }
bool CropProfiles::isHerb(const Plant&) { return false; }
std::vector<int> CropProfiles::monthsFromSeasonAxis(const std::optional<std::string>&) { return {}; }
std::string normaliseFamily(std::string_view) { return "Unknown"; }
int familyBreakYears(std::string_view) { return 2; }

}  // namespace grv
