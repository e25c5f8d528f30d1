#include "app/2_application/comments/comment_likes_cubit.h"

#include <algorithm>

#include "app/2_application/core/await_completion.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

Task<void> awaitCommentLikesDone(Completer<bool> done) { (void)co_await done.future(); }

std::int64_t commentToggledCount(std::int64_t count, bool like) {
  constexpr std::int64_t bound = CommentLikesCubit::kMaxLikeCount;
  return std::clamp<std::int64_t>(like ? count + 1 : count - 1, 0, bound);
}

}  // namespace

CommentLikesCubit::CommentLikesCubit(std::shared_ptr<CommentLikeRepository> likes, std::shared_ptr<CurrentUserId> user)
    : Cubit(CommentLikesState{}), likes_(std::move(likes)), user_(std::move(user)) {}

std::optional<std::string> CommentLikesCubit::currentUserId() const {
  std::string id = user_ ? user_->currentUserId() : std::string();
  if (id.empty()) return std::nullopt;
  return id;
}

CommentLikeStats CommentLikesCubit::statsFor(std::int64_t commentId) const {
  if (const auto it = state().find(commentId); it != state().end()) return it->second;
  CommentLikeStats none;
  none.commentId = commentId;
  return none;
}

Task<void> CommentLikesCubit::ensureLoaded(std::vector<std::int64_t> commentIds) {
  Completer<bool> done;
  std::vector<std::int64_t> missing;
  for (std::int64_t id : commentIds)
    if (!state().contains(id) && std::find(missing.begin(), missing.end(), id) == missing.end()) missing.push_back(id);
  if (missing.empty() || isClosed()) {
    done.complete(false);
    return awaitCommentLikesDone(done);
  }
  launch([this, missing = std::move(missing), done](Emitter<CommentLikesState>& emit) mutable -> Task<void> {
    auto repo = likes_;
    std::function<void(Completion<CommentResult<CommentLikeStatsMap>>)> read =
        [repo, ids = std::move(missing)](auto answer) { repo->getStatsForComments(ids, std::move(answer)); };
    auto loaded = co_await awaitCallback(std::move(read));
    if (!loaded) {
      logger().error("Failed to load comment_likes stats", errorText(loaded.error()), currentStackTrace());
    } else if (!emit.isDone()) {
      CommentLikesState next = state();
      for (auto& [id, stats] : *loaded) next.insert_or_assign(id, stats);
      emit(std::move(next));
    }
    done.complete(true);
  });
  return awaitCommentLikesDone(done);
}

Task<void> CommentLikesCubit::toggle(std::optional<std::string> authorId, std::int64_t commentId) {
  Completer<bool> done;
  const auto me = currentUserId();
  if (isClosed() || !me || (authorId && *authorId == *me) || running_.contains(commentId)) {
    done.complete(false);
    return awaitCommentLikesDone(done);
  }
  running_.insert(commentId);
  const CommentLikeStats before = statsFor(commentId);
  const bool like = !before.likedByMe;
  CommentLikesState optimistic = state();
  optimistic.insert_or_assign(commentId, before.copyWith(commentToggledCount(before.likeCount, like), like));
  emit(std::move(optimistic));

  launch([this, commentId, before, like, done](Emitter<CommentLikesState>& emit) mutable -> Task<void> {
    auto repo = likes_;
    std::function<void(Completion<std::exception_ptr>)> write = [repo, commentId, like](auto answer) {
      if (like) {
        repo->like(commentId, std::move(answer));
      } else {
        repo->unlike(commentId, std::move(answer));
      }
    };
    const CompletionError failed = co_await awaitErrorCompletion(std::move(write));
    if (failed) {
      logger().error("toggle like failed for " + std::to_string(commentId), errorText(failed.error), currentStackTrace());
      if (!emit.isDone()) {
        CommentLikesState reverted = state();
        reverted.insert_or_assign(commentId, before);
        emit(std::move(reverted));
      }
    }
    running_.erase(commentId);
    done.complete(true);
  });
  return awaitCommentLikesDone(done);
}

}  // namespace grv
