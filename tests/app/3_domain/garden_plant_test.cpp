#include <cmath>

#include <gtest/gtest.h>

#include "app/3_domain/entities/garden_plant.h"
#include "domain_log_capture_support.h"
#include "fixed_clock_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

using testing::DomainLogCapture;
using testing::FixedClock;

GardenPlant readRow(const Json& row, std::optional<PlantRef> plant = std::nullopt) {
  auto g = GardenPlantWithPlant::fromMap(row, std::move(plant));
  EXPECT_TRUE(g.has_value()) << (g ? "" : g.error().message());
  return g ? *g : GardenPlant();
}

Plant species() {
  Plant p(9, "Walnut", "Juglans regia");
  p.category = std::string("A");
  p.width = 4;
  p.fruits_after_years = 3;
  p.harvest_level1 = 2;
  p.harvest_level2 = 10;
  p.harvest_level5 = 50;
  p.productive_period_years = "15-25";
  return p;
}

GardenPlant planted(std::optional<double> diameter, std::int64_t copies = 1) {
  GardenPlant g;
  g.gardenId = 1;
  g.plant = species();
  g.diameter = diameter;
  g.copies = copies;
  return g;
}

TEST(GardenPlantFromMap, RowWithOnlyGardenIdTakesTheDefaults) {
  GardenPlant g = readRow(J(R"({"garden_id": 3})"));
  EXPECT_EQ(g.gardenId, 3);
  EXPECT_EQ(g.plant->name_common, "Unknown");
  EXPECT_EQ(g.copies, 1);
  EXPECT_TRUE(g.isPlanted);
  EXPECT_FALSE(g.isHedge || g.sublayerPossible || g.isSimulated);
  EXPECT_EQ(g.plantStatus, PlantStatus::planted);
  EXPECT_TRUE(g.groupIds.empty());
  EXPECT_FALSE(g.layer || g.addedOn || g.id || g.gpAge());
  EXPECT_EQ(g.kind, GardenPlantKind::withPlant);
}

TEST(GardenPlantFromMap, FirstKeyOfAPairWinsAndTheAgeIsStored) {
  FixedClock clock(DateTime::local(2025, 6, 1));
  GardenPlant g = readRow(J(R"({"garden_id": 1, "nickname": "Old Tom", "variant": "v", "germyear": 2019,
                                "germ_year": 2015, "hedge": true, "is_hedge": false})"));
  EXPECT_EQ(g.variant, "Old Tom");
  EXPECT_EQ(g.germYear, 2019);
  EXPECT_TRUE(g.isHedge);
  EXPECT_EQ(g.gpAge(), 6);
  clock.set(DateTime::local(2030, 1, 1));
  EXPECT_EQ(g.gpAge(), 6);  // stored when read
  EXPECT_EQ(g.copyWith({}).gpAge(), 11);  // a copy is plain and computes it
  EXPECT_EQ(readRow(J(R"({"garden_id": 1, "variant": "v", "germyear": null, "germ_year": 2015})")).germYear, 2015);
}

TEST(GardenPlantFromMap, LayersStatusesAndNumbers) {
  struct LayerCase {
    const char* value;
    std::optional<PlantLayer> layer;
  };
  for (auto c : {LayerCase{R"(" b ")", PlantLayer::B}, LayerCase{R"("H")", PlantLayer::H}, LayerCase{R"("X")", {}},
                 LayerCase{R"("")", {}}, LayerCase{"7", {}}}) {
    Json row = J(R"({"garden_id": 1})");
    row["layer"] = J(c.value);
    EXPECT_EQ(readRow(row).layer, c.layer) << c.value;
  }
  EXPECT_EQ(readRow(J(R"({"garden_id": 1, "plant_status": "Idea"})")).plantStatus, PlantStatus::planted);
  EXPECT_EQ(readRow(J(R"({"garden_id": 1, "plant_status": "idea_of_removal"})")).plantStatus,
            PlantStatus::idea_of_removal);
  GardenPlant g = readRow(J(R"({"garden_id": 1, "care_minutes": 12.9, "harvest_visits": 3, "diameter": 2,
                                "max_width": 1.5, "groups": [4, 5], "quantity_in_cache": 2})"));
  EXPECT_EQ(g.careMinutes, 12);
  EXPECT_EQ(g.harvestVisits, 3);
  EXPECT_EQ(g.diameter, 2.0);
  EXPECT_EQ(g.maxWidth, 1.5);
  EXPECT_EQ(g.groupIds, (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(g.quantityInCache, 2);
}

TEST(GardenPlantFromMap, DatesAndExtraInformationNeverFailTheRead) {
  DomainLogCapture log;
  GardenPlant g = readRow(J(R"({"garden_id": 1, "created_at": "someday", "last_edit_on": "2024-03-01T10:00:00Z"})"));
  EXPECT_FALSE(g.addedOn);
  EXPECT_TRUE(log.any("⚠️ Could not parse date: someday"));
  EXPECT_EQ(g.lastEditOn, DateTime::utc(2024, 3, 1, 10));

  struct Case {
    const char* value;
    std::optional<Json> info;
    bool logged;
  };
  for (const auto& c : {Case{R"("  ")", {}, false}, Case{R"("{\"a\": 1}")", J(R"({"a": 1})"), false},
                        Case{R"("[1]")", {}, false}, Case{R"("{oops")", {}, true}, Case{R"({"b": 2})", J(R"({"b": 2})"), false},
                        Case{"5", {}, false}}) {
    DomainLogCapture infoLog;
    Json row = J(R"({"garden_id": 1})");
    row["more_info"] = J(c.value);
    EXPECT_EQ(readRow(row).moreInfo, c.info) << c.value;
    EXPECT_EQ(infoLog.any("⚠️ Could not parse more_info JSON: "), c.logged) << c.value;
  }
}

TEST(GardenPlantFromMap, WrongKindsFail) {
  for (const char* row : {R"({})", R"({"garden_id": "1"})", R"({"garden_id": 1, "germyear": "2019"})",
                          R"({"garden_id": 1, "variant": 5})", R"({"garden_id": 1, "is_planted": 1})",
                          R"({"garden_id": 1, "copies": 2.0})", R"({"garden_id": 1, "geo_data": "[1, 2]"})",
                          R"({"garden_id": 1, "geo_data": "nope"})", R"({"garden_id": 1, "geo_data": 4})",
                          R"({"garden_id": 1, "plant_status": 5})", R"({"garden_id": 1, "groups": [1, "2"]})",
                          R"({"garden_id": 1, "groups": 3})", R"({"garden_id": 1, "diameter": "2"})",
                          R"({"garden_id": 1, "care_visits": "2"})", "[]"})
    EXPECT_FALSE(GardenPlantWithPlant::fromMap(J(row)).has_value()) << row;
  EXPECT_EQ(readRow(J(R"({"garden_id": 1, "geo_data": "{\"coordinates\": [8, 47]}"})")).firstGeoPoint(),
            (LatLng{47, 8}));
}

TEST(GardenPlantToMap, KeysInOrderAndRoundTrip) {
  FixedClock clock(DateTime::local(2025, 6, 1));
  GardenPlant g = planted(2.5, 3);
  g.id = 77;
  g.variant = "Red";
  g.plantVariety = 5;
  g.germYear = 2020;
  g.addedOn = DateTime::local(2024, 5, 6, 7, 8, 9);
  g.layer = PlantLayer::G;
  g.plantStatus = PlantStatus::inpot;
  g.geoData = J(R"({"points": [{"type": "Point", "coordinates": [8, 47]}], "copies_total": 3, "copies_set": 1})");
  g.moreInfo = J(R"({"_x": 1, "note": "hi"})");
  g.groupIds = {2};
  g.careMinutes = 30;
  Json m = g.toMap();
  std::vector<std::string> keys;
  for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "id", "garden_id", "plant_id", "variant", "germ_year", "diameter", "added_on", "last_edit_on",
                      "sublayer_possible", "is_planted", "is_hedge", "hedge_length", "copies", "layer", "plant_status",
                      "quantity_in_cache", "geo_data", "trunk_diameter", "height", "harvest_price_per_kg",
                      "real_yield_kg", "max_width", "max_height", "future_event", "care_visits", "harvest_visits",
                      "care_minutes", "harvest_minutes", "groups", "more_info"}));
  EXPECT_EQ(m["plant_id"], 9);
  EXPECT_EQ(m["layer"], "G");
  EXPECT_EQ(m["plant_status"], "inpot");
  EXPECT_TRUE(m["last_edit_on"].is_null());

  GardenPlant back = readRow(m, g.plant);
  EXPECT_NE(back, g);  // read with its plant: another kind, and the variety is not carried
  GardenPlant plain = back.copyWith({.plantVariety = 5});
  EXPECT_EQ(plain, g);
  EXPECT_EQ(plain.hash(), g.hash());
  EXPECT_FALSE(GardenPlant{}.toMap().contains("id"));
}

TEST(GardenPlantCopyWith, ClearsOnlyClearableFields) {
  GardenPlant g = planted(2.0);
  g.geoData = J(R"({"coordinates": [1, 2]})");
  g.careVisits = 4;
  g.id = 5;
  GardenPlant c = g.copyWith({.id = std::optional<std::int64_t>{}, .diameter = std::nullopt,
                              .geoData = std::optional<Json>{}, .careVisits = std::optional<std::int64_t>{}});
  EXPECT_FALSE(c.geoData);
  EXPECT_FALSE(c.careVisits);
  EXPECT_FALSE(c.id);
  EXPECT_EQ(c.diameter, 2.0);
  EXPECT_EQ(g.copyWith({.copies = 4}).copies, 4);
}

TEST(GardenPlantEquality, IgnoresTheSimulationFlagAndComparesMapsByContent) {
  GardenPlant a = planted(1.0), b = planted(1.0);
  b.isSimulated = true;
  EXPECT_EQ(a, b);
  a.moreInfo = J(R"({"a": 1, "b": 2})");
  b.moreInfo = J(R"({"b": 2, "a": 1})");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.plant = unknownPlant();
  EXPECT_NE(a, b);
  GardenPlant withPlant = a;
  withPlant.kind = GardenPlantKind::withPlant;
  EXPECT_NE(a, withPlant);
}

TEST(GardenPlantGeo, PointsPathsAndMalformedPositions) {
  DomainLogCapture log;
  GardenPlant g = planted(1.0);
  g.geoData = J(R"({"points": [{"coordinates": [8, 47]}, {"coordinates": [1]}, 5]})");
  EXPECT_EQ(g.geoLatLngPoints(), (std::vector<LatLng>{{47, 8}}));
  g.geoData = J(R"({"points": [{"coordinates": ["x", 1]}]})");
  EXPECT_TRUE(g.geoLatLngPoints().empty());
  EXPECT_TRUE(log.any("Fehler beim Parsen von geoLatLngPoints: "));
  g.geoData = J(R"({"paths": [], "coordinates": [8.5, 47.3]})");
  EXPECT_EQ(g.firstGeoPoint(), (LatLng{47.3, 8.5}));
  g.geoData = J(R"({"paths": [[{"coordinates": [1, 2]}], "x", [{"coordinates": [3, 4]}]]})");
  EXPECT_EQ(g.geoLatLngPoints(), (std::vector<LatLng>{{2, 1}, {4, 3}}));
  g.geoData.reset();
  EXPECT_TRUE(g.geoLatLngPoints().empty());
  EXPECT_FALSE(g.firstGeoPoint());
}

TEST(GardenPlantHedge, RunsAndMidpoint) {
  GardenPlant g = planted(1.0);
  g.geoData = J(R"({"paths": [[{"coordinates": [0, 0]}],
                               [{"coordinates": [0, 0]}, {"coordinates": ["a", 0]}, {"coordinates": [0, 2]}, {"coordinates": [0, 4]}]]})");
  auto runs = g.hedgeRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 3u);
  auto mid = g.hedgeMidpoint();
  ASSERT_TRUE(mid);
  EXPECT_DOUBLE_EQ(mid->latitude, 2);
  EXPECT_DOUBLE_EQ(mid->longitude, 0);

  g.geoData = J(R"({"paths": [[{"coordinates": [5, 5]}, {"coordinates": [5, 5]}]]})");
  EXPECT_EQ(g.hedgeMidpoint(), (LatLng{5, 5}));
  g.geoData = J(R"({"paths": [[{"coordinates": [0, 0]}, {"coordinates": [0, 2]}],
                               [{"coordinates": [9, 0]}, {"coordinates": [9, 2]}]]})");
  EXPECT_EQ(g.hedgeMidpoint(), (LatLng{1, 0}));  // equal lengths: the first run
  g.geoData = J(R"({"paths": "none"})");
  EXPECT_TRUE(g.hedgeRuns().empty());
  EXPECT_FALSE(g.hedgeMidpoint());
}

TEST(GardenPlantSpace, OccupiedSpaceFootprintAndYieldByArea) {
  GardenPlant hedge = planted(1.5, 40);
  hedge.isHedge = true;
  hedge.hedgeLength = 12;
  EXPECT_EQ(hedge.occupiedSpace(), 18.0);
  EXPECT_EQ(hedge.occupiedSpacePerPlant(), 18.0);

  GardenPlant tree = planted(4.0, 3);
  EXPECT_EQ(tree.occupiedSpace(), 37.7);
  EXPECT_EQ(tree.occupiedSpacePerPlant(), 12.57);
  EXPECT_FALSE(planted(std::nullopt).occupiedSpace());
  EXPECT_FALSE(planted(std::nullopt).yieldByArea());

  GardenPlant noWidth = planted(1.0);
  Plant p = species();
  p.width = 0;
  noWidth.plant = p;
  EXPECT_EQ(noWidth.speciesFootprint(), 0.2);

  GardenPlant area = planted(4.0, 3);
  p = species();
  p.harvest_ton_per_ha = "1,5";
  area.plant = p;
  EXPECT_NEAR(*area.yieldByArea(), 1.5 * 0.1 * 37.7, 1e-9);
  EXPECT_NEAR(*area.yieldByAreaPerPlant(), 1.5 * 0.1 * 12.57, 1e-9);
  p.harvest_ton_per_ha = "viel";
  area.plant = p;
  EXPECT_FALSE(area.yieldByArea());
}

TEST(GardenPlantYield, HarvestLevelsFactorAndYieldByAge) {
  FixedClock clock(DateTime::local(2025, 6, 1));
  auto aged = [](std::int64_t age) {
    GardenPlant g = planted(1.0);
    g.germYear = 2025 - age;
    return g;
  };
  struct Case {
    std::int64_t age;
    int level;
  };
  for (auto c : {Case{0, 1}, Case{5, 1}, Case{6, 2}, Case{8, 2}, Case{15, 5}, Case{40, 5}, Case{-2, 1}})
    EXPECT_EQ(aged(c.age).harvestLevel(), c.level) << c.age;

  EXPECT_EQ(aged(2).harvestFactor(), 0);
  EXPECT_FALSE(aged(2).yieldByAge());
  EXPECT_EQ(aged(-2).harvestFactor(), 0);
  EXPECT_EQ(aged(7).yieldByAge(), 10.0);
  // First harvest after 4 years and a period of 15 to 25 years: fading from age 30 on.
  auto fading = [&](std::int64_t age) {
    GardenPlant g = aged(age);
    Plant p = species();
    p.fruits_after_years = 4;
    g.plant = p;
    return g;
  };
  EXPECT_EQ(fading(29).lastHarvestYear(), 29);
  EXPECT_EQ(fading(29).harvestFactor(), 1);
  EXPECT_FALSE(fading(29).isPastProductivePeriod());
  EXPECT_TRUE(fading(30).isPastProductivePeriod());
  EXPECT_NEAR(fading(30).harvestFactor(), 0.3 + 0.7 * std::exp(-1 / 12.5), 1e-12);
  EXPECT_NEAR(fading(30).harvestFactor(), 0.946, 1e-3);
  EXPECT_NEAR(*fading(30).yieldByAge(), 50 * fading(30).harvestFactor(), 1e-12);
  EXPECT_GT(fading(200).harvestFactor(), 0.3);

  GardenPlant open = aged(100);
  Plant p = species();
  p.productive_period_years = "30+";
  open.plant = p;
  EXPECT_FALSE(open.lastHarvestYear());
  EXPECT_EQ(open.harvestFactor(), 1);

  GardenPlant never = aged(10);
  p = species();
  p.fruits_after_years = 0;
  never.plant = p;
  EXPECT_EQ(never.harvestLevel(), 0);
  EXPECT_FALSE(never.yieldByAge());
  p.fruits_after_years = -1;
  never.plant = p;
  EXPECT_EQ(never.harvestFactor(), 0);
  EXPECT_EQ(planted(1.0).harvestFactor(), 1);  // no age known
}

TEST(GardenPlantNutrition, UsesYieldByAreaThenByAge) {
  FixedClock clock(DateTime::local(2025, 6, 1));
  GardenPlant g = planted(std::nullopt);
  Plant p = species();
  p.harvest_level2 = 20;
  p.cal_per_g = "0,5";
  p.protein = "0,3";
  p.fat = "x";
  g.plant = p;
  g.germYear = 2018;  // level 2, within the productive period
  EXPECT_EQ(g.calPerGram(), 0.5);
  EXPECT_NEAR(g.protein(), 60, 1e-9);
  EXPECT_EQ(g.fat(), 0);
  EXPECT_NEAR(g.totalCalories(), 10, 1e-9);
  EXPECT_NEAR(g.calorieCoveragePercent(), 10 / 7300.0, 1e-12);

  GardenPlant none = planted(std::nullopt);
  Plant bare(1, "x", "y");
  none.plant = bare;
  EXPECT_EQ(none.totalCalories(), 0);
  EXPECT_EQ(none.carbohydrates(), 0);
  EXPECT_EQ(none.calorieCoveragePercent(), 0);

  GardenPlant byArea = planted(4.0, 3);
  p.harvest_ton_per_ha = "1";
  byArea.plant = p;
  EXPECT_NEAR(byArea.totalCalories(), 3.77 * 0.5, 1e-9);
}

TEST(GardenPlantValue, TreeValue) {
  EXPECT_EQ(planted(std::nullopt).treeValueEuro(), 0);
  EXPECT_EQ(planted(-1.0).treeValueEuro(), 0);
  double b = 1.6 * std::pow(2.0, 1.15);
  EXPECT_NEAR(planted(2.0).treeValueEuro(), 3.141592653589793 * (b / 2) * (b / 2) * 0.5, 0.005);
}

TEST(GardenPlantFromDao, ReadsALocalRow) {
  GardenPlantLocalRow row;
  row.id = -1;
  row.gardenId = 4;
  row.layer = " b ";
  row.geoData = R"({"coordinates": [8, 47]})";
  row.moreInfo = "{oops";
  row.future_event = 3;
  row.isSynced = false;
  auto g = GardenPlant::fromDAO(row, species(), {7});
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->id, -1);
  EXPECT_EQ(g->layer, PlantLayer::B);
  EXPECT_EQ(g->futureEvent, 3);
  EXPECT_EQ(g->quantityInCache, 1);
  EXPECT_EQ(g->groupIds, std::vector<std::int64_t>{7});
  EXPECT_FALSE(g->moreInfo);
  EXPECT_EQ(g->kind, GardenPlantKind::plain);

  row.plantStatus = "Planted";
  auto bad = GardenPlant::fromDAO(row, species(), {});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "Invalid PlantStatus: Planted");
  row.plantStatus = "planted";
  row.geoData = "[1]";
  EXPECT_FALSE(GardenPlant::fromDAO(row, species(), {}).has_value());
  row.geoData = "nope";
  EXPECT_FALSE(GardenPlant::fromDAO(row, species(), {}).has_value());
  row.layer = "Q";
  row.geoData.reset();
  EXPECT_FALSE(GardenPlant::fromDAO(row, species(), {})->layer);
}

TEST(GardenPlantFromPlant, NewPlantingIsOneYearOldIdea) {
  FixedClock clock(DateTime::local(2025, 6, 1, 12));
  Plant p = species();
  p.category = "B2";
  GardenPlant g = GardenPlant::fromPlant(3, p, [](std::int64_t age, const Plant& plant) { return plant.width * age / 10; });
  EXPECT_FALSE(g.id);
  EXPECT_EQ(g.gardenId, 3);
  EXPECT_EQ(g.germYear, 2024);
  EXPECT_EQ(g.gpAge(), 1);
  EXPECT_EQ(g.diameter, 0.4);
  EXPECT_EQ(g.addedOn, DateTime::local(2025, 6, 1, 12));
  EXPECT_EQ(g.layer, PlantLayer::B);
  EXPECT_EQ(g.plantStatus, PlantStatus::idea);
  EXPECT_FALSE(g.isPlanted);
  EXPECT_EQ(g.quantityInCache, 1);
  p.category = "";
  EXPECT_FALSE(GardenPlant::fromPlant(3, p).layer);
  EXPECT_FALSE(GardenPlant::fromPlant(3, p).diameter);
}

TEST(GardenPlantMoreInfo, SplitsInternalEntriesAndCountsNotes) {
  GardenPlant g = planted(1.0);
  g.moreInfo = J(R"({"_seed": 1, "note": "x", "survival": {"hp": 3}})");
  EXPECT_EQ(g.visibleMoreInfo(), J(R"({"note": "x"})"));
  EXPECT_EQ(g.internalMoreInfo(), J(R"({"_seed": 1, "survival": {"hp": 3}})"));
  EXPECT_EQ(planted(1.0).visibleMoreInfo(), Json::object());
  g.id = 12;
  EXPECT_EQ(g.noteCount({{"12"}, {"13"}, {std::nullopt}, {"12"}}), 2);
}

TEST(GardenPlantEnums, NamesAndReaders) {
  EXPECT_EQ(toString(PlantStatus::idea_of_removal), "PlantStatus.idea_of_removal");
  EXPECT_EQ(toString(PlantLayer::H), "PlantLayer.H");
  EXPECT_EQ(plantStatusFromString("dead").value(), PlantStatus::dead);
  EXPECT_EQ(plantStatusFromString("DEAD").error(), "Invalid PlantStatus: DEAD");
  EXPECT_EQ(plantLayerFromString(std::nullopt), std::nullopt);
  EXPECT_EQ(plantLayerFromString("  "), std::nullopt);
  EXPECT_EQ(plantLayerFromString("w"), PlantLayer::W);
}

TEST(GardenPlantText, OneLineWithEveryField) {
  GardenPlant g = planted(2.0);
  g.layer = PlantLayer::C;
  std::string s = g.toString();
  EXPECT_TRUE(s.starts_with("NewGardenPlant(id: null, gardenId: 1, plant: "));
  EXPECT_NE(s.find(", diameter: 2.0, occupiedSpace: 3.14, "), std::string::npos);
  EXPECT_NE(s.find(", layer: PlantLayer.C, plantStatus: PlantStatus.planted, "), std::string::npos);
  EXPECT_TRUE(s.ends_with(", groupIds: [], moreInfo: null)"));
}

}  // namespace
}  // namespace grv
