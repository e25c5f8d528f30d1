// A bed planting reads its row leniently, rejects rows without identity, and writes its
// seventeen keys back.
#include <gtest/gtest.h>

#include "app/3_domain/beds/bed_planting.h"
#include "tests/json_text_support.h"

namespace grv {
namespace {

Json plantingRow(const std::string& extra) {
  return J(R"({"id": "p1", "garden_id": 3, "layer_id": 7, "season_year": 2025)" + extra + "}");
}

TEST(BedPlanting, IdentityFieldsDecideWhetherARowReads) {
  struct Case {
    const char* json;
    std::optional<std::int64_t> season;  // none: the row is unreadable
  };
  for (const Case& c : std::vector<Case>{
           {R"({"id": "a", "garden_id": 1, "layer_id": 2, "season_year": "2025"})", 2025},
           {R"({"id": "a", "garden_id": 1, "layer_id": 2, "season_year": "2025.0"})", std::nullopt},
           {R"({"id": "a", "garden_id": 1, "layer_id": 2, "season_year": 2025.9})", 2025},
           {R"({"id": 5, "garden_id": 1, "layer_id": 2, "season_year": 2025})", std::nullopt},
           {R"({"id": "a", "layer_id": 2, "season_year": 2025})", std::nullopt},
           {R"({"id": "a", "garden_id": 1, "layer_id": 2, "season_year": 2025, "notes": 4})", std::nullopt},
           {R"({"id": "a", "garden_id": 1, "layer_id": 2, "season_year": 2025, "plant_name": null})", 2025},
       }) {
    SCOPED_TRACE(c.json);
    const auto p = BedPlanting::tryFromJson(J(c.json));
    EXPECT_EQ(p.has_value(), c.season.has_value());
    if (p && c.season) {
      EXPECT_EQ(p->seasonYear, *c.season);
    }
  }
}

TEST(BedPlanting, OptionalFieldsFallBack) {
  const auto p = BedPlanting::tryFromJson(plantingRow(
      R"(, "sow_date": "2025-03-01T23:30:00Z", "plant_date": "", "status": "Sown", "method": null, "share": "0.5",)"
      R"( "harvest_from": "2025-07-04", "quantity": "12.5", "strip_no": 2.9, "updated_at": "2025-01-02T03:04:05Z")"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->sowDate, DateTime::local(2025, 3, 1));
  EXPECT_FALSE(p->plantDate);
  EXPECT_EQ(p->harvestFrom, DateTime::local(2025, 7, 4));
  EXPECT_EQ(p->status, BedPlantingStatus::planned);
  EXPECT_EQ(p->method, BedPlantingMethod::direct);
  EXPECT_FALSE(p->share);
  EXPECT_FALSE(p->quantity);
  EXPECT_EQ(p->stripNo, 2);
  EXPECT_TRUE(p->updatedAt);
  EXPECT_EQ(BedPlanting::tryFromJson(plantingRow(R"(, "share": 1, "status": "harvested", "method": "transplant")"))->share, 1.0);
}

TEST(BedPlanting, WritesSeventeenKeysAndReadsBackEqual) {
  auto p = *BedPlanting::tryFromJson(plantingRow(
      R"(, "strip_no": 1, "plant_id": 44, "plant_name": "Carrot", "status": "sown", "method": "transplant",)"
      R"( "sow_date": "0999-02-03", "share": 0.25, "quantity": 30, "notes": "thin", "updated_at": "2025-01-02T03:04:05Z")"));
  const Json json = p.toJson();
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "garden_id", "layer_id", "season_year", "strip_no", "cell_no",
                                                     "plant_id", "plant_name", "status", "method", "sow_date", "plant_date",
                                                     "harvest_from", "harvest_to", "share", "quantity", "notes"}));
  EXPECT_EQ(json["sow_date"], "0999-02-03");
  EXPECT_TRUE(json["cell_no"].is_null());
  auto back = BedPlanting::tryFromJson(json);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->updatedAt);
  p.updatedAt.reset();
  EXPECT_EQ(*back, p);
}

TEST(BedPlanting, CopyWithClearWinsOverAGivenDate) {
  const auto p = *BedPlanting::tryFromJson(plantingRow(R"(, "sow_date": "2025-03-01", "notes": "a")"));
  BedPlantingPatch patch;
  patch.sowDate = DateTime::local(2025, 4, 1);
  patch.clearSowDate = true;
  patch.plantDate = DateTime::local(2025, 5, 1);
  patch.status = BedPlantingStatus::planted;
  const auto changed = p.copyWith(patch);
  EXPECT_FALSE(changed.sowDate);
  EXPECT_EQ(changed.plantDate, DateTime::local(2025, 5, 1));
  EXPECT_EQ(changed.status, BedPlantingStatus::planted);
  EXPECT_EQ(changed.notes, "a");
  EXPECT_EQ(changed.id, "p1");
}

}  // namespace
}  // namespace grv
