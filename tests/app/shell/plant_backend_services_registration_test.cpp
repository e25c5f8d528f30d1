#include <gtest/gtest.h>

#include "app/3_domain/repositories/content_translation_repository.h"
#include "app/3_domain/repositories/plant_identification_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/3_domain/repositories/plant_variety_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/content_translation_remote_data_source.h"
#include "app/4_infrastructure/datasources/plant_variety_remote_data_source.h"
#include "app/4_infrastructure/repositories/plant_identification_repository_impl.h"
#include "app/4_infrastructure/services/plant_assistant_services.h"
#include "app/core/app_preferences.h"
#include "app/core/grovanthel_binding.h"
#include "app/injection.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

// The app's registrations over the embedded backend with every declared table.
struct PlantServicesLocator : shelltest::RegisteredApp {
  PlantServicesLocator() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {}
  template <class T>
  T await(const std::function<void(std::function<void(T)>)>& start) {
    std::optional<T> value;
    start([&value](T v) { value.emplace(std::move(v)); });
    for (int turn = 0; turn < 2000 && !value; ++turn) shelltest::settle(time);
    if (!value) throw std::runtime_error("no answer");
    return std::move(*value);
  }
};

}  // namespace

TEST(PlantBackendServicesRegistration, RepositoriesAndServicesAreProcessSingletonsOnTheSharedClient) {
  PlantServicesLocator f;
  auto& l = f.locator;
  EXPECT_FALSE(l.isLazySingletonCreated<PlantVarietyRepository>());
  EXPECT_EQ(l.get<PlantVarietyRepository>(), l.get<PlantVarietyRepository>());
  EXPECT_EQ(l.get<ContentTranslationRepository>(), l.get<ContentTranslationRepository>());
  EXPECT_TRUE(l.isLazySingletonCreated<ContentTranslationRemoteDataSource>());
  EXPECT_TRUE(l.isLazySingletonCreated<PlantVarietyRemoteDataSource>());
  EXPECT_EQ(l.get<PlantIdentificationRepository>(), l.get<PlantIdentificationRepository>());
  EXPECT_TRUE(l.isLazySingletonCreated<SupabasePlantNETApi>());
  EXPECT_EQ(l.get<AiPlantSearchService>(), l.get<AiPlantSearchService>());
  EXPECT_EQ(l.get<PlantQuestionService>(), l.get<PlantQuestionService>());
  EXPECT_EQ(l.get<PlantAIRepository>(), l.get<PlantAIRepository>());
  EXPECT_TRUE(l.isLazySingletonCreated<PlantAIFetcher>());
}

TEST(PlantBackendServicesRegistration, TheRegisteredVarietyRepositoryReadsAndWritesTheBackend) {
  PlantServicesLocator f;
  shelltest::drive(f.time, f.backend->auth().signUp("ben@example.org", "secret-1"));
  CallContext system;
  system.service = true;
  QuerySpec plant;
  plant.table = "plants";
  plant.action = QuerySpec::Action::insert;
  plant.values = {{"id", 1}, {"name_latin", "Malus domestica"}, {"name_common", "Apple"}};
  f.backend->query(system, plant);

  auto repo = f.locator.get<PlantVarietyRepository>();
  PlantVariety topaz;
  topaz.plantId = 1;
  topaz.name = "Topaz (\"Topas\"), late";
  topaz.slug = "topaz";
  auto made = f.await<Result<PlantVariety, DBFailure>>([&](auto done) { repo->create(topaz, std::move(done)); });
  ASSERT_TRUE(made) << made.error().debugLabel();
  auto found = f.await<Result<std::vector<PlantVariety>, DBFailure>>(
      [&](auto done) { repo->search("z (\"topas\"), l", std::move(done)); });
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(found->front().id, made->id);
}
