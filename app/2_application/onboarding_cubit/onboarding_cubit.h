#pragma once
// OnboardingCubit: the spotlight tour's state and its step machine. The overlay shows it and
// forwards the user's buttons; the overlay host forwards what happens in the app (a nickname was
// saved, a garden exists, a plant was added or placed). Started from the staff console's test,
// it then runs in test mode. The current step's name is kept in "onboarding_step" while the
// tour runs; it is not read back, so a tour does not survive a restart.
#include <memory>
#include <string>
#include <string_view>
#include <functional>
#include <optional>

#include "app/3_domain/intents/app_intent.h"

#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class AppIntentRegistry;
class UserCubit;
class UserRepository;

enum class OnboardingStep {
  notStarted,
  welcome,
  setupProfile,
  createGarden,
  exploreDashboard,
  addFirstPlant,
  showAchievements,
  finish,
  done,
};
// The step's identifier ("setupProfile"), used in the stored step and in log lines.
std::string_view onboardingStepName(OnboardingStep step);
// The step after `step` (done after finish, and after done).
OnboardingStep nextOnboardingStep(OnboardingStep step);

struct OnboardingState {
  OnboardingStep step = OnboardingStep::notStarted;
  int subStep = 0;  // 0..3, used by addFirstPlant; every step change resets it
  bool active = false;
  bool testMode = false;

  // showAchievements, finish and done may be skipped.
  bool canSkip() const { return step >= OnboardingStep::showAchievements; }
  // The overlay is shown while active and not done.
  bool visible() const { return active && step != OnboardingStep::done; }
  OnboardingState copyWith(std::optional<OnboardingStep> newStep, std::optional<int> newSubStep = std::nullopt,
                           std::optional<bool> newActive = std::nullopt,
                           std::optional<bool> newTestMode = std::nullopt) const;
  bool operator==(const OnboardingState&) const = default;
};

class OnboardingCubit : public Cubit<OnboardingState> {
 public:
  OnboardingCubit(std::shared_ptr<AppIntentRegistry> intents, std::shared_ptr<UserCubit> userCubit,
                  std::shared_ptr<UserRepository> users);

  void startFromTest();
  void advance();
  void forceNext();
  void skip();
  Task<void> dismiss();
  Task<void> finishKeepingDemoPlants();
  Task<void> finishRemovingDemoPlants();
  Task<void> abortTest();
  void notifyProfileSatisfied();
  void notifyGardenExists();
  void notifyPlantAdded();
  Task<void> notifyPlantPlaced();

  // A nickname that, trimmed, is not empty and, in lower case, is not "unknown".
  static bool isValidNickname(const std::optional<std::string>& nickname);

 private:
  void goTo(OnboardingStep step, std::optional<bool> active = std::nullopt);
  void stepForward(bool checkProfile);
  // Runs work that waits as launched work of the holder; the task ends with it.
  Task<void> run(std::function<Task<void>(Emitter<OnboardingState>&)> work);
  Task<void> complete(Emitter<OnboardingState>& emit);
  Task<AppIntentResult> invokeIntent(std::string name, Json args);

  std::shared_ptr<AppIntentRegistry> intents_;
  std::shared_ptr<UserCubit> userCubit_;
  std::shared_ptr<UserRepository> users_;
};

}  // namespace grv
