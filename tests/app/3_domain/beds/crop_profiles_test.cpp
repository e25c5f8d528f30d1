// Crop profiles: the curated table, matching catalogue plants to it, generic profiles and the
// family rules.
#include <gtest/gtest.h>

#include <set>

#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/entities/plant.h"

namespace grv {
namespace {

// Profiles are kept per plant id for the process: every test plant takes a new id.
std::int64_t nextCropTestPlantId() {
  static std::int64_t id = 7'300'000;
  return ++id;
}

Plant cropTestPlant(std::string latin, std::string common = {}, std::string family = "Unknown") {
  Plant p(nextCropTestPlantId(), std::move(common), std::move(latin));
  p.family = std::move(family);
  return p;
}

TEST(CuratedCrops, TableIsCompleteAndConsistent) {
  const auto& table = CropProfiles::curated();
  ASSERT_EQ(table.size(), 64u);
  EXPECT_EQ(table.front().key, "carrot");
  EXPECT_EQ(table.back().key, "sweet_potato");
  std::set<std::string> keys;
  for (const CropProfile& p : table) {
    EXPECT_TRUE(keys.insert(p.key).second) << p.key;
    EXPECT_FALSE(p.generic) << p.key;
  }
  for (const CropProfile& p : table) {
    for (const auto& n : p.goodNeighbours) EXPECT_TRUE(keys.contains(n)) << p.key << " good " << n;
    for (const auto& n : p.badNeighbours) EXPECT_TRUE(keys.contains(n)) << p.key << " bad " << n;
  }
  std::set<std::string> cover, plantOutOnly;
  for (const CropProfile& p : table) {
    if (p.isCoverCrop) cover.insert(p.key);
    if (!p.daysDirect) plantOutOnly.insert(p.key);
  }
  EXPECT_EQ(cover, (std::set<std::string>{"winter_rye", "mustard", "clover", "lupin", "vetch", "buckwheat", "phacelia"}));
  EXPECT_EQ(plantOutOnly, (std::set<std::string>{"celery", "leek", "tomato", "pepper", "aubergine", "melon", "broccoli",
                                                 "cauliflower", "kale", "brussels", "cabbage", "endive", "tagetes",
                                                 "basil", "strawberry", "rhubarb", "sweet_potato"}));
  for (const char* key : {"strawberry", "rhubarb"}) {
    const CropProfile* p = CropProfiles::curatedByKey(key);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nurseryDays, 0);
    EXPECT_TRUE(p->prefersTransplant());
  }
  EXPECT_EQ(CropProfiles::curatedByKey("strawberry")->daysTransplant, 300);
  EXPECT_EQ(CropProfiles::curatedByKey("rhubarb")->daysTransplant, 330);
}

TEST(CuratedCrops, SampleRowsReadAsTheTableSays) {
  const CropProfile& tomato = *CropProfiles::curatedByKey("tomato");
  EXPECT_EQ(tomato.latin, (std::vector<std::vector<std::string>>{{"solanum", "lycopersicum"}, {"lycopersicon"}}));
  EXPECT_EQ(tomato.family, "Solanaceae");
  EXPECT_EQ(tomato.feeder, CropFeeder::heavy);
  EXPECT_EQ(tomato.cycle, CropCycle::perennial);
  EXPECT_EQ(tomato.rowCm, 80);
  EXPECT_EQ(tomato.inRowCm, 60);
  EXPECT_EQ(tomato.daysDirect, std::nullopt);
  EXPECT_EQ(tomato.daysTransplant, 70);
  EXPECT_EQ(tomato.nurseryDays, 56);
  EXPECT_EQ(tomato.harvestWindowDays, 80);
  EXPECT_EQ(tomato.nurseryMonths, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(tomato.plantOutMonths, (std::vector<int>{5, 6}));
  EXPECT_TRUE(tomato.frostTender);
  EXPECT_EQ(tomato.badNeighbours, (std::vector<std::string>{"potato", "fennel", "pea", "cucumber", "corn"}));
  const CropProfile& pakChoi = *CropProfiles::curatedByKey("pak_choi");
  EXPECT_EQ(pakChoi.names, (std::vector<std::string>{"pak choi", "pak-choi", "bok choy"}));
  EXPECT_EQ(pakChoi.sowMonths, (std::vector<int>{4, 5, 7, 8, 9}));
  EXPECT_TRUE(CropProfiles::curatedByKey("coriander")->goodNeighbours.empty());
  EXPECT_EQ(CropProfiles::curatedByKey("nope"), nullptr);
}

TEST(CropProfiles, MatchesCatalogPlantsByLatinAndCommonName) {
  struct Case {
    const char* latin;
    const char* common;
    const char* family;
    const char* key;  // nullptr: generic
    int strength;
  };
  for (const Case& c : std::vector<Case>{
           {"Daucus carota subsp. sativus", "Möhre", "Apiaceae", "carrot", 2},
           {"Allium porrum", "", "Unknown", "leek", 2},
           {"Allium ampeloprasum var. porrum", "", "Unknown", "leek", 2},
           {"Allium cepa", "", "Unknown", "onion", 2},
           {"Allium", "", "Amaryllidaceae", nullptr, 0},
           {"Brassica oleracea var. gemmifera", "Rosenkohl", "Brassicaceae", "brussels", 2},
           {"Brassica oleracea", "Rosenkohl", "Brassicaceae", "brussels", 2},
           {"Brassica oleracea", "", "Brassicaceae", "cabbage", 2},
           {"Nonesuch", "Buschbohne", "Leguminosae", "bush_bean", 1},
           {"Nonesuch", "Buschbohne", "Poaceae", nullptr, 0},
           {"Nonesuch", "Pea", "Fabaceae", nullptr, 0},
           {"Nonesuch", "Rye", "Poaceae", nullptr, 0},
           {"Nonesuch", "Mais", "Poaceae", "corn", 1},
           {"SOLANUM LYCOPERSICUM", "", "Solanaceae", "tomato", 2},
       }) {
    SCOPED_TRACE(std::string(c.latin) + " / " + c.common + " / " + c.family);
    const Plant plant = cropTestPlant(c.latin, c.common, c.family);
    const CropProfile& profile = CropProfiles::forPlant(plant);
    if (c.key) {
      EXPECT_EQ(profile.key, c.key);
      EXPECT_FALSE(profile.generic);
    } else {
      EXPECT_EQ(profile.key, "plant_" + std::to_string(plant.id));
      EXPECT_TRUE(profile.generic);
    }
    EXPECT_EQ(CropProfiles::matchStrength(plant), c.strength);
  }
}

TEST(CropProfiles, KeepsTheFirstProfileOfAPlantId) {
  Plant plant = cropTestPlant("Daucus carota", "Möhre");
  EXPECT_EQ(CropProfiles::forPlant(plant).key, "carrot");
  plant.name_latin = "Allium cepa";
  plant.name_common = "Zwiebel";
  EXPECT_EQ(CropProfiles::forPlant(plant).key, "carrot");
  EXPECT_EQ(&CropProfiles::forPlant(plant), CropProfiles::curatedByKey("carrot"));
}

TEST(CropProfiles, GenericProfileFromCatalogData) {
  struct Case {
    double width;
    int inRow, row;
  };
  for (const Case& c : std::vector<Case>{
           {0.4, 32, 42}, {3.0, 150, 195}, {0.01, 5, 15}, {0.0, 30, 39}, {std::nan(""), 30, 39}}) {
    Plant plant = cropTestPlant("Nonesuch", "", "Rosaceae");
    plant.width = c.width;
    const CropProfile& p = CropProfiles::forPlant(plant);
    EXPECT_EQ(p.inRowCm, c.inRow) << c.width;
    EXPECT_EQ(p.rowCm, c.row) << c.width;
  }

  Plant annual = cropTestPlant("Nonesuch", "", " umbelliferae ");
  annual.growtype = "pa";
  annual.seeds_month = "3,4";
  annual.frostrisk = true;
  const CropProfile& a = CropProfiles::forPlant(annual);
  EXPECT_EQ(a.family, "Apiaceae");
  EXPECT_EQ(a.cycle, CropCycle::annual);
  EXPECT_EQ(a.feeder, CropFeeder::medium);
  EXPECT_EQ(a.sowMonths, (std::vector<int>{5, 6}));
  EXPECT_EQ(a.daysDirect, 180);
  EXPECT_EQ(a.daysTransplant, 140);
  EXPECT_EQ(a.nurseryDays, 35);
  EXPECT_EQ(a.harvestWindowDays, 30);
  EXPECT_TRUE(a.nurseryMonths.empty());
  EXPECT_EQ(a.plantOutMonths, (std::vector<int>{5, 6}));
  EXPECT_TRUE(a.frostTender);
  EXPECT_TRUE(a.latin.empty() && a.names.empty() && a.goodNeighbours.empty() && a.badNeighbours.empty());
  EXPECT_FALSE(a.isCoverCrop);

  Plant tree = cropTestPlant("Nonesuch", "", "");
  tree.growtype = "B";
  tree.soilfertility = 5;
  const CropProfile& t = CropProfiles::forPlant(tree);
  EXPECT_EQ(t.family, "Unknown");
  EXPECT_EQ(t.cycle, CropCycle::perennial);
  EXPECT_EQ(t.feeder, CropFeeder::heavy);
  EXPECT_EQ(t.daysDirect, std::nullopt);  // no sowing season: cannot be sown in place
  EXPECT_EQ(t.daysTransplant, 180);
  EXPECT_EQ(t.harvestWindowDays, 60);
  EXPECT_EQ(t.plantOutMonths, (std::vector<int>{4, 5, 9}));

  Plant biennial = cropTestPlant("Nonesuch", "", "Nonesuchaceae");
  biennial.growtype = "PB";
  biennial.soilfertility = 3;
  biennial.seeds_month = "4";
  const CropProfile& b = CropProfiles::forPlant(biennial);
  EXPECT_EQ(b.cycle, CropCycle::biennial);
  EXPECT_EQ(b.feeder, CropFeeder::medium);
  EXPECT_EQ(b.daysDirect, 240);
}

TEST(CropProfiles, FeederOfAFamily) {
  struct Case {
    const char* family;
    std::int64_t fertility;
    CropFeeder feeder;
  };
  for (const Case& c : std::vector<Case>{{"Cruciferae", 0, CropFeeder::heavy},
                                         {"Solanaceae", 0, CropFeeder::heavy},
                                         {"Papilionaceae", 5, CropFeeder::soilBuilder},
                                         {"Polygonaceae", 5, CropFeeder::medium},
                                         {"Valerianaceae", 5, CropFeeder::light},
                                         {"Caprifoliaceae", 5, CropFeeder::light},
                                         {"Rutaceae", 5, CropFeeder::heavy},
                                         {"Rutaceae", 4, CropFeeder::medium},
                                         {"Rutaceae", 3, CropFeeder::medium},
                                         {"Rutaceae", 2, CropFeeder::light}}) {
    Plant plant = cropTestPlant("Nonesuch", "", c.family);
    plant.soilfertility = c.fertility;
    EXPECT_EQ(CropProfiles::forPlant(plant).feeder, c.feeder) << c.family << " " << c.fertility;
  }
}

TEST(CropProfiles, MonthsFromSeasonAxis) {
  struct Case {
    std::optional<std::string> text;
    std::vector<int> months;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, {}},
                                         {"  ", {}},
                                         {"0", {1, 12}},
                                         {"1", {3}},
                                         {"9", {11}},
                                         {"4,2", {4, 6}},
                                         {"0,1", {1, 3, 12}}}) {
    EXPECT_EQ(CropProfiles::monthsFromSeasonAxis(c.text), c.months) << c.text.value_or("<none>");
  }
}

TEST(CropProfiles, FamilyNamesAndBreakYears) {
  struct Case {
    const char* text;
    const char* family;
    int breakYears;
  };
  for (const Case& c : std::vector<Case>{{"  umbelliferae ", "Apiaceae", 3},
                                         {"ROSACEAE", "Rosaceae", 2},
                                         {"", "Unknown", 2},
                                         {"unknown", "Unknown", 2},
                                         {"Alliaceae", "Amaryllidaceae", 4},
                                         {"chenopodiaceae", "Amaranthaceae", 3},
                                         {"Leguminosae", "Fabaceae", 4},
                                         {"compositae", "Asteraceae", 2},
                                         {"gramineae", "Poaceae", 2},
                                         {"Labiatae", "Lamiaceae", 2},
                                         {"solanaceae", "Solanaceae", 4},
                                         {"cucurbitaceae", "Cucurbitaceae", 3},
                                         {"cruciferae", "Brassicaceae", 4}}) {
    const std::string family = normaliseFamily(c.text);
    EXPECT_EQ(family, c.family) << c.text;
    EXPECT_EQ(familyBreakYears(family), c.breakYears) << c.text;
  }
}

TEST(CropProfiles, HerbsOfTheTableAndOfTheCatalog) {
  EXPECT_TRUE(CropProfiles::isHerb(cropTestPlant("Ocimum basilicum", "Basilikum")));
  EXPECT_FALSE(CropProfiles::isHerb(cropTestPlant("Daucus carota", "Möhre")));
  Plant mint = cropTestPlant("Mentha spicata", "", "Labiatae");
  mint.growtype = "PP";
  EXPECT_TRUE(CropProfiles::isHerb(mint));
  Plant spiceShrub = cropTestPlant("Nonesuch", "", "Lamiaceae");
  spiceShrub.growtype = "k";
  EXPECT_FALSE(CropProfiles::isHerb(spiceShrub));
  Plant spice = cropTestPlant("Nonesuch", "", "Rutaceae");
  spice.growtype = "PP";
  spice.edible_use = "Spices, Tea";
  EXPECT_TRUE(CropProfiles::isHerb(spice));
  Plant lowerSpice = cropTestPlant("Nonesuch", "", "Rutaceae");
  lowerSpice.growtype = "PP";
  lowerSpice.edible_use = "spices";
  EXPECT_FALSE(CropProfiles::isHerb(lowerSpice));
}

}  // namespace
}  // namespace grv
