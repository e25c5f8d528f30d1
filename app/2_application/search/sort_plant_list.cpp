#include "app/2_application/search/sort_plant_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include "app/3_domain/core/string_sorting.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

struct PlantSortKeys {
  int rank = 0;              // CATEGORY
  std::string groupExact;    // LAYER, FAMILY
  std::string groupFolded;   // the same in lower case
  std::string nameFolded;    // PLANTNAME, LATINNAME
  double number = 0;         // HEIGHT, GROWRATE
};

// The first character (UTF-8 sequence) of a text; empty for an empty text.
std::string firstPlantCodeCharacter(const std::string& text) {
  if (text.empty()) return {};
  const auto c = static_cast<unsigned char>(text[0]);
  const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return text.substr(0, std::min(len, text.size()));
}

PlantSortKeys sortKeysOf(const Plant& plant, GroupingOption grouping, SortingOption option) {
  PlantSortKeys keys;
  switch (grouping) {
    case GroupingOption::NONE: break;
    case GroupingOption::CATEGORY: keys.rank = growthTypeRank(plant.growtype); break;
    case GroupingOption::LAYER: keys.groupExact = firstPlantCodeCharacter(plant.category); break;
    case GroupingOption::FAMILY: keys.groupExact = plant.family; break;
  }
  if (!keys.groupExact.empty()) keys.groupFolded = unicodeLower(keys.groupExact);
  switch (option) {
    case SortingOption::PLANTNAME: keys.nameFolded = unicodeLower(plant.name_common); break;
    case SortingOption::LATINNAME: keys.nameFolded = unicodeLower(plant.name_latin); break;
    case SortingOption::HEIGHT: keys.number = plant.height; break;
    case SortingOption::GROWRATE: keys.number = static_cast<double>(plant.growrate); break;
  }
  return keys;
}

// A total order of reals: every number before NaN, NaNs equal.
int compareSortNumbers(double a, double b) {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

int comparePlantGroups(const PlantSortKeys& a, const PlantSortKeys& b, GroupingOption grouping) {
  switch (grouping) {
    case GroupingOption::NONE: return 0;
    case GroupingOption::CATEGORY: return a.rank < b.rank ? -1 : (a.rank > b.rank ? 1 : 0);
    case GroupingOption::LAYER:
    case GroupingOption::FAMILY: {
      if (a.groupExact == b.groupExact) return 0;
      const int folded = compareUtf16CodeUnits(a.groupFolded, b.groupFolded);
      return folded != 0 ? folded : compareUtf16CodeUnits(a.groupExact, b.groupExact);
    }
  }
  return 0;
}

int comparePlantOption(const PlantSortKeys& a, const PlantSortKeys& b, SortingOption option) {
  switch (option) {
    case SortingOption::PLANTNAME:
    case SortingOption::LATINNAME: return compareUtf16CodeUnits(a.nameFolded, b.nameFolded);
    case SortingOption::HEIGHT:
    case SortingOption::GROWRATE: return compareSortNumbers(a.number, b.number);
  }
  return 0;
}

}  // namespace

int growthTypeRank(std::string_view growtype) {
  if (growtype.empty()) return -1;
  switch (growtype.front()) {
    case 'B': return 0;
    case 'S': return 1;
    case 'K': return 2;
    case 'P': return 3;
    case 'W': return 4;
    default: return -1;
  }
}

std::vector<Plant>& sortPlantList(GroupingOption grouping, std::vector<Plant>& plants, SortingDirection direction,
                                  SortingOption option) {
  if (plants.size() < 2) return plants;
  std::vector<PlantSortKeys> keys;
  keys.reserve(plants.size());
  for (const auto& plant : plants) keys.push_back(sortKeysOf(plant, grouping, option));
  std::vector<std::size_t> order(plants.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const bool descending = direction == SortingDirection::DESC;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const int group = comparePlantGroups(keys[x], keys[y], grouping);
    if (group != 0) return group < 0;
    const int within = descending ? comparePlantOption(keys[y], keys[x], option) : comparePlantOption(keys[x], keys[y], option);
    return within < 0;
  });
  // Applied in place, one cycle of the permutation at a time: each plant is moved once and no
  // second list of plants (a large, freshly allocated block) is needed.
  std::vector<bool> placed(plants.size(), false);
  for (std::size_t start = 0; start < plants.size(); ++start) {
    if (placed[start] || order[start] == start) continue;
    Plant held = std::move(plants[start]);
    std::size_t at = start;
    while (order[at] != start) {
      plants[at] = std::move(plants[order[at]]);
      placed[at] = true;
      at = order[at];
    }
    plants[at] = std::move(held);
    placed[at] = true;
  }
  return plants;
}

}  // namespace grv
