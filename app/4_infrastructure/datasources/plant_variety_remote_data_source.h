#pragma once
// PlantVarietyRemoteDataSource: every backend query on varieties. Reads go to the view
// "plant_varieties_resolved" (values resolved for display) or, for the raw reads, to the table
// "plantVarieties", the only target of writes. Every operation fails with the backend client's
// error (or a std::runtime_error for a refused update).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

class BackendClient;

class PlantVarietyRemoteDataSource {
 public:
  explicit PlantVarietyRemoteDataSource(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  Task<std::vector<Json>> fetchForPlant(std::int64_t plantId);
  Task<std::vector<Json>> fetchRawForPlant(std::int64_t plantId);
  Task<std::optional<Json>> fetchById(std::int64_t varietyId);
  Task<std::optional<Json>> fetchRawById(std::int64_t varietyId);
  Task<std::optional<Json>> fetchBySlug(std::int64_t plantId, std::string slug);
  // Name contains the trimmed text (any case, "%" and "_" literal) or the synonyms hold it; the
  // text is sent as a value, never as filter text. A blank text asks nothing.
  Task<std::vector<Json>> search(std::string text);
  // Inserts the row (without "id"; "created_by" the signed-in user or null) and answers its id.
  Task<std::int64_t> insert(Json row);
  // Updates the row (without "id" and "created_by"); no changed row throws
  // "update affected 0 rows for variety <id> (RLS/missing)".
  Task<void> update(std::int64_t varietyId, Json row);
  Task<void> remove(std::int64_t varietyId);

 private:
  std::optional<std::string> currentUserId() const;
  Task<std::vector<Json>> listFor(const char* relation, std::int64_t plantId);
  Task<std::optional<Json>> oneById(const char* relation, std::int64_t varietyId);

  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
