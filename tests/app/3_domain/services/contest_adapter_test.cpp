#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/3_domain/entities/design_contest.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/contest_garden_adapter.h"
#include "json_text_support.h"

namespace grv {
namespace {

// A garden whose outline is a GeoJSON polygon ring of the given [longitude, latitude] positions.
Garden ringGarden(const std::vector<std::pair<double, double>>& ring) {
  Json positions = Json::array();
  for (const auto& [lng, lat] : ring) positions.push_back(Json::array({lng, lat}));
  Garden g;
  g.geoData = Json{{"type", "Polygon"}, {"coordinates", Json::array({positions})}};
  return g;
}

TEST(ContestAdapter, GardenAreaAndRegion) {
  // A closed 10 m × 20 m rectangle at 50° N.
  constexpr double kRad = std::numbers::pi / 180;
  const double dLat = 20 / (6371000 * kRad);
  const double dLng = 10 / (6371000 * kRad * std::cos(50 * kRad));
  Garden rect = ringGarden({{10, 50}, {10 + dLng, 50}, {10 + dLng, 50 + dLat}, {10, 50 + dLat}, {10, 50}});
  EXPECT_NEAR(contestGardenArea(rect), 200, 0.1);
  EXPECT_EQ(contestSiteRegion(rect), "eur");
  rect.size = 150;
  EXPECT_EQ(contestGardenArea(rect), 150);  // a stored size wins over any ring

  const Garden two = ringGarden({{10, 50}, {10.001, 50}});
  EXPECT_EQ(contestGardenArea(two), 0);
  EXPECT_EQ(scoreGarden(two, std::nullopt).details["area_m2"], 50.0);
  const Garden none;
  EXPECT_EQ(contestGardenArea(none), 0);
  EXPECT_EQ(contestSiteRegion(none), std::nullopt);
  Garden point;  // one position is no ring
  point.geoData = J(R"({"coordinates": [8.5, 47.3]})");
  EXPECT_EQ(contestSiteRegion(point), std::nullopt);

  struct Case {
    double lat, lng;
    std::optional<std::string> region;
  };
  for (const Case& c : {Case{50, 10, "eur"}, Case{40, -100, "wna"}, Case{40, -99, "ena"}, Case{0, 0, "afr"},
                        Case{0, -150, std::nullopt}, Case{-33, 151, "oze"}, Case{0, 110, "asia"},
                        Case{20, -100, "mam"}, Case{-20, -60, "sam"}, Case{NAN, 0, std::nullopt}}) {
    EXPECT_EQ(contestRegionOfSite(c.lat, c.lng), c.region) << c.lat << "," << c.lng;
  }
}

TEST(ContestAdapter, RowReadersOfCatalogueTexts) {
  grv::testing::FixedClock clock(DateTime::local(2030, 6, 1));
  Plant p(9, "Apple", "Malus domestica");
  p.region = "eura";
  GardenPlant gp;
  gp.plant = p;
  struct UseCase {
    const char* text;
    std::vector<std::string> codes;
  };
  for (const UseCase& c : {UseCase{R"(["Heart", " Liver "])", {"heart", "liver"}},
                           UseCase{R"(heart, "liver")", {"heart", "liver"}},
                           UseCase{R"([heart, liver)", {"[heart", "liver"}}, UseCase{"[]", {}},
                           UseCase{"  ", {}}, UseCase{"[1, \"\"]", {"1"}}}) {
    p.medicine_use = c.text;
    gp.plant = p;
    EXPECT_EQ(contestRowFromGardenPlant(gp).medicineUses, c.codes) << c.text;
  }
  struct PoisonCase {
    std::optional<std::string> text;
    std::int64_t level;
  };
  for (const PoisonCase& c : {PoisonCase{"2", 2}, PoisonCase{"7", 3}, PoisonCase{"a", 0}, PoisonCase{" 1 ", 1},
                              PoisonCase{std::nullopt, 0}, PoisonCase{"-2", 0}}) {
    p.poison_parts = c.text;
    gp.plant = p;
    EXPECT_EQ(contestRowFromGardenPlant(gp).poisonLevel, c.level) << c.text.value_or("none");
  }
  struct NumberCase {
    std::optional<std::string> text;
    std::optional<double> value;
  };
  for (const NumberCase& c : {NumberCase{"1,5", 1.5}, NumberCase{"", std::nullopt}, NumberCase{"n/a", std::nullopt},
                              NumberCase{" 2.25 ", 2.25}, NumberCase{"inf", std::nullopt}}) {
    p.harvest_ton_per_ha = c.text;
    gp.plant = p;
    EXPECT_EQ(contestRowFromGardenPlant(gp).harvestTonPerHa, c.value) << c.text.value_or("none");
  }
  p.staple_crop = " Ja ";
  gp.plant = p;
  gp.maxWidth = 3.5;
  gp.harvestPricePerKg = 4;
  gp.layer = PlantLayer::H;
  gp.geoData = J(R"({"type": "Point", "coordinates": [11.5, 48.1]})");
  const ContestPlantRow row = contestRowFromGardenPlant(gp);
  EXPECT_TRUE(row.stapleCrop);
  EXPECT_EQ(row.widthM, 3.5);
  EXPECT_EQ(row.heightM, p.height);
  EXPECT_EQ(row.pricePerKg, 4);
  EXPECT_EQ(row.layer, "H");
  EXPECT_EQ(row.regions, (std::vector<std::string>{"eur", "asia"}));
  EXPECT_EQ(row.lat, 48.1);
  EXPECT_EQ(row.lng, 11.5);

  struct AgeCase {
    PlantStatus status;
    std::optional<std::int64_t> germYear;
    std::int64_t age;
  };
  for (const AgeCase& c : {AgeCase{PlantStatus::idea, 2020, -1}, AgeCase{PlantStatus::planted, std::nullopt, 3},
                           AgeCase{PlantStatus::planted, 2033, 0}, AgeCase{PlantStatus::inpot, 2025, 5}}) {
    gp.plantStatus = c.status;
    gp.germYear = c.germYear;
    EXPECT_EQ(contestAgeNow(gp), c.age);
  }
}

TEST(ContestAdapter, CatalogueFilterOfAContest) {
  DesignContest contest;
  contest.hardinessZone = 6;
  Plant tender(1, "Fig", "Ficus");
  tender.frostresistance_min = 7;
  tender.frostresistance_max = 10;
  Plant hardy(2, "Rose", "Rosa");
  hardy.growtype = "S";
  hardy.category = "c1";
  hardy.frostresistance_min = 5;
  hardy.frostresistance_max = 5;
  EXPECT_FALSE(contestCatalogAllows(tender, contest));
  EXPECT_TRUE(contestCatalogAllows(hardy, contest));  // only the minimum is checked

  struct Case {
    const char* filter;
    bool allowsRose;
  };
  for (const Case& c : {Case{R"({"exclude_growtypes": ["s"]})", false}, Case{R"({"exclude_growtypes": ["b"]})", true},
                        Case{R"({"exclude_growtypes": [""]})", false}, Case{R"({"exclude_growtypes": "S"})", true},
                        Case{R"({"only_categories": []})", true}, Case{R"({"only_categories": ["a", "C"]})", true},
                        Case{R"({"only_categories": ["a", "b"]})", false}}) {
    contest.catalogFilter = J(c.filter);
    EXPECT_EQ(contestCatalogAllows(hardy, contest), c.allowsRose) << c.filter;
  }
}

TEST(ContestAdapter, ContestAndGardenInputs) {
  grv::testing::FixedClock clock(DateTime::local(2030, 6, 1));
  DesignContest contest;
  contest.budget = 300;
  contest.penalizePoison = false;
  contest.scoreWeights = ScoreWeightMap{{"harvest", 1.0}};
  ContestMission mission;
  mission.type = "min_species";
  mission.bonus = 5;
  mission.title = "Two species";
  mission.params = J(R"({"min": 2})");
  contest.missions = {mission};
  Garden garden;
  garden.hardinessZone = 7;
  garden.size = 400;
  GardenPlant gp;
  gp.plant = Plant(4, "Hazel", "Corylus");
  garden.gardenPlants = {gp, gp};

  ContestScoreInput in = contestInputFor(contest, garden, true);
  EXPECT_EQ(in.hardinessZone, 7);
  EXPECT_EQ(in.gardenAreaM2, 400);
  EXPECT_EQ(in.budget, 300);
  EXPECT_TRUE(in.applyPenalties);
  EXPECT_TRUE(in.placedOnly);
  EXPECT_FALSE(in.penalizePoison);
  ASSERT_EQ(in.missions.size(), 1u);
  EXPECT_EQ(in.missions[0], J(R"({"type": "min_species", "bonus": 5, "title": "Two species", "min": 2})"));
  EXPECT_EQ(in.rows.size(), 2u);
  contest.hardinessZone = 4;
  EXPECT_EQ(contestInputFor(contest, garden, false, std::vector<GardenPlant>{gp}).rows.size(), 1u);
  EXPECT_EQ(contestInputFor(contest, garden, false).hardinessZone, 4);

  const ContestScoreInput plain = gardenScoreInput(garden, true, ScoreWeightMap{{"effort", 2.0}});
  EXPECT_EQ(plain.budget, 1e12);
  EXPECT_TRUE(plain.missions.empty());
  EXPECT_FALSE(plain.applyPenalties || plain.placedOnly || plain.penalizePoison);
  EXPECT_TRUE(plain.includeNow);
  EXPECT_EQ(plain.toJson()["weights"], J(R"({"effort": 2.0})"));
  EXPECT_FALSE(plain.toJson().contains("includeNow"));
  EXPECT_EQ(contestBudgetSpent(garden.gardenPlants), 2 * contestUnitPrice(*gp.plant));
}

}  // namespace
}  // namespace grv
