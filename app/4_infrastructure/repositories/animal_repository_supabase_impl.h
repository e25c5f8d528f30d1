#pragma once
// The animal catalogue from the backend's "get_animals_localized" (the procedure takes no
// filters: the order and the id match are applied to its answer), and the animals kept in a
// garden (table "gardenanimals", each row with its catalogue animal), whose writes are announced
// on `changes`. Every backend error is logged and returned as a failure; nothing is queued.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/3_domain/repositories/animal_repository.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class LanguageService;
class Logger;

class AnimalRepositorySupabaseImpl final : public AnimalRepository,
                                           public std::enable_shared_from_this<AnimalRepositorySupabaseImpl> {
 public:
  AnimalRepositorySupabaseImpl(std::shared_ptr<BackendClient> backend, std::shared_ptr<LanguageService> language,
                               Logger* log = nullptr);

  Task<Result<std::vector<Animal>, DBFailure>> getAll();
  Task<Result<Animal, DBFailure>> getOneById(std::int64_t id);
  void getAll(Completion<Result<std::vector<Animal>, DBFailure>> done) override;
  void getOneById(std::int64_t id, Completion<Result<Animal, DBFailure>> done) override;

 private:
  Task<Json> localizedRows();
  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<LanguageService> language_;
  Logger* log_;
};

class GardenAnimalRepositorySupabaseImpl final
    : public GardenAnimalRepository,
      public std::enable_shared_from_this<GardenAnimalRepositorySupabaseImpl> {
 public:
  explicit GardenAnimalRepositorySupabaseImpl(std::shared_ptr<BackendClient> backend, Logger* log = nullptr);

  Task<Result<std::vector<GardenAnimal>, DBFailure>> getForGarden(std::int64_t gardenId);
  Task<Result<GardenAnimal, DBFailure>> insert(GardenAnimal animal);
  // Writes "last_edit" as the current time in UTC ("...Z").
  Task<Result<void, DBFailure>> update(GardenAnimal animal);
  Task<Result<void, DBFailure>> remove(std::int64_t id);
  // The garden ids of the writes, to everyone listening at the time.
  Stream<std::int64_t> changes() const { return changes_.stream(); }

  void getForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenAnimal>, DBFailure>> done) override;
  void insert(GardenAnimal animal, Completion<Result<GardenAnimal, DBFailure>> done) override;
  void update(GardenAnimal animal, Completion<Result<void, DBFailure>> done) override;
  void remove(std::int64_t id, Completion<Result<void, DBFailure>> done) override;
  std::shared_ptr<void> watchChanges(std::function<void(std::int64_t gardenId)> onGarden) override;

 private:
  std::shared_ptr<BackendClient> backend_;
  Logger* log_;
  StreamController<std::int64_t> changes_ = StreamController<std::int64_t>::broadcastController();
};

}  // namespace grv
