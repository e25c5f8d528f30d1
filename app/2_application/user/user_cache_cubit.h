#pragma once
// UserCacheCubit: other users' records for comment and review lists, by user id. It only grows
// while the process runs; a load of a cached id makes no request.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/entities/custom_user.h"
#include "app/3_domain/repositories/user_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

using UserCacheState = std::map<std::string, CustomUser>;

class UserCacheCubit : public Cubit<UserCacheState> {
 public:
  explicit UserCacheCubit(std::shared_ptr<UserRepository> users);
  // Loads the user unless cached; a user that cannot be loaded is logged and left out.
  Task<void> loadUser(std::string userId);
  std::optional<CustomUser> getUser(const std::string& userId) const;

 private:
  std::shared_ptr<UserRepository> users_;
};

}  // namespace grv
