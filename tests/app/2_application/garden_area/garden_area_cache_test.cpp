#include <gtest/gtest.h>

#include "app/2_application/garden_area/garden_area_cache.h"
#include "app/3_domain/entities/garden.h"

namespace grv {
namespace {

TEST(GardenAreaCache, ReferenceAreaPrefersTheStoredPlantableArea) {
  GardenAreaCache cache;
  EXPECT_EQ(cache.plantableAreaOf(7), std::nullopt);  // none, not 0

  Garden stored;
  stored.id = 7;
  stored.size = 500;
  cache.put(7, GardenAreaSummary::from({}, 300, {{DrawModeType::sealed, std::nullopt, 100.0, true}}));
  EXPECT_DOUBLE_EQ(cache.referenceArea(stored), 200.0);  // the plantable area, though the size is larger
  EXPECT_EQ(cache.referenceArea(7), std::optional<double>(200.0));

  Garden withoutId;
  withoutId.size = 400;
  EXPECT_DOUBLE_EQ(cache.referenceArea(withoutId), 400.0);
  Garden bare;
  EXPECT_DOUBLE_EQ(cache.referenceArea(bare), 0.0);

  // A later put replaces the summary.
  cache.put(std::int64_t{7}, GardenAreaSummary::from({}, 80, {}));
  EXPECT_EQ(cache.get(7)->gardenSize, 80);
  EXPECT_DOUBLE_EQ(cache.remainingMeadowFor(stored), 80.0);
  Garden unknown;
  unknown.id = 8;
  unknown.size = 60;
  EXPECT_DOUBLE_EQ(cache.remainingMeadowFor(unknown), 60.0);  // computed on the spot, no layers
}

}  // namespace
}  // namespace grv
