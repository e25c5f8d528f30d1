#pragma once
// Reviews and ratings of catalogue plants on the backend: "plant_ratings" (one row per user and
// plant), "comments" (object type "plant", pointing to its rating row) and the bucket
// "comment-image" for review photos. The signed-in user is the backend client's session user,
// read at each call. Neither repository keeps state of its own.
#include <memory>

#include "app/3_domain/repositories/review_repository.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

// Every failure is review::Failure::server() (logged at debug level); input is checked before
// any request: ratings present lie in 1..9, the text is not blank or a photo is given, the text
// has at most 2000 characters, and someone is signed in.
class ReviewRepositoryImpl final : public ReviewRepository, public std::enable_shared_from_this<ReviewRepositoryImpl> {
 public:
  explicit ReviewRepositoryImpl(std::shared_ptr<BackendClient> client);

  void getReviewsByPlantId(std::int64_t plantId, Completion<Result<std::vector<Review>, review::Failure>> done) override;
  void getReviewById(std::int64_t commentId, Completion<Result<Review, review::Failure>> done) override;
  void addReview(Review review, Completion<Result<Review, review::Failure>> done) override;
  void updateReview(Review review, Completion<Result<Review, review::Failure>> done) override;
  void deleteReview(std::int64_t commentId, std::int64_t ratingId, Completion<Result<void, review::Failure>> done) override;
  void uploadReviewImage(std::string jpegBytes, Completion<Result<std::string, std::exception_ptr>> done) override;

  Task<Result<std::vector<Review>, review::Failure>> fetchReviews(std::int64_t plantId);
  Task<Result<Review, review::Failure>> fetchReview(std::int64_t commentId);
  Task<Result<Review, review::Failure>> add(Review review);
  Task<Result<Review, review::Failure>> update(Review review);
  Task<Result<void, review::Failure>> remove(std::int64_t commentId, std::int64_t ratingId);
  // "comment-images/<milliseconds>_<user id>.jpg"; throws without a signed-in user.
  Task<std::string> upload(std::string jpegBytes);

 private:
  std::string signedInUserId() const;
  Task<Review> storeReview(Review review, std::string userId);

  std::shared_ptr<BackendClient> client_;
};

// Errors are logged at debug level with the user and plant and handed on as they were raised.
class SupabasePlantRatingRepository final : public PlantRatingRepository,
                                            public std::enable_shared_from_this<SupabasePlantRatingRepository> {
 public:
  explicit SupabasePlantRatingRepository(std::shared_ptr<BackendClient> client);

  void submitRating(PlantRating rating, Completion<RatingResult<void>> done) override;
  void deleteRating(std::string userId, std::int64_t plantId, Completion<RatingResult<void>> done) override;
  void getAverageRatings(std::int64_t plantId, Completion<RatingResult<AveragePlantRating>> done) override;
  void getRatingsForPlant(std::int64_t plantId, Completion<RatingResult<std::vector<PlantRating>>> done) override;

  Task<void> submit(PlantRating rating);
  Task<void> remove(std::string userId, std::int64_t plantId);
  Task<AveragePlantRating> averages(std::int64_t plantId);
  Task<std::vector<PlantRating>> ratings(std::int64_t plantId);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
