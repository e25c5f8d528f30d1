#pragma once
// PlantMultisourceRepositoryImpl: the app's one plant repository. It answers from the device's
// copy of the catalogue and keeps that copy current from the backend: by a delta (plants changed
// and deleted since the copy's mark) or, when the copy is empty, older than 90 days, filled in
// another language or of an older cache epoch, by a full pull in the current language that
// replaces the copy in one transaction (a failed pull keeps the old copy).
//
// One sync runs per language at a time; callers in the same language share it. List reads wait
// for a stale copy at most 15 s and for an empty one at most 45 s (the sync goes on); a search
// waits for the whole sync. A backend refusal of plant reads stops further syncs for the
// signed-in user until another user's sync succeeds or the process ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class LanguageService;
class Preferences;
class PlantRepositoryLocalImpl;
class PlantRepositorySupabaseImpl;

inline constexpr std::int64_t kPlantCacheEpoch = 5;
inline constexpr char kPlantCacheEpochKey[] = "plant_cache_epoch";
inline constexpr char kCachedPlantsLanguageKey[] = "cached_plants_language";

// The two preference values of the copy: its cache epoch (0 when missing) and the language it
// was filled in (none before the first sync).
class PlantCacheMarks {
 public:
  explicit PlantCacheMarks(std::shared_ptr<Preferences> preferences) : preferences_(std::move(preferences)) {}
  std::int64_t plantCacheEpoch() const;
  void setPlantCacheEpoch(std::int64_t epoch);
  std::optional<std::string> cachedPlantsLanguage() const;
  void setCachedPlantsLanguage(std::string code);

 private:
  std::shared_ptr<Preferences> preferences_;
};

class PlantMultisourceRepositoryImpl final : public PlantMultisourceRepository,
                                             public std::enable_shared_from_this<PlantMultisourceRepositoryImpl> {
 public:
  // The signed-in user's id from the backend session; empty when nobody is signed in.
  using SessionUserId = std::function<std::string()>;

  struct Sources {
    std::shared_ptr<PlantRepositoryLocalImpl> local;
    std::shared_ptr<PlantRepositorySupabaseImpl> remote;
    std::shared_ptr<ConnectivityStatus> connectivity;
    std::shared_ptr<LanguageService> language;
    std::shared_ptr<PlantCacheMarks> marks;
    SessionUserId sessionUserId;
    Scheduler* scheduler = nullptr;  // the process scheduler when none
  };

  // Made through PlantMultisourceRepository::create<PlantMultisourceRepositoryImpl>(*remote, sources).
  PlantMultisourceRepositoryImpl(Construction construction, Sources sources);

  void getOneByID(std::int64_t id, Completion<Result<Plant, DBFailure>> done) override;
  void getAllByIDs(std::vector<std::int64_t> ids, Completion<Result<std::vector<Plant>, DBFailure>> done) override;
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) override;
  void getFiltered(SearchFilterPlants filter, Completion<Result<std::vector<Plant>, DBFailure>> done) override;
  void getByName(std::string text, Completion<Result<std::vector<Plant>, DBFailure>> done) override;
  void getBySlug(std::string slug, Completion<Result<Plant, DBFailure>> done) override;
  void getLatinName(std::string latinName, Completion<Result<Plant, DBFailure>> done) override;
  void getManyByIdsOffline(std::vector<std::int64_t> ids, Completion<std::map<std::int64_t, Plant>> done) override;
  void upsert(Plant plant, DateTime time, Completion<Result<Plant, DBFailure>> done) override;
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override;
  void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) override;

  // The same operations as tasks.
  Task<Result<std::vector<Plant>, DBFailure>> getAllTask();
  Task<Result<std::vector<Plant>, DBFailure>> getAllByIDsTask(std::vector<std::int64_t> ids);
  Task<Result<Plant, DBFailure>> getOneByIDTask(std::int64_t id);
  Task<Result<std::vector<Plant>, DBFailure>> getFilteredTask(SearchFilterPlants filter);
  Task<Result<std::vector<Plant>, DBFailure>> getByNameTask(std::string text);
  Task<Result<Plant, DBFailure>> getBySlugTask(std::string slug);
  Task<Result<Plant, DBFailure>> getLatinNameTask(std::string latinName);
  Task<std::map<std::int64_t, Plant>> getManyByIdsOfflineTask(std::vector<std::int64_t> ids);
  Task<Result<Plant, DBFailure>> upsertTask(Plant plant, DateTime time);
  // Starts a sync, or joins the one running for the current language.
  Task<Result<void, DBFailure>> updateLocalFromRemoteTask();
  Task<std::optional<DateTime>> remoteSourceIsNewerTask();

  // Forgets a refusal of the backend (tests; the process-wide state otherwise lasts).
  static void resetRemoteDenied();

 protected:
  const ConnectivityStatus& connectivity() const override { return *sources_.connectivity; }

 private:
  std::string langCode() const;
  bool languageStale() const;
  bool epochStale() const;
  bool cacheStale() const { return languageStale() || epochStale(); }
  Task<std::optional<DateTime>> deltaCursor();
  Task<Result<void, DBFailure>> syncOnce(std::string language);
  Task<Result<void, DBFailure>> applyDelta(DateTime cursor, std::string language, DateTime remoteMarker);
  Task<Result<void, DBFailure>> applyFullPull(std::string language, DateTime remoteMarker);
  // Runs a sync within `bound`; true when it ended in time.
  Task<bool> syncBounded(Duration bound);
  Task<bool> hasRows();
  Scheduler& scheduler() const;

  Sources sources_;
  std::shared_ptr<Completer<Result<void, DBFailure>>> inFlightSync_;
  std::optional<std::string> inFlightLanguage_;
};

}  // namespace grv
