#include "app/4_infrastructure/models/community_garden_vision.h"

namespace grv {

std::vector<WeightAxis> toWeightMap(const CommunityGardenVision& v) {
  auto value = [](const std::optional<std::int64_t>& w) { return w ? static_cast<double>(*w) : 0.0; };
  return {
      {"Self-Sufficiency", value(v.weightSelfSufficiency)},
      {"Autarky", value(v.weightAutarky)},
      {"Creativity", value(v.weightCreativity)},
      {"Wellness", value(v.weightWellness)},
      {"Therapy", value(v.weightTherapy)},
      {"Events", value(v.weightEvents)},
      {"Sales", value(v.weightSales)},
      {"Movement", value(v.weightMovement)},
      {"Learning", value(v.weightLearning)},
  };
}

}  // namespace grv
