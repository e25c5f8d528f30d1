#pragma once
// CommentLikesCubit: the one holder of the like counts of every comment the app has shown, and
// of whether the signed-in user likes each. Views ask for the comments they show
// (ensureLoaded: one request for the ids not known yet); a tap toggles at once and writes
// afterwards, and a refused write puts the comment's entry back. One toggle per comment runs at
// a time; entries are never removed. Counts stay within 0 and 2^31.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/comment_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

using CommentLikesState = std::map<std::int64_t, CommentLikeStats>;

class CommentLikesCubit : public Cubit<CommentLikesState> {
 public:
  static constexpr std::int64_t kMaxLikeCount = std::int64_t{1} << 31;

  CommentLikesCubit(std::shared_ptr<CommentLikeRepository> likes, std::shared_ptr<CurrentUserId> user);

  // The signed-in user's id, or none.
  std::optional<std::string> currentUserId() const;
  // The entry of a comment, or count 0 and not liked.
  CommentLikeStats statsFor(std::int64_t commentId) const;
  // Loads the statistics of the ids without an entry (none left: no request). The task ends
  // when they are in the state, or the load failed (logged; a later call asks again).
  Task<void> ensureLoaded(std::vector<std::int64_t> commentIds);
  // Likes the comment, or takes the like back. Nothing happens with nobody signed in, for the
  // author's own comment, or while a toggle of it runs. The task ends when the write is done.
  Task<void> toggle(std::optional<std::string> authorId, std::int64_t commentId);
  bool isToggling(std::int64_t commentId) const { return running_.contains(commentId); }

 private:
  std::shared_ptr<CommentLikeRepository> likes_;
  std::shared_ptr<CurrentUserId> user_;
  std::set<std::int64_t> running_;
};

}  // namespace grv
