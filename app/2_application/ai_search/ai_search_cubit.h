#pragma once
// AiSearchCubit: what the plant search assistant last answered, for the search page's
// recommendations panel: the assistant's reading of the request and the recommended species,
// each matched to a catalogue plant by its Latin name where the catalogue has one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "app/4_infrastructure/services/plant_assistant_services.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class PlantRepository;

enum class AiSearchStatus { initial, loading, ready, error };

struct ResolvedRecommendation {
  AiPlantRecommendation recommendation;
  std::optional<Plant> plant;  // the catalogue plant with that Latin name

  // Equal Latin names and equal plant ids (or both without a plant).
  bool operator==(const ResolvedRecommendation& other) const;
};

struct AiSearchState {
  AiSearchStatus status = AiSearchStatus::initial;
  std::string interpretation;
  std::vector<ResolvedRecommendation> recommendations;

  // Ready with at least one recommendation or an interpretation.
  bool hasContent() const;
  bool operator==(const AiSearchState&) const = default;
};

class AiSearchCubit : public Cubit<AiSearchState> {
 public:
  explicit AiSearchCubit(std::shared_ptr<PlantRepository> plants);

  void markLoading();
  void markError();
  void clear();
  // Publishes (loading, interpretation, none), resolves every recommendation at once, then
  // publishes (ready, interpretation, the resolved list in the result's order). The task ends
  // when the ready state is out.
  Task<void> setResult(AiSearchResult result);
  // Attaches `plant` to every recommendation with that Latin name (both trimmed, lower case).
  void markAdded(const std::string& latinName, Plant plant);

 private:
  Task<void> publish(AiSearchResult result, Emitter<AiSearchState>& emit);

  std::shared_ptr<PlantRepository> plants_;
};

}  // namespace grv
