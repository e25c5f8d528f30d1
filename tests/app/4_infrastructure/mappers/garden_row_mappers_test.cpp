#include <gtest/gtest.h>

#include "app/4_infrastructure/mappers/garden_row_mappers.h"
#include "json_text_support.h"

using namespace grv;

namespace {

using db::GardensCompanion;
using db::GardenPlantsCompanion;

GardensCompanion plainGarden(const std::string& rowText) { return GardenMapper::fromJson(J(rowText), "u1").value(); }
GardensCompanion realtimeGarden(const std::string& rowText) {
  return RealtimeGardenMapper::fromRealtime(J(rowText), "u1").value();
}

}  // namespace

TEST(GardenRowMappers, GardenDefaultsAndTheOwnerPassedIn) {
  for (bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "realtime" : "plain");
    const std::string row = R"({"id": 4, "name": "Bed", "user_id": "someone else", "garden_type": "Open",
                                "soil_type": "X", "cover_image_url": "c/1.jpg",
                                "last_activity_at": "2025-02-01T08:00:00Z"})";
    GardensCompanion c = realtime ? realtimeGarden(row) : plainGarden(row);
    EXPECT_EQ(c.id.value(), 4);
    EXPECT_EQ(c.userId.value(), "u1");
    EXPECT_EQ(c.size.value(), 1000);
    EXPECT_EQ(c.winterStart0.value(), 0);
    EXPECT_EQ(c.springStart1.value(), 50);
    EXPECT_EQ(c.summerStart4.value(), 140);
    EXPECT_EQ(c.autumnStart7.value(), 240);
    EXPECT_EQ(c.gardenType.value(), GardenType::open);  // names match exactly only
    EXPECT_EQ(c.soilType.value(), SoilType::M);
    EXPECT_FALSE(c.showOwner.value());
    EXPECT_FALSE(c.roadmap.present());  // no key: left to the column
    // both converters carry the cover image and the last activity
    EXPECT_EQ(c.coverImageUrl.value(), "c/1.jpg");
    EXPECT_EQ(c.lastActivityAt.value()->microsecondsSinceEpoch(), DateTime::utc(2025, 2, 1, 8).microsecondsSinceEpoch());
  }
}

TEST(GardenRowMappers, GardenFieldsWhereThePlainAndRealtimeConvertersDiffer) {
  const std::string row = R"({"id": 1, "name": "Bed", "soil_conditions": ["S", "K"], "roadmap": null})";
  GardensCompanion plain = plainGarden(row), live = realtimeGarden(row);
  EXPECT_EQ(plain.soilConditions.value(), "S,K");
  EXPECT_EQ(live.soilConditions.value(), "S,K");
  EXPECT_EQ(plain.landscapeType.value(), std::nullopt);
  EXPECT_EQ(live.landscapeType.value(), "");
  EXPECT_FALSE(plain.roadmap.present());  // null: left out by the plain converter
  ASSERT_TRUE(live.roadmap.present());    // null: stored as NULL by the realtime one
  EXPECT_EQ(live.roadmap.value(), std::nullopt);
  EXPECT_EQ(plain.isActive.value(), std::nullopt);
  EXPECT_EQ(live.isActive.value(), false);

  // looser text fields of realtime rows
  GardensCompanion loose = realtimeGarden(R"({"id": 1, "name": 7, "tags": "herbs,bees",
      "unlocked_awards": "[\"first\", 2]", "site_data": "not json but kept", "roadmap": {"a": true}})");
  EXPECT_EQ(loose.name.value(), "7");
  EXPECT_EQ(loose.tags.value(), (std::vector<std::string>{"herbs", "bees"}));
  EXPECT_EQ(loose.unlockedAwards.value(), (std::vector<std::string>{"first", "2"}));
  EXPECT_EQ(loose.siteData.value(), "not json but kept");
  EXPECT_EQ(loose.roadmap.value(), R"({"a":true})");
  EXPECT_EQ(realtimeGarden(R"({"id": 1, "unlocked_awards": "oops", "site_data": ""})").unlockedAwards.value(),
            std::vector<std::string>{});
  EXPECT_EQ(realtimeGarden(R"({"id": 1, "site_data": ""})").siteData.value(), std::nullopt);
}

TEST(GardenRowMappers, AValueOfTheWrongKindFailsTheConversionNamingTheKey) {
  struct Case {
    const char* row;
    bool plainFails, realtimeFails;
    const char* key;
  } cases[] = {
      {R"({"id": 1, "name": null})", true, false, "name"},
      {R"({"id": 1, "name": "B", "size": "12"})", true, true, "size"},
      {R"({"id": 1, "name": "B", "creation_date": "yesterday"})", true, true, "creation_date"},
      {R"({"id": 1, "name": "B", "geo_data": "{\"paths\": []}"})", true, true, "geo_data"},
      {R"({"id": 1, "name": "B", "tags": "herbs,bees"})", true, false, "tags"},
      {R"({"name": "B"})", true, true, "id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto plain = GardenMapper::fromJson(J(c.row), "u1");
    auto live = RealtimeGardenMapper::fromRealtime(J(c.row), "u1");
    EXPECT_EQ(!plain, c.plainFails);
    EXPECT_EQ(!live, c.realtimeFails);
    if (!plain) {
      EXPECT_EQ(plain.error().key, c.key);
    }
    if (!live) {
      EXPECT_EQ(live.error().key, c.key);
    }
  }
}

TEST(GardenRowMappers, GardenPlantDefaultsNumbersAndExtraInformation) {
  GardenPlantsCompanion c =
      GardenPlantMapper::fromJson(J(R"({"id": 9, "garden_id": 4, "plant_id": 7, "care_minutes": 12.9,
                                        "diameter": 3, "more_info": "   ", "plantVariety": 2.0})"))
          .value();
  EXPECT_TRUE(c.isPlanted.value());
  EXPECT_EQ(c.copies.value(), 1);
  EXPECT_EQ(c.plantStatus.value(), "planted");
  EXPECT_EQ(c.careMinutes.value(), 12);
  EXPECT_EQ(c.diameter.value(), 3.0);
  EXPECT_EQ(c.plantVariety.value(), 2);
  EXPECT_EQ(c.moreInfo.value(), std::nullopt);
  EXPECT_FALSE(c.isSynced.present());  // stored as synced

  auto moreInfo = [](const char* value) {
    return GardenPlantMapper::fromJson(J(std::string(R"({"id": 1, "garden_id": 1, "plant_id": 1, "more_info": )") +
                                         value + "}"))
        .value()
        .moreInfo.value();
  };
  EXPECT_EQ(moreInfo("{}"), std::nullopt);
  EXPECT_EQ(moreInfo(R"({"soil": "wet"})"), R"({"soil":"wet"})");
  EXPECT_EQ(moreInfo(R"("  note ")"), "note");
  EXPECT_EQ(moreInfo("[1]"), std::nullopt);

  const Json withoutId = J(R"({"garden_id": 4, "plant_id": 7})");
  EXPECT_FALSE(GardenPlantMapper::fromJson(withoutId));
  auto live = RealtimeGardenPlantMapper::fromRealtime(withoutId);
  ASSERT_TRUE(live);
  EXPECT_FALSE(live->id.present());
  EXPECT_EQ(RealtimeGardenPlantMapper::fromRealtime(J(R"({"garden_id": 4, "plant_id": "7"})")).error().key,
            "plant_id");
}

TEST(GardenRowMappers, GroupLinksSkipRowsWithoutBothIds) {
  auto link = groupLinkFromRow(J(R"({"gardenplantid": 3, "groupid": 8})")).value();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->orderIndex.value(), 0);
  EXPECT_FALSE(link->rowid.present());
  EXPECT_FALSE(groupLinkFromRow(J(R"({"gardenplantid": 3, "groupid": null})")).value());
  EXPECT_FALSE(groupLinkFromRow(J(R"({"groupid": 8})")).value());
  EXPECT_FALSE(groupLinkFromRow(J(R"({"gardenplantid": "3", "groupid": 8})")));
}
