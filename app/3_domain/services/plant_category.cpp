#include "app/3_domain/services/plant_category.h"

#include <algorithm>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"

namespace grv {

namespace {

bool isStapleCrop(const Plant& plant) {
  return plant.staple_crop && text::lower(text::trim(*plant.staple_crop)) == "true";
}

// The growth-form category of a trimmed, upper-cased code, if it has one (annuals aside).
std::optional<PlantCategory> growthFormCategory(const std::string& code) {
  if (code == "B") return PlantCategory::tree;
  if (code == "S") return PlantCategory::shrub;
  if (code == "K") return PlantCategory::climber;
  if (code == "W") return PlantCategory::water;
  if (code == "P" || code == "PP") return PlantCategory::perennial;
  return std::nullopt;
}

bool isAnnualCode(const std::string& code) { return code == "PA" || code == "PB"; }

}  // namespace

std::string toString(PlantCategory category) {
  static constexpr const char* kNames[] = {"tree", "shrub", "climber", "perennial", "crop", "annual", "water"};
  return std::string("PlantCategory.") + kNames[static_cast<int>(category)];
}

std::set<PlantCategory> plantCategoriesOf(const Plant& plant) {
  std::set<PlantCategory> out;
  const std::string code = text::upper(text::trim(plant.growtype));
  const bool crop = isStapleCrop(plant);
  if (auto form = growthFormCategory(code)) out.insert(*form);
  if (isAnnualCode(code) && !crop) out.insert(PlantCategory::annual);
  if (crop) out.insert(PlantCategory::crop);
  return out;
}

bool plantInCategories(const Plant& plant, const std::set<PlantCategory>& categories) {
  if (categories.empty()) return true;
  const auto own = plantCategoriesOf(plant);
  return std::any_of(own.begin(), own.end(), [&](PlantCategory c) { return categories.contains(c); });
}

std::set<PlantCategory> plantCategoriesFromGrowtypes(std::span<const std::string> codes) {
  std::set<PlantCategory> out;
  for (const auto& raw : codes) {
    const std::string code = text::upper(text::trim(raw));
    if (auto form = growthFormCategory(code)) out.insert(*form);
    if (isAnnualCode(code)) {
      out.insert(PlantCategory::annual);
      out.insert(PlantCategory::crop);
    }
  }
  return out;
}

}  // namespace grv
