#include <gtest/gtest.h>

#include <vector>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/crowding_timeline.h"
#include "app/3_domain/services/garden_conflicts.h"
#include "app/3_domain/services/plant_vitality.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

using rules_test::kOrigin;
using rules_test::offsetM;

TEST(CrowdingBisection, AsksTodayTheHorizonThenTheMiddles) {
  struct Case {
    int horizon;
    int firstYear;  // the pair crowds from this year on
    std::optional<int> found;
    std::vector<int> asked;
  };
  for (const Case& c : {
           Case{10, 7, 7, {0, 10, 5, 7, 6}},
           Case{10, 1, 1, {0, 10, 5, 2, 1}},
           Case{10, 10, 10, {0, 10, 5, 7, 8, 9}},
           Case{10, 11, std::nullopt, {0, 10}},
           Case{1, 1, 1, {0, 1}},
           Case{10, 0, 0, {0}},
           Case{0, 3, std::nullopt, {0}},
       }) {
    std::vector<int> asked;
    const auto year = firstCrowdingYear(c.horizon, [&](int y) {
      asked.push_back(y);
      return y >= c.firstYear;
    });
    EXPECT_EQ(year, c.found) << c.horizon << "/" << c.firstYear;
    EXPECT_EQ(asked, c.asked) << c.horizon << "/" << c.firstYear;
  }
}

// Two lime trees 5 m apart: crowns 8 m wide when grown, crowding once they are 6.25 m wide, which
// the growth model reaches at the age of 28.
struct CrowdingGarden : ::testing::Test {
  grv::testing::FixedClock clock{DateTime::local(2030, 4, 1)};
  Plant lime = rules_test::neutralSpecies(1, "Lime", "B", 8.0, 10.0);

  GardenPlant limeAt(double eastM, std::int64_t age, std::int64_t id) {
    GardenPlant gp = rules_test::plantAt(lime, offsetM(kOrigin, eastM, 0), id);
    gp.germYear = 2030 - age;
    return gp;
  }
};

TEST_F(CrowdingGarden, PairsCrowdFromTheYearTheirCrownsMeet) {
  struct Case {
    std::int64_t age;
    int horizon;
    std::vector<int> tipYears;
    int crowdedNow;
  };
  for (const Case& c : {Case{21, 10, {7}, 0}, Case{27, 10, {1}, 0}, Case{18, 10, {10}, 0}, Case{17, 10, {}, 0},
                        Case{28, 10, {}, 1}, Case{21, 1, {}, 0}}) {
    const auto timeline = crowdingTimeline({limeAt(0, c.age, 1), limeAt(5, c.age, 2)}, c.horizon);
    std::vector<int> years;
    for (const auto& tip : timeline.tips) years.push_back(tip.year);
    EXPECT_EQ(years, c.tipYears) << "age " << c.age;
    EXPECT_EQ(timeline.crowdedNowCount, c.crowdedNow) << "age " << c.age;
    EXPECT_EQ(timeline.horizonYears, c.horizon);
  }
  const auto timeline = crowdingTimeline({limeAt(0, 21, 1), limeAt(5, 21, 2)}, 10);
  ASSERT_EQ(timeline.tips.size(), 1u);
  EXPECT_EQ(timeline.tips[0].plantA.id, 1);
  EXPECT_EQ(timeline.tips[0].plantB.id, 2);
  EXPECT_NEAR(timeline.tips[0].position.longitude, offsetM(kOrigin, 2.5, 0).longitude, 1e-12);
}

TEST_F(CrowdingGarden, OnePlantPairOnceWithItsEarliestYear) {
  // A hedge of many points never crowds itself.
  GardenPlant hedge = rules_test::plantAtPoints(lime, {kOrigin, offsetM(kOrigin, 1, 0), offsetM(kOrigin, 2, 0)}, 1);
  hedge.germYear = 2000;
  EXPECT_TRUE(crowdingTimeline({hedge}, 20).tips.empty());
  EXPECT_EQ(crowdingTimeline({hedge}, 20).crowdedNowCount, 0);

  // Two points of each plant, 5 m and 4 m apart: the nearer pair decides (crowns meeting at the
  // ages of 28 and 18, so in 18 and 8 years from the age of 10).
  GardenPlant a = rules_test::plantAtPoints(lime, {offsetM(kOrigin, 0, 0), offsetM(kOrigin, 0, 30)}, 1);
  GardenPlant b = rules_test::plantAtPoints(lime, {offsetM(kOrigin, 5, 0), offsetM(kOrigin, 4, 30)}, 2);
  a.germYear = b.germYear = 2030 - 10;
  auto timeline = crowdingTimeline({a, b}, 20);
  ASSERT_EQ(timeline.tips.size(), 1u);
  EXPECT_EQ(timeline.tips[0].year, 8);
  EXPECT_EQ(timeline.crowdedNowCount, 0);

  // When one point pair crowds now, the pair is crowded now and has no future tip.
  b = rules_test::plantAtPoints(lime, {offsetM(kOrigin, 5, 0), offsetM(kOrigin, 1, 30)}, 2);
  b.germYear = a.germYear;
  timeline = crowdingTimeline({a, b}, 20);
  EXPECT_TRUE(timeline.tips.empty());
  EXPECT_EQ(timeline.crowdedNowCount, 1);
  ASSERT_EQ(timeline.crowdedNow.size(), 1u);
  EXPECT_EQ(timeline.crowdedNow[0].year, 0);
}

TEST_F(CrowdingGarden, DeadTransplantedAndUnplacedPlantsTakeNoPart) {
  GardenPlant dead = limeAt(1, 30, 2);
  dead.plantStatus = PlantStatus::dead;
  GardenPlant moved = limeAt(1, 30, 3);
  moved.plantStatus = PlantStatus::transplanted;
  GardenPlant unplaced = limeAt(1, 30, 4);
  unplaced.geoData = std::nullopt;
  const auto timeline = crowdingTimeline({limeAt(0, 30, 1), dead, moved, unplaced}, 10);
  EXPECT_EQ(timeline.crowdedNowCount, 0);
  EXPECT_TRUE(timeline.tips.empty());
  EXPECT_TRUE(crowdingTimeline({}, 10).crowdedNow.empty());
}

TEST(CrowdingTimelineQueries, StepThroughTheYears) {
  CrowdingTimeline t;
  for (int y : {2, 2, 5, 9}) t.tips.push_back(CrowdingTip{y, GardenPlant{}, GardenPlant{}, LatLng{}});
  EXPECT_EQ(t.years(), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(t.nextAfter(2)->year, 5);
  EXPECT_FALSE(t.nextAfter(9));
  EXPECT_EQ(t.yearBefore(5), 2);
  EXPECT_FALSE(t.yearBefore(2));
  EXPECT_EQ(t.yearBefore(20), 9);
  EXPECT_EQ(t.reachedBy(4), 2);
  EXPECT_EQ(t.inYear(2).size(), 2u);
  EXPECT_TRUE(t.inYear(0).empty());

  const CrowdingTimeline empty;
  EXPECT_FALSE(empty.nextAfter(0));
  EXPECT_FALSE(empty.yearBefore(5));
  EXPECT_EQ(empty.reachedBy(10), 0);
  EXPECT_TRUE(empty.inYear(3).empty());
  EXPECT_TRUE(empty.years().empty());
}

TEST_F(CrowdingGarden, ConflictsListCrowdedPairsThenSoonThenWeakPlants) {
  Garden g;
  g.hardinessZone = 9;
  Plant tender = rules_test::neutralSpecies(9, "Lemon", "S", 1.0, 2.0);
  tender.frostresistance_min = 11;  // two zones too cold: 3.0, severity 1, vitality 0.3
  tender.frostresistance_max = 12;
  GardenPlant weak = rules_test::plantAt(tender, offsetM(kOrigin, 100, 0), 5);
  GardenPlant unplacedWeak = weak;
  unplacedWeak.id = 6;
  unplacedWeak.geoData = std::nullopt;
  GardenPlant shaded = rules_test::plantAt(rules_test::neutralSpecies(8, "Hosta", "P", 0.5), offsetM(kOrigin, 200, 0), 7);
  g.gardenPlants = {limeAt(0, 21, 1), limeAt(5, 21, 2), limeAt(50, 30, 3), limeAt(51, 30, 4), weak, unplacedWeak, shaded};
  const PlantShadeLookup shadeOf = [](const GardenPlant& gp) -> std::optional<SpotShade> {
    if (gp.id == 7) return SpotShade{3, 1, 0.5};
    return std::nullopt;
  };
  const GardenConflicts conflicts = gardenConflicts(g, 10, shadeOf);
  EXPECT_EQ(conflicts.horizonYears, 10);
  ASSERT_EQ(conflicts.conflicts.size(), 4u);
  EXPECT_EQ(conflicts.conflicts[0].kind, GardenConflictKind::crowdedNow);
  EXPECT_EQ(conflicts.conflicts[0].plantA.id, 3);
  EXPECT_EQ(conflicts.conflicts[1].kind, GardenConflictKind::crowdingSoon);
  EXPECT_EQ(conflicts.conflicts[1].year, 7);
  EXPECT_EQ(conflicts.conflicts[2].kind, GardenConflictKind::weak);
  EXPECT_EQ(conflicts.conflicts[2].plantA.id, 5);
  EXPECT_FALSE(conflicts.conflicts[2].plantB);
  EXPECT_NEAR(*conflicts.conflicts[2].vitality, 0.3, 1e-12);
  EXPECT_EQ(conflicts.conflicts[3].plantA.id, 7);
  EXPECT_EQ(conflicts.conflicts[3].vitality, 0.5);  // too shady: 1 − 0.5

  EXPECT_EQ(conflicts.count(GardenConflictKind::weak), 2);
  EXPECT_EQ(conflicts.count(GardenConflictKind::crowdedNow), 1);
  std::vector<int> ids;
  for (const auto& c : conflicts.ofKinds({GardenConflictKind::crowdedNow, GardenConflictKind::weak}))
    ids.push_back(static_cast<int>(*c.plantA.id));
  EXPECT_EQ(ids, (std::vector<int>{3, 5, 7}));
  const auto none = conflicts.ofKinds({});
  EXPECT_TRUE(none.begin() == none.end());
  EXPECT_EQ(toString(GardenConflictKind::crowdingSoon), "GardenConflictKind.crowdingSoon");

  // Without the shade lookup the hosta is not weak; an empty garden has no conflicts.
  EXPECT_EQ(gardenConflicts(g, 10).count(GardenConflictKind::weak), 1);
  EXPECT_TRUE(gardenConflicts(Garden{}, 10).conflicts.empty());
}

TEST(PlantVitality, SiteAndShadeFactors) {
  Plant p = rules_test::neutralSpecies(1, "Hosta", "P", 0.5);
  Garden cold;
  cold.hardinessZone = 3;
  p.frostresistance_min = 5;  // 3.0: severity 1
  p.frostresistance_max = 9;
  const GardenPlant gp = rules_test::plantAt(p, kOrigin, 1);
  struct Case {
    const char* name;
    Garden garden;
    std::optional<SpotShade> shade;
    double vitality;
  };
  for (const Case& c : {
           Case{"severity 1, no shade problem", cold, std::nullopt, 0.3},
           Case{"perfect spot", Garden{}, std::nullopt, 1.0},
           Case{"too shady, share 0.4", Garden{}, SpotShade{2, 1, 0.4}, 0.6},
           Case{"shady but tolerated", Garden{}, SpotShade{2, 2, 0.9}, 1.0},
           Case{"both: 0.3 × 0.6 is kept at 0.3", cold, SpotShade{3, 0, 0.4}, 0.3},
       }) {
    const auto v = plantVitalityToday(gp, c.garden, c.shade);
    ASSERT_TRUE(v) << c.name;
    EXPECT_NEAR(v->vitality, c.vitality, 1e-12) << c.name;
    EXPECT_EQ(v->shade, c.shade);
  }
  GardenPlant unplaced = gp;
  unplaced.geoData = std::nullopt;
  EXPECT_FALSE(plantVitalityToday(unplaced, Garden{}));
  EXPECT_EQ(SpotShade::toleratedLevelOf(1), 0);
  EXPECT_EQ(SpotShade::toleratedLevelOf(7), 3);
}

}  // namespace
}  // namespace grv
