#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/garden_plant_rows.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"

using namespace grv;
using namespace grv::db;
using namespace grv::db::testing;

namespace {

// Writes the row and reads it back as the local store would.
template <class Table, class Row>
Row storeAndRead(LocalDriftDatabase& db, Table& table, const Row& row) {
  auto written = await(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) { return insert(c, table, row); }));
  EXPECT_TRUE(written) << written.error().toString();
  auto read = await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return selectRows(c, table); }));
  EXPECT_TRUE(read && read->size() == 1);
  return read->front();
}

grv::db::GardenPlant gardenPlantRow() {
  grv::db::GardenPlant r{};
  r.id = -4;
  r.gardenId = 12;
  r.plantId = 9;
  r.variant = "Roter Boskoop";
  r.germYear = 2019;
  r.diameter = 2.5;
  r.addedOn = DateTime::fromSecondsSinceEpoch(1'700'000'000);
  r.isHedge = true;
  r.hedgeLength = 6;
  r.copies = 3;
  r.layer = " b ";
  r.plantStatus = "idea_of_removal";
  r.geoData = R"({"points":[[1.5,2.5]],"copies_total":3})";
  r.future_event = 2031;
  r.careMinutes = 20;
  r.moreInfo = R"({"note":"by the fence"})";
  r.isSynced = false;
  return r;
}

}  // namespace

TEST(RowConversions, AStoredGardenPlantBecomesTheDomainGardenPlant) {
  LocalDriftDatabase db(memoryOptions());
  const grv::db::GardenPlant stored = storeAndRead(db, db.gardenPlants(), gardenPlantRow());
  EXPECT_EQ(toLocalRow(stored).isSynced, false);
  EXPECT_EQ(toLocalRow(stored).plantId, 9);

  auto gp = toDomain(stored, Plant(9, "Apple", "Malus domestica"), {4, 7});
  ASSERT_TRUE(gp) << gp.error();
  EXPECT_EQ(gp->id, -4);
  EXPECT_EQ(gp->gardenId, 12);
  EXPECT_EQ(gp->plant->name_common, "Apple");
  EXPECT_EQ(gp->variant, "Roter Boskoop");
  EXPECT_EQ(gp->germYear, 2019);
  EXPECT_EQ(gp->diameter, 2.5);
  EXPECT_EQ(gp->addedOn->secondsSinceEpoch(), 1'700'000'000);
  EXPECT_TRUE(gp->isHedge);
  EXPECT_EQ(gp->hedgeLength, 6.0);
  EXPECT_EQ(gp->copies, 3);
  EXPECT_EQ(gp->layer, PlantLayer::B) << "the letter is read trimmed and in any case";
  EXPECT_EQ(gp->plantStatus, PlantStatus::idea_of_removal);
  EXPECT_EQ((*gp->geoData)["copies_total"], 3);
  EXPECT_EQ(gp->futureEvent, 2031);
  EXPECT_EQ(gp->careMinutes, 20);
  EXPECT_EQ(gp->harvestMinutes, std::nullopt);
  EXPECT_EQ((*gp->moreInfo)["note"], "by the fence");
  EXPECT_EQ(gp->groupIds, (std::vector<std::int64_t>{4, 7}));
  EXPECT_EQ(gp->quantityInCache, 1);
}

TEST(RowConversions, BadStoredGardenPlantTextsGiveAClearErrorOrNoValue) {
  struct Case {
    const char* name;
    void (*change)(grv::db::GardenPlant&);
    std::optional<std::string> error;  // the start of the error, none when the row reads
  };
  for (const Case& c : {
           Case{"unknown status", [](grv::db::GardenPlant& r) { r.plantStatus = "withered"; }, "Invalid PlantStatus: withered"},
           Case{"geo data that is no JSON", [](grv::db::GardenPlant& r) { r.geoData = "{broken"; }, "geo_data is not JSON"},
           Case{"geo data that is a list", [](grv::db::GardenPlant& r) { r.geoData = "[1,2]"; }, "geo_data is not a JSON object"},
           Case{"unknown layer", [](grv::db::GardenPlant& r) { r.layer.emplace("Z"); }, std::nullopt},
           Case{"no layer, no geo data", [](grv::db::GardenPlant& r) { r.layer.reset();
             r.geoData.reset(); }, std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    grv::db::GardenPlant row = gardenPlantRow();
    c.change(row);
    auto gp = toDomain(row, Plant(9, "Apple", "Malus domestica"), {});
    if (c.error) {
      ASSERT_FALSE(gp);
      EXPECT_TRUE(gp.error().starts_with(*c.error)) << gp.error();
    } else {
      ASSERT_TRUE(gp) << gp.error();
      EXPECT_EQ(gp->layer, std::nullopt);
    }
  }
}

TEST(RowConversions, AStoredPlantRowBecomesTheCataloguePlant) {
  PlantsRow row = fullRecord<PlantsRow>();
  row.id = 42;
  row.nameCommon = "Apple";
  row.nameLatin = "Malus domestica";
  row.evergreen = true;
  row.height = 4.5;
  row.lime_stone_tolerant = "yes";
  row.image_card_url = "a.jpg,,b.jpg";
  row.image_bark_url = std::nullopt;
  row.planningImages = R"({"top":"x.png"})";
  row.vitamins = "{broken";
  row.nativeRegions = R"(["DE","AT"])";
  row.usage = "not json";
  row.wildlifeMeta = "[1]";
  row.kwhPerRm = std::nullopt;
  row.euInvasiveListed = std::nullopt;
  row.pricePerKg = std::nullopt;
  row.hasPhoto = false;
  row.date = DateTime::utc(2024, 1, 1);

  const Json columns = plantRowColumns(row);
  EXPECT_EQ(columns.size(), 168u);
  EXPECT_EQ(columns["name_latin"], "Malus domestica") << "keyed by SQL column name";
  EXPECT_TRUE(columns["kwh_per_rm"].is_null());
  EXPECT_EQ(columns["date"], 1704067200000);

  LocalDriftDatabase db(memoryOptions());
  const Plant p = toDomain(storeAndRead(db, db.plants(), row));
  EXPECT_EQ(p.id, 42);
  EXPECT_EQ(p.name_common, "Apple");
  EXPECT_EQ(p.name_latin, "Malus domestica");
  EXPECT_TRUE(p.evergreen);
  EXPECT_EQ(p.height, 4.5);
  EXPECT_EQ(p.lime_stone_tolerant, "yes");
  EXPECT_EQ(p.image_card_url, (std::vector<std::string>{"a.jpg", "", "b.jpg"}));
  EXPECT_TRUE(p.image_bark_url.empty());
  EXPECT_EQ((*p.planning_images)["top"], "x.png");
  EXPECT_EQ(p.native_regions, (std::vector<std::string>{"DE", "AT"}));
  EXPECT_EQ(p.price_per_kg, std::nullopt);
  EXPECT_EQ(p.kwh_per_rm, 0);
  EXPECT_FALSE(p.eu_invasive_listed);
  EXPECT_TRUE(p.has_photo) << "a plant read from the local table always has a photo";
  // Unreadable JSON texts give no value, never an error.
  EXPECT_EQ(p.vitamins, std::nullopt);
  EXPECT_TRUE(p.usage.empty());
  EXPECT_EQ(p.wildlife_meta, std::nullopt);
}
