#pragma once
// The counters behind the app's badges, each over the backend client it is given, and the seen
// marks that reset two of them. The user is always the client's signed-in user; without one every
// count is 0 and every mark does nothing.
//
// MessageBadgeService   unread direct messages: "unread_total" of the caller's row in the view
//                       "conversation_unread_total" (no row: 0). A failure of the read reaches
//                       the caller; a value that is not a whole number is one.
// MarketplaceService    market listings created after the caller's "market_seen_at" (no mark
//                       yet: 0); never fails (a failure is logged and counts 0). markSeen sets
//                       the mark to now.
// CommentService   comments created after the caller's "comments_seen_at", the same way;
//                       markSeen sets that mark to now.
// A mark that cannot be stored is logged at error level and the call completes normally.
#include <memory>

#include "platform/async/task.h"

namespace grv {

class BackendClient;

class MessageBadgeService {
 public:
  explicit MessageBadgeService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<int> fetchUnreadMessageCount();

 private:
  std::shared_ptr<BackendClient> client_;
};

class MarketplaceService {
 public:
  explicit MarketplaceService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<int> countNewListings();
  Task<void> markSeen();

 private:
  std::shared_ptr<BackendClient> client_;
};

class CommentService {
 public:
  explicit CommentService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<int> countNewComments();
  Task<void> markSeen();

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
