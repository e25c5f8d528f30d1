// The bed vocabulary: debug texts, the rotation successor of a feeder class, and stored codes that
// read back only when spelled exactly.
#include <gtest/gtest.h>

#include "app/3_domain/beds/bed_planting.h"
#include "app/3_domain/beds/bed_vocabulary.h"

namespace grv {
namespace {

TEST(BedVocabulary, DebugTexts) {
  EXPECT_EQ(toString(BedTaskType::preSow), "BedTaskType.preSow");
  EXPECT_EQ(toString(BedTaskType::gap), "BedTaskType.gap");
  EXPECT_EQ(toString(SuggestionReason::goodNeighbor), "SuggestionReason.goodNeighbor");
  EXPECT_EQ(toString(SuggestionReason::coverCrop), "SuggestionReason.coverCrop");
  EXPECT_EQ(toString(CropFeeder::soilBuilder), "CropFeeder.soilBuilder");
  EXPECT_EQ(toString(CropCycle::perennial), "CropCycle.perennial");
}

TEST(BedVocabulary, RotationFollowsAHeavyFeederWithAMediumOne) {
  EXPECT_EQ(nextFeeder(CropFeeder::heavy), CropFeeder::medium);
  EXPECT_EQ(nextFeeder(CropFeeder::medium), CropFeeder::light);
  EXPECT_EQ(nextFeeder(CropFeeder::light), CropFeeder::soilBuilder);
  EXPECT_EQ(nextFeeder(CropFeeder::soilBuilder), CropFeeder::heavy);
}

TEST(BedVocabulary, StoredCodesReadOnlyWhenExact) {
  struct Case {
    const char* status;
    const char* method;
    BedPlantingStatus readStatus;
    BedPlantingMethod readMethod;
  };
  for (const Case& c : std::vector<Case>{{"Sown", "seedling", BedPlantingStatus::planned, BedPlantingMethod::direct},
                                         {"done", "Transplant", BedPlantingStatus::planned, BedPlantingMethod::direct},
                                         {"sown", "transplant", BedPlantingStatus::sown, BedPlantingMethod::transplant}}) {
    const auto p = BedPlanting::tryFromJson(Json{{"id", "a"},        {"garden_id", 1},      {"layer_id", 2},
                                                 {"season_year", 2025}, {"status", c.status}, {"method", c.method}});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->status, c.readStatus) << c.status;
    EXPECT_EQ(p->method, c.readMethod) << c.method;
  }
}

}  // namespace
}  // namespace grv
