#include "app/1_presentation/garden/utils/sync_garden_with_groups.h"

#include <gtest/gtest.h>

#include "app/3_domain/repositories/garden_plant_group_repository.h"
#include "platform/backend/backend_test_support.h"

namespace grv {
namespace {

// A group store whose reads answer what the test set, or fail.
class GroupStoreForSync final : public GardenPlantGroupRepository {
 public:
  std::optional<std::vector<GardenPlant>> stored;  // none: the read fails
  bool groupsFail = false;
  std::vector<std::int64_t> groupReads;
  void getGroupsForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenPlantGroup>, DBFailure>> done) override {
    groupReads.push_back(gardenId);
    if (groupsFail) return done(std::unexpected(DBFailure::unexpected()));
    done(std::vector<GardenPlantGroup>(2));
  }
  void getGardenPlantsWithGroups(std::int64_t, Completion<Result<std::vector<GardenPlant>, DBFailure>> done) override {
    if (!stored) return done(std::unexpected(DBFailure::unexpected()));
    done(*stored);
  }
  void getPlantsInGroup(std::int64_t, Completion<Result<std::vector<GardenPlantWithOrder>, DBFailure>> done) override { done({}); }
  void addGroup(GardenPlantGroup g, Completion<Result<GardenPlantGroup, DBFailure>> done) override { done(g); }
  void removeGroup(std::int64_t, Completion<Result<void, DBFailure>> done) override { done({}); }
  void addPlantToGroup(std::int64_t, std::int64_t, std::int64_t, Completion<Result<void, DBFailure>> done) override { done({}); }
  void removePlantFromGroup(std::int64_t, std::int64_t, Completion<Result<void, DBFailure>> done) override { done({}); }
  void getNextLocalId(Completion<std::int64_t> done) override { done(-1); }
};

GardenPlant syncPlant(std::optional<std::int64_t> id, std::vector<std::int64_t> groups = {}) {
  GardenPlant gp;
  gp.id = id;
  gp.groupIds = std::move(groups);
  return gp;
}

std::vector<std::vector<std::int64_t>> syncedGroupIdsOf(const Garden& garden) {
  std::vector<std::vector<std::int64_t>> out;
  for (const auto& gp : garden.gardenPlants) out.push_back(gp.groupIds);
  return out;
}

TEST(SyncGardenWithGroups, ReplacesPlantsByTheirStoredCopiesInTheGardensOrder) {
  FakeScheduler time;
  auto store = std::make_shared<GroupStoreForSync>();
  Garden garden;
  garden.id = 3;
  garden.gardenPlants = {syncPlant(2), syncPlant(std::nullopt, {9}), syncPlant(1), syncPlant(4, {8})};
  store->stored = std::vector<GardenPlant>{syncPlant(1, {10}), syncPlant(2, {20, 21}), syncPlant(7, {70})};

  const Garden synced = grv::testing::runTask(syncGardenWithGroups(store, garden), &time);
  const std::vector<std::vector<std::int64_t>> expected = {{20, 21}, {9}, {10}, {8}};
  EXPECT_EQ(syncedGroupIdsOf(synced), expected);
  EXPECT_EQ(store->groupReads, std::vector<std::int64_t>{3});

  // A store that cannot be read keeps the garden's own plants; failing groups change nothing.
  store->stored.reset();
  store->groupsFail = true;
  const Garden unchanged = grv::testing::runTask(syncGardenWithGroups(store, garden), &time);
  EXPECT_EQ(unchanged.gardenPlants, garden.gardenPlants);
  EXPECT_EQ(syncedGroupIdsOf(unchanged), syncedGroupIdsOf(garden));
}

}  // namespace
}  // namespace grv
