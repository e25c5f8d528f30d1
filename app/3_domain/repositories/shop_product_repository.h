#pragma once
// The current offers of partner nurseries: for one catalogue plant (its detail page) or from the
// nursery linked to one garden. Only available, not withdrawn offers, cheapest first.
#include <cstdint>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/referral.h"
#include "platform/result/result.h"

namespace grv {

using ShopProductsResult = Result<std::vector<ShopProduct>, content::Failure>;

class ShopProductRepository {
 public:
  virtual ~ShopProductRepository() = default;
  virtual void getByPlantId(std::int64_t plantId, Completion<ShopProductsResult> done) = 0;
  virtual void getByGardenId(std::int64_t gardenId, Completion<ShopProductsResult> done) = 0;
};

}  // namespace grv
