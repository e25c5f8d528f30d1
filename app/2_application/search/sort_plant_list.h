#pragma once
// sortPlantList: orders a plant list for display by a grouping, then inside each group by a sort
// option. The group order never depends on the direction; DESC reverses only the order inside a
// group.
//
// Groups: CATEGORY ranks the growth type by its first letter, B (tree) 0, S (shrub) 1,
// K (climber) 2, P (perennials and herbs: "PP", "PA", "PB") 3, W (water plant) 4, an empty or
// unknown code -1 (first); LAYER is the first letter of the category code and FAMILY the family,
// both compared without regard to case (texts that differ only in case then by their exact text,
// so the order is a strict one). Options: common or Latin name without regard to case
// (compareToIgnoreCase), height or growth rate numerically.
//
// Each plant's keys are computed once (texts lower-cased once), then the list is permuted, so a
// sort of 10,000 plants stays within a few milliseconds.
#include <string_view>
#include <vector>

#include "app/2_application/result/result_options.h"
#include "app/3_domain/entities/plant.h"

namespace grv {

// Sorts `plants` in place and returns it. The sort is not stable.
std::vector<Plant>& sortPlantList(GroupingOption grouping, std::vector<Plant>& plants, SortingDirection direction,
                                  SortingOption option);

// The CATEGORY rank of a growth type code (see above).
int growthTypeRank(std::string_view growtype);

}  // namespace grv
