// Reviews listed, added, edited and deleted: the photo is uploaded first, an edit keeps, drops
// or replaces the stored photo, and every event ends in one success or failure.
#include "app/2_application/review/review_bloc.h"

#include <gtest/gtest.h>

#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::settle;

class ReviewRepoFake final : public ReviewRepository {
 public:
  std::vector<std::string> calls;
  std::vector<Review> written;
  bool failUpload = false;
  bool refuseWrites = false;

  void getReviewsByPlantId(std::int64_t plantId, Completion<Result<std::vector<Review>, review::Failure>> done) override {
    calls.push_back("list:" + std::to_string(plantId));
    done(std::vector<Review>{});
  }
  void getReviewById(std::int64_t, Completion<Result<Review, review::Failure>> done) override {
    done(fail(review::Failure::server()));
  }
  void addReview(Review review, Completion<Result<Review, review::Failure>> done) override {
    calls.push_back("add");
    write(std::move(review), std::move(done));
  }
  void updateReview(Review review, Completion<Result<Review, review::Failure>> done) override {
    calls.push_back("update");
    write(std::move(review), std::move(done));
  }
  void deleteReview(std::int64_t commentId, std::int64_t ratingId, Completion<Result<void, review::Failure>> done) override {
    calls.push_back("delete:" + std::to_string(commentId) + ":" + std::to_string(ratingId));
    done(Result<void, review::Failure>());
  }
  void uploadReviewImage(std::string jpegBytes, Completion<Result<std::string, std::exception_ptr>> done) override {
    calls.push_back("upload:" + jpegBytes);
    if (failUpload) return done(fail(std::make_exception_ptr(std::runtime_error("storage down"))));
    done(std::string("comment-images/1_u.jpg"));
  }

 private:
  void write(Review review, Completion<Result<Review, review::Failure>> done) {
    // The store refuses blank text without a photo, as the review repository does.
    if (refuseWrites || (review.content.find_first_not_of(' ') == std::string::npos && !review.imagePath))
      return done(fail(review::Failure::server()));
    written.push_back(review);
    done(review);
  }
};

struct ReviewBlocFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<ReviewRepoFake> repo = std::make_shared<ReviewRepoFake>();
  std::shared_ptr<ReviewBloc> bloc;
  std::vector<ReviewState> seen;
  Subscription sub;
  void SetUp() override {
    time.install();
    bloc = std::make_shared<ReviewBloc>(repo);
    sub = bloc->stream().listen([this](const ReviewState& s) { seen.push_back(s); });
  }
  void TearDown() override {
    bloc->close();
    installScheduler(nullptr);
  }
  // "loading", "success:<operation>:<count>", "failure" for each state seen.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& s : seen) {
      if (std::holds_alternative<ReviewLoading>(s)) out.push_back("loading");
      if (std::holds_alternative<ReviewFailure>(s)) out.push_back("failure");
      if (auto* ok = std::get_if<ReviewSuccess>(&s))
        out.push_back("success:" + std::to_string(static_cast<int>(ok->operation)) + ":" + std::to_string(ok->reviews.size()));
    }
    return out;
  }
};

TEST_F(ReviewBlocFixture, AReviewWithoutPhotoIsStoredWithoutUploadOrPath) {
  AddReviewEvent add;
  add.content = "Sweet apples";
  add.plantId = 4;
  add.edibilityRating = 5;
  bloc->add(add);
  settle(time);
  EXPECT_EQ(repo->calls, std::vector<std::string>{"add"});
  ASSERT_EQ(repo->written.size(), 1u);
  EXPECT_FALSE(repo->written[0].imagePath);
  EXPECT_EQ(repo->written[0].plantId, 4);
  EXPECT_EQ(repo->written[0].commentId, 0);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "success:1:1"}));
}

TEST_F(ReviewBlocFixture, AFailingUploadWritesNoReview) {
  repo->failUpload = true;
  AddReviewEvent add;
  add.content = "With photo";
  add.imageBytes = "jpeg";
  bloc->add(add);
  settle(time);
  EXPECT_EQ(repo->calls, std::vector<std::string>{"upload:jpeg"});
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "failure"}));
}

TEST_F(ReviewBlocFixture, DeletingEndsWithAnEmptySuccess) {
  bloc->add(DeleteReviewEvent{9, 3});
  settle(time);
  EXPECT_EQ(repo->calls, std::vector<std::string>{"delete:9:3"});
  const auto& done = std::get<ReviewSuccess>(bloc->state());
  EXPECT_TRUE(done.reviews.empty());
  EXPECT_EQ(done.operation, ReviewOperation::remove);
}

struct PhotoEditCase {
  const char* name;
  const char* content;
  std::optional<std::string> newBytes;
  bool removed;
  bool uploads;
  bool stored;
  std::optional<std::string> sentPath;
};

class ReviewPhotoEdits : public ReviewBlocFixture, public ::testing::WithParamInterface<PhotoEditCase> {};

TEST_P(ReviewPhotoEdits, SendTheRightPath) {
  const auto& c = GetParam();
  UpdateReviewEvent edit;
  edit.commentId = 9;
  edit.ratingId = 3;
  edit.content = c.content;
  edit.imageBytes = c.newBytes;
  edit.imageRemoved = c.removed;
  edit.plantId = 4;
  edit.currentImagePath = "comment-images/old.jpg";
  bloc->add(edit);
  settle(time);
  EXPECT_EQ(!repo->calls.empty() && repo->calls[0].starts_with("upload:"), c.uploads);
  if (!c.stored) {
    EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "failure"}));
    return;
  }
  ASSERT_EQ(repo->written.size(), 1u);
  EXPECT_EQ(repo->written[0].imagePath, c.sentPath);
  EXPECT_EQ(repo->written[0].commentId, 9);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "success:2:1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ReviewPhotoEdits,
    ::testing::Values(PhotoEditCase{"TextOnlyKeepsThePhoto", "Better now", std::nullopt, false, false, true, "comment-images/old.jpg"},
                      PhotoEditCase{"RemovedSendsNone", "No photo", std::nullopt, true, false, true, std::nullopt},
                      PhotoEditCase{"NewAfterRemovalIsUploaded", "New photo", "jpeg", true, true, true, "comment-images/1_u.jpg"},
                      PhotoEditCase{"BlankWithoutPhotoFails", "  ", std::nullopt, true, false, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grv
