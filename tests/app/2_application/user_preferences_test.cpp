// The user's device-local preferences: defaults, the roadmap progress text, the guard before init.
#include "app/core/user_preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace grv {
namespace {

struct UserPreferencesFixture : ::testing::Test {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("grv-userprefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::shared_ptr<Preferences> store;
  UserPreferences& prefs = UserPreferences::instance();

  void SetUp() override {
    std::filesystem::create_directories(folder);
    store = std::make_shared<Preferences>((folder / "preferences.json").string());
    prefs.init(store);
  }
  void TearDown() override {
    prefs.resetForTesting();
    store.reset();
    std::filesystem::remove_all(folder);
  }
};

TEST_F(UserPreferencesFixture, AFreshInstallationReadsTheDocumentedDefaults) {
  EXPECT_FALSE(prefs.getPreferLatinName());
  EXPECT_TRUE(prefs.getPreferVarietyName());
  EXPECT_FALSE(prefs.hasSeenNewTour());
  EXPECT_EQ(prefs.getPlantCacheEpoch(), 0);
  EXPECT_FALSE(prefs.getRoadmapDoneLocal());
  EXPECT_FALSE(prefs.getRoadmapSeeded());
  EXPECT_FALSE(prefs.getRoadmapCelebratePending());
  EXPECT_TRUE(prefs.getRoadmapProgress().empty());
  EXPECT_EQ(prefs.getMainGardenId(), std::nullopt);
  EXPECT_EQ(prefs.getTemperatureUnit(), std::nullopt);
  EXPECT_EQ(prefs.getPreferredLanguage(), std::nullopt);
  EXPECT_EQ(prefs.getPushOptIn(), std::nullopt);
  EXPECT_EQ(prefs.getPlantSort("plant_sort_3_tree"), PlantSort{});
  ASSERT_TRUE(prefs.setPlantCacheEpoch());
  EXPECT_EQ(prefs.getPlantCacheEpoch(), 5);
  ASSERT_TRUE(prefs.setMainGardenId(""));
  EXPECT_EQ(prefs.getMainGardenId(), "") << "empty: no main garden";
}

TEST_F(UserPreferencesFixture, RoadmapProgressReadsObjectsOnlyWithWholeCounts) {
  const std::vector<std::pair<std::string, std::map<std::string, std::int64_t>>> cases = {
      {R"({"create_garden": 1.7, "add_plant": null, "place_plant": 2})", {{"create_garden", 1}, {"add_plant", 0}, {"place_plant", 2}}},
      {R"(["create_garden"])", {}},
      {"not json", {}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    ASSERT_TRUE(prefs.setString("home_roadmap_progress", text));
    EXPECT_EQ(prefs.getRoadmapProgress(), expected) << text;
  }
  ASSERT_TRUE(prefs.setRoadmapProgress({{"open_map", 1}}));
  ASSERT_TRUE(prefs.setRoadmapDoneLocal());
  EXPECT_EQ(prefs.getRoadmapProgress(), (std::map<std::string, std::int64_t>{{"open_map", 1}}));
  ASSERT_TRUE(prefs.clearRoadmapState());
  EXPECT_TRUE(prefs.getRoadmapProgress().empty());
  EXPECT_FALSE(prefs.getRoadmapDoneLocal());
}

TEST_F(UserPreferencesFixture, EveryAccessorBeforeInitFailsClearly) {
  prefs.resetForTesting();
  try {
    (void)prefs.getPreferLatinName();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "UserPreferences not initialized");
  }
  EXPECT_THROW((void)prefs.clearOnboardingState(), std::logic_error);
  prefs.init(store);
  EXPECT_FALSE(prefs.getPreferLatinName());
}

TEST_F(UserPreferencesFixture, ClearingAUsersCachesKeepsOtherUsersAndSettings) {
  ASSERT_TRUE(prefs.setString("own_profile_row_u1", "{}"));
  ASSERT_TRUE(prefs.setString("recent_comments_cache_v1_u1", "[]"));
  ASSERT_TRUE(prefs.setString("own_profile_row_u2", "{}"));
  ASSERT_TRUE(prefs.setPreferLatinName(true));
  ASSERT_TRUE(prefs.clearUserCaches("u1"));
  EXPECT_FALSE(prefs.getString("own_profile_row_u1"));
  EXPECT_FALSE(prefs.getString("recent_comments_cache_v1_u1"));
  EXPECT_TRUE(prefs.getString("own_profile_row_u2"));
  EXPECT_TRUE(prefs.getPreferLatinName());
}

}  // namespace
}  // namespace grv
