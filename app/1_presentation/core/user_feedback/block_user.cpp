#include "app/1_presentation/core/user_feedback/block_user.h"

namespace grv {

Task<void> blockUser(BlockUserRequest /*request*/) { co_return; }

}  // namespace grv
