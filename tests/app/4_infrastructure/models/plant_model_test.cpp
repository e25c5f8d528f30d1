#include "app/4_infrastructure/models/plant_model.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/log_capture_support.h"

namespace grv {
namespace {

TEST(PlantModel, LocalisedTextsAndTheMisspeltKeyComeFromTheirOwnKeys) {
  const char* localized[] = {"name_common",      "distribution",     "habitat",          "edible_text",
                             "medicine_text",    "otheruse",         "other_text",       "specialty_text",
                             "propagation_text", "cultivation_text", "wildlife_text",    "edible_text_long",
                             "medicine_text_long"};
  Json row = {{"id", 5}};
  for (const char* name : localized) {
    row[std::string("localized_") + name] = std::string("localised ") + name;
    row[name] = "stored";
  }
  const Json out = PlantModel::fromMap(row).value().toDomain().toMap();
  for (const char* name : localized) EXPECT_EQ(out[name], std::string("localised ") + name) << name;

  struct Case {
    Json row;
    std::optional<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{
           {{{"agroforestry_services", "shade"}, {"agrofrestry_services", "misspelt"}}, "shade"},
           {{{"agroforestry_services", nullptr}, {"agrofrestry_services", "misspelt"}}, "misspelt"},
           {Json::object(), std::nullopt}}) {
    EXPECT_EQ(PlantModel::fromMap(c.row).value().plant.agroforestry_services, c.expected) << c.row.dump();
  }
}

TEST(PlantModel, LenientReadersTakeNumbersAndFlagsInTheirUsualDisguises) {
  struct Case {
    Json value;
    std::int64_t safeInt;
    std::optional<std::int64_t> safeIntNull;
    double safeNum;
    std::optional<double> safeNumNull;
    bool safeBool;
  };
  const std::vector<Case> cases = {
      {2.5, 3, 3, 2.5, 2.5, true},
      {-2.5, -3, -3, -2.5, -2.5, true},
      {" 3.6 ", 4, 4, 3.6, 3.6, false},
      {"2,5", 0, std::nullopt, 0, std::nullopt, false},
      {"1e2", 100, 100, 100, 100, false},
      {"x", 0, std::nullopt, 0, std::nullopt, false},
      {"NaN", 0, std::nullopt, 0, std::nullopt, false},
      {" YES ", 0, std::nullopt, 0, std::nullopt, true},
      {"t", 0, std::nullopt, 0, std::nullopt, true},
      {"1", 1, 1, 1, 1, true},
      {"no", 0, std::nullopt, 0, std::nullopt, false},
      {0, 0, 0, 0, 0, false},
      {2, 2, 2, 2, 2, true},
      {true, 0, std::nullopt, 0, std::nullopt, true},
      {nullptr, 0, std::nullopt, 0, std::nullopt, false},
      {Json::array({1}), 0, std::nullopt, 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(PlantModel::safeInt(c.value), c.safeInt);
    EXPECT_EQ(PlantModel::safeIntNull(c.value), c.safeIntNull);
    EXPECT_DOUBLE_EQ(PlantModel::safeNum(c.value), c.safeNum);
    EXPECT_EQ(PlantModel::safeNumNull(c.value), c.safeNumNull);
    EXPECT_EQ(PlantModel::safeBool(c.value), c.safeBool);
  }
  EXPECT_EQ(PlantModel::safeString(2.5), "2.5");
  EXPECT_EQ(PlantModel::safeString(false), "false");
  EXPECT_EQ(PlantModel::safeString(nullptr), "");
  EXPECT_FALSE(PlantModel::safeDate("someday"));
  EXPECT_TRUE(PlantModel::safeDate("2020-01-01T10:00:00Z"));

  const Plant p = PlantModel::fromMap({{"height", "2.5"}, {"width", "2,5"}, {"sunlover", "3.6"}, {"growsize", -2.5},
                                       {"evergreen", " yes "}, {"has_photo", "true"}, {"caterpillar_host", "true"},
                                       {"native_dach", true}, {"eu_invasive_listed", 1},
                                       {"native_regions", R"(["DE", null, "", "AT"])"}, {"usage", "not json"},
                                       {"vitamins", {{"c", 12}}}, {"planning_images", "[1]"}})
                      .value()
                      .toDomain();
  EXPECT_EQ(p.height, 2.5);
  EXPECT_EQ(p.width, 0.0);
  EXPECT_EQ(p.sunlover, 4);
  EXPECT_EQ(p.growsize, -3);
  EXPECT_TRUE(p.evergreen);
  EXPECT_FALSE(p.has_photo) << "only the boolean true counts";
  EXPECT_EQ(p.caterpillar_host, std::nullopt);
  EXPECT_EQ(p.native_dach, true);
  EXPECT_FALSE(p.eu_invasive_listed);
  EXPECT_EQ(p.native_regions, (std::vector<std::string>{"DE", "AT"}));
  EXPECT_TRUE(p.usage.empty());
  EXPECT_EQ(p.vitamins, (Json{{"c", 12}}));
  EXPECT_EQ(p.planning_images, std::nullopt);
}

TEST(PlantModel, AnEmptyRowReadsAsDefaultsAndReportsEachMissingRequiredInteger) {
  testing::ProcessLogCapture log;
  const PlantModel m = PlantModel::fromMap(Json::object()).value();
  const Plant p = m.toDomain();
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.category, "");
  EXPECT_EQ(p.family, "");
  EXPECT_EQ(p.growrate, 0);
  EXPECT_EQ(p.height, 0.0);
  EXPECT_EQ(p.kwh_per_rm, 0);
  EXPECT_FALSE(p.leafs);
  EXPECT_TRUE(p.has_photo);
  EXPECT_EQ(p.price_per_kg, std::nullopt);
  EXPECT_EQ(m.date, std::nullopt);
  const auto reports = log.matching(LogLevel::error, "Error log: NULL detected in required INT field '");
  ASSERT_EQ(reports.size(), 13u);
  EXPECT_EQ(reports[0].message, "Error log: NULL detected in required INT field 'id' for plant ID null");

  testing::ProcessLogCapture second;
  ASSERT_TRUE(PlantModel::fromMap({{"id", "17"}, {"growsize", 1}}));
  const auto named = second.matching(LogLevel::error, "Error log: NULL detected in required INT field 'frostresistance_min'");
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].message, "Error log: NULL detected in required INT field 'frostresistance_min' for plant ID 17");
}

TEST(PlantModel, AnOptionalTextOrNumberOfAnotherKindFailsTheRowNamingTheKey) {
  struct Case {
    Json row;
    std::string key;
  };
  for (const Case& c : std::vector<Case>{{{{"harvest_max_kg", 12}}, "harvest_max_kg"},
                                         {{{"localized_habitat", Json::array()}}, "localized_habitat"},
                                         {{{"overall_rating_zd", "4"}}, "overall_rating_zd"},
                                         {{{"image_leaf_url", 3}}, "image_leaf_url"}}) {
    auto read = PlantModel::fromMap(c.row);
    ASSERT_FALSE(read) << c.row.dump();
    EXPECT_EQ(read.error().key, c.key);
  }
  EXPECT_FALSE(PlantModel::fromMap(Json::array()));
}

TEST(PlantModel, PictureAddressesKeepOnlyWebAddressesFromBackendAndLocalRows) {
  const std::string text = " https://a.example/1.jpg,null,,ftp://b/2.jpg,HTTPS://c/3.jpg,http://d/4.jpg";
  const std::vector<std::string> expected = {"https://a.example/1.jpg", "http://d/4.jpg"};
  EXPECT_EQ(PlantModel::fromMap({{"image_card_url", text}}).value().toDomain().image_card_url, expected);
  EXPECT_TRUE(PlantModel::fromMap({{"image_card_url", ""}}).value().toDomain().image_card_url.empty());

  auto row = db::testing::fullRecord<db::PlantsRow>();
  row.image_leaf_url = text;
  row.nativeRegions = R"(["DE"])";
  row.introducedRegions = std::nullopt;
  row.planningImages = R"({"bed": "a.png"})";
  row.vitamins = "not json";
  row.kwhPerRm = std::nullopt;
  row.heightExtreme = 3.0;
  const PlantModel m = PlantModel::fromRow(row);
  EXPECT_EQ(m.date, row.date);
  const Plant p = m.toDomain();
  EXPECT_EQ(p.image_leaf_url, expected);
  EXPECT_EQ(p.native_regions, std::vector<std::string>{"DE"});
  EXPECT_TRUE(p.introduced_regions.empty());
  EXPECT_EQ(p.planning_images, (Json{{"bed", "a.png"}}));
  EXPECT_EQ(p.vitamins, std::nullopt);
  EXPECT_EQ(p.kwh_per_rm, 0);
  EXPECT_EQ(p.height_extreme, 3.0);
  EXPECT_EQ(p.name_latin, row.nameLatin);
  EXPECT_EQ(p.id, row.id);
}

}  // namespace
}  // namespace grv
