#include "app/2_application/user/user_cache_cubit.h"

#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
Task<void> waitForCachedUser(Completer<bool> done) { (void)co_await done.future(); }
}  // namespace

UserCacheCubit::UserCacheCubit(std::shared_ptr<UserRepository> users) : Cubit(UserCacheState{}), users_(std::move(users)) {}

std::optional<CustomUser> UserCacheCubit::getUser(const std::string& userId) const {
  const auto it = state().find(userId);
  if (it == state().end()) return std::nullopt;
  return it->second;
}

Task<void> UserCacheCubit::loadUser(std::string userId) {
  Completer<bool> done;
  if (isClosed() || state().contains(userId)) {
    done.complete(true);
    return waitForCachedUser(done);
  }
  launch([this, userId, done](Emitter<UserCacheState>& emit) mutable -> Task<void> {
    try {
      std::function<void(Completion<std::optional<CustomUser>>)> load = [users = users_, userId](auto answer) {
        users->getUserInformation(userId, std::move(answer));
      };
      auto user = co_await awaitCallback(std::move(load));
      if (!user) {
        logger().debug("User " + userId + " could not be loaded.");
      } else if (!emit.isDone()) {
        UserCacheState next = state();
        next[userId] = std::move(*user);
        emit(std::move(next));
      }
    } catch (...) {
      logger().error("Fehler beim Laden von User " + userId + ": " + describeException(std::current_exception()));
    }
    done.complete(true);
  });
  return waitForCachedUser(done);
}

}  // namespace grv
