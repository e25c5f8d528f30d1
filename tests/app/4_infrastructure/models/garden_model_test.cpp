#include "app/4_infrastructure/models/garden_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>
#include "json_text_support.h"

#include "platform/log/logger.h"

namespace grv {
namespace {

GardenModel read(const Json& map) {
  auto m = GardenModel::fromMap(map);
  EXPECT_TRUE(m.has_value()) << map.dump() << ": " << (m ? "" : m.error().message());
  return m.value_or(GardenModel{});
}

// A model with every field set that toMap writes (the contest and survival links and the
// roadmap are never written, so they stay at their defaults here).
GardenModel fullGardenModel() {
  GardenModel m;
  m.id = 12;
  m.name = "Food forest";
  m.gardenType = GardenType::forestgarden;
  m.hardinessZone = 7;
  m.soilType = SoilType::L;
  m.soilFertility = 3;
  m.soilConditions = {SoilConditions::K, SoilConditions::W};
  m.landscapeType = {Ecosystem::F, Ecosystem::K};
  m.isActive = true;
  m.location = "Leipzig";
  m.geoData = J(R"({"paths": [[1.5, 2.5]]})");
  m.siteData = J(R"({"slope": 3})");
  m.size = 800;
  m.creationDate = DateTime::utc(2024, 3, 5, 7, 8, 9, 12);
  m.phValue = 6.5;
  m.winterStart0 = 330;
  m.springStart1 = 60;
  m.summerStart4 = 150;
  m.autumnStart7 = 250;
  m.isPublic = true;
  m.postalCode = "04109";
  m.countryCode = "AT";
  m.publicDescription = "Open on Sundays";
  m.coverImageUrl = "covers/12.jpg";
  m.tags = {"fruit", " shade "};
  m.showOwner = false;
  m.publicVisibility = "public4_geodata";
  m.unlockedAwards = {"first_tree", "pond"};
  return m;
}

TEST(GardenModelRead, RowWithOnlyANameTakesTheDefaults) {
  GardenModel m = read(J(R"({"name": "Plot"})"));
  EXPECT_EQ(m.name, "Plot");
  EXPECT_FALSE(m.id);
  EXPECT_EQ(m.gardenType, GardenType::open);
  EXPECT_EQ(m.soilType, SoilType::M);
  EXPECT_TRUE(m.soilConditions.empty());
  EXPECT_TRUE(m.landscapeType.empty());
  EXPECT_EQ(m.winterStart0, 0);
  EXPECT_EQ(m.springStart1, 50);
  EXPECT_EQ(m.summerStart4, 140);
  EXPECT_EQ(m.autumnStart7, 240);
  EXPECT_FALSE(m.isPublic);
  EXPECT_EQ(m.countryCode, "DE");
  EXPECT_TRUE(m.showOwner);
  EXPECT_EQ(m.publicVisibility, "private");
  EXPECT_TRUE(m.tags.empty());
  EXPECT_TRUE(m.unlockedAwards.empty());
  EXPECT_EQ(m.roadmap, Json::object());
  EXPECT_FALSE(m.contestId);
  EXPECT_FALSE(m.survivalRunId);
  EXPECT_FALSE(m.isContestTemplate);
  EXPECT_FALSE(m.contestKept);
  EXPECT_FALSE(m.geoData);
  EXPECT_FALSE(m.siteData);
  EXPECT_FALSE(m.creationDate);
  // Nulls read like missing keys.
  EXPECT_EQ(read(J(R"({"name": "Plot", "soil_type": null, "0winter_start": null, "country_code": null,
                      "show_owner": null, "tags": null, "unlocked_awards": null, "roadmap": null})")),
            m);
}

TEST(GardenModelRead, WrongKindsAndBadJsonTextFailTheRead) {
  struct Case {
    const char* row;
    const char* key;
  };
  const Case cases[] = {
      {R"({})", "name"},
      {R"({"name": null})", "name"},
      {R"({"name": 5})", "name"},
      {R"({"name": "g", "id": "1"})", "id"},
      {R"({"name": "g", "id": 1.0})", "id"},
      {R"({"name": "g", "garden_type": 3})", "garden_type"},
      {R"({"name": "g", "soil_type": ["L"]})", "soil_type"},
      {R"({"name": "g", "hardiness_zone": "7"})", "hardiness_zone"},
      {R"({"name": "g", "soil_fertility": 2.5})", "soil_fertility"},
      {R"({"name": "g", "is_active": 1})", "is_active"},
      {R"({"name": "g", "location": 5})", "location"},
      {R"({"name": "g", "geo_data": "not json"})", "geo_data"},
      {R"({"name": "g", "geo_data": "[1, 2]"})", "geo_data"},
      {R"({"name": "g", "site_data": "{"})", "site_data"},
      {R"({"name": "g", "roadmap": "[]"})", "roadmap"},
      {R"({"name": "g", "roadmap": "{oops"})", "roadmap"},
      {R"({"name": "g", "size": "800"})", "size"},
      {R"({"name": "g", "creation_date": 1700000000})", "creation_date"},
      {R"({"name": "g", "ph_value": "7"})", "ph_value"},
      {R"({"name": "g", "1spring_start": 50.5})", "1spring_start"},
      {R"({"name": "g", "is_public": "true"})", "is_public"},
      {R"({"name": "g", "postal_code": 4109})", "postal_code"},
      {R"({"name": "g", "country_code": false})", "country_code"},
      {R"({"name": "g", "public_description": {}})", "public_description"},
      {R"({"name": "g", "cover_image_url": 1})", "cover_image_url"},
      {R"({"name": "g", "tags": "fruit,shade"})", "tags"},
      {R"({"name": "g", "show_owner": 0})", "show_owner"},
      {R"({"name": "g", "public_visibility": 4})", "public_visibility"},
      {R"({"name": "g", "unlocked_awards": ""})", "unlocked_awards"},
      {R"({"name": "g", "unlocked_awards": "[1,"})", "unlocked_awards"},
  };
  for (const auto& c : cases) {
    auto m = GardenModel::fromMap(J(c.row));
    ASSERT_FALSE(m.has_value()) << c.row;
    EXPECT_EQ(m.error().key, c.key) << c.row;
  }
  EXPECT_FALSE(GardenModel::fromMap(J("[]")).has_value());
}

TEST(GardenModelRead, LenientKeysFallBackInsteadOfFailing) {
  GardenModel m = read(J(R"({"name": "g", "garden_type": "Orchard", "soil_type": "X",
      "soil_conditions": ["K", "k", 3, "W", "Q"], "landscape_type": [" forest ", "k", 7, "moor", "U"],
      "contest_id": 17, "survival_run_id": "run-4", "is_contest_template": "true", "contest_kept": 1,
      "creation_date": "last spring", "geo_data": 5, "site_data": [1], "roadmap": 3,
      "ph_value": 7, "tags": [" fruit ", 3, true]})"));
  EXPECT_EQ(m.gardenType, GardenType::open);  // names match exactly, case included
  EXPECT_EQ(m.soilType, SoilType::M);
  EXPECT_EQ(m.soilConditions, (std::vector<SoilConditions>{SoilConditions::K, SoilConditions::W}));
  EXPECT_EQ(m.landscapeType, (std::vector<Ecosystem>{Ecosystem::F, Ecosystem::K, Ecosystem::U}));
  EXPECT_EQ(m.contestId, "17");
  EXPECT_EQ(m.survivalRunId, "run-4");
  EXPECT_FALSE(m.isContestTemplate);
  EXPECT_FALSE(m.contestKept);
  EXPECT_FALSE(m.creationDate);
  EXPECT_FALSE(m.geoData);
  EXPECT_FALSE(m.siteData);
  EXPECT_EQ(m.roadmap, Json::object());
  EXPECT_EQ(m.phValue, 7.0);
  EXPECT_EQ(m.tags, (std::vector<std::string>{" fruit ", "3", "true"}));  // not trimmed

  EXPECT_EQ(read(J(R"({"name": "g", "garden_type": "private"})")).gardenType, GardenType::private_);
  GardenModel notLists = read(J(R"({"name": "g", "soil_conditions": "SK", "landscape_type": {"F": 1}})"));
  EXPECT_TRUE(notLists.soilConditions.empty());
  EXPECT_TRUE(notLists.landscapeType.empty());
  EXPECT_TRUE(read(J(R"({"name": "g", "is_contest_template": true, "contest_kept": true})")).contestKept);
}

TEST(GardenModelRead, InvalidUtf8NeverThrowsWhileDebugLinesAreOn) {
  const LogLevel previous = logger().level();
  logger().setLevel(LogLevel::debug);  // the raw row is written as a debug line
  const std::string bad = "Beet \xff";
  std::optional<ParseResult<GardenModel>> m;
  EXPECT_NO_THROW(m = GardenModel::fromMap(Json{{"name", bad}, {"tags", Json::array({Json::array({bad})})}}));
  logger().setLevel(previous);
  ASSERT_TRUE(m && m->has_value());
  EXPECT_EQ((*m)->name, bad);
  EXPECT_EQ((*m)->tags, (std::vector<std::string>{"[\"Beet \xEF\xBF\xBD\"]"}));
}

TEST(GardenModelRead, ObjectColumnsAcceptMapsAndJsonText) {
  GardenModel m = read(J(R"({"name": "g", "geo_data": "{\"points\": [1]}", "site_data": {"a": 1},
                            "roadmap": "{\"step\": 2}"})"));
  EXPECT_EQ(m.geoData, J(R"({"points": [1]})"));
  EXPECT_EQ(m.siteData, J(R"({"a": 1})"));
  EXPECT_EQ(m.roadmap, J(R"({"step": 2})"));
  EXPECT_EQ(read(J(R"({"name": "g", "roadmap": ""})")).roadmap, Json::object());
}

TEST(GardenModelRead, UnlockedAwardsFromListOrJsonText) {
  struct Case {
    const char* value;
    std::vector<std::string> awards;
  };
  const Case cases[] = {
      {R"("[\" a \", 3]")", {"a", "3"}},
      {R"([" pond ", 2])", {"pond", "2"}},
      {R"("{\"a\": 1}")", {}},  // JSON that is not a list
      {R"(5)", {}},
      {R"({"a": 1})", {}},
  };
  for (const auto& c : cases) {
    Json row = J(R"({"name": "g"})");
    row["unlocked_awards"] = J(c.value);
    EXPECT_EQ(read(row).unlockedAwards, c.awards) << c.value;
  }
}

TEST(GardenModelWrite, KeysInTheirFixedOrder) {
  EXPECT_EQ(keysOf(fullGardenModel().toMap()),
            (std::vector<std::string>{"id", "name", "garden_type", "hardiness_zone", "soil_type", "soil_fertility",
                                      "soil_conditions", "landscape_type", "is_active", "location", "geo_data",
                                      "site_data", "size", "creation_date", "ph_value", "0winter_start",
                                      "1spring_start", "4summer_start", "7autumn_start", "is_public", "postal_code",
                                      "country_code", "public_description", "cover_image_url", "tags", "show_owner",
                                      "public_visibility", "unlocked_awards"}));
  // Keys written only when set are left out; the others are written as null.
  GardenModel sparse;
  sparse.name = "g";
  Json map = sparse.toMap();
  EXPECT_EQ(keysOf(map),
            (std::vector<std::string>{"name", "garden_type", "soil_type", "soil_fertility", "soil_conditions",
                                      "landscape_type", "location", "geo_data", "ph_value", "0winter_start",
                                      "1spring_start", "4summer_start", "7autumn_start", "is_public", "postal_code",
                                      "country_code", "public_description", "cover_image_url", "tags", "show_owner",
                                      "public_visibility", "unlocked_awards"}));
  EXPECT_TRUE(map["geo_data"].is_null());
  EXPECT_TRUE(map["soil_fertility"].is_null());
  EXPECT_EQ(map["garden_type"], "open");
  EXPECT_EQ(map["soil_type"], "M");
}

TEST(GardenModelWrite, RoundTripThroughTheRow) {
  GardenModel m = fullGardenModel();
  Json map = m.toMap();
  EXPECT_EQ(map["garden_type"], "forestgarden");
  EXPECT_EQ(map["landscape_type"], J(R"(["F", "K"])"));
  EXPECT_EQ(map["creation_date"], "2024-03-05T07:08:09.012Z");
  EXPECT_EQ(read(map), m);
  EXPECT_EQ(read(parseJson(toJsonText(map)).value()), m);
}

TEST(GardenModelWrite, NeverWritesContestSurvivalOrRoadmapAndWritesCreationInUtc) {
  GardenModel m = read(J(R"({"name": "g", "contest_id": "c1", "survival_run_id": 9, "roadmap": {"a": 1},
                            "is_contest_template": true, "contest_kept": true})"));
  m.creationDate = DateTime::local(2024, 6, 1, 12, 0, 0);
  Json map = m.toMap();
  for (const char* key : {"contest_id", "survival_run_id", "roadmap", "is_contest_template", "contest_kept"})
    EXPECT_FALSE(map.contains(key)) << key;
  EXPECT_EQ(map["creation_date"], m.creationDate->toUtc().toIso8601String());
  EXPECT_TRUE(map["creation_date"].get<std::string>().ends_with("Z"));
}

TEST(GardenModelEntity, CarriesEveryRowFieldButNotPlantsLayersOrCounters) {
  GardenModel m = fullGardenModel();
  m.contestId = "c1";
  m.survivalRunId = "s2";
  m.roadmap = J(R"({"a": 1})");
  m.contestKept = true;

  GardenPlant plant;
  plant.id = 4;
  plant.gardenId = 12;
  Garden g = m.toEntity({plant});
  EXPECT_EQ(g.gardenPlants.size(), 1u);
  EXPECT_FALSE(g.layers);
  EXPECT_EQ(g.likesCount, 0);
  EXPECT_EQ(g.viewsCount, 0);
  EXPECT_FALSE(g.isSimulated);
  EXPECT_EQ(g.isPublic, true);
  EXPECT_EQ(g.contestId, "c1");
  EXPECT_EQ(g.roadmap, J(R"({"a": 1})"));
  EXPECT_EQ(GardenModel::fromEntity(g), m);

  // The domain garden's extras stay behind; an unset public flag becomes false.
  g.isPublic.reset();
  g.likesCount = 40;
  g.layers = std::vector<GardenLayer>{};
  GardenModel back = GardenModel::fromEntity(g);
  EXPECT_FALSE(back.isPublic);
  Garden again = back.toEntity({});
  EXPECT_EQ(again.likesCount, 0);
  EXPECT_FALSE(again.layers);
  EXPECT_TRUE(again.gardenPlants.empty());
}

}  // namespace
}  // namespace grv
