#pragma once
// ReviewModel: the backend form of a plant review, a comment row with the values of its rating
// row copied onto it ("plant_id", "rating_id" and the three ratings).
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/plant_rating.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct ReviewModel {
  std::int64_t commentId = 0;
  std::string content;
  std::optional<std::string> userId;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<std::string> imagePath;
  std::int64_t plantId = 0;
  std::int64_t ratingId = 0;
  std::optional<double> edibilityRating;
  std::optional<double> medicinalRating;
  std::optional<double> otherUseRating;

  // Strict: "comment_id", "content", "created_at", "plant_id" and "rating_id" are required, every
  // value must have its kind; "updated_at" is read when present and not null.
  static ParseResult<ReviewModel> fromJson(const Json& row);
  // The eleven keys in the order of the fields; times as UTC ISO-8601 text.
  Json toJson() const;
  Review toEntity() const;
  bool operator==(const ReviewModel&) const = default;
};

}  // namespace grv
