#include "app/2_application/user/players_cubit.h"

#include <algorithm>
#include <set>

#include "app/4_infrastructure/repositories/blocked_users_helper.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
Task<void> waitForPlayers(Completer<bool> done) { (void)co_await done.future(); }
}  // namespace

PlayersCubit::PlayersCubit(std::shared_ptr<UserRepository> users, std::shared_ptr<BlockedUsersHelper> blocked)
    : Cubit(PlayersInitial{}), users_(std::move(users)), blocked_(std::move(blocked)) {}

Task<void> PlayersCubit::loadPlayers() {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
    return waitForPlayers(done);
  }
  launch([this, done](Emitter<PlayersState>& emit) mutable -> Task<void> {
    emit(PlayersLoading{});
    try {
      std::function<void(Completion<UserResult<std::vector<CustomUser>>>)> load = [users = users_](auto answer) {
        users->getAllPlayers(std::move(answer));
      };
      auto players = co_await awaitCallback(std::move(load));
      if (!players) std::rethrow_exception(players.error());
      logger().debug("Fetched " + std::to_string(players->size()) + " players");
      std::vector<std::string> blockedIds;
      if (blocked_) blockedIds = co_await blocked_->getBlockedUserIds();
      logger().debug("Blocked users count: " + std::to_string(blockedIds.size()));
      const std::set<std::string> blockedSet(blockedIds.begin(), blockedIds.end());
      std::vector<CustomUser> kept;
      std::copy_if(players->begin(), players->end(), std::back_inserter(kept),
                   [&blockedSet](const CustomUser& u) { return !blockedSet.contains(u.id); });
      logger().debug("Players after block filter: " + std::to_string(kept.size()));
      if (!emit.isDone()) {
        PlayersLoaded loaded;
        loaded.players = std::move(kept);
        emit(std::move(loaded));
      }
    } catch (...) {
      if (!emit.isDone()) {
        logger().error("Error loading players", describeException(std::current_exception()), currentStackTrace());
        PlayersError failed;
        failed.message = tr("tERROR_LOADING_PLAYERS");
        emit(std::move(failed));
      }
    }
    done.complete(true);
  });
  return waitForPlayers(done);
}

}  // namespace grv
