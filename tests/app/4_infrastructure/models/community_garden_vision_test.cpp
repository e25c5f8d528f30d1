#include "app/4_infrastructure/models/community_garden_vision.h"

#include <gtest/gtest.h>

namespace grv {
namespace {

TEST(VisionWeights, AlwaysNineAxesInChartOrderMissingWeightsAreZero) {
  CommunityGardenVision vision;
  vision.weightAutarky = 3;
  EXPECT_EQ(toWeightMap(vision),
            (std::vector<WeightAxis>{{"Self-Sufficiency", 0.0}, {"Autarky", 3.0}, {"Creativity", 0.0},
                                     {"Wellness", 0.0}, {"Therapy", 0.0}, {"Events", 0.0}, {"Sales", 0.0},
                                     {"Movement", 0.0}, {"Learning", 0.0}}));

  CommunityGardenVision full{"Shared harvest", 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto axes = toWeightMap(full);
  ASSERT_EQ(axes.size(), 9u);
  for (std::size_t i = 0; i < axes.size(); ++i) EXPECT_EQ(axes[i].second, static_cast<double>(i + 1)) << axes[i].first;
  EXPECT_EQ(axes.back().first, "Learning");
}

}  // namespace
}  // namespace grv
