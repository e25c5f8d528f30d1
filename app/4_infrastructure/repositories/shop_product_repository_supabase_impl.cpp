#include "app/4_infrastructure/repositories/shop_product_repository_supabase_impl.h"

#include "app/4_infrastructure/datasources/shop_product_remote_data_source.h"
#include "app/utils/network_error_classifier.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

content::Failure offerFailure(const char* operation, const std::exception_ptr& error) {
  const std::string text = errorText(error);
  logger().error(std::string("ShopProduct ") + operation + " failed", text);
  return content::Failure::server("shop_products query failed: " + text);
}

}  // namespace

ShopProductRepositorySupabaseImpl::ShopProductRepositorySupabaseImpl(std::shared_ptr<ShopProductRemoteDataSource> source)
    : source_(std::move(source)) {}

void ShopProductRepositorySupabaseImpl::getByPlantId(std::int64_t plantId, Completion<ShopProductsResult> done) {
  spawnFn([self = shared_from_this(), plantId, done = std::move(done)]() -> Task<void> {
    done(co_await self->offersOfPlant(plantId));
  });
}

void ShopProductRepositorySupabaseImpl::getByGardenId(std::int64_t gardenId, Completion<ShopProductsResult> done) {
  spawnFn([self = shared_from_this(), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->offersOfGarden(gardenId));
  });
}

Task<ShopProductsResult> ShopProductRepositorySupabaseImpl::offersOfPlant(std::int64_t plantId) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    std::vector<ShopProduct> offers = co_await source_->getByPlantId(plantId);
    co_return offers;
  } catch (...) {
    error = std::current_exception();
  }
  co_return fail(offerFailure("getByPlantId", error));
}

Task<ShopProductsResult> ShopProductRepositorySupabaseImpl::offersOfGarden(std::int64_t gardenId) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    std::vector<ShopProduct> offers = co_await source_->getByGardenId(gardenId);
    co_return offers;
  } catch (...) {
    error = std::current_exception();
  }
  co_return fail(offerFailure("getByGardenId", error));
}

}  // namespace grv
