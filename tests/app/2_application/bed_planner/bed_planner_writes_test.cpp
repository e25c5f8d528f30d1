// The bed planner's planting writes: shown at once, written afterwards (one after another for
// several), still written when the holder was closed; task completion; the planning year.
#include <gtest/gtest.h>

#include "tests/app/2_application/bed_planner/bed_planner_test_support.h"

namespace grv {
namespace {

using namespace bedtest;

TEST(BedPlannerWrites, APlantingShowsBeforeItsWriteEndsAndReplacesOneOfTheSameId) {
  BedPlannerBench bench;
  bench.store->backendPlantings =
      std::vector<BedPlanting>{makePlanting("a", 1, 2025, 1), makePlanting("b", 1, 2025, 2)};
  auto& cubit = bench.loaded();
  const auto before = cubit.state().plantings;
  bench.store->holdWrites = true;

  BedPlanting changed = makePlanting("a", 1, 2025, 3);
  bool written = false;
  auto saving = [](Task<void> save, bool& flag) -> Task<void> {
    co_await std::move(save);
    flag = true;
  }(cubit.savePlanting(changed), written);
  EXPECT_EQ(idsOf(*cubit.state().plantings), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(cubit.state().plantings->back().stripNo, 3);
  EXPECT_NE(cubit.state().plantings, before) << "a new list";
  EXPECT_FALSE(written);
  EXPECT_EQ(bench.store->calls, std::vector<std::string>{"upsert:a"});
  bench.store->releaseWrite();
  bench.run(std::move(saving));
  EXPECT_TRUE(written);
}

TEST(BedPlannerWrites, SeveralPlantingsShowTogetherAndAreWrittenOneAfterAnother) {
  BedPlannerBench bench;
  bench.store->backendPlantings = std::vector<BedPlanting>{makePlanting("a", 1, 2025), makePlanting("b", 1, 2025)};
  auto& cubit = bench.loaded();
  bench.store->holdWrites = true;
  const std::size_t before = bench.published.size();
  auto saving = cubit.savePlantings({makePlanting("c", 1, 2026), makePlanting("a", 1, 2026)});
  EXPECT_EQ(bench.published.size(), before + 1) << "one publication";
  EXPECT_EQ(idsOf(*cubit.state().plantings), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(bench.store->calls, std::vector<std::string>{"upsert:c"}) << "the second waits for the first";
  bench.store->releaseWrite();
  EXPECT_EQ(bench.store->calls, (std::vector<std::string>{"upsert:c", "upsert:a"}));
  bench.store->releaseWrite();
  bench.run(std::move(saving));

  bench.store->holdWrites = false;
  bench.run(cubit.deletePlanting(makePlanting("b", 1, 2025)));
  EXPECT_EQ(idsOf(*cubit.state().plantings), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(bench.store->calls.back(), "delete:b");
}

TEST(BedPlannerWrites, TwoQuickSavesBothShow) {
  BedPlannerBench bench;
  auto& cubit = bench.loaded();
  bench.store->holdWrites = true;
  auto first = cubit.savePlanting(makePlanting("a", 1, 2025));
  auto second = cubit.savePlanting(makePlanting("b", 1, 2025));
  EXPECT_EQ(idsOf(*cubit.state().plantings), (std::vector<std::string>{"a", "b"}));
  bench.store->releaseWrite();
  bench.store->releaseWrite();
  bench.run(std::move(first));
  bench.run(std::move(second));
}

TEST(BedPlannerWrites, AWriteAskedForAfterCloseStillReachesTheStore) {
  BedPlannerBench bench;
  auto& cubit = bench.loaded();
  const std::size_t before = bench.published.size();
  cubit.close();
  bench.run(cubit.savePlanting(makePlanting("late", 1, 2025)));
  bench.run(cubit.deletePlanting(makePlanting("gone", 1, 2025)));
  EXPECT_TRUE(bench.run(cubit.saveConfig(makeLayer({.id = 3}), BedConfig())));
  cubit.setYear(2030);
  EXPECT_EQ(bench.store->calls, (std::vector<std::string>{"upsert:late", "delete:gone", "config:3"}));
  EXPECT_EQ(bench.published.size(), before);
  EXPECT_EQ(cubit.state().year, 2025);
}

TEST(BedPlannerWrites, MarkingATaskDoneWritesItsStatusAndDate) {
  const DateTime today = DateTime::local(2025, 3, 1);
  const DateTime earlier = DateTime::local(2025, 2, 10);
  struct Case {
    BedTaskType type;
    std::optional<DateTime> presentHarvestFrom;
    std::optional<DateTime> presentHarvestTo;
    BedPlantingStatus status;
    std::optional<DateTime> sow, plant, harvestFrom, harvestTo;
  };
  const std::vector<Case> cases = {
      {BedTaskType::preSow, {}, {}, BedPlantingStatus::sown, today, {}, {}, {}},
      {BedTaskType::sow, {}, {}, BedPlantingStatus::sown, today, {}, {}, {}},
      {BedTaskType::plantOut, {}, {}, BedPlantingStatus::planted, {}, today, {}, {}},
      {BedTaskType::harvest, {}, {}, BedPlantingStatus::planted, {}, {}, today, {}},
      {BedTaskType::harvest, earlier, {}, BedPlantingStatus::planted, {}, {}, earlier, {}},
      {BedTaskType::clear, {}, {}, BedPlantingStatus::harvested, {}, {}, {}, today},
      {BedTaskType::clear, {}, earlier, BedPlantingStatus::harvested, {}, {}, {}, earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.type));
    BedPlannerBench bench;
    auto& cubit = bench.loaded();
    BedPlanting planting = makePlanting("p", 1, 2025);
    planting.status = BedPlantingStatus::planted;
    planting.harvestFrom = c.presentHarvestFrom;
    planting.harvestTo = c.presentHarvestTo;
    bench.run(cubit.markDone(planting, c.type));
    ASSERT_EQ(cubit.state().plantings->size(), 1u);
    const auto& done = cubit.state().plantings->front();
    EXPECT_EQ(done.status, c.status);
    EXPECT_EQ(done.sowDate, c.sow);
    EXPECT_EQ(done.plantDate, c.plant);
    EXPECT_EQ(done.harvestFrom, c.harvestFrom);
    EXPECT_EQ(done.harvestTo, c.harvestTo);
    EXPECT_EQ(bench.store->calls, std::vector<std::string>{"upsert:p"});
  }
  BedPlannerBench bench;
  auto& cubit = bench.loaded();
  const std::size_t before = bench.published.size();
  bench.run(cubit.markDone(makePlanting("p", 1, 2025), BedTaskType::gap));
  EXPECT_EQ(bench.published.size(), before) << "a gap task changes nothing";
  EXPECT_TRUE(bench.store->calls.empty());
}

TEST(BedPlannerWrites, TheYearShownDecidesWhatIsCarriedOver) {
  BedPlannerBench bench;
  auto& cubit = bench.loaded();
  const BedPlanting lastYear = makePlanting("old", 1, 2024);
  const BedPlanting thisYear = makePlanting("new", 1, 2025);
  EXPECT_TRUE(cubit.isCarryOver(lastYear));
  EXPECT_FALSE(cubit.isCarryOver(thisYear));
  cubit.setYear(2024);
  EXPECT_EQ(cubit.state().year, 2024);
  EXPECT_EQ(bench.published.back().year, 2024);
  EXPECT_FALSE(cubit.isCarryOver(lastYear));
}

}  // namespace
}  // namespace grv
