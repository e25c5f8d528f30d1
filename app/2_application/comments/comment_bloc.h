#pragma once
// CommentBloc: one plant's top-level comments (ten per page, newest first) with the replies
// grouped by parent (oldest first), the community's recent comments and, in a profile page's
// instance, one user's comments. It adds (a top-level comment at the front, a reply at the end
// of its parent's list), changes (keeping, replacing or removing the photo) and deletes comments
// (with their photos and, for a top-level comment, its replies from view), and tells the
// outcome through the snack bar service. Writes keep the loaded state; only a failed first load
// ends in CommentsError. Handlers run side by side; each emission takes the lists as they are.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/entities/plant_rating.h"
#include "app/3_domain/repositories/comment_repository.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

class SnackbarMessengerCubit;

struct CommentsInitial {
  bool operator==(const CommentsInitial&) const = default;
};
struct CommentsLoading {
  bool operator==(const CommentsLoading&) const = default;
};
struct CommentsLoaded {
  std::vector<Comment> comments;
  std::optional<std::int64_t> plantId;
  bool hasReachedMax = false;
  std::vector<Comment> recentComments;
  std::vector<Comment> userComments;
  std::map<std::int64_t, std::vector<Comment>> replies;

  // The replies of a comment, oldest first (empty when it has none).
  const std::vector<Comment>& repliesFor(std::int64_t parentId) const;
  bool operator==(const CommentsLoaded&) const = default;
};
struct CommentsError {
  std::string message;
  bool operator==(const CommentsError&) const = default;
};
using CommentState = std::variant<CommentsInitial, CommentsLoading, CommentsLoaded, CommentsError>;

struct LoadComments {
  std::int64_t plantId = 0;
  bool refresh = false;
};
struct AddComment {
  std::string content;
  std::optional<std::string> photoBytes;
  std::string objectType = "plant";
  std::int64_t objectId = 0;
  std::int64_t plantId = 0;
  std::optional<std::int64_t> parentCommentId;
};
struct UpdateComment {
  std::int64_t commentId = 0;
  std::string content;
  std::optional<std::string> newPhotoBytes;
  bool removePhoto = false;
};
struct DeleteComment {
  std::int64_t commentId = 0;
};
struct LoadRecentComments {
  int limit = 2;
};
struct LoadUserComments {
  std::string userId;
};
using CommentEvent =
    std::variant<LoadComments, AddComment, UpdateComment, DeleteComment, LoadRecentComments, LoadUserComments>;

// What an added comment tells other features, none awaited; each may be empty.
struct CommentBlocHooks {
  // ("comment_posted", the stored comment's id as text or none).
  std::function<void(std::string activity, std::optional<std::string> referenceId)> recordActivity;
  std::function<void()> bumpAchievementsBadge;
  // A text shown to the user (translated by the caller's texts where it is a key).
  std::function<std::string(const std::string& key)> translate;
};

class CommentBloc : public Bloc<CommentEvent, CommentState> {
 public:
  static constexpr int kPageSize = CommentRepository::kPageSize;

  CommentBloc(std::shared_ptr<CommentRepository> comments, std::shared_ptr<SnackbarMessengerCubit> snackbars,
              CommentBlocHooks hooks = {});

 private:
  Task<void> onLoad(LoadComments event, Emitter<CommentState>& emit);
  Task<void> onAdd(AddComment event, Emitter<CommentState>& emit);
  Task<void> onUpdate(UpdateComment event, Emitter<CommentState>& emit);
  Task<void> onDelete(DeleteComment event, Emitter<CommentState>& emit);
  Task<void> onLoadRecent(LoadRecentComments event, Emitter<CommentState>& emit);
  Task<void> onLoadUser(LoadUserComments event, Emitter<CommentState>& emit);

  void showMessage(const std::string& text);
  void emitWriteFailure(const std::exception_ptr& error, Emitter<CommentState>& emit, bool notify = true);
  // The holder's lists with the current state's plant, end flag and recent comments.
  CommentsLoaded loadedFromHolder() const;
  const Comment* findComment(std::int64_t id) const;

  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<SnackbarMessengerCubit> snackbars_;
  CommentBlocHooks hooks_;
  int offset_ = 0;
  std::vector<Comment> list_;
  std::vector<Comment> recent_;
  std::map<std::int64_t, std::vector<Comment>> replies_;
};

// The message of an error as shown to the user (what() of a standard exception).
std::string commentErrorText(const std::exception_ptr& error);

}  // namespace grv
