#include "app/4_infrastructure/models/garden_plant_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/3_domain/fixed_clock_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

// A catalogue plant as its own key/value form reads it back.
Plant apple() { return Plant::fromMap(Plant(7, "Apple", "Malus domestica").toMap()).value(); }

// A payload holding only what is required.
Json minimalPayload() {
  Json m = Json::object();
  m["gardenId"] = 3;
  m["plant"] = apple().toMap();
  return m;
}

GardenPlantModel readPayload(const Json& map) {
  auto m = GardenPlantModel::fromMap(map);
  EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().message());
  return m.value_or(GardenPlantModel{});
}

GardenPlantModel readRow(const Json& row) {
  auto m = GardenPlantModel::fromDbMap(row, PlantRef(apple()));
  EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().message());
  return m.value_or(GardenPlantModel{});
}

GardenPlantModel fullPlantModel() {
  GardenPlantModel m;
  m.id = -2;
  m.gardenId = 3;
  m.plant = PlantRef(apple());
  m.variant = "Boskoop";
  m.plantVariety = 11;
  m.germYear = 2019;
  m.diameter = 2.5;
  m.addedOn = DateTime::utc(2023, 4, 1, 9, 30);
  m.lastEditOn = DateTime::utc(2024, 2, 29, 18, 0, 0, 250);
  m.sublayerPossible = true;
  m.isPlanted = false;
  m.isHedge = true;
  m.hedgeLength = 12.5;
  m.copies = 4;
  m.layer = PlantLayer::H;
  m.plantStatus = PlantStatus::idea_of_removal;
  m.geoData = J(R"({"points": [[51.3, 12.4]]})");
  m.trunkDiameter = 0.3;
  m.height = 4.5;
  m.harvestPricePerKg = 2.2;
  m.realYieldKg = 40.5;
  m.maxWidth = 5.5;
  m.maxHeight = 6.5;
  m.futureEvent = 2030;
  m.careVisits = 6;
  m.harvestVisits = 2;
  m.careMinutes = 90;
  m.harvestMinutes = 45;
  m.moreInfo = J(R"({"rootstock": "M9"})");
  return m;
}

// ---- payload form ----

TEST(GardenPlantPayload, RoundTripKeepsEveryFieldButGroupIds) {
  GardenPlantModel m = fullPlantModel();
  m.groupIds = {5, 6};
  Json map = m.toMap();
  EXPECT_EQ(keysOf(map),
            (std::vector<std::string>{"id", "gardenId", "plant", "variant", "plantVariety", "germYear", "diameter",
                                      "addedOn", "lastEditOn", "sublayerPossible", "isPlanted", "isHedge",
                                      "hedgeLength", "copies", "layer", "plantStatus", "geoData", "trunkDiameter",
                                      "height", "harvestPricePerKg", "realYieldKg", "maxWidth", "maxHeight",
                                      "futureEvent", "careVisits", "harvestVisits", "careMinutes", "harvestMinutes",
                                      "moreInfo"}));
  EXPECT_EQ(map["layer"], "H");
  EXPECT_EQ(map["plantStatus"], "idea_of_removal");
  EXPECT_EQ(map["plant"], apple().toMap());

  GardenPlantModel expected = m;
  expected.groupIds.clear();  // memberships live in the garden's group tables
  EXPECT_EQ(readPayload(map), expected);
  // Stored as text in the outbox and read back.
  EXPECT_EQ(readPayload(parseJson(toJsonText(map)).value()), expected);
}

TEST(GardenPlantPayload, TimesAreWrittenAsHeldAndReadBackInTheSameZone) {
  GardenPlantModel m = readPayload(minimalPayload());
  m.addedOn = DateTime::local(2024, 5, 6, 7, 8, 9);
  m.lastEditOn = DateTime::utc(2024, 5, 6, 7, 8, 9, 1, 2);
  Json map = m.toMap();
  EXPECT_EQ(map["addedOn"], "2024-05-06T07:08:09.000");
  EXPECT_EQ(map["lastEditOn"], "2024-05-06T07:08:09.001002Z");
  EXPECT_EQ(readPayload(map), m);
}

TEST(GardenPlantPayload, UnsetFieldsAreWrittenAsNullAndReadAsDefaults) {
  GardenPlantModel m = readPayload(minimalPayload());
  EXPECT_FALSE(m.id);
  EXPECT_EQ(m.gardenId, 3);
  EXPECT_EQ(*m.plant, apple());
  EXPECT_TRUE(m.isPlanted);
  EXPECT_FALSE(m.isHedge);
  EXPECT_FALSE(m.sublayerPossible);
  EXPECT_EQ(m.copies, 1);
  EXPECT_EQ(m.plantStatus, PlantStatus::planted);
  EXPECT_TRUE(m.groupIds.empty());

  Json map = m.toMap();
  EXPECT_FALSE(map.contains("id"));
  EXPECT_FALSE(map.contains("groupIds"));
  EXPECT_TRUE(map["variant"].is_null());
  EXPECT_TRUE(map["layer"].is_null());
  EXPECT_TRUE(map["geoData"].is_null());
  EXPECT_TRUE(map["addedOn"].is_null());
  EXPECT_EQ(readPayload(map), m);

  Json nulls = minimalPayload();
  for (const char* key : {"isPlanted", "copies", "plantStatus", "sublayerPossible", "groupIds", "layer"})
    nulls[key] = nullptr;
  EXPECT_EQ(readPayload(nulls), m);
}

TEST(GardenPlantPayload, LenientValues) {
  struct Case {
    const char* key;
    const char* value;
    void (*check)(const GardenPlantModel&);
  };
  const Case cases[] = {
      {"layer", R"(" b ")", [](const GardenPlantModel& m) { EXPECT_EQ(m.layer, PlantLayer::B); }},
      {"layer", R"("  ")", [](const GardenPlantModel& m) { EXPECT_FALSE(m.layer); }},
      {"layer", R"("Z")", [](const GardenPlantModel& m) { EXPECT_FALSE(m.layer); }},
      {"plantVariety", "2.9", [](const GardenPlantModel& m) { EXPECT_EQ(m.plantVariety, 2); }},
      {"careMinutes", "-3.7", [](const GardenPlantModel& m) { EXPECT_EQ(m.careMinutes, -3); }},
      {"diameter", "3", [](const GardenPlantModel& m) { EXPECT_EQ(m.diameter, 3.0); }},
      {"moreInfo", R"("{\"a\": 1}")", [](const GardenPlantModel& m) { EXPECT_FALSE(m.moreInfo); }},
      {"moreInfo", "[1]", [](const GardenPlantModel& m) { EXPECT_FALSE(m.moreInfo); }},
      {"moreInfo", R"({"a": [1]})", [](const GardenPlantModel& m) { EXPECT_EQ(m.moreInfo, J(R"({"a": [1]})")); }},
      {"groupIds", "[4, 9]",
       [](const GardenPlantModel& m) { EXPECT_EQ(m.groupIds, (std::vector<std::int64_t>{4, 9})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    Json map = minimalPayload();
    map[c.key] = J(c.value);
    c.check(readPayload(map));
  }
}

TEST(GardenPlantPayload, StrictKeysFailTheRead) {
  struct Case {
    const char* key;
    const char* value;  // nullptr removes the key
    const char* failingKey;
  };
  const Case cases[] = {
      {"gardenId", nullptr, "gardenId"},
      {"gardenId", "null", "gardenId"},
      {"gardenId", R"("3")", "gardenId"},
      {"gardenId", "3.0", "gardenId"},
      {"plant", nullptr, "plant"},
      {"plant", R"("Apple")", "plant"},
      {"plant", R"({"name_latin": 5})", "plant.name_latin"},
      {"id", "1.5", "id"},
      {"variant", "3", "variant"},
      {"plantVariety", R"("2")", "plantVariety"},
      {"germYear", "2019.0", "germYear"},
      {"diameter", R"("3")", "diameter"},
      {"addedOn", R"("yesterday")", "addedOn"},
      {"lastEditOn", "1700000000", "lastEditOn"},
      {"sublayerPossible", R"("true")", "sublayerPossible"},
      {"isPlanted", "1", "isPlanted"},
      {"isHedge", "0", "isHedge"},
      {"hedgeLength", "true", "hedgeLength"},
      {"copies", "1.5", "copies"},
      {"layer", "3", "layer"},
      {"plantStatus", R"("growing")", "plantStatus"},
      {"plantStatus", R"("Planted")", "plantStatus"},
      {"plantStatus", "1", "plantStatus"},
      {"geoData", R"("{\"points\": []}")", "geoData"},
      {"height", R"("4")", "height"},
      {"futureEvent", "2030.5", "futureEvent"},
      {"careVisits", R"("6")", "careVisits"},
      {"groupIds", R"("1,2")", "groupIds"},
      {"groupIds", R"([1, "2"])", "groupIds"},
      {"groupIds", "[1.5]", "groupIds"},
  };
  for (const auto& c : cases) {
    Json map = minimalPayload();
    if (c.value)
      map[c.key] = J(c.value);
    else
      map.erase(c.key);
    auto m = GardenPlantModel::fromMap(map);
    ASSERT_FALSE(m.has_value()) << c.key << " = " << (c.value ? c.value : "(missing)");
    EXPECT_EQ(m.error().key, c.failingKey) << c.key;
  }
  auto status = GardenPlantModel::fromMap([] {
    Json m = minimalPayload();
    m["plantStatus"] = "growing";
    return m;
  }());
  EXPECT_NE(status.error().message().find("Invalid PlantStatus: growing"), std::string::npos);
  EXPECT_FALSE(GardenPlantModel::fromMap(J("[]")).has_value());
}

// ---- backend row form ----

TEST(GardenPlantRow, KeysInTheirFixedOrderAndRoundTrip) {
  GardenPlantModel m = fullPlantModel();
  Json row = m.toDbMap();
  EXPECT_EQ(keysOf(row),
            (std::vector<std::string>{"id", "garden_id", "plant_id", "nickname", "plantVariety", "germyear",
                                      "diameter", "created_at", "last_edit", "sublayer_possible", "is_planted",
                                      "hedge", "hedge_length", "copies", "layer", "plant_status", "geo_data",
                                      "trunk_diameter", "height", "harvest_price_per_kg", "real_yield_kg",
                                      "max_width", "max_height", "future_event", "care_visits", "harvest_visits",
                                      "care_minutes", "harvest_minutes", "more_info"}));
  EXPECT_EQ(row["plant_id"], 7);
  EXPECT_EQ(row["created_at"], "2023-04-01T09:30:00.000Z");
  EXPECT_EQ(row["last_edit"], "2024-02-29T18:00:00.250Z");
  EXPECT_EQ(row["plant_status"], "idea_of_removal");
  EXPECT_EQ(readRow(row), m);

  GardenPlantModel sparse = readRow(J(R"({"garden_id": 3})"));
  Json sparseRow = sparse.toDbMap();
  EXPECT_FALSE(sparseRow.contains("id"));
  EXPECT_TRUE(sparseRow["nickname"].is_null());
  EXPECT_TRUE(sparseRow["created_at"].is_null());
  EXPECT_TRUE(sparseRow["layer"].is_null());
  EXPECT_TRUE(sparseRow["more_info"].is_null());
  EXPECT_EQ(sparseRow["plant_status"], "planted");
}

TEST(GardenPlantRow, TimesAreSentInUtc) {
  GardenPlantModel m = fullPlantModel();
  m.addedOn = DateTime::local(2024, 7, 1, 12, 0);
  Json row = m.toDbMap();
  EXPECT_EQ(row["created_at"], m.addedOn->toUtc().toIso8601String());
  EXPECT_EQ(readRow(row).addedOn->microsecondsSinceEpoch(), m.addedOn->microsecondsSinceEpoch());
}

TEST(GardenPlantRow, VariantIsFittedToTheColumnButKeptWholeInThePayload) {
  struct Case {
    const char* variant;
    const char* nickname;
  };
  const Case cases[] = {
      {"  Roter Boskoop  ", "Roter Boskoop"},
      {"abcdefghijklmnopqrstuvwxyzABCDEFGHI", "abcdefghijklmnopqrstuvwxyzABC"},  // 35 -> 29
      {" abcdefghijklmnopqrstuvwxyzABC ", "abcdefghijklmnopqrstuvwxyzABC"},       // exactly 29
      {"   ", ""},
      // A character outside the basic plane counts twice and is never cut in half.
      {"abcdefghijklmnopqrstuvwxyzAB\xF0\x9F\x8D\x8E", "abcdefghijklmnopqrstuvwxyzAB"},
      {"abcdefghijklmnopqrstuvwxyz\xF0\x9F\x8D\x8E", "abcdefghijklmnopqrstuvwxyz\xF0\x9F\x8D\x8E"},
  };
  for (const auto& c : cases) {
    GardenPlantModel m = fullPlantModel();
    m.variant = c.variant;
    EXPECT_EQ(m.toDbMap()["nickname"], c.nickname) << c.variant;
    EXPECT_EQ(m.toMap()["variant"], c.variant);
  }
}

TEST(GardenPlantRow, GerminationYearIsAlwaysBeforeTheCurrentYear) {
  testing::FixedClock clock(DateTime::local(2025, 6, 15));
  struct Case {
    std::optional<std::int64_t> year;
    std::int64_t written;
  };
  for (const Case& c : {Case{2020, 2020}, Case{2024, 2024}, Case{2025, 2024}, Case{2030, 2024},
                        Case{std::nullopt, 2024}}) {
    EXPECT_EQ(GardenPlantModel::dbGermYear(c.year), c.written);
    GardenPlantModel m = fullPlantModel();
    m.germYear = c.year;
    EXPECT_EQ(m.toDbMap()["germyear"], c.written);
  }
}

TEST(GardenPlantRow, ReadingIsLenientWhereTheRowMayDiffer) {
  struct Case {
    const char* row;
    void (*check)(const GardenPlantModel&);
  };
  const Case cases[] = {
      {R"({"garden_id": 3, "diameter": 3})", [](const GardenPlantModel& m) { EXPECT_EQ(m.diameter, 3.0); }},
      {R"({"garden_id": 3, "diameter": "3"})", [](const GardenPlantModel& m) { EXPECT_FALSE(m.diameter); }},
      {R"({"garden_id": 3, "plant_status": "thriving"})",
       [](const GardenPlantModel& m) { EXPECT_EQ(m.plantStatus, PlantStatus::planted); }},
      {R"({"garden_id": 3, "plant_status": 4})",
       [](const GardenPlantModel& m) { EXPECT_EQ(m.plantStatus, PlantStatus::planted); }},
      {R"({"garden_id": 3, "plant_status": "inpot"})",
       [](const GardenPlantModel& m) { EXPECT_EQ(m.plantStatus, PlantStatus::inpot); }},
      {R"({"garden_id": 3, "layer": " k "})", [](const GardenPlantModel& m) { EXPECT_EQ(m.layer, PlantLayer::K); }},
      {R"({"garden_id": 3, "more_info": "{\"a\": 1}"})", [](const GardenPlantModel& m) { EXPECT_FALSE(m.moreInfo); }},
      {R"({"garden_id": 3, "plant_id": "ignored", "nickname": "  Long variant name kept whole when read  "})",
       [](const GardenPlantModel& m) {
         EXPECT_EQ(m.variant, "  Long variant name kept whole when read  ");
         EXPECT_EQ(m.plant->id, 7);
         EXPECT_TRUE(m.groupIds.empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    c.check(readRow(J(c.row)));
  }
}

TEST(GardenPlantRow, StrictKeysFailTheRead) {
  struct Case {
    const char* row;
    const char* key;
  };
  const Case cases[] = {
      {R"({})", "garden_id"},
      {R"({"garden_id": "3"})", "garden_id"},
      {R"({"garden_id": 3, "id": "9"})", "id"},
      {R"({"garden_id": 3, "nickname": 5})", "nickname"},
      {R"({"garden_id": 3, "germyear": "2019"})", "germyear"},
      {R"({"garden_id": 3, "created_at": "soon"})", "created_at"},
      {R"({"garden_id": 3, "last_edit": 1700000000})", "last_edit"},
      {R"({"garden_id": 3, "hedge": "yes"})", "hedge"},
      {R"({"garden_id": 3, "copies": 2.0})", "copies"},
      {R"({"garden_id": 3, "geo_data": "{}"})", "geo_data"},
      {R"({"garden_id": 3, "max_width": "5"})", "max_width"},
  };
  for (const auto& c : cases) {
    auto m = GardenPlantModel::fromDbMap(J(c.row), PlantRef(apple()));
    ASSERT_FALSE(m.has_value()) << c.row;
    EXPECT_EQ(m.error().key, c.key) << c.row;
  }
}

// ---- domain ----

TEST(GardenPlantModelEntity, CopiesEveryFieldAndResetsCacheAndSimulation) {
  GardenPlantModel m = fullPlantModel();
  m.groupIds = {8};
  GardenPlant g = m.toEntity();
  EXPECT_EQ(g.quantityInCache, 1);
  EXPECT_FALSE(g.isSimulated);
  EXPECT_EQ(g.kind, GardenPlantKind::plain);
  EXPECT_EQ(g.groupIds, (std::vector<std::int64_t>{8}));
  EXPECT_EQ(GardenPlantModel::fromEntity(g), m);

  g.quantityInCache = 9;
  g.isSimulated = true;
  GardenPlant again = GardenPlantModel::fromEntity(g).toEntity();
  EXPECT_EQ(again.quantityInCache, 1);
  EXPECT_FALSE(again.isSimulated);
  EXPECT_EQ(again.variant, "Boskoop");
  EXPECT_EQ(again.moreInfo, m.moreInfo);
}

// ---- other users' rows ----

class SupabaseRow : public ::testing::Test {
 protected:
  PlantsById plants{{7, PlantRef(apple())}};

  std::optional<GardenPlant> read(const char* row) {
    auto g = gardenPlantFromSupabaseRow(J(row), plants);
    EXPECT_TRUE(g.has_value()) << row << ": " << (g ? "" : g.error().message());
    return g.value_or(std::nullopt);
  }
};

TEST_F(SupabaseRow, RowsWithoutAKnownPlantGiveNone) {
  EXPECT_FALSE(read(R"({"garden_id": 3})"));
  EXPECT_FALSE(read(R"({"garden_id": 3, "plant_id": null})"));
  EXPECT_FALSE(read(R"({"garden_id": 3, "plant_id": 99})"));
  // The plant is looked up before anything else is read.
  EXPECT_FALSE(read(R"({"plant_id": 99, "garden_id": "x"})"));
  ASSERT_TRUE(read(R"({"garden_id": 3, "plant_id": 7.0})"));
}

TEST_F(SupabaseRow, SparseRowGivesAPlantedPlantWithOneCopy) {
  auto g = read(R"({"id": 41.0, "garden_id": 3, "plant_id": 7, "geo_data": "{not json",
                    "created_at": "not a date", "more_info": "[1, 2]"})");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->id, 41);
  EXPECT_EQ(g->gardenId, 3);
  EXPECT_EQ(g->plant->id, 7);
  EXPECT_TRUE(g->isPlanted);
  EXPECT_EQ(g->copies, 1);
  EXPECT_EQ(g->plantStatus, PlantStatus::planted);
  EXPECT_FALSE(g->geoData);
  EXPECT_FALSE(g->addedOn);
  EXPECT_FALSE(g->moreInfo);
  EXPECT_EQ(g->quantityInCache, 1);
  EXPECT_TRUE(g->groupIds.empty());
  EXPECT_FALSE(g->isSimulated);
}

TEST_F(SupabaseRow, FullRow) {
  auto g = read(R"({"id": 41, "garden_id": 3.0, "plant_id": 7, "nickname": "Boskoop", "plantVariety": 2.7,
      "germyear": 2019.0, "diameter": 2, "created_at": "2023-04-01T09:30:00Z", "last_edit": "2024-01-02",
      "sublayer_possible": true, "is_planted": false, "hedge": true, "hedge_length": 4, "copies": 3.9,
      "layer": "h", "plant_status": "dead", "geo_data": "{\"points\": [1]}", "trunk_diameter": 0.3,
      "height": 4, "harvest_price_per_kg": 2.5, "real_yield_kg": 10, "max_width": 5, "max_height": 6,
      "future_event": 2030.0, "care_visits": 6.6, "harvest_visits": 2, "care_minutes": 90, "harvest_minutes": 45,
      "more_info": "{\"rootstock\": \"M9\"}"})");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->variant, "Boskoop");
  EXPECT_EQ(g->plantVariety, 2);
  EXPECT_EQ(g->germYear, 2019);
  EXPECT_EQ(g->diameter, 2.0);
  EXPECT_EQ(g->addedOn, DateTime::utc(2023, 4, 1, 9, 30));
  EXPECT_TRUE(g->lastEditOn);
  EXPECT_TRUE(g->sublayerPossible);
  EXPECT_FALSE(g->isPlanted);
  EXPECT_TRUE(g->isHedge);
  EXPECT_EQ(g->hedgeLength, 4.0);
  EXPECT_EQ(g->copies, 3);
  EXPECT_EQ(g->layer, PlantLayer::H);
  EXPECT_EQ(g->plantStatus, PlantStatus::dead);
  EXPECT_EQ(g->geoData, J(R"({"points": [1]})"));
  EXPECT_EQ(g->futureEvent, 2030);
  EXPECT_EQ(g->careVisits, 6);
  EXPECT_EQ(g->moreInfo, J(R"({"rootstock": "M9"})"));
}

TEST_F(SupabaseRow, LenientFlagsLayerAndStatus) {
  struct Case {
    const char* row;
    void (*check)(const GardenPlant&);
  };
  const Case cases[] = {
      {R"({"garden_id": 3, "plant_id": 7, "is_planted": "false", "hedge": 1, "sublayer_possible": "true"})",
       [](const GardenPlant& g) {
         EXPECT_TRUE(g.isPlanted);
         EXPECT_FALSE(g.isHedge);
         EXPECT_FALSE(g.sublayerPossible);
       }},
      {R"({"garden_id": 3, "plant_id": 7, "layer": " b"})", [](const GardenPlant& g) { EXPECT_FALSE(g.layer); }},
      {R"({"garden_id": 3, "plant_id": 7, "layer": "w"})",
       [](const GardenPlant& g) { EXPECT_EQ(g.layer, PlantLayer::W); }},
      {R"({"garden_id": 3, "plant_id": 7, "plant_status": "sprouting"})",
       [](const GardenPlant& g) { EXPECT_EQ(g.plantStatus, PlantStatus::planted); }},
      {R"({"garden_id": 3, "plant_id": 7, "geo_data": "", "more_info": 5})",
       [](const GardenPlant& g) {
         EXPECT_FALSE(g.geoData);
         EXPECT_FALSE(g.moreInfo);
       }},
      {R"({"garden_id": 3, "plant_id": 7, "created_at": true, "last_edit": {"at": 1}})",
       [](const GardenPlant& g) {
         EXPECT_FALSE(g.addedOn);
         EXPECT_FALSE(g.lastEditOn);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto g = read(c.row);
    ASSERT_TRUE(g);
    c.check(*g);
  }
}

TEST_F(SupabaseRow, StrictKeysFail) {
  struct Case {
    const char* row;
    const char* key;
  };
  const Case cases[] = {
      {R"({"garden_id": 3, "plant_id": "7"})", "plant_id"},
      {R"({"plant_id": 7})", "garden_id"},
      {R"({"plant_id": 7, "garden_id": "3"})", "garden_id"},
      {R"({"plant_id": 7, "garden_id": 3, "nickname": 4})", "nickname"},
      {R"({"plant_id": 7, "garden_id": 3, "layer": 2})", "layer"},
      {R"({"plant_id": 7, "garden_id": 3, "plant_status": 2})", "plant_status"},
      {R"({"plant_id": 7, "garden_id": 3, "copies": "2"})", "copies"},
      {R"({"plant_id": 7, "garden_id": 3, "height": "tall"})", "height"},
      {R"({"plant_id": 7, "garden_id": 3, "care_minutes": []})", "care_minutes"},
  };
  for (const auto& c : cases) {
    auto g = gardenPlantFromSupabaseRow(J(c.row), plants);
    ASSERT_FALSE(g.has_value()) << c.row;
    EXPECT_EQ(g.error().key, c.key) << c.row;
  }
}

}  // namespace
}  // namespace grv
