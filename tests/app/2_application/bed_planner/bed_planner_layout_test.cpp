// The bed planner's layouts (computed again only when a bed's outline or configuration text
// changes), occupancy, plant counts and the automatic configuration of a new bed.
#include <gtest/gtest.h>

#include "app/3_domain/beds/crop_profiles.h"
#include "tests/app/2_application/bed_planner/bed_planner_test_support.h"

namespace grv {
namespace {

using namespace bedtest;

BedPlanting inStrip(std::string id, std::int64_t layerId, std::optional<std::int64_t> strip, std::int64_t plantId = 10) {
  return makePlanting(std::move(id), layerId, 2025, strip, plantId);
}

TEST(BedPlannerLayout, ALayoutIsComputedAgainOnlyWhenTheBedChanges) {
  BedPlannerBench bench;
  bench.store->cached = {makeLayer({.id = 1, .title = "rows", .bedConfig = bedConfigJson(BedLayout::rows)}),
                         makeLayer({.id = 2, .title = "tiny", .bedConfig = bedConfigJson(BedLayout::rows),
                                    .widthM = 0.2, .heightM = 0.2})};
  bench.store->backend = bench.store->cached;
  auto& cubit = bench.loaded();
  ASSERT_EQ(cubit.state().beds.size(), 2u);
  ASSERT_TRUE(cubit.state().layout(1));
  EXPECT_EQ(cubit.state().layout(1)->strips.size(), 4u) << "5.7 m: four 1.2 m strips with 0.3 m paths";
  EXPECT_FALSE(cubit.state().layout(2)) << "0.04 m² makes no layout; the bed stays a bed";
  const auto first = cubit.state().layouts.at(1);

  bench.run(cubit.load());
  EXPECT_EQ(cubit.state().layouts.at(1), first) << "same outline and configuration: the same layout";

  BedConfig patch = *bedConfigOfLayer(*cubit.state().bed(1));
  patch.layout = BedLayout::free;
  EXPECT_TRUE(bench.run(cubit.saveConfig(*cubit.state().bed(1), patch)));
  ASSERT_TRUE(cubit.state().layout(1));
  EXPECT_NE(cubit.state().layouts.at(1), first);
  EXPECT_EQ(cubit.state().layout(1)->strips.size(), 1u) << "a free bed is one strip";
}

TEST(BedPlannerLayout, ComputingALayoutNeedsAConfigurationOrAnOverride) {
  const GardenLayer plain = makeLayer({.id = 4});
  EXPECT_FALSE(BedPlannerCubit::computeLayout(plain));
  const auto unplanned = BedPlannerCubit::computeLayout(plain, BedConfig::unplanned(BedKind::bed));
  ASSERT_TRUE(unplanned);
  EXPECT_NEAR(unplanned->areaM2, 57.0, 0.1);
  EXPECT_EQ(BedPlannerCubit::autoConfig(plain, BedKind::bed), BedConfig::autoFor(BedKind::bed, unplanned->areaM2));
  const GardenLayer small = makeLayer({.id = 5, .widthM = 3.0, .heightM = 2.0});
  EXPECT_EQ(BedPlannerCubit::autoConfig(small, BedKind::raisedBed).preset, BedPreset::patchwork)
      << "under 10 m² a patchwork";
  const GardenLayer line = makeLayer({.id = 6, .pointCount = 2});
  EXPECT_EQ(BedPlannerCubit::autoConfig(line, BedKind::bed), BedConfig::autoFor(BedKind::bed, 0.0)) << "no area";
}

TEST(BedPlannerLayout, OccupancyIsTheShareOfTheBedInUse) {
  struct Case {
    const char* name;
    BedLayout layout;
    std::vector<BedPlanting> plantings;
    double occupancy;
  };
  auto failed = [](BedPlanting p) {
    p.status = BedPlantingStatus::failed;
    return p;
  };
  const std::vector<Case> cases = {
      {"a free bed with one planned planting", BedLayout::free, {inStrip("a", 1, std::nullopt)}, 1.0},
      {"a free bed with only failed plantings", BedLayout::free, {failed(inStrip("a", 1, std::nullopt))}, 0.0},
      {"a free bed without plantings", BedLayout::free, {}, 0.0},
      {"rows: strips 1, 1 and 3 of 4", BedLayout::rows, {inStrip("a", 1, 1), inStrip("b", 1, 1), inStrip("c", 1, 3)}, 0.5},
      {"rows: a failed planting leaves its strip free", BedLayout::rows, {inStrip("a", 1, 1), failed(inStrip("c", 1, 3))}, 0.25},
      {"rows: no strip number counts as one value", BedLayout::rows, {inStrip("a", 1, std::nullopt), inStrip("b", 1, std::nullopt)}, 0.25},
      {"rows: another year's or another bed's plantings do not count", BedLayout::rows,
       {makePlanting("a", 1, 2024, 1, 10), inStrip("b", 2, 1)}, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BedPlannerBench bench;
    bench.store->catalog = {carrotCrop()};
    bench.store->cached = {makeLayer({.id = 1, .title = "bed", .bedConfig = bedConfigJson(c.layout)})};
    bench.store->backend = bench.store->cached;
    bench.store->backendPlantings = c.plantings;
    auto& cubit = bench.loaded();
    EXPECT_DOUBLE_EQ(cubit.occupancy(1, 2025), c.occupancy);
  }
  BedPlannerBench bench;
  bench.store->cached = {makeLayer({.id = 4, .title = "plain"})};
  bench.store->backendPlantings = std::vector<BedPlanting>{inStrip("a", 4, 1)};
  auto& cubit = bench.loaded();
  EXPECT_EQ(cubit.occupancy(4, 2025), 0.0) << "no configuration";
  EXPECT_EQ(cubit.occupancy(99, 2025), 0.0) << "no bed";
}

TEST(BedPlannerLayout, PlantCountsFollowTheStripOrTheArea) {
  BedPlannerBench bench;
  bench.store->catalog = {carrotCrop(), tomatoCrop()};
  bench.store->cached = {
      makeLayer({.id = 1, .title = "rows", .bedConfig = bedConfigJson(BedLayout::rows), .heightM = 5.0}),
      makeLayer({.id = 2, .title = "free", .bedConfig = bedConfigJson(BedLayout::free)}),
      makeLayer({.id = 3, .title = "narrow", .bedConfig = bedConfigJson(BedLayout::rows), .heightM = 0.4}),
  };
  bench.store->backend = bench.store->cached;
  auto& cubit = bench.loaded();
  const BedLayoutResult* rows = cubit.state().layout(1);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->strips.size(), 4u);
  EXPECT_TRUE(rows->strips[3].partial) << "0.5 m left for the last strip";
  ASSERT_TRUE(cubit.state().layout(3));
  EXPECT_TRUE(cubit.state().layout(3)->strips.empty()) << "0.4 m is too narrow for a strip";

  const std::int64_t first = cubit.plantCountOf(inStrip("a", 1, 1));
  EXPECT_GT(first, cubit.plantCountOf(inStrip("b", 1, 4))) << "the narrow last strip holds fewer";
  EXPECT_EQ(cubit.plantCountOf(inStrip("c", 1, std::nullopt)), first) << "no strip number: the first strip";
  EXPECT_EQ(cubit.plantCountOf(inStrip("d", 1, 9)), 0) << "no such strip";
  EXPECT_EQ(cubit.plantCountOf(inStrip("e", 3, std::nullopt)), 0) << "a layout without strips";
  EXPECT_EQ(cubit.plantCountOf(inStrip("f", 2, std::nullopt, 11)), 118) << "57 m² / (0.8 m × 0.6 m)";
  EXPECT_EQ(cubit.plantCountOf(makePlanting("g", 2, 2025, std::nullopt, std::nullopt, "Unknown crop")), 0)
      << "no profile";
  EXPECT_EQ(cubit.plantCountOf(inStrip("h", 9, 1)), 0) << "no bed";
}

}  // namespace
}  // namespace grv
