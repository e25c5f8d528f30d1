#pragma once
// Blocks between users: rows of "user_blocks" (blocker_id, blocked_id, is_spam, is_reported,
// created_at), one per blocker and blocked user. The blocker is always the signed-in user, read
// from the backend client's session at each call.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace grv {

class BackendClient;

// How a block ended, in this order.
enum class BlockUserOutcome { blocked, alreadyBlocked, noUser, failed };

struct BlockUserResult {
  BlockUserOutcome outcome = BlockUserOutcome::failed;
  std::exception_ptr error;  // only with failed
};

class UserBlockSupabaseDataSource {
 public:
  explicit UserBlockSupabaseDataSource(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  // Never fails: nobody signed in is noUser (nothing sent), an existing block alreadyBlocked
  // (its marks stay as they were), any error failed (logged at error level).
  Task<BlockUserResult> blockUser(std::string blockedUserId, bool isReported, bool isSpam);
  // The blocked_id values of the signed-in user's rows. Throws "User not authenticated" when
  // signed out; backend errors pass through.
  Task<std::vector<std::string>> getBlockedUserIds();
  // Removes the signed-in user's block of that user (none is no error). Throws as above.
  Task<void> unblockUser(std::string blockedUserId);

 private:
  // The signed-in user's id; throws "User not authenticated" (logged at error level) without one.
  std::string requireUserId() const;

  std::shared_ptr<BackendClient> client_;
};

// What the blocked-users list needs of the blocks: the list and the removal.
class UserBlockRepositoryImpl {
 public:
  explicit UserBlockRepositoryImpl(std::shared_ptr<UserBlockSupabaseDataSource> source) : source_(std::move(source)) {}
  Task<std::vector<std::string>> getBlockedUserIds() { return source_->getBlockedUserIds(); }
  Task<void> unblockUser(std::string blockedUserId) { return source_->unblockUser(std::move(blockedUserId)); }

 private:
  std::shared_ptr<UserBlockSupabaseDataSource> source_;
};

}  // namespace grv
