#pragma once
// The varieties (cultivars) of catalogue species, kept on the backend only. Reading screens get
// what the backend resolves for display (each value of the species where the variety has none);
// the "raw" reads give what was stored for the variety itself. Every answer goes to the
// completion once, on the loop; failures are DBFailure values, never raised errors.
#include <cstdint>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/plant_variety.h"
#include "platform/result/result.h"

namespace grv {

class PlantVarietyRepository {
 public:
  virtual ~PlantVarietyRepository() = default;
  // The varieties of a species, by name (an empty list when it has none).
  virtual void getForPlant(std::int64_t plantId, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) = 0;
  virtual void getRawForPlant(std::int64_t plantId, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) = 0;
  // One variety; a missing one is unexpectedWithMessage("tNOT_FOUND_OR_DELETED").
  virtual void getById(std::int64_t varietyId, Completion<Result<PlantVariety, DBFailure>> done) = 0;
  virtual void getRawById(std::int64_t varietyId, Completion<Result<PlantVariety, DBFailure>> done) = 0;
  // The variety of the species with this link name (trimmed).
  virtual void getBySlug(std::int64_t plantId, std::string slug, Completion<Result<PlantVariety, DBFailure>> done) = 0;
  // Varieties whose name contains the text (any case) or whose synonyms hold it; at most 25.
  virtual void search(std::string text, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) = 0;
  // Stores a new variety (authored by the signed-in user) and answers it as read back.
  virtual void create(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) = 0;
  // Replaces the variety's values; a refused or missing row is UpdateFailure.
  virtual void update(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) = 0;
  virtual void remove(std::int64_t varietyId, Completion<Result<void, DBFailure>> done) = 0;
};

}  // namespace grv
