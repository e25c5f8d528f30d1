#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "app/3_domain/entities/garden_layer.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/backend/plant_seed.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/4_infrastructure/models/public_garden_records.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/asset_root.h"

using namespace grv;
using grv::testing::run;

namespace {

std::filesystem::path shippedSeed() { return assetRoot().value() / "seed"; }

Json readSeedJson(const std::filesystem::path& file) {
  QFile in(QString::fromStdString(file.string()));
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  return parseJson(in.readAll().toStdString()).value_or(Json());
}

// A copy of the shipped seed in a temporary folder, with the catalogue changed by `edit`.
struct SeedCopy {
  QTemporaryDir dir;
  explicit SeedCopy(const std::function<void(Json&)>& edit) {
    Json catalogue = readSeedJson(shippedSeed() / "plants.json");
    edit(catalogue);
    QFile out(dir.filePath("plants.json"));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(catalogue.dump()));
    out.close();
    EXPECT_TRUE(QFile::copy(QString::fromStdString((shippedSeed() / "demo_garden.json").string()),
                            dir.filePath("demo_garden.json")));
  }
  std::filesystem::path path() const { return dir.path().toStdString(); }
};

struct SeededBackend {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  SeededBackend() { declareEmbeddedBackendTables(*b); }
  Json plants() {
    run(b->auth().signInAnonymously());
    return run(b->rpc("get_plants_localized", {{"lang_code", "en"}}));
  }
};

}  // namespace

TEST(PlantSeed, EveryShippedPlantReadsThroughThePlantModelWithItsRequiredValuesAndNoPhoto) {
  SeededBackend s;
  const auto load = loadPlantSeed(*s.b, shippedSeed());
  ASSERT_TRUE(load.has_value()) << load.error();
  const Json file = readSeedJson(shippedSeed() / "plants.json")["plants"];
  const Json rows = s.plants();
  ASSERT_EQ(rows.size(), file.size());
  EXPECT_GE(rows.size(), 40u);
  // the attributes the local table keeps NOT NULL, which the shipped rows must all give
  static constexpr const char* kRequired[] = {
      "category", "language", "read_permission", "climatezone", "growtype", "growsize", "name_latin", "name_common",
      "family", "evergreen", "leafs", "hedge", "spikes", "frostrisk", "frostresistance_min", "frostresistance_max",
      "height", "width", "shadowtolerance", "moisttolerance_max", "moisttolerance_min", "nut_fruit", "region",
      "soiltype", "soilfertility", "phvalue_min", "phvalue_max", "roottype", "growrate", "nitrogenbinder",
      "groundcoverer", "selffertilization", "pollination", "lopping", "age_max", "fruits_after_years", "scented",
      "forest", "steppe", "montan", "openland", "wetland", "edge", "urban", "culture", "coast", "nectar", "pollen"};
  std::set<std::string> latinNames;
  for (const auto& row : file) {
    const std::string latin = row.value("name_latin", "");
    for (const char* key : kRequired) EXPECT_TRUE(row.contains(key) && !row[key].is_null()) << latin << " lacks " << key;
    EXPECT_TRUE(latinNames.insert(latin).second) << latin << " twice";
  }
  for (const auto& row : rows) {
    auto model = PlantModel::fromMap(row);
    ASSERT_TRUE(model.has_value()) << row["name_latin"] << ": " << model.error().message();
    const Plant plant = model->toDomain();
    EXPECT_FALSE(plant.name_common.empty()) << plant.name_latin;
    EXPECT_FALSE(plant.has_photo) << plant.name_latin;
    EXPECT_LE(plant.frostresistance_min, plant.frostresistance_max) << plant.name_latin;
    EXPECT_LE(plant.moisttolerance_min, plant.moisttolerance_max) << plant.name_latin;
    EXPECT_LE(plant.phvalue_min, plant.phvalue_max) << plant.name_latin;
    EXPECT_TRUE(plant.shadowtolerance >= 1 && plant.shadowtolerance <= 4) << plant.name_latin;
  }
}

TEST(PlantSeed, TheSeedLoadsOncePerVersionAndAFailedLoadChangesNothing) {
  SeededBackend s;
  auto first = loadPlantSeed(*s.b, shippedSeed());
  ASSERT_TRUE(first.has_value()) << first.error();
  EXPECT_TRUE(first->loaded);
  EXPECT_EQ(first->plants, static_cast<std::int64_t>(readSeedJson(shippedSeed() / "plants.json")["plants"].size()));
  // an edit of a seeded plant survives a start with the same seed ...
  CallContext system;
  system.service = true;
  QuerySpec edit;
  edit.table = "plants";
  edit.action = QuerySpec::Action::update;
  edit.values = {{"name_common", "Our apple"}};
  edit.filters = {Filter::where("id", FilterOp::eq, 1)};
  s.b->query(system, edit);
  auto again = loadPlantSeed(*s.b, shippedSeed());
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->loaded);
  EXPECT_EQ(s.plants()[0]["name_common"], "Our apple");

  // ... a broken newer seed changes nothing and says why ...
  SeedCopy broken([](Json& c) {
    c["version"] = c["version"].get<int>() + 1;
    c["plants"][0]["name_common"] = "Apple again";
    c["plants"][1]["name_latin"] = c["plants"][2]["name_latin"];
  });
  auto refused = loadPlantSeed(*s.b, broken.path());
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("name_latin"), std::string::npos) << refused.error();
  EXPECT_EQ(s.plants()[0]["name_common"], "Our apple");

  // ... and a newer one is loaded once
  SeedCopy newer([](Json& c) { c["version"] = c["version"].get<int>() + 1; });
  auto third = loadPlantSeed(*s.b, newer.path());
  ASSERT_TRUE(third.has_value()) << third.error();
  EXPECT_TRUE(third->loaded);
  EXPECT_EQ(s.plants()[0]["name_common"], "Apple");
  EXPECT_FALSE(loadPlantSeed(*s.b, newer.path())->loaded);

  for (const auto& [name, edit] : std::vector<std::pair<std::string, std::function<void(Json&)>>>{
           {"no version", [](Json& c) { c.erase("version"); }},
           {"no plants", [](Json& c) { c["plants"] = Json::array(); }},
           {"a row without id", [](Json& c) {
              c["version"] = 9;
              c["plants"][3].erase("id");
            }}}) {
    SeedCopy bad(edit);
    EXPECT_FALSE(loadPlantSeed(*s.b, bad.path()).has_value()) << name;
  }
  QTemporaryDir empty;
  auto missing = loadPlantSeed(*s.b, empty.path().toStdString());
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("plants.json"), std::string::npos);
}

TEST(PlantSeed, TheDemoGardenIsAnsweredWithSeedPlantsAndReadableLayers) {
  SeededBackend s;
  EXPECT_TRUE(run(s.b->rpc("get_demo_garden", {{"lang_code", "en"}})).is_null()) << "nothing before the seed";
  ASSERT_TRUE(loadPlantSeed(*s.b, shippedSeed()).has_value());
  const Json answer = run(s.b->rpc("get_demo_garden", {{"lang_code", "de"}}));  // no session: the sign-in showcase
  const Json& garden = answer["garden"];
  EXPECT_EQ(garden["country_code"], "DE");
  EXPECT_GE(garden["size"].get<int>(), 550);
  EXPECT_LE(garden["size"].get<int>(), 650);
  EXPECT_EQ(garden["public_visibility"], "public4_geodata");

  std::set<std::int64_t> seedIds;
  const Json seed = readSeedJson(shippedSeed() / "plants.json");
  for (const auto& p : seed["plants"]) seedIds.insert(p["id"].get<std::int64_t>());
  std::set<std::int64_t> species;
  for (const auto& entry : garden["public_plants"]) {
    const auto id = entry["plant_id"].get<std::int64_t>();
    EXPECT_TRUE(seedIds.contains(id)) << "demo plant " << id << " is not in the seed";
    EXPECT_TRUE(entry["geodata"]["coordinates"].is_array());
    species.insert(id);
  }
  EXPECT_GE(species.size(), 20u);
  EXPECT_LE(species.size(), 30u);
  // The demo garden is read as a public garden record: every entry of the seed must pass its reader.
  const PublicGardenWithUser record = PublicGardenWithUser::fromJson(garden);
  EXPECT_EQ(PublicGardenPlantMapper::fromPublicPlants(record.publicPlants()).size(), garden["public_plants"].size());
  ASSERT_EQ(answer["plants"].size(), species.size());
  for (const auto& row : answer["plants"]) EXPECT_TRUE(PlantModel::fromMap(row).has_value()) << row["name_latin"];

  std::multiset<std::string> types;
  for (const auto& row : answer["layers"]) {
    auto layer = GardenLayer::fromJson(row);
    ASSERT_TRUE(layer.has_value()) << row.dump();
    EXPECT_TRUE(layer->typeEnum().has_value()) << layer->fields().type;
    EXPECT_GE(layer->points().size(), 2u) << layer->fields().title.value_or("");
    types.insert(layer->fields().type);
  }
  EXPECT_EQ(types.count("spaces"), 3u) << "beds";
  EXPECT_GE(types.count("pathes"), 1u);
  EXPECT_EQ(types.count("waterareas"), 1u) << "a pond";
  EXPECT_EQ(types.count("row"), 1u) << "a hedge";
}
