// The bed planner's figures per planting and its advice: shares of a strip, free-from days, new
// plantings with their dates, mixed patches and their cache, next-year proposals (which change
// nothing), rotation advice and tasks.
#include <gtest/gtest.h>

#include <chrono>

#include "app/3_domain/beds/crop_profiles.h"
#include "tests/app/2_application/bed_planner/bed_planner_test_support.h"

namespace grv {
namespace {

using namespace bedtest;
using std::chrono::hours;

// A direct-sown carrot with recorded dates: in the bed from `sow` to `until`.
BedPlanting carrotGrowing(std::string id, std::int64_t strip, DateTime sow, DateTime until,
                          std::optional<std::int64_t> cell = std::nullopt) {
  BedPlanting p = makePlanting(std::move(id), 1, 2025, strip, 10);
  p.cellNo = cell;
  p.sowDate = sow;
  p.harvestFrom = until - hours(24 * 20);
  p.harvestTo = until;
  return p;
}

BedPlanting withShare(BedPlanting p, double share) {
  p.share = share;
  return p;
}

TEST(BedPlannerPlantings, PlantingsGrowingAtTheSameTimeShareTheirStrip) {
  const DateTime mar = DateTime::local(2025, 3, 1);
  const DateTime may = DateTime::local(2025, 5, 1);
  const DateTime jul = DateTime::local(2025, 7, 1);
  const DateTime aug = DateTime::local(2025, 8, 1);
  struct Case {
    const char* name;
    std::vector<BedPlanting> plantings;
    double shareOfA;
    double shareOfB;
  };
  const std::vector<Case> cases = {
      {"overlapping periods", {carrotGrowing("a", 1, mar, jul), carrotGrowing("b", 1, may, aug)}, 0.5, 0.5},
      {"one ends the day the other starts", {carrotGrowing("a", 1, mar, jul), carrotGrowing("b", 1, jul, aug)}, 1.0, 1.0},
      {"a failed sibling does not count",
       {carrotGrowing("a", 1, mar, jul), withStatus(carrotGrowing("b", 1, may, aug), BedPlantingStatus::failed)}, 1.0, 1.0},
      {"a stored share stands whatever the siblings",
       {withShare(carrotGrowing("a", 1, mar, jul), 0.3), carrotGrowing("b", 1, may, aug)}, 0.3, 0.5},
      {"another cell", {carrotGrowing("a", 1, mar, jul, 1), carrotGrowing("b", 1, may, aug, 2)}, 1.0, 1.0},
      {"another strip", {carrotGrowing("a", 1, mar, jul), carrotGrowing("b", 2, may, aug)}, 1.0, 1.0},
      {"a sibling without crop profile counts",
       {carrotGrowing("a", 1, mar, jul), makePlanting("b", 1, 2025, 1, std::nullopt, "Mystery")}, 0.5, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlannerOf planner(BedLayout::rows, c.plantings);
    EXPECT_DOUBLE_EQ(planner.cubit().shareOf(planner.planting("a")), c.shareOfA);
    EXPECT_DOUBLE_EQ(planner.cubit().shareOf(planner.planting("b")), c.shareOfB);
  }
}

TEST(BedPlannerPlantings, AShareHalvesTheCountOfAFreeBed) {
  auto tomatoes = [](std::string id, DateTime until) {
    BedPlanting p = makePlanting(std::move(id), 1, 2025, 1, 11);
    p.method = BedPlantingMethod::transplant;
    p.plantDate = DateTime::local(2025, 5, 15);
    p.harvestFrom = DateTime::local(2025, 7, 20);
    p.harvestTo = until;
    return p;
  };
  PlannerOf planner(BedLayout::free, {tomatoes("a", DateTime::local(2025, 9, 1)), tomatoes("b", DateTime::local(2025, 10, 1))});
  EXPECT_DOUBLE_EQ(planner.cubit().shareOf(planner.planting("a")), 0.5);
  EXPECT_EQ(planner.cubit().plantCountOf(planner.planting("a")), 59) << "57 m² × 0.5 / (0.8 m × 0.6 m)";
}

TEST(BedPlannerPlantings, AStripIsFreeFromTheLatestEndOfItsCrops) {
  const DateTime mar = DateTime::local(2025, 3, 1);
  PlannerOf planner(BedLayout::rows,
                    {carrotGrowing("a", 1, mar, DateTime::local(2025, 6, 1)), carrotGrowing("b", 1, mar, DateTime::local(2025, 8, 15)),
                     withStatus(carrotGrowing("c", 1, mar, DateTime::local(2025, 10, 1)), BedPlantingStatus::failed),
                     carrotGrowing("d", 2, mar, DateTime::local(2025, 9, 1))});
  EXPECT_EQ(planner.cubit().stripFreeFrom(1, 1, 2025), DateTime::local(2025, 8, 15));
  EXPECT_EQ(planner.cubit().stripFreeFrom(1, 3, 2025), std::nullopt);
  EXPECT_EQ(planner.cubit().stripFreeFrom(1, 1, 2026), std::nullopt);
}

TEST(BedPlannerPlantings, ANewPlantingTakesTheFirstFittingDayOnceItsStripIsFree) {
  PlannerOf planner(BedLayout::rows, {carrotGrowing("busy", 2, DateTime::local(2025, 3, 1), DateTime::local(2025, 8, 15))});
  auto& cubit = planner.cubit();
  const std::size_t published = planner.bench.published.size();

  const BedPlanting sown = cubit.newPlanting(1, carrotCrop(), 1);
  EXPECT_EQ(sown.id.size(), 36u);
  EXPECT_EQ(sown.id[14], '4') << "a UUID of version 4";
  EXPECT_EQ(sown.gardenId, 7);
  EXPECT_EQ(sown.layerId, 1);
  EXPECT_EQ(sown.seasonYear, 2025);
  EXPECT_EQ(sown.stripNo, 1);
  EXPECT_EQ(sown.plantId, 10);
  EXPECT_EQ(sown.plantName, "Carrot");
  EXPECT_EQ(sown.status, BedPlantingStatus::planned);
  EXPECT_EQ(sown.method, BedPlantingMethod::direct);
  EXPECT_EQ(sown.sowDate, DateTime::local(2025, 3, 1)) << "today, in the carrot's sowing months";
  EXPECT_EQ(sown.plantDate, std::nullopt);
  EXPECT_EQ(sown.quantity, std::nullopt);
  EXPECT_FALSE(sown.share || sown.cellNo || sown.harvestFrom || sown.harvestTo || sown.notes);

  const BedPlanting late = cubit.newPlanting(1, carrotCrop(), 2, std::nullopt, 30);
  EXPECT_EQ(late.sowDate, std::nullopt) << "no sowing month left after 15 August";
  EXPECT_EQ(late.plantDate, std::nullopt);
  EXPECT_EQ(late.quantity, 30);

  const BedPlanting tomato = cubit.newPlanting(1, tomatoCrop(), 3, std::nullopt, std::nullopt, DateTime::local(2025, 5, 20));
  EXPECT_EQ(tomato.method, BedPlantingMethod::transplant);
  EXPECT_EQ(tomato.plantDate, DateTime::local(2025, 5, 20));
  ASSERT_TRUE(tomato.sowDate);
  EXPECT_EQ(*tomato.plantDate - *tomato.sowDate, hours(24) * CropProfiles::forPlant(tomatoCrop()).nurseryDays)
      << "sown indoors the raising time before";
  EXPECT_EQ(tomato.status, BedPlantingStatus::planned);
  EXPECT_NE(tomato.id, sown.id);
  EXPECT_EQ(planner.bench.published.size(), published) << "neither stored nor published";
  EXPECT_TRUE(planner.bench.store->calls.empty());
}

TEST(BedPlannerPlantings, ProposingAYearChangesNothingAndTheConfirmedProposalsArePlanted) {
  PlannerOf planner(BedLayout::rows, {carrotGrowing("old", 1, DateTime::local(2025, 3, 1), DateTime::local(2025, 7, 1))});
  auto& cubit = planner.cubit();
  const auto plantings = cubit.state().plantings;
  const std::size_t published = planner.bench.published.size();

  const auto proposals = cubit.proposeYear(1, 2026);
  ASSERT_EQ(proposals.size(), 4u) << "one crop for each strip";
  for (std::size_t i = 0; i < proposals.size(); ++i) {
    EXPECT_EQ(proposals[i].stripNo, static_cast<std::int64_t>(i + 1));
    EXPECT_TRUE(proposals[i].suggestion.start);
    EXPECT_FALSE(proposals[i].suggestion.profile.generic);
  }
  EXPECT_EQ(cubit.state().plantings, plantings) << "no provisional planting is published";
  EXPECT_EQ(cubit.state().year, 2025);
  EXPECT_EQ(planner.bench.published.size(), published);
  EXPECT_TRUE(planner.bench.store->calls.empty()) << "nor stored";

  cubit.setYear(2026);
  std::vector<BedPlanting> confirmed;
  for (const auto& p : proposals)
    confirmed.push_back(cubit.newPlanting(1, p.suggestion.plant, p.stripNo, p.suggestion.method, std::nullopt,
                                          p.suggestion.start));
  planner.bench.run(cubit.savePlantings(confirmed));
  EXPECT_EQ(cubit.state().plantings->size(), 5u);
  for (const auto& p : confirmed) EXPECT_EQ(p.seasonYear, 2026);
  EXPECT_EQ(planner.bench.store->calls.size(), 4u);
  EXPECT_TRUE(cubit.proposeYear(1, 2026).empty()) << "every strip has a planting of the year";
}

TEST(BedPlannerPlantings, AGenericCropIsProposedOnlyWithoutACuratedOne) {
  Plant generic = makeCrop(40, "Wild thing", "Unknownia wildii", "Unknownaceae");
  PlannerOf withCurated(BedLayout::rows, {}, {generic, carrotCrop()});
  for (const auto& p : withCurated.cubit().proposeYear(1, 2026)) EXPECT_EQ(p.suggestion.plant.id, 10);
  PlannerOf genericOnly(BedLayout::rows, {}, {generic});
  const auto proposals = genericOnly.cubit().proposeYear(1, 2026);
  ASSERT_FALSE(proposals.empty());
  EXPECT_TRUE(proposals[0].suggestion.profile.generic);
  PlannerOf noLayout(BedLayout::rows, {}, {carrotCrop()}, 0.2, 0.2);
  EXPECT_TRUE(noLayout.cubit().proposeYear(1, 2026).empty()) << "no layout, no proposals";
}

TEST(BedPlannerPlantings, RotationAdviceLooksAtTheStripAlone) {
  BedPlanting tomato = makePlanting("t", 1, 2024, 1, 11);
  BedPlanting lettuce = makePlanting("l", 1, 2024, 2, 12);
  PlannerOf planner(BedLayout::rows, {tomato, lettuce});
  EXPECT_EQ(planner.cubit().rotationFor(1, 1).feeder, CropFeeder::medium) << "after a heavy feeder";
  EXPECT_EQ(planner.cubit().rotationFor(1, 2).feeder, CropFeeder::soilBuilder) << "after a light feeder";
  EXPECT_EQ(planner.cubit().rotationFor(1, 1, 2027).feeder, std::nullopt) << "not the year before";
  EXPECT_TRUE(planner.cubit().rotationFor(1, 1).conflicts.contains("Solanaceae"));
}

TEST(BedPlannerPlantings, TasksAreThoseOfAllBedsOrOfOne) {
  BedPlannerBench bench;
  bench.store->catalog = {carrotCrop()};
  bench.store->cached = {makeLayer({.id = 1, .title = "one", .bedConfig = bedConfigJson(BedLayout::rows)}),
                         makeLayer({.id = 2, .title = "two", .bedConfig = bedConfigJson(BedLayout::rows)})};
  bench.store->backend = bench.store->cached;
  BedPlanting here = makePlanting("here", 1, 2025, 1, 10);
  here.sowDate = DateTime::local(2025, 3, 5);
  BedPlanting there = makePlanting("there", 2, 2025, 1, 10);
  there.sowDate = DateTime::local(2025, 3, 8);
  bench.store->backendPlantings = std::vector<BedPlanting>{here, there};
  auto& cubit = bench.loaded();
  const auto all = cubit.tasks();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].type, BedTaskType::sow);
  const auto one = cubit.tasks(2);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].layerId, 2);
  EXPECT_LE(cubit.suggestionsFor(1, 1, 2).size(), 2u);
}

}  // namespace
}  // namespace grv
