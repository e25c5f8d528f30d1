// The bed task advisor: the due tasks of a garden's plantings from two weeks ago to three weeks
// ahead, and the gaps a strip leaves before the first frost.
#include <gtest/gtest.h>

#include "app/3_domain/beds/bed_advisor.h"
#include "app/3_domain/beds/crop_profiles.h"
#include "tests/app/3_domain/fixed_clock_support.h"

namespace grv {
namespace {

// Today for every case: 15 June 2025, in the afternoon.
const DateTime kTaskNow = DateTime::local(2025, 6, 15, 15, 30);

DateTime taskDay(int offsetDays) { return DateTime::local(2025, 6, 15 + offsetDays); }

BedPlanting taskPlanting(const char* crop, BedPlantingStatus status, BedPlantingMethod method,
                         std::optional<std::int64_t> strip = 1, std::int64_t layer = 10, int year = 2025) {
  BedPlanting p;
  p.id = std::string(crop) + "-" + std::to_string(layer) + "-" + std::to_string(strip.value_or(0));
  p.layerId = layer;
  p.seasonYear = year;
  p.stripNo = strip;
  p.plantName = crop;
  p.status = status;
  p.method = method;
  return p;
}

const PlantingProfileFn taskProfileOf = [](const BedPlanting& p) -> const CropProfile* {
  return p.plantName ? CropProfiles::curatedByKey(*p.plantName) : nullptr;
};

struct TaskSeen {
  BedTaskType type;
  DateTime date;
  bool overdue;
  bool operator==(const TaskSeen&) const = default;
};

std::vector<TaskSeen> taskSeenList(const std::vector<BedTask>& tasks, bool withGaps = false) {
  std::vector<TaskSeen> out;
  for (const BedTask& t : tasks)
    if (withGaps || t.type != BedTaskType::gap) out.push_back({t.type, t.date, t.overdue});
  return out;
}

void PrintTo(const TaskSeen& t, std::ostream* os) {
  *os << toString(t.type) << " " << t.date.dateString() << (t.overdue ? " overdue" : "");
}

TEST(BedTasks, TasksOfOnePlantingAroundToday) {
  testing::FixedClock clock(kTaskNow);
  const BedAdvisor advisor;
  using S = BedPlantingStatus;
  using M = BedPlantingMethod;
  struct Case {
    const char* name;
    BedPlanting planting;
    std::vector<TaskSeen> tasks;
  };
  const auto with = [](BedPlanting p, auto change) {
    change(p);
    return p;
  };
  const auto sowOn = [&](int offset) {
    return with(taskPlanting("carrot", S::planned, M::direct), [&](BedPlanting& p) { p.sowDate = taskDay(offset); });
  };
  const auto harvest = [&](const char* crop, int from, int to) {
    return with(taskPlanting(crop, S::planted, M::direct), [&](BedPlanting& p) {
      p.sowDate = taskDay(from - 100);
      p.harvestFrom = taskDay(from);
      p.harvestTo = taskDay(to);
    });
  };
  for (const Case& c : std::vector<Case>{
           {"sowing 15 days ago is past", sowOn(-15), {}},
           {"sowing 14 days ago is overdue", sowOn(-14), {{BedTaskType::sow, taskDay(-14), true}}},
           {"sowing today", sowOn(0), {{BedTaskType::sow, taskDay(0), false}}},
           {"sowing 21 days ahead", sowOn(21), {{BedTaskType::sow, taskDay(21), false}}},
           {"sowing 22 days ahead is not yet due", sowOn(22), {}},
           {"planned transplant: sow indoors and plant out",
            with(taskPlanting("lettuce", S::planned, M::transplant), [](BedPlanting& p) { p.plantDate = taskDay(20); }),
            {{BedTaskType::preSow, taskDay(-8), true}, {BedTaskType::plantOut, taskDay(20), false}}},
           {"planned transplant already sown indoors",
            with(taskPlanting("lettuce", S::planned, M::transplant),
                 [](BedPlanting& p) {
                   p.sowDate = taskDay(-10);
                   p.plantDate = taskDay(10);
                 }),
            {{BedTaskType::plantOut, taskDay(10), false}}},
           {"sown transplant: plant out and harvest",
            with(taskPlanting("lettuce", S::sown, M::transplant),
                 [](BedPlanting& p) {
                   p.plantDate = taskDay(2);
                   p.harvestFrom = taskDay(20);
                 }),
            {{BedTaskType::plantOut, taskDay(2), false}, {BedTaskType::harvest, taskDay(20), false}}},
           {"running harvest is due today", harvest("carrot", -30, 7), {{BedTaskType::harvest, taskDay(0), false}}},
           {"harvest 22 to 60 days ahead", harvest("carrot", 22, 60), {}},
           {"harvest ended 60 days ago", harvest("carrot", -90, -60), {{BedTaskType::clear, taskDay(-60), true}}},
           {"harvest ended 61 days ago", harvest("carrot", -90, -61), {}},
           {"a perennial is never cleared", harvest("rhubarb", -90, -20), {}},
           {"a planned crop yields no harvest task",
            with(taskPlanting("carrot", S::planned, M::direct),
                 [](BedPlanting& p) {
                   p.sowDate = taskDay(-100);
                   p.harvestFrom = taskDay(0);
                 }),
            {}},
           {"harvested", with(harvest("carrot", 0, 10), [](BedPlanting& p) { p.status = S::harvested; }), {}},
           {"failed", with(sowOn(0), [](BedPlanting& p) { p.status = S::failed; }), {}},
           {"no profile", with(sowOn(0), [](BedPlanting& p) { p.plantName = "nonesuch"; }), {}},
       }) {
    const auto tasks = advisor.tasks({c.planting}, taskProfileOf);
    EXPECT_EQ(taskSeenList(tasks), c.tasks) << c.name;
    for (const BedTask& t : tasks) {
      if (t.type == BedTaskType::gap) continue;  // the strip's own gap, if any
      EXPECT_EQ(t.planting, c.planting) << c.name;
      EXPECT_EQ(t.layerId, 10);
      EXPECT_EQ(t.stripNo, 1);
    }
  }
  EXPECT_TRUE(advisor.tasks({}, taskProfileOf).empty());
}

TEST(BedTasks, GapsBeforeTheFirstFrost) {
  // First frost 1 November; today 10 September, so the window ends on 1 October.
  testing::FixedClock clock(DateTime::local(2025, 9, 10, 8));
  const BedAdvisor advisor;
  const auto endingOn = [](const char* crop, int month, int day, std::optional<std::int64_t> strip,
                           std::int64_t layer = 10) {
    BedPlanting p = taskPlanting(crop, BedPlantingStatus::harvested, BedPlantingMethod::direct, strip, layer);
    p.sowDate = DateTime::local(2025, 4, 1);
    p.harvestFrom = DateTime::local(2025, 7, 1);
    p.harvestTo = DateTime::local(2025, month, day);
    return p;
  };
  struct Case {
    const char* name;
    std::vector<BedPlanting> plantings;
    std::vector<TaskSeen> gaps;
  };
  for (const Case& c : std::vector<Case>{
           {"45 days before the frost", {endingOn("carrot", 9, 17, 1)}, {{BedTaskType::gap, DateTime::local(2025, 9, 17), false}}},
           {"44 days before the frost", {endingOn("carrot", 9, 18, 1)}, {}},
           {"the latest crop of the strip counts",
            {endingOn("carrot", 9, 1, 1), endingOn("beetroot", 9, 17, 1)},
            {{BedTaskType::gap, DateTime::local(2025, 9, 17), false}}},
           {"a perennial in the strip", {endingOn("carrot", 9, 17, 1), endingOn("rhubarb", 8, 1, 1)}, {}},
           {"outside the window", {endingOn("carrot", 8, 20, 1)}, {}},
           {"no strip number", {endingOn("carrot", 9, 17, std::nullopt)}, {}},
           {"one gap per strip and bed",
            {endingOn("carrot", 9, 17, 1), endingOn("carrot", 9, 12, 2), endingOn("carrot", 9, 15, 1, 11)},
            {{BedTaskType::gap, DateTime::local(2025, 9, 12), false},
             {BedTaskType::gap, DateTime::local(2025, 9, 15), false},
             {BedTaskType::gap, DateTime::local(2025, 9, 17), false}}},
       }) {
    EXPECT_EQ(taskSeenList(advisor.tasks(c.plantings, taskProfileOf), true), c.gaps) << c.name;
  }
  const auto tasks = advisor.tasks({endingOn("carrot", 9, 15, 3, 11)}, taskProfileOf);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].layerId, 11);
  EXPECT_EQ(tasks[0].stripNo, 3);
  EXPECT_EQ(tasks[0].planting, std::nullopt);

  // Plantings of another season year form no gap, but their own dates still give tasks.
  BedPlanting lastYear = endingOn("carrot", 9, 17, 1);
  lastYear.seasonYear = 2024;
  lastYear.status = BedPlantingStatus::planted;
  EXPECT_EQ(taskSeenList(advisor.tasks({lastYear}, taskProfileOf), true),
            (std::vector<TaskSeen>{{BedTaskType::harvest, DateTime::local(2025, 9, 10), false}}));
  // A failed planting forms no gap either.
  BedPlanting failed = endingOn("carrot", 9, 17, 1);
  failed.status = BedPlantingStatus::failed;
  EXPECT_TRUE(advisor.tasks({failed}, taskProfileOf).empty());
}

TEST(BedTasks, SortedByDate) {
  testing::FixedClock clock(kTaskNow);
  BedPlanting late = taskPlanting("carrot", BedPlantingStatus::planned, BedPlantingMethod::direct, 1);
  late.sowDate = taskDay(12);
  BedPlanting early = taskPlanting("carrot", BedPlantingStatus::planned, BedPlantingMethod::direct, 2);
  early.sowDate = taskDay(-3);
  BedPlanting middle = taskPlanting("lettuce", BedPlantingStatus::planned, BedPlantingMethod::transplant, 3);
  middle.sowDate = taskDay(-30);
  middle.plantDate = taskDay(4);
  const auto tasks = BedAdvisor().tasks({late, early, middle}, taskProfileOf);
  EXPECT_EQ(taskSeenList(tasks), (std::vector<TaskSeen>{{BedTaskType::sow, taskDay(-3), true},
                                                {BedTaskType::plantOut, taskDay(4), false},
                                                {BedTaskType::sow, taskDay(12), false}}));
}

}  // namespace
}  // namespace grv
