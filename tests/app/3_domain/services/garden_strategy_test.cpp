#include <gtest/gtest.h>

#include <string>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/entities/note.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/garden_strategy_context.h"
#include "app/3_domain/services/garden_strategy_readiness.h"
#include "golden_json_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

Plant strategySpecies(std::int64_t id, std::string growtype, double width, double height) {
  Plant p(id, "Common " + std::to_string(id), "Latin " + std::to_string(id));
  p.growtype = std::move(growtype);
  p.width = width;
  p.height = height;
  p.fruits_after_years = 4;
  p.age_max = 80;
  p.frostresistance_min = 5;
  p.frostresistance_max = 8;
  return p;
}

GardenPlant strategyPlant(std::int64_t id, const Plant& species, PlantStatus status = PlantStatus::planted) {
  GardenPlant gp;
  gp.id = id;
  gp.plant = species;
  gp.plantStatus = status;
  return gp;
}

GardenLayer strategyLayer(std::string type, std::optional<std::string> title, std::optional<std::string> status) {
  GardenLayerFields f;
  f.type = std::move(type);
  f.title = std::move(title);
  f.layerStatus = std::move(status);
  return GardenLayer(std::move(f));
}

Note strategyNote(int day, std::optional<std::string> content) {
  Note n;
  n.id = std::to_string(day);
  n.title = "Note " + std::to_string(day);
  n.note = std::move(content);
  n.createdAt = DateTime::utc(2029, 1, day, 12);
  return n;
}

// A garden with 31 tall trees, a hedge, a short tree, ideas, removals, dead and potted plants,
// layers of every status and 30 notes, one of them 701 characters long.
struct StrategyFixture {
  Garden garden;
  std::vector<GardenPlant> plants;
  std::vector<GardenLayer> layers;
  std::vector<Note> notes;

  StrategyFixture() {
    garden.id = 5;
    garden.name = "Hillside";
    garden.size = 1200;
    garden.gardenType = GardenType::forestgarden;
    garden.hardinessZone = 7;
    garden.soilType = SoilType::S;
    garden.soilFertility = 4;
    garden.phValue = 6.25;
    garden.soilConditions = {SoilConditions::R, SoilConditions::D};
    garden.landscapeType = {Ecosystem::E, Ecosystem::C};
    garden.siteData = J(R"({"values": {"heat_sum": 2912.345, "soil": "loam", "water_balance": -12.345}})");
    for (int i = 0; i < 31; ++i) {
      GardenPlant tree = strategyPlant(100 + i, strategySpecies(100 + i, "B", 3 + i % 7, 6 + i % 5));
      tree.germYear = 2000 + i;
      if (i == 3) tree.maxWidth = 12;  // its own width wins
      plants.push_back(tree);
    }
    Plant hedgeSpecies = strategySpecies(2, "S", 9, 2);
    hedgeSpecies.staple_crop = "true";
    hedgeSpecies.harvest_max_kg = "1,5";
    GardenPlant hedge = strategyPlant(2, hedgeSpecies);
    hedge.isHedge = true;
    hedge.hedgeLength = 20;
    hedge.maxWidth = 1.5;
    hedge.copies = 40;
    hedge.careMinutes = 10;
    hedge.variant = "Red";
    plants.push_back(hedge);
    GardenPlant shortTree = strategyPlant(3, strategySpecies(3, "B", 6, 12));
    shortTree.maxHeight = 2.5;  // not a tall plant: its own height wins
    plants.push_back(shortTree);
    plants.push_back(strategyPlant(4, strategySpecies(4, "PP", 0.5, 0.5), PlantStatus::idea));
    plants.push_back(strategyPlant(5, strategySpecies(5, "B", 10, 20), PlantStatus::idea_of_removal));
    plants.push_back(strategyPlant(6, strategySpecies(6, "B", 10, 20), PlantStatus::dead));
    plants.push_back(strategyPlant(7, strategySpecies(7, "PA", 0.3, 0.3), PlantStatus::inpot));
    layers = {strategyLayer("pathes", "  Main path ", std::nullopt), strategyLayer("structures", "   ", "existing"),
              strategyLayer("waterareas", "Pond", "desired"), strategyLayer("spaces", std::nullopt, "remove"),
              strategyLayer("zones", "Old", "archived")};
    for (int day = 1; day <= 30; ++day) {
      std::optional<std::string> content = "Entry of day " + std::to_string(day);
      if (day == 30) content = "  " + std::string(701, 'x') + "  ";
      if (day == 29) content.reset();
      notes.push_back(strategyNote(day, content));
    }
  }
};

GardenVision strategyVision() {
  GardenVision v;
  v.vision = "A food forest that feeds the family and the bees.";
  v.inspiration = "Old orchards";
  v.existingElements = {"shed"};
  v.desiredElements = {"pond", "bench"};
  v.selfSufficiency = 5;
  v.wellness = 4;
  v.sales = 1;
  v.timeNow = 6;
  v.timeFuture = 10;
  v.visibility = 2;
  return v;
}

TEST(GardenStrategyContext, MatchesTheGoldenFiles) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  const StrategyFixture f;
  EXPECT_TRUE(golden_test::matchesGolden(
      GardenStrategyContext::build(f.garden, f.plants, f.layers, f.notes, strategyVision(), 150.0, 80.0, 1120.0),
      "strategy_context_with_vision.json"));
  // Nothing at all: all nine sections, zero counts, empty lists, the no-vision object.
  EXPECT_TRUE(golden_test::matchesGolden(GardenStrategyContext::build(Garden{}, {}, {}, {}, std::nullopt, 0, 0, 0),
                                         "strategy_context_empty.json"));
}

TEST(GardenStrategyContext, EdgeCases) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  const StrategyFixture f;
  const Json c = GardenStrategyContext::build(f.garden, f.plants, f.layers, f.notes, strategyVision(), 150, 80, 1120);
  EXPECT_EQ(c["shading"]["tall_plant_count"], 31);
  EXPECT_EQ(c["shading"]["tall_plants"].size(), 30u);
  EXPECT_EQ(c["plants"]["existing"][31]["mature_footprint_m2"], 30.0);  // the hedge: 1.5 × 20, copies not counted
  EXPECT_EQ(c["plants"]["existing"][32]["mature_footprint_m2"], 28.3);  // catalogue width 6
  EXPECT_EQ(c["notes"].size(), 25u);
  EXPECT_EQ(c["notes"][0]["text"], std::string(700, 'x') + "\u2026");
  EXPECT_EQ(c["notes"][0]["created_at"], "2029-01-30");
  EXPECT_EQ(c["notes"][1]["text"], "");
  EXPECT_EQ(c["site"]["sampled_values"], J(R"({"heat_sum": 2912.3, "water_balance": -12.3})"));
  EXPECT_EQ(c["infrastructure"]["layer_count"], 5);
  EXPECT_EQ(c["infrastructure"]["existing"], J(R"(["pathes \"Main path\"", "structures"])"));

  // A vision of blank texts with one desired element still counts as a vision.
  GardenVision sparse;
  sparse.vision = "  ";
  sparse.desiredElements = {"pond"};
  EXPECT_EQ(GardenStrategyContext::build(Garden{}, {}, {}, {}, sparse, 0, 0, 0)["vision"]["has_vision"], true);
  // Beyond the plantable area at full size: a thinning step, not a clearing.
  const Json crowded = GardenStrategyContext::build(f.garden, f.plants, {}, {}, std::nullopt, 0, 0, 1000);
  EXPECT_EQ(crowded["area_balance"]["overcrowded_at_full_size"], true);
  EXPECT_TRUE(crowded["area_balance"]["note"].get<std::string>().starts_with("This is a FULL-SIZE projection"));
  // More occupied than plantable: nothing free and a negative share.
  const Json over = GardenStrategyContext::build(Garden{}, {}, {}, {}, std::nullopt, 120, 0, 100);
  EXPECT_EQ(over["area_balance"]["free_today_m2"], 0.0);
  EXPECT_EQ(over["area_balance"]["free_today_percent"], -20.0);
  // The vision's hours count even without content; an empty vision gives 3 hours.
  const Json hours = GardenStrategyContext::build(Garden{}, f.plants, {}, {}, GardenVision{}, 0, 0, 0);
  EXPECT_EQ(hours["vision"]["has_vision"], false);
  EXPECT_EQ(hours["work_balance"]["available_hours_per_year_now"], 156);
  EXPECT_EQ(hours["area_balance"]["overcrowded_at_full_size"], false);  // nothing plantable
  EXPECT_EQ(hours["area_balance"]["occupied_at_full_size_percent"], 0.0);
}

std::string repeatText(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

Garden readinessGarden() {
  Garden g;
  g.id = 1;
  g.size = 999;
  g.hardinessZone = 7;
  g.phValue = 7;
  return g;
}

ReadinessItem rowOf(const ReadinessReport& r, const std::string& key) {
  for (const auto& item : r.items)
    if (item.labelKey == key) return item;
  return ReadinessItem{"missing", "", ReadinessLevel::ok, std::nullopt};
}

TEST(GardenStrategyReadiness, RowsLevelsAndHints) {
  const Plant tree = strategySpecies(1, "B", 4, 6);
  // A new garden: no plants, no vision, no zone, no size.
  Garden fresh;
  ReadinessReport r = GardenStrategyReadiness::check(std::nullopt, fresh, {}, {}, std::nullopt);
  std::vector<std::string> keys;
  for (const auto& item : r.items) keys.push_back(item.labelKey);
  EXPECT_EQ(keys, (std::vector<std::string>{"tGSR_PLANTS", "tGSR_VISION", "tGSR_ELEMENTS", "tGSR_TIME", "tGSR_SIZE",
                                            "tGSR_SOIL", "tGSR_ZONE", "tGSR_PH", "tGSR_SAMPLED", "tGSR_LAYERS",
                                            "tGSR_NOTES"}));
  EXPECT_TRUE(r.hasCritical());
  EXPECT_EQ(rowOf(r, "tGSR_PLANTS"), (ReadinessItem{"tGSR_PLANTS", "\u2014", ReadinessLevel::critical, "tGSR_PLANTS_HINT_NONE"}));
  EXPECT_EQ(rowOf(r, "tGSR_ZONE"), (ReadinessItem{"tGSR_ZONE", "\u2014", ReadinessLevel::warn, "tGSR_ZONE_HINT"}));
  EXPECT_EQ(rowOf(r, "tGSR_SOIL"), (ReadinessItem{"tGSR_SOIL", "mittel", ReadinessLevel::ok, std::nullopt}));
  EXPECT_EQ(rowOf(r, "tGSR_LAYERS"), (ReadinessItem{"tGSR_LAYERS", "?", ReadinessLevel::warn, "tGSR_LAYERS_HINT_COLD"}));
  EXPECT_EQ(r.problems().size(), 8u);

  struct VisionCase {
    std::string text;
    std::string value;
    ReadinessLevel level;
  };
  for (const VisionCase& c : {VisionCase{"  " + std::string(79, 'a') + " ", "79", ReadinessLevel::warn},
                              VisionCase{std::string(80, 'a'), "80", ReadinessLevel::ok},
                              VisionCase{repeatText("\u00e4", 79), "79", ReadinessLevel::warn},  // 158 bytes
                              VisionCase{repeatText("\U0001F333", 40), "80", ReadinessLevel::ok},  // two units each
                              VisionCase{"   ", "\u2014", ReadinessLevel::critical}}) {
    GardenVision v;
    v.vision = c.text;
    const ReadinessItem item = rowOf(GardenStrategyReadiness::check(std::nullopt, fresh, {}, {}, v), "tGSR_VISION");
    EXPECT_EQ(item.value, c.value);
    EXPECT_EQ(item.level, c.level) << c.value;
  }

  GardenVision v;
  v.existingElements = {"shed"};
  v.desiredElements = {"pond"};
  v.timeNow = 4;
  const std::vector<GardenPlant> plants = {strategyPlant(1, tree), strategyPlant(2, tree),
                                           strategyPlant(3, tree, PlantStatus::idea)};
  const std::vector<Note> notes = {strategyNote(1, "a"), strategyNote(2, "b")};
  Garden g = readinessGarden();
  g.siteData = J(R"({"values": {"heat_sum": 1, "water_balance": 2}})");
  r = GardenStrategyReadiness::check(ReadinessAreaFigures{600, 0, 612.4}, g, plants, notes, v);
  EXPECT_EQ(rowOf(r, "tGSR_PLANTS"), (ReadinessItem{"tGSR_PLANTS", "2", ReadinessLevel::warn, "tGSR_PLANTS_HINT_FEW"}));
  EXPECT_EQ(rowOf(r, "tGSR_PLANT_IDEAS").value, "1");
  EXPECT_EQ(rowOf(r, "tGSR_ELEMENTS"), (ReadinessItem{"tGSR_ELEMENTS", "1 / 1", ReadinessLevel::warn, "tGSR_ELEMENTS_HINT"}));
  EXPECT_EQ(rowOf(r, "tGSR_TIME").level, ReadinessLevel::ok);
  EXPECT_EQ(rowOf(r, "tGSR_SIZE").level, ReadinessLevel::ok);
  EXPECT_EQ(rowOf(r, "tGSR_PH").value, "7.0");
  EXPECT_EQ(rowOf(r, "tGSR_SAMPLED").value, "2");
  EXPECT_EQ(rowOf(r, "tGSR_LAYERS"), (ReadinessItem{"tGSR_LAYERS", "0", ReadinessLevel::warn, "tGSR_LAYERS_HINT_NONE"}));
  EXPECT_EQ(rowOf(r, "tGSR_PLANTABLE").labelKey, "missing");  // 600 − 612.4 is not above 0
  EXPECT_EQ(rowOf(r, "tGSR_NOTES").value, "2");

  v.existingElements = {"shed", "tree"};
  v.desiredElements.clear();
  v.timeNow = 3;
  g.size = 1000;
  g.phValue = 6.25;
  r = GardenStrategyReadiness::check(ReadinessAreaFigures{600, 3, 99.5}, g, plants, notes, v);
  EXPECT_EQ(rowOf(r, "tGSR_ELEMENTS"), (ReadinessItem{"tGSR_ELEMENTS", "2 / 0", ReadinessLevel::ok, std::nullopt}));
  EXPECT_EQ(rowOf(r, "tGSR_TIME"), (ReadinessItem{"tGSR_TIME", "3", ReadinessLevel::warn, "tGSR_TIME_HINT"}));
  EXPECT_EQ(rowOf(r, "tGSR_SIZE"), (ReadinessItem{"tGSR_SIZE", "1000", ReadinessLevel::warn, "tGSR_SIZE_HINT"}));
  EXPECT_EQ(rowOf(r, "tGSR_PH").value, "6.25");
  EXPECT_EQ(rowOf(r, "tGSR_LAYERS").value, "3");
  EXPECT_EQ(rowOf(r, "tGSR_PLANTABLE"), (ReadinessItem{"tGSR_PLANTABLE", "501 m\u00b2", ReadinessLevel::ok, std::nullopt}));
  EXPECT_EQ(r.items.back().labelKey, "tGSR_NOTES");
  EXPECT_EQ(toString(ReadinessLevel::warn), "ReadinessLevel.warn");
}

}  // namespace
}  // namespace grv
