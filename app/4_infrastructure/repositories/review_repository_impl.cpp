#include "app/4_infrastructure/repositories/review_repository_impl.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/models/review_model.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/task.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr char kReviewBucket[] = "comment-image";
constexpr char kReviewPhotoFolder[] = "comment-images/";

Json reviewRating(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

bool ratingOnScale(const std::optional<double>& v) { return !v || (*v >= 1 && *v <= 9); }

// Why the review may not be sent, checked in this order; none when it may.
std::optional<std::string> reviewInputProblem(const Review& r, const std::string& userId) {
  if (!ratingOnScale(r.edibilityRating) || !ratingOnScale(r.medicinalRating) || !ratingOnScale(r.otherUseRating))
    return "a rating lies outside 1 to 9";
  const bool hasPhoto = r.imagePath.has_value();
  if (text::isBlank(r.content) && !hasPhoto) return "the review has neither text nor photo";
  if (static_cast<std::size_t>(QString::fromStdString(r.content).size()) > kReviewMaxLength)
    return "the review is longer than 2000 characters";
  if (userId.empty()) return "nobody is signed in";
  return std::nullopt;
}

// The comment row with its rating row's values copied onto it, as one review.
Review reviewFromRows(Json comment, const Json& rating, std::int64_t plantId, std::int64_t ratingId) {
  comment["plant_id"] = plantId;
  comment["rating_id"] = ratingId;
  for (const char* scale : {"edibility_rating", "medicinal_rating", "other_use_rating"})
    comment[scale] = rating.is_object() ? rating.value(scale, Json()) : Json();
  auto model = ReviewModel::fromJson(comment);
  if (!model) throw std::runtime_error("unreadable review row: " + model.error().message());
  return model->toEntity();
}

// A joined row ("*, plant_ratings!inner(*)") flattened: the rating's values onto the comment.
Review reviewFromJoinedRow(const Json& row) {
  const Json rating = row.value("plant_ratings", Json());
  const Json* plant = rating.is_object() ? field(rating, "plant_id") : nullptr;
  const Json* ratingId = rating.is_object() ? field(rating, "rating_id") : nullptr;
  Json comment = row;
  comment.erase("plant_ratings");
  comment["plant_id"] = plant ? *plant : Json();
  comment["rating_id"] = ratingId ? *ratingId : Json();
  for (const char* scale : {"edibility_rating", "medicinal_rating", "other_use_rating"})
    comment[scale] = rating.is_object() ? rating.value(scale, Json()) : Json();
  auto model = ReviewModel::fromJson(comment);
  if (!model) throw std::runtime_error("unreadable review row: " + model.error().message());
  return model->toEntity();
}

std::int64_t reviewIdOf(const Json& row, const char* key) {
  const Json* v = row.is_object() ? field(row, key) : nullptr;
  if (!v || !v->is_number_integer()) throw std::runtime_error(std::string("the row has no ") + key);
  return v->get<std::int64_t>();
}

}  // namespace

// ---- reviews ----

ReviewRepositoryImpl::ReviewRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

std::string ReviewRepositoryImpl::signedInUserId() const {
  const auto user = client_->auth().currentUser();
  return user ? user->id : std::string();
}

void ReviewRepositoryImpl::getReviewsByPlantId(std::int64_t plantId,
                                               Completion<Result<std::vector<Review>, review::Failure>> done) {
  spawnFn([self = shared_from_this(), plantId, done = std::move(done)]() -> Task<void> {
    done(co_await self->fetchReviews(plantId));
  });
}

void ReviewRepositoryImpl::getReviewById(std::int64_t commentId, Completion<Result<Review, review::Failure>> done) {
  spawnFn([self = shared_from_this(), commentId, done = std::move(done)]() -> Task<void> {
    done(co_await self->fetchReview(commentId));
  });
}

void ReviewRepositoryImpl::addReview(Review review, Completion<Result<Review, review::Failure>> done) {
  spawnFn([self = shared_from_this(), review = std::move(review), done = std::move(done)]() -> Task<void> {
    done(co_await self->add(review));
  });
}

void ReviewRepositoryImpl::updateReview(Review review, Completion<Result<Review, review::Failure>> done) {
  spawnFn([self = shared_from_this(), review = std::move(review), done = std::move(done)]() -> Task<void> {
    done(co_await self->update(review));
  });
}

void ReviewRepositoryImpl::deleteReview(std::int64_t commentId, std::int64_t ratingId,
                                        Completion<Result<void, review::Failure>> done) {
  spawnFn([self = shared_from_this(), commentId, ratingId, done = std::move(done)]() -> Task<void> {
    done(co_await self->remove(commentId, ratingId));
  });
}

void ReviewRepositoryImpl::uploadReviewImage(std::string jpegBytes,
                                             Completion<Result<std::string, std::exception_ptr>> done) {
  spawnFn([self = shared_from_this(), bytes = std::move(jpegBytes), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      std::string path = co_await self->upload(bytes);
      done(std::move(path));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(error));
  });
}

Task<Result<std::vector<Review>, review::Failure>> ReviewRepositoryImpl::fetchReviews(std::int64_t plantId) {
  auto self = shared_from_this();
  try {
    TableQuery q = client_->from("comments");
    q.select("*, plant_ratings!inner(*)").eq("object_type", "plant").eq("plant_ratings.plant_id", plantId);
    const Json rows = co_await q.execute();
    std::vector<Review> reviews;
    for (const auto& row : rows) reviews.push_back(reviewFromJoinedRow(row));
    co_return reviews;
  } catch (...) {
    logger().debug("Failed to fetch reviews: " + errorText(std::current_exception()));
  }
  co_return fail(review::Failure::server());
}

Task<Result<Review, review::Failure>> ReviewRepositoryImpl::fetchReview(std::int64_t commentId) {
  auto self = shared_from_this();
  try {
    TableQuery q = client_->from("comments");
    q.select("*, plant_ratings!inner(*)").eq("comment_id", commentId);
    const Json row = co_await q.maybeSingle();
    if (!row.is_object()) throw std::runtime_error("no review " + std::to_string(commentId));
    co_return reviewFromJoinedRow(row);
  } catch (...) {
    logger().debug("Failed to fetch review by ID: " + errorText(std::current_exception()));
  }
  co_return fail(review::Failure::server());
}

Task<Review> ReviewRepositoryImpl::storeReview(Review review, std::string userId) {
  TableQuery findRating = client_->from("plant_ratings");
  findRating.select("rating_id").eq("user_id", userId).eq("plant_id", review.plantId).limit(1);
  const Json existing = co_await findRating.maybeSingle();
  Json rating;
  if (!existing.is_object()) {
    Json values = {{"user_id", userId},
                   {"plant_id", review.plantId},
                   {"edibility_rating", reviewRating(review.edibilityRating)},
                   {"medicinal_rating", reviewRating(review.medicinalRating)},
                   {"other_use_rating", reviewRating(review.otherUseRating)}};
    TableQuery insert = client_->from("plant_ratings");
    insert.insert(std::move(values)).select();
    rating = co_await insert.single();
  } else {
    const std::int64_t ratingId = reviewIdOf(existing, "rating_id");
    Json values = {{"edibility_rating", reviewRating(review.edibilityRating)},
                   {"medicinal_rating", reviewRating(review.medicinalRating)},
                   {"other_use_rating", reviewRating(review.otherUseRating)},
                   {"updated_at", db::DbTime::nowIso()}};
    TableQuery change = client_->from("plant_ratings");
    change.update(std::move(values)).eq("rating_id", ratingId).select();
    rating = co_await change.single();
    TableQuery findComment = client_->from("comments");
    findComment.select("*").eq("rating_id", ratingId).limit(1);
    const Json comment = co_await findComment.maybeSingle();
    if (comment.is_object()) {
      Json commentValues = {{"content", review.content},
                            {"image_path", review.imagePath ? Json(*review.imagePath) : Json()},
                            {"updated_at", db::DbTime::nowIso()}};
      TableQuery changeComment = client_->from("comments");
      changeComment.update(std::move(commentValues)).eq("comment_id", reviewIdOf(comment, "comment_id")).select();
      Json updated = co_await changeComment.single();
      co_return reviewFromRows(std::move(updated), rating, review.plantId, ratingId);
    }
  }
  const std::int64_t ratingId = reviewIdOf(rating, "rating_id");
  Json commentValues = {{"content", review.content},
                        {"user_id", userId},
                        {"object_type", "plant"},
                        {"object_id", std::to_string(review.plantId)},
                        {"plant_id", review.plantId},
                        {"rating_id", ratingId},
                        {"image_path", review.imagePath ? Json(*review.imagePath) : Json()}};
  TableQuery insertComment = client_->from("comments");
  insertComment.insert(std::move(commentValues)).select();
  Json comment = co_await insertComment.single();
  co_return reviewFromRows(std::move(comment), rating, review.plantId, ratingId);
}

Task<Result<Review, review::Failure>> ReviewRepositoryImpl::add(Review review) {
  auto self = shared_from_this();
  const std::string userId = signedInUserId();
  if (auto problem = reviewInputProblem(review, userId)) {
    logger().debug("Failed to add review: " + *problem);
    co_return fail(review::Failure::server());
  }
  try {
    Review stored = co_await storeReview(review, userId);
    co_return stored;
  } catch (...) {
    logger().debug("Failed to add review: " + errorText(std::current_exception()));
  }
  // The photo uploaded for this review goes again; a failing clean-up changes nothing.
  const std::string photo = review.imagePath.value_or("");
  if (photo.starts_with(kReviewPhotoFolder)) {
    try {
      std::vector<std::string> paths{photo};
      (void)co_await client_->storage(kReviewBucket).remove(std::move(paths));
    } catch (...) {
      logger().debug("Removing the review photo failed: " + errorText(std::current_exception()));
    }
  }
  co_return fail(review::Failure::server());
}

Task<Result<Review, review::Failure>> ReviewRepositoryImpl::update(Review review) {
  auto self = shared_from_this();
  const std::string userId = signedInUserId();
  if (auto problem = reviewInputProblem(review, userId)) {
    logger().debug("Failed to update review: " + *problem);
    co_return fail(review::Failure::server());
  }
  try {
    TableQuery owner = client_->from("comments");
    owner.select("user_id").eq("comment_id", review.commentId);
    const Json row = co_await owner.maybeSingle();
    if (!row.is_object() || row.value("user_id", Json()) != Json(userId))
      throw std::runtime_error("review " + std::to_string(review.commentId) + " is not the user's");
    Json ratingValues = {{"edibility_rating", reviewRating(review.edibilityRating)},
                         {"medicinal_rating", reviewRating(review.medicinalRating)},
                         {"other_use_rating", reviewRating(review.otherUseRating)},
                         {"updated_at", db::DbTime::nowIso()}};
    TableQuery changeRating = client_->from("plant_ratings");
    changeRating.update(std::move(ratingValues)).eq("rating_id", review.ratingId).eq("user_id", userId).select();
    const Json rating = co_await changeRating.single();
    Json commentValues = {{"content", review.content},
                          {"image_path", review.imagePath ? Json(*review.imagePath) : Json()},
                          {"updated_at", db::DbTime::nowIso()}};
    TableQuery changeComment = client_->from("comments");
    changeComment.update(std::move(commentValues)).eq("comment_id", review.commentId).select();
    Json comment = co_await changeComment.single();
    co_return reviewFromRows(std::move(comment), rating, review.plantId, review.ratingId);
  } catch (...) {
    logger().debug("Failed to update review: " + errorText(std::current_exception()));
  }
  co_return fail(review::Failure::server());
}

Task<Result<void, review::Failure>> ReviewRepositoryImpl::remove(std::int64_t commentId, std::int64_t ratingId) {
  auto self = shared_from_this();
  const std::string userId = signedInUserId();
  try {
    if (userId.empty()) throw std::runtime_error("nobody is signed in");
    TableQuery owner = client_->from("comments");
    owner.select("user_id").eq("comment_id", commentId);
    const Json row = co_await owner.maybeSingle();
    if (!row.is_object() || row.value("user_id", Json()) != Json(userId))
      throw std::runtime_error("review " + std::to_string(commentId) + " is not the user's");
    TableQuery deleteComment = client_->from("comments");
    deleteComment.remove().eq("comment_id", commentId);
    (void)co_await deleteComment.execute();
    TableQuery deleteRating = client_->from("plant_ratings");
    deleteRating.remove().eq("rating_id", ratingId).eq("user_id", userId);
    (void)co_await deleteRating.execute();
    co_return Result<void, review::Failure>();
  } catch (...) {
    logger().debug("Failed to delete review: " + errorText(std::current_exception()));
  }
  co_return fail(review::Failure::server());
}

Task<std::string> ReviewRepositoryImpl::upload(std::string jpegBytes) {
  auto self = shared_from_this();
  const std::string userId = signedInUserId();
  if (userId.empty()) throw std::runtime_error("User not authenticated");
  std::string path = kReviewPhotoFolder + std::to_string(DateTime::now().millisecondsSinceEpoch()) + "_" + userId + ".jpg";
  UploadOptions options;
  options.contentType = "image/jpeg";
  options.cacheControl = "3600";
  options.upsert = false;
  QByteArray data(jpegBytes.data(), static_cast<qsizetype>(jpegBytes.size()));
  (void)co_await client_->storage(kReviewBucket).upload(path, std::move(data), std::move(options));
  co_return path;
}

// ---- bare ratings ----

SupabasePlantRatingRepository::SupabasePlantRatingRepository(std::shared_ptr<BackendClient> client)
    : client_(std::move(client)) {}

namespace {

// Runs the task and hands its value or its error to the completion.
template <class T, class Start>
void completeRating(Start start, Completion<RatingResult<T>> done) {
  spawnFn([start = std::move(start), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      if constexpr (std::is_void_v<T>) {
        co_await start();
        done(RatingResult<void>());
      } else {
        T value = co_await start();
        done(std::move(value));
      }
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(error));
  });
}

}  // namespace

void SupabasePlantRatingRepository::submitRating(PlantRating rating, Completion<RatingResult<void>> done) {
  auto start = [self = shared_from_this(), rating = std::move(rating)] { return self->submit(rating); };
  completeRating<void>(std::move(start), std::move(done));
}

void SupabasePlantRatingRepository::deleteRating(std::string userId, std::int64_t plantId,
                                                 Completion<RatingResult<void>> done) {
  auto start = [self = shared_from_this(), userId = std::move(userId), plantId] { return self->remove(userId, plantId); };
  completeRating<void>(std::move(start), std::move(done));
}

void SupabasePlantRatingRepository::getAverageRatings(std::int64_t plantId,
                                                      Completion<RatingResult<AveragePlantRating>> done) {
  auto start = [self = shared_from_this(), plantId] { return self->averages(plantId); };
  completeRating<AveragePlantRating>(std::move(start), std::move(done));
}

void SupabasePlantRatingRepository::getRatingsForPlant(std::int64_t plantId,
                                                       Completion<RatingResult<std::vector<PlantRating>>> done) {
  auto start = [self = shared_from_this(), plantId] { return self->ratings(plantId); };
  completeRating<std::vector<PlantRating>>(std::move(start), std::move(done));
}

Task<void> SupabasePlantRatingRepository::submit(PlantRating rating) {
  auto self = shared_from_this();
  const std::string what = "submitRating(user " + rating.userId + ", plant " + std::to_string(rating.plantId) + ")";
  try {
    Json row = rating.toJson();
    row["updated_at"] = db::DbTime::nowIso();
    TableQuery q = client_->from("plant_ratings");
    q.upsert(std::move(row), "user_id,plant_id");
    (void)co_await q.execute();
  } catch (...) {
    logger().debug(what + " failed: " + errorText(std::current_exception()));
    throw;
  }
}

Task<void> SupabasePlantRatingRepository::remove(std::string userId, std::int64_t plantId) {
  auto self = shared_from_this();
  try {
    TableQuery q = client_->from("plant_ratings");
    q.remove().eq("user_id", userId).eq("plant_id", plantId);
    (void)co_await q.execute();
  } catch (...) {
    logger().debug("deleteRating(user " + userId + ", plant " + std::to_string(plantId) +
                   ") failed: " + errorText(std::current_exception()));
    throw;
  }
}

Task<AveragePlantRating> SupabasePlantRatingRepository::averages(std::int64_t plantId) {
  auto self = shared_from_this();
  try {
    TableQuery q = client_->from("plants");
    q.select("id, edibility_rating_user, medicine_rating_user, otheruse_rating_user").eq("id", plantId);
    const Json row = co_await q.single();
    auto average = AveragePlantRating::fromJson(row);
    if (!average) throw std::runtime_error("unreadable average ratings: " + average.error().message());
    co_return AveragePlantRating(*average);
  } catch (...) {
    logger().debug("getAverageRatings(plant " + std::to_string(plantId) + ") failed: " +
                   errorText(std::current_exception()));
    throw;
  }
}

Task<std::vector<PlantRating>> SupabasePlantRatingRepository::ratings(std::int64_t plantId) {
  auto self = shared_from_this();
  try {
    TableQuery q = client_->from("plant_ratings");
    q.select("*").eq("plant_id", plantId);
    const Json rows = co_await q.execute();
    std::vector<PlantRating> out;
    for (const auto& row : rows) {
      auto rating = PlantRating::fromJson(row);
      if (!rating) throw std::runtime_error("unreadable rating: " + rating.error().message());
      out.push_back(std::move(*rating));
    }
    co_return out;
  } catch (...) {
    logger().debug("getRatingsForPlant(plant " + std::to_string(plantId) + ") failed: " +
                   errorText(std::current_exception()));
    throw;
  }
}

}  // namespace grv
