#pragma once
// The four app intents: open the own profile, show the achievements, and seed or remove the
// onboarding's demo plants in the garden the user works on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/intents/app_intent.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/3_domain/services/growth_model.h"

namespace grv {

// The pages the intents open.
enum class IntentPage { profile, achievements };

// Opens pages for the intents; onClosed runs when the page is closed again.
class IntentNavigator {
 public:
  virtual ~IntentNavigator() = default;
  virtual void push(IntentPage page, std::function<void()> onClosed) = 0;
};

// The garden the user works on, as the garden state holder serves it.
struct ActiveGarden {
  std::optional<std::int64_t> id;  // none until the garden is stored
  std::vector<GardenPlant> plants;
};

// Access to the garden state holder of the current garden. activeGarden() is none when no
// holder exists or its state holds no garden (neither a loaded garden nor a selected one).
class ActiveGardenAccess {
 public:
  virtual ~ActiveGardenAccess() = default;
  virtual std::optional<ActiveGarden> activeGarden() const = 0;
  // Requests; the holder stores or removes and reports its own failures.
  virtual void addGardenPlant(GardenPlant plant) = 0;
  virtual void removeGardenPlants(std::vector<std::int64_t> gardenPlantIds) = 0;
};

// The marker in a demo plant's more-information map.
inline constexpr const char* kOnboardingDemoMarker = "onboarding_demo";

class OpenProfileIntent final : public AppIntent {
 public:
  explicit OpenProfileIntent(std::shared_ptr<IntentNavigator> navigator) : navigator_(std::move(navigator)) {}
  std::string name() const override { return "open_profile"; }
  void invoke(Json args, Completion<AppIntentResult> done) override;

 private:
  std::shared_ptr<IntentNavigator> navigator_;
};

class ShowAchievementsIntent final : public AppIntent {
 public:
  explicit ShowAchievementsIntent(std::shared_ptr<IntentNavigator> navigator) : navigator_(std::move(navigator)) {}
  std::string name() const override { return "show_achievements"; }
  void invoke(Json args, Completion<AppIntentResult> done) override;

 private:
  std::shared_ptr<IntentNavigator> navigator_;
};

class AddDemoPlantsIntent final : public AppIntent {
 public:
  AddDemoPlantsIntent(std::shared_ptr<ActiveGardenAccess> garden, std::shared_ptr<PlantRepository> plants,
                      WidthAtAgeFn estimatedWidthAtAge = GrowthModel::estimatedWidthAtAge)
      : garden_(std::move(garden)), plants_(std::move(plants)), widthAtAge_(std::move(estimatedWidthAtAge)) {}
  std::string name() const override { return "add_demo_plants"; }
  // "count": how many plants (an integer; 3 when absent).
  void invoke(Json args, Completion<AppIntentResult> done) override;
  // The catalogue positions picked for count plants out of n.
  static std::vector<std::size_t> pickPositions(std::size_t n, std::int64_t count);

 private:
  std::shared_ptr<ActiveGardenAccess> garden_;
  std::shared_ptr<PlantRepository> plants_;
  WidthAtAgeFn widthAtAge_;
};

class RemoveDemoPlantsIntent final : public AppIntent {
 public:
  explicit RemoveDemoPlantsIntent(std::shared_ptr<ActiveGardenAccess> garden) : garden_(std::move(garden)) {}
  std::string name() const override { return "remove_demo_plants"; }
  void invoke(Json args, Completion<AppIntentResult> done) override;

 private:
  std::shared_ptr<ActiveGardenAccess> garden_;
};

}  // namespace grv
