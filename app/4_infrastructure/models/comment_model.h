#pragma once
// CommentModel: the backend row of a plant comment ("comments"), read strictly (a value of the
// wrong kind fails the read). The author's name is "user_display_name", else the joined
// "users"."nickname", else "Unknown".
#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/plant_rating.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct CommentModel : Comment {
  // "content", "created_at" (a date-time; its zone kept), "object_type" and "object_id" are
  // required. "object_id" is an integer; its decimal text (as reviews store it) reads the same.
  static ParseResult<CommentModel> fromJson(const Json& row);
  static CommentModel fromComment(const Comment& comment);
  // The 11 written keys: no "comment_id", no "lang", no author name; times in UTC.
  Json toJson() const;
  Comment toEntity() const { return static_cast<const Comment&>(*this); }
};

}  // namespace grv
