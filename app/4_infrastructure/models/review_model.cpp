#include "app/4_infrastructure/models/review_model.h"

#include "app/3_domain/core/map_reader.h"
#include "app/4_infrastructure/daos/local_drift_database.h"

namespace grv {

namespace {

std::int64_t reviewRequiredInt(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v || v->is_null()) {
    r.fail(ParseFailure::missing(key, "integer"));
    return 0;
  }
  return r.integer(key);
}

DateTime reviewTime(MapReader& r, std::string_view key) {
  const std::string text = r.requiredText(key);
  if (r.failed()) return {};
  auto time = DateTime::parse(text);
  if (!time) r.fail(ParseFailure{std::string(key), "ISO-8601 time", "text that is no time"});
  return time.value_or(DateTime());
}

Json reviewOptNumber(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json reviewOptText(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

ParseResult<ReviewModel> ReviewModel::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  MapReader r(row);
  ReviewModel m;
  m.commentId = reviewRequiredInt(r, "comment_id");
  m.content = r.requiredText("content");
  m.userId = r.optText("user_id");
  m.createdAt = reviewTime(r, "created_at");
  if (const Json* v = r.at("updated_at"); v && !v->is_null()) m.updatedAt = reviewTime(r, "updated_at");
  m.imagePath = r.optText("image_path");
  m.plantId = reviewRequiredInt(r, "plant_id");
  m.ratingId = reviewRequiredInt(r, "rating_id");
  m.edibilityRating = r.optNumber("edibility_rating");
  m.medicinalRating = r.optNumber("medicinal_rating");
  m.otherUseRating = r.optNumber("other_use_rating");
  if (r.failed()) return fail(r.failure());
  return m;
}

Json ReviewModel::toJson() const {
  Json m = Json::object();
  m["comment_id"] = commentId;
  m["content"] = content;
  m["user_id"] = reviewOptText(userId);
  m["created_at"] = db::DbTime::iso(createdAt);
  m["updated_at"] = reviewOptText(db::DbTime::isoOrNull(updatedAt));
  m["image_path"] = reviewOptText(imagePath);
  m["plant_id"] = plantId;
  m["rating_id"] = ratingId;
  m["edibility_rating"] = reviewOptNumber(edibilityRating);
  m["medicinal_rating"] = reviewOptNumber(medicinalRating);
  m["other_use_rating"] = reviewOptNumber(otherUseRating);
  return m;
}

Review ReviewModel::toEntity() const {
  Review r;
  r.commentId = commentId;
  r.content = content;
  r.userId = userId;
  r.createdAt = createdAt;
  r.imagePath = imagePath;
  r.plantId = plantId;
  r.ratingId = ratingId;
  r.edibilityRating = edibilityRating;
  r.medicinalRating = medicinalRating;
  r.otherUseRating = otherUseRating;
  return r;
}

}  // namespace grv
