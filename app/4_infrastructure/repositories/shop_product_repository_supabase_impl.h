#pragma once
// The nursery offers behind ShopProductRepository: every error of the data source is logged as
// an error and answered as content::Failure::server("shop_products query failed: <error>").
#include <memory>

#include "app/3_domain/repositories/shop_product_repository.h"
#include "platform/async/task.h"

namespace grv {

class ShopProductRemoteDataSource;

class ShopProductRepositorySupabaseImpl final
    : public ShopProductRepository,
      public std::enable_shared_from_this<ShopProductRepositorySupabaseImpl> {
 public:
  explicit ShopProductRepositorySupabaseImpl(std::shared_ptr<ShopProductRemoteDataSource> source);
  void getByPlantId(std::int64_t plantId, Completion<ShopProductsResult> done) override;
  void getByGardenId(std::int64_t gardenId, Completion<ShopProductsResult> done) override;

  Task<ShopProductsResult> offersOfPlant(std::int64_t plantId);
  Task<ShopProductsResult> offersOfGarden(std::int64_t gardenId);

 private:
  std::shared_ptr<ShopProductRemoteDataSource> source_;
};

}  // namespace grv
