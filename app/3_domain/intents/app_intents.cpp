#include "app/3_domain/intents/app_intents.h"

#include <algorithm>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/intents/app_intent_registry.h"

namespace grv {

std::string AppIntentResult::toString() const {
  return "AppIntentResult(success: " + std::string(success ? "true" : "false") +
         ", message: " + message.value_or("null") + ", data: " + (data ? toJsonText(*data) : "null") + ")";
}

void AppIntentRegistry::registerAll(const std::vector<std::shared_ptr<AppIntent>>& intents) {
  for (const auto& intent : intents) {
    if (!intent) continue;
    auto& slot = intents_[intent->name()];
    if (!slot) names_.push_back(intent->name());
    slot = intent;
  }
}

void AppIntentRegistry::invoke(const std::string& name, std::optional<Json> args,
                               Completion<AppIntentResult> done) const {
  auto it = intents_.find(name);
  if (it == intents_.end()) return done(AppIntentResult::failure("Unknown intent: " + name));
  it->second->invoke(args ? std::move(*args) : Json::object(), std::move(done));
}

void OpenProfileIntent::invoke(Json, Completion<AppIntentResult> done) {
  navigator_->push(IntentPage::profile, [done = std::move(done)] { done(AppIntentResult::ok()); });
}

void ShowAchievementsIntent::invoke(Json, Completion<AppIntentResult> done) {
  navigator_->push(IntentPage::achievements, [done = std::move(done)] { done(AppIntentResult::ok()); });
}

std::vector<std::size_t> AddDemoPlantsIntent::pickPositions(std::size_t n, std::int64_t count) {
  std::vector<std::size_t> picked;
  if (n == 0 || count <= 0) return picked;
  const std::int64_t step = std::clamp<std::int64_t>(static_cast<std::int64_t>(n) / (count + 1), 1, 9999);
  for (std::int64_t i = 1; i <= count && static_cast<std::int64_t>(picked.size()) < count; ++i)
    picked.push_back(static_cast<std::size_t>((step * i) % static_cast<std::int64_t>(n)));
  return picked;
}

void AddDemoPlantsIntent::invoke(Json args, Completion<AppIntentResult> done) {
  auto active = garden_ ? garden_->activeGarden() : std::nullopt;
  if (!active || !active->id) return done(AppIntentResult::failure("No active garden."));
  std::int64_t count = 3;
  auto read = parsed(strictInt(args, "count"));
  if (!read) return done(AppIntentResult::failure("Invalid argument: " + read.error().message()));
  if (*read) count = **read;

  const std::int64_t gardenId = *active->id;
  auto garden = garden_;
  auto widthAtAge = widthAtAge_;
  plants_->getAll([garden, widthAtAge, gardenId, count,
                   done = std::move(done)](Result<std::vector<Plant>, DBFailure> loaded) {
    const std::vector<Plant> none;
    const std::vector<Plant>& catalogue = loaded ? *loaded : none;
    if (catalogue.empty()) return done(AppIntentResult::failure("Plant database empty."));
    const auto positions = pickPositions(catalogue.size(), count);
    for (std::size_t pos : positions) {
      GardenPlant demo = GardenPlant::fromPlant(gardenId, catalogue[pos], widthAtAge);
      demo.moreInfo = Json{{kOnboardingDemoMarker, true}};
      garden->addGardenPlant(std::move(demo));
    }
    domainLog(DomainLogLevel::info, "Onboarding: seeded " + std::to_string(positions.size()) + " demo plants");
    done(AppIntentResult::ok(Json{{"count", positions.size()}}));
  });
}

void RemoveDemoPlantsIntent::invoke(Json, Completion<AppIntentResult> done) {
  auto active = garden_ ? garden_->activeGarden() : std::nullopt;
  if (!active) return done(AppIntentResult::failure("No active garden."));
  std::vector<std::int64_t> ids;
  for (const auto& plant : active->plants) {
    if (!plant.id || !plant.moreInfo) continue;
    const Json* marker = field(*plant.moreInfo, kOnboardingDemoMarker);
    if (marker && marker->is_boolean() && marker->get<bool>()) ids.push_back(*plant.id);
  }
  if (!ids.empty()) {
    const auto removed = ids.size();
    garden_->removeGardenPlants(std::move(ids));
    domainLog(DomainLogLevel::info, "Onboarding: removed " + std::to_string(removed) + " demo plants");
    return done(AppIntentResult::ok(Json{{"removed", removed}}));
  }
  done(AppIntentResult::ok(Json{{"removed", 0}}));
}

}  // namespace grv
