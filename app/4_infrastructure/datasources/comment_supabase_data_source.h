#pragma once
// CommentSupabaseDataSource: plant comments on the backend ("comments", "user_blocks", the
// procedures "get_recent_plant_comments" and "insert_ai_answer_comment", the bucket
// "comment-image"). It never catches: backend, storage and reading errors reach the caller.
// Operations that need a user fail with "User not authenticated" without one.
//
// The current user is the current-user state's id, else the backend session's user; staff (the
// current-user state's role "admin") change and delete every comment, others only their own.
// The recent comments are kept per user in the preferences ("recent_comments_cache_v1_<id>").
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/4_infrastructure/models/comment_model.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class CurrentUserId;

class CommentSupabaseDataSource : public std::enable_shared_from_this<CommentSupabaseDataSource> {
 public:
  static constexpr char kBucket[] = "comment-image";
  static constexpr char kSelectWithAuthor[] = "*,users!user_id(nickname)";

  // `user` and `isAdmin` may be empty (the session's user; nobody is staff).
  CommentSupabaseDataSource(std::shared_ptr<BackendClient> client, std::shared_ptr<CurrentUserId> user,
                            std::function<bool()> isAdmin = {});

  std::optional<std::string> currentUserId() const;

  Task<std::vector<CommentModel>> getCommentsByPlantId(std::int64_t plantId, int offset);
  Task<std::vector<CommentModel>> getRepliesByPlantId(std::int64_t plantId);
  Task<CommentModel> addComment(CommentModel model);
  Task<CommentModel> updateComment(CommentModel model);
  Task<void> deleteComment(std::int64_t commentId);
  Task<std::string> uploadCommentImage(std::string jpegBytes);
  Task<void> deleteCommentImage(std::string path);
  Task<std::vector<CommentModel>> getRecentComment(int limit);
  std::vector<CommentModel> getCachedRecentComment(int limit) const;
  Task<CommentModel> addAiAnswerComment(std::string answer, std::int64_t plantId, std::string question);
  // The rows of "comments" of one user, all columns.
  Task<Json> commentsOfUser(std::string userId);
  // One row of "comments" (none when there is none).
  Task<Json> commentRow(std::int64_t commentId);

  static std::string recentCacheKey(const std::string& userId) { return "recent_comments_cache_v1_" + userId; }

 private:
  std::string requireUser() const;
  // The author filter for the blocked users of `userId` (empty: none).
  Task<std::vector<std::string>> blockedIds(std::string userId);

  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<CurrentUserId> user_;
  std::function<bool()> isAdmin_;
};

// Reads each row into a model; an unreadable row fails the whole read.
std::vector<CommentModel> commentModelsFrom(const Json& rows);

}  // namespace grv
