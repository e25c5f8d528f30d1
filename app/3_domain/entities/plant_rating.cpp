#include "app/3_domain/entities/plant_rating.h"

#include "app/3_domain/entities/plant_readers.h"

namespace grv {

using namespace plant_read;

namespace {

ParseResult<std::int64_t> requiredInt(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  if (!v) return fail(ParseFailure::missing(key, "integer"));
  if (!v->is_number_integer()) return fail(wrongKind(key, "integer", *v));
  return v->get<std::int64_t>();
}

ParseResult<std::string> requiredText(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  if (!v) return fail(ParseFailure::missing(key, "text"));
  if (!v->is_string()) return fail(wrongKind(key, "text", *v));
  return v->get<std::string>();
}

ParseResult<DateTime> requiredTime(const Json& row, std::string_view key) {
  std::string text;
  GRV_READ(text, requiredText(row, key));
  auto time = DateTime::parse(text);
  if (!time) return fail(ParseFailure{std::string(key), "ISO-8601 time", "text that is no time"});
  return *time;
}

}  // namespace

ParseResult<PlantRating> PlantRating::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  PlantRating r;
  std::optional<std::int64_t> ratingId;
  GRV_READ(ratingId, r5(row, "rating_id"));  // checked, not kept
  GRV_READ(r.userId, requiredText(row, "user_id"));
  GRV_READ(r.plantId, requiredInt(row, "plant_id"));
  GRV_READ(r.createdAt, requiredTime(row, "created_at"));
  DateTime updatedAt;
  GRV_READ(updatedAt, requiredTime(row, "updated_at"));  // required, not kept
  GRV_READ(r.edibilityRating, r4(row, "edibility_rating"));
  GRV_READ(r.medicinalRating, r4(row, "medicinal_rating"));
  GRV_READ(r.otherUseRating, r4(row, "other_use_rating"));
  GRV_READ(r.commentId, r5(row, "comment_id"));
  return r;
}

Json PlantRating::toJson() const {
  Json m = Json::object();
  m["user_id"] = userId;
  m["plant_id"] = plantId;
  m["edibility_rating"] = toJsonValue(edibilityRating);
  m["medicinal_rating"] = toJsonValue(medicinalRating);
  m["other_use_rating"] = toJsonValue(otherUseRating);
  m["comment_id"] = toJsonValue(commentId);
  return m;
}

ParseResult<AveragePlantRating> AveragePlantRating::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  AveragePlantRating r;
  GRV_READ(r.id, requiredInt(row, "id"));
  auto tenths = [&](const char* key) -> ParseResult<std::optional<double>> {
    std::optional<double> v;
    GRV_READ(v, r4(row, key));
    if (v) *v /= 10.0;
    return v;
  };
  GRV_READ(r.edibilityRating, tenths("edibility_rating_user"));
  GRV_READ(r.medicinalRating, tenths("medicine_rating_user"));
  GRV_READ(r.otherUseRating, tenths("otheruse_rating_user"));
  return r;
}

}  // namespace grv
