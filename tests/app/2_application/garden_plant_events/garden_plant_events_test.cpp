// The plant event and plant group holders: loads, changes, failures kept or cleared, the event
// cache, and holders closed while the repository is still answering.
#include <gtest/gtest.h>

#include "app/2_application/garden_plant_events/garden_plant_event_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"
#include "app/3_domain/repositories/garden_plant_event_repository.h"
#include "app/3_domain/repositories/garden_plant_group_repository.h"
#include "app/3_domain/services/garden_plant_event_cache.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

GardenPlantEvent plantEvent(std::int64_t id, std::int64_t plant, std::string type, int day = 1) {
  return GardenPlantEvent{id, plant, std::move(type), DateTime::utc(2026, 5, day), std::nullopt};
}

// Answers from a list of events; refuses the operations named in `refuse`; can hold answers.
class ScriptedPlantEvents final : public GardenPlantEventRepository {
 public:
  std::vector<GardenPlantEvent> rows;
  std::set<std::string> refuse;
  std::vector<std::string> calls;
  bool hold = false;
  std::vector<std::function<void()>> held;
  std::int64_t nextId = 100;

  void release() {
    auto answers = std::move(held);
    held.clear();
    for (auto& a : answers) a();
  }
  void getEventsForPlant(std::int64_t plant, int limit, int offset, bool sync,
                         Completion<Result<std::vector<GardenPlantEvent>, DBFailure>> done) override {
    calls.push_back("get:" + std::to_string(plant) + ":" + std::to_string(limit) + ":" + std::to_string(offset) +
                    (sync ? ":sync" : ""));
    answer("get", [this] { return rows; }, std::move(done));
  }
  void addEvent(GardenPlantEvent event, Completion<Result<GardenPlantEvent, DBFailure>> done) override {
    answer("add", [this, event] {
      GardenPlantEvent stored = event;
      stored.id = nextId++;
      return stored;
    }, std::move(done));
  }
  void getNextLocalId(Completion<std::int64_t> done) override { done(-1); }
  void removeEvent(std::int64_t, Completion<Result<void, DBFailure>> done) override {
    if (refuse.contains("remove")) return done(std::unexpected(DBFailure::unexpected()));
    done({});
  }
  void updateEventDate(std::int64_t id, DateTime date, Completion<Result<GardenPlantEvent, DBFailure>> done) override {
    answer("date", [id, date] {
      GardenPlantEvent e = plantEvent(id, 9, "water");
      e.eventDate = date;
      return e;
    }, std::move(done));
  }
  void updateEventNote(std::int64_t id, std::optional<std::string> note, Completion<Result<GardenPlantEvent, DBFailure>> done) override {
    answer("note", [id, note] {
      GardenPlantEvent e = plantEvent(id, 9, "water");
      e.note = note;
      return e;
    }, std::move(done));
  }

 private:
  template <class T, class Make>
  void answer(const std::string& op, Make value, Completion<Result<T, DBFailure>> done) {
    auto reply = [this, op, value, done] {
      if (refuse.contains(op)) return done(std::unexpected(DBFailure::unexpected()));
      done(value());
    };
    if (hold) return held.push_back(reply);
    reply();
  }
};

class ScriptedPlantGroups final : public GardenPlantGroupRepository {
 public:
  std::vector<GardenPlantGroup> rows;
  std::set<std::string> refuse;
  std::vector<std::string> calls;
  bool hold = false;
  std::vector<std::function<void()>> held;

  void release() {
    auto answers = std::move(held);
    held.clear();
    for (auto& a : answers) a();
  }
  void getGroupsForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenPlantGroup>, DBFailure>> done) override {
    calls.push_back("get:" + std::to_string(gardenId));
    auto reply = [this, done] {
      if (refuse.contains("get")) return done(std::unexpected(DBFailure::unexpected()));
      done(rows);
    };
    if (hold) return held.push_back(reply);
    reply();
  }
  void getGardenPlantsWithGroups(std::int64_t, Completion<Result<std::vector<GardenPlant>, DBFailure>> done) override {
    done(std::vector<GardenPlant>{});
  }
  void getPlantsInGroup(std::int64_t, Completion<Result<std::vector<GardenPlantWithOrder>, DBFailure>> done) override {
    done(std::vector<GardenPlantWithOrder>{});
  }
  void addGroup(GardenPlantGroup group, Completion<Result<GardenPlantGroup, DBFailure>> done) override {
    if (refuse.contains("add")) return done(std::unexpected(DBFailure::unexpected()));
    done(group.copyWith(50));
  }
  void removeGroup(std::int64_t id, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("remove:" + std::to_string(id));
    write("remove", std::move(done));
  }
  void addPlantToGroup(std::int64_t plant, std::int64_t group, std::int64_t order, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("addPlant:" + std::to_string(plant) + ":" + std::to_string(group) + ":" + std::to_string(order));
    write("addPlant", std::move(done));
  }
  void removePlantFromGroup(std::int64_t plant, std::int64_t group, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("removePlant:" + std::to_string(plant) + ":" + std::to_string(group));
    write("removePlant", std::move(done));
  }
  void getNextLocalId(Completion<std::int64_t> done) override { done(-1); }

 private:
  void write(const std::string& op, Completion<Result<void, DBFailure>> done) {
    if (refuse.contains(op)) return done(std::unexpected(DBFailure::unexpected()));
    done({});
  }
};

GardenPlantGroup plantGroup(std::int64_t id, std::string name) {
  GardenPlantGroup g;
  g.id = id;
  g.name = std::move(name);
  g.gardenid = 3;
  return g;
}

struct PlantEventFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<ScriptedPlantEvents> repository = std::make_shared<ScriptedPlantEvents>();
  std::shared_ptr<GardenPlantEventCubit> events = std::make_shared<GardenPlantEventCubit>(repository);

  PlantEventFixture() { time.install(); }
  void run(Task<void> task) { accounttest::finish(time, std::move(task)); }
  std::vector<std::int64_t> ids() const {
    std::vector<std::int64_t> out;
    for (const auto& e : events->state().events) out.push_back(e.id);
    return out;
  }
};

TEST_F(PlantEventFixture, ALoadShowsEachEventOnceAndFillsTheCache) {
  GardenPlantEvent later = plantEvent(2, 9, "harvest", 20);
  later.note = "the later copy";
  repository->rows = {plantEvent(1, 9, "water"), plantEvent(2, 9, "prune"), plantEvent(3, 9, "mulch"), later};
  run(events->loadEvents(9));
  EXPECT_EQ(repository->calls, std::vector<std::string>{"get:9:20:0:sync"});
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(events->state().events[1], later) << "in the first place, with the last copy's data";
  EXPECT_FALSE(events->state().isLoading);
  EXPECT_FALSE(events->state().hasMore);
  EXPECT_EQ(GardenPlantEventCache::instance().events(9), events->state().events);

  // A whole page of 20 distinct events means there may be more; 20 rows with a duplicate do not.
  for (int duplicate : {0, 1}) {
    repository->rows.clear();
    for (int i = 1; i <= 20; ++i) repository->rows.push_back(plantEvent(duplicate && i == 20 ? 1 : i, 9, "water"));
    run(events->loadEvents(9));
    EXPECT_EQ(events->state().hasMore, duplicate == 0);
  }
}

TEST_F(PlantEventFixture, ChangesKeepTheOrderAndTheCacheAndAFailureStaysRecorded) {
  repository->rows = {plantEvent(1, 9, "water"), plantEvent(2, 9, "prune")};
  run(events->loadEvents(9));
  run(events->addEvent(plantEvent(-1, 9, "sow")));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2, 100}));
  run(events->updateEventNote(1, "deep"));
  EXPECT_EQ(events->state().events[0].note, "deep");
  run(events->removeEvent(2));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 100}));
  EXPECT_EQ(GardenPlantEventCache::instance().events(9), events->state().events);

  accounttest::LogCapture log;
  repository->refuse = {"add"};
  const auto before = events->state().events;
  run(events->addEvent(plantEvent(-2, 9, "sow")));
  EXPECT_EQ(events->state().events, before) << "a failure never changes the list";
  ASSERT_TRUE(events->state().failure);
  EXPECT_TRUE(log.contains("❌ Failed to add event"));

  repository->refuse.clear();
  run(events->updateEventDate(100, DateTime::utc(2026, 6, 1)));
  EXPECT_EQ(events->state().events[1].eventDate, DateTime::utc(2026, 6, 1));
  EXPECT_TRUE(events->state().failure) << "the earlier failure stays in the event state";

  repository->refuse = {"remove", "get"};
  run(events->removeEvent(1));
  EXPECT_TRUE(log.contains("❌ Failed to remove event"));
  run(events->loadEvents(9));
  EXPECT_TRUE(log.contains("❌ Failed to load events"));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 100}));
  EXPECT_FALSE(events->state().isLoading);
}

TEST_F(PlantEventFixture, AHolderClosedMidLoadPublishesNothing) {
  repository->rows = {plantEvent(1, 41, "water")};
  repository->hold = true;
  Task<void> loading = events->loadEvents(41);
  Task<void> adding = events->addEvent(plantEvent(-1, 41, "sow"));
  EXPECT_TRUE(events->state().isLoading);
  int emitted = 0;
  auto sub = events->stream().listen([&](const GardenPlantEventState&) { ++emitted; });
  events->close();
  repository->release();
  run(std::move(loading));
  run(std::move(adding));
  EXPECT_EQ(emitted, 0);
  EXPECT_TRUE(events->state().events.empty());
  EXPECT_EQ(GardenPlantEventCache::instance().events(41), std::nullopt) << "nothing cached after close";
}

struct PlantGroupFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<ScriptedPlantGroups> repository = std::make_shared<ScriptedPlantGroups>();
  std::shared_ptr<GardenPlantGroupCubit> groups = std::make_shared<GardenPlantGroupCubit>(repository);

  PlantGroupFixture() { time.install(); }
  void run(Task<void> task) { accounttest::finish(time, std::move(task)); }
};

TEST_F(PlantGroupFixture, LoadsAddsAndRemovesGroupsAndAnyLaterSuccessClearsAFailure) {
  repository->rows = {plantGroup(1, "Row A"), plantGroup(2, "Guild")};
  run(groups->loadGroups(3));
  EXPECT_EQ(groups->state().groups, repository->rows);
  EXPECT_FALSE(groups->state().isLoading);

  accounttest::LogCapture log;
  repository->refuse = {"add"};
  run(groups->addGroup(plantGroup(-1, "Herbs")));
  ASSERT_TRUE(groups->state().failure);
  EXPECT_TRUE(log.contains("❌ Failed to add group"));
  EXPECT_EQ(groups->state().groups.size(), 2u);

  repository->refuse.clear();
  run(groups->addGroup(plantGroup(-1, "Herbs")));
  EXPECT_FALSE(groups->state().failure) << "a later success clears it";
  EXPECT_EQ(groups->state().groups.back(), plantGroup(50, "Herbs"));

  repository->refuse = {"remove"};
  run(groups->removeGroup(1));
  EXPECT_TRUE(groups->state().failure);
  repository->refuse.clear();
  run(groups->removeGroup(77));
  EXPECT_FALSE(groups->state().failure) << "removing a group that is not listed still clears the failure";
  EXPECT_EQ(groups->state().groups.size(), 3u);
  run(groups->removeGroup(1));
  EXPECT_EQ(groups->state().groups.front().id, 2);

  repository->refuse = {"get"};
  run(groups->loadGroups(3));
  EXPECT_TRUE(log.contains("❌ Failed to load groups"));
  EXPECT_EQ(groups->state().groups.size(), 2u) << "the old groups stay";
  EXPECT_FALSE(groups->state().isLoading);
}

TEST_F(PlantGroupFixture, PlantMembershipChangesNoStateAndAFailureIsReported) {
  repository->rows = {plantGroup(1, "Row A")};
  run(groups->loadGroups(3));
  int emitted = 0;
  auto sub = groups->stream().listen([&](const GardenPlantGroupState&) { ++emitted; });
  run(groups->addPlantToGroup(11, 1, 4));
  run(groups->removePlantFromGroup(11, 1));
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ(repository->calls.back(), "removePlant:11:1");

  accounttest::LogCapture log;
  repository->refuse = {"addPlant", "removePlant"};
  run(groups->addPlantToGroup(12, 1, 0));
  EXPECT_TRUE(log.contains("❌ Failed to add plant to group"));
  EXPECT_TRUE(groups->state().failure);
  run(groups->removePlantFromGroup(12, 1));
  EXPECT_TRUE(log.contains("❌ Failed to remove plant from group"));
  EXPECT_EQ(groups->state().groups, repository->rows);
}

TEST_F(PlantGroupFixture, AHolderClosedMidLoadPublishesNothing) {
  repository->rows = {plantGroup(1, "Row A")};
  repository->hold = true;
  Task<void> loading = groups->loadGroups(3);
  groups->close();
  repository->release();
  run(std::move(loading));
  EXPECT_TRUE(groups->state().groups.empty());
  EXPECT_TRUE(groups->state().isLoading) << "the state stays as it was at close";
}

}  // namespace
}  // namespace grv
