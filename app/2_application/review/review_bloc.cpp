#include "app/2_application/review/review_bloc.h"

#include <functional>

#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

ReviewFailure reviewServerFailure() { return ReviewFailure{review::Failure::server()}; }

Review reviewToStore(std::int64_t commentId, std::int64_t ratingId, std::string content,
                     std::optional<std::string> imagePath, std::int64_t plantId, std::optional<double> edibility,
                     std::optional<double> medicinal, std::optional<double> otherUse) {
  Review review;
  review.commentId = commentId;
  review.content = std::move(content);
  review.createdAt = DateTime::now();
  review.imagePath = std::move(imagePath);
  review.plantId = plantId;
  review.ratingId = ratingId;
  review.edibilityRating = edibility;
  review.medicinalRating = medicinal;
  review.otherUseRating = otherUse;
  return review;
}

}  // namespace

ReviewBloc::ReviewBloc(std::shared_ptr<ReviewRepository> repository)
    : Bloc(ReviewInitial{}), repository_(std::move(repository)) {
  on<FetchReviewsEvent>([this](FetchReviewsEvent e, Emitter<ReviewState>& emit) { return onFetch(e, emit); });
  on<AddReviewEvent>([this](AddReviewEvent e, Emitter<ReviewState>& emit) { return onAdd(std::move(e), emit); });
  on<UpdateReviewEvent>([this](UpdateReviewEvent e, Emitter<ReviewState>& emit) { return onUpdate(std::move(e), emit); });
  on<DeleteReviewEvent>([this](DeleteReviewEvent e, Emitter<ReviewState>& emit) { return onDelete(e, emit); });
}

Task<std::optional<std::string>> ReviewBloc::upload(std::string bytes) {
  auto repo = repository_;
  std::function<void(Completion<Result<std::string, std::exception_ptr>>)> start =
      [repo, bytes = std::move(bytes)](auto done) { repo->uploadReviewImage(bytes, std::move(done)); };
  auto uploaded = co_await awaitCallback(std::move(start));
  if (!uploaded) {
    logger().debug("Uploading the review photo failed: " + errorText(uploaded.error()));
    co_return std::nullopt;
  }
  co_return std::move(*uploaded);
}

Task<void> ReviewBloc::onFetch(FetchReviewsEvent event, Emitter<ReviewState>& emit) {
  emit(ReviewLoading{});
  auto repo = repository_;
  std::function<void(Completion<Result<std::vector<Review>, review::Failure>>)> start =
      [repo, plantId = event.plantId](auto done) { repo->getReviewsByPlantId(plantId, std::move(done)); };
  auto reviews = co_await awaitCallback(std::move(start));
  if (!reviews) {
    emit(ReviewFailure{reviews.error()});
    co_return;
  }
  emit(ReviewSuccess{std::move(*reviews), ReviewOperation::fetch});
}

Task<void> ReviewBloc::onAdd(AddReviewEvent event, Emitter<ReviewState>& emit) {
  emit(ReviewLoading{});
  try {
    std::optional<std::string> imagePath;
    if (event.imageBytes) {
      imagePath = co_await upload(*event.imageBytes);
      if (!imagePath) {
        emit(reviewServerFailure());
        co_return;
      }
    }
    Review review = reviewToStore(0, 0, event.content, imagePath, event.plantId, event.edibilityRating,
                                  event.medicinalRating, event.otherUseRating);
    co_await storeOne(std::move(review), ReviewOperation::add, emit);
    co_return;
  } catch (...) {
    logger().debug("Adding a review failed: " + errorText(std::current_exception()));
  }
  emit(reviewServerFailure());
}

Task<void> ReviewBloc::onUpdate(UpdateReviewEvent event, Emitter<ReviewState>& emit) {
  emit(ReviewLoading{});
  try {
    // A new photo wins, also over the removed flag; else a removed photo sends none and an
    // untouched one keeps the review's present path.
    std::optional<std::string> imagePath;
    if (event.imageBytes) {
      imagePath = co_await upload(*event.imageBytes);
      if (!imagePath) {
        emit(reviewServerFailure());
        co_return;
      }
    } else if (!event.imageRemoved) {
      imagePath = event.currentImagePath;
    }
    Review review = reviewToStore(event.commentId, event.ratingId, event.content, imagePath, event.plantId,
                                  event.edibilityRating, event.medicinalRating, event.otherUseRating);
    co_await storeOne(std::move(review), ReviewOperation::update, emit);
    co_return;
  } catch (...) {
    logger().debug("Updating a review failed: " + errorText(std::current_exception()));
  }
  emit(reviewServerFailure());
}

Task<void> ReviewBloc::storeOne(Review review, ReviewOperation operation, Emitter<ReviewState>& emit) {
  auto repo = repository_;
  std::function<void(Completion<Result<Review, review::Failure>>)> start =
      [repo, operation, review = std::move(review)](auto done) {
        if (operation == ReviewOperation::add) {
          repo->addReview(review, std::move(done));
        } else {
          repo->updateReview(review, std::move(done));
        }
      };
  auto stored = co_await awaitCallback(std::move(start));
  if (!stored) {
    emit(ReviewFailure{stored.error()});
    co_return;
  }
  std::vector<Review> one{std::move(*stored)};
  emit(ReviewSuccess{std::move(one), operation});
}

Task<void> ReviewBloc::onDelete(DeleteReviewEvent event, Emitter<ReviewState>& emit) {
  emit(ReviewLoading{});
  auto repo = repository_;
  std::function<void(Completion<Result<void, review::Failure>>)> start = [repo, event](auto done) {
    repo->deleteReview(event.commentId, event.ratingId, std::move(done));
  };
  auto removed = co_await awaitCallback(std::move(start));
  if (!removed) {
    emit(ReviewFailure{removed.error()});
    co_return;
  }
  emit(ReviewSuccess{{}, ReviewOperation::remove});
}

}  // namespace grv
