#pragma once
// Plant categories: the coarse groups by which the candidate sheet of find-by-shape filters
// plants, read from a plant's growth form and its staple-crop mark, or from growth-form codes.
#include <set>
#include <span>
#include <string>

namespace grv {

struct Plant;

// In the order the filter chips show them.
enum class PlantCategory { tree, shrub, climber, perennial, crop, annual, water };
std::string toString(PlantCategory category);  // "PlantCategory.tree"

// The plant's categories: tree "B", shrub "S", climber "K", water "W", perennial "P" or "PP",
// annual "PA" or "PB" unless it is a staple crop, and crop for a staple crop (growtype trimmed and
// upper-cased, matched exactly; a staple crop has "true" in its staple-crop mark, any case).
std::set<PlantCategory> plantCategoriesOf(const Plant& plant);
// True for an empty set, else when one of the plant's categories is in it.
bool plantInCategories(const Plant& plant, const std::set<PlantCategory>& categories);
// The categories of growth-form codes; "PA" and "PB" give both annual and crop.
std::set<PlantCategory> plantCategoriesFromGrowtypes(std::span<const std::string> codes);

}  // namespace grv
