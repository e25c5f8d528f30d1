// Season phases: the phase of a day from a garden's four start days, the days each phase covers,
// and the garden plants in season now.
#include "app/3_domain/services/season_phases.h"

#include <gtest/gtest.h>

#include "tests/app/3_domain/fixed_clock_support.h"

namespace grv {
namespace {

Garden seasonGarden(std::int64_t winter, std::int64_t spring, std::int64_t summer, std::int64_t autumn) {
  Garden g;
  g.winterStart0 = winter;
  g.springStart1 = spring;
  g.summerStart4 = summer;
  g.autumnStart7 = autumn;
  return g;
}

TEST(SeasonPhases, ThePhaseOfADayFollowsTheStartDays) {
  struct Case {
    const char* name;
    std::int64_t winter, spring, summer, autumn;
    int day;
    int phase;
  };
  const Case cases[] = {
      {"new garden: winter unset takes 330", 0, 50, 140, 240, 50, 1},
      {"first day of summer", 0, 50, 140, 240, 140, 4},
      {"last day of autumn", 0, 50, 140, 240, 329, 9},
      {"first day of winter", 0, 50, 140, 240, 330, 0},
      {"1 January", 0, 50, 140, 240, 1, 0},
      {"31 December of a leap year acts as day 1", 0, 50, 140, 240, 366, 0},
      {"offset L/3 stays in the first third", 330, 50, 140, 240, 80, 1},
      {"one past it is the second", 330, 50, 140, 240, 81, 2},
      {"offset 2L/3 stays in the second", 330, 50, 140, 240, 110, 2},
      {"one past it is the third", 330, 50, 140, 240, 111, 3},
      {"out-of-range days fall back each on its own", 0, -5, 400, 240, 140, 4},
      {"winter start 366 acts as 1: day 365 ends autumn", 366, 50, 140, 240, 365, 9},
      {"equal spring and summer: no spring", 330, 100, 100, 240, 100, 4},
      {"all four equal: always winter", 100, 100, 100, 100, 200, 0},
      {"out of order: winter claims up to 139", 330, 140, 50, 240, 139, 0},
      {"out of order: spring thirds on its full length", 330, 140, 50, 240, 231, 1},
      {"out of order: second third", 330, 140, 50, 240, 232, 2},
      {"out of order: third third", 330, 140, 50, 240, 324, 3},
      {"one-day spring", 1, 2, 3, 4, 2, 1},
      {"one-day summer", 1, 2, 3, 4, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(seasonPhaseForDay(SeasonStartDays::of(seasonGarden(c.winter, c.spring, c.summer, c.autumn)), c.day),
              c.phase);
  }
}

TEST(SeasonPhases, DatesCountByTheirOwnCalendarDay) {
  const Garden g = seasonGarden(0, 50, 140, 240);
  EXPECT_EQ(dayOfYearFor(DateTime::local(2025, 2, 19, 23, 59)), 50);
  EXPECT_EQ(dayOfYearFor(DateTime::local(2024, 12, 31)), 366);
  EXPECT_EQ(dayOfYearFor(DateTime::local(2024, 3, 1)), 61);
  EXPECT_EQ(getSeasonPhaseForDate(g, DateTime::local(2024, 5, 20)), 4);  // day 141 in a leap year
  EXPECT_EQ(getSeasonPhaseForDate(g, DateTime::local(2024, 5, 19)), 4);  // day 140
  EXPECT_EQ(getSeasonPhaseForDate(g, DateTime::local(2025, 5, 19)), 3);  // day 139

  testing::FixedClock clock(DateTime::local(2024, 7, 1));
  EXPECT_EQ(dateForDayOfYear(60), DateTime::utc(2024, 2, 29));
  EXPECT_EQ(dateForDayOfYear(366), DateTime::utc(2024, 1, 1));
  EXPECT_EQ(getSeasonPhaseForGarden(g), getSeasonPhaseForDate(g, DateTime::local(2024, 7, 1)));
}

TEST(SeasonPhases, KeysColoursAndDayRanges) {
  EXPECT_EQ(getSeasonPhaseKey(0), "tSEASON0");
  EXPECT_EQ(getSeasonPhaseKey(12), "tSEASON12");
  EXPECT_EQ(getSeasonPhaseColor(0), 0xFF2196F3u);
  EXPECT_EQ(getSeasonPhaseColor(9), 0xFFCCA566u);
  EXPECT_EQ(getSeasonPhaseColor(10), 0xFF9E9E9Eu);
  EXPECT_EQ(getSeasonPhaseColor(-1), 0xFF9E9E9Eu);

  struct Case {
    const char* name;
    Garden garden;
    int phase;
    SeasonDayRange range;
  };
  const Garden defaults = seasonGarden(0, 50, 140, 240);
  const Case cases[] = {
      {"winter", defaults, 0, {330, 50}},
      {"first spring third", defaults, 1, {50, 81}},
      {"second spring third", defaults, 2, {81, 111}},
      {"third spring third", defaults, 3, {111, 140}},
      {"last autumn third", defaults, 9, {301, 330}},
      {"a number outside 0..9 is winter", defaults, 12, {330, 50}},
      {"empty spring", seasonGarden(330, 100, 100, 240), 2, {100, 100}},
      {"one-day spring: every third the same", seasonGarden(1, 2, 3, 4), 3, {2, 3}},
      {"one-day summer", seasonGarden(1, 2, 3, 4), 5, {3, 4}},
      {"three-day span: the last third is the second's", seasonGarden(330, 10, 13, 240), 3, {12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(seasonPhaseDayRange(c.garden, c.phase), c.range);
  }
}

TEST(SeasonPhases, PlantsInSeasonByEachGardensOwnPhase) {
  EXPECT_TRUE(seasonListHasPhase("1,2,3", 2));
  EXPECT_TRUE(seasonListHasPhase(" 2 ", 2));
  EXPECT_FALSE(seasonListHasPhase("1-3", 2));
  EXPECT_FALSE(seasonListHasPhase("1.3", 2));
  EXPECT_FALSE(seasonListHasPhase("", 2));
  EXPECT_FALSE(seasonListHasPhase(std::nullopt, 2));

  testing::FixedClock clock(DateTime::local(2025, 4, 1));  // day 91: phase 2 with the defaults
  auto plantIn = [](std::int64_t gardenId, const char* blossom) {
    Plant p;
    p.blossom_months = blossom;
    GardenPlant gp;
    gp.gardenId = gardenId;
    gp.plant = p;
    return gp;
  };
  Garden first = seasonGarden(0, 50, 140, 240);
  first.id = 1;
  first.gardenPlants = {plantIn(1, "2"), plantIn(1, "1,2"), plantIn(1, "5"), plantIn(1, "0, 2 ,9")};
  Garden late = seasonGarden(0, 80, 140, 240);  // day 91 is its first spring third
  late.id = 2;
  late.gardenPlants = {plantIn(2, "1"), plantIn(2, "2")};
  const SeasonPlantsInfo info = getSeasonPlantsInfo(
      {first, late}, [](const Plant& p) { return p.blossom_months; });
  EXPECT_EQ(info.plantCount, 4);
  EXPECT_EQ(info.gardenCount, 2);
  ASSERT_EQ(info.gardenPlants.size(), 4u);
  EXPECT_EQ(info.gardenPlants[3].gardenId, 2);
  EXPECT_EQ(info.gardenPlants[3].plant->blossom_months, "1");
}

}  // namespace
}  // namespace grv
