#pragma once
// The counts of the user menu that other features keep: the achievements waiting to be claimed
// and the affiliate programme's news. Their holders come with those features; until one is
// registered in the service locator the menu shows no chip for it (and no achievements dot).
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

// The number of achievements not yet claimed.
class AchievementsBadgeCubit : public Cubit<int> {
 public:
  using Cubit<int>::Cubit;
};

// The affiliate entry's count; refresh reads it again (after the affiliate page was closed).
class AffiliateHomeBadgeCubit : public Cubit<int> {
 public:
  using Cubit<int>::Cubit;
  virtual Task<void> refresh() = 0;
};

}  // namespace grv
