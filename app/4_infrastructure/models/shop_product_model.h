#pragma once
// ShopProductModel: reads an offer row of "shop_products_public" into a ShopProduct. Prices may
// come as text ("12.5"), ids as reals or text; a text or flag column holding another kind makes
// the whole read fail.
#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/referral.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct ShopProductModel {
  static ParseResult<ShopProduct> fromJson(const Json& row);
};

}  // namespace grv
