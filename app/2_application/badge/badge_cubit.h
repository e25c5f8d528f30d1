#pragma once
// BadgeCubit: the unread counts that the navigation shows as chips (messages, market, comments).
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

struct BadgeState {
  int messages = 0;
  int market = 0;
  int comments = 0;
  bool operator==(const BadgeState&) const = default;
};

class BadgeCubit : public Cubit<BadgeState> {
 public:
  BadgeCubit() : Cubit<BadgeState>(BadgeState{}) {}
  Task<void> refresh();
  void clearMessages();
};

}  // namespace grv
