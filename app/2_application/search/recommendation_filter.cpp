#include "app/2_application/search/recommendation_filter.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/text_util.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string joinCodeList(const std::vector<std::string>& codes) {
  std::string out = "[";
  for (std::size_t i = 0; i < codes.size(); ++i) out += (i ? ", " : "") + codes[i];
  return out + "]";
}

std::string formatFilterNumber(double value) {
  std::string text = std::to_string(value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text += '0';
  return text;
}

}  // namespace

std::string climateBandForZone(double zone) {
  if (std::isnan(zone) || zone > 10) return "ST";
  if (zone <= 6) return "RM";
  if (zone <= 8) return "MW";
  return "WS";
}

RecommendationFilter::RecommendationFilter(const SearchFilterPlants& filter)
    : ph_(filter.pHRange.low()),
      zone_(filter.frostResistanceRange.low()),
      band_(climateBandForZone(zone_)),
      soil_(filter.soiltype),
      lime_(filter.lime_stone_tolerant) {}

bool RecommendationFilter::accepts(const Plant& plant) const {
  if (!(plant.phvalue_min <= ph_ && ph_ <= plant.phvalue_max)) return false;
  if (!(static_cast<double>(plant.frostresistance_min) <= zone_ && zone_ <= static_cast<double>(plant.frostresistance_max)))
    return false;
  if (!plant.climatezone.empty()) {
    const std::string zones = text::upper(plant.climatezone);
    if (zones.find_first_of(band_) == std::string::npos) return false;
  }
  if (!soil_.empty() && !text::containsAny(plant.soiltype, soil_)) return false;
  if (!lime_.empty()) {
    if (!plant.lime_stone_tolerant || !text::containsAny(*plant.lime_stone_tolerant, lime_)) return false;
  }
  return true;
}

std::string RecommendationFilter::describe() const {
  return "Garden filter -> ph: " + formatFilterNumber(ph_) + ", frost: " + formatFilterNumber(zone_) +
         ", climateBand: " + joinCodeList({band_.substr(0, 1), band_.substr(1, 1)}) + ", soil: " + joinCodeList(soil_) +
         ", lime: " + joinCodeList(lime_);
}

void applyRecommendationFilter(std::vector<Plant>& plants, const SearchFilterPlants& filter) {
  const RecommendationFilter recommendation(filter);
  if (logger().isEnabled(LogLevel::debug)) logger().debug(recommendation.describe());
  std::erase_if(plants, [&](const Plant& plant) { return !recommendation.accepts(plant); });
}

}  // namespace grv
