#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/models/plant_model.h"

namespace grv {
namespace {

using db::testing::await;

// A backend row written leniently: numbers as text, a decimal comma, lists as JSON text, the
// misspelt agroforestry key, addresses with other schemes.
Json lenientPlantRow() {
  return {{"id", "17"},
          {"localized_name_common", "Hazel"},
          {"name_latin", "Corylus avellana"},
          {"growsize", 2.5},
          {"height", "2.5"},
          {"width", "2,5"},
          {"sunlover", "3.6"},
          {"evergreen", " YES "},
          {"frostresistance_min", 4},
          {"frostresistance_max", 8},
          {"edibility_rating_user", 3.5},
          {"agrofrestry_services", "hedge"},
          {"native_regions", "[\"eur\", null, \"\"]"},
          {"usage", Json::array({"food"})},
          {"vitamins", {{"C", 12}}},
          {"image_card_url", " https://a.example/1.jpg,null,,ftp://x/y.jpg,http://b.example/2.jpg"},
          {"kwh_per_rm", "1400"},
          {"has_photo", false},
          {"date", "2020-01-01T00:00:00Z"}};
}

TEST(PlantModelWriters, ALenientRowRoundTripsThroughTheLocalRowAndTheDomain) {
  const PlantModel model = PlantModel::fromMap(lenientPlantRow()).value();
  const Plant plant = model.toDomain();
  EXPECT_EQ(plant.id, 17);
  EXPECT_EQ(plant.growsize, 3);
  EXPECT_EQ(plant.height, 2.5);
  EXPECT_EQ(plant.width, 0.0) << "a decimal comma is unreadable";
  EXPECT_EQ(plant.sunlover, 4);
  EXPECT_TRUE(plant.evergreen);
  EXPECT_EQ(plant.agroforestry_services, "hedge");
  EXPECT_EQ(plant.native_regions, std::vector<std::string>{"eur"});
  EXPECT_EQ(plant.image_card_url, (std::vector<std::string>{"https://a.example/1.jpg", "http://b.example/2.jpg"}));
  EXPECT_EQ(plant.kwh_per_rm, 1400);

  // Domain -> model -> local row -> model -> domain.
  db::LocalDriftDatabase database(db::testing::memoryOptions());
  const db::PlantsCompanion row = PlantModel::fromDomain(plant).toCompanion();
  EXPECT_TRUE(row.date.present());
  EXPECT_GT(row.date.value().secondsSinceEpoch(), DateTime::utc(2024).secondsSinceEpoch()) << "written now, not 2020";
  EXPECT_EQ(row.introducedRegions.value(), std::nullopt) << "an empty list is stored as NULL";
  EXPECT_EQ(row.nativeRegions.value(), "[\"eur\"]");
  auto stored = await(database.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) -> db::DbResult<std::vector<db::PlantsRow>> {
    if (auto r = db::insert(c, database.plants(), row); !r) return fail(r.error());
    return db::selectRows(c, database.plants());
  }));
  ASSERT_TRUE(stored) << stored.error().toString();
  const PlantModel back = PlantModel::fromRow(stored->at(0));
  EXPECT_EQ(back, model) << "equal but for the date and the picture attributes";
  EXPECT_FALSE(back.plant.has_photo);
  EXPECT_EQ(back.toDomain(), plant);

  Plant leafless = plant;
  leafless.leafs = !leafless.leafs;
  EXPECT_FALSE(PlantModel::fromDomain(leafless) == PlantModel::fromDomain(plant));
}

TEST(PlantModelWriters, TheBackendMapSendsWhatTheBackendKeeps) {
  PlantModel model = PlantModel::fromMap(lenientPlantRow()).value();
  const Json map = model.toMap();
  EXPECT_LE(map.size(), 133u);
  EXPECT_EQ(map["id"], 17);
  EXPECT_EQ(map["edibility_rating_user"], 4) << "user ratings as whole numbers";
  EXPECT_EQ(map["agroforestry_services"], "hedge");
  EXPECT_EQ(map["agrofrestry_services"], "hedge");
  EXPECT_EQ(map["kwh_per_rm"], 1400);
  EXPECT_EQ(map["date"], "2020-01-01T00:00:00.000Z");
  for (const char* absent : {"has_photo", "planning_images", "image_card", "image_card_url", "native_regions",
                             "wild_bee_species", "mycorrhiza", "localized_name_common"})
    EXPECT_FALSE(map.contains(absent)) << absent;
  std::vector<std::string> keys;
  for (auto& [k, v] : map.items()) keys.push_back(k);
  auto at = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
  EXPECT_LT(at("author"), at("date"));
  EXPECT_LT(at("date"), at("forest"));
  EXPECT_LT(at("edge"), at("urban"));
  EXPECT_EQ(Json::parse(model.toJson()), map);
  model.plant.id = 0;
  EXPECT_FALSE(model.toMap().contains("id"));
}

}  // namespace
}  // namespace grv
