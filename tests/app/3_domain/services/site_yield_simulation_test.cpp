#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/site_yield_simulation.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

constexpr std::int64_t kSimYear = 2030;

// A shade-bearing tree (tolerance 4: never too shady) that yields 1 kg per m² of crown.
Plant areaCropSpecies(std::int64_t id, std::string growtype = "B", double width = 8) {
  Plant p = rules_test::neutralSpecies(id, "Crop " + std::to_string(id), std::move(growtype), width, 6);
  p.harvest_ton_per_ha = "10";
  p.shadowtolerance = 4;
  p.fruits_after_years = 2;
  return p;
}

// A point metres east and north of the origin in the simulation's own flat frame.
LatLng simPoint(double eastM, double northM) {
  const LatLng& o = rules_test::kOrigin;
  return LatLng{o.latitude + northM / 110540.0, o.longitude + eastM / (111320.0 * std::cos(o.latitude * M_PI / 180))};
}

GardenPlant simPlant(const Plant& species, std::int64_t id, double eastM, double diameter,
                     std::optional<PlantLayer> layer = PlantLayer::B, double northM = 0) {
  GardenPlant gp = rules_test::plantAt(species, simPoint(eastM, northM), id);
  gp.diameter = diameter;
  gp.germYear = kSimYear - 10;
  gp.layer = layer;
  return gp;
}

Garden simGarden(std::vector<GardenPlant> plants) {
  Garden g;
  g.id = 1;
  g.gardenPlants = std::move(plants);
  return g;
}

double kgToday(const SiteYieldResult& r, std::int64_t id) { return r.perPlant.at(id).at(0).kg; }

TEST(SiteYieldSimulation, CrownsOfOneLayerSqueezeEachOther) {
  grv::testing::FixedClock clock(DateTime::local(kSimYear, 6, 1));
  const Plant crop = areaCropSpecies(1);
  struct Case {
    const char* name;
    double apartM;
    double secondDiameter;  // of a species that many metres wide
    std::optional<PlantLayer> secondLayer;
    double kgFirst, kgSecond;  // today's crown area in m²
  };
  const Case cases[] = {
      {"4 m apart: both radii 3 become 2", 4, 6, PlantLayer::B, 12.57, 12.57},
      {"different layer ranks keep their crowns", 4, 6, PlantLayer::C, 28.27, 28.27},
      {"0.05 m apart do not compete", 0.04, 6, PlantLayer::B, 28.27, 28.27},
      {"never squeezed below 0.25 m", 0.1, 6, PlantLayer::B, 0.2, 0.2},
      {"a small crown keeps its own radius", 0.1, 0.4, PlantLayer::B, 0.2, 0.13},
  };
  for (const Case& c : cases) {
    const Plant second = areaCropSpecies(2, "B", c.secondDiameter);
    const Garden g = simGarden({simPlant(crop, 1, 0, 6), simPlant(second, 2, c.apartM, c.secondDiameter, c.secondLayer)});
    const SiteYieldResult r = simulateSiteYield(g, false, 0);
    ASSERT_EQ(r.totals.size(), 1u) << c.name;
    EXPECT_NEAR(kgToday(r, 1), c.kgFirst, 1e-9) << c.name;
    EXPECT_NEAR(kgToday(r, 2), c.kgSecond, 1e-9) << c.name;
    EXPECT_NEAR(r.totals[0].kg, c.kgFirst + c.kgSecond, 1e-9) << c.name;
  }
}

TEST(SiteYieldSimulation, PlantsThatTakePart) {
  grv::testing::FixedClock clock(DateTime::local(kSimYear, 6, 1));
  const Plant crop = areaCropSpecies(1);
  GardenPlant unplaced = simPlant(crop, 1, 0, 6);
  unplaced.geoData.reset();
  GardenPlant anonymous = simPlant(crop, 2, 0, 6);
  anonymous.id.reset();
  SiteYieldResult r = simulateSiteYield(simGarden({unplaced, anonymous}));
  EXPECT_EQ(r.totals.size(), 51u);
  EXPECT_EQ(r.totals.front().year, kSimYear);
  EXPECT_TRUE(std::all_of(r.totals.begin(), r.totals.end(), [](const YieldPoint& p) { return p.kg == 0; }));
  EXPECT_TRUE(r.perPlant.empty() && r.vitality.empty() && r.shade.empty() && r.tolerance.empty() && r.events.empty());

  // A plant without any harvest grows and casts shade but is judged only when all are.
  Plant hedge = rules_test::neutralSpecies(3, "Hornbeam", "S", 2, 3);
  const Garden g = simGarden({simPlant(crop, 1, 0, 6), simPlant(hedge, 3, 0, 2, PlantLayer::C, -10)});
  r = simulateSiteYield(g, false, 3);
  EXPECT_EQ(r.perPlant.size(), 1u);
  EXPECT_FALSE(r.tolerance.contains(3));
  r = simulateSiteYield(g, true, 0);
  ASSERT_EQ(r.perPlant.size(), 2u);
  EXPECT_EQ(r.vitality.at(3), std::vector<double>{1.0});  // today's vitality
  EXPECT_EQ(r.shade.at(3).size(), 1u);
  EXPECT_EQ(r.tolerance.at(1), ShadeLevel::full);
}

TEST(SiteYieldSimulation, DeathOfAgeAndAnnuals) {
  grv::testing::FixedClock clock(DateTime::local(kSimYear, 6, 1));
  Plant old = areaCropSpecies(1);
  old.age_max = 40;
  GardenPlant tree = simPlant(old, 1, 0, 6);
  tree.germYear = kSimYear - 35;
  Plant annual = areaCropSpecies(2, "PA", 0.5);
  annual.age_max = 1;
  GardenPlant bed = simPlant(annual, 2, 30, 0.5, PlantLayer::F);
  bed.germYear = kSimYear - 30;  // far beyond its maximum age: annuals never die of age
  const SiteYieldResult r = simulateSiteYield(simGarden({tree, bed}), false, 10);
  const auto& series = r.perPlant.at(1);
  ASSERT_EQ(series.size(), 11u);
  EXPECT_GT(series[5].kg, 0);
  for (std::size_t k = 6; k < series.size(); ++k) EXPECT_EQ(series[k].kg, 0) << k;
  EXPECT_EQ(r.vitality.at(1)[6], 0);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].kind, SiteEventKind::diedOfAge);
  EXPECT_EQ(r.events[0].year, kSimYear + 6);
  EXPECT_EQ(r.events[0].gardenPlantId, 1);
  EXPECT_EQ(r.events[0].plantName, "Crop 1");
  EXPECT_FALSE(r.events[0].shadeLevel);

  const auto& sown = r.perPlant.at(2);
  for (const YieldPoint& p : sown) EXPECT_EQ(p.kg, sown[0].kg);  // valued at today's age, no decline
  EXPECT_GT(sown[0].kg, 0);
  EXPECT_EQ(toString(SiteEventKind::tooShady), "SiteEventKind.tooShady");
}

TEST(SiteYieldSimulation, DeepShadeForFiveYearsKills) {
  grv::testing::FixedClock clock(DateTime::local(kSimYear, 6, 1));
  // A sun-loving herb (tolerance 1) under a ring of tall evergreen trees.
  Plant herb = areaCropSpecies(1, "P", 1);
  herb.shadowtolerance = 1;
  GardenPlant subject = simPlant(herb, 1, 0, 1, PlantLayer::E);
  subject.height = 0.5;
  Plant spruce = rules_test::neutralSpecies(2, "Spruce", "B", 8, 20);
  spruce.evergreen = true;
  spruce.shadowtolerance = 4;
  std::vector<GardenPlant> plants = {subject};
  std::int64_t id = 10;
  for (auto [east, north] : {std::pair{0.0, -3.0}, std::pair{-3.0, -2.0}, std::pair{3.0, -2.0}, std::pair{-3.0, 1.0},
                             std::pair{3.0, 1.0}, std::pair{0.0, 3.0}}) {
    GardenPlant tree = rules_test::plantAt(spruce, simPoint(east, north), id++);
    tree.diameter = 5;
    tree.height = 20;
    tree.germYear = kSimYear - 60;
    tree.layer = PlantLayer::A;
    plants.push_back(tree);
  }
  const SiteYieldResult r = simulateSiteYield(simGarden(plants), false, 8);
  const auto& series = r.perPlant.at(1);
  ASSERT_EQ(series.size(), 9u);
  EXPECT_GT(series[4].kg, 0);  // yields in the fifth year
  EXPECT_EQ(series[5].kg, 0);  // dead from the sixth
  EXPECT_LT(r.vitality.at(1)[0], 1);
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[0].kind, SiteEventKind::tooShady);  // once, in the first shady year
  EXPECT_EQ(r.events[0].year, kSimYear);
  EXPECT_EQ(r.events[0].toleratedLevel, ShadeLevel::sun);
  EXPECT_GE(static_cast<int>(*r.events[0].shadeLevel), static_cast<int>(ShadeLevel::partial));
  EXPECT_EQ(r.events[0].shadeCasters, std::vector<std::string>{"Spruce"});
  EXPECT_EQ(r.events[1].kind, SiteEventKind::diedOfShade);
  EXPECT_EQ(r.events[1].year, kSimYear + 4);
}

}  // namespace
}  // namespace grv
