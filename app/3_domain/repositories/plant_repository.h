#pragma once
// The domain side of the plant catalogue's data access: the plant repository, the base of the
// repositories that choose between the local database and the backend, the abstract plant
// repository that keeps the local plant table fresh, and the repository of assistant-generated
// plant data. Operations that wait hand their answer to a completion (called once, on the loop).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/search_filter_plants.h"
#include "platform/json/json_fwd.h"
#include "platform/result/result.h"
#include "platform/time/date_time.h"

namespace grv {

class PlantRepository {
 public:
  virtual ~PlantRepository() = default;
  // The plant of a catalogue id.
  virtual void getOneByID(std::int64_t id, Completion<Result<Plant, DBFailure>> done) = 0;
  // The plants of these ids.
  virtual void getAllByIDs(std::vector<std::int64_t> ids, Completion<Result<std::vector<Plant>, DBFailure>> done) = 0;
  // Every catalogue plant, ordered by the lower-cased common name.
  virtual void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) = 0;
  // The plants that match the search filter, ordered by the folded common name.
  virtual void getFiltered(SearchFilterPlants filter, Completion<Result<std::vector<Plant>, DBFailure>> done) = 0;
  // The plants whose folded common or Latin name contains the folded text.
  virtual void getByName(std::string text, Completion<Result<std::vector<Plant>, DBFailure>> done) = 0;
  // The plant whose Latin name has this slug.
  virtual void getBySlug(std::string slug, Completion<Result<Plant, DBFailure>> done) = 0;
  // A plant whose Latin name contains the text.
  virtual void getLatinName(std::string latinName, Completion<Result<Plant, DBFailure>> done) = 0;
  // The plants of these ids from the device's copy only (never fails; an empty copy gives none).
  virtual void getManyByIdsOffline(std::vector<std::int64_t> ids, Completion<std::map<std::int64_t, Plant>> done) = 0;
  // Writes the plant to the backend, then to the device's copy with `time` as its mark; the
  // answer is the plant as the backend stored it.
  virtual void upsert(Plant plant, DateTime time, Completion<Result<Plant, DBFailure>> done) = 0;
  // Refreshes the device's copy from the backend (joins a refresh that is already running).
  virtual void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) = 0;
  // The backend's last-modified time when it is newer than the device's copy (or the copy is
  // empty); none while offline or signed out.
  virtual void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) = 0;
};

// A subscription handle: dropping it stops the notices.
using NoticeSubscription = std::shared_ptr<void>;

// The backend's notices of changes to its plants table.
class PlantChangeNotices {
 public:
  virtual ~PlantChangeNotices() = default;
  // Calls onNotice with the backend table's last-modified time (or none) for every notice.
  virtual NoticeSubscription watchLastModified(std::function<void(std::optional<DateTime>)> onNotice) = 0;
};

class MultisourceRepository {
 public:
  virtual ~MultisourceRepository() = default;
  bool internetConnected() const { return connectivity().hasInternetAccess(); }

 protected:
  virtual const ConnectivityStatus& connectivity() const = 0;
};

// The plant repository that keeps its local table fresh: from its creation on, every change
// notice of the backend asks whether the remote table is newer and, when it is, starts a refresh.
//
// Made only through create<Impl>(notices, args...), which builds the whole object first and
// then starts listening: a notice source may call back inside the subscription (a replayed last
// value), and handling a notice calls the virtual functions below, which a half-built object
// does not have yet. Impl's constructor takes a Construction first and hands it to this class.
class PlantMultisourceRepository : public PlantRepository, public MultisourceRepository {
 protected:
  // Only create() can make one.
  class Construction {
    friend class PlantMultisourceRepository;
    Construction() = default;
  };

 public:
  template <class Impl, class... Args>
  static std::shared_ptr<Impl> create(PlantChangeNotices& notices, Args&&... args) {
    auto repo = std::make_shared<Impl>(Construction{}, std::forward<Args>(args)...);
    static_cast<PlantMultisourceRepository&>(*repo).watchRemoteChanges(notices);
    return repo;
  }
  ~PlantMultisourceRepository() override = default;

 protected:
  explicit PlantMultisourceRepository(Construction) {}

 private:
  void watchRemoteChanges(PlantChangeNotices& notices);
  void onNotice();

  NoticeSubscription watchRemoteChanges_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Extended plant data for the custom plant wizard; it offers no operation yet.
class PlantExtendedRepository {
 public:
  virtual ~PlantExtendedRepository() = default;
};

// Calls the assistant's plant resolver.
class PlantAIFetcher {
 public:
  virtual ~PlantAIFetcher() = default;
  // Sends {"input": text, "language": code}; the answer as a JSON object, or none.
  virtual void fetch(std::string input, std::string languageCode, Completion<std::optional<Json>> done) = 0;
};

class PlantAIRepository {
 public:
  // Turns the assistant's plant map into a catalogue plant; may throw.
  using PlantMapper = std::function<Plant(const Json& plantMap)>;

  PlantAIRepository(std::shared_ptr<PlantAIFetcher> fetcher, PlantMapper mapper);
  // The resolved plant, or none when there is no answer, no "plant" entry or any error.
  void fetchFromResolver(std::string input, std::string languageCode, Completion<std::optional<Plant>> done);

 private:
  std::shared_ptr<PlantAIFetcher> fetcher_;
  PlantMapper mapper_;
};

}  // namespace grv
