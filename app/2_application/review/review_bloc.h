#pragma once
// ReviewBloc: lists, adds, edits and deletes the reviews of a plant (a rating row joined to a
// comment). A new photo is uploaded first and its storage path put into the review. Every event
// emits ReviewLoading, then one ReviewSuccess or ReviewFailure; the views fetch again after a
// change. One for the view tree (from the locator's factory, held by the AppScope).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/repositories/review_repository.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

enum class ReviewOperation { fetch, add, update, remove };

struct ReviewInitial {
  bool operator==(const ReviewInitial&) const = default;
};
struct ReviewLoading {
  bool operator==(const ReviewLoading&) const = default;
};
struct ReviewSuccess {
  std::vector<Review> reviews;
  ReviewOperation operation = ReviewOperation::fetch;
  bool operator==(const ReviewSuccess&) const = default;
};
struct ReviewFailure {
  review::Failure failure;
  bool operator==(const ReviewFailure&) const = default;
};
using ReviewState = std::variant<ReviewInitial, ReviewLoading, ReviewSuccess, ReviewFailure>;

struct FetchReviewsEvent {
  std::int64_t plantId = 0;
  bool operator==(const FetchReviewsEvent&) const = default;
};
struct AddReviewEvent {
  std::string content;
  std::optional<std::string> imageBytes;  // a new photo, JPEG
  std::int64_t plantId = 0;
  std::optional<double> edibilityRating;
  std::optional<double> medicinalRating;
  std::optional<double> otherUseRating;
  bool operator==(const AddReviewEvent&) const = default;
};
struct UpdateReviewEvent {
  std::int64_t commentId = 0;
  std::int64_t ratingId = 0;
  std::string content;
  std::optional<std::string> imageBytes;  // a new photo, JPEG
  bool imageRemoved = false;              // the stored photo was removed
  std::int64_t plantId = 0;
  std::optional<double> edibilityRating;
  std::optional<double> medicinalRating;
  std::optional<double> otherUseRating;
  std::optional<std::string> currentImagePath;  // the photo the review has now
  bool operator==(const UpdateReviewEvent&) const = default;
};
struct DeleteReviewEvent {
  std::int64_t commentId = 0;
  std::int64_t ratingId = 0;
  bool operator==(const DeleteReviewEvent&) const = default;
};
using ReviewEvent = std::variant<FetchReviewsEvent, AddReviewEvent, UpdateReviewEvent, DeleteReviewEvent>;

class ReviewBloc : public Bloc<ReviewEvent, ReviewState> {
 public:
  explicit ReviewBloc(std::shared_ptr<ReviewRepository> repository);

 private:
  Task<void> onFetch(FetchReviewsEvent event, Emitter<ReviewState>& emit);
  Task<void> onAdd(AddReviewEvent event, Emitter<ReviewState>& emit);
  Task<void> onUpdate(UpdateReviewEvent event, Emitter<ReviewState>& emit);
  // Adds or updates one review and emits the stored review or the store's failure.
  Task<void> storeOne(Review review, ReviewOperation operation, Emitter<ReviewState>& emit);
  Task<void> onDelete(DeleteReviewEvent event, Emitter<ReviewState>& emit);
  // The uploaded photo's storage path; none when the upload failed (logged).
  Task<std::optional<std::string>> upload(std::string bytes);

  std::shared_ptr<ReviewRepository> repository_;
};

}  // namespace grv
