// Favourite plants: following the stored list, adding and removing with undo, quick changes
// before the stored list comes back, favourites among the current search result.
#include <gtest/gtest.h>

#include "app/2_application/favorites/favorites_bloc.h"
#include "tests/app/2_application/search/search_state_test_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using searchtest::plantOf;
using searchtest::settleSearch;

struct FavoritesFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<searchtest::ScriptedPlantRepository> plants = std::make_shared<searchtest::ScriptedPlantRepository>();
  std::shared_ptr<searchtest::MemoryFavorites> favorites = std::make_shared<searchtest::MemoryFavorites>();
  std::shared_ptr<searchtest::RecordingPresenter> presenter = std::make_shared<searchtest::RecordingPresenter>();
  std::shared_ptr<ObserverBloc> observer;
  std::shared_ptr<FavoritesBloc> bloc;

  void SetUp() override {
    time.install();
    ASSERT_TRUE(searchtest::loadEnglishTexts());
    plants->catalogue = {plantOf(1, "Apple"), plantOf(2, "Birch"), plantOf(3, "Cherry")};
    observer = std::make_shared<ObserverBloc>(plants, nullptr, nullptr);
    bloc = std::make_shared<FavoritesBloc>(favorites, observer, plants,
                                           std::make_shared<SnackbarMessengerCubit>(presenter, nullptr));
    bloc->add(ObserveAllFavIDsEvent{});
    settleSearch(time);
  }
  void TearDown() override {
    bloc->close();
    observer->close();
  }
  std::vector<std::int64_t> ids(const std::vector<Plant>& list) const {
    std::vector<std::int64_t> out;
    for (const auto& p : list) out.push_back(p.id);
    return out;
  }
};

TEST_F(FavoritesFixture, AddingOffersUndoWhichRemovesAndOffersUndoAgain) {
  EXPECT_EQ(bloc->state().state, ObserverStateCode::SUCCESS);
  bloc->add(AddToFavoritesEvent{plantOf(2, "Birch")});
  settleSearch(time);
  EXPECT_EQ(bloc->state().favoriteIDs, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(ids(bloc->state().favoritePlants), (std::vector<std::int64_t>{2}));
  ASSERT_EQ(presenter->shown.size(), 1u);
  EXPECT_EQ(presenter->shown[0].message, "Birch was added to your favourites");
  EXPECT_EQ(presenter->shown[0].buttonMessage, "Undo");

  presenter->pressAction();
  settleSearch(time);
  EXPECT_TRUE(bloc->state().favoriteIDs.empty());
  ASSERT_EQ(presenter->shown.size(), 2u);
  EXPECT_EQ(presenter->shown[1].message, "Birch was removed from your favourites");
  presenter->pressAction();
  settleSearch(time);
  EXPECT_EQ(bloc->state().favoriteIDs, (std::vector<std::int64_t>{2}));
}

TEST_F(FavoritesFixture, QuickChangesBeforeTheStoredListComesBackAreAllSaved) {
  favorites->holdSaves = true;
  bloc->add(AddToFavoritesEvent{plantOf(1, "Apple")});
  bloc->add(AddToFavoritesEvent{plantOf(3, "Cherry")});
  bloc->add(AddToFavoritesEvent{plantOf(2, "Birch")});
  bloc->add(RemoveFromFavoritesEvent{plantOf(1, "Apple")});
  settleSearch(time);
  ASSERT_EQ(favorites->saves.size(), 4u);
  EXPECT_EQ(favorites->saves.back(), (std::vector<std::int64_t>{3, 2}));
  favorites->finishSaves();
  settleSearch(time);
  EXPECT_EQ(favorites->stored, (std::vector<std::int64_t>{3, 2}));
  EXPECT_EQ(bloc->state().favoriteIDs, (std::vector<std::int64_t>{3, 2}));

  // Once nothing is under way, a list changed elsewhere (another device, sign-out) is the base.
  favorites->holdSaves = false;
  favorites->stored = {1};
  for (auto& w : favorites->watchers) w(favorites->stored);
  settleSearch(time);
  bloc->add(AddToFavoritesEvent{plantOf(2, "Birch")});
  settleSearch(time);
  EXPECT_EQ(favorites->stored, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(FavoritesFixture, AddingAFavouriteAgainChangesNothingAndRemovingANonFavouriteStillSaves) {
  bloc->add(AddToFavoritesEvent{plantOf(1, "Apple")});
  settleSearch(time);
  bloc->add(AddToFavoritesEvent{plantOf(1, "Apple")});
  settleSearch(time);
  EXPECT_EQ(favorites->saves.size(), 1u);
  EXPECT_EQ(presenter->shown.size(), 1u);

  bloc->add(RemoveFromFavoritesEvent{plantOf(3, "Cherry")});
  settleSearch(time);
  EXPECT_EQ(favorites->saves.size(), 2u);
  EXPECT_EQ(favorites->saves.back(), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(presenter->shown.back().message, "Cherry was removed from your favourites");
}

TEST_F(FavoritesFixture, FavouritesFollowTheCatalogueAndTheCurrentSearchResult) {
  favorites->stored = {1, 99, 3};  // 99: no longer in the catalogue
  for (auto& w : favorites->watchers) w(favorites->stored);
  settleSearch(time);
  EXPECT_EQ(bloc->state().favoriteIDs, (std::vector<std::int64_t>{1, 99, 3}));
  EXPECT_EQ(ids(bloc->state().favoritePlants), (std::vector<std::int64_t>{1, 3}));
  EXPECT_TRUE(bloc->state().filteredFavoritePlants.empty());

  plants->catalogue.push_back(plantOf(4, "Dogwood"));
  observer->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  EXPECT_EQ(ids(bloc->state().filteredFavoritePlants), (std::vector<std::int64_t>{1, 3}));
  const auto sorted = bloc->state().filteredFavoritePlantsSorted(GroupingOption::NONE, SortingDirection::DESC,
                                                                 SortingOption::PLANTNAME);
  EXPECT_EQ(ids(sorted), (std::vector<std::int64_t>{3, 1}));

  plants->catalogue = {plantOf(2, "Birch")};  // a result without any favourite
  observer->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  EXPECT_TRUE(bloc->state().filteredFavoritePlants.empty());
  EXPECT_EQ(ids(bloc->state().favoritePlants), (std::vector<std::int64_t>{1, 3}));

  plants->failure = DBFailure::unexpected();  // the look-up fails: FAILURE, lists kept
  for (auto& w : favorites->watchers) w(favorites->stored);
  settleSearch(time);
  EXPECT_EQ(bloc->state().state, ObserverStateCode::FAILURE);
  EXPECT_EQ(ids(bloc->state().favoritePlants), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(FavoritesFixture, FailedSavesAndStreamFailuresAreLoggedAndLeaveTheState) {
  CapturedLog log;
  const LogLevel level = logger().level();
  logger().setLevel(LogLevel::debug);  // these reports are debug lines
  favorites->failSaves = true;
  bloc->add(AddToFavoritesEvent{plantOf(1, "Apple")});
  settleSearch(time);
  EXPECT_TRUE(bloc->state().favoriteIDs.empty());
  EXPECT_EQ(log.matching("saving favorite plants failed: ").size(), 1u);
  EXPECT_EQ(presenter->shown.size(), 1u);  // the message and its undo still come

  const auto before = bloc->state();
  for (auto& w : favorites->watchers) w(std::unexpected(DBFailure::unexpectedWithMessage("stream broke")));
  settleSearch(time);
  EXPECT_EQ(bloc->state(), before);
  EXPECT_EQ(log.matching("favorite plants stream failure: ").size(), 1u);
  logger().setLevel(level);
}

TEST_F(FavoritesFixture, ASecondObserveDoesNotSubscribeAgain) {
  bloc->add(ObserveAllFavIDsEvent{});
  settleSearch(time);
  EXPECT_EQ(favorites->watchCount, 1);
}

}  // namespace
}  // namespace grv
