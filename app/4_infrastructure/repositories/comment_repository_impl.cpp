#include "app/4_infrastructure/repositories/comment_repository_impl.h"

#include <set>
#include <stdexcept>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "platform/async/task.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_error.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The message of a caught error (what() of a standard exception).
std::string commentErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

std::exception_ptr commentFailure(const std::string& prefix, const std::exception_ptr& cause) {
  return std::make_exception_ptr(std::runtime_error(prefix + commentErrorMessage(cause)));
}

std::vector<Comment> commentEntities(const std::vector<CommentModel>& models) {
  std::vector<Comment> out;
  out.reserve(models.size());
  for (const auto& m : models) out.push_back(m.toEntity());
  return out;
}

}  // namespace

CommentRepositorySupabaseImpl::CommentRepositorySupabaseImpl(std::shared_ptr<CommentSupabaseDataSource> source)
    : source_(std::move(source)) {}

void CommentRepositorySupabaseImpl::getCommentsByPlantId(std::int64_t plantId, int /*limit*/, int offset,
                                                         Completion<CommentResult<std::vector<Comment>>> done) {
  spawnFn([source = source_, plantId, offset, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      auto models = co_await source->getCommentsByPlantId(plantId, offset);
      done(commentEntities(models));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    logger().error("Failed to fetch comments by plantId", commentErrorMessage(error));
    done(fail(commentFailure("Failed to fetch comments: ", error)));
  });
}

void CommentRepositorySupabaseImpl::getRepliesByPlantId(std::int64_t plantId, Completion<std::vector<Comment>> done) {
  spawnFn([source = source_, plantId, done = std::move(done)]() -> Task<void> {
    std::vector<Comment> replies;
    try {
      auto models = co_await source->getRepliesByPlantId(plantId);
      replies = commentEntities(models);
    } catch (...) {
      logger().info("Failed to fetch replies for plant " + std::to_string(plantId) + ": " +
                    commentErrorMessage(std::current_exception()));
    }
    done(std::move(replies));
  });
}

void CommentRepositorySupabaseImpl::getCommentsByUserId(std::string userId,
                                                        Completion<Result<std::vector<Comment>, content::Failure>> done) {
  spawnFn([source = source_, userId = std::move(userId), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      const Json rows = co_await source->commentsOfUser(userId);
      if (!rows.is_array()) {
        done(fail(content::Failure::server("Unexpected response type for user " + userId)));
        co_return;
      }
      done(commentEntities(commentModelsFrom(rows)));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    logger().error("Failed to fetch comments for user " + userId, commentErrorMessage(error), currentStackTrace());
    done(fail(content::Failure::server("Failed to fetch comments for user " + userId + ": " + commentErrorMessage(error))));
  });
}

void CommentRepositorySupabaseImpl::getCommentById(std::int64_t commentId,
                                                   Completion<Result<Comment, content::Failure>> done) {
  spawnFn([source = source_, commentId, done = std::move(done)]() -> Task<void> {
    std::string problem;
    try {
      const Json row = co_await source->commentRow(commentId);
      if (!row.is_object()) {
        done(fail(content::Failure::server("Comment not found")));
        co_return;
      }
      auto model = CommentModel::fromJson(row);
      if (!model) throw std::runtime_error("unreadable comment row: " + model.error().message());
      done(model->toEntity());
      co_return;
    } catch (...) {
      problem = commentErrorMessage(std::current_exception());
    }
    done(fail(content::Failure::server("Failed to fetch comment by ID: " + problem)));
  });
}

void CommentRepositorySupabaseImpl::getRecentComment(int limit, Completion<CommentResult<std::vector<Comment>>> done) {
  if (!source_->currentUserId()) {
    done(std::vector<Comment>{});
    return;
  }
  spawnFn([source = source_, limit, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      auto models = co_await source->getRecentComment(limit);
      done(commentEntities(models));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    logger().error("Failed to fetch recent comments", commentErrorMessage(error));
    done(fail(commentFailure("Failed to fetch recent comments: ", error)));
  });
}

void CommentRepositorySupabaseImpl::getCachedRecentComment(int limit, Completion<std::vector<Comment>> done) {
  std::vector<Comment> cached;
  try {
    cached = commentEntities(source_->getCachedRecentComment(limit));
  } catch (...) {
    logger().info("Recent comments cache unreadable: " + commentErrorMessage(std::current_exception()));
    cached.clear();
  }
  done(std::move(cached));
}

void CommentRepositorySupabaseImpl::addComment(Comment comment, Completion<CommentResult<Comment>> done) {
  spawnFn([source = source_, comment = std::move(comment), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      CommentModel model = CommentModel::fromComment(comment);
      CommentModel stored = co_await source->addComment(std::move(model));
      done(stored.toEntity());
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(commentFailure("Failed to add comment: ", error)));
  });
}

void CommentRepositorySupabaseImpl::updateComment(Comment comment, Completion<CommentResult<Comment>> done) {
  spawnFn([source = source_, comment = std::move(comment), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      CommentModel model = CommentModel::fromComment(comment);
      CommentModel stored = co_await source->updateComment(std::move(model));
      done(stored.toEntity());
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(commentFailure("Failed to update comment: ", error)));
  });
}

void CommentRepositorySupabaseImpl::deleteComment(std::int64_t commentId, Completion<CommentResult<bool>> done) {
  spawnFn([source = source_, commentId, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await source->deleteComment(commentId);
      done(true);
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(commentFailure("Failed to delete comment: ", error)));
  });
}

void CommentRepositorySupabaseImpl::uploadCommentImage(std::string jpegBytes, Completion<CommentResult<std::string>> done) {
  spawnFn([source = source_, bytes = std::move(jpegBytes), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      std::string path = co_await source->uploadCommentImage(bytes);
      done(std::move(path));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(commentFailure("Failed to upload image: ", error)));
  });
}

void CommentRepositorySupabaseImpl::deleteCommentImage(std::string path, Completion<CommentResult<bool>> done) {
  spawnFn([source = source_, path = std::move(path), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await source->deleteCommentImage(path);
      done(true);
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(commentFailure("Failed to delete image: ", error)));
  });
}

void CommentRepositorySupabaseImpl::addAiAnswerComment(std::string answer, std::int64_t plantId, std::string question,
                                                       Completion<CommentResult<Comment>> done) {
  spawnFn([source = source_, answer = std::move(answer), plantId, question = std::move(question),
           done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      CommentModel stored = co_await source->addAiAnswerComment(answer, plantId, question);
      done(stored.toEntity());
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(commentFailure("Failed to add AI answer comment: ", error)));
  });
}

// ---- likes ----

CommentLikeRepositorySupabaseImpl::CommentLikeRepositorySupabaseImpl(std::shared_ptr<BackendClient> client)
    : client_(std::move(client)) {}

void CommentLikeRepositorySupabaseImpl::getStatsForComments(std::vector<std::int64_t> commentIds,
                                                            Completion<CommentResult<CommentLikeStatsMap>> done) {
  spawnFn([self = shared_from_this(), ids = std::move(commentIds), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      CommentLikeStatsMap stats = co_await self->stats(ids);
      done(std::move(stats));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(error));
  });
}

void CommentLikeRepositorySupabaseImpl::like(std::int64_t commentId, Completion<std::exception_ptr> done) {
  spawnFn([self = shared_from_this(), commentId, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await self->likeComment(commentId);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

void CommentLikeRepositorySupabaseImpl::unlike(std::int64_t commentId, Completion<std::exception_ptr> done) {
  spawnFn([self = shared_from_this(), commentId, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await self->unlikeComment(commentId);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

Task<CommentLikeStatsMap> CommentLikeRepositorySupabaseImpl::stats(std::vector<std::int64_t> commentIds) {
  auto self = shared_from_this();
  CommentLikeStatsMap out;
  if (commentIds.empty()) co_return out;
  const auto user = client_->auth().currentUser();
  const std::set<std::int64_t> distinct(commentIds.begin(), commentIds.end());
  Json list = Json::array();
  for (std::int64_t id : distinct) list.push_back(id);
  TableQuery q = client_->from("comment_likes");
  q.select("comment_id, user_id").in("comment_id", std::move(list));
  const Json rows = co_await q.execute();
  std::map<std::int64_t, std::int64_t> counts;
  std::set<std::int64_t> liked;
  for (const Json& row : rows) {
    const Json id = row.value("comment_id", Json());
    if (!id.is_number_integer()) continue;
    const std::int64_t commentId = id.get<std::int64_t>();
    ++counts[commentId];
    if (user && row.value("user_id", Json()) == Json(user->id)) liked.insert(commentId);
  }
  for (std::int64_t id : commentIds) {
    if (out.contains(id)) continue;
    CommentLikeStats s;
    s.commentId = id;
    s.likeCount = counts.contains(id) ? counts[id] : 0;
    s.likedByMe = liked.contains(id);
    out.emplace(id, std::move(s));
  }
  co_return out;
}

Task<void> CommentLikeRepositorySupabaseImpl::likeComment(std::int64_t commentId) {
  auto self = shared_from_this();
  const auto user = client_->auth().currentUser();
  if (!user) throw std::logic_error("like() called without authenticated user");
  Json row = {{"user_id", user->id}, {"comment_id", commentId}};
  TableQuery q = client_->from("comment_likes");
  q.insert(std::move(row));
  try {
    (void)co_await q.execute();
  } catch (const BackendException& e) {
    if (e.code() != "23505") throw;
    logger().debug("Duplicate like ignored for comment=" + std::to_string(commentId));
  }
}

Task<void> CommentLikeRepositorySupabaseImpl::unlikeComment(std::int64_t commentId) {
  auto self = shared_from_this();
  const auto user = client_->auth().currentUser();
  if (!user) throw std::logic_error("unlike() called without authenticated user");
  TableQuery q = client_->from("comment_likes");
  q.remove().eq("user_id", user->id).eq("comment_id", commentId);
  (void)co_await q.execute();
}

}  // namespace grv
