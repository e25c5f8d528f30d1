#include "app/4_infrastructure/models/comment_model.h"

#include "app/3_domain/core/map_reader.h"
#include "app/4_infrastructure/daos/local_drift_database.h"

namespace grv {

namespace {

DateTime commentRowTime(MapReader& r, std::string_view key) {
  const std::string text = r.requiredText(key);
  if (r.failed()) return {};
  auto time = DateTime::parse(text);
  if (!time) r.fail(ParseFailure{std::string(key), "ISO-8601 time", "text that is no time"});
  return time.value_or(DateTime());
}

// The object id: an integer, or the decimal text of one.
std::int64_t commentObjectId(MapReader& r) {
  const Json* v = r.at("object_id");
  if (!v) {
    r.fail(ParseFailure::missing("object_id", "integer"));
    return 0;
  }
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_string()) {
    const std::string& text = v->get_ref<const std::string&>();
    std::size_t used = 0;
    try {
      const long long id = std::stoll(text, &used);
      if (used == text.size()) return id;
    } catch (...) {
    }
  }
  r.failKind("object_id", "integer", *v);
  return 0;
}

std::string commentAuthorName(MapReader& r) {
  if (auto display = r.optText("user_display_name")) return *display;
  if (const Json* users = r.at("users"); users && users->is_object()) {
    if (const Json* nick = field(*users, "nickname"); nick && nick->is_string()) return nick->get<std::string>();
  }
  return "Unknown";
}

Json commentOptText(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
Json commentOptInt(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

ParseResult<CommentModel> CommentModel::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  MapReader r(row);
  CommentModel m;
  m.commentId = r.optInt("comment_id");
  m.content = r.requiredText("content");
  m.userId = r.optText("user_id");
  m.nickname = commentAuthorName(r);
  m.createdAt = commentRowTime(r, "created_at");
  if (r.at("updated_at")) m.updatedAt = commentRowTime(r, "updated_at");
  m.imagePath = r.optText("image_path");
  m.objectType = r.requiredText("object_type");
  m.objectId = commentObjectId(r);
  m.ratingId = r.optInt("rating_id");
  m.plantId = r.optInt("plant_id");
  m.aiQuestion = r.optText("ai_question");
  m.parentCommentId = r.optInt("parent_comment_id");
  m.lang = r.optText("lang");
  if (r.failed()) return fail(r.failure());
  return m;
}

CommentModel CommentModel::fromComment(const Comment& comment) {
  CommentModel m;
  static_cast<Comment&>(m) = comment;
  return m;
}

Json CommentModel::toJson() const {
  Json m = Json::object();
  m["content"] = content;
  m["user_id"] = commentOptText(userId);
  m["created_at"] = db::DbTime::iso(createdAt);
  m["updated_at"] = commentOptText(db::DbTime::isoOrNull(updatedAt));
  m["image_path"] = commentOptText(imagePath);
  m["object_type"] = objectType;
  m["object_id"] = objectId;
  m["rating_id"] = commentOptInt(ratingId);
  m["plant_id"] = commentOptInt(plantId);
  m["ai_question"] = commentOptText(aiQuestion);
  m["parent_comment_id"] = commentOptInt(parentCommentId);
  return m;
}

}  // namespace grv
