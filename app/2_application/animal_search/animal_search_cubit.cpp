#include "app/2_application/animal_search/animal_search_cubit.h"

#include <algorithm>
#include <cmath>

#include "app/2_application/core/launched_work.h"
#include "app/3_domain/repositories/animal_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

template <class T, class Get>
std::optional<T> largestAnimalFigure(const std::vector<Animal>& animals, Get get) {
  std::optional<T> best;
  for (const auto& animal : animals) {
    const std::optional<T> value = get(animal);
    if (value && *value > 0 && (!best || *value > *best)) best = value;
  }
  return best;
}

std::vector<Animal> matchingAnimals(const std::vector<Animal>& all, const SearchFilterAnimals& filter) {
  const AnimalMatcher matches(filter);
  std::vector<Animal> out;
  for (const auto& animal : all)
    if (matches(animal)) out.push_back(animal);
  return out;
}

}  // namespace

double AnimalSearchState::maxRangeBound() const {
  return largestAnimalFigure<double>(all, [](const Animal& a) { return a.range_size_m2; }).value_or(100.0);
}

double AnimalSearchState::maxStableBound() const {
  return largestAnimalFigure<double>(all, [](const Animal& a) { return a.stable_size_m2; }).value_or(20.0);
}

double AnimalSearchState::maxFeedCostBound() const {
  return largestAnimalFigure<double>(all, [](const Animal& a) { return a.feed_cost_per_year; }).value_or(1000.0);
}

std::int64_t AnimalSearchState::maxLaborHoursBound() const {
  const std::int64_t minutes =
      largestAnimalFigure<std::int64_t>(all, [](const Animal& a) { return a.labor_minutes_per_year; }).value_or(6000);
  return (minutes + 59) / 60;
}

AnimalSearchCubit::AnimalSearchCubit(std::shared_ptr<AnimalRepository> animals)
    : Cubit(AnimalSearchState{}), animals_(std::move(animals)) {}

Task<void> AnimalSearchCubit::ensureLoaded() {
  if (state().status == AnimalSearchStatus::initial || state().status == AnimalSearchStatus::failure) return load();
  Completer<bool> done;
  done.complete(true);
  return awaitLaunchedWork(done);
}

Task<void> AnimalSearchCubit::load() {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
  } else {
    launch([this, done](Emitter<AnimalSearchState>& emit) mutable -> Task<void> {
      co_await loadCatalogue(emit);
      done.complete(true);
    });
  }
  return awaitLaunchedWork(done);
}

Task<void> AnimalSearchCubit::loadCatalogue(Emitter<AnimalSearchState>& emit) {
  AnimalSearchState loading = state();
  loading.status = AnimalSearchStatus::loading;
  emit(std::move(loading));
  std::function<void(Completion<Result<std::vector<Animal>, DBFailure>>)> call = [repo = animals_](auto done) {
    repo->getAll(std::move(done));
  };
  auto answer = co_await awaitCallback(std::move(call));
  if (emit.isDone()) co_return;
  if (!answer) {
    logger().error("AnimalSearchCubit.load failed: " + answer.error().debugLabel(), answer.error().debugLabel());
    AnimalSearchState failed = state();
    failed.status = AnimalSearchStatus::failure;
    emit(std::move(failed));
    co_return;
  }
  logger().debug("AnimalSearchCubit loaded " + std::to_string(answer->size()) + " animals");
  AnimalSearchState next = state();
  next.status = AnimalSearchStatus::success;
  next.all = std::move(*answer);
  next.filtered = matchingAnimals(next.all, next.filter);
  emit(std::move(next));
}

void AnimalSearchCubit::filterChanged(SearchFilterAnimals filter) {
  AnimalSearchState next = state();
  next.filtered = matchingAnimals(next.all, filter);
  next.filter = std::move(filter);
  emit(std::move(next));
}

void AnimalSearchCubit::resetFilter() { filterChanged(SearchFilterAnimals{}); }

GardenAnimalsCubit::GardenAnimalsCubit(std::shared_ptr<GardenAnimalRepository> gardenAnimals)
    : Cubit(GardenAnimalsState{}), gardenAnimals_(std::move(gardenAnimals)) {}

Task<void> GardenAnimalsCubit::load(std::vector<Garden> gardens) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
  } else {
    launch([this, gardens = std::move(gardens), done](Emitter<GardenAnimalsState>& emit) mutable -> Task<void> {
      co_await loadGardens(std::move(gardens), emit);
      done.complete(true);
    });
  }
  return awaitLaunchedWork(done);
}

Task<void> GardenAnimalsCubit::loadGardens(std::vector<Garden> gardens, Emitter<GardenAnimalsState>& emit) {
  GardenAnimalsState loading = state();
  loading.status = GardenAnimalsStatus::loading;
  emit(std::move(loading));
  using AnimalsAnswer = Result<std::vector<GardenAnimal>, DBFailure>;
  try {
    std::erase_if(gardens, [](const Garden& g) { return !g.id; });
    // Every garden is asked before the first answer is awaited.
    std::vector<Completer<AnimalsAnswer>> lookups(gardens.size());
    for (std::size_t i = 0; i < gardens.size(); ++i) {
      Completer<AnimalsAnswer> lookup = lookups[i];
      gardenAnimals_->getForGarden(*gardens[i].id,
                                   [lookup](AnimalsAnswer answer) mutable { lookup.complete(std::move(answer)); });
    }
    std::vector<GardenAnimalEntry> entries;
    for (std::size_t i = 0; i < gardens.size(); ++i) {
      AnimalsAnswer answer = co_await lookups[i].future();
      if (!answer) {
        logger().debug("GardenAnimalsCubit: garden " + std::to_string(*gardens[i].id) + " failed (" +
                       answer.error().debugLabel() + ")");
        continue;
      }
      for (auto& animal : *answer) {
        GardenAnimalEntry entry;
        entry.animal = std::move(animal);
        entry.garden = gardens[i];
        entries.push_back(std::move(entry));
      }
    }
    if (emit.isDone()) co_return;
    logger().debug("GardenAnimalsCubit loaded " + std::to_string(entries.size()) + " garden animals");
    GardenAnimalsState next;
    next.status = GardenAnimalsStatus::success;
    next.entries = std::move(entries);
    emit(std::move(next));
  } catch (...) {
    logger().error("GardenAnimalsCubit.load failed", describeException(std::current_exception()), currentStackTrace());
    if (emit.isDone()) co_return;
    GardenAnimalsState failed = state();
    failed.status = GardenAnimalsStatus::failure;
    emit(std::move(failed));
  }
}

}  // namespace grv
