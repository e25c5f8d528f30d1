// The tour's step machine.
#include "app/2_application/onboarding_cubit/onboarding_cubit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/core/user_preferences.h"
#include "platform/di/service_locator.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;
using S = OnboardingStep;

class NamedIntent final : public AppIntent {
 public:
  NamedIntent(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  std::string name() const override { return name_; }
  void invoke(Json args, Completion<AppIntentResult> done) override {
    log_.push_back(name_ + args.dump());
    done(AppIntentResult::ok(Json{{"count", 3}}));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class NoAuth final : public AuthRepository {
 public:
  AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)>) override { return {}; }
  std::optional<SignedInUser> getSignedInUser() const override { return std::nullopt; }
  void signOut(Completion<std::exception_ptr> done) override { done(nullptr); }
  void signInAnonymously(Completion<AuthOutcome> done) override { done({}); }
  void sendPasswordResetEmail(std::string, Completion<AuthOutcome> done) override { done({}); }
  void checkNicknameExists(std::string, Completion<bool> done) override { done(false); }
  void checkEmailExists(std::string, Completion<bool> done) override { done(false); }
  void deleteUserAccount(Completion<AuthOutcome> done) override { done({}); }
  void mergeGuestIntoExistingAccount(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void sendGuestMergePasswordLink(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void updateLastLogin(std::string, Completion<std::exception_ptr> done) override { done(nullptr); }
};

class RowUsers final : public UserRepository {
 public:
  std::vector<Json> updates;
  void getUserInformation(std::string id, Completion<std::optional<CustomUser>> done) override {
    CustomUser u;
    u.id = id;
    done(u);
  }
  void canEditPlants(Completion<UserResult<bool>> done) override { done(false); }
  void updateUserPartial(std::string, Json values, Completion<std::exception_ptr> done) override {
    updates.push_back(values);
    done(nullptr);
  }
  void getCustomUserById(std::string, Completion<UserResult<CustomUser>> done) override { done(fail(std::exception_ptr())); }
  void updateUserInformation(CustomUser u, Completion<UserResult<CustomUser>> done) override { done(u); }
  void updateSupabaseUserInformation(Json, std::string, Completion<UserResult<CustomUser>> done) override {
    done(fail(std::exception_ptr()));
  }
  void getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) override { done(std::vector<CustomUser>{}); }
  void getUserIdByGardenId(std::int64_t, Completion<UserResult<std::string>> done) override { done(std::string()); }
};

struct TourFixture : ::testing::Test {
  FakeScheduler time;
  ServiceLocator locator;
  std::vector<std::string> intentLog;
  std::shared_ptr<RowUsers> users = std::make_shared<RowUsers>();
  std::shared_ptr<UserCubit> userCubit;
  std::shared_ptr<OnboardingCubit> tour;
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("grv-tour-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::shared_ptr<Preferences> store;

  void SetUp() override {
    time.install();
    std::filesystem::create_directories(folder);
    store = std::make_shared<Preferences>((folder / "preferences.json").string());
    UserPreferences::instance().init(store);
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    userCubit = std::make_shared<UserCubit>(std::make_shared<NoAuth>(), users, options);
    auto intents = std::make_shared<AppIntentRegistry>();
    intents->registerAll({std::make_shared<NamedIntent>("add_demo_plants", intentLog),
                          std::make_shared<NamedIntent>("remove_demo_plants", intentLog)});
    tour = std::make_shared<OnboardingCubit>(intents, userCubit, users);
    settle(time);
  }
  void TearDown() override {
    userCubit->close();
    UserPreferences::instance().resetForTesting();
    (void)store->flush();  // others may still share them: wait for their last write
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  void withNickname(std::optional<std::string> nickname) {
    CustomUser u;
    u.id = "u1";
    u.nickname = std::move(nickname);
    userCubit->setUser(u);
  }
  S step() const { return tour->state().step; }
};

TEST_F(TourFixture, StartingLeadsToTheProfileStepUnlessTheNicknameIsAlreadyValid) {
  const std::vector<std::pair<std::optional<std::string>, S>> cases = {
      {std::nullopt, S::setupProfile}, {"unknown", S::setupProfile}, {"  UnKnown ", S::setupProfile},
      {"   ", S::setupProfile},       {"Fern", S::createGarden},     {" unknowns ", S::createGarden},
  };
  for (const auto& [nickname, expected] : cases) {
    withNickname(nickname);
    tour->startFromTest();
    EXPECT_TRUE(tour->state().testMode);
    EXPECT_EQ(step(), S::welcome);
    tour->advance();
    EXPECT_EQ(step(), expected) << nickname.value_or("(none)");
    EXPECT_EQ(store->getString("onboarding_step"), std::string(onboardingStepName(expected)));
  }
}

TEST_F(TourFixture, TheTourRunsThroughItsStepsAndCompletesOnTheBackend) {
  withNickname("Fern");
  tour->startFromTest();
  tour->advance();
  tour->skip();
  EXPECT_EQ(step(), S::createGarden) << "skipping starts at the achievements";
  tour->notifyPlantAdded();
  tour->notifyGardenExists();
  EXPECT_EQ(step(), S::exploreDashboard);
  tour->advance();
  EXPECT_EQ(step(), S::addFirstPlant);
  tour->skip();
  EXPECT_EQ(step(), S::addFirstPlant);
  finish(time, tour->notifyPlantPlaced());  // sub-step 0 still asks for the demo plants
  EXPECT_EQ(intentLog, (std::vector<std::string>{R"(add_demo_plants{"count":3})"}));
  EXPECT_EQ(step(), S::showAchievements);
  finish(time, tour->notifyPlantPlaced());
  EXPECT_EQ(intentLog.size(), 1u) << "a second placement does nothing";
  EXPECT_TRUE(tour->state().canSkip());
  tour->skip();
  EXPECT_EQ(step(), S::finish);
  finish(time, tour->finishRemovingDemoPlants());
  EXPECT_EQ(intentLog.back(), "remove_demo_plants{}");
  EXPECT_EQ(step(), S::done);
  EXPECT_FALSE(tour->state().active);
  EXPECT_EQ(users->updates, (std::vector<Json>{Json{{"onboarding_done", true}}}));
  EXPECT_FALSE(store->contains("onboarding_step"));
  EXPECT_FALSE(store->contains("onboarding_done_local"));
}

TEST_F(TourFixture, DismissAdvanceFromFinishAndAbortEndTheTour) {
  finish(time, tour->dismiss());
  EXPECT_EQ(step(), S::notStarted) << "inactive: nothing to dismiss";

  tour->startFromTest();
  for (int i = 0; i < 6; ++i) tour->forceNext();
  EXPECT_EQ(step(), S::finish);
  tour->advance();
  settle(time);
  EXPECT_EQ(step(), S::done);
  EXPECT_FALSE(tour->state().active);
  EXPECT_TRUE(users->updates.empty()) << "nobody signed in: nothing written to the backend";

  tour->startFromTest();
  finish(time, tour->abortTest());
  EXPECT_EQ(step(), S::done);
  EXPECT_FALSE(tour->state().testMode);
}

}  // namespace
}  // namespace grv
