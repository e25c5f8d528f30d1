#pragma once
// The backend objects of plant comments besides the "comments" table of the catalogue, declared
// on the embedded backend (the hosted backend has them in its own schema):
//
//   "comment_likes"   one row per user and comment ("user_id" owns it, "comment_id"); a second
//                     like of the same pair is refused with "23505"; readable by every caller.
// Procedures (signed-in callers; "42501" without a session):
//   "get_recent_plant_comments" (p_limit): the newest comments on plants (no reviews), newest
//                     first, each with the author's nickname as "user_display_name".
//   "insert_ai_answer_comment" (p_plant_id, p_question, p_answer): stores the answer as the
//                     caller's comment on the plant with the question, and returns the row.
//
// A comment is changed or deleted by its author or by staff (isCommentStaff).
namespace grv {

class EmbeddedBackend;
struct CallContext;

// Staff of comments: a signed-in caller whose "users" row has the role "admin".
bool isCommentStaff(EmbeddedBackend& backend, const CallContext& caller);

void declareCommentTables(EmbeddedBackend& backend);

}  // namespace grv
