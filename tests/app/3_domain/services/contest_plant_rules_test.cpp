#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/contest_plant_rules.h"

namespace grv {
namespace {

ContestPlantRow contestRow(std::string growtype = "B") {
  ContestPlantRow r;
  r.plantId = 1;
  r.nameLatin = "Malus domestica";
  r.growtype = std::move(growtype);
  r.category = "";
  r.widthM = 1;
  r.heightM = 3;
  r.growrate = 3;
  return r;
}

TEST(ContestPlantRules, SeasonTextsNamePhases) {
  struct Case {
    const char* text;
    std::set<int> phases;
  };
  const Case cases[] = {
      {"4,5", {4, 5}},        {"4.6", {4, 5, 6}}, {"6.4", {4, 5, 6}}, {"3.2-4.1", {3, 4}}, {"3.3-3.3", {3}},
      {"2-3-4", {}},          {"11", {}},         {"x", {}},          {"  ", {}},          {"0, 9", {0, 9}},
      // In a dashed text an item running backwards is skipped; one without a dash is a phase or a third.
      {"8.3-1.1, 2", {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(contestSeasonsOf(std::string(c.text)), c.phases) << c.text;
  EXPECT_EQ(contestSeasonsOf(std::string("5-6, 2.2")), (std::set<int>{2, 5, 6}));
  EXPECT_EQ(contestSeasonsOf(std::nullopt), std::set<int>{});
  EXPECT_FALSE(contestThirdsPoint("3."));
  EXPECT_EQ(contestThirdsPoint("3.7"), (std::pair{3 + 2.0 / 3, 4.0}));  // the third is clamped to 3
}

TEST(ContestPlantRules, HarvestByLevelAgeAndAlternation) {
  ContestPlantRow r = contestRow();
  r.fruitsAfterYears = 4;
  r.harvestLevels = {1, 2, 3, 4, 5};
  r.copies = 2;
  struct Case {
    std::int64_t years;
    double kg;
  };
  for (const Case& c : {Case{3, 0}, Case{4, 2}, Case{7, 2}, Case{8, 4}, Case{11, 4}, Case{19, 8}, Case{20, 10},
                        Case{60, 10}}) {
    EXPECT_DOUBLE_EQ(contestHarvestKg(r, c.years, 99), c.kg) << c.years;
  }
  r.alternationYears = 2;
  EXPECT_DOUBLE_EQ(contestHarvestKg(r, 8, 99), 2);
  for (double noHalving : {1.0, 12.0}) {
    r.alternationYears = noHalving;
    EXPECT_DOUBLE_EQ(contestHarvestKg(r, 8, 99), 4) << noHalving;
  }
  // Tonnes per hectare are tenths of kg per m² of the effective area, whatever the age.
  r.harvestTonPerHa = 20;
  EXPECT_DOUBLE_EQ(contestHarvestKg(r, 1, 3), 6);
  r.harvestLevels = {};
  r.harvestTonPerHa.reset();
  EXPECT_DOUBLE_EQ(contestHarvestKg(r, 8, 99), 0);  // a missing level yields nothing
}

TEST(ContestPlantRules, FootprintMaturityAndLayers) {
  ContestPlantRow r = contestRow();
  EXPECT_DOUBLE_EQ(contestMaturity(r, 3), 1);
  EXPECT_NEAR(contestMaturity(r, 1), 0.4635, 1e-4);  // (1/3)^0.7
  EXPECT_DOUBLE_EQ(contestMaturity(r, 0), 0);
  r.fruitsAfterYears = 5;
  EXPECT_NEAR(contestMaturity(r, 10), std::pow(10.0 / 15, 0.7), 1e-12);

  r.widthM = 0;
  r.copies = 4;
  EXPECT_NEAR(contestFootprint(r), 4 * M_PI * 0.0625, 1e-12);  // a missing width counts 0.5 m
  r.widthM = 1.5;
  r.hedge = true;
  r.hedgeLength = 20;
  EXPECT_DOUBLE_EQ(contestFootprint(r), 30);  // copies do not matter for a hedge

  struct RankCase {
    std::optional<std::string> layer;
    std::string category, growtype;
    int rank;
  };
  for (const RankCase& c : {RankCase{"h", "A", "B", 6}, RankCase{std::nullopt, "g1", "B", 7},
                            RankCase{"x", "?", "shrub", 2}, RankCase{std::nullopt, "", "K", 8},
                            RankCase{std::nullopt, "", "W", 9}, RankCase{std::nullopt, "", "PA", 5}}) {
    ContestPlantRow x = contestRow(c.growtype);
    x.layer = c.layer;
    x.category = c.category;
    EXPECT_EQ(contestLayerRank(x), c.rank) << c.category << c.growtype;
  }
}

TEST(ContestPlantRules, SpaceWinterAndColours) {
  ContestPlantRow shrub = contestRow("S");
  shrub.heightM = 1.9;
  EXPECT_FALSE(contestCompetesForSpace(shrub));
  shrub.heightM = 2;
  EXPECT_TRUE(contestCompetesForSpace(shrub));
  ContestPlantRow tree = contestRow("B");
  tree.layer = "E";
  EXPECT_FALSE(contestCompetesForSpace(tree));

  EXPECT_TRUE(contestIgnoresWinter(contestRow("pa")));
  EXPECT_TRUE(contestIgnoresWinter(contestRow("PB")));
  EXPECT_FALSE(contestIgnoresWinter(contestRow("PAX")));
  ContestPlantRow staple = contestRow();
  staple.stapleCrop = true;
  EXPECT_TRUE(contestIgnoresWinter(staple));

  struct ColourCase {
    std::optional<std::string> text;
    std::optional<std::string> base;
  };
  for (const ColourCase& c : {ColourCase{"Hellblau", "blau"}, ColourCase{"blau", "blau"}, ColourCase{"hell", "hell"},
                              ColourCase{" Pink ", "rosa"}, ColourCase{"dunkelhellrot", "hellrot"},
                              ColourCase{"hellhell", "hell"}, ColourCase{"   ", std::nullopt},
                              ColourCase{std::nullopt, std::nullopt}, ColourCase{"ÜBERROT", "überrot"}}) {
    EXPECT_EQ(contestBaseColor(c.text), c.base) << c.text.value_or("none");
  }
}

TEST(ContestPlantRules, PricesAndCosts) {
  ContestPlantRow wild = contestRow("B");
  wild.growrate = 2;
  EXPECT_EQ(contestPriceCategoryOf(wild), "wild_tree");
  EXPECT_DOUBLE_EQ(contestUnitPriceOf(wild), 13);  // 12.5 rounded up

  ContestPlantRow cultivar = contestRow("B");
  cultivar.fruitsAfterYears = 4;
  cultivar.harvestLevels = {0, 1, 0, 0, 0};
  cultivar.growrate = 1;
  EXPECT_EQ(contestPriceCategoryOf(cultivar), "yield_tree");
  EXPECT_DOUBLE_EQ(contestUnitPriceOf(cultivar), 60);
  cultivar.fruitsAfterYears = 11;  // a yield after more than 10 years is no cultivar
  EXPECT_EQ(contestPriceCategoryOf(cultivar), "wild_tree");

  struct CategoryCase {
    bool groundcover;
    const char* growtype;
    bool cultivar;
    const char* category;
  };
  for (const CategoryCase& c : {CategoryCase{true, "PB", false, "seed_packet"},
                                CategoryCase{true, "P", false, "groundcover"},
                                CategoryCase{false, "P", true, "yield_perennial"},
                                CategoryCase{false, "k", false, "climber"},
                                CategoryCase{false, "W", true, "water"},
                                CategoryCase{false, "S", true, "yield_shrub"}}) {
    EXPECT_EQ(contestPriceCategory(c.groundcover, c.growtype, c.cultivar), c.category) << c.growtype;
  }

  ContestPlantRow hedge = contestRow("P");
  hedge.growrate = 3;
  hedge.hedge = true;
  hedge.hedgeLength = 5;
  ASSERT_DOUBLE_EQ(contestUnitPriceOf(hedge), 4);
  EXPECT_DOUBLE_EQ(contestPlantCost(hedge), 12);  // three started 2 m units
  hedge.hedgeLength.reset();
  hedge.copies = 5;
  EXPECT_DOUBLE_EQ(contestPlantCost(hedge), 20);  // without a length: by copies

  ContestPlantRow seeds = contestRow("PA");
  for (auto [copies, packets] : {std::pair{0, 1}, std::pair{10, 1}, std::pair{11, 2}, std::pair{-4, 1}}) {
    seeds.copies = copies;
    EXPECT_DOUBLE_EQ(contestPlantCost(seeds), 5.0 * packets) << copies;
  }

  Plant apple(3, "Apple", "Malus");
  apple.growtype = "PA";
  apple.growrate = 1;
  apple.fruits_after_years = 0;
  EXPECT_DOUBLE_EQ(contestUnitPrice(apple), 8);
  EXPECT_DOUBLE_EQ(contestPriceForCopies(apple, 0), 8);    // fewer than 1 count as 1
  EXPECT_DOUBLE_EQ(contestPriceForCopies(apple, 25), 24);  // three packets
  apple.growtype = "B";
  apple.harvest_ton_per_ha = "1,5";
  apple.fruits_after_years = 3;
  EXPECT_TRUE(contestPlantIsCultivar(apple));
  EXPECT_EQ(contestPriceCategoryOfPlant(apple), "yield_tree");
  EXPECT_DOUBLE_EQ(contestPriceForCopies(apple, 2), 120);  // no hedge rule for a catalogue plant
}

}  // namespace
}  // namespace grv
