#include "app/2_application/comments/comment_bloc.h"

#include <algorithm>

#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

// Awaits a repository call and gives its value; its failure is thrown.
template <class T>
Task<T> awaitCommentCall(std::function<void(Completion<CommentResult<T>>)> start) {
  CommentResult<T> result = co_await awaitCallback(std::move(start));
  if (!result) std::rethrow_exception(result.error());
  co_return std::move(*result);
}

template <class T>
Task<T> awaitCommentValue(std::function<void(Completion<T>)> start) {
  co_return co_await awaitCallback(std::move(start));
}

void dropReplyFrom(std::vector<Comment>& list, std::int64_t id) {
  std::erase_if(list, [id](const Comment& c) { return c.commentId == id; });
}

}  // namespace

std::string commentErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

const std::vector<Comment>& CommentsLoaded::repliesFor(std::int64_t parentId) const {
  static const std::vector<Comment> none;
  const auto it = replies.find(parentId);
  return it == replies.end() ? none : it->second;
}

CommentBloc::CommentBloc(std::shared_ptr<CommentRepository> comments, std::shared_ptr<SnackbarMessengerCubit> snackbars,
                         CommentBlocHooks hooks)
    : Bloc(CommentsInitial{}), comments_(std::move(comments)), snackbars_(std::move(snackbars)), hooks_(std::move(hooks)) {
  on<LoadComments>([this](LoadComments e, Emitter<CommentState>& emit) { return onLoad(e, emit); });
  on<AddComment>([this](AddComment e, Emitter<CommentState>& emit) { return onAdd(std::move(e), emit); });
  on<UpdateComment>([this](UpdateComment e, Emitter<CommentState>& emit) { return onUpdate(std::move(e), emit); });
  on<DeleteComment>([this](DeleteComment e, Emitter<CommentState>& emit) { return onDelete(e, emit); });
  on<LoadRecentComments>([this](LoadRecentComments e, Emitter<CommentState>& emit) { return onLoadRecent(e, emit); });
  on<LoadUserComments>([this](LoadUserComments e, Emitter<CommentState>& emit) { return onLoadUser(std::move(e), emit); });
}

void CommentBloc::showMessage(const std::string& text) {
  if (snackbars_) snackbars_->showSnackbar(text);
}

CommentsLoaded CommentBloc::loadedFromHolder() const {
  CommentsLoaded out;
  if (const auto* loaded = std::get_if<CommentsLoaded>(&state())) {
    out.plantId = loaded->plantId;
    out.hasReachedMax = loaded->hasReachedMax;
    out.recentComments = loaded->recentComments;
  }
  out.comments = list_;
  out.replies = replies_;
  return out;
}

void CommentBloc::emitWriteFailure(const std::exception_ptr& error, Emitter<CommentState>& emit, bool notify) {
  const std::string text = commentErrorText(error);
  logger().error("comment write failed", text, currentStackTrace());
  if (notify) showMessage(text);
  if (emit.isDone()) return;
  if (std::holds_alternative<CommentsLoaded>(state())) {
    emit(loadedFromHolder());
  } else {
    emit(CommentsError{text});
  }
}

const Comment* CommentBloc::findComment(std::int64_t id) const {
  for (const auto& c : list_)
    if (c.commentId == id) return &c;
  for (const auto& [parent, list] : replies_)
    for (const auto& c : list)
      if (c.commentId == id) return &c;
  return nullptr;
}

Task<void> CommentBloc::onLoad(LoadComments event, Emitter<CommentState>& emit) {
  try {
    if (event.refresh) {
      emit(CommentsLoading{});
      offset_ = 0;
      list_.clear();
      replies_.clear();
    }
    auto repo = comments_;
    const std::int64_t plantId = event.plantId;
    const int offset = offset_;
    std::function<void(Completion<CommentResult<std::vector<Comment>>>)> readPage = [repo, plantId, offset](auto done) {
      repo->getCommentsByPlantId(plantId, kPageSize, offset, std::move(done));
    };
    std::vector<Comment> page = co_await awaitCommentCall<std::vector<Comment>>(std::move(readPage));
    if (event.refresh) {
      std::function<void(Completion<std::vector<Comment>>)> readReplies = [repo, plantId](auto done) {
        repo->getRepliesByPlantId(plantId, std::move(done));
      };
      const std::vector<Comment> replies = co_await awaitCommentValue<std::vector<Comment>>(std::move(readReplies));
      std::map<std::int64_t, std::vector<Comment>> grouped;
      for (const auto& reply : replies)
        if (reply.parentCommentId) grouped[*reply.parentCommentId].push_back(reply);
      replies_ = std::move(grouped);
    }
    offset_ += kPageSize;
    const bool reachedMax = static_cast<int>(page.size()) < kPageSize;
    list_.insert(list_.end(), page.begin(), page.end());
    if (emit.isDone()) co_return;
    CommentsLoaded next;
    next.comments = list_;
    next.plantId = plantId;
    next.hasReachedMax = reachedMax;
    next.recentComments = recent_;
    next.replies = replies_;
    emit(std::move(next));
  } catch (...) {
    const std::string text = commentErrorText(std::current_exception());
    logger().error("loading comments failed", text, currentStackTrace());
    showMessage(text);
    if (!emit.isDone()) emit(CommentsError{text});
  }
}

Task<void> CommentBloc::onAdd(AddComment event, Emitter<CommentState>& emit) {
  try {
    auto repo = comments_;
    std::optional<std::string> photoPath;
    if (event.photoBytes) {
      std::function<void(Completion<CommentResult<std::string>>)> upload = [repo, bytes = *event.photoBytes](auto done) {
        repo->uploadCommentImage(bytes, std::move(done));
      };
      photoPath = co_await awaitCommentCall<std::string>(std::move(upload));
    }
    Comment draft;
    draft.content = event.content;
    draft.createdAt = DateTime::now();
    draft.imagePath = photoPath;
    draft.objectType = "plant";
    draft.objectId = event.objectId;
    draft.plantId = event.plantId;
    draft.parentCommentId = event.parentCommentId;
    std::function<void(Completion<CommentResult<Comment>>)> store = [repo, draft](auto done) {
      repo->addComment(draft, std::move(done));
    };
    const Comment stored = co_await awaitCommentCall<Comment>(std::move(store));
    if (hooks_.recordActivity) {
      std::optional<std::string> reference;
      if (stored.commentId) reference = std::to_string(*stored.commentId);
      hooks_.recordActivity("comment_posted", reference);
    }
    if (hooks_.bumpAchievementsBadge) hooks_.bumpAchievementsBadge();
    const bool isReply = stored.parentCommentId.has_value();
    if (isReply) {
      replies_[*stored.parentCommentId].push_back(stored);
    } else {
      list_.insert(list_.begin(), stored);
    }
    if (emit.isDone()) co_return;
    CommentsLoaded next = loadedFromHolder();
    next.plantId = event.plantId;
    emit(std::move(next));
    const std::string key = isReply ? "tREPLY_POSTED" : "tCOMMENT_ADDED";
    showMessage(hooks_.translate ? hooks_.translate(key) : key);
    add(LoadRecentComments{2});
  } catch (...) {
    emitWriteFailure(std::current_exception(), emit);
  }
}

Task<void> CommentBloc::onUpdate(UpdateComment event, Emitter<CommentState>& emit) {
  const Comment* found = findComment(event.commentId);
  if (!found) {
    logger().debug("UpdateComment: comment " + std::to_string(event.commentId) + " not in memory");
    co_return;
  }
  const Comment original = *found;
  try {
    auto repo = comments_;
    std::optional<std::string> newPath = original.imagePath;
    if (event.removePhoto) {
      newPath.reset();
    } else if (event.newPhotoBytes) {
      std::function<void(Completion<CommentResult<std::string>>)> upload = [repo, bytes = *event.newPhotoBytes](auto done) {
        repo->uploadCommentImage(bytes, std::move(done));
      };
      newPath = co_await awaitCommentCall<std::string>(std::move(upload));
    }
    Comment changed = original;
    changed.content = event.content;
    changed.updatedAt = DateTime::now();
    changed.imagePath = newPath;
    std::function<void(Completion<CommentResult<Comment>>)> store = [repo, changed](auto done) {
      repo->updateComment(changed, std::move(done));
    };
    const Comment stored = co_await awaitCommentCall<Comment>(std::move(store));
    std::vector<Comment>* list = &list_;
    if (stored.parentCommentId) {
      const auto it = replies_.find(*stored.parentCommentId);
      list = it == replies_.end() ? nullptr : &it->second;
    }
    if (!list) co_return;
    const auto place = std::find_if(list->begin(), list->end(), [&](const Comment& c) { return c.commentId == stored.commentId; });
    if (place == list->end()) co_return;
    const std::optional<std::string> oldPath = place->imagePath;
    *place = stored;
    if (oldPath && (event.removePhoto || (event.newPhotoBytes && newPath != oldPath))) {
      std::function<void(Completion<CommentResult<bool>>)> erase = [repo, path = *oldPath](auto done) {
        repo->deleteCommentImage(path, std::move(done));
      };
      (void)co_await awaitCommentCall<bool>(std::move(erase));
    }
    if (emit.isDone()) co_return;
    emit(loadedFromHolder());
    showMessage("Comment updated successfully");
  } catch (...) {
    emitWriteFailure(std::current_exception(), emit);
  }
}

Task<void> CommentBloc::onDelete(DeleteComment event, Emitter<CommentState>& emit) {
  const std::int64_t id = event.commentId;
  std::optional<std::string> photo;
  if (const Comment* found = findComment(id)) photo = found->imagePath;
  try {
    auto repo = comments_;
    std::function<void(Completion<CommentResult<bool>>)> erase = [repo, id](auto done) {
      repo->deleteComment(id, std::move(done));
    };
    (void)co_await awaitCommentCall<bool>(std::move(erase));
    if (photo) {
      std::function<void(Completion<CommentResult<bool>>)> erasePhoto = [repo, path = *photo](auto done) {
        repo->deleteCommentImage(path, std::move(done));
      };
      (void)co_await awaitCommentCall<bool>(std::move(erasePhoto));
    }
    std::erase_if(list_, [id](const Comment& c) { return c.commentId == id; });
    std::map<std::int64_t, std::vector<Comment>> replies;
    for (auto& [parent, list] : replies_) {
      if (parent == id) continue;
      std::vector<Comment> kept = list;
      dropReplyFrom(kept, id);
      replies.emplace(parent, std::move(kept));
    }
    replies_ = std::move(replies);
    if (emit.isDone()) co_return;
    emit(loadedFromHolder());
    showMessage("Comment deleted successfully");
  } catch (...) {
    emitWriteFailure(std::current_exception(), emit);
  }
}

Task<void> CommentBloc::onLoadRecent(LoadRecentComments event, Emitter<CommentState>& emit) {
  logger().debug("LoadRecentComments event with limit=" + std::to_string(event.limit));
  const int limit = event.limit;
  auto repo = comments_;
  auto emitRecent = [this, &emit] {
    if (emit.isDone()) return;
    CommentsLoaded next;
    if (const auto* loaded = std::get_if<CommentsLoaded>(&state())) {
      next.comments = loaded->comments;
      next.plantId = loaded->plantId;
      next.hasReachedMax = loaded->hasReachedMax;
    }
    next.recentComments = recent_;
    next.replies = replies_;
    emit(std::move(next));
  };
  try {
    if (recent_.empty()) {
      std::function<void(Completion<std::vector<Comment>>)> readCache = [repo, limit](auto done) {
        repo->getCachedRecentComment(limit, std::move(done));
      };
      std::vector<Comment> cached = co_await awaitCommentValue<std::vector<Comment>>(std::move(readCache));
      if (!cached.empty()) {
        recent_ = std::move(cached);
        emitRecent();
      }
    }
    std::function<void(Completion<CommentResult<std::vector<Comment>>>)> read = [repo, limit](auto done) {
      repo->getRecentComment(limit, std::move(done));
    };
    recent_ = co_await awaitCommentCall<std::vector<Comment>>(std::move(read));
    emitRecent();
  } catch (...) {
    emitWriteFailure(std::current_exception(), emit, false);
  }
}

Task<void> CommentBloc::onLoadUser(LoadUserComments event, Emitter<CommentState>& emit) {
  logger().debug("Loading comments for user: " + event.userId);
  try {
    auto repo = comments_;
    std::function<void(Completion<Result<std::vector<Comment>, content::Failure>>)> read =
        [repo, userId = event.userId](auto done) { repo->getCommentsByUserId(userId, std::move(done)); };
    auto result = co_await awaitCallback(std::move(read));
    if (!result) {
      logger().error("Failed to load user comments: " + result.error().message());
      emitWriteFailure(std::make_exception_ptr(std::runtime_error(result.error().message())), emit);
      co_return;
    }
    logger().debug("Successfully loaded " + std::to_string(result->size()) + " user comments");
    if (emit.isDone()) co_return;
    CommentsLoaded next;
    if (const auto* loaded = std::get_if<CommentsLoaded>(&state())) next = *loaded;
    next.userComments = std::move(*result);
    emit(std::move(next));
  } catch (...) {
    logger().error("Exception in _onLoadUserComments", commentErrorText(std::current_exception()), currentStackTrace());
    emitWriteFailure(std::current_exception(), emit);
  }
}

}  // namespace grv
