#pragma once
// ClientLocalDataSource: a small document store in the local database (table "client_records")
// for features whose records are plain JSON objects: the client area, the course data and the
// kids' progress keep their backend rows here to read and edit them offline. A record is
// addressed by its entity (the backend table it mirrors) and id, and belongs to one scope of its
// entity (the records that are loaded and replaced together). The feature repositories decide
// what to sync and when; the store keeps no cache and never calls the backend.
//
// A record whose stored data is not a JSON object is left out of a list and logged (it stays
// stored); get() reports it as an error.
//
// Make it with std::make_shared: calls keep the store alive while they wait.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/4_infrastructure/daos/local_drift_database.h"

namespace grv {

struct ClientRecord {
  std::string id;
  std::string scope;
  Json data;             // a JSON object
  bool deleted = false;  // a deletion the backend has not confirmed yet
  bool operator==(const ClientRecord&) const = default;
};

class ClientLocalDataSource : public std::enable_shared_from_this<ClientLocalDataSource> {
 public:
  explicit ClientLocalDataSource(std::shared_ptr<db::LocalDriftDatabase> db);

  // Inserts the record or updates the stored one: scope, data, sync flag, and no deletion time
  // (a put revives a soft-deleted record). data must be a JSON object.
  Task<db::DbResult<void>> put(std::string entity, std::string id, std::string scope, Json data, bool isSynced);
  // The record, soft-deleted or not; none when there is no row.
  Task<db::DbResult<std::optional<ClientRecord>>> get(std::string entity, std::string id);
  // The live records of the scope.
  Task<db::DbResult<std::vector<ClientRecord>>> list(std::string entity, std::string scope);
  // Makes the scope hold the backend's rows (pairs of id and row), in one transaction, keeping
  // local changes: a record that is unsynced or soft-deleted is neither overwritten nor deleted;
  // a synced record the backend no longer lists is deleted; the others are stored as synced.
  Task<db::DbResult<void>> replaceScope(std::string entity, std::string scope,
                                        std::vector<std::pair<std::string, Json>> serverRows);
  // Ids of every record of the scope, soft-deleted ones included.
  Task<db::DbResult<std::vector<std::string>>> idsInScope(std::string entity, std::string scope);
  Task<db::DbResult<void>> softDelete(std::string entity, std::string id);
  Task<db::DbResult<void>> hardDelete(std::string entity, std::string id);
  // Marks the record synced; a soft-deleted record stays soft-deleted.
  Task<db::DbResult<void>> markSynced(std::string entity, std::string id);

 private:
  std::shared_ptr<db::LocalDriftDatabase> db_;
};

}  // namespace grv
