#pragma once
// BadgeCubit: the counts behind the in-app badges: unread direct messages, market listings new
// since the user last opened the market, and comments new since the user last opened the
// community map. One instance for the process (the locator's, made eagerly), never closed; the
// root view refreshes it at each build and the reconnect refresh after an offline phase.
//
//   refresh           recounts all three at once; never fails. A failed count of the messages
//                     keeps the state (a network failure is logged below error level, anything
//                     else at error level); the other two counters count 0 on failure.
//   markCommentsSeen  comments 0 at once, then the comments seen mark is stored.
//   markMarketSeen    market 0 at once, then the market seen mark is stored.
//   clearMessages     messages 0 at once; nothing is stored, so the next refresh brings the
//                     count back while the messages stay unread.
// Overlapping refreshes are not serialised: the one that finishes last sets the state.
#include <memory>
#include <optional>

#include "app/2_application/core/awaitable_cubit.h"
#include "app/4_infrastructure/services/badge_counters.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

struct BadgeState {
  int messages = 0;
  int market = 0;
  int comments = 0;

  BadgeState copyWith(std::optional<int> newMessages = std::nullopt, std::optional<int> newMarket = std::nullopt,
                      std::optional<int> newComments = std::nullopt) const {
    return BadgeState{newMessages.value_or(messages), newMarket.value_or(market), newComments.value_or(comments)};
  }
  bool operator==(const BadgeState&) const = default;
};

class BadgeCubit : public AwaitableCubit<BadgeState> {
 public:
  // The three counters are made on `client` (the process-wide backend client in the app).
  explicit BadgeCubit(std::shared_ptr<BackendClient> client);

  Task<void> refresh();
  Task<void> markCommentsSeen();
  Task<void> markMarketSeen();
  void clearMessages();

 private:
  std::shared_ptr<MessageBadgeService> messages_;
  std::shared_ptr<MarketplaceService> market_;
  std::shared_ptr<CommentService> comments_;
};

}  // namespace grv
