#include <gtest/gtest.h>

#include "app/3_domain/services/garden_filters.h"
#include "app/3_domain/services/pollination_partners.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

struct FilterPlant {
  std::int64_t id;
  std::int64_t growrate;
  std::optional<std::string> blossomMonths;
  std::string roottype;
  std::optional<std::string> blossomColor;
  std::string pollination;
  std::optional<PlantLayer> layer;
  PlantStatus status;
  bool placed;
};

std::vector<GardenPlant> filterPlants() {
  std::vector<GardenPlant> out;
  for (const FilterPlant& f : {
           FilterPlant{1, 2, "4,5", "A", "White, Violett", "B,I", PlantLayer::B, PlantStatus::planted, true},
           FilterPlant{2, 3, "4.6", "FH", std::nullopt, "W", PlantLayer::E, PlantStatus::idea, false},
           FilterPlant{3, 5, std::nullopt, "T", "gelb", "I", std::nullopt, PlantStatus::planted, true},
       }) {
    Plant p = rules_test::neutralSpecies(f.id, "Plant " + std::to_string(f.id));
    p.growrate = f.growrate;
    p.blossom_months = f.blossomMonths;
    p.roottype = f.roottype;
    p.blossom_color = f.blossomColor;
    p.pollination = f.pollination;
    GardenPlant gp = rules_test::plantAt(p, rules_test::kOrigin, f.id);
    if (!f.placed) gp.geoData = std::nullopt;
    gp.layer = f.layer;
    gp.plantStatus = f.status;
    out.push_back(gp);
  }
  return out;
}

TEST(GardenFilters, EachKeyKeepsTheMatchingPlants) {
  struct Case {
    const char* filters;
    std::vector<std::int64_t> kept;
  };
  for (const Case& c : {
           Case{R"({})", {1, 2, 3}},
           Case{R"({"growrate": [2, 3]})", {1, 2}},
           Case{R"({"growrate": ["2"]})", {1, 2, 3}},  // texts are not growth rates: no filter
           Case{R"({"onlyWithGeoData": true})", {1, 3}},
           Case{R"({"onlyWithGeoData": false})", {1, 2, 3}},
           Case{R"({"blossom_months": [5, 6]})", {1}},
           Case{R"({"blossom_months": [4]})", {1}},  // "4.6" has no whole month numbers
           Case{R"({"fruit_months": [8]})", {}},
           Case{R"({"roottype": ["F"]})", {1, 2}},  // runners count as flat roots
           Case{R"({"blossom_color": ["lila"]})", {1}},
           Case{R"({"pollination": ["I"]})", {1, 3}},
           Case{R"({"layer": ["B", null]})", {1, 3}},
           Case{R"({"status": ["idea"]})", {2}},
           Case{R"({"type": ["B"], "planted": [true]})", {1, 2, 3}},
           Case{R"({"planted": [false]})", {}},
           Case{R"({"shadow": [1], "growrate": 5})", {1, 2, 3}},  // a value that is no list does not filter
           Case{R"({"unknown": [1], "growrate": [5]})", {3}},
       }) {
    const auto filters = parseJson(c.filters);
    ASSERT_TRUE(filters) << c.filters;
    std::vector<std::int64_t> kept;
    for (const auto& gp : filterGardenPlants(filterPlants(), *filters)) kept.push_back(*gp.id);
    EXPECT_EQ(kept, c.kept) << c.filters;
  }
}

TEST(GardenFilters, AnEmptyMapKeepsTheGardenAsItIs) {
  Garden g;
  g.id = 3;
  g.gardenPlants = filterPlants();
  EXPECT_EQ(applyGardenFilters(g, Json::object()), g);
  const Garden filtered = applyGardenFilters(g, Json{{"status", {"idea"}}});
  ASSERT_EQ(filtered.gardenPlants.size(), 1u);
  EXPECT_EQ(filtered.gardenPlants[0].id, 2);
  EXPECT_EQ(filtered.id, 3);
}

TEST(GardenFilters, BlossomColoursAreNormalised) {
  EXPECT_EQ(blossomColorsOf("White, Violett"), (std::set<std::string>{"weiß", "lila"}));
  EXPECT_EQ(blossomColorsOf(" ROT ,, purple,Hellgruen"), (std::set<std::string>{"rot", "lila", "hellgrün"}));
  EXPECT_TRUE(blossomColorsOf("  ").empty());
  EXPECT_TRUE(blossomColorsOf(std::nullopt).empty());
}

TEST(PollinationPartners, LonelySelfSterileAndDioeciousPlants) {
  auto species = [](std::int64_t id, std::string name, std::string code) {
    Plant p = rules_test::neutralSpecies(id, std::move(name));
    p.selffertilization = std::move(code);
    return p;
  };
  auto planting = [](const Plant& p, PlantStatus status = PlantStatus::planted, std::int64_t copies = 1) {
    GardenPlant gp;
    gp.plant = p;
    gp.plantStatus = status;
    gp.copies = copies;
    return gp;
  };
  const Plant cherry = species(1, "sweet cherry", "3SS");
  const Plant kiwi = species(2, "Kiwi", "4mf");
  const Plant apple = species(3, "Apple", "3SS,4MF");
  const Plant pear = species(4, "Pear", "3SS");
  const Plant plum = species(5, "Plum", "1SF");
  const Plant sea = species(6, "Sea buckthorn", "4MF");

  const auto lonely = plantsWithoutPollinationPartner({
      planting(cherry), planting(kiwi, PlantStatus::inpot, 0), planting(apple),
      planting(pear), planting(pear, PlantStatus::idea),                  // a planned partner counts
      planting(plum), planting(sea, PlantStatus::planted, 2),             // two copies are partners
      planting(apple, PlantStatus::dead), planting(apple, PlantStatus::idea_of_removal),
  });
  ASSERT_EQ(lonely.size(), 3u);
  EXPECT_EQ(lonely[0].gardenPlant.plant->name_common, "Apple");
  EXPECT_EQ(lonely[0].code, "3SS");  // 3SS is tested first
  EXPECT_EQ(lonely[1].gardenPlant.plant->name_common, "Kiwi");
  EXPECT_EQ(lonely[1].code, "4MF");
  EXPECT_EQ(lonely[2].gardenPlant.plant->name_common, "sweet cherry");
  EXPECT_TRUE(plantsWithoutPollinationPartner({}).empty());

  // Two varieties of one species are partners: grouping is by species.
  GardenPlant boskoop = planting(cherry);
  boskoop.variant = "Boskoop";
  EXPECT_TRUE(plantsWithoutPollinationPartner({planting(cherry), boskoop}).empty());
}

}  // namespace
}  // namespace grv
