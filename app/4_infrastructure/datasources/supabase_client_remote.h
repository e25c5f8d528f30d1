#pragma once
// SupabaseClientRemote: the client register's thin access to its backend tables. Each call
// answers the backend's rows or throws its BackendException.
#include <memory>
#include <string>

#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

class SupabaseClientRemote {
 public:
  explicit SupabaseClientRemote(std::shared_ptr<BackendClient> backend);
  // Every column of the rows whose `column` equals `value`.
  Task<Json> select(std::string table, std::string column, Json value);
  // Inserts the row, or updates the stored row with its "id".
  Task<Json> upsert(std::string table, Json row);
  // Deletes the rows whose "id" is `id`.
  Task<Json> remove(std::string table, std::string id);

 private:
  std::shared_ptr<BackendClient> backend_;
};

}  // namespace grv
