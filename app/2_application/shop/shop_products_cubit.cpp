#include "app/2_application/shop/shop_products_cubit.h"

#include <functional>

#include "app/2_application/core/launched_work.h"

namespace grv {

ShopProductsCubit::ShopProductsCubit(std::shared_ptr<ShopProductRepository> offers)
    : Cubit(ShopProductsInitial{}), offers_(std::move(offers)) {}

Task<void> ShopProductsCubit::loadForPlant(std::int64_t plantId) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  launch([this, plantId, done](Emitter<ShopProductsState>& emit) -> Task<void> {
    LaunchedWorkDone settle(done);
    emit(ShopProductsLoading{});
    auto repo = offers_;
    std::function<void(Completion<ShopProductsResult>)> read = [repo, plantId](auto answer) {
      repo->getByPlantId(plantId, std::move(answer));
    };
    auto offers = co_await awaitCallback(std::move(read));
    if (emit.isDone()) co_return;
    if (!offers) {
      ShopProductsError failed;
      failed.message = offers.error().message();
      emit(std::move(failed));
      co_return;
    }
    ShopProductsLoaded loaded;
    loaded.products = std::move(*offers);
    emit(std::move(loaded));
  });
  return awaitLaunchedWork(done);
}

}  // namespace grv
