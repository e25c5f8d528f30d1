#include "app/2_application/ai_search/ai_search_cubit.h"

#include "app/2_application/core/launched_work.h"
#include "app/3_domain/core/text_util.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

std::string aiLatinKey(std::string_view name) { return unicodeLower(text::trim(name)); }

}  // namespace

bool ResolvedRecommendation::operator==(const ResolvedRecommendation& other) const {
  const auto id = [](const std::optional<Plant>& p) { return p ? std::optional<std::int64_t>(p->id) : std::nullopt; };
  return recommendation.latin == other.recommendation.latin && id(plant) == id(other.plant);
}

bool AiSearchState::hasContent() const {
  return status == AiSearchStatus::ready && (!recommendations.empty() || !interpretation.empty());
}

AiSearchCubit::AiSearchCubit(std::shared_ptr<PlantRepository> plants)
    : Cubit(AiSearchState{}), plants_(std::move(plants)) {}

void AiSearchCubit::markLoading() {
  AiSearchState next = state();
  next.status = AiSearchStatus::loading;
  emit(std::move(next));
}

void AiSearchCubit::markError() {
  AiSearchState next = state();
  next.status = AiSearchStatus::error;
  emit(std::move(next));
}

void AiSearchCubit::clear() { emit(AiSearchState{}); }

Task<void> AiSearchCubit::setResult(AiSearchResult result) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
  } else {
    launch([this, result = std::move(result), done](Emitter<AiSearchState>& emit) mutable -> Task<void> {
      co_await publish(std::move(result), emit);
      done.complete(true);
    });
  }
  return awaitLaunchedWork(done);
}

Task<void> AiSearchCubit::publish(AiSearchResult result, Emitter<AiSearchState>& emit) {
  AiSearchState loading;
  loading.status = AiSearchStatus::loading;
  loading.interpretation = result.interpretation;
  emit(std::move(loading));
  // Every look-up starts before the first is awaited.
  using PlantAnswer = Result<Plant, DBFailure>;
  std::vector<Completer<PlantAnswer>> lookups(result.recommendations.size());
  for (std::size_t i = 0; i < lookups.size(); ++i) {
    Completer<PlantAnswer> lookup = lookups[i];
    try {
      plants_->getLatinName(aiLatinKey(result.recommendations[i].latin),
                            [lookup](PlantAnswer answer) mutable { lookup.complete(std::move(answer)); });
    } catch (...) {
      lookup.complete(PlantAnswer(std::unexpected(DBFailure::unexpected())));
    }
  }
  std::vector<ResolvedRecommendation> resolved;
  for (std::size_t i = 0; i < lookups.size(); ++i) {
    PlantAnswer answer = co_await lookups[i].future();
    ResolvedRecommendation entry;
    entry.recommendation = result.recommendations[i];
    if (answer) entry.plant = std::move(*answer);
    resolved.push_back(std::move(entry));
  }
  AiSearchState ready;
  ready.status = AiSearchStatus::ready;
  ready.interpretation = result.interpretation;
  ready.recommendations = std::move(resolved);
  emit(std::move(ready));
}

void AiSearchCubit::markAdded(const std::string& latinName, Plant plant) {
  const std::string key = aiLatinKey(latinName);
  AiSearchState next = state();
  for (auto& entry : next.recommendations)
    if (aiLatinKey(entry.recommendation.latin) == key) entry.plant = plant;
  emit(std::move(next));
}

}  // namespace grv
