#include "app/2_application/onboarding_cubit/onboarding_cubit.h"

#include "app/2_application/core/await_completion.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/core/text_util.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/3_domain/repositories/user_repository.h"
#include "app/core/user_preferences.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

Task<void> waitForOnboardingWork(Completer<bool> done) { (void)co_await done.future(); }

void storeOnboarding(const std::function<PrefsWrite(UserPreferences&)>& write) {
  auto& preferences = UserPreferences::instance();
  if (!preferences.isInitialized()) return;
  if (auto written = write(preferences); !written)
    logger().error("Onboarding: the tour state could not be stored", written.error().message);
}

}  // namespace

std::string_view onboardingStepName(OnboardingStep step) {
  switch (step) {
    case OnboardingStep::notStarted: return "notStarted";
    case OnboardingStep::welcome: return "welcome";
    case OnboardingStep::setupProfile: return "setupProfile";
    case OnboardingStep::createGarden: return "createGarden";
    case OnboardingStep::exploreDashboard: return "exploreDashboard";
    case OnboardingStep::addFirstPlant: return "addFirstPlant";
    case OnboardingStep::showAchievements: return "showAchievements";
    case OnboardingStep::finish: return "finish";
    case OnboardingStep::done: return "done";
  }
  return "notStarted";
}

OnboardingStep nextOnboardingStep(OnboardingStep step) {
  if (step >= OnboardingStep::finish) return OnboardingStep::done;
  return static_cast<OnboardingStep>(static_cast<int>(step) + 1);
}

OnboardingState OnboardingState::copyWith(std::optional<OnboardingStep> newStep, std::optional<int> newSubStep,
                                          std::optional<bool> newActive, std::optional<bool> newTestMode) const {
  OnboardingState next = *this;
  if (newStep) next.step = *newStep;
  if (newSubStep) next.subStep = *newSubStep;
  if (newActive) next.active = *newActive;
  if (newTestMode) next.testMode = *newTestMode;
  return next;
}

OnboardingCubit::OnboardingCubit(std::shared_ptr<AppIntentRegistry> intents, std::shared_ptr<UserCubit> userCubit,
                                 std::shared_ptr<UserRepository> users)
    : Cubit(OnboardingState{}), intents_(std::move(intents)), userCubit_(std::move(userCubit)), users_(std::move(users)) {}

bool OnboardingCubit::isValidNickname(const std::optional<std::string>& nickname) {
  if (!nickname) return false;
  const std::string trimmed = text::trim(*nickname);
  return !trimmed.empty() && text::lower(trimmed) != "unknown";
}

void OnboardingCubit::goTo(OnboardingStep step, std::optional<bool> active) {
  emit(state().copyWith(step, 0, active));
  const std::string name(onboardingStepName(step));
  storeOnboarding([name](UserPreferences& p) { return p.setOnboardingStep(name); });
}

void OnboardingCubit::startFromTest() {
  emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, true));
  goTo(OnboardingStep::welcome, true);
}

void OnboardingCubit::stepForward(bool checkProfile) {
  if (!state().active) return;
  const OnboardingStep next = nextOnboardingStep(state().step);
  goTo(next);
  if (checkProfile && next == OnboardingStep::setupProfile) notifyProfileSatisfied();
  if (next == OnboardingStep::done) spawn(run([this](Emitter<OnboardingState>& emit) { return complete(emit); }));
}

void OnboardingCubit::advance() { stepForward(true); }
void OnboardingCubit::forceNext() { stepForward(false); }

void OnboardingCubit::skip() {
  if (!state().active || state().step < OnboardingStep::showAchievements) return;
  logger().debug("Onboarding: skip from " + std::string(onboardingStepName(state().step)));
  goTo(OnboardingStep::finish);
}

Task<void> OnboardingCubit::dismiss() {
  if (!state().active) return run({});
  logger().debug("Onboarding: user dismissed at " + std::string(onboardingStepName(state().step)));
  return run([this](Emitter<OnboardingState>& emit) { return complete(emit); });
}

Task<void> OnboardingCubit::finishKeepingDemoPlants() {
  return run([this](Emitter<OnboardingState>& emit) { return complete(emit); });
}

Task<void> OnboardingCubit::finishRemovingDemoPlants() {
  return run([this](Emitter<OnboardingState>& emit) -> Task<void> {
    (void)co_await invokeIntent("remove_demo_plants", Json::object());
    co_await complete(emit);
  });
}

Task<void> OnboardingCubit::abortTest() {
  return run([this](Emitter<OnboardingState>& emit) -> Task<void> {
    co_await complete(emit);
    if (!emit.isDone()) emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, false));
  });
}

void OnboardingCubit::notifyProfileSatisfied() {
  if (state().step != OnboardingStep::setupProfile) return;
  const auto& user = userCubit_ ? userCubit_->state().user : std::nullopt;
  if (!user || !isValidNickname(user->nickname)) return;
  goTo(OnboardingStep::createGarden);
}

void OnboardingCubit::notifyGardenExists() {
  if (state().step == OnboardingStep::createGarden) goTo(OnboardingStep::exploreDashboard);
}

void OnboardingCubit::notifyPlantAdded() {
  if (state().step == OnboardingStep::addFirstPlant && state().subStep == 0) emit(state().copyWith(std::nullopt, 1));
}

Task<void> OnboardingCubit::notifyPlantPlaced() {
  if (state().step != OnboardingStep::addFirstPlant || state().subStep >= 3) return run({});
  emit(state().copyWith(std::nullopt, 3));
  return run([this](Emitter<OnboardingState>& emit) -> Task<void> {
    Json args = {{"count", 3}};
    const AppIntentResult result = co_await invokeIntent("add_demo_plants", std::move(args));
    logger().debug("Onboarding: add_demo_plants -> " + result.toString());
    if (!emit.isDone()) goTo(OnboardingStep::showAchievements);
  });
}

Task<AppIntentResult> OnboardingCubit::invokeIntent(std::string name, Json args) {
  if (!intents_) co_return AppIntentResult::failure("Unknown intent: " + name);
  std::function<void(Completion<AppIntentResult>)> call = [intents = intents_, name, args](auto done) {
    intents->invoke(name, args, std::move(done));
  };
  co_return co_await awaitCallback(std::move(call));
}

Task<void> OnboardingCubit::complete(Emitter<OnboardingState>& emit) {
  storeOnboarding([](UserPreferences& p) { return p.setOnboardingDoneLocal(); });
  const std::string userId = userCubit_ ? userCubit_->state().id : std::string();
  if (!userId.empty() && users_) {
    std::function<void(Completion<std::exception_ptr>)> update = [users = users_, userId](auto done) {
      users->updateUserPartial(userId, Json{{"onboarding_done", true}}, std::move(done));
    };
    std::exception_ptr error = (co_await awaitErrorCompletion(std::move(update))).error;
    if (!error) {
      try {
        co_await userCubit_->refresh();
      } catch (...) {
        error = std::current_exception();
      }
    }
    if (error)
      logger().debug("Onboarding: backend completion deferred (" + describeException(error) + ")\n" + currentStackTrace());
  }
  storeOnboarding([](UserPreferences& p) { return p.clearOnboardingState(); });
  if (!emit.isDone()) emit(state().copyWith(OnboardingStep::done, 0, false));
}

Task<void> OnboardingCubit::run(std::function<Task<void>(Emitter<OnboardingState>&)> work) {
  Completer<bool> done;
  if (!work || isClosed()) {
    done.complete(true);
    return waitForOnboardingWork(done);
  }
  launch([work = std::move(work), done](Emitter<OnboardingState>& emit) mutable -> Task<void> {
    try {
      co_await work(emit);
    } catch (...) {
      done.complete(true);
      throw;
    }
    done.complete(true);
  });
  return waitForOnboardingWork(done);
}

}  // namespace grv
