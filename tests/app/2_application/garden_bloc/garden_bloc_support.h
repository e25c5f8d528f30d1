#pragma once
// Fakes for the garden state holder's tests: a garden repository whose watch and first sync the
// test drives, the plant filter, notes with tasks, reminders that record their cancelling, the
// contest memory, a user state, and a fixture that builds the holder on a fake clock.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "platform/di/service_locator.h"
#include "tests/app/account_test_support.h"

namespace grv::gardenbloctest {

// ---- the garden repository ----
class FakeGardens final : public GardenRepository {
 public:
  bool holdManualSyncs = false;
  std::vector<Completion<std::exception_ptr>> manualSyncs;
  struct Watcher {
    GardenAccessScope scope;
    std::optional<std::int64_t> gardenId;
    std::weak_ptr<int> token;
    std::function<void(const std::vector<Garden>&)> onList;
  };
  std::vector<Watcher> watchers;
  std::vector<std::function<void()>> syncWaiters;
  std::vector<std::string> calls;  // "addGardenPlant:<garden>", "removeGardenPlant:<id>", ...
  std::map<std::string, DBFailure> failNext;  // operation name → failure of its next call
  std::int64_t nextTemporaryId = -1;
  std::map<std::int64_t, Garden> local, remote;

  // Hands the list to every live watch.
  void push(const std::vector<Garden>& list) {
    auto live = watchers;
    for (auto& w : live)
      if (!w.token.expired()) w.onList(list);
  }
  int liveWatches() const {
    int n = 0;
    for (const auto& w : watchers) n += w.token.expired() ? 0 : 1;
    return n;
  }
  void finishFirstSync() {
    auto waiters = std::move(syncWaiters);
    for (auto& f : waiters) f();
  }

  void getGarden(std::int64_t id, Completion<Result<Garden, DBFailure>> done) override { getGardenLocal(id, std::move(done)); }
  void getGardenLocal(std::int64_t id, Completion<Result<Garden, DBFailure>> done) override {
    if (auto it = local.find(id); it != local.end()) return done(it->second);
    done(fail(DBFailure::notFound("Garden not found locally: " + std::to_string(id))));
  }
  void getGardenRemote(std::int64_t id, Completion<Result<Garden, DBFailure>> done) override {
    if (auto it = remote.find(id); it != remote.end()) return done(it->second);
    done(fail(DBFailure::notFound()));
  }
  void getGardenCount(std::string, Completion<std::int64_t> done) override { done(0); }
  void getGardenPlantCount(std::int64_t, Completion<Result<std::int64_t, DBFailure>> done) override { done(0); }
  void fetchGardenRoadmap(std::int64_t, Completion<Json> done) override { done(Json::object()); }
  NoticeSubscription watchAllGardens(GardenAccessScope scope, std::optional<std::int64_t> id,
                                     std::function<void(const std::vector<Garden>&)> onList) override {
    auto token = std::make_shared<int>(0);
    watchers.push_back({scope, id, token, std::move(onList)});
    return token;
  }
  void whenInitialSyncDone(std::function<void()> done) override { syncWaiters.push_back(std::move(done)); }
  // Ends at once unless holdManualSyncs: then the test ends each one from manualSyncs.
  void triggerManualSync(Completion<std::exception_ptr> done) override {
    if (!holdManualSyncs) return done(nullptr);
    manualSyncs.push_back(std::move(done));
  }
  void createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override {
    if (auto f = failed("createGarden")) return done(fail(*f));
    garden.id = 500;
    done(garden);
  }
  void updateGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override {
    calls.push_back("updateGarden:" + std::to_string(garden.id.value_or(0)));
    if (auto f = failed("updateGarden")) return done(fail(*f));
    done(garden);
  }
  void removeGarden(std::int64_t id, bool, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("removeGarden:" + std::to_string(id));
    if (auto f = failed("removeGarden")) return done(fail(*f));
    done({});
  }
  void updateGardenUnlockedAwards(std::int64_t id, std::vector<std::string> awards,
                                  Completion<Result<void, DBFailure>> done) override {
    calls.push_back("updateGardenUnlockedAwards:" + std::to_string(id) + ":" + std::to_string(awards.size()));
    done({});
  }
  void updateGardenRoadmap(std::int64_t, Json, Completion<Result<void, DBFailure>> done) override { done({}); }
  void addGardenPlant(GardenPlant gp, Completion<Result<GardenPlant, DBFailure>> done) override {
    calls.push_back("addGardenPlant:" + std::to_string(gp.gardenId));
    if (auto f = failed("addGardenPlant")) return done(fail(*f));
    if (!gp.id) gp.id = nextTemporaryId--;
    lastAdded = gp;
    done(gp);
  }
  void editGardenPlant(GardenPlant gp, bool, Completion<Result<GardenPlant, DBFailure>> done) override {
    calls.push_back("editGardenPlant:" + std::to_string(gp.id.value_or(0)));
    if (auto f = failed("editGardenPlant")) return done(fail(*f));
    lastEdited = gp;
    done(gp);
  }
  void removeGardenPlant(std::int64_t id, bool, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("removeGardenPlant:" + std::to_string(id));
    if (auto f = failed("removeGardenPlant")) return done(fail(*f));
    done({});
  }
  void removeGardenPlants(std::vector<std::int64_t> ids, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("removeGardenPlants:" + std::to_string(ids.size()));
    if (auto f = failed("removeGardenPlants")) return done(fail(*f));
    done({});
  }
  void readGardenPlantLocal(std::int64_t, Completion<std::optional<GardenPlant>> done) override { done(std::nullopt); }

  std::optional<GardenPlant> lastAdded, lastEdited;

 private:
  std::optional<DBFailure> failed(const std::string& op) {
    auto it = failNext.find(op);
    if (it == failNext.end()) return std::nullopt;
    DBFailure f = it->second;
    failNext.erase(it);
    return f;
  }
};

// ---- the plant filter ----
class FilterPlants final : public PlantRepository {
 public:
  std::vector<std::int64_t> matchingIds;
  void getOneByID(std::int64_t, Completion<Result<Plant, DBFailure>> done) override { done(fail(DBFailure::plantNotFound())); }
  void getAllByIDs(std::vector<std::int64_t>, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    done(std::vector<Plant>{});
  }
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(std::vector<Plant>{}); }
  void getFiltered(SearchFilterPlants, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    std::vector<Plant> found;
    for (auto id : matchingIds) {
      Plant p;
      p.id = id;
      found.push_back(p);
    }
    done(found);
  }
  void getByName(std::string, Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(std::vector<Plant>{}); }
  void getBySlug(std::string, Completion<Result<Plant, DBFailure>> done) override { done(fail(DBFailure::plantNotFound())); }
  void getLatinName(std::string, Completion<Result<Plant, DBFailure>> done) override { done(fail(DBFailure::plantNotFound())); }
  void getManyByIdsOffline(std::vector<std::int64_t>, Completion<std::map<std::int64_t, Plant>> done) override { done({}); }
  void upsert(Plant p, DateTime, Completion<Result<Plant, DBFailure>> done) override { done(p); }
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override { done({}); }
  void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) override { done(std::nullopt); }
};

// ---- notes with tasks, and their reminders ----
class TaskNotes final : public NoteRepository {
 public:
  std::map<std::string, std::vector<std::string>> tasksByGardenPlant, tasksByGarden;  // id text → task ids
  std::vector<std::string>* log = nullptr;
  void getNotes(NotesFilter filter, Completion<Result<std::vector<Note>, content::Failure>> done) override {
    std::vector<Note> notes;
    const auto& source = filter.gardenPlantId ? tasksByGardenPlant : tasksByGarden;
    const std::string key = filter.gardenPlantId.value_or(filter.gardenId.value_or(""));
    if (auto it = source.find(key); it != source.end()) {
      for (const auto& taskId : it->second) {
        Note n;
        NoteTask t;
        t.id = taskId;
        n.task = t;
        notes.push_back(n);
      }
      notes.push_back(Note{});  // a note without task
    }
    done(notes);
  }
  void addNote(Note n, bool, Completion<Result<Note, content::Failure>> done) override { done(n); }
  void updateNote(Note, bool, Completion<Result<void, content::Failure>> done) override { done({}); }
  void deleteNote(std::string, bool, Completion<Result<void, content::Failure>> done) override { done({}); }
  void addNotePhoto(NotePhotoUpload, bool, Completion<Result<void, content::Failure>> done) override {
    done(fail(content::Failure::server("no photos here")));
  }
  void getCachedNotes(NotesFilter f, Completion<Result<std::vector<Note>, content::Failure>> done) override {
    getNotes(std::move(f), std::move(done));
  }
  void updateNoteTask(NoteTask t, Completion<Result<NoteTask, content::Failure>> done) override { done(t); }
  void addNotePhotoWithMeta(std::string, std::string, std::optional<std::string>,
                            Completion<Result<NotePhoto, content::Failure>> done) override {
    done(fail(content::Failure::server("no photos here")));
  }
  void deleteNotePhoto(std::string, Completion<Result<void, content::Failure>> done) override { done({}); }
};

class RecordingReminders final : public TaskReminderCanceller {
 public:
  std::vector<std::string>* log = nullptr;
  Task<void> cancelTaskReminders(std::string taskId) override {
    log->push_back("cancel:" + taskId);
    co_return;
  }
};

// A garden repository that notes removals in the same log as the reminders.
// ---- contests ----
class ContestMemory final : public DesignContestRepository {
 public:
  std::map<std::string, DesignContest> backend;
  std::map<std::string, DesignContest> kept;
  int reads = 0;
  void getContest(std::string id, Completion<Result<DesignContest, DBFailure>> done) override {
    ++reads;
    auto it = backend.find(id);
    if (it == backend.end()) return done(fail(DBFailure::notFound()));
    kept[id] = it->second;
    done(it->second);
  }
  std::optional<DesignContest> cachedContest(const std::string& id) const override {
    auto it = kept.find(id);
    if (it == kept.end()) return std::nullopt;
    return it->second;
  }
};

// ---- the user state ----
class GbNoAuth final : public AuthRepository {
 public:
  AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)>) override { return {}; }
  std::optional<SignedInUser> getSignedInUser() const override { return std::nullopt; }
  void signOut(Completion<std::exception_ptr> done) override { done(nullptr); }
  void signInAnonymously(Completion<AuthOutcome> done) override { done({}); }
  void sendPasswordResetEmail(std::string, Completion<AuthOutcome> done) override { done({}); }
  void checkNicknameExists(std::string, Completion<bool> done) override { done(false); }
  void checkEmailExists(std::string, Completion<bool> done) override { done(false); }
  void deleteUserAccount(Completion<AuthOutcome> done) override { done({}); }
  void mergeGuestIntoExistingAccount(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void sendGuestMergePasswordLink(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void updateLastLogin(std::string, Completion<std::exception_ptr> done) override { done(nullptr); }
};

class GbUsers final : public UserRepository {
 public:
  void getUserInformation(std::string id, Completion<std::optional<CustomUser>> done) override {
    CustomUser u;
    u.id = id;
    done(u);
  }
  void canEditPlants(Completion<UserResult<bool>> done) override { done(false); }
  void updateUserPartial(std::string, Json, Completion<std::exception_ptr> done) override { done(nullptr); }
  void getCustomUserById(std::string, Completion<UserResult<CustomUser>> done) override { done(fail(std::exception_ptr())); }
  void updateUserInformation(CustomUser u, Completion<UserResult<CustomUser>> done) override { done(u); }
  void updateSupabaseUserInformation(Json, std::string, Completion<UserResult<CustomUser>> done) override {
    done(fail(std::exception_ptr()));
  }
  void getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) override { done(std::vector<CustomUser>{}); }
  void getUserIdByGardenId(std::int64_t, Completion<UserResult<std::string>> done) override { done(std::string()); }
};

// ---- values ----
inline Plant catalogPlant(std::int64_t id, std::string growtype = "B", std::int64_t growrate = 3) {
  Plant p;
  p.id = id;
  p.growtype = std::move(growtype);
  p.growrate = growrate;
  return p;
}

inline GardenPlant plantIn(std::int64_t gardenId, std::optional<std::int64_t> id, std::int64_t plantId = 7,
                           std::int64_t copies = 1) {
  GardenPlant gp;
  gp.id = id;
  gp.gardenId = gardenId;
  gp.plant = PlantRef(catalogPlant(plantId));
  gp.copies = copies;
  return gp;
}

inline Garden gardenNamed(std::int64_t id, std::string name, std::vector<GardenPlant> plants = {}) {
  Garden g;
  g.id = id;
  g.name = std::move(name);
  g.gardenPlants = std::move(plants);
  return g;
}

inline std::vector<Garden> gardens(int n) {
  std::vector<Garden> out;
  for (int i = 1; i <= n; ++i) out.push_back(gardenNamed(i, "Garden " + std::to_string(i)));
  return out;
}

// ---- the fixture ----
struct GardenBlocFixture : ::testing::Test {
  FakeScheduler time;
  ServiceLocator locator;
  std::vector<std::string> log;  // reminders cancelled and removals, in order
  std::shared_ptr<FakeGardens> repo = std::make_shared<FakeGardens>();
  std::shared_ptr<FilterPlants> plants = std::make_shared<FilterPlants>();
  std::shared_ptr<TaskNotes> notes = std::make_shared<TaskNotes>();
  std::shared_ptr<RecordingReminders> reminders = std::make_shared<RecordingReminders>();
  std::shared_ptr<ContestMemory> contests = std::make_shared<ContestMemory>();
  std::shared_ptr<UserCubit> users;
  bool session = true;
  std::vector<std::string> roadmap;
  std::shared_ptr<GardenBloc> bloc;
  std::vector<GardenState> states;
  Subscription statesSub;

  void SetUp() override {
    time.install();
    reminders->log = &log;
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    users = std::make_shared<UserCubit>(std::make_shared<GbNoAuth>(), std::make_shared<GbUsers>(), options);
    accounttest::settle(time);
    signIn("u1");
    bloc = makeBloc();
  }
  void TearDown() override {
    statesSub.cancel();
    if (bloc) bloc->close();
    users->close();
    LastGardenList::forget();
    accounttest::settle(time);
  }

  std::shared_ptr<GardenBloc> makeBloc() {
    GardenBlocServices services;
    services.contests = contests;
    services.users = users;
    services.locator = &locator;
    services.hasSession = [this] { return session; };
    services.describeSession = [] { return std::string("none"); };
    services.reportRoadmapTask = [this](const std::string& task) { roadmap.push_back(task); };
    services.translate = [](std::string_view key, const TranslationArgs& args) {
      std::string text(key);
      for (const auto& [k, v] : args) text += " " + k + "=" + v;
      return text;
    };
    services.widthAtAge = [](std::int64_t age, const Plant&) { return 0.5 * static_cast<double>(age); };
    services.scheduler = &time;
    auto made = std::make_shared<GardenBloc>(repo, plants, notes, reminders, services);
    statesSub.cancel();
    states.clear();
    statesSub = made->stream().listen([this](const GardenState& s) { states.push_back(s); });
    return made;
  }

  void signIn(const std::string& id) {
    CustomUser u;
    u.id = id;
    users->setUser(u);
    accounttest::settle(time);
  }
  void signOut() {
    users->clearUser();
    accounttest::settle(time);
  }
  void add(GardenEvent event) {
    bloc->add(std::move(event));
    accounttest::settle(time);
  }
  const GardenState& state() const { return bloc->state(); }
  const GardenListLoaded& list() const {
    const auto* l = std::get_if<GardenListLoaded>(&bloc->state());
    if (!l) throw std::runtime_error("not a list but " + gardenStateName(bloc->state()));
    return *l;
  }
  // The names of the states seen since the last call.
  std::vector<std::string> seen() {
    std::vector<std::string> names;
    for (const auto& s : states) names.push_back(gardenStateName(s));
    states.clear();
    return names;
  }
  // A watched list shown: WatchAllGardensEvent, then the list.
  void showList(const std::vector<Garden>& list) {
    add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
    repo->push(list);
    accounttest::settle(time);
  }
};

}  // namespace grv::gardenbloctest
