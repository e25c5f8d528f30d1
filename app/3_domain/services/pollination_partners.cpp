#include "app/3_domain/services/pollination_partners.h"

#include <algorithm>
#include <cstdint>

#include "app/3_domain/core/text_util.h"
#include "platform/text/letter_case.h"

namespace grv {

std::vector<LonelyPollinationPlant> plantsWithoutPollinationPartner(const std::vector<GardenPlant>& gardenPlants) {
  struct SpeciesGroup {
    std::int64_t plantId = 0;
    const GardenPlant* first = nullptr;
    std::int64_t individuals = 0;
  };
  std::vector<SpeciesGroup> groups;
  for (const auto& gp : gardenPlants) {
    if (gp.plantStatus != PlantStatus::planted && gp.plantStatus != PlantStatus::idea &&
        gp.plantStatus != PlantStatus::inpot)
      continue;
    const std::int64_t id = gp.plant->id;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const SpeciesGroup& g) { return g.plantId == id; });
    if (group == groups.end()) group = groups.insert(groups.end(), SpeciesGroup{id, &gp, 0});
    group->individuals += gp.copies > 0 ? std::min<std::int64_t>(gp.copies, 1'000'000'000) : 1;
  }
  std::vector<LonelyPollinationPlant> out;
  for (const auto& g : groups) {
    const std::string code = text::upper(g.first->plant->selffertilization);
    const char* match = text::contains(code, "3SS") ? "3SS" : text::contains(code, "4MF") ? "4MF" : nullptr;
    if (match && g.individuals == 1) out.push_back(LonelyPollinationPlant{*g.first, match});
  }
  std::stable_sort(out.begin(), out.end(), [](const LonelyPollinationPlant& a, const LonelyPollinationPlant& b) {
    return unicodeLower(a.gardenPlant.plant->name_common) < unicodeLower(b.gardenPlant.plant->name_common);
  });
  return out;
}

}  // namespace grv
