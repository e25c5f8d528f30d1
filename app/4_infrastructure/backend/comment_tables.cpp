#include "app/4_infrastructure/backend/comment_tables.h"

#include <algorithm>

#include "app/4_infrastructure/backend/plant_catalogue_access.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

std::int64_t commentProcedureInt(const Json& params, const char* key, std::string_view procedure) {
  const Json v = params.is_object() ? params.value(key, Json()) : Json();
  if (v.is_number_integer()) return v.get<std::int64_t>();
  refuseCatalogueCall(procedure, std::string("needs the integer ") + key);
}

std::string commentProcedureText(const Json& params, const char* key, std::string_view procedure) {
  const Json v = params.is_object() ? params.value(key, Json()) : Json();
  if (v.is_string()) return v.get<std::string>();
  refuseCatalogueCall(procedure, std::string("needs the text ") + key);
}

// The row with the author's nickname as "user_display_name".
Json commentWithDisplayName(EmbeddedBackend& backend, Json row) {
  const Json author = row.value("user_id", Json());
  Json name = nullptr;
  if (author.is_string())
    if (auto user = catalogueUserRow(backend, author.get<std::string>())) name = user->value("nickname", Json());
  row["user_display_name"] = name;
  return row;
}

Json recentPlantComments(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireCatalogueSession(caller, "get_recent_plant_comments");
  const std::int64_t limit = std::clamp<std::int64_t>(commentProcedureInt(params, "p_limit", "get_recent_plant_comments"), 0, 100);
  QuerySpec read;
  read.table = "comments";
  read.filters = {Filter::where("object_type", FilterOp::eq, "plant"), Filter::where("rating_id", FilterOp::is, nullptr)};
  read.orders = {OrderSpec{"created_at", false, false}};
  read.limit = limit;
  Json out = Json::array();
  for (const Json& row : backend.query(catalogueSystem(), read).data) out.push_back(commentWithDisplayName(backend, row));
  return out;
}

Json insertAiAnswerComment(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireCatalogueSession(caller, "insert_ai_answer_comment");
  const std::int64_t plantId = commentProcedureInt(params, "p_plant_id", "insert_ai_answer_comment");
  QuerySpec insert;
  insert.table = "comments";
  insert.action = QuerySpec::Action::insert;
  insert.returning = true;
  insert.shape = QuerySpec::Shape::single;
  insert.values = {{"content", commentProcedureText(params, "p_answer", "insert_ai_answer_comment")},
                   {"ai_question", commentProcedureText(params, "p_question", "insert_ai_answer_comment")},
                   {"user_id", *caller.userId},
                   {"object_type", "plant"},
                   {"object_id", std::to_string(plantId)},
                   {"plant_id", plantId}};
  return commentWithDisplayName(backend, backend.query(catalogueSystem(), insert).data);
}

}  // namespace

bool isCommentStaff(EmbeddedBackend& backend, const CallContext& caller) {
  if (!caller.userId || caller.isAnonymous) return false;
  const auto row = catalogueUserRow(backend, *caller.userId);
  return row && row->value("role", Json()) == "admin";
}

void declareCommentTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;
  backend.declareTable(TableDef("comment_likes")
                           .key("id")
                           .owner("user_id")
                           .col("comment_id", T::integer)
                           .required()
                           .col("created_at", T::timestamp, D::now)
                           .unique({"user_id", "comment_id"})
                           .readableByAll(/*alsoWithoutSession=*/true));
  backend.registerRpc("get_recent_plant_comments", recentPlantComments);
  backend.registerRpc("insert_ai_answer_comment", insertAiAnswerComment);
}

}  // namespace grv
