#pragma once
// The animal catalogue (read in the user's language) and the animals kept in a garden, with a
// notice of every garden whose animals were written. Operations that wait hand their answer to a
// completion (called once, on the loop).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/animal.h"
#include "app/3_domain/entities/garden_animal.h"
#include "platform/result/result.h"

namespace grv {

class AnimalRepository {
 public:
  virtual ~AnimalRepository() = default;
  // Every catalogue animal, by common name from Z to A (no name last).
  virtual void getAll(Completion<Result<std::vector<Animal>, DBFailure>> done) = 0;
  // NotFoundFailure "animal id <id>" when the catalogue has no such animal.
  virtual void getOneById(std::int64_t id, Completion<Result<Animal, DBFailure>> done) = 0;
};

class GardenAnimalRepository {
 public:
  virtual ~GardenAnimalRepository() = default;
  // Newest first (none without a creation time last).
  virtual void getForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenAnimal>, DBFailure>> done) = 0;
  virtual void insert(GardenAnimal animal, Completion<Result<GardenAnimal, DBFailure>> done) = 0;
  virtual void update(GardenAnimal animal, Completion<Result<void, DBFailure>> done) = 0;
  virtual void remove(std::int64_t id, Completion<Result<void, DBFailure>> done) = 0;
  // Calls onGarden with the garden id of every write through this repository while the handle
  // lives; earlier writes are not replayed.
  virtual std::shared_ptr<void> watchChanges(std::function<void(std::int64_t gardenId)> onGarden) = 0;
};

}  // namespace grv
