// On the embedded backend: a plant added offline shows at once, survives a restart and gets its
// server id once the outbox has replayed its insert.
#include <QCoreApplication>

#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/4_infrastructure/repositories/garden_store_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::GardenStore;
using gardenstoretest::StoreOptions;

// Moves the store's clock in 1 ms steps, turning the loop, until the holder shows what `shown`
// accepts (at most 20 s); false when it never does.
bool waitForOfflineList(GardenStore& s, const std::shared_ptr<GardenBloc>& bloc,
                 const std::function<bool(const GardenListLoaded&)>& shown) {
  for (int step = 0; step < 20'000; ++step) {
    if (const auto* list = std::get_if<GardenListLoaded>(&bloc->state()); list && shown(*list)) return true;
    QCoreApplication::processEvents();
    s.time.advance(1ms);
  }
  return false;
}

std::shared_ptr<GardenBloc> offlineWatchingHolder(GardenStore& s) {
  GardenBlocServices services;
  services.locator = &s.locator;
  services.scheduler = &s.time;
  auto bloc = std::make_shared<GardenBloc>(s.repo, nullptr, nullptr, nullptr, services);
  bloc->add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  return bloc;
}

const GardenPlant* offlineOnlyPlant(const GardenListLoaded& list) {
  if (list.gardens.size() != 1 || list.gardens[0].gardenPlants.size() != 1) return nullptr;
  return &list.gardens[0].gardenPlants[0];
}

TEST(GardenBlocOffline, APlantAddedOfflineShowsAtOnceSurvivesARestartAndGetsItsServerIdAfterTheReplay) {
  GardenStore s(StoreOptions{.makeRepository = false});
  const auto gardenId = s.backendGarden()["id"].get<std::int64_t>();
  s.makeRepository();
  auto bloc = offlineWatchingHolder(s);
  ASSERT_TRUE(waitForOfflineList(s, bloc, [](const GardenListLoaded& l) { return l.gardens.size() == 1; }));

  s.goOffline();
  std::vector<GardenState> states;
  auto sub = bloc->stream().listen([&](const GardenState& st) { states.push_back(st); });
  bloc->add(AddGardenPlantEvent{s.newPlant(gardenId)});
  ASSERT_TRUE(waitForOfflineList(s, bloc, [](const GardenListLoaded& l) { return offlineOnlyPlant(l) != nullptr; }));
  ASSERT_FALSE(states.empty());
  const auto* added = std::get_if<GardenPlantAddedSuccessfully>(&states[0]);
  ASSERT_TRUE(added) << "first state: " << gardenStateName(states[0]);
  ASSERT_TRUE(added->gardenPlant.id);
  const std::int64_t temporaryId = *added->gardenPlant.id;
  EXPECT_LT(temporaryId, 0) << "a temporary id while the backend has not confirmed it";
  EXPECT_EQ(offlineOnlyPlant(std::get<GardenListLoaded>(bloc->state()))->id, temporaryId);
  sub.cancel();
  bloc->close();

  // A restart, still offline: the plant is shown from the device.
  s.makeRepository();
  bloc = offlineWatchingHolder(s);
  ASSERT_TRUE(waitForOfflineList(s, bloc, [&](const GardenListLoaded& l) {
    const auto* p = offlineOnlyPlant(l);
    return p && p->id == temporaryId;
  }));

  // Online again: the outbox sends the insert and the list shows the backend's id.
  s.goOnline();
  ASSERT_TRUE(waitForOfflineList(s, bloc, [](const GardenListLoaded& l) {
    const auto* p = offlineOnlyPlant(l);
    return p && p->id && *p->id > 0;
  }));
  const Json rows = s.backendRows("gardenPlants");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(offlineOnlyPlant(std::get<GardenListLoaded>(bloc->state()))->id, rows[0]["id"].get<std::int64_t>());
  EXPECT_TRUE(s.queued().empty());
  bloc->close();
}

}  // namespace
}  // namespace grv
