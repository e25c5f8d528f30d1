#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/backend/plant_seed.h"
#include "app/3_domain/repositories/favorite_plants_repository.h"
#include "app/3_domain/usecases/get_plant_by_id.h"
#include "app/3_domain/usecases/get_plant_by_latin_name.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/plant_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"
#include "app/core/app_preferences.h"
#include "app/core/grovanthel_binding.h"
#include "app/injection.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/asset_root.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

// The plants on the backend.
std::int64_t countSeedPlants(EmbeddedBackend& b) {
  CallContext system;
  system.service = true;
  QuerySpec q;
  q.table = "plants";
  q.count = true;
  return b.query(system, q).count.value_or(0);
}

// The app's registrations over the embedded backend in memory with its tables and the shipped
// seed, as the program makes them without a backend address.
struct SeededCatalogueApp : shelltest::RegisteredApp {
  std::int64_t seedPlants = countSeedPlants(*backend);

  SeededCatalogueApp() : RegisteredApp(seedCatalogue) {}

  // The tables and the shipped seed, as the program readies the embedded backend.
  static void seedCatalogue(EmbeddedBackend& b) {
    declareEmbeddedBackendTables(b);
    auto seed = loadPlantSeed(b, *assetRoot() / "seed");
    if (!seed) throw std::runtime_error(seed.error());
    PlantMultisourceRepositoryImpl::resetRemoteDenied();
  }

  std::int64_t localPlants() {
    auto count = drive(time, locator.get<PlantRepositoryLocalImpl>()->getRowCount());
    return count ? *count : -1;
  }
};

}  // namespace

TEST(PlantCatalogueWiring, AGuestsFirstSyncFillsTheLocalCatalogueFromTheSeed) {
  SeededCatalogueApp app;
  ASSERT_GT(app.seedPlants, 30);
  EXPECT_TRUE(app.locator.isRegistered<PlantRepository>());
  EXPECT_TRUE(app.locator.isRegistered<PlantExtendedRepository>());
  EXPECT_TRUE(app.locator.isRegistered<FavoritePlantsRepository>());
  EXPECT_TRUE(app.locator.isRegistered<GetPlantById>());
  EXPECT_TRUE(app.locator.isRegistered<GetPlantByLatinName>());
  grv::testing::ProcessLogCapture log;
  Subscription syncs = startPlantCatalogueSync(app.locator);
  EXPECT_EQ(app.localPlants(), 0) << "nobody is signed in: no sync";

  (void)drive(app.time, app.backend->auth().signInAnonymously());
  // The sync runs on its own (the local database has its own thread): wait for its log line.
  QElapsedTimer waited;
  waited.start();
  while (log.matching(LogLevel::info, "🌿 Plant catalogue filled").empty() && waited.elapsed() < 10'000)
    shelltest::settle(app.time);

  EXPECT_EQ(app.localPlants(), app.seedPlants);
  const auto filled = log.matching(LogLevel::info, "🌿 Plant catalogue filled");
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled.front().message,
            "🌿 Plant catalogue filled: " + std::to_string(app.seedPlants) + " plants in \"en\"");
  // The repository the screens use answers from that copy, without a further pull.
  auto all = drive(app.time, std::static_pointer_cast<PlantMultisourceRepositoryImpl>(
                                 app.locator.get<PlantRepository>())->getAllTask());
  ASSERT_TRUE(all);
  EXPECT_EQ(static_cast<std::int64_t>(all->size()), app.seedPlants);
  EXPECT_EQ(log.matching(LogLevel::info, "🌿 Plant catalogue filled").size(), 1u);

  // The use cases read the same copy.
  std::optional<Result<Plant, DBFailure>> found;
  app.locator.get<GetPlantByLatinName>()->call("malus dom", [&found](Result<Plant, DBFailure> r) { found = std::move(r); });
  waited.restart();
  while (!found && waited.elapsed() < 5'000) shelltest::settle(app.time);
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->name_latin, "Malus domestica");
}
