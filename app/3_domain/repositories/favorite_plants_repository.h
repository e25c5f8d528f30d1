#pragma once
// The signed-in user's favourite plants: the ids of catalogue plants in the order they were
// added. The list follows the signed-in user; its stream gives the current list to each new
// listener, then every change (an empty list after sign-out).
#include <cstdint>
#include <functional>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/result/result.h"
#include "platform/time/date_time.h"

namespace grv {

using FavoriteList = Result<std::vector<std::int64_t>, DBFailure>;

class FavoritePlantsRepository {
 public:
  virtual ~FavoritePlantsRepository() = default;
  // Calls onList with the current list (when there is one) and with every later one.
  virtual NoticeSubscription watchFavoritePlants(std::function<void(const FavoriteList&)> onList) = 0;
  // Replaces the whole list, changed at `time`; NoUserFailure when nobody is signed in.
  virtual void updateFavoritePlants(std::vector<std::int64_t> ids, DateTime time,
                                    Completion<Result<void, DBFailure>> done) = 0;
};

}  // namespace grv
