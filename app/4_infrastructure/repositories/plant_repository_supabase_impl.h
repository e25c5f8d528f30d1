#pragma once
// PlantRepositorySupabaseImpl: the backend's plant catalogue. Plants are read through the
// localized procedures (texts in the app's language, picture addresses signed), deletions and
// the catalogue's last-modified time are reported, that time is watched, and edited plants are
// written back with a per-author record of what changed.
//
// Every row is converted on its own: a row that cannot be read is skipped and reported, the
// others arrive. A refusal with the insufficient-privilege code ("42501") answers
// InsufficientPermissionsFailure, on which the multi-source repository stops syncing for the
// signed-in user.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/search_filter_plants.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/result/result.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;
class LanguageService;
class TableQuery;

// The filtered select of a search on the backend's "plants" (every column); not sent yet. Texts
// and codes go in as values (never as filter text), and LIKE patterns have "\", "%" and "_"
// escaped, so reserved characters match literally.
TableQuery buildFilteredQuery(BackendClient& client, const SearchFilterPlants& filter);

class PlantRepositorySupabaseImpl : public PlantChangeNotices,
                                    public std::enable_shared_from_this<PlantRepositorySupabaseImpl> {
 public:
  PlantRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, std::shared_ptr<LanguageService> language);

  // The catalogue's last-modified time, in local time.
  Task<Result<DateTime, DBFailure>> getLastModifiedTimestamp();
  // The last-modified time now (none when unreadable) and after each change.
  NoticeSubscription watchLastModified(std::function<void(std::optional<DateTime>)> onNotice) override;

  // Every plant in the current language.
  Task<Result<std::vector<Plant>, DBFailure>> getAll();
  // The plants changed since the time (every plant for none).
  Task<Result<std::vector<Plant>, DBFailure>> fetchLocalized(std::optional<DateTime> since);
  // The ids of the plants deleted since the time.
  Task<Result<std::vector<std::int64_t>, DBFailure>> getDeletedIdsSince(DateTime since);
  Task<Result<Plant, DBFailure>> getOneByID(std::int64_t id);
  Task<Result<Plant, DBFailure>> getLatinName(std::string latinName);
  Task<Result<Plant, DBFailure>> getBySlug(std::string text);
  // Sorted by the lower-cased common name; an empty list asks nothing.
  Task<Result<std::vector<Plant>, DBFailure>> getAllByIDs(std::vector<std::int64_t> ids);
  // Plants whose common or Latin name contains the text (any case); PlantNotFoundFailure when none.
  Task<Result<std::vector<Plant>, DBFailure>> getByName(std::string text);
  Task<Result<std::vector<Plant>, DBFailure>> getFiltered(SearchFilterPlants filter);
  // Writes the plant (a new one when its id is not positive), resolving on "id": a Latin name
  // that another plant holds answers UpsertFailure and changes nothing. The change list of the
  // author goes into "metadata". The answer is the plant as stored, read again.
  Task<Result<Plant, DBFailure>> upsert(Plant plant);

  // The rows converted, each on its own; skipped rows reported with `skippedPrefix`.
  // The plants of the rows; a row that does not read is left out and its line (message, error)
  // added to `skipped`.
  struct SkippedRow {
    std::string line;
    std::string error;
  };
  static std::vector<Plant> convertRows(const Json& rows, const std::string& skippedPrefix,
                                        std::vector<SkippedRow>& skipped);
  // Logs the lines of skipped rows (on the caller's thread: log sinks are not written from workers).
  static void reportSkipped(const std::vector<SkippedRow>& skipped);

 private:
  std::string langCode() const;
  Task<std::vector<Json>> signed_(Json rows);
  Task<Result<Plant, DBFailure>> single(Json params);

  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<LanguageService> language_;
};

// The extended plant access of the custom plant wizard; it holds the client and offers nothing
// more yet.
class PlantExtendedRepositorySupabaseImpl final : public PlantExtendedRepository {
 public:
  explicit PlantExtendedRepositorySupabaseImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
