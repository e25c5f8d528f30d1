#pragma once
// Reviews and ratings of catalogue plants. A user rates a plant on three scales from 1 to 9 (one
// rating row per user and plant) and may add a written review with one photo: a comment that
// points to the rating row. ReviewRepository handles the pair; PlantRatingRepository the bare
// ratings and the plant's averages. Both answer through a completion, called once on the loop.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/plant_rating.h"
#include "platform/result/result.h"

namespace grv {

// The longest review text, in characters.
inline constexpr std::size_t kReviewMaxLength = 2000;

class ReviewRepository {
 public:
  virtual ~ReviewRepository() = default;
  // The plant's reviews (comments that have a rating row), in the backend's order.
  virtual void getReviewsByPlantId(std::int64_t plantId, Completion<Result<std::vector<Review>, review::Failure>> done) = 0;
  // One review; a missing one is a failure.
  virtual void getReviewById(std::int64_t commentId, Completion<Result<Review, review::Failure>> done) = 0;
  // Stores the signed-in user's review of review.plantId (content, image path, the three
  // ratings; ids are ignored): the user's rating row is written or changed, the review comment
  // inserted or, when the rating row has one, changed. On failure an uploaded photo
  // ("comment-images/...") is removed again.
  virtual void addReview(Review review, Completion<Result<Review, review::Failure>> done) = 0;
  // Changes the signed-in user's own review (comment id, rating id and plant id given).
  virtual void updateReview(Review review, Completion<Result<Review, review::Failure>> done) = 0;
  // Deletes the signed-in user's own review and its rating row; the photo stays stored.
  virtual void deleteReview(std::int64_t commentId, std::int64_t ratingId,
                            Completion<Result<void, review::Failure>> done) = 0;
  // Uploads a JPEG photo for a review; the storage path to put into the review. Fails ("User not
  // authenticated") when nobody is signed in, and with the upload's error.
  virtual void uploadReviewImage(std::string jpegBytes, Completion<Result<std::string, std::exception_ptr>> done) = 0;
};

// Errors come back as they were raised (the caller's state shows them).
template <class T>
using RatingResult = Result<T, std::exception_ptr>;

class PlantRatingRepository {
 public:
  virtual ~PlantRatingRepository() = default;
  // Writes the rating (one row per user and plant).
  virtual void submitRating(PlantRating rating, Completion<RatingResult<void>> done) = 0;
  virtual void deleteRating(std::string userId, std::int64_t plantId, Completion<RatingResult<void>> done) = 0;
  // The plant's average ratings (the catalogue keeps tenths).
  virtual void getAverageRatings(std::int64_t plantId, Completion<RatingResult<AveragePlantRating>> done) = 0;
  virtual void getRatingsForPlant(std::int64_t plantId, Completion<RatingResult<std::vector<PlantRating>>> done) = 0;
};

}  // namespace grv
