#pragma once
// ShopProductsCubit: the nursery offers of one plant, for its detail page. One per page.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/repositories/shop_product_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

struct ShopProductsInitial {
  bool operator==(const ShopProductsInitial&) const = default;
};
struct ShopProductsLoading {
  bool operator==(const ShopProductsLoading&) const = default;
};
struct ShopProductsLoaded {
  std::vector<ShopProduct> products;  // cheapest first; may be empty
  bool operator==(const ShopProductsLoaded&) const = default;
};
struct ShopProductsError {
  std::string message;  // the failure's message
  bool operator==(const ShopProductsError&) const = default;
};
using ShopProductsState = std::variant<ShopProductsInitial, ShopProductsLoading, ShopProductsLoaded, ShopProductsError>;

class ShopProductsCubit : public Cubit<ShopProductsState> {
 public:
  explicit ShopProductsCubit(std::shared_ptr<ShopProductRepository> offers);
  // Ends when the state is final (at once when the cubit is closed); an answer that arrives
  // after close() changes nothing.
  Task<void> loadForPlant(std::int64_t plantId);

 private:
  std::shared_ptr<ShopProductRepository> offers_;
};

}  // namespace grv
