#pragma once
// PlayersCubit: the games' player list, without the users the signed-in user has blocked. The
// list page makes one per page and calls loadPlayers() (again to reload).
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/entities/custom_user.h"
#include "app/3_domain/repositories/user_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class BlockedUsersHelper;

struct PlayersInitial {
  bool operator==(const PlayersInitial&) const = default;
};
struct PlayersLoading {
  bool operator==(const PlayersLoading&) const = default;
};
struct PlayersLoaded {
  std::vector<CustomUser> players;
  bool operator==(const PlayersLoaded&) const = default;
};
struct PlayersError {
  std::string message;  // translated
  bool operator==(const PlayersError&) const = default;
};
using PlayersState = std::variant<PlayersInitial, PlayersLoading, PlayersLoaded, PlayersError>;

class PlayersCubit : public Cubit<PlayersState> {
 public:
  PlayersCubit(std::shared_ptr<UserRepository> users, std::shared_ptr<BlockedUsersHelper> blocked);
  Task<void> loadPlayers();

 private:
  std::shared_ptr<UserRepository> users_;
  std::shared_ptr<BlockedUsersHelper> blocked_;
};

}  // namespace grv
