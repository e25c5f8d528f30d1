#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/garden_biodiversity.h"
#include "app/3_domain/services/garden_future_projection.h"
#include "app/3_domain/services/garden_planning_baseline.h"

namespace grv {
namespace {

Plant projectionSpecies(std::int64_t id, std::string growtype = "P") {
  Plant p(id, "Species " + std::to_string(id), "Latin " + std::to_string(id));
  p.growtype = std::move(growtype);
  p.age_max = 100;
  p.width = 1;
  p.height = 1;
  return p;
}

GardenPlant projectionPlant(std::int64_t id, PlantStatus status, Plant species = projectionSpecies(1)) {
  GardenPlant gp;
  gp.id = id;
  gp.plant = std::move(species);
  gp.plantStatus = status;
  return gp;
}

TEST(GardenBiodiversity, FiguresOfASpeciesSet) {
  Plant oak = projectionSpecies(1, "B");
  oak.name_common = "";
  oak.name_latin = "Quercus robur";
  oak.wild_bee_species = 10;  // forage by bees alone
  oak.blossom_months = "4, 5;x 12 0";
  oak.caterpillar_host = true;
  oak.native_dach = true;
  Plant lime = projectionSpecies(2);
  lime.name_common = "Lime";
  lime.wild_bee_species = 9;
  lime.nectar = 2;
  lime.pollen = 2;  // not forage
  lime.blossom_months = "6";
  lime.butterfly_species = 3;
  lime.bird_value = 2;
  lime.native_dach = false;
  Plant knotweed = projectionSpecies(3);
  knotweed.name_common = "Knotweed";
  knotweed.eu_invasive_listed = true;
  knotweed.nectar = 3;
  knotweed.blossom_months = "5";
  knotweed.native_dach = true;
  Plant lime2 = lime;
  lime2.butterfly_species = 4;  // the later record of the same species replaces the first
  const std::vector<Plant> plants = {oak, lime, knotweed, lime2};
  const GardenBiodiversity bio = computeGardenBiodiversity(plants);
  EXPECT_EQ(bio.speciesCount, 3);
  EXPECT_EQ(bio.researchedCount, 2);
  EXPECT_EQ(bio.maxWildBeeSpecies, 10);
  EXPECT_EQ(bio.topWildBeePlant, "Quercus robur");
  EXPECT_EQ(bio.maxButterflySpecies, 4);
  EXPECT_EQ(bio.topButterflyPlant, "Lime");
  EXPECT_EQ(bio.caterpillarHostPlants, std::vector<std::string>{"Quercus robur"});
  EXPECT_EQ(bio.birdPlants, std::vector<std::string>{"Lime"});
  EXPECT_EQ(bio.invasivePlants, std::vector<std::string>{"Knotweed"});
  EXPECT_EQ(bio.bloomByPhase, (std::array<std::int64_t, 10>{1, 0, 0, 0, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(bio.bloomGaps(), (std::vector<int>{1, 2, 3, 6, 7, 8}));
  EXPECT_EQ(bio.nativePercent(), 67);  // 2 of 3 known
  EXPECT_TRUE(bio.hasData());
  EXPECT_FALSE(computeGardenBiodiversity(std::vector<Plant>{projectionSpecies(5)}).hasData());
  EXPECT_EQ(GardenBiodiversity{}.nativePercent(), std::nullopt);
  EXPECT_EQ(GardenBiodiversity{}.topWildBeePlant, std::nullopt);

  EXPECT_EQ(parseSeasonPhases(std::string("4, 5;x 12 0")), (std::vector<int>{4, 5, 0}));
  EXPECT_TRUE(parseSeasonPhases(std::string("  ")).empty());
  EXPECT_TRUE(parseSeasonPhases(std::nullopt).empty());
  EXPECT_TRUE(gardenCountryIsDach("at"));
  EXPECT_FALSE(gardenCountryIsDach("FR"));
}

TEST(GardenPlanningBaseline, TodayPlannedAndWithoutPlanning) {
  Garden g;
  g.gardenPlants = {projectionPlant(1, PlantStatus::idea), projectionPlant(2, PlantStatus::planted),
                    projectionPlant(3, PlantStatus::idea_of_removal), projectionPlant(4, PlantStatus::dead)};
  auto ids = [](const std::vector<GardenPlant>& plants) {
    std::vector<std::int64_t> out;
    for (const auto& gp : plants) out.push_back(*gp.id);
    return out;
  };
  EXPECT_EQ(ids(gardenPlantsToday(g)), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(ids(gardenPlantsPlanned(g)), (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(gardenHasPlannedChanges(g));
  const Garden without = gardenWithoutPlanning(g);
  EXPECT_EQ(ids(without.gardenPlants), (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(without.gardenPlants[1].plantStatus, PlantStatus::planted);
  EXPECT_FALSE(gardenHasPlannedChanges(without));

  EXPECT_EQ(ids(gardenAnalysisPlants(g)), (std::vector<std::int64_t>{2, 3}));
  g.contestId = "c1";
  EXPECT_EQ(ids(gardenAnalysisPlants(g)), (std::vector<std::int64_t>{1, 2, 3}));  // an idea counts in a contest
  EXPECT_TRUE(gardenAnalysisPlants(nullptr).empty());
}

TEST(GardenProjection, IdeasJoinFromTheirPlannedYear) {
  grv::testing::FixedClock clock(DateTime::local(2030, 3, 1));
  Garden g;
  GardenPlant later = projectionPlant(1, PlantStatus::idea);
  later.futureEvent = 3;
  GardenPlant soon = projectionPlant(2, PlantStatus::idea);
  GardenPlant standing = projectionPlant(3, PlantStatus::planted);
  standing.germYear = 2028;
  g.gardenPlants = {later, soon, standing};
  const GardenProjection p = projectGarden(g);
  ASSERT_EQ(p.years(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20}));
  std::vector<std::int64_t> counts;
  for (const auto& point : p.points) counts.push_back(point.plantCount);
  EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(p.areaM2, std::nullopt);
  EXPECT_EQ(p.points[5].areaPercent, std::nullopt);

  g.size = 500;
  const GardenProjection sized = projectGarden(g);
  EXPECT_EQ(sized.areaM2, 500);
  ASSERT_TRUE(sized.points[5].areaPercent);
  EXPECT_DOUBLE_EQ(*sized.points[5].areaPercent, sized.points[5].areaM2 / 5);
  EXPECT_EQ(projectGarden(g, 250.0).areaM2, 250);
  g.size = 0;
  EXPECT_EQ(projectGarden(g, 0.0).areaM2, std::nullopt);
  EXPECT_TRUE(projectGarden(Garden{}).isEmpty());
}

TEST(GardenProjection, FirewoodAndHoney) {
  grv::testing::FixedClock clock(DateTime::local(2030, 3, 1));
  Plant treeSpecies = projectionSpecies(1, "B");
  treeSpecies.age_max = 100;
  GardenPlant tree = projectionPlant(1, PlantStatus::planted, treeSpecies);
  tree.diameter = 6;
  tree.height = 8;
  tree.germYear = 2010;
  struct WoodCase {
    const char* name;
    GardenPlant plant;
    double rm;
  };
  GardenPlant perennial = tree;
  perennial.plant = projectionSpecies(2, "PP");
  GardenPlant young = tree;
  young.germYear.reset();
  GardenPlant twoCopies = tree;
  twoCopies.copies = 2;
  twoCopies.diameter = 20;  // the wood radius stops at 1.5 m
  for (const WoodCase& c : {WoodCase{"tree", tree, 0.16157}, WoodCase{"perennial", perennial, 0},
                            WoodCase{"no germination year", young, 0},
                            WoodCase{"two wide copies", twoCopies, 2 * M_PI * 2.25 * 8 * 0.01 / 0.7 * 0.8}}) {
    EXPECT_NEAR(estimatedFirewoodRmPerYear(c.plant), c.rm, 1e-5) << c.name;
  }

  Plant bee = projectionSpecies(3);
  bee.nectar = 4;
  bee.fruits_after_years = 3;
  GardenPlant flowers = projectionPlant(3, PlantStatus::planted, bee);
  flowers.isHedge = true;
  flowers.hedgeLength = 10;
  flowers.diameter = 1;  // 10 m²
  struct HoneyCase {
    std::optional<std::int64_t> germYear;
    std::int64_t fruitsAfter;
    double kg;
  };
  for (const HoneyCase& c : {HoneyCase{2025, 3, 0.096}, HoneyCase{2029, 3, 0}, HoneyCase{std::nullopt, 3, 0},
                             HoneyCase{2020, 0, 0.0096}, HoneyCase{2011, 0, 0.096}, HoneyCase{2021, 0, 0}}) {
    Plant s = bee;
    s.fruits_after_years = c.fruitsAfter;
    flowers.plant = s;
    flowers.germYear = c.germYear;
    EXPECT_NEAR(estimatedHoneyKg(flowers), c.kg, 1e-12) << c.germYear.value_or(0) << "/" << c.fruitsAfter;
  }
}

}  // namespace
}  // namespace grv
