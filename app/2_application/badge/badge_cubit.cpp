#include "app/2_application/badge/badge_cubit.h"

#include <exception>

#include "app/services/global_error_handler.h"
#include "app/utils/transient_error.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

void logBadgeMarkFailure(const char* what) {
  logger().error(what, GlobalErrorHandler::describe(std::current_exception()), currentStackTrace());
}

}  // namespace

BadgeCubit::BadgeCubit(std::shared_ptr<BackendClient> client)
    : AwaitableCubit<BadgeState>(BadgeState{}),
      messages_(std::make_shared<MessageBadgeService>(client)),
      market_(std::make_shared<MarketplaceService>(client)),
      comments_(std::make_shared<CommentService>(std::move(client))) {}

Task<void> BadgeCubit::refresh() {
  auto messages = messages_;
  auto market = market_;
  auto comments = comments_;
  return run([messages, market, comments](Emitter<BadgeState>& emit) -> Task<void> {
    // The three counts run at once (tasks start when made); each is awaited before the state changes.
    Task<int> unreadCount = messages->fetchUnreadMessageCount();
    Task<int> listingCount = market->countNewListings();
    Task<int> commentCount = comments->countNewComments();
    std::exception_ptr failure;
    int unread = 0;
    try {
      unread = co_await unreadCount;
    } catch (...) {
      failure = std::current_exception();
    }
    const int listings = co_await listingCount;
    const int fresh = co_await commentCount;
    if (failure) {
      const std::string text = GlobalErrorHandler::describe(failure);
      if (isTransientNetworkError(text)) {
        logger().info("BadgeCubit refresh skipped (offline): " + text);
      } else {
        logger().error("BadgeCubit refresh failed", text, currentStackTrace());
      }
      co_return;
    }
    BadgeState next;
    next.messages = unread;
    next.market = listings;
    next.comments = fresh;
    emit(next);
  });
}

Task<void> BadgeCubit::markCommentsSeen() {
  if (!isClosed()) emit(state().copyWith(std::nullopt, std::nullopt, 0));
  auto comments = comments_;
  return run([comments](Emitter<BadgeState>&) -> Task<void> {
    try {
      co_await comments->markSeen();
    } catch (...) {
      logBadgeMarkFailure("markCommentsSeen failed");
    }
  });
}

Task<void> BadgeCubit::markMarketSeen() {
  if (!isClosed()) emit(state().copyWith(std::nullopt, 0));
  auto market = market_;
  return run([market](Emitter<BadgeState>&) -> Task<void> {
    try {
      co_await market->markSeen();
    } catch (...) {
      logBadgeMarkFailure("markMarketSeen failed");
    }
  });
}

void BadgeCubit::clearMessages() {
  if (!isClosed()) emit(state().copyWith(0));
}

}  // namespace grv
