#include "app/4_infrastructure/datasources/comment_supabase_data_source.h"

#include <QByteArray>
#include <stdexcept>

#include "app/3_domain/repositories/app_status.h"
#include "app/core/user_preferences.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

std::string commentIdText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return toJsonText(v);
}

Task<Json> recentCommentsCall(std::shared_ptr<BackendClient> client, int limit) {
  Json params = {{"p_limit", limit}};
  co_return co_await client->rpc("get_recent_plant_comments", std::move(params));
}

}  // namespace

std::vector<CommentModel> commentModelsFrom(const Json& rows) {
  std::vector<CommentModel> out;
  if (!rows.is_array()) return out;
  out.reserve(rows.size());
  for (const Json& row : rows) {
    auto model = CommentModel::fromJson(row);
    if (!model) throw std::runtime_error("unreadable comment row: " + model.error().message());
    out.push_back(std::move(*model));
  }
  return out;
}

CommentSupabaseDataSource::CommentSupabaseDataSource(std::shared_ptr<BackendClient> client,
                                                     std::shared_ptr<CurrentUserId> user, std::function<bool()> isAdmin)
    : client_(std::move(client)), user_(std::move(user)), isAdmin_(std::move(isAdmin)) {}

std::optional<std::string> CommentSupabaseDataSource::currentUserId() const {
  if (user_) {
    std::string id = user_->currentUserId();
    if (!id.empty()) return id;
  }
  if (const auto session = client_->auth().currentUser()) return session->id;
  return std::nullopt;
}

std::string CommentSupabaseDataSource::requireUser() const {
  auto id = currentUserId();
  if (!id) throw std::runtime_error("User not authenticated");
  return *id;
}

Task<std::vector<std::string>> CommentSupabaseDataSource::blockedIds(std::string userId) {
  auto self = shared_from_this();
  TableQuery q = client_->from("user_blocks");
  q.select("blocked_id").eq("blocker_id", userId);
  const Json rows = co_await q.execute();
  std::vector<std::string> ids;
  for (const Json& row : rows)
    if (row.is_object() && row.contains("blocked_id")) ids.push_back(commentIdText(row["blocked_id"]));
  co_return ids;
}

namespace {
void excludeBlockedAuthors(TableQuery& q, const std::vector<std::string>& blocked) {
  if (blocked.size() == 1) q.neq("user_id", blocked.front());
  if (blocked.size() < 2) return;
  Json list = Json::array();
  for (const auto& id : blocked) list.push_back(id);
  q.not_("user_id", FilterOp::in, std::move(list));
}
}  // namespace

Task<std::vector<CommentModel>> CommentSupabaseDataSource::getCommentsByPlantId(std::int64_t plantId, int offset) {
  auto self = shared_from_this();
  const std::string me = requireUser();
  const std::vector<std::string> blocked = co_await blockedIds(me);
  TableQuery q = client_->from("comments");
  q.select(kSelectWithAuthor).eq("plant_id", plantId).is("rating_id", nullptr).is("parent_comment_id", nullptr);
  excludeBlockedAuthors(q, blocked);
  q.order("created_at", false, false).range(offset, offset + 9);
  const Json rows = co_await q.execute();
  co_return commentModelsFrom(rows);
}

Task<std::vector<CommentModel>> CommentSupabaseDataSource::getRepliesByPlantId(std::int64_t plantId) {
  auto self = shared_from_this();
  const std::string me = requireUser();
  const std::vector<std::string> blocked = co_await blockedIds(me);
  TableQuery q = client_->from("comments");
  q.select(kSelectWithAuthor).eq("plant_id", plantId).not_("parent_comment_id", FilterOp::is, nullptr);
  excludeBlockedAuthors(q, blocked);
  q.order("created_at", true, false);
  const Json rows = co_await q.execute();
  co_return commentModelsFrom(rows);
}

Task<CommentModel> CommentSupabaseDataSource::addComment(CommentModel model) {
  auto self = shared_from_this();
  const std::string me = requireUser();
  Json values = model.toJson();
  values["user_id"] = me;
  TableQuery q = client_->from("comments");
  q.insert(std::move(values)).select(kSelectWithAuthor);
  const Json row = co_await q.single();
  auto stored = CommentModel::fromJson(row);
  if (!stored) throw std::runtime_error("unreadable comment row: " + stored.error().message());
  co_return std::move(*stored);
}

Task<CommentModel> CommentSupabaseDataSource::updateComment(CommentModel model) {
  auto self = shared_from_this();
  const std::string me = requireUser();
  if (!model.commentId) throw std::runtime_error("Comment ID is null");
  TableQuery q = client_->from("comments");
  q.update(model.toJson()).eq("comment_id", *model.commentId);
  if (!(isAdmin_ && isAdmin_())) q.eq("user_id", me);
  q.select(kSelectWithAuthor);
  const Json row = co_await q.single();
  auto stored = CommentModel::fromJson(row);
  if (!stored) throw std::runtime_error("unreadable comment row: " + stored.error().message());
  co_return std::move(*stored);
}

Task<void> CommentSupabaseDataSource::deleteComment(std::int64_t commentId) {
  auto self = shared_from_this();
  const std::string me = requireUser();
  TableQuery q = client_->from("comments");
  q.remove().eq("comment_id", commentId);
  if (!(isAdmin_ && isAdmin_())) q.eq("user_id", me);
  (void)co_await q.execute();
}

Task<std::string> CommentSupabaseDataSource::uploadCommentImage(std::string jpegBytes) {
  auto self = shared_from_this();
  const std::string me = requireUser();
  const std::string path =
      "comment-images/" + std::to_string(DateTime::now().millisecondsSinceEpoch()) + "_" + me + ".jpg";
  UploadOptions options;
  options.cacheControl = "3600";
  options.upsert = false;
  options.contentType = "image/jpeg";
  QByteArray bytes(jpegBytes.data(), static_cast<qsizetype>(jpegBytes.size()));
  (void)co_await client_->storage(kBucket).upload(path, std::move(bytes), std::move(options));
  co_return path;
}

Task<void> CommentSupabaseDataSource::deleteCommentImage(std::string path) {
  auto self = shared_from_this();
  if (path.empty()) co_return;
  std::vector<std::string> paths{path};
  (void)co_await client_->storage(kBucket).remove(std::move(paths));
}

Task<std::vector<CommentModel>> CommentSupabaseDataSource::getRecentComment(int limit) {
  auto self = shared_from_this();
  const auto me = currentUserId();
  if (!me) {
    logger().error("User not authenticated");
    throw std::runtime_error("User not authenticated");
  }
  const Json result =
      co_await timeoutGuard(recentCommentsCall(client_, limit), std::chrono::seconds(30), "rpc.get_recent_plant_comments");
  Json rows = Json::array();
  if (result.is_array())
    for (const Json& row : result)
      if (row.is_object()) rows.push_back(row);
  try {
    // The preferences write the file behind, off the loop.
    auto written = UserPreferences::instance().setString(recentCacheKey(*me), toJsonText(rows));
    if (!written) logger().debug("Recent comments cache write failed: " + written.error().message);
  } catch (...) {
    logger().debug("Recent comments cache write failed: " + errorText(std::current_exception()));
  }
  co_return commentModelsFrom(rows);
}

std::vector<CommentModel> CommentSupabaseDataSource::getCachedRecentComment(int limit) const {
  const auto me = currentUserId();
  if (!me) return {};
  const auto text = UserPreferences::instance().getString(recentCacheKey(*me));
  if (!text || text->empty()) return {};
  const Json rows = parseJson(*text).value_or(Json());
  std::vector<CommentModel> out;
  if (!rows.is_array()) return out;
  for (const Json& row : rows) {
    if (static_cast<int>(out.size()) >= limit) break;
    if (!row.is_object()) continue;
    auto model = CommentModel::fromJson(row);
    if (!model) throw std::runtime_error("unreadable cached comment: " + model.error().message());
    out.push_back(std::move(*model));
  }
  return out;
}

Task<CommentModel> CommentSupabaseDataSource::addAiAnswerComment(std::string answer, std::int64_t plantId,
                                                                 std::string question) {
  auto self = shared_from_this();
  Json params = {{"p_plant_id", plantId}, {"p_question", std::move(question)}, {"p_answer", std::move(answer)}};
  const Json row = co_await client_->rpc("insert_ai_answer_comment", std::move(params));
  if (!row.is_object()) throw std::runtime_error("insert_ai_answer_comment answered no comment row");
  auto stored = CommentModel::fromJson(row);
  if (!stored) throw std::runtime_error("unreadable comment row: " + stored.error().message());
  co_return std::move(*stored);
}

Task<Json> CommentSupabaseDataSource::commentsOfUser(std::string userId) {
  auto self = shared_from_this();
  TableQuery q = client_->from("comments");
  q.select("*").eq("user_id", userId);
  co_return co_await q.execute();
}

Task<Json> CommentSupabaseDataSource::commentRow(std::int64_t commentId) {
  auto self = shared_from_this();
  TableQuery q = client_->from("comments");
  q.select("*").eq("comment_id", commentId);
  co_return co_await q.maybeSingle();
}

}  // namespace grv
