#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/2_application/bed_planner/bed_planner_cubit.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/injection.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/embedded_backend.h"
#include "platform/json/json.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

// The app's registrations over the embedded backend, signed in and online, with one garden that
// has a 10 m × 2.4 m bed of two strips.
struct BedPlannerServicesLocator : shelltest::RegisteredApp {
  std::int64_t garden = 0;
  std::int64_t bed = 0;

  BedPlannerServicesLocator() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {
    drive(time, backend->auth().signUp("beds@example.org", "secret-1"));
    EXPECT_TRUE(drive(time, locator.get<ConnectivityService>()->probe()));
    garden = drive(time, backend->from("gardens").insert(Json{{"name", "Kitchen garden"}}).select().single())["id"]
                 .get<std::int64_t>();
    const double dLat = 2.4 / 110540.0;
    const double dLng = 10.0 / (std::cos(50.0 * std::numbers::pi / 180.0) * 111320.0);
    Json ring = Json::array({Json::array({8.0, 50.0}), Json::array({8.0 + dLng, 50.0}),
                             Json::array({8.0 + dLng, 50.0 + dLat}), Json::array({8.0, 50.0 + dLat}),
                             Json::array({8.0, 50.0})});
    Json geometry = {{"type", "Polygon"}, {"coordinates", Json::array({ring})}};
    BedConfig config;
    config.stripWidthM = 1.2;
    config.pathWidthM = 0.0;
    Json row = {{"garden_id", garden}, {"type", "spaces"}, {"title", "Roots"}, {"geodata", toJsonText(geometry)},
                {"bed_config", config.toJson()}};
    bed = drive(time, backend->from("garden_layers").insert(std::move(row)).select().single())["id"].get<std::int64_t>();
    for (int turn = 0; turn < 20; ++turn) shelltest::settle(time);
  }

  std::shared_ptr<BedPlannerCubit> planner() {
    BedPlannerCubit::Target target;
    target.gardenId = garden;
    return locator.getWithParam<BedPlannerCubit>(target);
  }
};

}  // namespace

TEST(BedPlannerRegistration, EachScreenGetsItsOwnPlannerOverTheRegisteredStore) {
  BedPlannerServicesLocator f;
  auto first = f.planner();
  auto second = f.planner();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->gardenId(), f.garden);

  drive(f.time, first->load());
  ASSERT_EQ(first->state().beds.size(), 1u);
  EXPECT_FALSE(first->state().refreshing);
  ASSERT_TRUE(first->state().layout(f.bed));
  EXPECT_EQ(first->state().layout(f.bed)->strips.size(), 2u);

  BedPlanting planting;
  planting.id = "0b6a3f3e-6a0c-4f4e-9a55-3f7a3c7e2d11";
  planting.gardenId = f.garden;
  planting.layerId = f.bed;
  planting.seasonYear = 2024;
  planting.stripNo = 2;
  planting.plantName = "Carrot";
  drive(f.time, first->savePlanting(planting));
  first->close();

  drive(f.time, second->load());
  ASSERT_EQ(second->state().plantings->size(), 1u);
  EXPECT_EQ(second->state().plantings->front().stripNo, 2);
  EXPECT_EQ(second->nameOf(second->state().plantings->front()), "Carrot");
}
