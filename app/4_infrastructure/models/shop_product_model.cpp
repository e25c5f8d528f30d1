#include "app/4_infrastructure/models/shop_product_model.h"

#include <charconv>
#include <cmath>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

// A number; a text read as a number with a decimal point; none otherwise.
std::optional<double> offerPrice(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (!v->is_string()) return std::nullopt;
  const std::string t = text::trim(v->get<std::string>());
  double out = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

// An integer; another number truncated; a text read as a decimal integer; none otherwise.
std::optional<std::int64_t> offerInt(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number()) return truncateToInt64(v->get<double>());
  if (!v->is_string()) return std::nullopt;
  const std::string t = text::trim(v->get<std::string>());
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return out;
}

}  // namespace

ParseResult<ShopProduct> ShopProductModel::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  MapReader r(row);
  ShopProduct p;
  p.id = r.textForm("id", "");
  p.shopId = r.textForm("shop_id", "");
  p.title = r.text("title");
  (void)r.optText("description");  // checked, not kept
  p.priceMin = offerPrice(r.at("price_min"));
  p.priceMax = offerPrice(r.at("price_max"));
  p.currency = r.optText("currency");
  p.available = r.flag("available");
  p.imageUrl = r.optText("image_url");
  p.productUrl = r.optText("product_url");
  p.shopifyHandle = r.optText("shopify_handle");
  p.plantId = offerInt(r.at("plant_id"));
  p.varietyId = offerInt(r.at("plant_variety_id"));
  p.delistedAt = r.optDate("delisted_at");
  p.shopName = r.text("shop_name");
  p.shopSlug = r.optText("shop_slug");
  p.shopDomain = r.optText("shop_domain");
  p.discountCode = r.optText("discount_code");
  p.shopGardenId = offerInt(r.at("shop_garden_id"));
  if (r.failed()) return fail(r.failure());
  return p;
}

}  // namespace grv
