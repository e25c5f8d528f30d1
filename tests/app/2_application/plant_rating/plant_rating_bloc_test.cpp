// A plant's ratings and averages, and the user's rating written or deleted.
#include "app/2_application/plant_rating/plant_rating_bloc.h"

#include <gtest/gtest.h>

#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::settle;

class RatingsRepoFake final : public PlantRatingRepository {
 public:
  std::vector<std::string> calls;
  std::exception_ptr failRatings, failAverages, failWrites;
  std::vector<Completion<RatingResult<std::vector<PlantRating>>>> heldRatings;
  bool holdRatings = false;

  void submitRating(PlantRating rating, Completion<RatingResult<void>> done) override {
    calls.push_back("submit:" + std::to_string(rating.plantId));
    if (failWrites) return done(fail(failWrites));
    done({});
  }
  void deleteRating(std::string userId, std::int64_t plantId, Completion<RatingResult<void>> done) override {
    calls.push_back("delete:" + userId + ":" + std::to_string(plantId));
    if (failWrites) return done(fail(failWrites));
    done({});
  }
  void getAverageRatings(std::int64_t plantId, Completion<RatingResult<AveragePlantRating>> done) override {
    calls.push_back("averages:" + std::to_string(plantId));
    if (failAverages) return done(fail(failAverages));
    AveragePlantRating a;
    a.id = plantId;
    a.edibilityRating = 7.5;
    done(a);
  }
  void getRatingsForPlant(std::int64_t plantId, Completion<RatingResult<std::vector<PlantRating>>> done) override {
    calls.push_back("ratings:" + std::to_string(plantId));
    if (holdRatings) return heldRatings.push_back(std::move(done));
    if (failRatings) return done(fail(failRatings));
    PlantRating r;
    r.userId = "u1";
    r.plantId = plantId;
    r.edibilityRating = 8;
    done(std::vector<PlantRating>{r});
  }
};

std::exception_ptr ratingError(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

struct PlantRatingFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<RatingsRepoFake> repo = std::make_shared<RatingsRepoFake>();
  std::shared_ptr<PlantRatingBloc> bloc;
  std::vector<PlantRatingState> seen;
  Subscription sub;
  void SetUp() override {
    time.install();
    bloc = std::make_shared<PlantRatingBloc>(repo);
    sub = bloc->stream().listen([this](const PlantRatingState& s) { seen.push_back(s); });
  }
  void TearDown() override {
    bloc->close();
    installScheduler(nullptr);
  }
  std::string error() const {
    const auto* e = std::get_if<PlantRatingError>(&bloc->state());
    return e ? e->message : "(no error)";
  }
};

TEST_F(PlantRatingFixture, FetchingReadsTheRatingsThenTheAverages) {
  bloc->add(FetchPlantRatingData{42});
  settle(time);
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"ratings:42", "averages:42"}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<PlantRatingLoading>(seen[0]));
  const auto& loaded = std::get<PlantRatingDataLoaded>(bloc->state());
  ASSERT_EQ(loaded.ratings.size(), 1u);
  EXPECT_EQ(loaded.averages.edibilityRating, 7.5);
}

TEST_F(PlantRatingFixture, FailuresBecomeErrorMessagesAndAnErrorAfterAnErrorIsNotDeliveredAgain) {
  repo->failAverages = ratingError("averages unavailable");
  bloc->add(FetchPlantRatingData{1});
  settle(time);
  EXPECT_EQ(error(), "Failed to fetch rating data: averages unavailable");

  repo->failWrites = ratingError("row-level security");
  PlantRating mine;
  mine.plantId = 1;
  const auto before = seen.size();
  bloc->add(SubmitPlantRating{mine});
  bloc->add(SubmitPlantRating{mine});
  settle(time);
  EXPECT_EQ(seen.size(), before) << "both submit errors equal the fetch error in kind";
  repo->failAverages = nullptr;
  bloc->add(FetchPlantRatingData{1});
  settle(time);
  bloc->add(SubmitPlantRating{mine});
  bloc->add(SubmitPlantRating{mine});
  settle(time);
  EXPECT_EQ(error(), "Failed to submit rating: row-level security");
  EXPECT_TRUE(std::holds_alternative<PlantRatingError>(seen.back()));
  EXPECT_FALSE(std::holds_alternative<PlantRatingError>(seen[seen.size() - 2])) << "the second error is not delivered";

  bloc->add(DeletePlantRating{"u1", 1});
  settle(time);
  EXPECT_EQ(repo->calls.back(), "delete:u1:1");

  repo->failWrites = nullptr;
  bloc->add(DeletePlantRating{"u1", 1});
  settle(time);
  EXPECT_TRUE(std::holds_alternative<PlantRatingActionSuccess>(bloc->state()));
}

TEST_F(PlantRatingFixture, ADeleteFailureNamesTheDeleteAndAClosedBlocPublishesNoLateData) {
  repo->failWrites = ratingError("gone");
  bloc->add(DeletePlantRating{"u1", 3});
  settle(time);
  EXPECT_EQ(error(), "Failed to delete rating: gone");

  repo->holdRatings = true;
  bloc->add(FetchPlantRatingData{3});
  settle(time);
  ASSERT_EQ(repo->heldRatings.size(), 1u);
  const auto count = seen.size();
  bloc->close();
  repo->heldRatings[0](std::vector<PlantRating>{});
  settle(time);
  EXPECT_EQ(seen.size(), count);
  EXPECT_TRUE(std::holds_alternative<PlantRatingLoading>(bloc->state()));
}

}  // namespace
}  // namespace grv
