#include <gtest/gtest.h>

#include "app/2_application/garden_detail/garden_detail_layers.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

TEST(GardenDetailLayers, StoredLayersAreRefreshedFromTheBackendAndStayWhenItCannotBeReached) {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  declareEmbeddedBackendTables(*backend);
  ::grv::testing::run(backend->auth().signUp("alice@example.org", "secret-1"));
  const auto gardenId =
      ::grv::testing::run(backend->from("gardens").insert({{"name", "Home"}}).select().single())["id"].get<std::int64_t>();
  Json row = {{"garden_id", gardenId}, {"type", "structures"}, {"title", "House"}};
  ::grv::testing::run(backend->from("garden_layers").insert(row).select().single());
  auto database = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  auto layers = makeStoredGardenDetailLayers(database, backend);

  EXPECT_TRUE(::grv::testing::run(layers->readLocal(gardenId)).empty());
  ::grv::testing::run(layers->refresh(gardenId));
  auto read = ::grv::testing::run(layers->readLocal(gardenId));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->type, "structures");

  backend->setUnreachable(true);
  EXPECT_ANY_THROW(::grv::testing::run(layers->refresh(gardenId)));
  EXPECT_EQ(::grv::testing::run(layers->readLocal(gardenId)).size(), 1u) << "offline, the stored layers stay";
}

}  // namespace
}  // namespace grv
