#include <gtest/gtest.h>

#include "app/2_application/garden/resolve_real_garden.h"
#include "app/4_infrastructure/repositories/garden_store_support.h"

using namespace grv;
using namespace grv::gardenstoretest;

TEST(ResolveRealGarden, GivesTheStoredGardenInPlaceOfItsSimulatedFuture) {
  GardenStore s(StoreOptions{.online = false});
  s.storeLocalGarden(3);
  Garden simulated;
  simulated.id = 3;
  simulated.name = "In ten years";
  simulated.isSimulated = true;

  auto stored = s.run(resolveRealGarden(simulated, &s.locator));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Bed 3");
  EXPECT_FALSE(stored->isSimulated);

  Garden ordinary = simulated;
  ordinary.isSimulated = false;
  EXPECT_EQ(s.run(resolveRealGarden(ordinary, &s.locator))->name, "In ten years");

  simulated.id = 4;  // not on the device
  EXPECT_FALSE(s.run(resolveRealGarden(simulated, &s.locator)));
  simulated.id.reset();
  EXPECT_FALSE(s.run(resolveRealGarden(simulated, &s.locator)));
}
