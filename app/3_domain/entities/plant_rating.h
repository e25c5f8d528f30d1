#pragma once
// Small records around a catalogue plant: one user's rating and the average of all ratings,
// reviews and comments (their like counters are in forum.h).
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

// One user's rating of one plant (backend table "plant_ratings", one row per user and plant).
struct PlantRating {
  std::string userId;
  std::int64_t plantId = 0;
  DateTime createdAt;
  std::optional<double> edibilityRating;
  std::optional<double> medicinalRating;
  std::optional<double> otherUseRating;
  std::optional<std::int64_t> commentId;

  // "user_id" and "plant_id", "created_at" and "updated_at" (both times required) must be there.
  static ParseResult<PlantRating> fromJson(const Json& row);
  // The row written by the rating store ("user_id,plant_id" is its conflict key); no time.
  Json toJson() const;
  bool operator==(const PlantRating&) const = default;
};

// The average of all users' ratings of one plant. The catalogue holds tenths of a point.
struct AveragePlantRating {
  std::int64_t id = 0;
  std::optional<double> edibilityRating;
  std::optional<double> medicinalRating;
  std::optional<double> otherUseRating;

  static ParseResult<AveragePlantRating> fromJson(const Json& row);
  bool operator==(const AveragePlantRating&) const = default;
};

struct Review {
  std::int64_t commentId = 0;
  std::string content;
  std::optional<std::string> userId;
  DateTime createdAt;
  std::optional<std::string> imagePath;
  std::int64_t plantId = 0;
  std::int64_t ratingId = 0;
  std::optional<double> edibilityRating;
  std::optional<double> medicinalRating;
  std::optional<double> otherUseRating;
  bool operator==(const Review&) const = default;
};

struct Comment {
  std::optional<std::int64_t> commentId;  // none before it is stored
  std::string content;
  std::optional<std::string> userId;
  std::optional<std::string> nickname;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<std::string> imagePath;
  std::string objectType;
  std::int64_t objectId = 0;
  std::optional<std::int64_t> ratingId;
  std::optional<std::int64_t> plantId;
  std::optional<std::string> aiQuestion;
  std::optional<std::int64_t> parentCommentId;
  std::optional<std::string> lang;
  bool operator==(const Comment&) const = default;
};

}  // namespace grv
