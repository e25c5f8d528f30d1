#pragma once
// The animal side of the search page.
//   AnimalSearchCubit   loads the whole animal catalogue once, keeps the current animal filter
//                       and the animals that match it, and offers the filter sliders' upper
//                       bounds taken from the catalogue.
//   GardenAnimalsCubit  loads the animals kept in the user's gardens, each with its garden.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/3_domain/entities/animal.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_animal.h"
#include "app/3_domain/entities/search_filter_animals.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class AnimalRepository;
class GardenAnimalRepository;

enum class AnimalSearchStatus { initial, loading, success, failure };
enum class GardenAnimalsStatus { initial, loading, success, failure };

struct AnimalSearchState {
  AnimalSearchStatus status = AnimalSearchStatus::initial;
  std::vector<Animal> all;       // the catalogue, in the repository's order
  std::vector<Animal> filtered;  // the animals of `all` that match `filter`
  SearchFilterAnimals filter;

  // The largest figure of the catalogue, else the fallback (no animal with a value above 0).
  double maxRangeBound() const;        // range size, m², fallback 100
  double maxStableBound() const;       // stable size, m², fallback 20
  double maxFeedCostBound() const;     // feed cost per year, fallback 1000
  std::int64_t maxLaborHoursBound() const;  // labour minutes per year / 60 rounded up, fallback 100
  bool operator==(const AnimalSearchState&) const = default;
};

class AnimalSearchCubit : public Cubit<AnimalSearchState> {
 public:
  explicit AnimalSearchCubit(std::shared_ptr<AnimalRepository> animals);

  // Loads when the status is initial or failure; otherwise nothing.
  Task<void> ensureLoaded();
  Task<void> load();
  // The new filter with the matches of the loaded catalogue.
  void filterChanged(SearchFilterAnimals filter);
  void resetFilter();

 private:
  Task<void> loadCatalogue(Emitter<AnimalSearchState>& emit);
  std::shared_ptr<AnimalRepository> animals_;
};

struct GardenAnimalEntry {
  GardenAnimal animal;
  Garden garden;
  bool operator==(const GardenAnimalEntry&) const = default;
};

struct GardenAnimalsState {
  GardenAnimalsStatus status = GardenAnimalsStatus::initial;
  std::vector<GardenAnimalEntry> entries;
  bool operator==(const GardenAnimalsState&) const = default;
};

class GardenAnimalsCubit : public Cubit<GardenAnimalsState> {
 public:
  explicit GardenAnimalsCubit(std::shared_ptr<GardenAnimalRepository> gardenAnimals);

  // The animals of every garden that has an id, all asked at once, joined in the gardens' order;
  // a garden whose look-up fails only contributes none.
  Task<void> load(std::vector<Garden> gardens);

 private:
  Task<void> loadGardens(std::vector<Garden> gardens, Emitter<GardenAnimalsState>& emit);
  std::shared_ptr<GardenAnimalRepository> gardenAnimals_;
};

}  // namespace grv
