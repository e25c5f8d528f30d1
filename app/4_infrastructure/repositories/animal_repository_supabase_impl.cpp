#include "app/4_infrastructure/repositories/animal_repository_supabase_impl.h"

#include <algorithm>

#include "app/4_infrastructure/models/animal_model.h"
#include "app/utils/language_service.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

AnimalRepositorySupabaseImpl::AnimalRepositorySupabaseImpl(std::shared_ptr<BackendClient> backend,
                                                           std::shared_ptr<LanguageService> language, Logger* log)
    : backend_(std::move(backend)), language_(std::move(language)), log_(log ? log : &logger()) {}

Task<Json> AnimalRepositorySupabaseImpl::localizedRows() {
  Json params = Json::object();
  params["lang_code"] = language_ ? language_->langCode() : std::string("en");
  Json rows = co_await backend_->rpc("get_animals_localized", std::move(params));
  if (!rows.is_array()) throw std::runtime_error("get_animals_localized: the answer is not a list");
  for (const Json& row : rows)
    if (!row.is_object()) throw std::runtime_error("get_animals_localized: a row is not an object");
  co_return rows;
}

Task<Result<std::vector<Animal>, DBFailure>> AnimalRepositorySupabaseImpl::getAll() {
  auto self = shared_from_this();
  try {
    const Json rows = co_await localizedRows();
    std::vector<Animal> animals;
    for (const Json& row : rows) animals.push_back(AnimalModel::fromSupabase(row));
    // "name_common" descending, rows without a name last (the procedure takes no order).
    auto named = [](const Json& row) {
      const Json* v = field(row, "localized_name_common");
      if (!v || v->is_null()) v = field(row, "name_common");
      return v && !v->is_null();
    };
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const bool na = named(rows[a]), nb = named(rows[b]);
      if (na != nb) return na;
      return na && animals[a].name_common > animals[b].name_common;
    });
    std::vector<Animal> sorted;
    sorted.reserve(animals.size());
    for (std::size_t i : order) sorted.push_back(animals[i]);
    co_return sorted;
  } catch (...) {
    const std::string error = errorText(std::current_exception());
    log_->error("AnimalRepository.getAll failed", error);
    co_return std::unexpected(DBFailure::unexpectedWithMessage(error));
  }
}

Task<Result<Animal, DBFailure>> AnimalRepositorySupabaseImpl::getOneById(std::int64_t id) {
  auto self = shared_from_this();
  try {
    const Json rows = co_await localizedRows();
    std::optional<Animal> found;
    for (const Json& row : rows) {
      if (AnimalModel::toIntN(field(row, "id")) != id) continue;
      if (found) throw std::runtime_error("get_animals_localized: more than one animal with id " + std::to_string(id));
      found = AnimalModel::fromSupabase(row);
    }
    if (!found) co_return std::unexpected(DBFailure::notFound("animal id " + std::to_string(id)));
    co_return std::move(*found);
  } catch (...) {
    const std::string error = errorText(std::current_exception());
    log_->error("AnimalRepository.getOneById failed", error);
    co_return std::unexpected(DBFailure::unexpectedWithMessage(error));
  }
}

void AnimalRepositorySupabaseImpl::getAll(Completion<Result<std::vector<Animal>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> { done(co_await self->getAll()); });
}

void AnimalRepositorySupabaseImpl::getOneById(std::int64_t id, Completion<Result<Animal, DBFailure>> done) {
  spawnFn([self = shared_from_this(), id, done = std::move(done)]() -> Task<void> { done(co_await self->getOneById(id)); });
}

// ---- garden animals ----

GardenAnimalRepositorySupabaseImpl::GardenAnimalRepositorySupabaseImpl(std::shared_ptr<BackendClient> backend, Logger* log)
    : backend_(std::move(backend)), log_(log ? log : &logger()) {}

Task<Result<std::vector<GardenAnimal>, DBFailure>> GardenAnimalRepositorySupabaseImpl::getForGarden(std::int64_t gardenId) {
  auto self = shared_from_this();
  try {
    Task<Json> read = backend_->from("gardenanimals")
                          .select("*, animals(*)")
                          .eq("garden_id", gardenId)
                          .order("created_at", false, false)
                          .execute();
    const Json rows = co_await std::move(read);
    std::vector<GardenAnimal> animals;
    for (const Json& row : rows)
      if (row.is_object()) animals.push_back(GardenAnimalModel::fromSupabase(row));
    co_return animals;
  } catch (...) {
    const std::string error = errorText(std::current_exception());
    log_->error("GardenAnimalRepository.getForGarden failed", error);
    co_return std::unexpected(DBFailure::unexpectedWithMessage(error));
  }
}

Task<Result<GardenAnimal, DBFailure>> GardenAnimalRepositorySupabaseImpl::insert(GardenAnimal animal) {
  auto self = shared_from_this();
  try {
    Task<Json> write = backend_->from("gardenanimals").insert(animal.toInsertMap()).select("*, animals(*)").single();
    const Json row = co_await std::move(write);
    GardenAnimal stored = GardenAnimalModel::fromSupabase(row);
    if (auto garden = stored.gardenId ? stored.gardenId : animal.gardenId) changes_.add(*garden);
    co_return stored;
  } catch (...) {
    log_->error("GardenAnimalRepository.insert failed", errorText(std::current_exception()));
    co_return std::unexpected(DBFailure::insert());
  }
}

Task<Result<void, DBFailure>> GardenAnimalRepositorySupabaseImpl::update(GardenAnimal animal) {
  auto self = shared_from_this();
  try {
    if (!animal.id) throw std::invalid_argument("a garden animal without id cannot be updated");
    Json values = animal.toInsertMap();
    values["last_edit"] = DateTime::now().toUtc().toIso8601String();
    Task<Json> write = backend_->from("gardenanimals").update(std::move(values)).eq("id", *animal.id).execute();
    (void)co_await std::move(write);
    if (animal.gardenId) changes_.add(*animal.gardenId);
    co_return Result<void, DBFailure>();
  } catch (...) {
    log_->error("GardenAnimalRepository.update failed", errorText(std::current_exception()));
    co_return std::unexpected(DBFailure::update());
  }
}

Task<Result<void, DBFailure>> GardenAnimalRepositorySupabaseImpl::remove(std::int64_t id) {
  auto self = shared_from_this();
  try {
    Task<Json> write = backend_->from("gardenanimals").remove().eq("id", id).select("garden_id").execute();
    const Json rows = co_await std::move(write);
    for (const Json& row : rows)
      if (const Json* garden = field(row, "garden_id"); garden && garden->is_number_integer())
        changes_.add(garden->get<std::int64_t>());
    co_return Result<void, DBFailure>();
  } catch (...) {
    log_->error("GardenAnimalRepository.delete failed", errorText(std::current_exception()));
    co_return std::unexpected(DBFailure::deleteFailure());
  }
}

void GardenAnimalRepositorySupabaseImpl::getForGarden(std::int64_t gardenId,
                                                      Completion<Result<std::vector<GardenAnimal>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->getForGarden(gardenId));
  });
}

void GardenAnimalRepositorySupabaseImpl::insert(GardenAnimal animal, Completion<Result<GardenAnimal, DBFailure>> done) {
  spawnFn([self = shared_from_this(), animal = std::move(animal), done = std::move(done)]() -> Task<void> {
    done(co_await self->insert(animal));
  });
}

void GardenAnimalRepositorySupabaseImpl::update(GardenAnimal animal, Completion<Result<void, DBFailure>> done) {
  spawnFn([self = shared_from_this(), animal = std::move(animal), done = std::move(done)]() -> Task<void> {
    done(co_await self->update(animal));
  });
}

void GardenAnimalRepositorySupabaseImpl::remove(std::int64_t id, Completion<Result<void, DBFailure>> done) {
  spawnFn([self = shared_from_this(), id, done = std::move(done)]() -> Task<void> { done(co_await self->remove(id)); });
}

std::shared_ptr<void> GardenAnimalRepositorySupabaseImpl::watchChanges(std::function<void(std::int64_t)> onGarden) {
  auto subscription = std::make_shared<Subscription>(changes_.stream().listen(
      [onGarden = std::move(onGarden)](const std::int64_t& garden) { onGarden(garden); }));
  return subscription;
}

}  // namespace grv
