#pragma once
// BlockedUsersHelper: the ids of the users whom the signed-in user has blocked (table
// "user_blocks"), for lists that leave their content out. Backend errors reach the caller.
#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace grv {

class BackendClient;

class BlockedUsersHelper {
 public:
  explicit BlockedUsersHelper(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // Empty without a signed-in user (no request then).
  Task<std::vector<std::string>> getBlockedUserIds();

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
