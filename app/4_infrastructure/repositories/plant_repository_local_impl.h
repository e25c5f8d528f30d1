#pragma once
// PlantRepositoryLocalImpl: the device's copy of the plant catalogue, in the local "plants"
// table, with its last-modified mark (the "plants" row of "tables_last_modified"). It answers the
// plant search and the name search from the copy alone; the multi-source plant repository
// decides when the copy is refreshed.
//
// Searches narrow the rows in SQL (bound values only; texts compared with LIKE have "%", "_" and
// "\" escaped, so they match literally), then fold and sort the remaining names. Decoded plants
// are kept in memory as one snapshot of the table, read again after every change of the table,
// so that a search copies plants instead of decoding rows. Writes of many plants run in one
// transaction: a reader sees the old copy or the new one, never an empty or partial table, and a
// write that fails leaves the old copy as it was.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/search_filter_plants.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/result/result.h"
#include "platform/sqlite/value.h"
#include "platform/time/date_time.h"

namespace grv {

namespace db {
class LocalDriftDatabase;
}

// The rows a search filter keeps, as SQL: a condition with ? placeholders and its values.
struct PlantFilterSql {
  std::string where;  // "1" when nothing restricts
  std::vector<sqlite::Value> params;
};
// The SQL part of a search: every condition of the filter but the name text and the regions,
// which are matched in memory.
PlantFilterSql plantFilterSql(const SearchFilterPlants& filter);

class PlantRepositoryLocalImpl : public std::enable_shared_from_this<PlantRepositoryLocalImpl> {
 public:
  explicit PlantRepositoryLocalImpl(std::shared_ptr<db::LocalDriftDatabase> database);
  ~PlantRepositoryLocalImpl();

  Task<Result<std::int64_t, DBFailure>> getRowCount();
  // Whether at least one plant row exists (reads one id).
  Task<Result<bool, DBFailure>> plantDatabaseHasEntries();
  // The copy's mark in local time; the epoch when there is none.
  Task<Result<DateTime, DBFailure>> getLastModifiedTimestamp();

  // Inserts or updates the plants and sets the mark, in one transaction; InsertFailure on error.
  Task<Result<void, DBFailure>> insertAll(std::vector<Plant> plants, DateTime time);
  // Replaces the whole table with the plants and sets the mark, in one transaction; on error
  // (InsertFailure) nothing has changed.
  Task<Result<void, DBFailure>> cleanInsertAll(std::vector<Plant> plants, DateTime time);
  // An empty list succeeds without a statement; UnexpectedFailure on error.
  Task<Result<void, DBFailure>> deleteByIds(std::vector<std::int64_t> ids);
  // Inserts or updates the plant and sets the mark; UpsertFailure on error.
  Task<Result<Plant, DBFailure>> upsert(Plant plant, DateTime time);

  // Ordered by the lower-cased common name (ASCII letters only, as SQL lower-cases).
  Task<Result<std::vector<Plant>, DBFailure>> getAll();
  Task<Result<std::vector<Plant>, DBFailure>> getAllByIDs(std::vector<std::int64_t> ids);
  // PlantNotFoundFailure when there is no such plant.
  Task<Result<Plant, DBFailure>> getOneByID(std::int64_t id);
  // The first plant whose lower-cased Latin name contains the text; UnexpectedFailure when none.
  Task<Result<Plant, DBFailure>> getLatinName(std::string text);
  // The plant whose Latin name has this slug; PlantNotFoundFailure when none.
  Task<Result<Plant, DBFailure>> getBySlug(std::string text);
  // The plants of the ids present in the copy (an empty map on error).
  Task<std::map<std::int64_t, Plant>> getManyByIdsOffline(std::vector<std::int64_t> ids);
  // Plants whose folded common or Latin name contains the folded, trimmed text, ordered by the
  // folded common name; PlantNotFoundFailure when none.
  Task<Result<std::vector<Plant>, DBFailure>> getByName(std::string text);
  // The plants the filter keeps, ordered by the folded common name.
  Task<Result<std::vector<Plant>, DBFailure>> getFiltered(SearchFilterPlants filter);

  struct Snapshot;

 private:
  // The decoded table; null when it cannot be read (logged).
  Task<std::shared_ptr<const Snapshot>> snapshot();
  void tableChanged();

  std::shared_ptr<db::LocalDriftDatabase> database_;
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
  std::shared_ptr<const Snapshot> snapshot_;
  Subscription changes_;
};

}  // namespace grv
