#include <gtest/gtest.h>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/garden_score_weights.h"
#include "app/3_domain/services/public_garden_stats.h"
#include "golden_json_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

Plant statsSpecies(std::int64_t id, const std::string& name, std::string growtype, double width, double height) {
  Plant p(id, name, name + " latina");
  p.growtype = std::move(growtype);
  p.category = p.growtype.substr(0, 1);
  p.width = width;
  p.height = height;
  p.age_max = 90;
  p.frostresistance_min = 4;
  p.frostresistance_max = 8;
  p.fruits_after_years = 0;
  return p;
}

GardenPlant statsPlant(std::int64_t id, const Plant& species, PlantStatus status, std::optional<std::int64_t> germYear,
                       std::optional<double> diameter) {
  GardenPlant gp;
  gp.id = id;
  gp.gardenId = 9;
  gp.plant = species;
  gp.plantStatus = status;
  gp.germYear = germYear;
  gp.diameter = diameter;
  return gp;
}

// An orchard of 400 m² in Germany: a bearing apple tree, a lime planned as an idea, a hazel marked
// for removal and a dead plum.
Garden statsGarden() {
  Plant apple = statsSpecies(1, "Apple", "B", 6, 6);
  apple.fruits_after_years = 3;
  apple.harvest_level1 = 5;
  apple.harvest_level2 = 20;
  apple.harvest_level3 = 40;
  apple.harvest_level4 = 60;
  apple.harvest_level5 = 80;
  apple.cal_per_g = "0,52";
  apple.carbohydrates = "14";
  apple.fat = "0.2";
  apple.protein = "0.3";
  apple.nectar = 3;
  apple.pollen = 4;
  apple.wild_bee_species = 24;
  apple.butterfly_species = 3;
  apple.native_dach = true;
  apple.blossom_months = "2,3";
  apple.edibility_rating_zd = 5;
  apple.harvestmonth_fruit = "6.7";
  apple.price_per_kg = 2;
  apple.family = "Rosaceae";
  apple.blossom_color = "weiß";
  Plant lime = statsSpecies(2, "Lime", "B", 10, 20);
  lime.nectar = 5;
  lime.pollen = 2;
  lime.caterpillar_host = true;
  lime.native_dach = false;
  lime.blossom_months = "4";
  lime.family = "Malvaceae";
  Plant hazel = statsSpecies(3, "Hazel", "S", 4, 5);
  hazel.bird_value = 3;
  hazel.pollen = 3;
  hazel.native_dach = true;
  hazel.blossom_months = "0, 1";
  hazel.family = "Betulaceae";
  Garden g;
  g.id = 9;
  g.name = "Orchard";
  g.gardenType = GardenType::orchard;
  g.size = 400;
  g.hardinessZone = 7;
  g.countryCode = "DE";
  g.gardenPlants = {statsPlant(1, apple, PlantStatus::planted, 2020, 4.0),
                    statsPlant(2, lime, PlantStatus::idea, std::nullopt, std::nullopt),
                    statsPlant(3, hazel, PlantStatus::idea_of_removal, 2015, 3.0),
                    statsPlant(4, statsSpecies(4, "Plum", "B", 5, 5), PlantStatus::dead, 2001, 5.0)};
  return g;
}

TEST(PublicGardenStats, MatchesTheGoldenFile) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  const Garden g = statsGarden();
  const auto stats = buildPublicGardenStats(g, std::nullopt, resolveGardenScoreWeights(g, std::nullopt).weights);
  ASSERT_TRUE(stats);
  EXPECT_TRUE(golden_test::matchesGolden(*stats, "public_garden_stats.json"));
}

TEST(PublicGardenStats, SectionsAndTheirRules) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  EXPECT_EQ(buildPublicGardenStats(Garden{}, 100.0, defaultScoreWeights()), std::nullopt);

  Garden g = statsGarden();
  g.countryCode = "FR";
  g.size.reset();
  g.gardenPlants.resize(1);  // the apple tree alone: nothing planned
  const Json stats = *buildPublicGardenStats(g, std::nullopt, ScoreWeightMap{{"effort", 0.1234}});
  EXPECT_EQ(stats["planned"], false);
  EXPECT_FALSE(stats["score"].contains("total_without_planning"));
  for (const Json& row : stats["score"]["rows"]) {
    EXPECT_EQ(row["max"].dump(), row["cat"] == "effort" ? "1500.0" : "1000") << row["cat"];
    EXPECT_EQ(row["weight"], row["cat"] == "effort" ? 0.123 : 0.0) << row["cat"];
  }
  EXPECT_EQ(stats["projection"]["area_percent"], false);
  EXPECT_EQ(stats["projection"]["area"][0], 12.57);  // m² without a reference area: a 4 m crown
  EXPECT_FALSE(stats["projection"].contains("baseline"));
  EXPECT_FALSE(stats["bio"]["today"].contains("native_pct"));  // outside DE, AT and CH
  EXPECT_FALSE(stats["bio"].contains("planned"));
  std::vector<std::string> keys;
  for (auto it = stats.begin(); it != stats.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"v", "planned", "score", "projection", "bio"}));
}

}  // namespace
}  // namespace grv
