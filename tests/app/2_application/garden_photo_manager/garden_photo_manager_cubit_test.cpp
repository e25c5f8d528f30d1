// The photo manager's state: filters by kind and place, the selection, bulk actions one photo at
// a time with their closing message, and a page closed while work is under way.
#include "app/2_application/garden_photo_manager/garden_photo_manager_cubit.h"

#include <gtest/gtest.h>

#include "app/3_domain/repositories/garden_photo_repository.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using Kind = GardenPhotoKindFilter;
using Place = GardenPhotoPlaceFilter;
using Action = GardenPhotoAction;

GardenPhotoItem managedPhoto(std::string id, bool device, bool cloud, GardenPhotoSource source = GardenPhotoSource::notePhoto,
                             NotePhotoKind kind = NotePhotoKind::photo, std::int64_t bytes = 100) {
  GardenPhotoItem item;
  item.id = std::move(id);
  item.source = source;
  item.kind = kind;
  if (device) {
    item.localPath = "/data/note_photos/" + item.id + ".jpg";
    item.localBytes = bytes;
  }
  if (cloud) {
    item.remotePath = "garden/" + item.id + ".jpg";
    item.cloudBytes = bytes;
  }
  return item;
}

// Answers from a list; each action changes the photo's places, or refuses the ids in `refuse`.
class ManagedPhotoRepository final : public GardenPhotoRepository {
 public:
  std::vector<GardenPhotoItem> photos;
  bool failList = false;
  std::set<std::string> refuse;
  std::vector<std::string> calls;
  std::optional<GardenPhotoScope> lastScope;
  bool hold = false;
  std::vector<std::function<void()>> held;

  void release() {
    auto answers = std::move(held);
    held.clear();
    for (auto& a : answers) a();
  }
  void listPhotos(GardenPhotoScope garden, Completion<Result<std::vector<GardenPhotoItem>, content::Failure>> done) override {
    lastScope = garden;
    calls.push_back("list");
    auto answer = [this, done] {
      if (failList) return done(std::unexpected(content::Failure::cache("disk unreadable")));
      done(photos);
    };
    if (hold) return held.push_back(answer);
    answer();
  }
  void storageUsage(GardenPhotoScope, Completion<GardenPhotoStorageUsage> done) override { done({}); }
  void saveToDevice(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) override {
    change("save", item, [](GardenPhotoItem i) { return i.copyWith({.localPath = "/data/saved/" + i.id}); }, std::move(done));
  }
  void uploadToCloud(GardenPhotoItem item, GardenPhotoScope, Completion<Result<GardenPhotoItem, content::Failure>> done) override {
    change("upload", item, [](GardenPhotoItem i) { return i.copyWith({.remotePath = "up/" + i.id}); }, std::move(done));
  }
  void deleteFromCloud(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) override {
    change("deleteCloud", item, [](GardenPhotoItem i) { return i.copyWith({.clearRemote = true}); }, std::move(done));
  }
  void deleteFromDevice(GardenPhotoItem item, Completion<Result<std::optional<GardenPhotoItem>, content::Failure>> done) override {
    calls.push_back("deleteDevice:" + item.id);
    auto answer = [this, item, done] {
      if (refuse.contains(item.id)) return done(std::unexpected(content::Failure::cache("locked")));
      if (!item.remotePath) return done(std::optional<GardenPhotoItem>());  // gone from everywhere
      done(std::optional<GardenPhotoItem>(item.copyWith({.clearLocal = true})));
    };
    if (hold) return held.push_back(answer);
    answer();
  }

 private:
  void change(const std::string& what, GardenPhotoItem item, std::function<GardenPhotoItem(GardenPhotoItem)> fn,
              Completion<Result<GardenPhotoItem, content::Failure>> done) {
    calls.push_back(what + ":" + item.id);
    auto answer = [this, item, fn, done] {
      if (refuse.contains(item.id)) return done(std::unexpected(content::Failure::server("refused")));
      done(fn(item));
    };
    if (hold) return held.push_back(answer);
    answer();
  }
};

struct PhotoManagerFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<ManagedPhotoRepository> photos = std::make_shared<ManagedPhotoRepository>();
  std::shared_ptr<GardenPhotoManagerCubit> manager;

  PhotoManagerFixture() {
    time.install();
    photos->photos = {
        managedPhoto("p-device", true, false),
        managedPhoto("p-cloud", false, true),
        managedPhoto("p-both", true, true),
        managedPhoto("shot", true, false, GardenPhotoSource::notePhoto, NotePhotoKind::screenshot, 40),
        managedPhoto("snap", false, true, GardenPhotoSource::snapshot, NotePhotoKind::screenshot),
        managedPhoto("drone-both", true, true, GardenPhotoSource::droneImage, NotePhotoKind::photo, 1000),
        managedPhoto("drone-device", true, false, GardenPhotoSource::droneImage),
    };
    Garden garden;
    garden.id = 12;
    garden.name = "Orchard";
    GardenPlant gp;
    gp.id = 5;
    garden.gardenPlants = {gp};
    manager = std::make_shared<GardenPhotoManagerCubit>(garden, photos);
  }
  void run(Task<void> task) { accounttest::finish(time, std::move(task)); }
  std::vector<std::string> visibleIds() const {
    std::vector<std::string> ids;
    for (const auto& item : manager->state().visible()) ids.push_back(item.id);
    return ids;
  }
  std::vector<std::string> itemIds() const {
    std::vector<std::string> ids;
    for (const auto& item : manager->state().items) ids.push_back(item.id);
    return ids;
  }
};

TEST_F(PhotoManagerFixture, LoadsTheGardensPhotosAndFiltersThemByKindAndPlace) {
  EXPECT_TRUE(manager->state().loading);
  run(manager->load());
  EXPECT_FALSE(manager->state().loading);
  ASSERT_TRUE(photos->lastScope);
  EXPECT_EQ(photos->lastScope->gardenId, 12);
  EXPECT_EQ(photos->lastScope->gardenPlantIds, std::vector<std::int64_t>{5});
  EXPECT_EQ(manager->state().deviceBytes(), 100 + 100 + 40 + 1000 + 100);

  struct Case {
    Kind kind;
    Place place;
    std::vector<std::string> visible;
  };
  const std::vector<Case> cases = {
      {Kind::all, Place::all, {"p-device", "p-cloud", "p-both", "shot", "snap", "drone-both", "drone-device"}},
      {Kind::photos, Place::all, {"p-device", "p-cloud", "p-both"}},
      {Kind::screenshots, Place::all, {"shot", "snap"}},
      {Kind::drone, Place::both, {"drone-both"}},
      {Kind::all, Place::deviceOnly, {"p-device", "shot", "drone-device"}},
      {Kind::all, Place::cloudOnly, {"p-cloud", "snap"}},
      {Kind::photos, Place::both, {"p-both"}},
  };
  for (const auto& c : cases) {
    manager->setKindFilter(c.kind);
    manager->setPlaceFilter(c.place);
    EXPECT_EQ(visibleIds(), c.visible) << static_cast<int>(c.kind) << "/" << static_cast<int>(c.place);
  }
  EXPECT_EQ(manager->state().countWhere([](const GardenPhotoItem& i) { return gardenPhotoKindMatches(Kind::drone, i); }), 2u);
}

TEST_F(PhotoManagerFixture, SelectionFollowsTheVisiblePhotosAndAReloadKeepsOnlyListedIds) {
  run(manager->load());
  manager->setKindFilter(Kind::screenshots);
  manager->selectAllVisible();
  EXPECT_EQ(manager->state().selected, (std::set<std::string>{"shot", "snap"}));
  manager->toggleSelected("p-both");
  manager->toggleSelected("shot");
  EXPECT_EQ(manager->state().selected, (std::set<std::string>{"p-both", "snap"}));
  EXPECT_TRUE(manager->state().selecting());
  ASSERT_EQ(manager->state().selectedItems().size(), 2u);
  EXPECT_EQ(manager->state().selectedItems()[0].id, "p-both") << "in item order";

  std::erase_if(photos->photos, [](const GardenPhotoItem& i) { return i.id == "snap"; });
  run(manager->load());
  EXPECT_EQ(manager->state().selected, std::set<std::string>{"p-both"});
  manager->clearSelection();
  EXPECT_FALSE(manager->state().selecting());
}

TEST_F(PhotoManagerFixture, AFailedLoadShowsAnEmptyListAndAnErrorUntilShown) {
  photos->failList = true;
  run(manager->load());
  EXPECT_TRUE(manager->state().items.empty());
  EXPECT_EQ(manager->state().messageKey, "tPHOTOS_LOAD_FAILED");
  EXPECT_TRUE(manager->state().messageIsError);
  manager->messageShown();
  EXPECT_EQ(manager->state().messageKey, std::nullopt);
  EXPECT_FALSE(manager->state().messageIsError);
}

TEST_F(PhotoManagerFixture, AnActionRunsOnlyOnThePhotosItFitsAndCountsThem) {
  run(manager->load());
  const auto& items = manager->state().items;
  std::vector<GardenPhotoItem> selection = {items[1], items[0], items[3]};  // cloud-only, two device-only
  for (const auto& item : selection) manager->toggleSelected(item.id);
  run(manager->run(Action::uploadToCloud, manager->state().selectedItems()));
  EXPECT_EQ(photos->calls, (std::vector<std::string>{"list", "upload:p-device", "upload:shot"}));
  EXPECT_EQ(manager->state().messageKey, "tPHOTOS_ACTION_DONE_UPLOADTOCLOUD");
  EXPECT_EQ(manager->state().messageArgs, std::vector<std::string>{"2"});
  EXPECT_FALSE(manager->state().messageIsError);
  EXPECT_EQ(manager->state().selected, std::set<std::string>{"p-cloud"}) << "done photos leave the selection";
  EXPECT_TRUE(manager->state().items[0].remotePath);
  EXPECT_TRUE(manager->state().busy.empty());

  photos->calls.clear();
  run(manager->run(Action::saveToDevice, {manager->state().items[2]}));
  EXPECT_TRUE(photos->calls.empty()) << "a photo on the device already is skipped silently";
}

TEST_F(PhotoManagerFixture, DeletingTheOnlyCopyDropsThePhotoAndFailuresAreCountedApart) {
  run(manager->load());
  photos->refuse = {"drone-both"};
  const auto items = manager->state().items;
  run(manager->run(Action::deleteFromDevice, {items[0], items[2], items[5]}));
  EXPECT_EQ(itemIds(), (std::vector<std::string>{"p-cloud", "p-both", "shot", "snap", "drone-both", "drone-device"}))
      << "the device-only photo is gone";
  EXPECT_FALSE(manager->state().items[1].localPath) << "the other keeps its cloud copy";
  EXPECT_TRUE(manager->state().items[4].localPath) << "a refused photo stays as it was";
  EXPECT_EQ(manager->state().messageKey, "tPHOTOS_ACTION_PARTIAL");
  EXPECT_EQ(manager->state().messageArgs, (std::vector<std::string>{"2", "1"}));
  EXPECT_TRUE(manager->state().messageIsError);
}

TEST_F(PhotoManagerFixture, ClosingThePageStopsAfterThePhotoInProgressAndPublishesNothing) {
  run(manager->load());
  int emitted = 0;
  auto sub = manager->stream().listen([&](const GardenPhotoManagerState&) { ++emitted; });
  photos->hold = true;
  Task<void> running = manager->run(Action::deleteFromCloud, manager->state().items);
  ASSERT_EQ(manager->state().busy, std::set<std::string>{"p-cloud"});
  const int before = emitted;
  manager->close();
  photos->release();
  run(std::move(running));
  EXPECT_EQ(photos->calls.back(), "deleteCloud:p-cloud") << "no further photo is started";
  EXPECT_EQ(emitted, before);
  EXPECT_EQ(manager->state().messageKey, std::nullopt);

  auto second = std::make_shared<GardenPhotoManagerCubit>(Garden{}, photos);
  Task<void> loading = second->load();
  second->close();
  photos->release();
  run(std::move(loading));
  EXPECT_TRUE(second->state().loading) << "a load answered after close publishes nothing";
}

TEST(GardenPhotoActions, ApplyByWhereThePhotoIs) {
  const auto device = managedPhoto("d", true, false);
  const auto cloud = managedPhoto("c", false, true);
  const auto both = managedPhoto("b", true, true);
  struct Case {
    Action action;
    bool onDevice, onCloud, onBoth;
  };
  for (const Case& c : {Case{Action::saveToDevice, false, true, false}, Case{Action::uploadToCloud, true, false, false},
                        Case{Action::deleteFromCloud, false, true, true}, Case{Action::deleteFromDevice, true, false, true}}) {
    SCOPED_TRACE(gardenPhotoActionName(c.action));
    EXPECT_EQ(GardenPhotoManagerCubit::canRun(c.action, device), c.onDevice);
    EXPECT_EQ(GardenPhotoManagerCubit::canRun(c.action, cloud), c.onCloud);
    EXPECT_EQ(GardenPhotoManagerCubit::canRun(c.action, both), c.onBoth);
  }
}

}  // namespace
}  // namespace grv
