#include "app/2_application/badge/badge_cubit.h"

namespace grv {

Task<void> BadgeCubit::refresh() { co_return; }

void BadgeCubit::clearMessages() {
  BadgeState next = state();
  next.messages = 0;
  emit(next);
}

}  // namespace grv
