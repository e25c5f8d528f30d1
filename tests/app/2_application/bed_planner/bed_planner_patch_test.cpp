// The bed planner's mixed patch beds: packed once until their plantings or arrangement change,
// plant counts and occupancy from the packing, and the room left for another crop.
#include <gtest/gtest.h>

#include "app/3_domain/beds/crop_profiles.h"
#include "tests/app/2_application/bed_planner/bed_planner_test_support.h"

namespace grv {
namespace {

using namespace bedtest;

TEST(BedPlannerPatch, APatchIsPackedOnceUntilItsPlantingsOrArrangementChange) {
  BedPlanting carrots = makePlanting("b-carrots", 1, 2025, std::nullopt, 10);
  carrots.quantity = 12;
  BedPlanting tomatoes = makePlanting("a-tomatoes", 1, 2025, std::nullopt, 11);
  tomatoes.quantity = 2;
  BedPlanting failed = withStatus(makePlanting("c-failed", 1, 2025, std::nullopt, 10), BedPlantingStatus::failed);
  BedPlanting unknown = makePlanting("d-unknown", 1, 2025, std::nullopt, std::nullopt, "Mystery");
  PlannerOf planner(BedLayout::patch, {carrots, tomatoes, failed, unknown}, {carrotCrop(), tomatoCrop()}, 3.0, 2.0);
  auto& cubit = planner.cubit();

  EXPECT_EQ(idsOf(cubit.patchPlantings(1, 2025)), (std::vector<std::string>{"a-tomatoes", "b-carrots"}));
  const auto packed = cubit.patchResult(1, 2025);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->placedOf("a-tomatoes"), 2);
  EXPECT_EQ(packed->placedOf("b-carrots"), 12);
  EXPECT_EQ(cubit.patchResult(1, 2025), packed) << "asked again: the same packing";
  EXPECT_EQ(cubit.plantCountOf(planner.planting("b-carrots")), 12);
  EXPECT_EQ(cubit.plantCountOf(planner.planting("c-failed")), 0);
  const double used = cubit.occupancy(1, 2025);
  EXPECT_GT(used, 0.0);
  EXPECT_LT(used, 1.0);
  const std::int64_t room = cubit.patchCapacity(1, 2025, CropProfiles::forPlant(carrotCrop()));
  EXPECT_GT(room, 0);
  EXPECT_EQ(cubit.patchCapacity(1, 2025, CropProfiles::forPlant(carrotCrop())), room);

  BedPlanting more = carrots;
  more.quantity = 20;
  planner.bench.run(cubit.savePlanting(more));
  const auto repacked = cubit.patchResult(1, 2025);
  ASSERT_TRUE(repacked);
  EXPECT_NE(repacked, packed) << "a saved planting packs again";
  EXPECT_EQ(repacked->placedOf("b-carrots"), 20);
  EXPECT_LT(cubit.patchCapacity(1, 2025, CropProfiles::forPlant(carrotCrop())), room);

  EXPECT_TRUE(planner.bench.run(cubit.rearrangePatch(1, PatchArrangement::cluster)));
  EXPECT_NE(cubit.patchResult(1, 2025), repacked) << "another arrangement packs again";
  EXPECT_EQ(cubit.patchResult(1, 2026)->placements.size(), 0u) << "nothing in another year";
  EXPECT_FALSE(cubit.patchResult(99, 2025));
}

TEST(BedPlannerPatch, APatchBedIsNeverMoreThanFull) {
  BedPlanting crowd = makePlanting("crowd", 1, 2025, std::nullopt, 11);
  crowd.quantity = 400;
  PlannerOf planner(BedLayout::patch, {crowd}, {tomatoCrop()}, 3.0, 2.0);
  const double used = planner.cubit().occupancy(1, 2025);
  EXPECT_GT(used, 0.5);
  EXPECT_LE(used, 1.0);
  EXPECT_EQ(planner.cubit().patchCapacity(1, 2025, CropProfiles::forPlant(tomatoCrop())), 0);

  PlannerOf rows(BedLayout::rows, {crowd}, {tomatoCrop()});
  EXPECT_FALSE(rows.cubit().patchResult(1, 2025)) << "only patch beds are packed";
}

}  // namespace
}  // namespace grv
